#pragma once
// Moves the whole photo block of the measuring object's project into the
// coordinate system of a coordinate file: the constructor runs the dialog
// (CDlgOrientNewCoordsystem), and on OK transforms the project and runs the
// global orientation on it. Everything happens inside the constructor.

class VxMeasure;

class VxOrientNewCoordSysGUI {
 public:
  explicit VxOrientNewCoordSysGUI(VxMeasure* measure);
  virtual ~VxOrientNewCoordSysGUI();
  VxOrientNewCoordSysGUI(const VxOrientNewCoordSysGUI&) = default;
  VxOrientNewCoordSysGUI& operator=(const VxOrientNewCoordSysGUI&) = default;
  // Whether the dialog was confirmed and the project transformed.
  bool WasTransformed() const { return m_bTransformed; }

 private:
  bool m_bTransformed = false;
};
