// The texts of the bundle GUI: its status events, the error tables as the
// boxes show them, the orientation status texts and the camera calibration
// line.

#include "compute/orient/VXKalibCamera.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/model/VxPhoto.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/orient/VxOrientStatTexts.h"
#include "gui2/tests/Gui2TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Pins the exact German wording that the bundle GUI produces, together with its progress bar and
// wait cursor effects. Status events go into GuiShowStatus, and the tests read back what the log
// capture and the scripted prompts collected. The progress bar and the override cursor belong to
// the whole process, so they are read through static accessors and not from the driver. The
// calibration line is built from a fixed calibration and a fixed date, which makes every character
// of it comparable.
const char* const kHeader = "Es ist folgender Fehler in der Globale Orientierung aufgetreten: ";

// Every status event as one table: what it logs, what box it shows.
TEST(BundleStatusEvents, LogLinesBoxesAndProgress) {
  // The expected text takes its photo part from VxPhotoGuiString, so this row checks the sentence
  // around the photo and not how a photo is written.
  VxPhoto photo;
  photo.SetId(17);
  photo.SetName("wand.jpg");
  const std::string photoText = VxPhotoGuiString(&photo, false).chars();
  // The logged texts stand without the "3:" that the captured lines carry. Error rows expect the
  // same message twice: on one line in the log, and with a line break after the header in the box.
  // Code 200 gets the fallback error text. The last two rows, one of them the bare value 13 cast
  // to the enum, must leave neither a log line nor a box.
  const struct {
    VxBundleStatusInfo info;
    std::string logged;  // "" for nothing
    QString box;         // "" for none
  } cases[] = {
      {VxBundleStatusInfo::Photo(BundleStatusPhotoTooFewImos, &photo),
       "Das Photo " + photoText + " hat weniger als 4 Bildmessungen und wird somit ignoriert.", ""},
      {VxBundleStatusInfo(BundleStatusLoadImos), "Lade Orientierungsmessungen", ""},
      {VxBundleStatusInfo(BundleStatusVwsStart), "Berechne Vorwärtsschnitt über alle Bilder", ""},
      {VxBundleStatusInfo::Progress(3, 4), "", ""},
      {VxBundleStatusInfo::Counts(BundleStatusVwsDone, 11, 2), "Berechnung beendet: 11 Koordinaten OK 2 mit Fehler",
       ""},
      {VxBundleStatusInfo(BundleStatusLokalSystemStart), "Berechne neues Koordinatensystem", ""},
      {VxBundleStatusInfo(BundleStatusLokalSystemDone), "Neues Koordinatensystem berechnet.", ""},
      {VxBundleStatusInfo(BundleStatusAobIncorrect), "Die zusätzlichen Beobachtungen sind nicht korrekt.", ""},
      {VxBundleStatusInfo(BundleStatusTooLittleInfo),
       "Es sind zuwenig Informationen für die Globale Orientierung vorhanden. Sie wird aber Versuchsweise trotzdem "
       "gestartet.",
       ""},
      {VxBundleStatusInfo(BundleStatusTooFewControl),
       "Es sind zu wenige Passpunkte für die Orientierung vorhanden.   Sie werden jetzt entfernt.", ""},
      {VxBundleStatusInfo(BundleStatusRunStart), "Die Globale Orientierung wird gestartet.", ""},
      {VxBundleStatusInfo(BundleStatusRunEnd), "Die Globale Orientierung wurde beendet.", ""},
      // The "%s" of the set-up text is shown as it stands.
      {VxBundleStatusInfo::Error(BundleStatusSetupError, 20),
       std::string(kHeader) + "AddObs: Station Point %s: not found",
       QString::fromUtf8(kHeader) + "\nAddObs: Station Point %s: not found"},
      {VxBundleStatusInfo::Error(BundleStatusEngineError, 200), std::string(kHeader) + "?|!! Unkown Error ?|!!",
       QString::fromUtf8(kHeader) + "\n?|!! Unkown Error ?|!!"},
      {VxBundleStatusInfo::Error(BundleStatusEngineError, 4),
       std::string(kHeader) + "KVIMTR  Singular Reduced Normal Equations",
       QString::fromUtf8(kHeader) + "\nKVIMTR  Singular Reduced Normal Equations"},
      {VxBundleStatusInfo(static_cast<eBundleStatus>(13)), "", ""},
      {VxBundleStatusInfo(BundleStatusReadResult), "", ""},
  };
  // One driver serves all rows, while the log and the prompts are created anew for each, so output
  // of one row can't be counted for the next.
  VXBundleAdjustGUI driver;
  for (const auto& c : cases) {
    VxCaptureLog log;
    VxScriptedPrompts prompts;
    EXPECT_TRUE(driver.GuiShowStatus(c.info));
    // An empty text has to become an empty list: a list holding just "3:" would demand one blank
    // log line. "Lade Orientierungsmessungen" becomes the single entry "3:Lade
    // Orientierungsmessungen".
    const std::vector<std::string> expected =
        c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{"3:" + c.logged};
    EXPECT_EQ(log.lines, expected) << c.info.m_eStatus;
    // Same distinction for boxes: QStringList{""} would mean one box with no text, not the absence
    // of a box.
    EXPECT_EQ(prompts.Take(), c.box.isEmpty() ? QStringList{} : QStringList{c.box}) << c.info.m_eStatus;
  }
}

// The steps build on each other, because the bar keeps its position between events.
TEST(BundleStatusEvents, ProgressBarSteps) {
  VXBundleAdjustGUI driver;
  VxCaptureLog log;
  driver.GuiShowStatus(VxBundleStatusInfo(BundleStatusVwsStart));
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), "Berechne Vorwärtsschnitt über alle Bilder");
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarUpper(), 100);
  driver.GuiShowStatus(VxBundleStatusInfo::Progress(1, 3));
  // 1 of 3 on a scale of 100 is 100 / 3 = 33, with the fraction dropped.
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarPos(), 33);  // integer arithmetic
  // A total of 0 leaves the bar as it is.
  driver.GuiShowStatus(VxBundleStatusInfo::Progress(5, 0));
  // Still the 33 of the event before; dividing by the total of 0 must not be attempted.
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarPos(), 33);
  driver.GuiShowStatus(VxBundleStatusInfo::Progress(2, 3));
  // 200 / 3 = 66 shows that the bar goes on moving after the event with total 0.
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarPos(), 66);
}

TEST(BundleWaitCursor, HeldAtMostOnce) {
  // A cursor left over from elsewhere would make the later null checks fail for the wrong reason.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    VXBundleAdjustGUI driver;
    driver.WaitCursor(true);
    // Qt stacks override cursors, and each one needs its own restore. That a single
    // WaitCursor(false) below leaves no cursor proves that this second call pushed nothing.
    driver.WaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    driver.WaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(driver.HoldsWaitCursor());
    driver.WaitCursor(false);  // nothing held: nothing restored
    // Left held on purpose, so that the end of the scope puts the destructor to the test.
    driver.WaitCursor(true);
  }
  // The destructor lets a held cursor go.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The statuses are plain ints cast to the enums, which lets the tables include values such as -1.
// Statuses without a text must give an empty string. The comparison is exact, down to double
// blanks and line breaks.
TEST(OrientStatTexts, BothTables) {
  const struct {
    int status;
    const char* text;
  } orient[] = {
      {0, "Berechnung erfolgreich beendet."},
      {1, "Keine Lösung gefunden (singular)"},
      {2, "Zu wenig gemeinsame Messungen  für die relative Orientierung"},
      {3, "Zu wenig Messungen für die Einbildorientierung."},
      {4, "Keine Lösung gefunden. (Inverses Modell)"},
      {5, "Keine Lösung gefunden. (Keine Konvergenz)"},
      {6, "Keine Lösung gefunden. (Ungültige Startwerte)"},
      {7, "Keine Lösung gefunden. (Ungültiges Photo)"},
      {8, ""},
      {9, "Beide Bilder vom selben Standpunkt."},
      {10, "Berechne Orientierung..."},
      {11, "Inverses Modell festgestellt .. starte neue Berechnung"},
      {12, ""},
      {-1, ""},
  };
  for (const auto& c : orient)
    EXPECT_EQ(GetOrientStatAsText(static_cast<eOrientStat>(c.status)), QString::fromUtf8(c.text)) << c.status;
  const struct {
    int status;
    const char* text;
  } trafo[] = {
      {0, ""},
      {1,
       "Nicht genügend Punkte für eine 3D Transformation\n\nEs existieren nicht genügend gemeinsame 3D Punkte "
       "zwischen\ndem Modell und Projekt, um das in der Relativen Orientierung\nberechnete Modell auf die 3D Punkte "
       "abzubilden."},
      {2, "Es wird eine Punktnummer verwendet, die nicht existiert."},
      {3, "Ungültige Punktnummer"},
      {4, "Die Kombination der Punktnummern ist nicht zulässig."},
      {5, "Maßstabsfehler in der Strecke %1 - %2  (%3) festgestellt.\n"},  // placeholders unfilled
      {6, "Ungültige Streckeninformation."},
      {7, ""},
  };
  for (const auto& c : trafo)
    EXPECT_EQ(GetTrafo3DErrorAsText(static_cast<eTrafo3DStatus>(c.status)), QString::fromUtf8(c.text)) << c.status;
}

// A calibration of camera "Nikon D3" with every group estimated.
VXKalibCamera Calibration() {
  VXKalibCamera kalib;
  // Start values that the corrections below are applied to: xh 0.01 + 0.002 = 0.012, yh -0.02 -
  // 0.001 = -0.021, a1 1e-4 + 1e-5 = 1.1e-4, a2 -2e-7 - 3e-8 = -2.3e-7. These sums reappear in the
  // expected line.
  VxCamera camera(3, 24.0, 0.01, -0.02, 1e-4, -2e-7, 12.5, "Nikon D3");
  kalib.SetCamera(camera);
  kalib.SetValid(true);
  const double results[VXKalibCamera::kResults] = {
      12.5,    1,      24.0125, 1,    1,      // r0, c estimated, c, point, radial
      -0.0125, 0.002,  -0.001,  1e-5, -3e-8,  // corrections: c, xh, yh, a1, a2
      0.0011,  0.0007, 0.0008,  2e-6, 5e-9};  // standard deviations
  std::copy(std::begin(results), std::end(results), kalib.m_dResults);
  // Five by five, row by row in the order c, xH, yH, R1, R2, and symmetric: the 0.125 between c
  // and xH stands at index 1 and again at index 5. A change to one entry needs its mirror entry
  // changed too.
  const double correlations[VXKalibCamera::kCorrelations] = {
      1, 0.125, -0.5, 0, 0, 0.125, 1, 0.25, 0, 0, -0.5, 0.25, 1, 0, 0, 0, 0, 0, 1, -0.875, 0, 0, 0, -0.875, 1};
  std::copy(std::begin(correlations), std::end(correlations), kalib.m_dCorrelations);
  kalib.InterpretResults();
  return kalib;
}

// tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026. mktime reads the
// fields as local time, and -1 lets it find out about daylight saving itself. Noon keeps the
// moment well away from a change of day.
std::chrono::system_clock::time_point NinthOfMarch2026() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 9;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST(KalibCameraLine, GoldenLinesWithAndWithoutPhoto) {
  const VXKalibCamera kalib = Calibration();
  // A heading row, then each row led by its own name, with three decimals. The tab at the end
  // belongs to the format.
  const QString matrix =
      "\tc\txH\tyH\tR1\tR2\tc\t1.000\t0.125\t-0.500\t0.000\t0.000\txH\t0.125\t1.000\t0.250\t0.000\t0.000\t"
      "yH\t-0.500\t0.250\t1.000\t0.000\t0.000\tR1\t0.000\t0.000\t0.000\t1.000\t-0.875\t"
      "R2\t0.000\t0.000\t0.000\t-0.875\t1.000\t";
  // Sixteen decimals show the binary value, so 24.0125 appears as 24.0124999999999993. The five
  // camera values come first, then r0 and the five standard deviations.
  const QString values =
      "24.0124999999999993\t0.0120000000000000\t-0.0210000000000000\t0.0001100000000000\t-0.0000002300000000\t"
      "12.5000000000000000\t0.0011000000000000\t0.0007000000000000\t0.0008000000000000\t0.0000020000000000\t"
      "0.0000000050000000\t0.0000000000000000\t";
  // Without a photo both size columns fall back to 1.000000.
  EXPECT_EQ(
      KalibCameraLine(kalib, nullptr, NinthOfMarch2026()),
      "09.03.26\tNikon D3\tSeriennummer\tObjektiv\tSeriennummer\tKunde\t-\t1.000000\t1.000000\t" + values + matrix);
  VxPhoto photo;
  // The size columns now come from this region: 18 - (-18) = 36 wide and 12 - (-12) = 24 high. The
  // rest of the line must stay the same.
  photo.SetBikoRegion(VxRegion(-18.0, -12.0, 18.0, 12.0));
  EXPECT_EQ(
      KalibCameraLine(kalib, &photo, NinthOfMarch2026()),
      "09.03.26\tNikon D3\tSeriennummer\tObjektiv\tSeriennummer\tKunde\t-\t36.000000\t24.000000\t" + values + matrix);
}

TEST(KalibCameraLine, EveryBlankRunBecomesOneTab) {
  // Each length is tried singly, because a replacement that works on groups of blanks could leave
  // a remainder or a second tab at some lengths only.
  for (int run = 1; run <= 12; ++run) {
    const QString blanks(run, QLatin1Char(' '));
    EXPECT_EQ(VxBlankRunsToTabs("a" + blanks + "b"), "a\tb") << run;
    // Beside the line separator too.
    EXPECT_EQ(VxBlankRunsToTabs("a" + blanks + "\tb"), "a\tb") << run;
  }
  // Longer runs end as one tab too: 28 blanks are four tabs, then two.
  EXPECT_EQ(VxBlankRunsToTabs("a" + QString(28, QLatin1Char(' ')) + "b"), "a\tb");
}

}  // namespace
