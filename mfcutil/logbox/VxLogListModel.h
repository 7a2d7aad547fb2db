#pragma once
// The lines of the coloured log: text, text colour and background colour
// (indexes into the log's colour table); the colours are item roles.

#include <QAbstractListModel>

#include <deque>

class VxLogListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { TextColourIndexRole = Qt::UserRole + 1, BackColourIndexRole };
  struct Line {
    QString text;
    int textColour = 0;
    int backColour = 1;
  };

  explicit VxLogListModel(QObject* parent);
  ~VxLogListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const Line* At(int row) const;
  int Insert(int row, const Line& line);  // −1 or beyond the end: append
  void Remove(int first, int count);
  void Replace(int row, const Line& line);
  void Clear();

 private:
  std::deque<Line> m_Lines;
};
