// The magnifier's windows (offscreen): the eight cross hairs on the
// screen, measuring through clicks and keys of an image view, the zoom keys
// and caption of the static window, the steps of the floating window, and
// the choices one magnifier saves for the next.

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControl.h"
#include "gui/common/CCaptionButton.h"
#include "gui/images/CImageView.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/CMagnifyWindows.h"
#include "gui/images/VxCrossHair.h"
#include "gui/images/VxMagnifierGeometry.h"
#include "gui/images/VxMagnifierSettings.h"
#include "gui/testsupport/VxImageViewFixtures.h"
#include "gui/testsupport/VxRecordingDigitizer.h"
#include "gui/testsupport/VxRecordingServices.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

using Calls = std::vector<std::string>;

const QColor kCross(255, 0, 0);  // the default cross-hair colour

// A photo window in an MDI area, its photo's image a flat grey.
struct PhotoWindow {
  explicit PhotoWindow(bool grey = false) : doc(200, 120) {
    if (grey)
      VxAttributeImage::Find(doc.Photo())->SetImage(new VexaGmImage(GearRect(0, 0, 200, 120), Magick::Color("gray50")));
    area.resize(600, 400);
    view = new CImageView(&doc, VxPhotoDesc(doc.Photo()));
    QMdiSubWindow* frame = area.addSubWindow(view);
    area.show();
    frame->show();
    view->OnInitialUpdate();
  }
  VxTestPhotoDocument doc;
  QMdiArea area;
  CImageView* view;
};

TEST(MagnifierWindow, CrossHairsShowTheirGapsLinesAndCircles) {
  PhotoWindow window(true);
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kStatic);
  magnifier.OnMButtonDown(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {100, 60}, {});
  CStaticMagnifyWindow* lens = magnifier.StaticWindow();
  ASSERT_NE(lens, nullptr);
  // The dashes start at the window's edges, so their phase at the gap
  // changes with the lens size: nine sizes cover the dash-dot period.
  for (int grow = 0; grow < 9; ++grow, lens->ResizeBy(1)) {
    SCOPED_TRACE(testing::Message() << "lens " << lens->width() << " x " << lens->height());
    for (int type = 0; type < VxCrossHairShape::kTypes; ++type) {
      SCOPED_TRACE(type);
      lens->SetCrossHair(type);
      const QImage shot = lens->grab().toImage();
      const QRect source = lens->SourceRect();
      ASSERT_FALSE(source.isEmpty());
      const VxCrossHairShape cross =
          VxCrossHairShape::Make(type, lens->Zoom(), QPoint(100, 60) - source.topLeft(), false, false, lens->size());
      int red = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) red += shot.pixelColor(x, y) == kCross;
      if (type == VxCrossHairShape::kNone) {
        EXPECT_EQ(red, 0);
        continue;
      }
      // Nothing in the gap around the centre.
      const int gap = std::max(4 - cross.penWidth / 2, 2) + 1;
      for (int dy = -gap; dy <= gap; ++dy)
        for (int dx = -gap; dx <= gap; ++dx)
          EXPECT_NE(shot.pixelColor(cross.centre + QPoint(dx, dy)), kCross) << dx << "," << dy;
      // Every line and tick shows along a good part of its length.
      for (const QLine& line : cross.lines) {
        const int steps = std::max(std::abs(line.dx()), std::abs(line.dy()));
        int on = 0;
        for (int i = 0; i <= steps; ++i) {
          const QPoint p(line.x1() + (steps ? line.dx() * i / steps : 0),
                         line.y1() + (steps ? line.dy() * i / steps : 0));
          on += shot.rect().contains(p) && shot.pixelColor(p) == kCross;
        }
        EXPECT_GE(on * 3, steps) << line.x1() << "," << line.y1() << " " << line.x2() << "," << line.y2();
      }
      // Circles at their radii.
      for (int r : cross.radii) {
        int on = 0, inside = 0;
        for (int a = 0; a < 360; a += 3) {
          const double t = a * M_PI / 180;
          const QPoint p = cross.centre + QPoint(int(std::lround(r * std::cos(t))), int(std::lround(r * std::sin(t))));
          if (!shot.rect().contains(p)) continue;
          ++inside;
          bool hit = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              hit |= shot.rect().contains(p + QPoint(dx, dy)) && shot.pixelColor(p + QPoint(dx, dy)) == kCross;
          on += hit;
        }
        if (inside > 0) {
          EXPECT_GE(on * 2, inside) << "radius " << r;
        }
      }
      if (type == 2 || type == 3) {
        EXPECT_GT(cross.lines.size(), 4u);  // ticks
      }
      if (type == 6) {
        EXPECT_EQ(cross.radii.size(), 3u);
      }
      if (type == 7) {
        EXPECT_EQ(cross.radii.size(), 10u);
      }
    }
  }
}

TEST(MagnifierWindow, ClicksAndKeysOfTheViewMeasureInTheStaticWindow) {
  PhotoWindow window;
  VxRecordingDigitizer digitizer;
  CMagnifier* magnifier = CImageViewBase::GetMagnifier();
  ASSERT_NE(magnifier, nullptr);
  magnifier->SetMagnfierMode(CMagnifier::kStatic);
  // Two quick moves: the second one updates the static window when the
  // gathered moves are painted.
  const QPoint client = window.view->ImageToClient({40, 32});
  QTest::mouseMove(window.view->viewport(), client - QPoint(1, 0));
  QTest::mouseMove(window.view->viewport(), client);
  ASSERT_TRUE(QTest::qWaitFor([magnifier] { return !magnifier->HasPendingMove(); }, 2000));
  CStaticMagnifyWindow* lens = magnifier->StaticWindow();
  ASSERT_NE(lens, nullptr);
  ASSERT_EQ(magnifier->LastPosition(), QPoint(40, 32))
      << window.view->GetZoomLevel() << " " << client.x() << "," << client.y();
  ASSERT_EQ(lens->Position(), QPointF(40, 32));
  EXPECT_TRUE(lens->IsAutoMeasurePending());

  QTest::mouseClick(window.view->viewport(), Qt::LeftButton, {}, client);
  window.view->setFocus();
  QTest::keyClick(window.view, Qt::Key_F5);
  QTest::keyClick(window.view, Qt::Key_Delete);
  // Row 32 of a 120-row image is y = 88 upwards.
  EXPECT_EQ(digitizer.calls, (Calls{"2D 0 7 40 88 0 0", "2D 0 7 40 88 116 0", "DEL 7 7 40 88"}));

  // Keypad + five times stops at 3200 %, − stops at 50 %.
  for (int i = 0; i < 6; ++i) QTest::keyClick(window.view, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(lens->Zoom(), VxMagnifierGeometry::kMaxZoom);
  EXPECT_EQ(lens->Frame()->windowTitle(), QString("Lupe 3200%             40.0  32.0"));
  for (int i = 0; i < 8; ++i) QTest::keyClick(window.view, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(lens->Zoom(), VxMagnifierGeometry::kMinZoom);
  EXPECT_TRUE(lens->Frame()->windowTitle().startsWith("Lupe 50%"));

  // An arrow moves the position by one pixel, by ten with Ctrl.
  QTest::keyClick(window.view, Qt::Key_Right);
  QTest::keyClick(window.view, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(lens->Position(), QPointF(41, 42));
  lens->SetZoom(VxMagnifierGeometry::kStartZoom);
}

TEST(MagnifierWindow, StaticWindowAlwaysShowsTheLastMoveAndAClickMeasuresThere) {
  PhotoWindow window;
  VxRecordingDigitizer digitizer;
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kStatic);
  VexaGmImage* image = window.view->GetImage(false);
  VxPhoto* photo = window.doc.Photo();
  magnifier.OnMouseMove(window.view, image, photo, {}, {50, 40}, {});
  CStaticMagnifyWindow* lens = magnifier.StaticWindow();
  ASSERT_NE(lens, nullptr);
  ASSERT_TRUE(lens->Window()->isVisible());
  // One small move after a pause is shown, however slow the hand.
  QTest::qWait(150);
  magnifier.OnMouseMove(window.view, image, photo, {}, {51, 40}, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !magnifier.HasPendingMove(); }, 2000));
  EXPECT_EQ(lens->Position(), QPointF(51, 40));
  // A burst ends on its last move.
  for (int x = 60; x <= 90; ++x) magnifier.OnMouseMove(window.view, image, photo, {}, {x, 45}, {});
  EXPECT_TRUE(magnifier.HasPendingMove());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !magnifier.HasPendingMove(); }, 2000));
  EXPECT_EQ(lens->Position(), QPointF(90, 45));
  // A click right behind a move measures where the move went.
  magnifier.OnMouseMove(window.view, image, photo, {}, {20, 30}, {});
  magnifier.OnMouseMove(window.view, image, photo, {}, {21, 30}, {});
  magnifier.OnLButtonDown(window.view, image, photo, {}, {21, 30}, {});
  EXPECT_EQ(lens->Position(), QPointF(21, 30));
  EXPECT_EQ(digitizer.calls, (Calls{"2D 0 7 21 90 0 0"}));
}

TEST(MagnifierWindow, StaticWindowHidesWithItsImageWindowAndComesBackAtTheNextMove) {
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kStatic);
  {
    PhotoWindow window;
    magnifier.OnMouseMove(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {30, 30}, {});
    ASSERT_NE(magnifier.StaticWindow(), nullptr);
    ASSERT_TRUE(magnifier.StaticWindow()->Window()->isVisible());
    magnifier.OnMouseMove(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {31, 30}, {});
    // The image window closes (its view goes with the pending move).
    magnifier.ViewWillBeDeleted(window.view);
    EXPECT_FALSE(magnifier.StaticWindow()->Window()->isVisible());
    EXPECT_FALSE(magnifier.HasPendingMove());
    EXPECT_EQ(magnifier.StaticWindow()->View(), nullptr);
  }
  PhotoWindow next;
  magnifier.OnMouseMove(next.view, next.view->GetImage(false), next.doc.Photo(), {}, {12, 14}, {});
  EXPECT_TRUE(magnifier.StaticWindow()->Window()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !magnifier.HasPendingMove(); }, 2000));
  EXPECT_EQ(magnifier.StaticWindow()->Position(), QPointF(12, 14));
}

// The number of the next measurement follows a change that comes without a
// move (a number typed into a dialog, a renumbering).
TEST(MagnifierWindow, TheShownNextNumberFollowsAChangeWithoutAMove) {
  VxMeasure measure;
  measure.GetControl().AssignMeasId(7, false);
  PhotoWindow window;
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kStatic);
  magnifier.OnMouseMove(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {30, 30}, {});
  CStaticMagnifyWindow* lens = magnifier.StaticWindow();
  ASSERT_NE(lens, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lens->ShownNumber() == 7; }, 2000));
  measure.GetControl().AssignMeasId(12, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return lens->ShownNumber() == 12; }, 2000)) << lens->ShownNumber();
}

TEST(MagnifierWindow, ClosingTheImageWindowStopsTheFloatingWindowAndItsStatusHint) {
  QMainWindow main;
  auto* bar = new QStatusBar;
  main.setStatusBar(bar);
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.resize(700, 500);
  VxTestPhotoDocument doc(200, 120);
  auto* view = new CImageView(&doc, VxPhotoDesc(doc.Photo()));
  QMdiSubWindow* frame = area->addSubWindow(view);
  main.show();
  frame->show();
  view->OnInitialUpdate();
  CMagnifier* magnifier = CImageViewBase::GetMagnifier();
  ASSERT_NE(magnifier, nullptr);
  magnifier->SetMagnfierMode(CMagnifier::kFloating);
  magnifier->OnMButtonDown(view, view->GetImage(false), doc.Photo(), {}, {50, 50}, {});
  ASSERT_NE(magnifier->FloatingWindow(), nullptr);
  EXPECT_EQ(bar->currentMessage(), QString("Esc beendet"));
  magnifier->OnKeyDown(VxVk::kEscape, 1, 0);
  EXPECT_EQ(bar->currentMessage(), QString());
  // Started again, then its image window closes.
  magnifier->OnMButtonDown(view, view->GetImage(false), doc.Photo(), {}, {50, 50}, {});
  magnifier->OnMButtonDown(view, view->GetImage(false), doc.Photo(), {}, {50, 50}, {});
  ASSERT_NE(magnifier->FloatingWindow(), nullptr);
  ASSERT_TRUE(magnifier->FloatingWindow()->isVisible());
  delete frame;
  EXPECT_EQ(magnifier->FloatingWindow(), nullptr);
  EXPECT_EQ(bar->currentMessage(), QString());
  magnifier->SetMagnfierMode(CMagnifier::kStatic);
}

TEST(MagnifierWindow, FloatingWindowMovesByStepsNotByTheMouseDistance) {
  PhotoWindow window;
  VxRecordingDigitizer digitizer;
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kFloating);
  VexaGmImage* image = window.view->GetImage(false);
  VxPhoto* photo = window.doc.Photo();
  magnifier.OnMButtonDown(window.view, image, photo, {}, {50, 50}, {});
  CFloatingMagnifyWindow* lens = magnifier.FloatingWindow();
  ASSERT_NE(lens, nullptr);
  ASSERT_TRUE(lens->IsActive());
  EXPECT_EQ(lens->Position(), QPointF(50, 50));
  // Shift: half a pixel per move of at least 4 image pixels, however far.
  magnifier.OnMouseMove(window.view, image, photo, {}, {80, 50}, Qt::ShiftModifier);
  magnifier.OnMouseMove(window.view, image, photo, {}, {82, 50}, Qt::ShiftModifier);  // too short
  magnifier.OnMouseMove(window.view, image, photo, {}, {82, 40}, Qt::ShiftModifier);
  EXPECT_EQ(lens->Position(), QPointF(50.5, 49.5));
  magnifier.OnMouseMove(window.view, image, photo, {}, {90, 40}, Qt::ControlModifier);
  EXPECT_EQ(lens->Position(), QPointF(60.5, 49.5));
  magnifier.OnKeyDown('A', 1, 0);
  EXPECT_EQ(digitizer.calls, (Calls{"2D 0 7 60.5 70.5 65 0"}));
  magnifier.OnKeyDown(VxVk::kEscape, 1, 0);
  EXPECT_FALSE(lens->IsActive());
  EXPECT_FALSE(lens->isVisible());
}

TEST(MagnifierWindow, ModeAndCrossHairSavedByOneMagnifierReadByTheNext) {
  PhotoWindow window;
  {
    CMagnifier first;
    first.SetMagnfierMode(CMagnifier::kStatic);
    first.OnMButtonDown(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {10, 10}, {});
    ASSERT_NE(first.StaticWindow(), nullptr);
    const int start = first.StaticWindow()->CrossHair();
    // The cross-hair button eight times comes back to the start, then once more.
    for (int i = 0; i < 9; ++i) first.StaticWindow()->CaptionButton(CStaticMagnifyWindow::kCrossHairButton)->click();
    EXPECT_EQ(first.StaticWindow()->CrossHair(), VxCrossHairShape::Next(start));
    first.StaticWindow()->CaptionButton(CStaticMagnifyWindow::kAutoContrastButton)->click();
    EXPECT_TRUE(first.StaticWindow()->AutoContrast());
    first.SetMagnfierMode(CMagnifier::kFloating);
    EXPECT_EQ(VxMagnifierSettings::Load().crossHair, VxCrossHairShape::Next(start));
  }
  CMagnifier second;
  EXPECT_EQ(second.GetMode(), CMagnifier::kFloating);
  second.SetMagnfierMode(CMagnifier::kStatic);
  second.OnMButtonDown(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {10, 10}, {});
  ASSERT_NE(second.StaticWindow(), nullptr);
  EXPECT_EQ(second.StaticWindow()->CrossHair(), VxMagnifierSettings::Load().crossHair);
  EXPECT_FALSE(second.StaticWindow()->AutoContrast());  // not kept
}

TEST(MagnifierWindow, EndOfTheEventLoopClosesTheMagnifierAndTheStaticWindowSavesItsPlace) {
  PhotoWindow window;
  CMagnifier* magnifier = CImageViewBase::GetMagnifier();
  ASSERT_NE(magnifier, nullptr);
  magnifier->SetMagnfierMode(CMagnifier::kStatic);
  magnifier->OnMButtonDown(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {10, 10}, {});
  ASSERT_NE(magnifier->StaticWindow(), nullptr);
  QDockWidget* frame = magnifier->StaticWindow()->Frame();
  frame->move(frame->pos() + QPoint(37, 21));
  const QRect place = frame->frameGeometry();

  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  qApp->exec();
  EXPECT_EQ(CImageViewBase::GetMagnifier(), nullptr);
  EXPECT_EQ(CWinPosSize(QRect(), "CStaticMagnifyWindow").GetRect(), place);
  // The next view makes a new one.
  PhotoWindow next;
  EXPECT_NE(CImageViewBase::GetMagnifier(), nullptr);
}

// A 200 × 120 grey photo with a dark disc of radius 6 around pixel (60, 40).
VexaGmImage* DiscImage() {
  std::vector<std::uint8_t> bytes(200 * 120 * 3);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const double dx = x - 60, dy = y - 40;
      const std::uint8_t grey = dx * dx + dy * dy <= 36 ? 40 : 210;
      for (int c = 0; c < 3; ++c) bytes[std::size_t((y * 200 + x) * 3 + c)] = grey;
    }
  auto* image = new VexaGmImage();
  image->read(200u, 120u, "RGB", Magick::CharPixel, bytes.data());
  return image;
}

TEST(MagnifierWindow, RestingMagnifierMeasuresTheTargetUnderItWhileTheTargetDialogIsOpen) {
  PhotoWindow window;
  VxAttributeImage::Find(window.doc.Photo())->SetImage(DiscImage());
  VxRecordingDigitizer digitizer;
  VxFakeTargetScanDialog dialog;
  dialog.settings.detectMode = 4;
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kStatic);
  magnifier.OnMButtonDown(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {62, 43}, {});
  CStaticMagnifyWindow* lens = magnifier.StaticWindow();
  ASSERT_NE(lens, nullptr);
  EXPECT_TRUE(lens->IsAutoMeasurePending());
  lens->OnAutoMeasure();
  ASSERT_EQ(digitizer.calls.size(), 1u);
  EXPECT_EQ(dialog.calls.size(), 1u);
  // "2D id photo x y key suggestion": the disc's centre, row 40 is y = 80.
  std::istringstream sent(digitizer.calls[0]);
  std::string kind;
  unsigned id = 0, photo = 0;
  double x = 0, y = 0;
  int key = 0, suggestion = 0;
  sent >> kind >> id >> photo >> x >> y >> key >> suggestion;
  EXPECT_EQ(kind, "2D");
  EXPECT_NEAR(x, 60, 0.75);
  EXPECT_NEAR(y, 80, 0.75);
  EXPECT_EQ(key, '0');
  EXPECT_EQ(suggestion, 1);

  // With the dialog closed a réseau cross is looked for instead (none here:
  // the digitizer does not ask for it), and nothing is measured.
  dialog.running = false;
  digitizer.calls.clear();
  lens->OnAutoMeasure();
  EXPECT_TRUE(digitizer.calls.empty());
  EXPECT_EQ(dialog.calls.size(), 1u);

  // A double click on the static window opens the dialog.
  QTest::mouseDClick(lens, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(dialog.calls.back(), "Dlg");
}

TEST(MagnifierWindow, FloatingWindowStopsWhenTheDigitizerIsSwitchedOff) {
  PhotoWindow window;
  VxRecordingDigitizer digitizer;
  CMagnifier magnifier;
  magnifier.SetMagnfierMode(CMagnifier::kFloating);
  magnifier.OnMButtonDown(window.view, window.view->GetImage(false), window.doc.Photo(), {}, {50, 50}, {});
  CFloatingMagnifyWindow* lens = magnifier.FloatingWindow();
  ASSERT_NE(lens, nullptr);
  digitizer.SetEnabled(true);  // a change that leaves it on
  EXPECT_TRUE(lens->IsActive());
  digitizer.SetEnabled(false);
  EXPECT_FALSE(lens->IsActive());
  EXPECT_FALSE(lens->isVisible());
}

}  // namespace
