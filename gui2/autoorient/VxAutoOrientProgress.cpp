/*
 * Turns the messages of a running orientation into log lines, label texts and progress bar values
 * for the analysis page and the orientation page. Photo names and infos are collected once into a
 * map by photo id, and the handlers look them up there instead of going back to the project. Start
 * writes the log's opening lines, and on the analysis page it also sets the bar ranges. After that
 * each message goes through Handle, which updates the members and returns whether the page has to
 * act. Many log lines are opened by one message and completed by a later one, so the messages must
 * be handled in the order they were posted.
 */
#include "gui2/autoorient/VxAutoOrientProgress.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/autoorient/VxAutoOrientStrings.h"
#include "gui2/orient/VxOrientStatTexts.h"
#include "gui2/wizard/VxWizardStrings.h"
#include "imaging/exif/ExifTagText.h"

#include <algorithm>
#include <cmath>

namespace {

// The looked-up text is itself the printf format, so the arguments must match its placeholders in
// number and type. That is why callers cast to int and pass strings as UTF-8 pointers. Texts with
// %1 placeholders go through QString::arg instead.
QString Format(unsigned id, auto... args) { return QString::asprintf(VxGUI2Text(id).toUtf8().constData(), args...); }

// The returned array is a temporary: a constData() pointer taken from it is valid only until the
// end of the full expression, so use it directly inside the call.
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

}  // namespace

// The camera and image size come from the working photo, the Exif texts from the user's photo.
// Without a user photo the two Exif lines stay empty.
QString VxAutoPhotoInfo(const VxPhoto& working, const VxPhoto* user) {
  const VxCamera& camera = working.GetCamera();
  const QString cameraText =
      QString::asprintf("%u - %s", camera.GetId(), Utf8(QString::fromUtf8(camera.GetName().chars())).constData());
  // The region runs from the first to the last pixel's centre.
  const VxRegion& region = working.GetDigiRegion();
  const std::string model = user ? GetExifCameraModel(user) : std::string();
  const std::string lens = user ? GetExifLensInfo(user) : std::string();
  // Centre to centre is one less than the number of pixels: a region width of 5999 is shown as
  // 6000.
  return QString::asprintf("%s\n%s\n%d * %d Pixel\n\nExif:\n%s\n%s",
                           Utf8(GetPhotoIdAndFileName(&working, true)).constData(), Utf8(cameraText).constData(),
                           static_cast<int>(region.Width()) + 1, static_cast<int>(region.Height()) + 1, model.c_str(),
                           lens.c_str());
}

// A photo that the user's project does not have, or a null user project, still gets an entry, but
// with its last field false; the analysis page then does not show it.
VxAutoPhotoTexts VxAutoPhotoTextsOf(VxProject& working, VxProject* user) {
  VxAutoPhotoTexts texts;
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next()) {
    const VxPhoto* own = user ? user->FindPhoto(photo->GetId()) : nullptr;
    texts[photo->GetId()] = {GetPhotoIdAndFileName(photo, true), VxAutoPhotoInfo(*photo, own), own != nullptr};
  }
  return texts;
}

// Takes off whole hours, then whole minutes, and prints the rest with one decimal: 3725.5 gives
// 01:02:05.5. Negative times count as 0.
QString VxAutoHmsTenths(double seconds) {
  seconds = std::max(0.0, seconds);
  const int hours = static_cast<int>(seconds / 3600.0);
  seconds -= hours * 3600.0;
  const int minutes = static_cast<int>(seconds / 60.0);
  seconds -= minutes * 60.0;
  return QString::asprintf("%02d:%02d:%04.1f", hours, minutes, seconds);
}

// ---- page 3

void VxAutoAnalysisProgress::Start(int usablePhotos, bool detectTargets) {
  m_Log.FileOnly(QStringLiteral(" "));
  m_Log.FileOnly(QString(58, QLatin1Char('*')));
  m_Log.FileOnly(QStringLiteral("* VEXAMETRIC Automatic Start"));
  m_Log.FileOnly(QStringLiteral(" "));
  m_Log.Stamped(VxGUI2Text(kStrAutoStartAnalysis));
  m_Log.Plain(QStringLiteral(" "));
  m_NbrPhotos = static_cast<unsigned int>(std::max(usablePhotos, 0));
  m_PhotoCounter = 0;
  m_PhotoRange = static_cast<int>(m_NbrPhotos);
  // With target detection a photo can advance the overall bar twice, in messages 1435 and 1425,
  // otherwise once. For 10 photos the range is 21 or 11; the extra step also keeps the range above
  // zero when there are no photos.
  m_OverallRange = detectTargets ? 2 * static_cast<int>(m_NbrPhotos) + 1 : static_cast<int>(m_NbrPhotos) + 1;
  m_PhotoValue = m_OverallValue = 0;
}

const VxAutoPhotoText* VxAutoAnalysisProgress::Find(unsigned int id) const {
  const auto found = m_Photos.find(id);
  return found == m_Photos.end() ? nullptr : &found->second;
}

// True only when the id is known, belongs to the user's project and differs from the photo shown
// last. Repeated messages for one photo therefore neither advance a bar nor write a line again.
bool VxAutoAnalysisProgress::Show(unsigned int id) {
  const VxAutoPhotoText* photo = Find(id);
  if (!photo || !photo->inUser || m_ShownPhoto == id) return false;
  m_ShownPhoto = id;
  m_PhotoInfo = photo->info;
  return true;
}

// wParam is a photo id in 1434, 1435 and 1425, but a count in 1426. Unknown messages are ignored,
// and only 1424 makes the page act.
VxAutoProgressAction VxAutoAnalysisProgress::Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                                                    const VxAutoOrientFigures& figures,
                                                    const std::vector<unsigned int>& targetIds) {
  switch (msg) {
    case 1434:
      if (Show(wParam)) m_PhotoValue = std::min(m_PhotoValue + 1, m_PhotoRange);
      break;
    case 1435: {
      const VxAutoPhotoText* photo = Find(wParam);
      if (!photo) break;
      m_Log.Plain(Format(kStrAnalysePhoto, Utf8(photo->name).constData()));
      // lParam is in milliseconds: 2500 is logged as 2.5s.
      m_Log.Stamped(Format(kStrAutoTargets, static_cast<int>(targetIds.size())) +
                    QString::asprintf("   @ %.1fs", lParam / 1000.0));
      // Writes the ids in rows of kIdsPerLine; the last row takes what is left, and an empty list
      // writes no row.
      for (std::size_t i = 0; i < targetIds.size(); i += kIdsPerLine) {
        QString line(kIdIndent, QLatin1Char(' '));
        for (std::size_t k = i; k < std::min(targetIds.size(), i + kIdsPerLine); ++k)
          line += QString::asprintf("%2d ", static_cast<int>(targetIds[k]));
        m_Log.Plain(line);
      }
      m_Log.Plain(QString());
      m_OverallValue = std::min(m_OverallValue + 1, m_OverallRange);
      break;
    }
    case 1425: {
      if (!Show(wParam)) break;
      ++m_PhotoCounter;
      // Find cannot return null here, because Show has already found this id.
      const QString name = Find(wParam)->name;
      m_ProgressText =
          Format(kStrAnalysePhoto, Utf8(name).constData()) + QString::asprintf(" %u / %u", m_PhotoCounter, m_NbrPhotos);
      m_Log.Stamped(Format(kStrAnalysePhoto, Utf8(name).constData()));
      m_PhotoValue = 0;
      m_OverallValue = std::min(m_OverallValue + 1, m_OverallRange);
      break;
    }
    case 1426:
      // Completes the line that 1425 opened with the two counts and their sum.
      m_Log.Appended(Format(kStrAutoFoundPoints, static_cast<int>(wParam), static_cast<int>(lParam),
                            static_cast<int>(wParam + lParam)),
                     true);
      break;
    case 1427:
      m_Log.Plain(QStringLiteral(" "));
      m_Log.Plain(VxGUI2Text(kStrAutoStatistics));
      m_Log.Plain(QString());
      m_Log.Plain(VxGUI2Text(kStrAutoDuration));
      m_Log.Appended(VxAutoHmsTenths(figures.secondsFeatures), false);
      // The divisor is at least 1, so a run without photos does not divide by zero.
      m_Log.Plain(Format(kStrAutoPerPhoto, figures.secondsFeatures / std::max(figures.workingPhotos, 1)));
      m_Log.Plain(QStringLiteral(" "));
      break;
    case 1424: return VxAutoProgressAction::RunEnded;
    default: break;
  }
  return VxAutoProgressAction::None;
}

// ---- page 4

void VxAutoOrientProgress::Start(int workingPhotos) {
  m_Log.Heading(VxGUI2Text(kStrAutoStartOrient));
  m_Log.Plain(QStringLiteral(" "));
  m_Log.Plain(Format(kStrAutoPhotoCount, workingPhotos));
  m_Log.Plain(QStringLiteral(" "));
}

// An unknown id is shown as its number, so a pair line still names both photos.
QString VxAutoOrientProgress::Name(unsigned int id) const {
  const auto found = m_Photos.find(id);
  return found == m_Photos.end() ? QString::number(id) : found->second.name;
}

void VxAutoOrientProgress::Statistics(unsigned int statistics, unsigned int duration, double seconds) {
  m_Log.Plain(QStringLiteral(" "));
  m_Log.Plain(VxGUI2Text(statistics));
  m_Log.Plain(VxGUI2Text(duration));
  m_Log.Appended(VxAutoHmsTenths(seconds), false);
}

VxAutoProgressAction VxAutoOrientProgress::Handle(unsigned int msg, unsigned int wParam, unsigned int lParam,
                                                  const VxAutoOrientFigures& figures,
                                                  const VxOrientKorrelResult* result) {
  // Messages 1484, 1494, 1514 and 1524 use two zero parameters to open a stage; other values
  // report a step or a result within it.
  const bool start = wParam == 0 && lParam == 0;
  switch (msg) {
    case 1444:
      // An lParam of 0 opens the pair search; other values go straight to the stage bar.
      if (lParam == 0) {
        m_StageText = VxGUI2Text(kStrAutoPairSearch);
        m_Log.Heading(m_StageText);
        m_StageValue = 0;
      } else {
        m_StageValue = static_cast<int>(lParam);
      }
      break;
    // The two-argument arg() replaces both placeholders in one pass, so a "%2" inside a file name
    // stays as it is.
    case 1445: m_Log.Stamped(VxGUI2Text(kStrAutoPairFound).arg(Name(wParam), Name(lParam))); break;
    case 1446:
      m_Log.Plain(QStringLiteral(" "));
      m_Log.Plain(VxGUI2Text(kStrAutoNoPairs));
      // The overall bar moves in fixed marks: 40 after the pair search, 65 once 1494 brings its
      // counts, 70 at the final stage. Without any pair it jumps to 100, and the page is told to
      // offer Finish only.
      m_OverallValue = 100;
      m_bNoPairs = true;
      return VxAutoProgressAction::FinishOnly;
    case 1454:
      m_Log.Plain(QStringLiteral(" "));
      m_Log.Heading(VxGUI2Text(kStrAutoModel)
                        .arg(QString::asprintf("%d", static_cast<int>(wParam)),
                             QString::asprintf("%d", static_cast<int>(lParam))));
      break;
    case 1484:
      if (start) {
        // The lower limit keeps the rate below from dividing by zero; the logged duration uses the
        // limited value too.
        const double seconds = std::max(kLeastSeconds, figures.secondsPairSearch);
        Statistics(kStrAutoPairStatistics, kStrAutoPairDuration, seconds);
        m_Log.Plain(Format(kStrAutoPairRate, figures.pairsTested, figures.pairsTested / seconds));
        m_Log.Plain(QStringLiteral(" "));
        m_Log.Plain(QStringLiteral(" "));
        m_StageText = VxGUI2Text(kStrAutoKorrel);
        m_Log.Heading(m_StageText);
        m_StageValue = 0;
        m_OverallValue = 40;
      } else {
        m_Log.Stamped(VxGUI2Text(kStrAutoKorrelPair).arg(Name(wParam), Name(lParam)));
        m_StageText =
            VxGUI2Text(kStrAutoKorrel) + QString::asprintf("   %d / %d", figures.pairsKorrel, figures.pairsKorrelTotal);
      }
      break;
    case 1485:
      m_StageValue = static_cast<int>(wParam);
      // A missing result is treated like one without points and reported with status 0. Sigma0 is
      // scaled by 1000, so 0.0012 is logged as 1.2.
      if (result && result->m_NbrImos != 0)
        m_Log.Appended(
            VxGUI2Text(kStrAutoHomologous)
                .arg(QString::asprintf("%d", result->m_NbrImos), QString::asprintf("%.1f", result->m_Sigma0 * 1000.0)),
            true);
      else
        m_Log.Appended(VxGUI2Text(kStrAutoNoPair)
                           .arg(GetOrientStatAsText(static_cast<eOrientStat>(result ? result->m_Status : 0))),
                       true);
      break;
    case 1494:
      if (start) {
        const double seconds = std::max(kLeastSeconds, figures.secondsKorrel);
        Statistics(kStrAutoKorrelStatistics, kStrAutoKorrelDuration, seconds);
        m_Log.Plain(Format(kStrAutoKorrelRate, figures.pairsKorrel, figures.pairsKorrel / seconds));
        m_Log.Plain(QStringLiteral(" "));
        m_Log.Plain(QStringLiteral(" "));
        m_Log.Heading(VxGUI2Text(kStrAutoCreateImos));
      } else {
        // The third number is the difference: wParam 950 and lParam 1200 give 250.
        m_Log.Stamped(VxGUI2Text(kStrAutoImosMade)
                          .arg(QString::asprintf("%d", static_cast<int>(wParam)),
                               QString::asprintf("%d", static_cast<int>(lParam)),
                               QString::asprintf("%d", static_cast<int>(lParam - wParam))));
        m_OverallValue = 65;
      }
      break;
    case 1504:
      // Here lParam selects the meaning: 0 opens the check, 1 closes its line with the number
      // removed, and anything else makes wParam the stage bar's value.
      if (lParam == 0) {
        m_StageText = VxGUI2Text(kStrAutoVerify);
        m_Log.Stamped(m_StageText);
        m_StageValue = 0;
      } else if (lParam == 1) {
        m_Log.Appended(Format(kStrAutoRemoved, static_cast<int>(wParam)), true);
      } else {
        m_StageValue = static_cast<int>(wParam);
      }
      break;
    case 1514:
      if (start)
        m_Log.Stamped(VxGUI2Text(kStrAutoRate));
      else
        m_Log.Appended(Format(kStrAutoTypes, static_cast<int>(wParam), static_cast<int>(lParam)), true);
      break;
    case 1524:
      if (start) {
        m_Log.Plain(QStringLiteral(" "));
        m_StageText = VxGUI2Text(kStrAutoFinalGlobal);
        m_Log.Heading(m_StageText);
        m_StageValue = 0;
        m_OverallValue = 70;
      } else {
        m_Log.Stamped(VxGUI2Text(kStrAutoAddPair).arg(Name(wParam), Name(lParam)));
        // The three texts serve both the page's labels and the log line below. Sigma0 goes from mm
        // to µm, so 0.00085 reads 0.85 µm.
        m_OrientedText = QString::asprintf("%u / %u", figures.oriented, figures.toOrient);
        m_PointsText = QString::asprintf("%u", figures.objPoints);
        m_AccuracyText = QString::asprintf("%.2f µm", figures.sigma0Mm * 1000.0);
        // Multiplying before the integer division keeps the percentage: 7 of 30 gives 23. With
        // nothing to orient the bar is set to 1 instead of dividing by zero.
        m_StageValue = figures.toOrient > 0 ? static_cast<int>(figures.oriented * 100 / figures.toOrient) : 1;
        m_Log.Appended(VxGUI2Text(kStrAutoAddedPair).arg(m_OrientedText, m_PointsText, m_AccuracyText), false);
      }
      break;
    case 1534:
      m_Log.Plain(QStringLiteral(" "));
      m_Log.Stamped(VxGUI2Text(kStrAutoDensify));
      break;
    case 1544: m_Log.Stamped(VxGUI2Text(kStrAutoGlobal)); break;
    case 1424: return VxAutoProgressAction::RunEnded;
    default: break;
  }
  return VxAutoProgressAction::None;
}
