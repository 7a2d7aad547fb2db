/*
 * Edits one cell in a child field of the list's viewport. Enter, Escape and loss of focus all lead
 * to End, which hands the text or a null pointer to EndInplaceEdit and then removes the field.
 */
#include "mfcutil/lists/CInPlaceEdit.h"

#include "mfcutil/lists/CListCtrlEx.h"
#include "mfcutil/lists/VxListRules.h"

#include <QKeyEvent>

CInPlaceEdit::CInPlaceEdit(CListCtrlEx* list, int row, int column, const QString& text)
    : QLineEdit(list->viewport()), m_pList(list), m_nRow(row), m_nColumn(column) {
  setObjectName(QStringLiteral("VxInplaceEdit1000"));
  setFont(list->font());
  setText(text);
  connect(this, &QLineEdit::textEdited, this, [this] { Widen(); });
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::Widen() {
  const int width =
      VxInplaceEditWidth(x(), this->width(), fontMetrics().horizontalAdvance(text()), m_pList->viewport()->width());
  if (width != this->width()) resize(width, height());
}

void CInPlaceEdit::End(bool cancelled) {
  if (m_bEnded) return;
  // Set before hide(), because hiding a focused field sends focusOutEvent, which calls End again.
  // The deletion is deferred since End can run inside one of the field's own event handlers.
  m_bEnded = true;
  const QByteArray text = this->text().toUtf8();
  hide();
  m_pList->EndInplaceEdit(m_nRow, m_nColumn, cancelled ? nullptr : text.constData());
  deleteLater();
}

bool CInPlaceEdit::event(QEvent* event) {
  // Enter, Delete, Escape and Ctrl keys are the field's, never the dialog's.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
        key->key() == Qt::Key_Delete || (key->modifiers() & Qt::ControlModifier)) {
      // Accepting the override makes Qt deliver the key as a normal key press.
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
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
  QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup, such as the field's context menu, takes the focus only for a while.
  if (event->reason() != Qt::PopupFocusReason) End(false);
}
