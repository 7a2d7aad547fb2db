#pragma once
// A cylinder fitted to points measured on its surface, with the regression
// run by the user in the outside program NLREG.
//
// The tool collects the point entities of a selection, puts an NLREG script
// with the points on the clipboard (NLREG is never started from here),
// takes the five parameters the user types back (radius R and the axis
// through (X0, Y0, 0) with direction (Vx, Vy, 1)), shows each point's
// deviation from the surface and draws the axis, its end crosses, optional
// deviation vectors and a mesh cylinder.
//
// The values are kept under HKEY_CURRENT_USER "NlRegCylinder" as strings
// ("%g" for doubles, "%d" for the flag, in the C locale), read when the
// object is made and written only when the cylinder is drawn.

#include <functional>
#include <string>

#include "cadhost/arx/acge.h"
#include "cadhost/arx/adsdef.h"
#include "cadhost/editor/DialogModel.h"
#include "core/model/VxPointList.h"

namespace vexatools {

class VxAcDbNLRCylinder {
 public:
  // Reads the stored values over the defaults.
  VxAcDbNLRCylinder();
  virtual ~VxAcDbNLRCylinder();
  VxAcDbNLRCylinder(const VxAcDbNLRCylinder&) = delete;
  VxAcDbNLRCylinder& operator=(const VxAcDbNLRCylinder&) = delete;

  // The point entities of the selection on thawed, visible layers into the
  // point list (id 0); returns their number.
  int CollectPoints();
  // Each point's distance from the axis minus R into its Dx (positive
  // outside); the list's observers are told.
  void CalcDeviations();
  // Axis, end crosses, deviation vectors (when asked for) and the mesh
  // cylinder into model space; nothing without points.
  void DrawCylinder();
  void SaveSettings() const;
  // The NLREG script with one data line per point ("%f %f %f" in the C
  // locale, whatever the process locale is).
  std::string Script() const;

  // The axis: its point at z = 0 and its unit direction.
  AcGePoint3d AxisPoint() const { return {m_X0, m_Y0, 0.0}; }
  AcGeVector3d AxisDirection() const;

  VxPointList m_Points;
  double m_R = 0.0;
  double m_X0 = 0.0;
  double m_Y0 = 0.0;
  double m_Vx = 0.0;
  double m_Vy = 0.0;
  int m_DrawVectors = 0;
  double m_VectorScale = 1.0;
  ads_name m_Selection = {0, 0};
  int m_Selected = 0;
};

// Puts 8-bit text on the clipboard; false when the clipboard cannot be
// opened. The default goes to the application's QClipboard.
using VxClipboardFn = std::function<bool(const std::string& text)>;
// Replaces the clipboard (empty: the default); returns the previous one.
VxClipboardFn SetNlRegClipboard(VxClipboardFn clipboard);

// The dialog "Ausgeglichener Zylinder mit nichtlinearer Regression" (7131):
// fields "points" (count), the parameters "R", "X0", "Y0", "Vx", "Vy", the
// deviation vectors "vectors" ("0" or "1") and "vectorScale", and the
// buttons "copy" (the script to the clipboard) and "calc" (the deviations
// from the parameters). "dx" lists the deviations ("%.4f", blank-separated).
class CDlgCylinderNLREG : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7131;
  // "1. Punkte in der Zeichnung selektieren": scripts answer result=0; the
  // Qt view ends with the button's id.
  static constexpr int kViewResultSelect = 7569;

  explicit CDlgCylinderNLREG(VxAcDbNLRCylinder* cylinder);

  VxAcDbNLRCylinder* Cylinder() const noexcept { return m_pCylinder; }
  // "Kann Zwischenablage nicht öffnen" when the clipboard refuses.
  bool CopyScriptToClipboard();

 private:
  VxAcDbNLRCylinder* m_pCylinder;
};

// The command body: the dialog with its selection loop; OK draws the
// cylinder and keeps the values, Cancel keeps nothing.
void VxNLRegCylinderRun();

}  // namespace vexatools
