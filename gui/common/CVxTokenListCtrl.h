#pragma once
// The common part of the token lists of the label and format dialogs: two
// columns, "Kürzel" (the token word) and "Beschreibung", each as wide as its
// title plus "XXX"; value tokens are drawn blue in the first column, the
// separator and formatting tokens black; the selected entry's description
// goes to a description label when one is set. The derived list walks its
// vocabulary's items (FirstUserData, GetNextUserData) and tells their texts
// and kinds.

#include "mfcutil/lists/CListCtrlEx.h"

#include <QColor>
#include <QPointer>

#include <string>

class QLabel;

class CVxTokenListCtrl : public CListCtrlEx {
  Q_OBJECT

 public:
  explicit CVxTokenListCtrl(QWidget* parent = nullptr);
  ~CVxTokenListCtrl() override;

  void SetDescriptionWindow(QLabel* window) { m_pDescription = window; }
  QLabel* GetDescriptionWindow() const { return m_pDescription; }
  // The token word of the last selected entry; empty when none.
  std::string GetSelText() const;
  // The text colour of a cell that is not drawn highlighted.
  QColor CellTextColour(int row, int column) const;

 protected:
  // Kind 1 a value token, 2 the separator or a formatting token.
  virtual int ItemKind(const void* item) const = 0;
  virtual std::string ItemText(const void* item) const = 0;
  virtual std::string ItemDescription(const void* item) const = 0;

  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;

 private:
  QPointer<QLabel> m_pDescription;
};
