#include "gui/export/CDlgDefinePointExportFormat.h"

#include "gui/common/VxGUIModule.h"
#include "gui/export/CPointExportTokenListCtrl.h"
#include "gui/export/CVxPointExportRichEditCtrl.h"

CDlgDefinePointExportFormat::CDlgDefinePointExportFormat(QWidget* parent)
    : CVxTokenListDialog(parent, "CDlgDefinePointExportFormat") {}

CDlgDefinePointExportFormat::~CDlgDefinePointExportFormat() = default;

void CDlgDefinePointExportFormat::OnInitDialog() {
  if (IsInitialised()) return;
  CResourceDll resources(VxGUIModule());
  m_pField = new CVxPointExportRichEditCtrl(this);
  m_pField->CreateCtrl(this, 1943);
  m_pField->SetSequenz(&m_Sequenz);
  m_pTokenList = new CPointExportTokenListCtrl(this);
  BuildDialog(QStringLiteral("Exportformat definieren"), QStringLiteral("Aktuelles Exportformat"), m_pField,
              QStringLiteral("Doppelklicken Sie in der unteren Liste auf den Eintrag den Sie in der Punktbeschriftung "
                             "haben möchten. Er wird dann an der aktuellen Eingabeposition in dem obigen Feld "
                             "eingefügt."),
              m_pTokenList, true);
  m_pField->setFocus();
}

int CDlgDefinePointExportFormat::exec() {
  OnInitDialog();
  return CVxTokenListDialog::exec();
}

void CDlgDefinePointExportFormat::InsertWord(const QString& word) {
  if (m_pField) m_pField->InsertWord(word);
}

bool DoDlgDefinePointExportFormat(VxPointExportTokenSequenz& sequenz, QWidget* parent) {
  CDlgDefinePointExportFormat dialog(parent);
  dialog.m_Sequenz = sequenz;
  if (dialog.exec() != QDialog::Accepted) return false;
  sequenz.Clear();
  sequenz = dialog.m_Sequenz;
  return true;
}
