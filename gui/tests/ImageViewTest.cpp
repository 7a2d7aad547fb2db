// The image view as a widget (offscreen): the pixels it paints at reduced,
// natural and enlarged zoom, where the overlays land, the keys and wheel
// turns it hands the magnifier, copying, and the zoom around the point of
// the last right click.

#include "gui/images/CImageView.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/VxImageViewInput.h"
#include "gui/images/VxImageZoom.h"
#include "gui/images/overlays/VxOverlayPainter.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/testsupport/VxImageViewFixtures.h"
#include "gui/testsupport/VxRecordingServices.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Grabs the viewport alone, without frame and scroll bars, so pixel (x, y) of the result is client
// point (x, y). The grab paints the widget at once, so no event loop has to run first. RGB32 drops
// alpha and leaves plain colours to compare.
QImage Grab(CImageViewBase& view) { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The first client pixel whose colour differs from what expected says, as
// "x,y: got #rrggbb want #rrggbb"; "" when all match.
template <class Expected>
std::string FirstMismatch(const QImage& shot, Expected expected) {
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor want = expected(x, y);
      const QColor got = shot.pixelColor(x, y);
      // Compares the packed 8-bit values, because QColor's own equality also looks at the colour
      // spec and at 16-bit components.
      if (got.rgb() != want.rgb())
        return std::to_string(x) + "," + std::to_string(y) + ": got " + got.name().toStdString() + " want " +
               want.name().toStdString();
    }
  return "";
}

class ImageView : public ::testing::Test {
 protected:
  // For a view shown without an MDI frame. The size is set before the first show, so the initial
  // update and the scroll sizes work on the final client area. Set the screen scale before calling
  // this, as the tests expect the matching zoom level straight afterwards.
  void ShowView(CImageViewBase& view, QSize size) {
    view.resize(size);
    view.show();
    view.OnInitialUpdate();
    view.SetScrollSizes();
  }
};

TEST_F(ImageView, PaintsTheImagePixelsOfEachZoomLevel) {
  // 200 × 120 pattern; the view's client area is 160 × 100 (scroll bars
  // always on, so the client size stays put).
  struct Case {
    int level;
    // In zoomed (device) pixels, not image pixels.
    QPoint scroll;
  };
  // At level -2 the image is 50 × 30, smaller than the client area, so it cannot scroll and the
  // background shows around it. At level 0 it can scroll by 40 × 20, which leaves room for (13,
  // 7). At level 2 it is 800 × 480, and (40, 24) is a whole number of 4-pixel squares.
  for (const Case& c : {Case{-2, {0, 0}}, Case{0, {13, 7}}, Case{2, {40, 24}}}) {
    SCOPED_TRACE(c.level);
    VxRecordingImageView view(VxMakePatternImage(200, 120));
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.screenScale = VxImageZoom::ZoomPercentFromLevel(c.level);
    // Scroll bars and frame take their share of the widget, so they are added on top of the wanted
    // 160 × 100.
    ShowView(view, {160 + view.verticalScrollBar()->sizeHint().width() + 2 * view.frameWidth(),
                    100 + view.horizontalScrollBar()->sizeHint().height() + 2 * view.frameWidth()});
    ASSERT_EQ(view.GetZoomLevel(), c.level);
    view.ScrollTo(c.scroll);
    // A scroll cut short by the scroll range would make every later pixel comparison meaningless,
    // so stop here.
    ASSERT_EQ(view.ScrollPosition(), c.scroll);
    const QImage shot = Grab(view);
    const QSize zoomed = VxImageZoom::ZoomedSize({200, 120}, c.level);
    // The reduced levels are the image averaged down (smooth, not nearest
    // pixels).
    auto reduced = VxMakePatternImage(200, 120);
    Magick::Geometry size(std::max(zoomed.width(), 1), std::max(zoomed.height(), 1));
    // Takes the size literally; otherwise Magick fits the image inside it and keeps the
    // proportions, which may miss the size by a pixel.
    size.aspect(true);
    reduced->scale(size);
    const std::string mismatch = FirstMismatch(shot, [&](int x, int y) {
      const QPoint device = QPoint(x, y) + c.scroll;
      if (device.x() >= zoomed.width() || device.y() >= zoomed.height()) return CImageViewBase::BackgroundColour();
      if (c.level < 0) {
        const Magick::Color p = reduced->pixelColor(device.x(), device.y());
        return QColor(ScaleQuantumToChar(p.redQuantum()), ScaleQuantumToChar(p.greenQuantum()),
                      ScaleQuantumToChar(p.blueQuantum()));
      }
      // Each image pixel fills a square of 2^level device pixels. At level 2, client (1, 0) with
      // scroll (40, 24) is device (41, 24), which shows image pixel (10, 6).
      return VxPatternColour(device.x() >> c.level, device.y() >> c.level);
    });
    EXPECT_EQ(mismatch, "");
  }
}

TEST_F(ImageView, OverlaysLandWhereTheMatrixPutsThem) {
  VxTestPhotoDocument doc(200, 120);
  CImageView view(&doc, VxPhotoDesc(doc.Photo()));
  doc.Photo()->SetScreenScale(200);
  VxRecordingCadDrawer cad;
  // Pixel (30, 50) of the photo's pixel system (y upwards).
  cad.onDraw = [](VxOverlayPainter& p) { p.SetPen(RGB(255, 0, 255), 1); };
  QPoint drawn;
  VxRecordingCommandFacade facade;
  ShowView(view, {200, 150});
  ASSERT_EQ(view.GetZoomLevel(), 1);
  view.ScrollTo({10, 6});
  struct Marker : VxCadSuperimpositionDrawer {
    void Draw(VxOverlayPainter& p, const VxMatrix& m, VxPhoto&) override {
      p.SetPen(RGB(255, 0, 255), 1);
      const VxDevicePoint d = VxOverlayDevice(m, 30, 50);
      p.Dot(d);
      *where = QPoint(d.x, d.y);
    }
    QPoint* where = nullptr;
  } marker;
  // Must be set before the grab, since Draw writes through this pointer while the view paints.
  marker.where = &drawn;
  VxCadSuperimpositionDrawer* previous = VxSetCadSuperimpositionDrawer(&marker);
  const QImage shot = Grab(view);
  // Put back before the checks: marker is a local, and the registration must not outlive it.
  VxSetCadSuperimpositionDrawer(previous);
  // Row 120 − 50 = 70 from the top, at zoom 2, less the scroll.
  const QPoint expected = view.ImageToClient(QPoint(30, 120 - 50));
  EXPECT_EQ(drawn, expected);
  // Spelled out apart from ImageToClient, so that a mistake there cannot hide: (60 - 10, 140 - 6)
  // is (50, 134).
  EXPECT_EQ(expected, QPoint(30 * 2 - 10, 70 * 2 - 6));
  EXPECT_EQ(shot.pixelColor(expected), QColor(255, 0, 255));
  EXPECT_NE(shot.pixelColor(expected + QPoint(3, 3)), QColor(255, 0, 255));
}

TEST_F(ImageView, WheelAndKeysReachTheMagnifierAndShortcutsNever) {
  QWidget window;
  // The window owns both the view and the shortcut, so neither is deleted here.
  auto* view = new VxRecordingImageView(VxMakePatternImage(64, 48), &window);
  int shortcutFired = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), &window);
  QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutFired; });
  window.resize(120, 100);
  view->resize(120, 100);
  window.show();
  // A window shortcut fires only in the active window, so without this the zero count below would
  // prove nothing.
  QApplication::setActiveWindow(&window);
  view->setFocus();
  view->OnInitialUpdate();

  QTest::keyClick(view, Qt::Key_F5);
  QTest::keyClick(view, Qt::Key_C);
  QTest::keyClick(view, Qt::Key_Delete);
  QTest::keyClick(view, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(shortcutFired, 0);
  // The keys arrive as Windows virtual key codes: F5, C, Delete and keypad plus, in the order
  // typed.
  EXPECT_EQ(view->calls, (Calls{"key 116", "key 67", "key 46", "key 107"}));

  view->calls.clear();
  // Emptied first, so that an image left from earlier cannot pass for the copy.
  QApplication::clipboard()->clear();
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(view->calls.empty());
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  // What is copied is the client area as shown, not the 64 × 48 image.
  EXPECT_EQ(QApplication::clipboard()->image().size(), view->viewport()->size());

  auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(10, 10);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  };
  wheel(-120, Qt::NoModifier);
  wheel(240, Qt::NoModifier);
  // The second turn is two notches (240) but gives a single key: the direction counts here, not
  // the distance.
  EXPECT_EQ(view->calls, (Calls{"key 107", "key 109"}));
  view->calls.clear();
  // Shift and Ctrl turns belong to the view (scroll, zoom), not the magnifier.
  wheel(-120, Qt::ShiftModifier);
  wheel(120, Qt::ControlModifier);
  EXPECT_TRUE(view->calls.empty());
  // One Ctrl notch is one level, so the view stood at level 0 before it.
  EXPECT_EQ(view->GetZoomLevel(), 1);

  view->calls.clear();
  QTest::keyClick(view, Qt::Key_Space);
  ASSERT_EQ(view->calls.size(), 1u);
  // Tests for the prefix only; the rest of the text is left open.
  EXPECT_EQ(view->calls[0].rfind("middle ", 0), 0u);
}

TEST_F(ImageView, CtrlWheelZoomsAboutThePointerAndShiftWheelScrolls) {
  VxRecordingImageView view(VxMakePatternImage(1600, 1200));
  view.screenScale = 50;
  ShowView(view, {420, 320});
  ASSERT_EQ(view.GetZoomLevel(), -1);
  view.ScrollTo({37, 21});
  const QPoint pointer(150, 110);
  auto wheel = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(pointer, view.viewport()->mapToGlobal(pointer), QPoint(), delta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
  };
  // Device point (187, 131) at level -1 is image pixel (374, 262). It is taken once, before the
  // loop, so an error that adds up over the three steps would show as well.
  const QPoint under = view.ClientToImage(pointer);
  for (int level : {0, 1, 2}) {
    wheel({0, 120}, Qt::ControlModifier);  // away from the user: closer
    ASSERT_EQ(view.GetZoomLevel(), level);
    // The same image pixel under the pointer (to the coarser level's pixel).
    const QPoint now = view.ClientToImage(pointer);
    EXPECT_LE(std::abs(now.x() - under.x()), 4) << level;
    EXPECT_LE(std::abs(now.y() - under.y()), 4) << level;
  }
  wheel({0, 120}, Qt::ControlModifier);  // no closer than 400 %
  EXPECT_EQ(view.GetZoomLevel(), 2);
  wheel({0, -120}, Qt::ControlModifier);
  EXPECT_EQ(view.GetZoomLevel(), 1);
  // Shift: a notch toward the user scrolls down, away scrolls up.
  const QPoint before = view.ScrollPosition();
  wheel({0, -120}, Qt::ShiftModifier);
  // The view is well away from the image's edges here, so neither this turn nor the one back is
  // cut short by the scroll range.
  EXPECT_EQ(view.ScrollPosition(), before + QPoint(0, VxImageViewInput::kWheelScrollPixels));
  wheel({0, 120}, Qt::ShiftModifier);
  EXPECT_EQ(view.ScrollPosition(), before);
  EXPECT_TRUE(view.calls.empty());  // nothing reached the magnifier
}

TEST_F(ImageView, ZoomFromTheMenuCentresThePointOfTheRightClick) {
  VxTestPhotoDocument doc(1600, 1200);
  doc.Photo()->SetScreenScale(25);
  QMdiArea area;
  area.resize(900, 700);
  // Adding the view to the area hands over its ownership. The document is declared before the
  // area, so it outlives the view that points to it.
  auto* view = new CImageView(&doc, VxPhotoDesc(doc.Photo()));
  QMdiSubWindow* frame = area.addSubWindow(view);
  area.show();
  frame->show();
  view->OnInitialUpdate();
  ASSERT_EQ(view->GetZoomLevel(), -2);

  // The static magnifier's last position is image pixel (800, 600).
  CMagnifier* magnifier = CImageViewBase::GetMagnifier();
  ASSERT_NE(magnifier, nullptr);
  magnifier->SetMagnfierMode(CMagnifier::kStatic);
  const QPoint client = view->ImageToClient({800, 600});
  // The zoom is centred on the magnifier's last position, so the pointer has to move there before
  // the click.
  QTest::mouseMove(view->viewport(), client);
  ASSERT_EQ(magnifier->LastPosition(), QPoint(800, 600));

  VxRecordingImagePopupMenu menu;
  // Stands in for the user's choice: the zoom command runs while the menu is up, inside the
  // mouseClick below.
  menu.onShow = [](CImageViewBase* v) { v->OnCommand(CImageViewBase::kZoom400); };
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, client);
  ASSERT_EQ(menu.calls.size(), 1u);
  const std::string& shown = menu.calls[0];
  EXPECT_EQ(shown.substr(shown.size() - 7), " 25 1 7");  // 25 %, static, photo 7
  EXPECT_EQ(view->GetZoomLevel(), 2);
  EXPECT_EQ(doc.Photo()->GetScreenScale(), 400);
  const QSize window = view->viewport()->size();
  // Image pixel (800, 600) lies at (3200, 2400) when enlarged four times; taking off half the
  // window puts it in the middle.
  EXPECT_EQ(view->ScrollPosition(), QPoint(800 * 4 - window.width() / 2, 600 * 4 - window.height() / 2));
  const QPoint centre = view->ClientToImage(QPoint(window.width() / 2, window.height() / 2));
  EXPECT_EQ(centre, QPoint(800, 600));
  EXPECT_TRUE(view->IsCommandChecked(CImageViewBase::kZoom400));
  EXPECT_TRUE(view->IsCommandChecked(CImageViewBase::kMagnifierStatic));
}

TEST_F(ImageView, ThumbDragAtFourTimesKeepsWholePixelsAndNoImageIsHarmless) {
  VxRecordingImageView view(VxMakePatternImage(200, 120));
  view.screenScale = 400;
  ShowView(view, {160, 100});
  ASSERT_EQ(view.GetZoomLevel(), 2);
  view.horizontalScrollBar()->setSliderDown(true);
  // Emitted by hand as a drag would do. Position 13 falls inside a 4-pixel square and goes down to
  // its start, 12.
  emit view.horizontalScrollBar()->sliderMoved(13);
  EXPECT_EQ(view.ScrollPosition().x(), 12);

  VxRecordingImageView empty(nullptr);
  ShowView(empty, {160, 100});
  EXPECT_EQ(empty.horizontalScrollBar()->maximum(), 0);
  // Without an image the commands still count as handled, and the 25 % zoom is even taken over,
  // hence level -2 below.
  for (int id : {int(CImageViewBase::kZoom25), int(CImageViewBase::kRotate), int(CImageViewBase::kCopy)})
    EXPECT_TRUE(empty.OnCommand(id));
  EXPECT_EQ(empty.GetZoomLevel(), -2);
  const QImage shot = Grab(empty);
  EXPECT_EQ(shot.pixelColor(5, 5), CImageViewBase::BackgroundColour());
}

TEST_F(ImageView, ChangedPixelsAreShownAfterARegenerationAndTheProcessingDialogOpensOnce) {
  VxTestPhotoDocument doc(200, 120);
  doc.Photo()->SetScreenScale(50);
  QMdiArea area;
  area.resize(600, 400);
  auto* view = new CImageView(&doc, VxPhotoDesc(doc.Photo()));
  QMdiSubWindow* frame = area.addSubWindow(view);
  area.show();
  frame->show();
  view->OnInitialUpdate();
  ASSERT_EQ(view->GetZoomLevel(), -1);
  const QColor before = Grab(*view).pixelColor(0, 0);

  // The photo's image mirrored in place: the reduced level is built anew.
  VexaGmImage* image = view->GetImage(false);
  ASSERT_NE(image, nullptr);
  image->MirrorHorizontal();
  ASSERT_TRUE(VxAttributeGUI::Regen(doc.Photo()));
  const QColor after = Grab(*view).pixelColor(0, 0);
  EXPECT_NE(after, before);
  // The reduced level averages the image's pixels.
  VexaGmImage reduced(*image);
  Magick::Geometry half(100, 60);
  half.aspect(true);
  reduced.scale(half);
  const Magick::Color p = reduced.pixelColor(0, 0);
  EXPECT_EQ(after, QColor(ScaleQuantumToChar(p.redQuantum()), ScaleQuantumToChar(p.greenQuantum()),
                          ScaleQuantumToChar(p.blueQuantum())));

  // Mirroring is for orthophotos only: nothing happens to this photo.
  EXPECT_TRUE(view->OnCommand(CImageViewBase::kMirrorVertical));
  EXPECT_EQ(Grab(*view).pixelColor(0, 0), after);

  // One image processing dialog per view; its item is greyed while open.
  EXPECT_TRUE(view->IsCommandEnabled(CImageViewBase::kImageProcessing));
  view->OnCommand(CImageViewBase::kImageProcessing);
  EXPECT_FALSE(view->IsCommandEnabled(CImageViewBase::kImageProcessing));
  // Sent straight to the view, past the greyed menu item, so the command itself has to refuse a
  // second dialog.
  view->OnCommand(CImageViewBase::kImageProcessing);
  EXPECT_EQ(view->findChildren<QDialog*>().size(), 1);
}

}  // namespace
