/*
 * Loads and stores the transfer wizard's choices under the settings key and holds the window-free
 * rules for its pages and number fields. Reading fills the whole record, while writing touches
 * only the values of the chosen kind.
 */
#include "gui/cad/VxVexaToCadParam.h"

#include "gui/common/VxSettingsKey.h"

#include <QLocale>

#include <cmath>

void VxReadVexaToCadParam(VxVexaToCadParam& param) {
  VxProject* project = param.project;
  // The reset supplies the defaults that missing settings leave in place; the project is not a
  // setting and is carried across it.
  param = VxVexaToCadParam();
  param.project = project;
  const VxSettingsKey key(kVexaSettingsKey);
  key.Read(kToCadModeValue, param.mode);
  key.Read(kToCadOnlySelectedPointsValue, param.onlySelectedPoints);
  key.Read(kToCadTextSizeValue, param.textSize);
  key.Read(kToCadOnlySelectedPhotosValue, param.onlySelectedPhotos);
  key.Read(kToCadPhotoSizeValue, param.photoSize);
  key.Read(kToCadPhotoModeValue, param.photoMode);
  key.Read(kToCadPlanesAsPolygonsValue, param.planesAsPolygons);
}

void VxWriteVexaToCadParam(const VxVexaToCadParam& param) {
  const VxSettingsKey key(kVexaSettingsKey);
  key.Write(kToCadModeValue, param.mode);
  // Values of the other kinds keep what an earlier run stored.
  switch (param.mode) {
    case VxToCadObjectPoints:
      key.Write(kToCadOnlySelectedPointsValue, param.onlySelectedPoints);
      key.Write(kToCadTextSizeValue, param.textSize);
      break;
    case VxToCadPhotoStations:
      key.Write(kToCadOnlySelectedPhotosValue, param.onlySelectedPhotos);
      key.Write(kToCadPhotoSizeValue, param.photoSize);
      key.Write(kToCadPhotoModeValue, param.photoMode);
      break;
    case VxToCadVxspOutlines: key.Write(kToCadPlanesAsPolygonsValue, param.planesAsPolygons); break;
    default: break;
  }
}

// Pages are numbered one above the modes: mode 3, photo stations, is page 4.
int VxVexaToCadPageOfMode(int mode) { return mode >= 0 && mode <= 5 ? mode + 1 : -1; }

bool VxParseToCadNumber(const QString& text, double* value) {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);  // "1,5" is not 15
  bool ok = false;
  const double number = c.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(number)) return false;
  if (value) *value = number;
  return true;
}

QString VxFormatToCadNumber(double value) { return QString::fromStdString(VxFormatSettingReal(value)); }
