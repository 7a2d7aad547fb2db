#pragma once
// The surface dialog "Oberfläche erzeugen": the selection, an optional point
// file, the noise of the points, closed or open, and the modeller. Its
// result: OK computes, Cancel ends, kResultSelect asks the command to let
// the user select entities and show the dialog again.
//
// The model holds the dialog's rules; the Qt view and the "@dialog" token
// change it through the same fields.

#include <string>

#include "cadhost/editor/DialogModel.h"

namespace vexatools {

class VxToolSurface;

class CDlgTriangulation : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7011;
  static constexpr int kResultSelect = 0;
  static constexpr int kDefaultQuality = 60;

  explicit CDlgTriangulation(VxToolSurface* tool);

  // The reconstruction radius of the first step: (100 - quality) 0.7 / 100
  // + 0.1, raised to 0.6 when the point density is below 0.6.
  static double RadiusFor(int quality, double density);
  // The first step's command line with the radius in four decimals (C
  // locale) and the run's handle.
  static std::string FirstStepArguments(double radius, int handle);

  int Quality() const noexcept { return m_Quality; }
  // Positions outside 0 to 100 are taken to the nearest end.
  void SetQuality(int quality);
  const std::string& PointFile() const noexcept { return m_PointFile; }
  bool PointFileChecked() const noexcept { return m_PointFileChecked; }
  // The check box "Punkte aus einer Punktwolkendatei laden:".
  void SetPointFileChecked(bool checked);
  // A chosen point file: into the edit field and the tool, the box checked.
  void ChoosePointFile(const std::string& path);
  void SetModeller(int modeller);
  void SetClosedSurface(bool closed);

  // "Berechnen": something is selected or the point file is usable.
  bool CanCompute() const;
  bool PointFileEditEnabled() const;
  // The slider, its texts and the closed/open choice (only the
  // reconstruction programs use them).
  bool OptionsEnabled() const;

 private:
  VxToolSurface* m_pTool;
  int m_Quality = kDefaultQuality;
  std::string m_PointFile;
  bool m_PointFileChecked = false;
};

}  // namespace vexatools
