#pragma once
// What the export wizard decides before it shows a page: the export mode
// the start page opens on for what the project holds, the mode kept
// between runs, integer settings and the default file names of the pages.
#include <QString>

// The export modes: what the wizard writes.
enum eVxExportMode {
  VxExportModeAor = 0,         // exterior orientations
  VxExportModeImo = 1,         // image measurements
  VxExportModeCoo = 2,         // object points in a free format
  VxExportModePointCloud = 3,  // object points and point clouds as PTS
  VxExportModeMesh = 4,        // never offered
  VxExportModeNone = 5,        // nothing to export
};

// The start page's choices that can be taken for a project.
struct VxExportStartChoices {
  bool aor = true;
  bool imo = true;
  bool coo = true;
  bool pointCloud = true;
};

// The mode the start page opens on: the stored mode moved along the chain
// of what the project lacks (no image measurements: 1 becomes 2; no object
// points: 2 becomes 0; no photos: 0 becomes 3; neither object points nor
// clouds: 3 becomes 4), and a 4 left over becomes the first mode there is
// something for (5 when there is nothing). choices, when given, tells the
// choices that stay enabled.
int VxExportStartMode(int mode, bool hasImageMeasurements, bool hasPhotos, bool hasObjectPoints, bool hasPointClouds,
                      VxExportStartChoices* choices = nullptr);

// The value under the settings key as a decimal string; the int stays as
// it was when the value is missing. True when it was there.
bool ReadSettingsInt(const char* name, int* value);
void WriteSettingsInt(const char* name, int value);

// The wizard's stored mode ("CDlgVexaExportWizzardMode"): 1 when missing,
// and a stored 5 reads as 1.
inline constexpr const char* kExportWizardModeValue = "CDlgVexaExportWizzardMode";
int VxReadExportWizardMode();

// A page's default file name: the project file's folder, its name without
// extension, the suffix and the extension (without a dot). A project file
// without a folder takes the user's documents folder; with a folder and
// an empty suffix the project file just gets the new extension.
QString MakeExportFileName(const QString& projectFile, const QString& suffix, const QString& extension);
