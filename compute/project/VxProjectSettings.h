#pragma once
// Settings of the computation library.
//
// VxProjectSettings: the thresholds and parameters of one project (measuring,
// orientation, bundle adjustment, measuring aids, CAD export of rectified
// images), stored in the project file as the PROJECTSETTINGS block.
//
// VxGeneralVexaSettings: the settings of the whole process (start-up,
// backups, default files, images, printing, digitizers). The one process-wide
// object is sVxGeneralVexaSettings; the GUI fills it from the user's settings
// and the settings dialog copies it out and assigns it back. Worker threads
// read it too, so it is reached only through a copy taken under its lock:
//   VxGeneralVexaSettings s = sVxGeneralVexaSettings;   // copy out
//   s.m_nJpegQuality = 90;
//   sVxGeneralVexaSettings = s;                          // assign back

#include <iosfwd>
#include <mutex>

#include "core/base/Link.h"
#include "core/base/String.h"

class VxReaderObject;

class VxProjectSettings : public LinkHdl {
 public:
  VxProjectSettings();
  VxProjectSettings(const VxProjectSettings& other) = default;
  VxProjectSettings& operator=(const VxProjectSettings& other) = default;
  virtual ~VxProjectSettings();

  // Every member to its default.
  void Init();

  // Reads the body of a PROJECTSETTINGS block from the reader's current
  // token up to its "}". Keywords that do not occur leave their members
  // unchanged. BUNDLE_AOB sets the double m_dBundleAob; m_nBundleAob has no
  // keyword of its own. Returns 1.
  int Read(VxReaderObject* reader);
  // The block body, one keyword line each, in the order Read registers them.
  std::ostream& Write(std::ostream& os) const;
  // Handler form of Read for a Link.
  int LnkHdlRead(void* reader);

  double m_dReseauMeasure;      // RESEAU_MEASURE: largest deviation (mm) of a recognised réseau cross
  double m_dReseauError;        // RESEAU_ERROR: tolerated réseau deviation (mm) without an error vector
  int m_nNoKeywordSetting;      // integer setting without keyword; kept by copies only
  double m_dMeasureError;       // MEASURE_ERROR: tolerated point deviation in object space
  double m_dRelorSigma0;        // RELOR_SIGMA0: error-vector threshold of the relative orientation
  double m_dOrientAbsor;        // ORIENT_ABSOR: error-vector threshold of the absolute orientation
  double m_dOrientUpdate;       // ORIENT_UPDATE: update threshold of points and camera positions
  double m_dBundleMaxSigma;     // BUNDLE_MAXSIGMA
  int m_nBundleLokalSys;        // BUNDLE_LOKALSYS
  int m_nBundleAob;             // flag for additional observations; no file sets it
  int m_nBundleKamera;          // BUNDLE_KAMERA: camera mode of the bundle adjustment
  int m_nBundleIterat;          // BUNDLE_ITERAT: largest number of iterations
  int m_nBundleCamIterat;       // BUNDLE_CAMITERAT: additional iterations with calibration
  double m_dBundleBikoPrec;     // BUNDLE_BIKOPREC: accuracy of image coordinates
  double m_dBundlePtPrec;       // BUNDLE_PT_PREC: accuracy of control points
  double m_dBundleBiko;         // BUNDLE_BIKO: image deviations above this are shown
  double m_dBundleAob;          // BUNDLE_AOB: value for additional observations
  int m_nMeasProcess;           // MEAS_PROCESS: measuring process mode
  int m_nMeasProject;           // MEAS_PROJECT: measuring projection mode
  unsigned int m_nMeasPlaneId;  // MEAS_PLANEID: id of the measuring plane
  int m_nMeasRounding;          // MEAS_ROUNDING: round measured coordinates
  double m_dMeasRoundX;         // MEAS_ROUND_X
  double m_dMeasRoundY;         // MEAS_ROUND_Y
  double m_dMeasRoundZ;         // MEAS_ROUND_Z
  int m_nCadVxspDrawingPath;    // CADVXSP_DRAWINGPATH: rectified images beside the drawing
  String m_CadVxspPath;         // CADVXSP_PATH: folder of rectified images otherwise
  int m_nCadVxspAntialias;      // CADVXSP_ANTIALIAS
  double m_dCadVxspPixelSize;   // CADVXSP_PIXELSIZE: 0 chooses per image
  int m_nCadVxspBitPerPixel;    // CADVXSP_BIT_PER_PIXEL: colour depth, 24 by default
  int m_nCadVxspImageFormatV8;  // CADVXSP_IMAGEFORMATV8: image file format
  int m_nAutoOrientStartId;     // AUTOORIENTSTARTID: start id of the automatic orientation
};

class VxGeneralVexaSettings {
 public:
  VxGeneralVexaSettings();
  VxGeneralVexaSettings(const VxGeneralVexaSettings& other) = default;
  VxGeneralVexaSettings& operator=(const VxGeneralVexaSettings& other) = default;
  virtual ~VxGeneralVexaSettings();

  // Every member to its default; the texts without a default become empty.
  void Init();

  // The default files in the installed data folder.
  static String DefaultReseauFile();
  static String DefaultCameraFile();

  int m_nLoadLastProject;            // open the last edited project after the start
  int m_nAutoReloadImages;           // reload a project's images automatically
  int m_nAutoSave;                   // save the current project periodically
  int m_nBackupInterval;             // backup interval
  int m_nBackupCopies;               // number of backup copies
  String m_DefaultReseauFile;        // réseau file read into every new project
  String m_DefaultCameraFile;        // camera file read into every new project
  int m_nDefaultCameraId;            // id of the default camera
  int m_nAutoAssignCamera;           // assign the camera automatically, else the default one
  int m_nExifInfoTag;                // Exif tag used for additional information
  int m_nAutoStartRelor;             // start the relative orientation automatically
  int m_nRelorStartValues;           // 0 automatic, 1 kappa rotation, 2 manual
  double m_dInitialZoom;             // zoom (per cent) of an image loaded the first time
  int m_nPrintDpi;                   // DPI for printing images
  int m_nJpegQuality;                // JPEG quality of written JPEG files
  int m_nPhotoCdPage;                // Kodak PhotoCD page: 0 ask, 1 Base/16 ... 5 Base*16
  int m_nMultiPageMode;              // other multi-page images: 0 ask, else the largest page
  int m_nAutoMeasureReseau;          // measure the réseau of inserted images automatically
  int m_nCameraWithDistortion;       // with-distortion choice of the camera dialogs
  int m_nAutoPhotoNumbers;           // assign unique photo numbers automatically
  int m_nConfigureSerialDigitizers;  // configure serial digitizers at start
  int m_nAutoMeasureDelay;           // milliseconds until an automatic measurement is proposed
  String m_Text;                     // text setting
  int m_nBeepOnMeasure;              // confirm measurements with a beep
  int m_nDebugLog;                   // write a detailed debug log
  String m_PrintFormat[2][3];        // print-format texts: [0] print kinds 1 and 2, [1] kind 3
  int m_nVxspCalcDpi;                // DPI of the rectified-image DPI calculator
  double m_dVxspCalcValue;           // second value of the rectified-image DPI calculator
  int m_nInsertNewPhotoIds;          // new photo numbers for photos of an inserted project
  int m_nInsertNewCloudIds;          // new numbers for point clouds of an inserted project
};

// The process-wide settings object. Reading and writing go through whole
// copies under one lock, so a thread never sees a half-assigned text.
class VxSharedGeneralVexaSettings {
 public:
  VxSharedGeneralVexaSettings() = default;
  VxSharedGeneralVexaSettings(const VxSharedGeneralVexaSettings&) = delete;
  VxSharedGeneralVexaSettings& operator=(const VxSharedGeneralVexaSettings&) = delete;

  VxGeneralVexaSettings Get() const;
  void Set(const VxGeneralVexaSettings& settings);

  operator VxGeneralVexaSettings() const { return Get(); }
  VxSharedGeneralVexaSettings& operator=(const VxGeneralVexaSettings& settings) {
    Set(settings);
    return *this;
  }

 private:
  mutable std::mutex m_Mutex;
  VxGeneralVexaSettings m_Settings;
};

extern VxSharedGeneralVexaSettings sVxGeneralVexaSettings;
