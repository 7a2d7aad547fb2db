// The automatic orientation wizard's rules without widgets: the start
// page's counts, estimate, machine checks, command-line values and spins;
// the progress pages' lines, ranges and labels for scripted messages
// (against a golden log file on a standing clock); the result figures.

#include "compute/autoorient/VxOrientAuto.h"
#include "compute/project/VxProject.h"
#include "core/base/VxClock.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "gui/framework/cmdline/VxAutoOrientCmdLineParam.h"
#include "gui2/autoorient/CDlgAutoOrientWizzard.h"
#include "gui2/autoorient/VxAutoOrientBanner.h"
#include "gui2/autoorient/VxAutoOrientProgress.h"
#include "gui2/autoorient/VxAutoOrientResult.h"
#include "gui2/autoorient/VxAutoOrientStartRules.h"
#include "gui2/autoorient/VxWavSound.h"
#include "gui2/wizard/VxWizardDriver.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Held in 64 bits because the machines below have up to 8 * kGiB = 8589934592 bytes, more than 32
// bits can count.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

// One flag drives all three SSE levels, so a test machine has either the full set or none of it.
VxAutoMachine Machine(std::uint64_t memory, bool sse2 = true) {
  VxAutoMachine machine;
  machine.processors = 8;
  machine.x86 = true;
  machine.sse2 = sse2;
  machine.sse3 = sse2;
  machine.sse41 = sse2;
  machine.totalPhys = memory;
  return machine;
}

// Records the lines as the pages write them: kind letter and text.
class RecordedLog : public VxAutoLogSink {
 public:
  void Stamped(const QString& text) override { lines.push_back("S " + text); }
  void Plain(const QString& text) override { lines.push_back("P " + text); }
  void Heading(const QString& text) override { lines.push_back("H " + text); }
  void Appended(const QString& text, bool withDuration) override {
    // Only an appended line that asks for a duration gets the plus sign. No time is recorded, so
    // expectations on this log do not depend on a clock.
    lines.push_back(QString(withDuration ? "A+ " : "A ") + text);
  }
  void FileOnly(const QString& text) override { lines.push_back("F " + text); }
  std::vector<QString> lines;
};

// The keys run from 1 to count, and photo 3 gets the caption "::3 - img_3.jpg", which the expected
// log lines below repeat literally.
VxAutoPhotoTexts Photos(int count, bool inUser = true) {
  VxAutoPhotoTexts photos;
  for (int id = 1; id <= count; ++id)
    photos[static_cast<unsigned>(id)] = {QString::asprintf("::%d - img_%d.jpg", id, id), QStringLiteral("info"),
                                         inUser};
  return photos;
}

}  // namespace

TEST(AutoOrientStartRules, CountsEstimateAndMachineChecks) {
  struct Case {
    const char* name;
    int photos;
    VxAutoMachine machine;
    const char* estimate;
    bool infoShown, deepSearch, canStart;
    const char* cpu;
  };
  // The row with ten photos and 8 GB is the reference, and the other rows change one input each.
  // Less memory takes away the deep search and at 1 GB adds a warning, but does not block the
  // start. No photos or no SSE2 blocks the start and leaves the deep search enabled.
  const Case cases[] = {
      {"no usable photo", 0, Machine(8 * kGiB), "0 min", true, true, false, "SSE2, SSE3, SSE41"},
      {"ten photos, 8 GB", 10, Machine(8 * kGiB), "55 min", false, true, true, "SSE2, SSE3, SSE41"},
      {"4 GB: no precise analysis", 10, Machine(4 * kGiB), "55 min", false, false, true, "SSE2, SSE3, SSE41"},
      {"1 GB: warning too", 10, Machine(1 * kGiB), "55 min", true, false, true, "SSE2, SSE3, SSE41"},
      {"no SSE2", 10, Machine(8 * kGiB, false), "55 min", false, true, false, "Der Prozessor muss SSE2 unterstützen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VxAutoStartInfo info = VxAutoStartPageInfo(c.photos, c.machine);
    EXPECT_EQ(info.photoCount, QString::number(c.photos));
    EXPECT_EQ(info.estimate, QString::fromLatin1(c.estimate));
    // The table checks only whether a text is present; its wording is checked after the loop.
    EXPECT_EQ(!info.projectInfo.isEmpty(), c.infoShown) << info.projectInfo.toStdString();
    EXPECT_EQ(info.deepSearchEnabled, c.deepSearch);
    EXPECT_EQ(info.canStart, c.canStart);
    EXPECT_EQ(info.cpuSupport, QString::fromUtf8(c.cpu));
    // Back is offered in every row, and the Next bit has to agree with canStart.
    EXPECT_EQ(info.buttons, VxWizardDriver::kBack | (c.canStart ? VxWizardDriver::kNext : 0u));
  }
  EXPECT_EQ(VxAutoStartPageInfo(0, Machine(8 * kGiB)).projectInfo,
            QString::fromUtf8("Keine Photos für die Automatische Orientierung ausgwählt!\n\nDen Photos muss auch "
                              "eine Kamera zugewiesen sein."));
  EXPECT_TRUE(VxAutoStartPageInfo(3, Machine(1 * kGiB)).projectInfo.startsWith("Warnung: Dieser Computer"));
  // Another processor family: nothing to check, the run may start.
  VxAutoMachine other = Machine(8 * kGiB, false);
  // The SSE flags of this machine are all false, so it is x86 = false alone that lets the run
  // start.
  other.x86 = false;
  const VxAutoStartInfo info = VxAutoStartPageInfo(4, other);
  EXPECT_TRUE(info.cpuSupport.isEmpty());
  EXPECT_TRUE(info.canStart);
}

// The first call feeds values outside the limits: 1000 threads fall to the 8 passed as last
// argument, density 5 falls to 2, start id 0 rises to 1 and a pixel error of 0.2 rises to 0.5.
TEST(AutoOrientStartRules, CommandLineValuesAreClamped) {
  VxOrientAuto orient(nullptr);
  VxAutoOrientCmdLineParam param;
  param.m_NbrCPU = 1000;
  param.m_CloudDensity = 5;
  param.m_StartImo = 0;
  param.m_PixelError = 0.2;
  param.m_bNoGPS = true;
  param.m_bFastCheck = false;
  VxApplyAutoOrientCmdLine(orient, param, 8);
  EXPECT_EQ(orient.m_NbrThreads, 8);
  EXPECT_EQ(orient.m_Density, 2);
  EXPECT_EQ(orient.m_StartId, 1u);
  EXPECT_DOUBLE_EQ(orient.GetMaxPixelError(), 0.5);
  // The GPS switch changes its sense on the way: m_bNoGPS = true must arrive as m_bUseGPS = 0. The
  // fast check is passed on without negation.
  EXPECT_EQ(orient.m_bUseGPS, 0);
  EXPECT_EQ(orient.m_bFastPairCheck, 0);
  // The second call on the same object covers the lower end of the density, -1 to 0, and a thread
  // count of 3 that is within the limit and must stay as it is.
  param.m_CloudDensity = -1;
  param.m_NbrCPU = 3;
  param.m_bNoGPS = false;
  VxApplyAutoOrientCmdLine(orient, param, 8);
  EXPECT_EQ(orient.m_Density, 0);
  EXPECT_EQ(orient.m_NbrThreads, 3);
  EXPECT_EQ(orient.m_bUseGPS, 1);
}

TEST(AutoOrientStartRules, SpinsStayWithinTheirLimits) {
  // The up arrow reports a negative delta.
  EXPECT_DOUBLE_EQ(VxAutoSpinPixelError(0.5, 1), 0.5);
  // The delta is subtracted in steps of 0.5, so 1.0 with -1 gives 1.5.
  EXPECT_DOUBLE_EQ(VxAutoSpinPixelError(1.0, -1), 1.5);
  // 0.7 - 0.5 would be 0.2, which the lower limit raises to 0.5.
  EXPECT_DOUBLE_EQ(VxAutoSpinPixelError(0.7, 1), 0.5);
  EXPECT_EQ(VxAutoSpinStartId(1, 1), 1u);
  // Even a delta of 0 repairs an id of 0, so the lower limit applies without a step.
  EXPECT_EQ(VxAutoSpinStartId(0, 0), 1u);
  EXPECT_EQ(VxAutoSpinStartId(10000, -1), 10001u);
  EXPECT_DOUBLE_EQ(VxAutoSpinRepeatPercent(100.0, -1), 100.0);
  EXPECT_DOUBLE_EQ(VxAutoSpinRepeatPercent(1.0, 1), 1.0);
  EXPECT_DOUBLE_EQ(VxAutoSpinRepeatPercent(95.0, 1), 94.0);
  // The last argument is the upper limit for threads: 8 stays 8 on the way up, 1 stays 1 on the
  // way down, and 4 becomes 5.
  EXPECT_EQ(VxAutoSpinThreads(8, -1, 8), 8);
  EXPECT_EQ(VxAutoSpinThreads(1, 1, 8), 1);
  EXPECT_EQ(VxAutoSpinThreads(4, -1, 8), 5);
  // Index and priority are mapped in both directions. The values are checked one by one, since the
  // priority is not simply the index: index 0 stands for -15, while priority 0 belongs to index 3.
  EXPECT_EQ(VxAutoPriorityOfIndex(0), -15);
  EXPECT_EQ(VxAutoPriorityOfIndex(kVxAutoDefaultPriorityIndex), -2);
  EXPECT_EQ(VxAutoIndexOfPriority(0), 3);
}

TEST(AutoOrientProgress, AnalysisRangesCounterAndTargetLines) {
  RecordedLog log;
  const VxAutoPhotoTexts photos = Photos(20);
  VxAutoAnalysisProgress plain(log, photos);
  plain.Start(20, false);
  EXPECT_EQ(plain.PhotoRange(), 20);
  // The overall bar has one step more than the photos need: 20 + 1 = 21. With the second argument
  // true each photo counts twice, 2 * 20 + 1 = 41.
  EXPECT_EQ(plain.OverallRange(), 21);
  VxAutoAnalysisProgress targets(log, photos);
  targets.Start(20, true);
  EXPECT_EQ(targets.OverallRange(), 41);

  // A repeated 1425 for the photo shown does not count again.
  const VxAutoOrientFigures figures;
  plain.Handle(1425, 3, 0, figures, {});
  plain.Handle(1425, 3, 0, figures, {});
  EXPECT_EQ(plain.PhotoCounter(), 1u);
  EXPECT_EQ(plain.OverallValue(), 1);
  EXPECT_EQ(plain.ShownPhoto(), 3u);
  EXPECT_EQ(plain.ProgressText(), QStringLiteral("Analysiere Bild ::3 - img_3.jpg 1 / 20"));
  // Detector progress (photo id 0) and photos missing in the user's
  // project show nothing.
  plain.Handle(1425, 0, 50, figures, {});
  EXPECT_EQ(plain.PhotoCounter(), 1u);

  // 60 target ids: lines of 26, 26 and 8, each after 17 blanks.
  log.lines.clear();
  std::vector<unsigned int> ids;
  for (unsigned int id = 1; id <= 60; ++id) ids.push_back(id);
  // The third argument is a time in milliseconds here: 2500 appears as "2.5s" although no clock is
  // advanced.
  plain.Handle(1435, 4, 2500, figures, ids);
  // Six lines: the photo, the count of targets, three lines of ids and a closing blank one.
  ASSERT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(log.lines[0], QStringLiteral("P Analysiere Bild ::4 - img_4.jpg"));
  EXPECT_EQ(log.lines[1], QStringLiteral("S Gefundene Zielmarken: 60   @ 2.5s"));
  const int counts[3] = {26, 26, 8};
  for (int i = 0; i < 3; ++i) {
    // mid(2) drops the kind letter and its blank that RecordedLog puts in front, so the 17 blanks
    // are counted from the start of the real text.
    const QString line = log.lines[static_cast<std::size_t>(2 + i)].mid(2);
    EXPECT_TRUE(line.startsWith(QString(17, ' '))) << line.toStdString();
    EXPECT_EQ(line.mid(17).split(' ', Qt::SkipEmptyParts).size(), counts[i]);
  }
  EXPECT_EQ(log.lines[5], QStringLiteral("P "));
  // 1427 with no working photo divides by 1.
  log.lines.clear();
  VxAutoOrientFigures done;
  done.secondsFeatures = 3723.2;
  plain.Handle(1427, 0, 0, done, {});
  // 3723.2 s are 1 * 3600 + 2 * 60 + 3.2. The letter A shows that the duration is appended to the
  // line before it and does not start a new one.
  EXPECT_EQ(log.lines[4], QStringLiteral("A 01:02:03.2"));
  EXPECT_EQ(log.lines[5], QStringLiteral("P Mittlere Zeit pro Photo: 3723.20s"));
  EXPECT_EQ(plain.Handle(1424, 0, 0, figures, {}), VxAutoProgressAction::RunEnded);
}

TEST(AutoOrientProgress, OrientationFloorsAndBlockFigures) {
  RecordedLog log;
  const VxAutoPhotoTexts photos = Photos(4);
  VxAutoOrientProgress page(log, photos);
  VxAutoOrientFigures figures;
  figures.pairsTested = 6;
  // The rate is computed with at least 0.1 s, which avoids a division by zero: 6 / 0.1 = 60.00.
  figures.secondsPairSearch = 0.0;  // right after the stage began
  page.Handle(1484, 0, 0, figures, nullptr);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                      QStringLiteral("P Anzahl Bildvergleiche: 6; Bildvergleiche pro Sekunde: 60.00")),
            log.lines.end());
  figures.pairsKorrel = 2;
  // A small time above zero is raised as well: 2 / 0.1 = 20.00, where 2 / 0.05 would give 40.00.
  figures.secondsKorrel = 0.05;
  page.Handle(1494, 0, 0, figures, nullptr);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                      QStringLiteral("P Anzahl durchgeführte Korrelationen: 2; Korrelationen pro Sekunde: 20.00")),
            log.lines.end());
  // No photo to orient: the stage bar shows 1.
  figures.toOrient = 0;
  page.Handle(1524, 1, 2, figures, nullptr);
  EXPECT_EQ(page.StageValue(), 1);
  figures.toOrient = 4;
  figures.oriented = 3;
  figures.objPoints = 812;
  figures.sigma0Mm = 0.00234;
  page.Handle(1524, 2, 3, figures, nullptr);
  // 3 of 4 photos are oriented, which is 75 percent on the stage bar.
  EXPECT_EQ(page.StageValue(), 75);
  EXPECT_EQ(page.OrientedText(), QStringLiteral("3 / 4"));
  // The figure is kept in mm and shown in µm: 0.00234 * 1000 = 2.34.
  EXPECT_EQ(page.AccuracyText(), QString::fromUtf8("2.34 µm"));
  EXPECT_EQ(log.lines.back(), QString::fromUtf8("A  Orientierte Bilder 3 / 4, Objektpunkte 812, Genauigkeit 2.34 µm"));
  // Message 1446 ends the search without pairs: the page remembers it in NoPairs(), fills the
  // overall bar and asks only for the finish.
  EXPECT_EQ(page.Handle(1446, 0, 0, figures, nullptr), VxAutoProgressAction::FinishOnly);
  EXPECT_TRUE(page.NoPairs());
  EXPECT_EQ(page.OverallValue(), 100);
}

// Every message of both stages in a scripted run on a standing clock; the
// log file must come out exactly so.
TEST(AutoOrientProgress, ScriptedRunGivesTheGoldenLogFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Bridge.alog");
  std::tm start{};
  // std::tm counts years from 1900 and months from 0. Only the time of day, 09:30:00, shows up in
  // the expected text.
  start.tm_year = 126;
  start.tm_mon = 11;
  start.tm_mday = 19;
  start.tm_hour = 9;
  start.tm_min = 30;
  start.tm_isdst = -1;
  VxManualClock clock(start);
  // The installed clock is a local object, so the previous one is kept and has to be put back
  // before this function returns.
  VxClock* previous = VxSetClock(&clock);
  CXListBox::SetLogFilename(file);
  const VxAutoPhotoTexts photos = Photos(3);
  {
    // The inner block ends the lists and pages before the log file name is cleared and the file is
    // read.
    CXListBox list3, list4;
    VxAutoPageLog log3(&list3, false), log4(&list4, false);
    VxAutoAnalysisProgress analysis(log3, photos);
    analysis.Start(3, true);
    // One set of figures serves the whole script. The pages print what it holds at the moment of
    // the call, so each value must be set before the message that shows it.
    VxAutoOrientFigures f;
    f.workingPhotos = 3;
    for (unsigned id = 1; id <= 3; ++id) {
      analysis.Handle(1434, id, 0, f, {});
      clock.AdvanceSeconds(0.5);
      // Only photo 2 brings target ids, so the expected text has a line of ids after that photo
      // alone.
      analysis.Handle(1435, id, 500, f, id == 2 ? std::vector<unsigned>{1, 5, 12} : std::vector<unsigned>{});
    }
    for (unsigned id = 1; id <= 3; ++id) {
      analysis.Handle(1425, id, 0, f, {});
      // The line keeps the stamp of message 1425, and 1426 completes it with the time passed on
      // the clock. The photos start at 1.5, 2.75 and 4.0 s, cut to the seconds 01, 02 and 04.
      clock.AdvanceSeconds(1.25);
      analysis.Handle(1426, 4000 + id, 900, f, {});
    }
    // 3.75 s are shown with one decimal as 03.8, and over the 3 working photos they give a mean of
    // 1.25 s.
    f.secondsFeatures = 3.75;
    analysis.Handle(1427, 0, 0, f, {});
    analysis.Handle(1424, 0, 0, f, {});

    VxAutoOrientProgress orient(log4, photos);
    orient.Start(3);
    orient.Handle(1444, 0, 0, f, nullptr);
    // With 50 as the last value the message leaves no line in the log; the pairs found follow
    // directly after the stage's heading.
    orient.Handle(1444, 0, 50, f, nullptr);
    orient.Handle(1445, 1, 2, f, nullptr);
    orient.Handle(1445, 2, 3, f, nullptr);
    orient.Handle(1454, 3, 3, f, nullptr);
    f.pairsTested = 3;
    f.secondsPairSearch = 1.5;
    // With two zeros 1484 closes the pair search with its statistics, 3 / 1.5 = 2.00 per second,
    // and opens the correlation. With two photo ids it starts the line of one pair.
    orient.Handle(1484, 0, 0, f, nullptr);
    f.pairsKorrel = 1;
    f.pairsKorrelTotal = 2;
    orient.Handle(1484, 1, 2, f, nullptr);
    clock.AdvanceSeconds(2.0);
    VxOrientKorrelResult good;
    good.m_NbrImos = 640;
    good.m_Sigma0 = 0.00181;
    orient.Handle(1485, 50, 0, f, &good);
    f.pairsKorrel = 2;
    orient.Handle(1484, 2, 3, f, nullptr);
    clock.AdvanceSeconds(1.0);
    // A result left at its defaults is logged as no pair, followed by the text of its status, here
    // the one registered for Ok.
    VxOrientKorrelResult bad;
    orient.Handle(1485, 100, 0, f, &bad);
    // 2 correlations in 3.0 s give the 0.67 of the statistics.
    f.secondsKorrel = 3.0;
    orient.Handle(1494, 0, 0, f, nullptr);
    // The two values are the ends of the id range, and the log shows their difference, 1200, as
    // the total.
    orient.Handle(1494, 10000, 11200, f, nullptr);
    orient.Handle(1504, 0, 0, f, nullptr);
    // This message leaves no trace in the log. The one with 17 and 1 completes the line, and its
    // 0.50s come from the clock.
    orient.Handle(1504, 40, 2, f, nullptr);
    clock.AdvanceSeconds(0.5);
    orient.Handle(1504, 17, 1, f, nullptr);
    orient.Handle(1514, 0, 0, f, nullptr);
    clock.AdvanceSeconds(0.25);
    orient.Handle(1514, 120, 80, f, nullptr);
    orient.Handle(1524, 0, 0, f, nullptr);
    f.oriented = 2;
    f.toOrient = 3;
    f.objPoints = 700;
    f.sigma0Mm = 0.0021;
    orient.Handle(1524, 1, 2, f, nullptr);
    f.oriented = 3;
    f.objPoints = 1012;
    orient.Handle(1524, 2, 3, f, nullptr);
    orient.Handle(1534, 0, 0, f, nullptr);
    orient.Handle(1544, 0, 0, f, nullptr);
    EXPECT_EQ(orient.Handle(1424, 0, 0, f, nullptr), VxAutoProgressAction::RunEnded);

    // A second run that finds no pair.
    CXListBox list5;
    VxAutoPageLog log5(&list5, false);
    VxAutoOrientProgress none(log5, photos);
    none.Start(3);
    none.Handle(1444, 0, 0, f, nullptr);
    EXPECT_EQ(none.Handle(1446, 0, 0, f, nullptr), VxAutoProgressAction::FinishOnly);
  }
  CXListBox::SetLogFilename(QString());
  // Put back ahead of ASSERT_TRUE, which leaves the function when it fails; a pointer to the local
  // clock would otherwise stay installed for later tests.
  VxSetClock(previous);
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(read.readAll());
  // Line breaks come before a line and not after it, so the text begins with one and ends without.
  // A list that wrote them behind its lines would fail here.
  const char* const golden =
      "\n"
      " \n"
      "**********************************************************\n"
      "* VEXAMETRIC Automatic Start\n"
      " \n"
      "09:30:00   Starte Analyse der digitalen Bilder....\n"
      " \n"
      "Analysiere Bild ::1 - img_1.jpg\n"
      "09:30:00   Gefundene Zielmarken: 0   @ 0.5s\n"
      "Analysiere Bild ::2 - img_2.jpg\n"
      "09:30:01   Gefundene Zielmarken: 3   @ 0.5s\n"
      "                  1  5 12 \n"
      "Analysiere Bild ::3 - img_3.jpg\n"
      "09:30:01   Gefundene Zielmarken: 0   @ 0.5s\n"
      "09:30:01   Analysiere Bild ::1 - img_1.jpg  Gefundene Punkte: 4001 + 900  =  4901 @ 1.25s\n"
      "09:30:02   Analysiere Bild ::2 - img_2.jpg  Gefundene Punkte: 4002 + 900  =  4902 @ 1.25s\n"
      "09:30:04   Analysiere Bild ::3 - img_3.jpg  Gefundene Punkte: 4003 + 900  =  4903 @ 1.25s\n"
      " \n"
      "Statistik:\n"
      "Zeitdauer:  00:00:03.8\n"
      "Mittlere Zeit pro Photo: 1.25s\n"
      " \n"
      "Starte Orientierung der Bilder....\n"
      " \n"
      "Anzahl Bilder: 3\n"
      " \n"
      "Suche Bildpaare\n"
      "09:30:05   Bildpaar gefunden: ::1 - img_1.jpg --- ::2 - img_2.jpg\n"
      "09:30:05   Bildpaar gefunden: ::2 - img_2.jpg --- ::3 - img_3.jpg\n"
      " \n"
      "Orientiere 3 von 3 Bildern:\n"
      " \n"
      "Statistik\n"
      "Zeitdauer:  00:00:01.5\n"
      "Anzahl Bildvergleiche: 3; Bildvergleiche pro Sekunde: 2.00\n"
      " \n"
      " \n"
      "Korreliere Bilder\n"
      "09:30:05   ::1 - img_1.jpg --- ::2 - img_2.jpg  Homologe Punkte: 640,  Genauigkeitsniveau 1.8 µm @ 2.00s\n"
      "09:30:07   ::2 - img_2.jpg --- ::3 - img_3.jpg  Kein Bildpaar: Berechnung erfolgreich beendet. @ 1.00s\n"
      " \n"
      "Statistik:\n"
      "Zeitdauer  00:00:03.0\n"
      "Anzahl durchgeführte Korrelationen: 2; Korrelationen pro Sekunde: 0.67\n"
      " \n"
      " \n"
      "Erzeuge Bildmessungen\n"
      "09:30:08   Erzeugte Bildmessungen: 10000 - 11200, Total 1200\n"
      "09:30:08   Verifiziere Bildmessungen:   17 entfernt. @ 0.50s\n"
      "09:30:08   Bewerte Bildmessungen:   Typ1: 120, Typ 2: 80 @ 0.25s\n"
      " \n"
      "Absolute und Globale Orientierung\n"
      "09:30:09   Orientiere ::1 - img_1.jpg --- ::2 - img_2.jpg   Orientierte Bilder 2 / 3, Objektpunkte 700, "
      "Genauigkeit 2.10 µm\n"
      "09:30:09   Orientiere ::2 - img_2.jpg --- ::3 - img_3.jpg   Orientierte Bilder 3 / 3, Objektpunkte 1012, "
      "Genauigkeit 2.10 µm\n"
      " \n"
      "09:30:09   Konsolidere Bildmessungen\n"
      "09:30:09   Berechne finale globale Orientierung.\n"
      "Starte Orientierung der Bilder....\n"
      " \n"
      "Anzahl Bilder: 3\n"
      " \n"
      "Suche Bildpaare\n"
      " \n"
      "Es wurden keine passenden Bildpaare gefunden. Automatische Orientierung abgebrochen.";
  EXPECT_EQ(text.toStdString(), std::string(golden));
}

namespace {

// A photo with pixels of 4 µm.
class SizedPhoto : public VxPhoto {
 public:
  double GetPixelSize() override { return 0.004; }
};

}  // namespace

TEST(AutoOrientResult, FiguresOfTheWorkingProject) {
  VxProject working;
  for (unsigned id = 1; id <= 20; ++id) {
    auto* photo = new SizedPhoto;
    photo->SetId(id);
    // Photos 1 to 18 are oriented, 19 and 20 are not. Each photo has one measurement, so the
    // expected 18 shows that only oriented photos contribute theirs.
    photo->SetHasAOR(id <= 18);
    auto* imo = new VxPoint;
    imo->SetId(id);
    photo->GetImoList()->Add(imo);
    working.GetPhotoList()->Add(photo);
  }
  // The distribution groups points by their number of measurements: two with 2, one with 3, one
  // with 5. The point with 0 is missing there but counts among the 5 points.
  for (short count : {2, 2, 3, 5, 0}) {
    auto* point = new VxPoint;
    point->NImo = count;
    working.GetCooList()->Add(point);
  }
  VxAutoStageTimes times;
  // The fraction is cut off and not rounded: 3723.9 s become 01:02:03.
  times.total = 3723.9;
  const VxAutoResult result = VxAutoResultOf(working, 0.002, times);
  EXPECT_EQ(result.orientedText, QStringLiteral("18 / 20"));
  EXPECT_EQ(result.imoCountText, QStringLiteral("18"));
  EXPECT_EQ(result.distribution, QStringLiteral("2: 2   3: 1   5: 1   "));
  EXPECT_EQ(result.pointsText, QStringLiteral("5"));
  EXPECT_EQ(result.timeTotal, QStringLiteral("01:02:03"));
  EXPECT_EQ(result.timeAnalysis, QStringLiteral("00:00:00"));
  // 0.002 mm are 2.00 µm, and divided by the pixel size of 0.004 mm they are 0.50 pixels.
  EXPECT_EQ(result.accuracyText, QString::fromUtf8("2.00 µm | 0.50 Pixel"));
  const std::vector<QString> lines = result.LogLines();
  EXPECT_EQ(lines[1], QStringLiteral("******* Orientation Result *********"));
  EXPECT_EQ(lines[2], QStringLiteral("Orientated Images: 18 / 20"));
  EXPECT_EQ(lines[5], QStringLiteral(" Imo Distribution: 2: 2   3: 1   5: 1   "));
  EXPECT_EQ(lines[7], QStringLiteral("Automatic Orientation Time: 01:02:03"));

  // No oriented photo: the accuracy in pixels stays finite.
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next()) photo->SetHasAOR(false);
  const VxAutoResult none = VxAutoResultOf(working, 0.002, times);
  EXPECT_EQ(none.orientedText, QStringLiteral("0 / 20"));
  EXPECT_EQ(none.imoCountText, QStringLiteral("0"));
  // Without an oriented photo the pixel size of 0.004 mm is not used: 400.00 pixels correspond to
  // a divisor of 0.000005 mm.
  EXPECT_EQ(none.accuracyText, QString::fromUtf8("2.00 µm | 400.00 Pixel"));
}

TEST(AutoOrientBanner, TwoLinesOfDotsWithTheLetterOForZero) {
  const std::vector<QPoint> first = VxAutoBannerDots("0", 0), letter = VxAutoBannerDots("O", 0);
  EXPECT_EQ(first, letter);
  // A letter fills at most the rows 1 to 7 below the given offset. With -8 these become -7 to -1,
  // so the two lines of the banner cannot overlap.
  for (const QPoint& dot : VxAutoBannerDots("VEXAMETRIC 10", 0)) {
    EXPECT_GE(dot.y(), 1);
    EXPECT_LE(dot.y(), 7);
  }
  // Cells advance by 6, a blank by 8: the "1" of "10" starts at column 10 * 6 + 8 + 1.
  int last = 0;
  for (const QPoint& dot : VxAutoBannerDots("VEXAMETRIC 10", 0)) last = std::max(last, dot.x());
  // In front of the last character lie eleven cells of 6 and one blank of 8, so it starts at 74,
  // and its rightmost dot is in column 5: 79.
  EXPECT_EQ(last, 11 * 6 + 8 + 5);
  for (const QPoint& dot : VxAutoBannerDots("AUTO ORIENT", -8)) {
    EXPECT_GE(dot.y(), -7);
    EXPECT_LE(dot.y(), -1);
  }
}

TEST(AutoOrientSound, OnlyPcmWavFilesPlay) {
  QTemporaryDir dir;
  // Returns the path it wrote to, so that a file can be created inside the call that reads it.
  auto write = [&](const char* name, std::vector<std::uint8_t> bytes) {
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  // Lowest byte first, the byte order of numbers in a RIFF file.
  auto u32 = [](std::uint32_t v) {
    return std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                     std::uint8_t(v >> 24)};
  };
  auto wav = [&](std::uint16_t format, std::uint16_t bits) {
    std::vector<std::uint8_t> b{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of header remain, plus 8 of
    // samples.
    for (auto x : u32(36 + 8)) b.push_back(x);
    for (char c : std::string("WAVEfmt ")) b.push_back(std::uint8_t(c));
    for (auto x : u32(16)) b.push_back(x);
    for (std::uint16_t v : {format, std::uint16_t(2)}) b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    for (auto x : u32(44100)) b.push_back(x);
    for (auto x : u32(44100 * 4)) b.push_back(x);
    // A frame of 2 channels with 16 bits has 4 bytes, which also gives the 44100 * 4 bytes per
    // second above.
    b.insert(b.end(), {4, 0, std::uint8_t(bits), 0});
    for (char c : std::string("data")) b.push_back(std::uint8_t(c));
    for (auto x : u32(8)) b.push_back(x);
    b.insert(b.end(), 8, 0);
    return b;
  };
  VxPcmWav read;
  ASSERT_TRUE(VxReadPcmWav(write("ok.wav", wav(1, 16)), read));
  EXPECT_EQ(read.channels, 2);
  EXPECT_EQ(read.sampleRate, 44100);
  // The size is in bytes: the 8 bytes of samples are two frames of 4 bytes.
  EXPECT_EQ(read.frames.size(), 8u);
  // Format 3 is floating point in a WAV header; only format 1, PCM, is accepted.
  EXPECT_FALSE(VxReadPcmWav(write("float.wav", wav(3, 32)), read));
  std::vector<std::uint8_t> cut = wav(1, 16);
  // The header still promises 8 bytes of samples while 4 are left, so the reader has to compare
  // the size with what the file holds.
  cut.resize(cut.size() - 4);
  EXPECT_FALSE(VxReadPcmWav(write("cut.wav", cut), read));
  EXPECT_FALSE(VxReadPcmWav(write("text.wav", {'h', 'e', 'l', 'l', 'o'}), read));
  // Playing is tried only with a missing file, so the test needs no sound device.
  EXPECT_FALSE(VxPlaySoundAsync(dir.filePath("missing.wav").toStdString()));
}
