/*
 * Holds the rules and calculations behind the global orientation dialogs, apart from any widget
 * code. For results, a display threshold is derived from the precision, kept in one shared
 * variable and read by the list filter for each measurement, so it has to be set before a list is
 * filtered. Other result functions rate precision in pixels, append calibration lines to a CSV
 * file and bring a measurement up in the measuring window. The setup functions decide which
 * controls and points are available, mark failed points and turn status codes into texts.
 * Residuals are in millimetres, thresholds in micrometres.
 */
#include "gui2/global/VxGlobalDialogLogic.h"

#include "compute/orient/VXBundleAdjust.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxLogger.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/orient/VxOrientStatTexts.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/helpers/VxFileNames.h"

#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Shared by all dialogs in the process, because the filter is a plain function that receives
// nothing but the object to test.
double g_dDisplayThreshold = 1.0;

}  // namespace

namespace VxGlobalResultRules {

// Twice the precision, cut to whole micrometres: 0.0012 mm gives 2.4 and so 2. The 1e-9 keeps a
// product that rounding left just below a whole number from losing a full micrometre.
double ThresholdFromPrecision(double precisionMm) {
  const double um = std::floor(2.0 * precisionMm * 1000.0 + 1e-9);
  return um < 0 ? 0 : um;
}

// A negative step raises the threshold and any other lowers it: from 2.0, step -1 gives 2.5 and
// step 1 gives 1.5. It stops at 0.
double StepThreshold(double threshold, int step) {
  const double next = step < 0 ? threshold + 0.5 : threshold - 0.5;
  return next < 0 ? 0 : next;
}

double GetDisplayThreshold() { return g_dDisplayThreshold; }
void SetDisplayThreshold(double micrometres) { g_dDisplayThreshold = micrometres; }

// One residual at or above the limit is enough; the two are not combined into a length.
bool PassesThreshold(const VxPoint& measurement, double thresholdUm) {
  const double limit = thresholdUm / 1000.0;
  return std::fabs(measurement.Dx) >= limit || std::fabs(measurement.Dy) >= limit;
}

// dynamic_cast yields null for a null pointer and for other object types, so both are filtered
// out.
unsigned int ImoThresholdFilter(const VxObject* object) {
  const auto* point = dynamic_cast<const VxPoint*>(object);
  return point != nullptr && PassesThreshold(*point, g_dDisplayThreshold) ? 1u : 0u;
}

// Maps a precision in pixels to a bar position, where higher is better: 0 gives 1.0, 1 gives 0.5,
// 2 gives 0.25, and 3 or more gives 0.
double PixelQualityMarker(double x) {
  if (x <= 1.05) return 1.0 - x / 2.0;
  if (x >= 3.0) return 0.0;
  return 0.5 - (x - 1.0) / 4.0;
}

// The codes are those reported by CanRecalcBundle. The empty string for any other code tells the
// caller that there is nothing to display.
QString RecalcReasonText(int reason) {
  switch (reason) {
    case 1:
      return Text("S3110",
                  "Es sind zuwenig zusätzliche Beobachtungen für eine Wiederholung der Globale Orientierung "
                  "vorhanden.");
    case 2:
      return Text("S3111",
                  "Es sind nicht genügend Passinformationen für eine Wiederholung der Globale Orientierung "
                  "vorhanden. ");
    case 3:
      return Text("S3112", "Es sind zu wenig Bildmessungen für eine Wiederholung der Globale Orientierung vorhanden.");
    default: return {};
  }
}

double MeanPixelSize(VxPhotoList* photos) {
  double sum = 0;
  int count = 0;
  if (photos != nullptr)
    for (VxPhoto* photo = photos->First(); photo; photo = photo->Next())
      if (photo->HasAOR()) {
        sum += photo->GetPixelSize();
        ++count;
      }
  const double mean = sum / (count == 0 ? 1 : count);
  return mean == 0 ? 1.0 : mean;
}

QString CsvLine(const QString& kalibLine) {
  QString line = kalibLine;
  line.replace(QLatin1Char('\t'), QLatin1Char(';'));
  return line;
}

bool AppendCsvLine(const std::string& projectFile, const QString& line) {
  QString path = QString::fromStdString(projectFile);
  VxChangeFileExtension(path, QStringLiteral(".csv"));
  QFile file(path);
  if (!file.open(QIODevice::Append | QIODevice::Text)) {
    VxApplicationLogger::Log(2, "Global orientation: cannot append the calibration line to %s",
                             path.toUtf8().constData());
    return false;
  }
  // The line break goes in front, so the new line starts cleanly even if the file does not end
  // with one. A newly created file therefore begins with an empty line.
  file.write("\n");
  file.write(line.toUtf8());
  return true;
}

// For example 0.0025 mm at a pixel size of 0.005 mm reads "2.5 µm  |  0.50 Pixel". The pixel size
// must not be 0.
QString PrecisionText(double mm, double pixelSize) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.3g µm  |  %.2f Pixel", mm * 1000.0, mm / pixelSize);
  return QString::fromUtf8(buffer);
}

// False means that no photo was shown. True only says that the photo was shown; the magnifier step
// may have been left out because the measurement was not found.
bool ShowResultMeasurement(VxMeasure* measure, VxProject* userProject, const VxPoint& measurement, bool& symbolsShown) {
  if (measure == nullptr || userProject == nullptr) return false;
  const unsigned int photoId = measurement.GetPhotoId();
  const VxPhoto* photo = userProject->GetPhotoList()->Find(photoId);
  if (photo == nullptr || !photo->IsDigital() || !QFile::exists(QString::fromUtf8(photo->GetName().chars())))
    return false;
  // The caller keeps the flag between calls, so the symbol is set up once and not again for each
  // selected measurement.
  if (!symbolsShown) {
    measure->AddImoAsDrawItemSymbol(0, nullptr, false);
    symbolsShown = true;
  }
  measure->ShowPhoto(photoId);
  VxProject* shown = measure->GetProject();
  // The result's measurement is looked up again by photo and point number, because the command
  // needs the counterpart in the project that the window displays.
  VxPoint* imo = shown != nullptr ? shown->FindPhotoImo(photoId, measurement.GetId()) : nullptr;
  if (imo == nullptr) return true;
  CmdParam param(photoId, 0, *imo, 2);
  measure->DigitizerCommand(DigiCmdMagnifier, &param);
  return true;
}

}  // namespace VxGlobalResultRules

namespace VxGlobalSetupRules {

// Each level depends on the one above. With can true and checked false, only switchAndBox is
// enabled, whatever the other three flags say.
KalibControls KalibEnabling(bool can, bool checked, bool c, bool pp, bool distortion) {
  KalibControls k;
  const bool on = can && checked;
  k.switchAndBox = can;
  k.group = on;
  k.principalDistance = on && c;
  k.principalPoint = on && pp;
  k.distortion = on && distortion;
  return k;
}

// Hides a point only if both conditions hold: number 10000 with Mark 1 is hidden, 9999 with Mark 1
// is shown.
bool ShowFailedPoint(const VxPoint& point) { return !(point.GetId() > 9999 && point.Mark == 1); }

unsigned int FailedPointFilter(const VxObject* object) {
  const auto* point = dynamic_cast<const VxPoint*>(object);
  return point != nullptr && ShowFailedPoint(*point) ? 1u : 0u;
}

// Sets or clears the accept flag on the chosen group only. Other points keep their flag, so
// several calls can build up a selection.
void MarkFailedPoints(VxPointList* failed, FailedMark which, bool on) {
  if (failed == nullptr) return;
  for (VxPoint* p = failed->First(); p; p = p->Next()) {
    bool chosen = false;
    switch (which) {
      case FailedMark::ControlGap: chosen = p->Mark == 5; break;
      case FailedMark::NoConvergence: chosen = p->Mark == 3; break;
      case FailedMark::All: chosen = true; break;
      case FailedMark::Selected: chosen = p->IsFlagSet(VxCoordFlagSelected) != 0; break;
    }
    if (!chosen) continue;
    if (on)
      p->SetFlag(VxCoordFlagAkkzept);
    else
      p->ClearFlag(VxCoordFlagAkkzept);
  }
}

int LokalSystemStatus(const VxLokalSystem& system, const VxPointList* points) {
  eTrafo3DStatus status = Trafo3dStatusOk;
  // IsValid fills in status, which is why it stands first in the condition. An invalid distance
  // counts as acceptable and also returns 0.
  if (system.IsValid(status, points, false) || status == Trafo3dInvalidDistance) return 0;
  return status == Trafo3dStatusOk ? 0 : static_cast<int>(status);
}

QString LokalSystemStatusText(int status) {
  // Guards the cast to the enumeration; 0, the value for no problem, gives an empty text.
  if (status < 1 || status > 5) return {};
  QString text = GetTrafo3DErrorAsText(static_cast<eTrafo3DStatus>(status));
  return text;
}

// A negative step moves to the next point, any other to the previous one, wrapping at the ends. In
// 3, 7, 9, step -1 from 9 gives 3 and step 1 from 3 gives 9. An unknown number starts at the first
// or last point; an empty list gives 0.
unsigned int WalkPointId(const VxPointList* points, unsigned int current, int step) {
  if (points == nullptr || points->First() == nullptr) return 0;
  const VxPoint* at = nullptr;
  for (const VxPoint* p = points->First(); p; p = p->Next())
    if (p->GetId() == current) {
      at = p;
      break;
    }
  if (step < 0) {
    const VxPoint* next = at != nullptr ? at->Next() : nullptr;
    return (next != nullptr ? next : points->First())->GetId();
  }
  const VxPoint* before = at != nullptr ? at->Previous() : nullptr;
  return (before != nullptr ? before : points->Last())->GetId();
}

QString AxisName(int axisMode) {
  switch (axisMode) {
    case 1: return QStringLiteral("X");
    case 2: return QStringLiteral("Y");
    case 3: return QStringLiteral("Z");
    default: return {};
  }
}

// Plane modes continue the numbering after the axis modes 1 to 3, so a number yields a name from
// one of the two functions at most.
QString PlaneName(int planeMode) {
  switch (planeMode) {
    case 4: return QStringLiteral("XY");
    case 5: return QStringLiteral("YZ");
    case 6: return QStringLiteral("XZ");
    default: return {};
  }
}

QString ProposalText(VXBundleAdjust* driver, const VxBundleAOB& aob, double* value) {
  double v = 0;
  const bool ok = driver != nullptr && driver->CalcAobValue(&v, aob.Kind, aob.Point1, aob.Point2, 4);
  if (value != nullptr) *value = ok ? v : 0;
  return ok ? QString::asprintf("%.4f", v) : QStringLiteral("??");
}

}  // namespace VxGlobalSetupRules
