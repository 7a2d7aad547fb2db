#pragma once
// The rules of the orientation dialogs, without widgets: the start-value
// rotations, the model result's texts, tolerance and filters, the photo
// update's figures, the new coordinate system's two attempts and result
// line, the local system's check and buttons, and the point comparison's
// display list.

#include "core/base/VxUnits.h"
#include "core/geometry/VxTrafo3d.h"

#include <QString>

class VxChangeCoordSystem;
class VxLokalSystem;
class VxObject;
class VxPoint;
class VxPointList;
struct VxPhotoUpdateInfo;

namespace VxOrientDialogRules {

// ---- rotation of the relative orientation's start values
// The quarter turn (0 … 3) preselected for a kappa in gon: reduced by 400
// while at least 400; above 50 up to 150 gives 1, above 150 up to 250 2,
// above 250 up to 350 3, everything else (negative values too) 0.
int KappaRotation(double gon);
// The radio button of a rotation: left 4294, 4291, 4292, 4293; right 4128,
// 4131, 4129, 4130.
int KappaButtonId(bool left, int rotation);

// ---- model orientation result
// The unit's short name ("mm", "cm", "m", "µm", "ft", "in"; "" for none).
QString UnitShortName(eVxUnit unit);
// "%.5f <unit>" of a mean deviation.
QString DeviationText(double value, eVxUnit unit);
// The tolerated point error as its field shows it: "%2.4f " and the unit.
QString ToleranceText(double value, eVxUnit unit);
// Never below 0.01.
double ClampTolerance(double value);
// A negative step adds 0.1, any other subtracts 0.1; then clamped.
double StepTolerance(double value, int step);
// A point whose deviation exceeds the tolerance (drawn red).
bool IsRejectedPoint(const VxPoint& point);
// A point with a counterpart among the project's object points, as a list
// filter ("&Alle Punkte" cleared).
unsigned int CommonPointFilter(const VxObject* object);
// The old id the renumbering proposes: the selected point's, 1 without one.
unsigned int RenumberProposal(const VxPoint* selected);

// ---- photo update
struct PhotoUpdateTexts {
  QString photo;
  QString existing[3];
  QString fresh[3];
  QString difference[3];  // new minus existing
};
// The photo's present position and the new one, from the model orientation
// of the record or, without one, from its single-photo orientation; all
// "%.4f".
PhotoUpdateTexts MakePhotoUpdateTexts(const VxPhotoUpdateInfo& info);

// ---- new coordinate system
struct NewCoordResult {
  bool ok = false;
  int status = 0;  // the transformation's status when it failed
  QString text;    // the result line
};
// With at least 4 common points, else with at least 3: the scale and mean
// deviations, or the status text of the failure.
NewCoordResult RecomputeNewCoordSystem(VxChangeCoordSystem& change);

// ---- local coordinate system of the orientation measurement
// The check with the distance test: 0 when valid, else the status.
int LokalSystemStatus(const VxLokalSystem& system, const VxPointList* points);
// Which plane buttons (XY, XZ, YZ) are enabled for an axis mode.
struct PlaneButtons {
  bool xy = true;
  bool xz = true;
  bool yz = true;
};
PlaneButtons PlaneButtonsFor(int axisMode);

// ---- comparison of object points and image measurements
// The measurements selected in the compared list (flag bit 1) into the
// display list, each a copy with its flags cleared and, without
// deviations, with both differences 0. The display list is emptied first.
void FillComparisonDisplay(const VxPointList& compared, VxPointList& display, bool deviations);

}  // namespace VxOrientDialogRules
