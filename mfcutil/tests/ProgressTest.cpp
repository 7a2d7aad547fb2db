// The text progress bar, the progress dialogs and their process-wide
// singletons (also fed from another thread).

#include "mfcutil/progress/CDlgTextProgress.h"
#include "mfcutil/progress/CDlgTextProgress2.h"
#include "mfcutil/progress/CDlgTextProgress2Singleton.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"
#include "mfcutil/progress/CTextProgressCtrl.h"
#include "mfcutil/progress/VxGuiThread.h"
#include "mfcutil/progress/VxProgressMath.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Checks the progress arithmetic first, then the bar that paints by it, the dialogs around the bar
// and the singletons that create a dialog on demand. Positions become percentages or fractions,
// and a fraction becomes a bar width in pixels, so most expected pixels can be worked out from the
// arithmetic. Painting is judged by counting exact colours in a rendered image. The singletons are
// shared by the whole process, so each test has to end with its dialog destroyed, and the last one
// feeds a dialog from a second thread while the GUI thread runs its event loop.
TEST(ProgressMath, PercentagesAndBarWidths) {
  struct Row {
    int current, total, percent;
  };
  // A total of 0 is taken as 1, so 5 of 0 is 500 percent. Fractions are cut off, not rounded (2 of
  // 3 is 66), and neither negative values nor values above 100 are limited.
  const Row rows[] = {{5, 0, 500}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {0, 3, 0}, {0, 0, 0}, {-1, 4, -25}};
  for (const Row& r : rows) EXPECT_EQ(VxCalcPercent(r.current, r.total), r.percent) << r.current << "/" << r.total;

  VxProgressCounter counter;
  EXPECT_EQ(counter.Set(0, 3), 0);
  EXPECT_EQ(counter.Increment(), 33);
  EXPECT_EQ(counter.Increment(), 66);
  EXPECT_EQ(counter.Increment(), 100);
  EXPECT_EQ(counter.Counter(), 3);
  VxProgressCounter none;  // no total yet: one of one
  EXPECT_EQ(none.Increment(), 100);

  EXPECT_DOUBLE_EQ(VxProgressFraction(50, 0, 200), 0.25);
  // Start and end are equal here; the result is 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(VxProgressFraction(5, 10, 10), 0.0);
  EXPECT_EQ(VxProgressText("", 0.25), "25%");
  EXPECT_EQ(VxProgressText("Bild 3", 0.25), "Bild 3");
  EXPECT_EQ(VxProgressText("", 5.0), "500%");
  EXPECT_EQ(VxProgressBarWidth(101, 0.5), 50);
  EXPECT_EQ(VxProgressBarWidth(100, 5.0), 500);
  // The plain product would be 1e14, beyond the range of an int, so the width is capped at
  // 1000000000.
  EXPECT_EQ(VxProgressBarWidth(100, 1e12), 1000000000);
}

// Counts its paintings.
class CountingProgress : public CTextProgressCtrl {
 public:
  int m_nPaints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++m_nPaints;
    CTextProgressCtrl::paintEvent(event);
  }
};

// Four distinct colours let a pixel be assigned to bar, rest or either part of the text.
const QColor kBar(0, 0, 255), kRest(255, 255, 255), kTextOverRest(255, 0, 0), kTextOverBar(0, 255, 0);

void Colour(CTextProgressCtrl& progress) {
  progress.SetForeColour(VxColorRef(kBar));
  progress.SetBkColour(VxColorRef(kRest));
  progress.SetTextForeColour(VxColorRef(kTextOverRest));
  progress.SetTextBkColour(VxColorRef(kTextOverBar));
  QFont big = progress.font();
  // Large bold letters have solid insides. The counts use exact colours, and thin strokes would
  // consist mostly of blended edge pixels.
  big.setPixelSize(24);
  big.setBold(true);
  progress.setFont(big);
}

TEST(TextProgress, BarRestAndTextColoursOnBothSidesOfTheSplit) {
  CTextProgressCtrl progress;
  progress.resize(200, 30);
  Colour(progress);
  progress.SetWindowText("WWWWWWWW");
  progress.SetRange(0, 200);
  progress.SetPos(100);  // the split at x = 100, inside the text
  const QImage image = VxRenderWidget(&progress);
  const QRect left(0, 0, 100, 30), right(100, 0, 100, 30);
  EXPECT_TRUE(VxPixelIs(image, 2, 2, kBar));
  EXPECT_TRUE(VxPixelIs(image, 197, 2, kRest));
  // The text is painted in one colour over the bar and in another over the rest. The change falls
  // exactly at x = 100, even in the middle of a letter.
  EXPECT_GT(VxCountPixels(image, kTextOverBar, 0, left), 20);
  EXPECT_EQ(VxCountPixels(image, kTextOverBar, 0, right), 0);
  EXPECT_GT(VxCountPixels(image, kTextOverRest, 0, right), 20);
  EXPECT_EQ(VxCountPixels(image, kTextOverRest, 0, left), 0);
  EXPECT_EQ(VxCountPixels(image, kBar, 0, right), 0);

  // Without the text: bar and rest only.
  progress.SetShowText(false);
  const QImage plain = VxRenderWidget(&progress);
  EXPECT_EQ(VxCountPixels(plain, kBar, 0, left), 100 * 30);
  EXPECT_EQ(VxCountPixels(plain, kRest, 0, right), 100 * 30);
}

TEST(TextProgress, PercentageOutOfRangeAndEmptyRange) {
  CTextProgressCtrl progress;
  progress.resize(200, 30);
  Colour(progress);
  progress.SetRange(0, 200);
  progress.SetPos(50);
  EXPECT_EQ(VxProgressText(progress.GetWindowText(), 0.25), "25%");
  const QImage quarter = VxRenderWidget(&progress);
  // 50 of 200 is a quarter of the 200 pixels, so the bar covers x = 0 to 49 and the rest begins at
  // 50.
  EXPECT_TRUE(VxPixelIs(quarter, 49, 1, kBar));
  EXPECT_TRUE(VxPixelIs(quarter, 50, 1, kRest));
  EXPECT_GT(VxCountPixels(quarter, kTextOverRest), 20);  // "25%" in the rest

  // 500 of 0 … 100: the bar fills everything, nothing clamps it.
  progress.SetRange(0, 100);
  EXPECT_EQ(progress.SetPos(500), 50);
  EXPECT_EQ(progress.GetPos(), 500);
  const QImage over = VxRenderWidget(&progress);
  EXPECT_EQ(VxCountPixels(over, kRest), 0);
  EXPECT_GT(VxCountPixels(over, kTextOverBar), 20);

  // An empty range paints nothing; SetPos still returns the previous value.
  progress.SetRange(10, 10);
  EXPECT_EQ(progress.SetPos(7), 500);
  EXPECT_EQ(progress.SetPos(8), 7);
  const QImage nothing = VxRenderWidget(&progress);
  // The whole image must have the colour of its first pixel, so neither bar, rest nor text was
  // drawn.
  EXPECT_EQ(VxCountPixels(nothing, nothing.pixelColor(0, 0)), 200 * 30);  // the window background only
  EXPECT_EQ(VxCountPixels(nothing, kBar), 0);

  EXPECT_EQ(progress.SetStep(5), 1);
  progress.SetRange(0, 100);
  // StepIt and OffsetPos return the position before the move: 8 + 5 gives 13, and 13 - 3 gives 10.
  // The 8 was set while the range was empty and has been kept.
  EXPECT_EQ(progress.StepIt(), 8);
  EXPECT_EQ(progress.OffsetPos(-3), 13);
  EXPECT_EQ(progress.GetPos(), 10);
}

TEST(TextProgress, RepaintsOnlyWhenTheBarWidthChanges) {
  CountingProgress progress;
  progress.resize(100, 20);
  progress.SetRange(0, 1000);
  progress.show();
  QApplication::processEvents();
  // The number of paintings caused by showing the window may vary, so the checks count from here.
  const int before = progress.m_nPaints;
  progress.SetPos(500);  // width 50: painted at once
  EXPECT_EQ(progress.m_nPaints, before + 1);
  // On 100 pixels a range of 1000 gives 50.5 for 505 and 50.9 for 509, both cut to 50. Only 510
  // reaches the next pixel.
  progress.SetPos(505);  // still 50
  progress.SetPos(509);
  EXPECT_EQ(progress.m_nPaints, before + 1);
  progress.SetPos(510);  // 51
  EXPECT_EQ(progress.m_nPaints, before + 2);
  // Equal texts and show flags do not ask for painting either.
  progress.SetShowText(true);
  progress.SetWindowText("");
  QApplication::processEvents();
  EXPECT_EQ(progress.m_nPaints, before + 2);
}

TEST(ProgressDialog, OneBarLayoutCountedFormAndEqualPositions) {
  CDlgTextProgress dialog;
  EXPECT_EQ(dialog.windowTitle(), "VEXAMETRIC 10");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // Text above the bar, both inside the dialog.
  EXPECT_LT(dialog.TextLine()->geometry().bottom(), dialog.Bar()->geometry().top());
  EXPECT_TRUE(dialog.rect().contains(dialog.Bar()->geometry()));
  EXPECT_GT(dialog.Bar()->width(), dialog.width() * 9 / 10);

  dialog.DoModeless();
  EXPECT_TRUE(dialog.isVisible());
  dialog.SetTextInfo("Bilder werden gelesen");
  EXPECT_EQ(dialog.TextLine()->text(), "Bilder werden gelesen");
  dialog.SetProgressBar(5, 0);
  EXPECT_EQ(dialog.Bar()->GetPos(), 500);
  dialog.SetProgressBar(0, 3);
  for (int expected : {33, 66, 100}) {
    dialog.IncProgressBar();
    EXPECT_EQ(dialog.Bar()->GetPos(), expected);
  }
  // Escape does not close it.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
}

TEST(ProgressSingleton, CreatedOnFirstUseAndGoneAfterDestroy) {
  // This holds only if earlier tests have destroyed their dialog.
  EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());
  CDlgTextProgressSingleton::DestroyWindow();  // nothing to destroy
  EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());

  CDlgTextProgressSingleton::Show();
  EXPECT_TRUE(CDlgTextProgressSingleton::IsDlgRunning());
  CDlgTextProgress* dialog = CDlgTextProgressSingleton::Dlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  CDlgTextProgressSingleton::SetTextInfo("Export");
  CDlgTextProgressSingleton::SetProgressBar(1, 3);
  EXPECT_EQ(dialog->Bar()->GetPos(), 33);
  CDlgTextProgressSingleton::SetProgressBar(0, 3);
  CDlgTextProgressSingleton::IncProgressBar();
  CDlgTextProgressSingleton::IncProgressBar();
  EXPECT_EQ(dialog->Bar()->GetPos(), 66);
  CDlgTextProgressSingleton::Hide();
  EXPECT_FALSE(dialog->isVisible());
  CDlgTextProgressSingleton::Show();
  EXPECT_TRUE(dialog->isVisible());

  // QPointer turns null when the dialog is deleted. On the GUI thread this must have happened when
  // DestroyWindow returns, as no events are processed before the check.
  QPointer<CDlgTextProgress> old(dialog);
  CDlgTextProgressSingleton::DestroyWindow();
  EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());
  EXPECT_TRUE(old.isNull());

  // A later call makes a fresh dialog.
  CDlgTextProgressSingleton::SetTextInfo("Neu");
  // Setting a text is enough to create the dialog; Show is not needed. The new bar starts at 0 and
  // not at the 66 of the old one.
  EXPECT_TRUE(CDlgTextProgressSingleton::IsDlgRunning());
  CDlgTextProgress* fresh = CDlgTextProgressSingleton::Dlg();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->TextLine()->text(), "Neu");
  EXPECT_EQ(fresh->Bar()->GetPos(), 0);
  CDlgTextProgressSingleton::DestroyWindow();

  // A dialog destroyed by someone else ends the singleton too.
  CDlgTextProgressSingleton::Show();
  // The singleton must notice a deletion it did not do itself, or it would go on handing out a
  // dead pointer.
  delete CDlgTextProgressSingleton::Dlg();
  EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());
}

TEST(ProgressSingleton, TwoBars) {
  EXPECT_EQ(CDlgTextProgress2Singleton::CalcPercent(5, 0), 500);
  EXPECT_EQ(CDlgTextProgress2Singleton::SetProgressBar1(1, 3), 33);
  EXPECT_EQ(CDlgTextProgress2Singleton::SetProgressBar2(50), 50);
  CDlgTextProgress2Singleton::SetTextInfo("Panorama");
  CDlgTextProgress2* dialog = CDlgTextProgress2Singleton::Dlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Bar1()->GetPos(), 33);
  EXPECT_EQ(dialog->Bar2()->GetPos(), 50);
  EXPECT_EQ(dialog->TextLine()->text(), "Panorama");
  EXPECT_LT(dialog->Bar1()->geometry().bottom(), dialog->Bar2()->geometry().top());
  CDlgTextProgress2Singleton::DestroyWindow();
  EXPECT_FALSE(CDlgTextProgress2Singleton::IsDlgRunning());
}

TEST(ProgressSingleton, FedFromAnotherThreadWhileTheGuiThreadRunsItsLoop) {
  // The count covers the whole process, so it is compared with its value at the start and not with
  // 0.
  const int violations = VxGuiThreadViolations();
  std::atomic<bool> done{false};
  std::atomic<bool> nullDialogOffThread{true};
  std::thread worker([&] {
    CDlgTextProgressSingleton::Show();
    for (int i = 1; i <= 10000; ++i) {
      CDlgTextProgressSingleton::SetTextInfo(QString("Schritt %1").arg(i));
      CDlgTextProgressSingleton::SetProgressBar(i, 10000);
      CDlgTextProgressSingleton::PeekAndPumpMessages();
    }
    // Off the GUI thread Dlg gives null, so a worker never holds a widget; it has to go through
    // the static functions.
    nullDialogOffThread = CDlgTextProgressSingleton::Dlg() == nullptr;
    done = true;
  });
  // The wait runs the event loop, so the worker's requests can be carried out meanwhile. Joining
  // at once would stop the loop for as long as the worker runs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
  worker.join();
  // Requests may still be queued when the worker ends; they are worked off before the final
  // position and text are checked.
  QApplication::processEvents();
  EXPECT_TRUE(nullDialogOffThread);
  ASSERT_TRUE(CDlgTextProgressSingleton::IsDlgRunning());
  CDlgTextProgress* dialog = CDlgTextProgressSingleton::Dlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Bar()->GetPos(), 100);
  EXPECT_EQ(dialog->TextLine()->text(), "Schritt 10000");
  EXPECT_EQ(VxGuiThreadViolations(), violations);

  // Destroyed from the worker: gone at once for IsDlgRunning, and the
  // window goes when the GUI thread runs.
  QPointer<CDlgTextProgress> window(dialog);
  // The GUI thread sits in join here and handles no events, so DestroyWindow must return without
  // waiting for it.
  std::thread([] { CDlgTextProgressSingleton::DestroyWindow(); }).join();
  EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(VxGuiThreadViolations(), violations);
}

}  // namespace
