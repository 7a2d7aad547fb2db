#pragma once
// A combo box that remembers the texts chosen in it: the newest first, each
// once, at most a given number. The history lives in the Settings key as
// "<prefix>0", "<prefix>1" ...

#include <QComboBox>
#include <QString>

class CHistoryCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit CHistoryCombo(QWidget* parent = nullptr);

  // Replaces the entries by the stored history.
  void LoadHistory(const QString& prefix);
  void SaveHistory() const;
  // Puts the text first (moving it when listed); returns its index (0).
  int AddString(const QString& text);
  // Selects the entry; -1 when it is not listed.
  int SelectString(const QString& text);
  void SetMaxHistoryItems(int count) { m_nMaxItems = count; }

 private:
  QString m_Prefix;
  int m_nMaxItems = 10;
};
