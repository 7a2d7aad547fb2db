/*
 * Edits one cell through a drop-down list placed in the list's viewport. Enter, Escape, loss of
 * focus and closing the popup all lead to End, which reports once to EndInplaceEdit and then
 * removes the box.
 */
#include "mfcutil/lists/CInPlaceList.h"

#include "mfcutil/lists/CListCtrlEx.h"

#include <QKeyEvent>
#include <QTimer>

CInPlaceList::CInPlaceList(CListCtrlEx* list, int row, int column)
    : QComboBox(list->viewport()), m_pList(list), m_nRow(row), m_nColumn(column) {
  setObjectName(QStringLiteral("VxInplaceList1000"));
  setFont(list->font());
  setEditable(false);
  setMaxVisibleItems(5);
}

CInPlaceList::~CInPlaceList() = default;

void CInPlaceList::End(bool cancelled) {
  if (m_bEnded) return;
  // Set first, because hide() can bring a focus loss that calls End again.
  m_bEnded = true;
  const QByteArray text = currentText().toUtf8();
  hide();
  m_pList->EndInplaceEdit(m_nRow, m_nColumn, cancelled ? nullptr : text.constData());
  deleteLater();
}

bool CInPlaceList::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  return QComboBox::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    End(false);
    m_pList->setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    End(true);
    m_pList->setFocus();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void CInPlaceList::showPopup() {
  // Set before the popup opens, since opening it moves the focus and focusOutEvent must not end
  // the editing then.
  m_bPopupOpen = true;
  QComboBox::showPopup();
}

void CInPlaceList::hidePopup() {
  QComboBox::hidePopup();
  // Cleared after the popup is closed, so a focus change during the closing still counts as the
  // popup's. The zero timer is bound to this box and lapses if the box is deleted first.
  m_bPopupOpen = false;
  // Closing the drop-down part gives the focus back to the list: editing
  // ends with the chosen entry (after the box took the choice).
  QTimer::singleShot(0, this, [this] {
    End(false);
    m_pList->setFocus();
  });
}

void CInPlaceList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (!m_bPopupOpen && event->reason() != Qt::PopupFocusReason) End(false);
}
