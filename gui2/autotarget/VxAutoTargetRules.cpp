/*
 * Turns the state of the target wizard's run into plain values and formatted texts that its pages
 * can display. For the photo page it derives the control states from the number of usable photos
 * and creates and assigns cameras in the working project. The two log classes take the worker's
 * messages one by one, write log lines and update bar values and labels, and they report the end
 * of the run through their return value. Once the run is over, the result functions read the
 * working project and the adjusted camera into display strings, and a calibration line can be
 * appended to a CSV file beside the log.
 */
#include "gui2/autotarget/VxAutoTargetRules.h"

#include "compute/autoorient/VxAutoOrientTargetRun.h"
#include "compute/autoorient/VxOrientAutoBase.h"
#include "compute/autoorient/VxOrientAutoTarget.h"
#include "compute/orient/VXKalibCamera.h"
#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/autoorient/VxAutoOrientStrings.h"
#include "gui2/wizard/VxWizardDriver.h"
#include "gui2/wizard/VxWizardStrings.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/exif/ExifInfo.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The text resource itself is the printf format, so the arguments must match its placeholders in
// number and type; the compiler cannot check this. String arguments have to be UTF-8, which is how
// asprintf reads %s.
QString Format(unsigned id, auto... args) { return QString::asprintf(VxGUI2Text(id).toUtf8().constData(), args...); }

}  // namespace

std::vector<VxResourceString> VxAutoTargetStrings() {
  using S = VxTextStyle;
  return {
      {kStrTargetPage1, "Automatische Orientierung und Kalibrierung: Bilder auswählen", S::Plain},
      {kStrTargetPage2, "Automatische Orientierung und Kalibrierung: Analysiere Bilder", S::Plain},
      {kStrTargetPage3, "Automatische Orientierung und Kalibrierung: Orientiere Bilder", S::Plain},
      {kStrTargetPage4, "Automatische Orientierung und Kalibrierung: Ergebnis", S::Plain},
      {kStrTargetCameraDialog, "Kamera Kalibrierung: Parameter eingeben", S::Plain},
      {kStrTargetFewControl, VxTooFewControlPointsText(), S::Plain},
      {kStrTargetNoFile, "Kann Datei\n%1\nnicht finden!", S::Numbered},
  };
}

// ---- photo page

VxAutoTargetSelectState VxAutoTargetSelectStateOf(int usablePhotos, bool useCooFile) {
  // Two thresholds apply: with 2 usable photos the page offers Next but calibration is disabled
  // and its tick cleared, from 3 on calibration is possible too. With 0 or 1 the Next flag is
  // missing.
  VxAutoTargetSelectState state;
  state.calibrateEnabled = usablePhotos >= 3;
  state.clearCalibrate = !state.calibrateEnabled;
  state.cooFileEnabled = useCooFile;
  state.buttons = usablePhotos >= 2 ? VxWizardDriver::kNext : VxWizardDriver::kBack;
  return state;
}

QString VxAutoTargetSelectionText(int usablePhotos) { return Format(kStrAutoSelected, usablePhotos); }

// One third of the region's diagonal, cut to a whole number: a region of 36 x 24 has a diagonal of
// 43.27, a third is 14.42, the result 14.
double VxAutoTargetR0(const VxRegion& bikoRegion) {
  const double w = bikoRegion.Width(), h = bikoRegion.Height();
  return std::trunc(std::sqrt(w * w + h * h) / 3.0);
}

QString VxAutoTargetCameraName(const QString& designation, double focalLength) {
  return designation + QString::asprintf(" %.1f mm", focalLength);
}

// Photos that IsUsablePhoto rejects keep the camera they had.
void VxAutoTargetAssignCamera(VxProject& working, const VxCamera& camera) {
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next())
    if (VxOrientAutoBase::IsUsablePhoto(photo, false)) photo->SetCamera(camera);
}

// The image region and EXIF data are read from the user's photo, while the new camera goes into
// the working project, so the photo must exist in both. Every null return comes before the camera
// is added, so a refusal or a cancelled question leaves the working camera list and the photos'
// cameras as they were.
VxCamera* VxAutoTargetAddCamera(VxProject& working, VxProject* user, unsigned int photoId,
                                const VxAutoTargetAskCamera& ask) {
  const VxPhoto* photo = working.FindPhoto(photoId);
  const VxPhoto* own = user ? user->FindPhoto(photoId) : nullptr;
  if (!photo || !own) return nullptr;
  VxCamera camera;
  camera.r0 = VxAutoTargetR0(own->GetBikoRegion());
  VxAutoTargetCameraAnswer answer;
  if (const VxAttributeExif* exif = VxAttributeExif::Find(own)) {
    answer.focalLength = exif->GetFocalLenght();
    // The model as the camera stored it, without the label of the EXIF texts.
    const ExifInfo& info = exif->GetInfo();
    // The length is bounded by the size of the field, so a model name that fills it without a
    // terminating zero is not read past its end.
    answer.designation =
        QString::fromUtf8(info.CameraModel, qstrnlen(info.CameraModel, sizeof info.CameraModel)).trimmed();
  }
  // Only a focal length of exactly 0.0 leads to the question. An empty callback counts as a
  // refusal, which lets unattended callers pass {} and get null instead of a dialog.
  if (answer.focalLength == 0.0) {
    if (!ask || !ask(answer) || !VxAutoTargetCameraOk(answer.focalLength)) return nullptr;
    // The template replaces the whole camera, including the r0 computed above. Name, focal length
    // and id are set afterwards and so never come from the template.
    if (answer.templ) camera = *answer.templ;
  }
  camera.SetName(VxAutoTargetCameraName(answer.designation, answer.focalLength).toUtf8().constData());
  camera.c = answer.focalLength;
  VxCameraList& cameras = *working.GetCameraList();
  camera.SetId(cameras.GetFreeId(1));
  // The photos are assigned from the entry Add returns, not from the local camera, which ends with
  // this function.
  VxCamera* added = cameras.Add(new VxCamera(camera));
  VxAutoTargetAssignCamera(working, *added);
  return added;
}

// Runs without asking anyone: the empty callback makes a missing focal length end in null, and the
// first photo's own camera is used instead. On success the new camera has also been assigned to
// all usable photos, not just the first. An id of 0 means the working project has no photo.
unsigned int VxAutoTargetCalibCameraOfFirstPhoto(VxOrientAutoTarget& orient) {
  VxProject& working = orient.GetWorkingProject();
  VxPhoto* first = working.FirstPhoto();
  if (!first) return 0;
  if (const VxCamera* camera = VxAutoTargetAddCamera(working, orient.GetUserProject(), first->GetId(), {}))
    return camera->GetId();
  VxApplicationLogger::LogText(3, VxAutoTargetNoFocalText());
  return first->GetCamera().GetId();
}

const char* VxAutoTargetNoFocalText() {
  return "Keine Brennweite in den Exif-Daten des ersten Bildes: seine eigene Kamera wird kalibriert.";
}

// ---- detection page

void VxAutoTargetDetectLog::Start(int usablePhotos) {
  m_Log.FileOnly(QStringLiteral(" "));
  m_Log.FileOnly(QString(58, QLatin1Char('*')));
  m_Log.FileOnly(QStringLiteral("* VEXAMETRIC Automatic Target Detection Start"));
  m_Log.FileOnly(QStringLiteral(" "));
  m_Log.Stamped(VxGUI2Text(kStrAutoStartAnalysis));
  m_Log.Plain(QStringLiteral(" "));
  // One step more than there are photos: with 10 photos the range is 11, so 10 finished photos
  // still leave the bar one step short of full. The added step also keeps the range at 1 when
  // there are none.
  m_Range = std::max(usablePhotos, 0) + 1;
  m_PhotoValue = m_OverallValue = 0;
}

// For 1434 and 1435 wParam is a photo id looked up in the photo texts; an unknown id is ignored.
// The end message needs no photo and is therefore handled whatever wParam holds. The target ids
// matter only for 1435.
VxAutoProgressAction VxAutoTargetDetectLog::Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                                                   const std::vector<unsigned int>& targetIds) {
  const auto found = m_Photos.find(wParam);
  const VxAutoPhotoText* photo = found == m_Photos.end() ? nullptr : &found->second;
  switch (msg) {
    case 1434:
      if (!photo || !photo->inUser) break;
      // The info text changes only when another photo is reported, while the bar moves on with
      // each message.
      if (m_ShownPhoto != wParam) {
        m_ShownPhoto = wParam;
        m_PhotoInfo = photo->info;
      }
      m_PhotoValue = std::min(m_PhotoValue + 1, m_Range);
      break;
    case 1435: {
      if (!photo) break;
      m_Log.Plain(Format(kStrAnalysePhoto, photo->name.toUtf8().constData()));
      // lParam holds the detection time in milliseconds, so 1500 is logged as 1.5s.
      m_Log.Stamped(Format(kStrAutoTargets, static_cast<int>(targetIds.size())) +
                    QString::asprintf("   @ %.1fs", lParam / 1000.0));
      // Breaks the ids into indented lines of kIdsPerLine; the inner bound shortens the last line,
      // and an empty list writes none.
      for (std::size_t i = 0; i < targetIds.size(); i += VxAutoAnalysisProgress::kIdsPerLine) {
        QString line(VxAutoAnalysisProgress::kIdIndent, QLatin1Char(' '));
        for (std::size_t k = i; k < std::min(targetIds.size(), i + VxAutoAnalysisProgress::kIdsPerLine); ++k)
          line += QString::asprintf("%2d ", static_cast<int>(targetIds[k]));
        m_Log.Plain(line);
      }
      m_Log.Plain(QString());
      m_OverallValue = std::min(m_OverallValue + 1, m_Range);
      break;
    }
    case VxWizardDriver::kMsgRunEnded: return VxAutoProgressAction::RunEnded;
    default: break;
  }
  return VxAutoProgressAction::None;
}

void VxAutoTargetDetectLog::Stopping() { m_Log.Plain(VxGUI2Text(kStrStopRequested)); }

// ---- orientation page

int VxAutoTargetStagePercent(unsigned int oriented, unsigned int modelPhotos) {
  // Integer division rounds down, so 7 of 9 photos give 77, and 100 appears only when all are
  // oriented. No model photos give 0 instead of a division by zero.
  return modelPhotos == 0 ? 0 : static_cast<int>(oriented * 100u / modelPhotos);
}

void VxAutoTargetOrientLog::Start() {
  m_Log.Stamped(VxGUI2Text(kStrAutoStartOrient));
  m_Log.Plain(QStringLiteral(" "));
}

// A photo without a text entry appears under its id, so the log line still identifies it.
QString VxAutoTargetOrientLog::Name(unsigned int id) const {
  const auto found = m_Photos.find(id);
  return found == m_Photos.end() ? QString::number(id) : found->second.name;
}

VxAutoProgressAction VxAutoTargetOrientLog::Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                                                   const VxAutoOrientFigures& figures) {
  switch (msg) {
    case 1445: m_Log.Stamped(VxGUI2Text(kStrAutoPairFound).arg(Name(wParam), Name(lParam))); break;
    case 1524:
      // A pair of zero ids does not name photos but announces the final global stage: the stage
      // bar starts again at 0 and the overall bar is set to 70. The labels keep the figures of the
      // last added pair.
      if (wParam == 0 && lParam == 0) {
        m_Log.Plain(QStringLiteral(" "));
        m_StageText = VxGUI2Text(kStrAutoFinalGlobal);
        m_Log.Stamped(m_StageText);
        m_StageValue = 0;
        m_OverallValue = 70;
      } else {
        m_Log.Stamped(VxGUI2Text(kStrAutoAddPair).arg(Name(wParam), Name(lParam)));
        m_OrientedText = QString::asprintf("%u / %u", figures.oriented, figures.toOrient);
        m_PointsText = QString::asprintf("%u", figures.objPoints);
        // Sigma is held in millimetres: 0.0012 is shown as 1.20 µm.
        m_AccuracyText = QString::asprintf("%.2f µm", figures.sigma0Mm * 1000.0);
        m_StageValue = VxAutoTargetStagePercent(figures.oriented, figures.toOrient);
      }
      break;
    case VxWizardDriver::kMsgRunEnded: return VxAutoProgressAction::RunEnded;
    default: break;
  }
  return VxAutoProgressAction::None;
}

void VxAutoTargetOrientLog::Stopping() { m_Log.Stamped(VxGUI2Text(kStrStopRequested)); }

// ---- result page

VxAutoTargetResult VxAutoTargetResultOf(VxProject& working, double sigma0Mm, double sigma0bMm, double seconds) {
  VxAutoTargetResult r;
  const double t = std::max(0.0, seconds);
  // Splits the seconds by whole hours, then whole minutes, and drops the fraction: 3725.9 gives 1,
  // 2 and 5, shown as 01:02:05. Negative times were raised to 0 before.
  const int hours = static_cast<int>(std::floor(t / 3600.0));
  const int minutes = static_cast<int>(std::floor((t - 3600.0 * hours) / 60.0));
  const int rest = static_cast<int>(t - 3600.0 * hours - 60.0 * minutes);
  r.timeText = QString::asprintf("%02d:%02d:%02d", hours, minutes, rest);
  double pixelSum = 0.0;
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next()) {
    ++r.allPhotos;
    // Photos without an orientation count only towards the total; pixel size and image points are
    // summed over oriented ones, which keeps the mean below consistent.
    if (!photo->HasAOR()) continue;
    ++r.orientedPhotos;
    pixelSum += photo->GetPixelSize();
    r.imoTotal += photo->GetImoList()->Count();
  }
  for (const VxPoint* point = working.GetCooList()->First(); point; point = point->Next()) ++r.points;
  // The divisor is at least 1, so a project without oriented photos gives a mean of 0, which the
  // next line replaces by 1.0 because the accuracies are divided by it. Example: sigma 0.0015 mm
  // at a pixel size of 0.005 mm reads 1.50 µm and 0.300 Pixel.
  r.meanPixelSize = pixelSum / std::max(1, r.orientedPhotos);
  if (r.meanPixelSize == 0.0) r.meanPixelSize = 1.0;
  r.orientedText = QString::asprintf("%d / %d", r.orientedPhotos, r.allPhotos);
  r.imoText = QString::asprintf("%d", r.imoTotal);
  r.pointsText = QString::asprintf("%d", r.points);
  r.accuracyText = QString::asprintf("%.2f µm  |  %.3f Pixel", sigma0Mm * 1000.0, sigma0Mm / r.meanPixelSize);
  r.totalAccuracyText = QString::asprintf("%.2f µm  |  %.3f Pixel", sigma0bMm * 1000.0, sigma0bMm / r.meanPixelSize);
  return r;
}

std::vector<QString> VxAutoTargetResult::LogLines() const {
  return {
      QStringLiteral(" "),
      QStringLiteral(" "),
      QStringLiteral("******* Orientation Result *********"),
      QStringLiteral("Orientated Images: %1").arg(orientedText),
      QStringLiteral("Accuracy %1").arg(accuracyText),
      QString::asprintf("Generated Imo: %d", imoTotal),
      QString::asprintf("Generated Coo: %d", points),
      QStringLiteral("Automatic Orientation Time: %1").arg(timeText),
      QStringLiteral(" "),
  };
}

VxAutoTargetCalibTable VxAutoTargetCalibTableOf(const VXKalibCamera& kalib, bool calibrated) {
  VxAutoTargetCalibTable table;
  if (!calibrated) return table;
  table.enabled = true;
  const VxCamera& c = kalib.GetAdjustedCamera();
  const VxCamera& s = kalib.GetSigmaCamera();
  const auto f9 = [](double v) { return QString::asprintf("%.9f", v); };
  table.values[0] = QString::asprintf("%.2f", c.r0);
  const double values[5] = {c.c, c.xh, c.yh, c.a1, c.a2};
  const double sigmas[5] = {s.c, s.xh, s.yh, s.a1, s.a2};
  // The values are shifted by one against the sigmas because values[0] holds r0, which has no
  // sigma: values[1] and sigmas[0] both belong to c.
  for (int i = 0; i < 5; ++i) {
    table.values[i + 1] = f9(values[i]);
    table.sigmas[i] = f9(sigmas[i]);
  }
  return table;
}

VxAutoTargetReplaceChoice VxAutoTargetReplaceChoiceOf(bool cameraInProject) {
  return cameraInProject ? VxAutoTargetReplaceChoice{true, true} : VxAutoTargetReplaceChoice{false, false};
}

// Only the last suffix is replaced, so logs/run.a.log becomes logs/run.a.csv. A bare file name
// gets the path "." in front.
QString VxAutoTargetCsvName(const QString& logFile) {
  const QFileInfo info(logFile);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".csv");
}

// Tabs become semicolons to form the CSV columns. The line break is written before the text, so a
// newly created file begins with an empty line and the last entry has no break after it. False
// means the file could not be opened.
bool VxAutoTargetAppendCalibLine(const QString& logFile, const QString& line) {
  QFile file(VxAutoTargetCsvName(logFile));
  if (!file.open(QIODevice::Append)) return false;
  QString text = line;
  text.replace(QLatin1Char('\t'), QLatin1Char(';'));
  file.write("\n");
  file.write(text.toLocal8Bit());
  return true;
}
