/*
 * Lets the user edit a point label in a rich edit field, with a token list below that supplies
 * words for it. DoDlgFormatPointText copies the caller's sequence into the dialog, exec builds the
 * controls on first use, and an accepted run copies the result back.
 */
#include "gui/cad/CDlgFormatPointText.h"

#include "gui/cad/CPointTextTokenListCtrl.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/common/VxGUIModule.h"

CDlgFormatPointText::CDlgFormatPointText(QWidget* parent) : CVxTokenListDialog(parent, "CDlgFormatPointText") {}

CDlgFormatPointText::~CDlgFormatPointText() = default;

void CDlgFormatPointText::OnInitDialog() {
  // A second call, such as exec after an explicit OnInitDialog, must not create another field and
  // list.
  if (IsInitialised()) return;
  CResourceDll resources(VxGUIModule());
  m_pField = new CVxPointTextRichEditCtrl(this);
  m_pField->CreateCtrl(this, 1943, eVxCadModePointNumber);
  m_pField->SetSequenz(&m_Sequenz);
  m_pTokenList = new CPointTextTokenListCtrl(this);
  m_pTokenList->SetMode(eVxCadModePointNumber);
  BuildDialog(QStringLiteral("Punktbeschriftung einstellen"), QStringLiteral("Aktuelle Punktbeschriftung:"), m_pField,
              QStringLiteral("Doppelklicken Sie in der unteren Liste auf den Eintrag den Sie in der Punktbeschriftung "
                             "haben möchten. Er wird dann an der aktuellen Eingabeposition in dem obigen Feld "
                             "eingefügt."),
              m_pTokenList, true);
  m_pField->setFocus();
}

int CDlgFormatPointText::exec() {
  OnInitDialog();
  return CVxTokenListDialog::exec();
}

void CDlgFormatPointText::InsertWord(const QString& word) {
  // m_pField is null until OnInitDialog has run.
  if (m_pField) m_pField->InsertWord(word);
}

bool DoDlgFormatPointText(VxCadPointTextTokenSequenz& sequenz, QWidget* parent) {
  CDlgFormatPointText dialog(parent);
  dialog.m_Sequenz = sequenz;
  // The edits went to the dialog's copy, so returning here leaves sequenz untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  sequenz.Clear();
  sequenz = dialog.m_Sequenz;
  return true;
}
