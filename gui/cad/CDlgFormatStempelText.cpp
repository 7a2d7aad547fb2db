/*
 * Shows a modeless token list that types words into a field of another window, while a singleton
 * class keeps track of the open list. Create builds and shows it, InsertWord writes to the watched
 * target, and done, closeEvent, DestroyWindow or the destructor release the singleton pointer. The
 * open and close functions are also put into launcher slots, so callers there need not know this
 * class.
 */
#include "gui/cad/CDlgFormatStempelText.h"

#include "gui/cad/CPointTextTokenListCtrl.h"
#include "gui/common/CVxTokenRichEditCtrl.h"
#include "gui/common/VxGUIModule.h"
#include "gui/common/VxLaunchers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

QPointer<CDlgFormatStempelText> CDlgFormatStempelTextSingleton::m_pDlg;

CDlgFormatStempelText::CDlgFormatStempelText(QWidget* parent, QWidget* target, eVxCadPointTextFormaterMode mode)
    : CVxTokenListDialog(parent, "CDlgFormatStempelText"), m_pParent(parent), m_pTarget(target), m_eMode(mode) {
  // Qt deletes the dialog when it closes, so it has to be created with new, as Create does.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
}

CDlgFormatStempelText::~CDlgFormatStempelText() {
  // Covers deletion without a close, for instance by the parent; the comparison keeps a newer
  // list's pointer intact.
  if (CDlgFormatStempelTextSingleton::m_pDlg == this) CDlgFormatStempelTextSingleton::DialogDestroyed();
}

void CDlgFormatStempelText::OnInitDialog() {
  if (IsInitialised()) return;
  m_pTokenList = new CPointTextTokenListCtrl(this);
  m_pTokenList->SetMode(m_eMode);
  BuildDialog(QStringLiteral("Befehlsliste"), QString(), nullptr,
              QStringLiteral("Doppelklicken Sie in der unteren Liste auf den Eintrag den Sie in der Punktbeschriftung "
                             "haben möchten. Er wird dann an der aktuellen Eingabeposition in dem Stempelfeld "
                             "eingefügt."),
              m_pTokenList, false);
}

void CDlgFormatStempelText::InsertWord(const QString& word) {
  QWidget* target = m_pTarget.data();
  if (target == nullptr) return;
  // Each field type has its own insert call; a target of some other type gets nothing.
  if (auto* field = qobject_cast<CVxTokenRichEditCtrl*>(target)) {
    field->InsertWord(word);
  } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
    line->insert(word);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(target)) {
    text->textCursor().insertText(word);
  }
}

void CDlgFormatStempelText::done(int result) {
  // Released first, so that a Create from here on opens a new list instead of returning the one
  // that is closing.
  if (CDlgFormatStempelTextSingleton::m_pDlg == this) CDlgFormatStempelTextSingleton::DialogDestroyed();
  CVxTokenListDialog::done(result);
  close();  // modeless: OK and Cancel end the window
}

void CDlgFormatStempelText::closeEvent(QCloseEvent* event) {
  // The window goes (and deletes itself) without a modal result.
  if (CDlgFormatStempelTextSingleton::m_pDlg == this) CDlgFormatStempelTextSingleton::DialogDestroyed();
  SavePosition();
  event->accept();
}

void CDlgFormatStempelText::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  CVxTokenListDialog::keyPressEvent(event);
}

CDlgFormatStempelText* CDlgFormatStempelTextSingleton::Create(QWidget* parent, QWidget* target,
                                                              eVxCadPointTextFormaterMode mode) {
  if (m_pDlg) return m_pDlg.data();
  CResourceDll resources(VxGUIModule());
  auto* dialog = new CDlgFormatStempelText(parent, target, mode);
  m_pDlg = dialog;
  dialog->OnInitDialog();
  dialog->show();
  return dialog;
}

CDlgFormatStempelText* CDlgFormatStempelTextSingleton::Dlg() { return m_pDlg.data(); }

void CDlgFormatStempelTextSingleton::DestroyWindow() {
  if (m_pDlg) {
    // Kept in a local because DialogDestroyed clears m_pDlg before close is called.
    CDlgFormatStempelText* dialog = m_pDlg.data();
    DialogDestroyed();
    dialog->close();
  }
}

void CDlgFormatStempelTextSingleton::DialogDestroyed() { m_pDlg = nullptr; }

void VxRegisterStampCommandList() {
  VxLaunch::OpenStampCommandList.Set([](QWidget* parent, QWidget* target, int mode) -> QWidget* {
    // Modes 0 to 2 are cast as they are; a value such as 3 or -1 falls back to eVxCadModeStamp.
    const auto vocabulary = mode >= 0 && mode <= 2 ? static_cast<eVxCadPointTextFormaterMode>(mode) : eVxCadModeStamp;
    return CDlgFormatStempelTextSingleton::Create(parent, target, vocabulary);
  });
  VxLaunch::CloseStampCommandList.Set([] { CDlgFormatStempelTextSingleton::DestroyWindow(); });
}
