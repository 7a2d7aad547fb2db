#pragma once
// VxMeasureGUI: the one measuring object of the application (the measuring
// context of the computation library with the hooks of the main GUI
// library). The framework creates it at start-up without a project and keeps
// it in the command facade; computation code reaches the same object through
// VxMeasure::GetInstance. The GUI hooks keep the context's neutral versions
// until the measurement GUI provides them.

#include "compute/rectify/VxMeasure.h"

#include <memory>

class CDlgProgrammButtons;

class VxMeasureGUI : public VxMeasure {
 public:
  // flags: the start-up flag of the measuring object (1 for the
  // application's one object), kept as given.
  explicit VxMeasureGUI(VxProject* project = nullptr, int flags = 0);
  ~VxMeasureGUI() override;
  VxMeasureGUI(const VxMeasureGUI&) = delete;
  VxMeasureGUI& operator=(const VxMeasureGUI&) = delete;

  int GetStartFlags() const { return m_nStartFlags; }

  // The button programming window: created once (hidden, without parent)
  // and kept until this object goes; the mode changes show and hide it.
  void StartProgrammButtons();
  void ShowProgrammButtons();
  void HideProgranmmButtons();
  CDlgProgrammButtons* GetProgrammButtons() const { return m_pProgrammButtons.get(); }

  // The measuring mode changed: the button programming window shows itself
  // in the programming mode only. (The measuring window's title follows
  // once the measuring window exists.)
  void MCModeChanged() override;

 private:
  int m_nStartFlags = 0;
  std::unique_ptr<CDlgProgrammButtons> m_pProgrammButtons;
};
