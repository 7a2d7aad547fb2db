/*
 * Answers the base list's callbacks for headers, cell texts, text colours and selection changes.
 * The items are opaque pointers here: the subclass turns them into word, description and kind
 * through ItemText, ItemDescription and ItemKind. Header titles come from the GUI module's
 * strings, and a selected item's description is passed on to the label, if there is one.
 */
#include "gui/common/CVxTokenListCtrl.h"

#include "gui/common/VxGUIModule.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

CVxTokenListCtrl::CVxTokenListCtrl(QWidget* parent) : CListCtrlEx(parent) {}

CVxTokenListCtrl::~CVxTokenListCtrl() = default;

std::string CVxTokenListCtrl::GetSelText() const {
  const void* item = GetLastSelectedElement();
  return item ? ItemText(item) : std::string();
}

QColor CVxTokenListCtrl::CellTextColour(int row, int column) const {
  const void* item = GetItemData(row);
  if (column == 0 && item && ItemKind(item) == 1) return QColor(0, 0, 255);
  return QColor(0, 0, 0);
}

int CVxTokenListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  if (column < 0 || column > 1) return 0;
  const QString title = VxGUIModule().String(column == 0 ? 1024 : 1025);
  text = title.toStdString();
  format = 0;
  const QFontMetrics metrics(font());
  // Measured with the list's current font, so a font set later does not change a width already
  // returned.
  width = metrics.horizontalAdvance(title) + metrics.horizontalAdvance(QStringLiteral("XXX"));
  return 1;
}

int CVxTokenListCtrl::GetUserDataText(std::string& text, void* object, int /*row*/, int column) {
  if (object == nullptr || column < 0 || column > 1) return 0;
  text = column == 0 ? ItemText(object) : ItemDescription(object);
  return 1;
}

void CVxTokenListCtrl::ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column,
                                         const VxListDrawItem* item) {
  // A highlighted row keeps the highlight's text colour.
  if (item == nullptr || !item->highlighted) dc->setPen(CellTextColour(row, column));
  CListCtrlEx::ModifyDrawTextCDC(dc, rect, row, column, item);
}

void CVxTokenListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo /*kind*/) {
  // Only a selection is followed; on other notices the label keeps the last description. The
  // QPointer also turns null when the label is destroyed.
  if (!m_pDescription || info != eSelected) return;
  m_pDescription->setText(object ? QString::fromStdString(ItemDescription(object)) : QString());
}
