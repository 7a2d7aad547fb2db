#pragma once
// VxMeasureGUI: the one measuring object of the application (the measuring
// context of the computation library with the hooks of the main GUI
// library). The framework creates it at start-up without a project and keeps
// it in the command facade; computation code reaches the same object through
// VxMeasure::GetInstance. The GUI hooks keep the context's neutral versions
// until the measurement GUI provides them.

#include "compute/rectify/VxMeasure.h"

class VxMeasureGUI : public VxMeasure {
 public:
  // flags: the start-up flag of the measuring object (1 for the
  // application's one object), kept as given.
  explicit VxMeasureGUI(VxProject* project = nullptr, int flags = 0);
  ~VxMeasureGUI() override;
  VxMeasureGUI(const VxMeasureGUI&) = delete;
  VxMeasureGUI& operator=(const VxMeasureGUI&) = delete;

  int GetStartFlags() const { return m_nStartFlags; }

 private:
  int m_nStartFlags = 0;
};
