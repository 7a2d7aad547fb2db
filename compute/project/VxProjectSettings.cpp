// Project settings, the process-wide settings and their shared object.

#include "compute/project/VxProjectSettings.h"

#include <ostream>

#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

#ifndef VEXA_DATA_DIR
// Used only if the build does not define the folder itself.
#define VEXA_DATA_DIR "/usr/local/share/vexametric"
#endif

// ---------------------------------------------------------------------------
// VxProjectSettings

VxProjectSettings::VxProjectSettings() { Init(); }

VxProjectSettings::~VxProjectSettings() = default;

// Sets the values that hold for each keyword a project file leaves out. Read does not call this,
// so settings that are to be read afresh into a used object have to be reset first.
void VxProjectSettings::Init() {
  m_dReseauMeasure = 0.2;
  m_dReseauError = 0.015;
  m_nNoKeywordSetting = 1;
  m_dMeasureError = 0.05;
  m_dRelorSigma0 = 0.008;
  m_dOrientAbsor = 1.0;
  m_dOrientUpdate = 1.0;
  m_dBundleMaxSigma = 1.0;
  m_nBundleLokalSys = 1;
  m_nBundleAob = 1;
  m_nBundleKamera = 0;
  m_nBundleIterat = 15;
  m_nBundleCamIterat = 5;
  m_dBundleBikoPrec = 0.015;
  m_dBundlePtPrec = 0.01;
  m_dBundleBiko = 0.03;
  m_dBundleAob = 20.0;
  m_nMeasProcess = 0;
  m_nMeasProject = 0;
  m_nMeasPlaneId = 0;
  m_nMeasRounding = 0;
  m_dMeasRoundX = 0;
  m_dMeasRoundY = 0;
  m_dMeasRoundZ = 0;
  m_nCadVxspDrawingPath = 1;
  m_CadVxspPath = "";
  m_nCadVxspAntialias = 1;
  m_dCadVxspPixelSize = 0;
  m_nCadVxspBitPerPixel = 24;
  m_nCadVxspImageFormatV8 = 0;
  m_nAutoOrientStartId = 0;
}

// Adapter for reader links, which pass void*; the argument must be a VxReaderObject.
int VxProjectSettings::LnkHdlRead(void* reader) { return Read(static_cast<VxReaderObject*>(reader)); }

// Registers one target per keyword and lets the reader fill them. A keyword missing from the block
// leaves its member unchanged. A new setting needs a default in Init, an entry here and a line in
// Write.
int VxProjectSettings::Read(VxReaderObject* reader) {
  // The enumerated members go through int values.
  int bundleKamera = m_nBundleKamera;
  // Starts from the current value, so that the copy back below changes nothing when the keyword is
  // missing.
  int measPlaneId = static_cast<int>(m_nMeasPlaneId);
  int autoOrientStartId = m_nAutoOrientStartId;

  // BUNDLE_AOB is registered twice; the first registration (the double)
  // receives every BUNDLE_AOB line.
  VxReaderObject keywords[] = {
      VxReaderObject("RESEAU_MEASURE", &m_dReseauMeasure),
      VxReaderObject("RESEAU_ERROR", &m_dReseauError),
      VxReaderObject("MEASURE_ERROR", &m_dMeasureError),
      VxReaderObject("RELOR_SIGMA0", &m_dRelorSigma0),
      VxReaderObject("ORIENT_ABSOR", &m_dOrientAbsor),
      VxReaderObject("ORIENT_UPDATE", &m_dOrientUpdate),
      VxReaderObject("BUNDLE_BIKO", &m_dBundleBiko),
      VxReaderObject("BUNDLE_AOB", &m_dBundleAob),
      VxReaderObject("BUNDLE_MAXSIGMA", &m_dBundleMaxSigma),
      VxReaderObject("BUNDLE_LOKALSYS", &m_nBundleLokalSys),
      VxReaderObject("BUNDLE_AOB", &m_nBundleAob),
      VxReaderObject("BUNDLE_KAMERA", &bundleKamera),
      VxReaderObject("BUNDLE_ITERAT", &m_nBundleIterat),
      VxReaderObject("BUNDLE_CAMITERAT", &m_nBundleCamIterat),
      VxReaderObject("BUNDLE_BIKOPREC", &m_dBundleBikoPrec),
      VxReaderObject("BUNDLE_PT_PREC", &m_dBundlePtPrec),
      VxReaderObject("MEAS_PROCESS", &m_nMeasProcess),
      VxReaderObject("MEAS_PROJECT", &m_nMeasProject),
      VxReaderObject("MEAS_PLANEID", &measPlaneId),
      VxReaderObject("MEAS_ROUNDING", &m_nMeasRounding),
      VxReaderObject("MEAS_ROUND_X", &m_dMeasRoundX),
      VxReaderObject("MEAS_ROUND_Y", &m_dMeasRoundY),
      VxReaderObject("MEAS_ROUND_Z", &m_dMeasRoundZ),
      VxReaderObject("CADVXSP_DRAWINGPATH", &m_nCadVxspDrawingPath),
      VxReaderObject("CADVXSP_PATH", &m_CadVxspPath),
      VxReaderObject("CADVXSP_ANTIALIAS", &m_nCadVxspAntialias),
      VxReaderObject("CADVXSP_PIXELSIZE", &m_dCadVxspPixelSize),
      VxReaderObject("CADVXSP_BIT_PER_PIXEL", &m_nCadVxspBitPerPixel),
      VxReaderObject("CADVXSP_IMAGEFORMATV8", &m_nCadVxspImageFormatV8),
      VxReaderObject("AUTOORIENTSTARTID", &autoOrientStartId),
  };
  for (VxReaderObject& k : keywords) reader->RegisterObject(k);
  reader->DoProcess();

  // Only valid after DoProcess; before it the three locals still hold the old values.
  m_nBundleKamera = bundleKamera;
  m_nMeasPlaneId = static_cast<unsigned int>(measPlaneId);
  m_nAutoOrientStartId = autoOrientStartId;
  // Reports 1 whatever the block contained; the reader's result is not passed on.
  return 1;
}

// Writes one line per setting, with keywords that Read registers, so a written block can be read
// back. A keyword spelled differently here would leave its member at the old value on the next
// read.
std::ostream& VxProjectSettings::Write(std::ostream& os) const {
  // The value is a template parameter because ints, wrapped doubles and the quoted path all go
  // through this one helper.
  auto line = [&os](const char* keyword, auto value) -> std::ostream& {
    return os << s12 << keyword << w4 << value << Vxendl;
  };
  line("RESEAU_MEASURE", VxShortest{m_dReseauMeasure});
  line("RESEAU_ERROR", VxShortest{m_dReseauError});
  line("MEASURE_ERROR", VxShortest{m_dMeasureError});
  line("RELOR_SIGMA0", VxShortest{m_dRelorSigma0});
  line("ORIENT_ABSOR", VxShortest{m_dOrientAbsor});
  line("ORIENT_UPDATE", VxShortest{m_dOrientUpdate});
  line("BUNDLE_BIKO", VxShortest{m_dBundleBiko});
  // BUNDLE_AOB is written once, from the double, because that is the member Read fills from this
  // keyword.
  line("BUNDLE_AOB", VxShortest{m_dBundleAob});
  line("BUNDLE_MAXSIGMA", VxShortest{m_dBundleMaxSigma});
  line("BUNDLE_LOKALSYS", m_nBundleLokalSys);
  line("BUNDLE_KAMERA", m_nBundleKamera);
  line("BUNDLE_ITERAT", m_nBundleIterat);
  line("BUNDLE_CAMITERAT", m_nBundleCamIterat);
  line("BUNDLE_BIKOPREC", VxShortest{m_dBundleBikoPrec});
  line("BUNDLE_PT_PREC", VxShortest{m_dBundlePtPrec});
  line("MEAS_PROCESS", m_nMeasProcess);
  line("MEAS_PROJECT", m_nMeasProject);
  // Written as int to match Read, which parses an int and casts it back. An id of 4294967295 is
  // therefore written as -1 and becomes 4294967295 again.
  line("MEAS_PLANEID", static_cast<int>(m_nMeasPlaneId));
  line("MEAS_ROUNDING", m_nMeasRounding);
  line("MEAS_ROUND_X", VxShortest{m_dMeasRoundX});
  line("MEAS_ROUND_Y", VxShortest{m_dMeasRoundY});
  line("MEAS_ROUND_Z", VxShortest{m_dMeasRoundZ});
  line("CADVXSP_DRAWINGPATH", m_nCadVxspDrawingPath);
  // Quoted, so that a path with blanks stays one value.
  line("CADVXSP_PATH", VxQuoted(m_CadVxspPath.chars()));
  line("CADVXSP_ANTIALIAS", m_nCadVxspAntialias);
  line("CADVXSP_PIXELSIZE", VxShortest{m_dCadVxspPixelSize});
  line("CADVXSP_BIT_PER_PIXEL", m_nCadVxspBitPerPixel);
  line("CADVXSP_IMAGEFORMATV8", m_nCadVxspImageFormatV8);
  line("AUTOORIENTSTARTID", m_nAutoOrientStartId);
  return os;
}

// ---------------------------------------------------------------------------
// VxGeneralVexaSettings

VxGeneralVexaSettings::VxGeneralVexaSettings() { Init(); }

VxGeneralVexaSettings::~VxGeneralVexaSettings() = default;

// Only builds the path in the data folder; whether the file exists is not checked here.
String VxGeneralVexaSettings::DefaultReseauFile() { return VxMakeFilename(VEXA_DATA_DIR, "Digicam.res"); }

String VxGeneralVexaSettings::DefaultCameraFile() { return VxMakeFilename(VEXA_DATA_DIR, "vx10Lumo.cam"); }

// Resets the whole object, including the two default file paths, which are built anew. It takes no
// lock: on the shared settings, work on a copy and hand it over with Set.
void VxGeneralVexaSettings::Init() {
  m_nLoadLastProject = 0;
  m_nAutoReloadImages = 0;
  m_nAutoSave = 1;
  m_nBackupInterval = 30;
  m_nBackupCopies = 10;
  m_DefaultReseauFile = DefaultReseauFile();
  m_DefaultCameraFile = DefaultCameraFile();
  m_nDefaultCameraId = 0;
  m_nAutoAssignCamera = 1;
  m_nExifInfoTag = 0;
  m_nAutoStartRelor = 1;
  m_nRelorStartValues = 0;
  m_dInitialZoom = 25.0;
  m_nPrintDpi = 300;
  m_nJpegQuality = 75;
  m_nPhotoCdPage = 0;
  m_nMultiPageMode = 1;
  m_nAutoMeasureReseau = 1;
  m_nCameraWithDistortion = 1;
  m_nAutoPhotoNumbers = 1;
  m_nConfigureSerialDigitizers = 1;
  m_nAutoMeasureDelay = 350;
  m_Text = "";
  m_nBeepOnMeasure = 1;
  m_nDebugLog = 0;
  // Both loops need references: the outer element is itself a row of texts, and a copied String
  // would be cleared in place of the stored one.
  for (auto& set : m_PrintFormat)
    for (String& text : set) text = "";
  m_nVxspCalcDpi = 600;
  m_dVxspCalcValue = 25.0;
  // With 1 here, InsertProject derives an offset for the ids of inserted photos; the next setting
  // does the same for point clouds. With 0 it derives none.
  m_nInsertNewPhotoIds = 1;
  m_nInsertNewCloudIds = 1;
}

// ---------------------------------------------------------------------------
// The shared object

VxSharedGeneralVexaSettings sVxGeneralVexaSettings;

// Returns a copy, made while the lock is still held, so the caller can use it without locking and
// a later Set does not change it. Values that belong together should come from one Get, since two
// calls may return different states.
VxGeneralVexaSettings VxSharedGeneralVexaSettings::Get() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Settings;
}

// Replaces all settings at once, so a reader gets either the old set or the new one. To change one
// field, take a copy with Get, alter it and set it. The lock is released between the two calls, so
// a Set by another thread in the meantime is overwritten.
void VxSharedGeneralVexaSettings::Set(const VxGeneralVexaSettings& settings) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Settings = settings;
}
