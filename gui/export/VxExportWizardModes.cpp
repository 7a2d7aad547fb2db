/*
 * Decides which export the wizard offers first, keeps that mode in the settings and builds
 * proposed file names. A mode read from the settings is only a wish: VxExportStartMode() fits it
 * to the data at hand.
 */
#include "gui/export/VxExportWizardModes.h"

#include "gui/common/VxSettingsKey.h"

#include <QStandardPaths>

#include <string>

int VxExportStartMode(int mode, bool hasImageMeasurements, bool hasPhotos, bool hasObjectPoints, bool hasPointClouds,
                      VxExportStartChoices* choices) {
  VxExportStartChoices enabled;
  // Each fallback leads to a mode tested further down, so one pass is enough. With photos only,
  // Imo becomes Coo, then Aor, and stays there.
  if (!hasImageMeasurements) {
    enabled.imo = false;
    if (mode == VxExportModeImo) mode = VxExportModeCoo;
  }
  if (!hasObjectPoints) {
    enabled.coo = false;
    if (mode == VxExportModeCoo) mode = VxExportModeAor;
  }
  if (!hasPhotos) {
    enabled.aor = false;
    if (mode == VxExportModeAor) mode = VxExportModePointCloud;
  }
  if (!hasObjectPoints && !hasPointClouds) {
    enabled.pointCloud = false;
    if (mode == VxExportModePointCloud) mode = VxExportModeMesh;
  }
  // Reached with a stored mesh mode or when the chain ran out; the first kind of data present
  // wins.
  if (mode == VxExportModeMesh) {
    if (hasImageMeasurements)
      mode = VxExportModeImo;
    else if (hasPhotos)
      mode = VxExportModeAor;
    else if (!hasObjectPoints && !hasPointClouds)
      mode = VxExportModeNone;
    else
      mode = VxExportModePointCloud;
  }
  if (choices) *choices = enabled;
  return mode;
}

bool ReadSettingsInt(const char* name, int* value) {
  std::string text;
  const VxSettingsKey key(kVexaSettingsKey);
  // On failure *value is untouched, so a caller can preset its default.
  if (!value || !key.ReadText(name, text)) return false;
  *value = VxParseSettingInt(text);
  return true;
}

void WriteSettingsInt(const char* name, int value) { VxSettingsKey(kVexaSettingsKey).Write(name, value); }

int VxReadExportWizardMode() {
  int mode = VxExportModeImo;
  ReadSettingsInt(kExportWizardModeValue, &mode);
  return mode == VxExportModeNone ? VxExportModeImo : mode;
}

QString MakeExportFileName(const QString& projectFile, const QString& suffix, const QString& extension) {
  const int slash = projectFile.lastIndexOf(QLatin1Char('/'));
  const QString name = projectFile.mid(slash + 1);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // "/a/job.x" with suffix "_1" and extension "txt" gives "/a/job_1.txt"; a leading dot, as in
  // ".cfg", starts no extension.
  const QString stem = dot > 0 ? name.left(dot) : name;
  QString folder;
  if (slash >= 0) {
    folder = projectFile.left(slash + 1);
  } else {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  }
  return folder + stem + suffix + QLatin1Char('.') + extension;
}
