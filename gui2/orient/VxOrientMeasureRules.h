#pragma once
// The rules of the orientation measurement window, without widgets: the
// caption, buttons and status line of the proposed mode, the error bound of
// the relative orientation, the point id of the next measurement, the tone
// of a measurement's row, and the text of the model orientation's error box.

#include "core/geometry/VxTrafo3d.h"

#include <QString>

#include <vector>

class VxLokalSystem;
class VxPoint;

namespace VxOrientMeasureRules {

// ---- mode, caption, buttons and status line
struct StatusInput {
  int mode = 0;                // eOrientMeasMode
  bool canDoRelor = false;     // at least 5 common measurements
  int commonCount = 0;         // the count CanDoRelor found
  bool canDoEinbor = false;    // at least 4 measurements of object points
  int controlCount = 0;        // the count CanDoEinbor found
  bool cameraSelected = true;  // IsCameraSelect
  bool relorErrorImo = false;  // the relative orientation left erroneous measurements
};
struct StatusView {
  QString caption;
  bool relorEnabled = false;         // 4127
  bool absorEnabled = false;         // 4117
  bool deleteErrorsEnabled = false;  // 4050
  bool autoEnabled = false;          // 4008; only set in pair mode
  bool setAuto = false;              // whether autoEnabled applies
  QString absorCaption;              // empty: the button keeps its caption
  QString statusLine;
};
StatusView ComputeStatus(const StatusInput& input);
// "Orientierungsmessung:", two blanks and the mode's text.
QString CaptionOfMode(int mode);

// ---- error bound of the relative orientation (image mm)
inline constexpr double kMinTolerance = 0.001;
// Twice the pixel size when no bound is set yet.
double InitialTolerance(double tolerance, double pixelSize);
// "%.0fµm | %.1f Pixel"; empty while the bound is 0.
QString ToleranceText(double tolerance, double pixelSize);
// A typed value in µm into mm, never below 1 µm; a text that is not a
// number keeps the old bound.
double TypedTolerance(const QString& text, double old);
// The spin: nothing while 0; a negative step adds 1 µm, another one takes
// 1 µm away; never below 1 µm.
double StepTolerance(double tolerance, int step);

// ---- point id of the next measurement
// A negative step counts up, another one down; never below 1.
unsigned int StepMeasId(unsigned int id, int step);
// A typed 0 becomes 1.
unsigned int TypedMeasId(unsigned int id);

// ---- rows of the measurement lists
enum class RowTone { Normal, Grey, Red };
// Red for a measurement marked erroneous (flag 1024); grey for one used by
// neither orientation (flags 128, 256); red wins.
RowTone ToneOf(const VxPoint& imo);
// List filter of "Alle Messungen" cleared: measurements used by either
// orientation.
unsigned int UsedImoFilter(const VxObject* object);

// ---- the model orientation's error box
// scaleErrors: which of the local system's three distances failed their
// scale check (status 5); commonIds: the ids common to the project's object
// points and the model (status 1).
QString ModelOrientErrorText(eTrafo3DStatus status, const std::vector<unsigned int>& commonIds,
                             const VxLokalSystem& system, const bool scaleErrors[3]);

}  // namespace VxOrientMeasureRules
