/*
 * Holds the decisions behind the orientation measuring window: which buttons are enabled, which
 * hint is shown, how tolerances and measurement ids are typed and stepped, and how points are
 * coloured or filtered. The functions work only from their arguments and return the result, so the
 * caller must store it. Tolerances are handled in millimetres and shown in micrometres. Visible
 * wording goes through a text lookup with a key and a German text.
 */
#include "gui2/orient/VxOrientMeasureRules.h"

#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPoint.h"
#include "gui2/VxGUI2Module.h"

#include <algorithm>

namespace VxOrientMeasureRules {

namespace {

QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Each constant is a single bit of the point's flag word, so they can be combined and tested with
// masks.
constexpr int kUsedByRelor = 128;
constexpr int kUsedByEinbor = 256;
constexpr int kErroneous = 1024;

// The text must contain %1 and %2, because each arg call fills the lowest-numbered marker left:
// first the count found, then the count needed.
QString CountLine(const char* key, const char* german, int found, int needed) {
  return Text(key, german).arg(found).arg(needed);
}

QString CameraLine() { return Text("S3074.camera", "Sie müssen den zu orientierenden Photos eine Kamera zuweisen."); }

}  // namespace

QString CaptionOfMode(int mode) {
  QString text;
  switch (mode) {
    case 1: text = Text("S3074.mode1", "Einbildorientierung"); break;
    case 2: text = Text("S3074.mode2", "Relative und Absolute Orientierung"); break;
    default: text = Text("S3074.mode0", "Wählen Sie ein oder zwei Photos zur Orientierung aus."); break;
  }
  return Text("S3074.caption", "Orientierungsmessung:") + QStringLiteral("  ") + text;
}

// The caller decides whether an orientation is possible; the 4 and 5 below appear only in the hint
// and enable nothing. In mode 1 with 3 control points and canDoEinbor false, the line says that 3
// exist and 4 are needed. Modes other than 1 and 2 get just the caption.
StatusView ComputeStatus(const StatusInput& in) {
  StatusView view;
  view.caption = CaptionOfMode(in.mode);
  if (in.mode == 1) {
    view.absorCaption = Text("S3074.einbor", "Einbild orientieren");
    if (in.canDoEinbor) {
      view.absorEnabled = true;
    } else {
      view.statusLine = CountLine("S3074.einborCount",
                                  "Es sind erst %1 gemeinsame Messungen und Objektpunkte vorhanden. Es werden "
                                  "jedoch mindestens  %2 benötigt.",
                                  in.controlCount, 4);
    }
    // The missing camera is mentioned only when no count hint is set, so the user sees one
    // obstacle at a time. The button must be switched off again here, since the branch above may
    // have enabled it.
    if (view.statusLine.isEmpty() && !in.cameraSelected) {
      view.statusLine = CameraLine();
      view.absorEnabled = false;
    }
  } else if (in.mode == 2) {
    view.setAuto = true;
    view.autoEnabled = true;
    view.absorCaption = Text("S3074.absor", "Absolut orientieren");
    if (in.canDoRelor) {
      view.relorEnabled = view.absorEnabled = true;
    } else {
      view.statusLine = CountLine("S3074.relorCount",
                                  "Es sind erst %1 gemeinsame Messungen vorhanden. Es werden jedoch mindestens  "
                                  "%2 benötigt.",
                                  in.commonCount, 5);
    }
    if (view.statusLine.isEmpty() && !in.cameraSelected) {
      view.statusLine = CameraLine();
      view.relorEnabled = view.absorEnabled = false;
    }
    // Depends on neither the camera nor the number of measurements, so faulty measurements can be
    // deleted while the orientation itself is still blocked.
    view.deleteErrorsEnabled = in.relorErrorImo;
  }
  return view;
}

// Zero means that no tolerance is set yet. A pixel size of 0.005 then gives 0.01; any other
// tolerance is returned unchanged.
double InitialTolerance(double tolerance, double pixelSize) { return tolerance == 0 ? 2.0 * pixelSize : tolerance; }

QString ToleranceText(double tolerance, double pixelSize) {
  if (tolerance == 0) return QString();
  // A photo without pixel size shows the bound in µm and as if a pixel
  // were 1 mm, not as an infinite number of pixels.
  const double pixel = pixelSize > 0 ? pixelSize : 1.0;
  return QString::asprintf("%.0f", tolerance * 1000.0) + QString::fromUtf8("µm | ") +
         QString::asprintf("%.1f Pixel", tolerance / pixel);
}

// Reads the number as micrometres and returns millimetres. For "10µm | 2.0 Pixel" the whole text
// fails to convert, the loop collects "10", and the result is 0.01 unless the lower bound is
// higher. Text without a leading number keeps the old value.
double TypedTolerance(const QString& text, double old) {
  bool ok = false;
  double um = text.trimmed().toDouble(&ok);
  if (!ok) {
    // The edit shows "10µm | 2.0 Pixel": the leading number counts.
    QString lead;
    for (QChar c : text.trimmed()) {
      // A minus sign is accepted only as the first character. A negative entry therefore converts
      // and is raised to the lower bound, instead of being ignored.
      if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || (lead.isEmpty() && c == '-'))) break;
      lead += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    um = lead.toDouble(&ok);
  }
  if (!ok) return old;
  return std::max(um / 1000.0, kMinTolerance);
}

// An unset tolerance stays 0 and cannot be stepped. The step is as large as the lower bound, so
// stepping down from twice the bound reaches it and then stays there.
double StepTolerance(double tolerance, int step) {
  if (tolerance == 0) return 0;
  tolerance += step < 0 ? kMinTolerance : -kMinTolerance;
  return std::max(tolerance, kMinTolerance);
}

// A negative step counts up, any other counts down. The limits are tested before the arithmetic,
// so the unsigned id cannot wrap: 4294967294 stays as it is, and 2, 1 and 0 all give 1.
unsigned int StepMeasId(unsigned int id, int step) {
  if (step < 0) return id < 4294967294u ? id + 1 : id;
  return id <= 2 ? 1 : id - 1;
}

unsigned int TypedMeasId(unsigned int id) { return id == 0 ? 1 : id; }

RowTone ToneOf(const VxPoint& imo) {
  const int flags = imo.GetFlag();
  // The error bit is tested first, so a faulty measurement is red whether or not an orientation
  // uses it: 1024 + 128 is red, 128 alone is normal, 0 is grey.
  if (flags & kErroneous) return RowTone::Red;
  if (!(flags & (kUsedByRelor | kUsedByEinbor))) return RowTone::Grey;
  return RowTone::Normal;
}

// Either usage bit is enough. The error bit is not looked at, so a used but faulty measurement
// stays in the list.
unsigned int UsedImoFilter(const VxObject* object) {
  const auto* imo = dynamic_cast<const VxPoint*>(object);
  return imo != nullptr && (imo->GetFlag() & (kUsedByRelor | kUsedByEinbor)) ? 1u : 0u;
}

// The ids are read only for too few points, the system and the marks only for a scale error.
// scaleErrors must then point to three values, in the order of the system's distances.
QString ModelOrientErrorText(eTrafo3DStatus status, const std::vector<unsigned int>& commonIds,
                             const VxLokalSystem& system, const bool scaleErrors[3]) {
  QString text = Text("S3074.errorHead", "Es wurden Fehler in der Modellorientierung festgestellt: \n\n");
  switch (status) {
    case Trafo3dTooFewPoints:
      text += Text("S3074.error1",
                   "Nicht genügend Punkte für eine 3D Transformation\n\nEs existieren nicht genügend gemeinsame 3D "
                   "Punkte zwischen\ndem Modell und Projekt, um das in der Relativen Orientierung\nberechnete "
                   "Modell auf die 3D Punkte abzubilden.");
      text += QString::asprintf("\n\nId #%d: ", static_cast<int>(commonIds.size()));
      for (unsigned int id : commonIds) text += QString::asprintf(" %d ", static_cast<int>(id));
      break;
    case Trafo3dInvalidPointId: text += Text("S3074.error3", "Ungültige Streckeninformation."); break;
    case Trafo3dBadPointCombination:
      text += Text("S3074.error4", "Die Kombination der Punktnummern ist nicht zulässig.");
      break;
    case Trafo3dScaleError:
      for (int i = 0; i < 3; ++i) {
        if (!scaleErrors[i]) continue;
        const VxLokalSystem::Distance& d = system.m_Distance[i];
        // The arg call with several strings fills all markers in one pass, so inserted text is not
        // searched for markers again. Each marked distance adds its own line.
        text += Text("S3074.error5", "Maßstabsfehler in der Strecke %1 - %2  (%3) festgestellt.\n")
                    .arg(QString::asprintf("%d", static_cast<int>(d.m_nPointA)),
                         QString::asprintf("%d", static_cast<int>(d.m_nPointB)), QString::asprintf("%f", d.m_dLength));
      }
      break;
    default: text += Text("S3074.errorOther", "?? Unbekannter Fehler - Unknown Error"); break;
  }
  return text;
}

}  // namespace VxOrientMeasureRules
