/*
 * Turns the error code held by a measure control into message text. Both public functions switch
 * on the same GetErrorCode value, fetch a text by number from the GUI module and put photo names
 * or figures into its placeholders. A code outside a function's own cases yields a fixed text with
 * known set to false.
 */
#include "gui/measure/VxMeasureMessages.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControl.h"
#include "gui/common/VxGUIModule.h"

namespace {

QString Text(unsigned id) { return VxGUIModule().String(id); }

// A null photo gives an empty name, so messages can be built without a check by the caller.
QString PhotoName(const VxPhoto* photo) {
  if (!photo) return QString();
  return QString::fromUtf8(VxPhotoGuiString(photo, false).chars());
}

}  // namespace

VxMeasureMessage VxMeasureErrorMessage(const VxMeasureControl& control, const VxProject* project) {
  const VxPhoto* measured = control.GetPhoto();
  switch (control.GetErrorCode()) {
    case VxMeasure::MeasErrorNoPhoto: return {Text(769)};
    case VxMeasure::MeasErrorOtherPhoto: {
      // Without a project there is no lookup, and the expected name in the message stays empty.
      const VxPhoto* expected = project ? project->FindPhoto(control.GetFixedPhotoId()) : nullptr;
      // The two-argument arg fills both places in one pass, so a "%2" inside the first photo name
      // is not replaced. The order matters: expected photo first, measured photo second.
      return {Text(780).arg(PhotoName(expected), PhotoName(measured))};
    }
    case VxMeasure::MeasErrorPhotoInactive: return {Text(776).arg(PhotoName(measured))};
    case VxMeasure::MeasErrorPhotoNotOriented: return {Text(777).arg(PhotoName(measured))};
    case VxMeasure::MeasErrorNoReseauCross: return {Text(778)};
    case VxMeasure::MeasErrorNoVxspTrafo: return {Text(783).arg(PhotoName(measured))};
    case VxMeasure::MeasErrorNoActivePlane: return {Text(779)};
    case VxMeasure::MeasErrorManyActivePlanes: return {Text(782)};
    default: return {QStringLiteral("DlgMeasureError:\nUnbekannter Fehler\nUnkown Error"), false};
  }
}

VxMeasureMessage VxMeasureWarningMessage(const VxMeasureControl& control) {
  switch (control.GetErrorCode()) {
    case VxMeasure::MeasWarningReseauCrossFar:
      // The limit goes in as text with three decimals, so 0.5 reads "0.500"; the second value is
      // the id of the event's point.
      return {Text(785).arg(QString::asprintf("%.3f", control.GetReseauMaxDist()),
                            QString::asprintf("%d", static_cast<int>(control.GetEvent().GetPoint().GetId())))};
    case VxMeasure::MeasWarningSigma0: return {Text(781)};
    default: return {QStringLiteral("DlgMeasureWarning:\nUnbekannte Warnung\nUnkown Warning"), false};
  }
}
