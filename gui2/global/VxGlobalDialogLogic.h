#pragma once
// The rules of the global orientation's dialogs, without widgets: the
// result dialog's display threshold, residual filter and quality markers,
// the photo selection's calibration switches, the failed points' marks,
// the local system's check and point walking, and the observation
// proposal.

#include "core/geometry/VxTrafo3d.h"

#include <QString>

#include <string>

class VXBundleAdjust;
class VxBundleAOB;
class VxMeasure;
class VxProject;
class VxLokalSystem;
class VxObject;
class VxPhotoList;
class VxPoint;
class VxPointList;

namespace VxGlobalResultRules {

// The display threshold in micrometres that the result dialog opens with:
// twice the precision (millimetres), cut to whole micrometres.
double ThresholdFromPrecision(double precisionMm);
// One step of the threshold's arrows: a negative step raises it by 0.5,
// any other lowers it by 0.5, never below 0.
double StepThreshold(double threshold, int step);
// The shared threshold the residual filter reads (micrometres).
double GetDisplayThreshold();
void SetDisplayThreshold(double micrometres);
// A measurement whose residual dx or dy, in absolute value, reaches the
// threshold (stored residuals in millimetres).
bool PassesThreshold(const VxPoint& measurement, double thresholdUm);
// PassesThreshold with the shared threshold, as a list filter function.
unsigned int ImoThresholdFilter(const VxObject* object);
// The marker on a quality bar for a precision in pixels.
double PixelQualityMarker(double pixels);
// The text why no recompute is possible (reasons 1 … 3); empty otherwise.
QString RecalcReasonText(int reason);
// The mean pixel size (millimetres) of the oriented photos; 1 without any
// or when it comes out 0.
double MeanPixelSize(VxPhotoList* photos);
// The calibration line as the CSV file takes it: ";" for every tab.
QString CsvLine(const QString& kalibLine);
// Appends a line feed and the line to "<project>.csv"; false (logged at
// level 2) when the file cannot be opened.
bool AppendCsvLine(const std::string& projectFile, const QString& line);
// The precision text "%.3g µm  |  %.2f Pixel".
QString PrecisionText(double mm, double pixelSize);
// A measurement chosen in the result list, shown by the measuring object:
// when its photo in the user's project is digital and its image file
// exists, the measurements of all photos become symbols (the first time,
// symbolsShown then set), the photo is shown, and the photo's measurement
// of the same point in the measuring object's project goes to the
// magnifier (digitizer command 3, kind 2). False when nothing was shown.
bool ShowResultMeasurement(VxMeasure* measure, VxProject* userProject, const VxPoint& measurement, bool& symbolsShown);

}  // namespace VxGlobalResultRules

namespace VxGlobalSetupRules {

// Which calibration controls are enabled.
struct KalibControls {
  bool switchAndBox = false;  // "Kamera kalibrieren:" and the camera box
  bool group = false;         // the group and its three switches
  bool principalDistance = false;
  bool principalPoint = false;
  bool distortion = false;
};
KalibControls KalibEnabling(bool canCalibrate, bool calibrateChecked, bool c, bool pp, bool distortion);

// A failed point the list shows: not (id above 9999 with status 1).
bool ShowFailedPoint(const VxPoint& point);
unsigned int FailedPointFilter(const VxObject* object);
// The failed points' check boxes.
enum class FailedMark { ControlGap, NoConvergence, All, Selected };
// Sets (on) or clears the keep flag on the failed points of the kind.
void MarkFailedPoints(VxPointList* failed, FailedMark which, bool on);

// The local system's check: 0 when it may be taken (valid, or its only
// fault is status 6), else the status.
int LokalSystemStatus(const VxLokalSystem& system, const VxPointList* points);
// The message for a status (empty for 0, 6 and unknown ones).
QString LokalSystemStatusText(int status);
// The id after (negative step) or before (any other step) the current one
// in the list; the first or last when the current id is not in the list or
// at its end; 0 for an empty list.
unsigned int WalkPointId(const VxPointList* points, unsigned int current, int step);
// The axis letter and plane name the labels put in for %1.
QString AxisName(int axisMode);
QString PlaneName(int planeMode);

// The proposal button's caption: "%.4f" of the present value, "??" when a
// point is missing.
QString ProposalText(VXBundleAdjust* driver, const VxBundleAOB& aob, double* value = nullptr);

}  // namespace VxGlobalSetupRules
