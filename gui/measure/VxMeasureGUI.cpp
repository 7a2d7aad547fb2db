// The application's measuring object.

#include "gui/measure/VxMeasureGUI.h"

#include "gui/measure/CDlgProgrammButtons.h"

VxMeasureGUI::VxMeasureGUI(VxProject* project, int flags) : VxMeasure(project), m_nStartFlags(flags) {}

VxMeasureGUI::~VxMeasureGUI() = default;

void VxMeasureGUI::StartProgrammButtons() {
  if (m_pProgrammButtons) return;
  m_pProgrammButtons = std::make_unique<CDlgProgrammButtons>();
  m_pProgrammButtons->SetOwner(this);
  m_pProgrammButtons->Create();
}

void VxMeasureGUI::ShowProgrammButtons() {
  StartProgrammButtons();
  m_pProgrammButtons->show();
}

void VxMeasureGUI::HideProgranmmButtons() {
  StartProgrammButtons();
  m_pProgrammButtons->hide();
}

void VxMeasureGUI::MCModeChanged() {
  StartProgrammButtons();
  m_pProgrammButtons->OnMeasureModeChanged();
}
