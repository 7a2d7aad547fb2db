#pragma once
// The rules of the target-based orientation and calibration wizard, without
// widgets: the photo page's control state and selection text, the camera
// made from a photo's EXIF data (or from the camera dialog's answer), the
// log lines of the detection and orientation pages for each message, and
// the result page's figures, calibration table and summary lines.
//
//   VxAutoTargetSelectState state = VxAutoTargetSelectStateOf(orient.CountUsablePhotos(), useCooFile);
//   VxCamera* camera = VxAutoTargetAddCamera(working, user, photoId, ask);   // null: none made
//   VxAutoTargetDetectLog detect(log, photos);  detect.Handle(msg, w, l, ids);
//   VxAutoTargetResult result = VxAutoTargetResultOf(working, sigma0, sigma0b, seconds);

#include "gui2/autoorient/VxAutoOrientProgress.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class VXKalibCamera;
class VxCamera;
class VxCameraList;
class VxPhoto;
class VxProject;
class VxRegion;

enum : unsigned {
  kStrTargetPage1 = 3047,         // "Automatische Orientierung und Kalibrierung: Bilder auswählen"
  kStrTargetPage2 = 3049,         // "... Analysiere Bilder"
  kStrTargetPage3 = 3052,         // "... Orientiere Bilder"
  kStrTargetPage4 = 3054,         // "... Ergebnis"
  kStrTargetCameraDialog = 3056,  // "Kamera Kalibrierung: Parameter eingeben"
  kStrTargetFewControl = 3066,    // "Es sind zuwenige Passpunkte ..."
  kStrTargetNoFile = 3068,        // "Kann Datei\n%1\nnicht finden!"
};
std::vector<VxResourceString> VxAutoTargetStrings();

// ---- photo page

struct VxAutoTargetSelectState {
  bool calibrateEnabled = false;  // check box 4010 and its group 4104
  bool clearCalibrate = false;    // calibration is switched off
  bool cooFileEnabled = false;    // the coordinate file box
  unsigned buttons = 0;           // VxWizardDriver buttons
};
// Calibration needs 3 usable photos, Next 2; the file box follows its check
// box.
VxAutoTargetSelectState VxAutoTargetSelectStateOf(int usablePhotos, bool useCooFile);
// "Selektierte Bilder: %d".
QString VxAutoTargetSelectionText(int usablePhotos);

// The camera dialog's OK button: a focal length other than 0.
inline bool VxAutoTargetCameraOk(double focalLength) { return focalLength != 0.0; }

// The radius of zero distortion of a new camera: a third of the diagonal of
// the image-coordinate region, cut to whole millimetres.
double VxAutoTargetR0(const VxRegion& bikoRegion);
// "<designation> %.1f mm".
QString VxAutoTargetCameraName(const QString& designation, double focalLength);

// What the camera dialog answers; focalLength 0 and no template before it
// is asked.
struct VxAutoTargetCameraAnswer {
  QString designation;
  double focalLength = 0.0;
  const VxCamera* templ = nullptr;  // a camera of the working list, or null
};
// Asks the user (true: OK); absent in an unattended run.
using VxAutoTargetAskCamera = std::function<bool(VxAutoTargetCameraAnswer& answer)>;

// The new camera of the working photo photoId: r0 from the user photo's
// region, the EXIF focal length and camera model; without a focal length
// the answer of ask (a template replaces everything, r0 included); name,
// camera constant and a free id of the working list. The camera is added
// to the working list and assigned to every usable selected photo; null
// when the photo is missing, the dialog is cancelled, or no focal length
// is known (no ask).
VxCamera* VxAutoTargetAddCamera(VxProject& working, VxProject* user, unsigned int photoId,
                                const VxAutoTargetAskCamera& ask);
// "-calibcamera" of an unattended run: the new camera of the first working
// photo from its EXIF data; without a focal length the photo's own camera,
// with the reason in the application log. The id to calibrate.
class VxOrientAutoTarget;
unsigned int VxAutoTargetCalibCameraOfFirstPhoto(VxOrientAutoTarget& orient);
const char* VxAutoTargetNoFocalText();
// Every digital, active photo selected for the run gets the camera.
void VxAutoTargetAssignCamera(VxProject& working, const VxCamera& camera);

// ---- detection and orientation pages

// The detection page's lines: the start block, and for 1434 the photo shown,
// for 1435 the photo's target ids, 26 to a line behind 17 blanks.
class VxAutoTargetDetectLog {
 public:
  VxAutoTargetDetectLog(VxAutoLogSink& log, const VxAutoPhotoTexts& photos) : m_Log(log), m_Photos(photos) {}
  void Start(int usablePhotos);
  VxAutoProgressAction Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                              const std::vector<unsigned int>& targetIds);
  void Stopping();  // 3037, plain
  int Range() const { return m_Range; }
  int PhotoValue() const { return m_PhotoValue; }
  int OverallValue() const { return m_OverallValue; }
  unsigned int ShownPhoto() const { return m_ShownPhoto; }
  const QString& PhotoInfo() const { return m_PhotoInfo; }

 private:
  VxAutoLogSink& m_Log;
  const VxAutoPhotoTexts& m_Photos;
  int m_Range = 0, m_PhotoValue = 0, m_OverallValue = 0;
  unsigned int m_ShownPhoto = 0;
  QString m_PhotoInfo;
};

// The orientation page's lines and labels: 1445 pairs, 1524 the final stage
// (0, 0) or an added pair with the figures the worker posted.
class VxAutoTargetOrientLog {
 public:
  VxAutoTargetOrientLog(VxAutoLogSink& log, const VxAutoPhotoTexts& photos) : m_Log(log), m_Photos(photos) {}
  void Start();
  VxAutoProgressAction Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                              const VxAutoOrientFigures& figures);
  void Stopping();  // 3037, stamped
  int StageValue() const { return m_StageValue; }
  int OverallValue() const { return m_OverallValue; }
  const QString& StageText() const { return m_StageText; }
  const QString& OrientedText() const { return m_OrientedText; }
  const QString& PointsText() const { return m_PointsText; }
  const QString& AccuracyText() const { return m_AccuracyText; }

 private:
  QString Name(unsigned int id) const;
  VxAutoLogSink& m_Log;
  const VxAutoPhotoTexts& m_Photos;
  int m_StageValue = 0, m_OverallValue = 0;
  QString m_StageText;
  QString m_OrientedText = QStringLiteral("-");
  QString m_PointsText = QStringLiteral("-");
  QString m_AccuracyText = QStringLiteral("-");
};

// Whole percent of the oriented model photos; 0 without model photos.
int VxAutoTargetStagePercent(unsigned int oriented, unsigned int modelPhotos);

// ---- result page

struct VxAutoTargetResult {
  int allPhotos = 0, orientedPhotos = 0, imoTotal = 0, points = 0;
  double meanPixelSize = 1.0;  // of the oriented photos; 1 when 0
  QString timeText;            // "%02d:%02d:%02d"
  QString orientedText, imoText, pointsText;
  QString accuracyText, totalAccuracyText;  // "%.2f µm  |  %.3f Pixel"
  std::vector<QString> LogLines() const;
};
VxAutoTargetResult VxAutoTargetResultOf(VxProject& working, double sigma0Mm, double sigma0bMm, double seconds);

// The calibration table: values (4282, 4231, 4283, 4284, 4262, 4266) and
// accuracies (4233, 4239, 4240, 4169, 4238); all empty without a valid
// calibration.
struct VxAutoTargetCalibTable {
  bool enabled = false;
  QString values[6];
  QString sigmas[5];
};
VxAutoTargetCalibTable VxAutoTargetCalibTableOf(const VXKalibCamera& kalib, bool calibrated);

// The choice between replacing the project's camera (4370) and adding a new
// one (4371): both offered only when the project has a camera of the id.
struct VxAutoTargetReplaceChoice {
  // 4370 stays checked; without a camera of the id the calibrated camera
  // joins the project as a new camera.
  bool replace = true;  // m_bReplaceCamera
  bool enabled = true;  // 4370 and 4371
};
VxAutoTargetReplaceChoice VxAutoTargetReplaceChoiceOf(bool cameraInProject);

// The calibration line of the ".csv" beside the log file: the bundle GUI's
// line with ";" for its tabs, after a line end. False when the file cannot
// be opened.
bool VxAutoTargetAppendCalibLine(const QString& logFile, const QString& line);
QString VxAutoTargetCsvName(const QString& logFile);
