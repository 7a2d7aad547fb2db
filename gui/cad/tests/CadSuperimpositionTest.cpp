// The superimposed drawing elements: how they are drawn on a photo of a
// radially distorted camera, the repaints that follow list changes, the
// list dialog and the selection loop of a CAD host.

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "gui/cad/CCadSuperImpListCtrl.h"
#include "gui/cad/CDlgCadSuperimposition.h"
#include "gui/cad/VxCadSuperimposition.h"
#include "gui/cad/VxCadSuperimpositionGui.h"
#include "gui/common/VxCadHostPresence.h"
#include "gui/common/VxCadSuperimposedItem.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/testsupport/VxRecordingPainter.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Figure = VxRecordedFigure;

// A photo window that counts its repaints.
class CountingView : public VxPhotoViewLink, public VxRepaintableView {
 public:
  // The counter belongs to the test. InvalidateView is the one override that touches it; the
  // others do nothing or return null or false.
  explicit CountingView(int* count) : m_pCount(count) {}
  VxProject* GetProject() const override { return nullptr; }
  void CloseView() override {}
  bool RegenImageView() override { return false; }
  void SetWindowPosition() override {}
  bool SetAsMagnifierParent(VxPhoto*) override { return false; }
  bool FlashWindow() override { return false; }
  void PhotoWillBeDeleted(VxPhoto*) override {}
  void InvalidateView() override { ++*m_pCount; }

 private:
  int* m_pCount;
};

// At 0.008 mm per pixel the 3000 x 2000 image measures 24 x 16 mm, so the image coordinates given
// to OnRay reach about 12 mm sideways and 8 mm up or down from the centre.
orient_test::KitScene DistortedFacade() {
  orient_test::KitCamera camera;
  camera.a1 = 1e-4;  // about 24 pixels at the corners
  camera.width = 3000;
  camera.height = 2000;
  camera.pixel = 0.008;
  return orient_test::Facade(2, 4, 7, camera);
}

// Fetches the instance on every call. Tests destroy the singleton and go on adding elements, so a
// reference kept across Destroy() would dangle.
VxCadSuperimpDrawItemList& List() { return *VxCadSuperimpDrawItemListSingleton::Instance(); }

// The object point seen at the corrected image point (x, y) (mm) of the
// kit photo, at distance scale * c along its ray.
VxPoint3d OnRay(const orient_test::KitPhoto& photo, double c, double x, double y, double scale = 0.5) {
  // The camera looks along its negative z axis, so the ray through image point (x, y) is (x, y,
  // -c) in camera axes. R turns it into object axes and X0 moves it to the projection centre. A
  // different positive scale gives another point on the same ray and so the same image point.
  const double d[3] = {x, y, -c};
  double X[3];
  for (int i = 0; i < 3; ++i)
    X[i] = photo.X0[i] + scale * (photo.R[i][0] * d[0] + photo.R[i][1] * d[1] + photo.R[i][2] * d[2]);
  return {X[0], X[1], X[2]};
}

// Colour, vertices and visibility are set before Add, because Add already makes the photo views
// repaint. Tests keep the returned pointer to change the element later and leave its deletion to
// the list.
VxCadSuperimpDrawItem* AddItem(std::vector<VxPoint3d> vertices, COLORREF colour = RGB(255, 0, 0)) {
  auto* item = new VxCadSuperimpDrawItem;
  item->m_Vertices = std::move(vertices);
  item->m_Color = colour;
  item->SetVisible(true);
  List().Add(item);
  return item;
}

// Shared set-up: an oriented photo of the distorted camera with the superimposition attribute
// already attached. The photo and attribute pointers lead into m_Kit and are valid while it lives.
class CadSuperimposition : public ::testing::Test {
 protected:
  CadSuperimposition() : m_Kit(DistortedFacade()) {
    m_pPhoto = m_Kit.Photo(1);
    m_pAttribute = VxAttributeCADSuperimposition::Find(m_pPhoto, true);
  }
  // The element list is a singleton that outlives the fixture; elements left in it would show up
  // in the next test's drawings and counts.
  ~CadSuperimposition() override { VxCadSuperimpDrawItemListSingleton::Destroy(); }

  // Turns the zoom into a power-of-two level, 0.5 to -1, 1 to 0 and 4 to 2, and returns the
  // figures in the order they were painted. A zoom between two powers would be rounded to the
  // nearest level.
  std::vector<Figure> Draw(double zoom = 1.0) {
    VxRecordingPainter painter;
    const int level = static_cast<int>(std::lround(std::log2(zoom)));
    m_pAttribute->Draw(painter, VxOverlayMatrix(level, m_Kit.Truth().camera.height));
    return painter.figures;
  }
  const orient_test::KitPhoto& Truth() { return *m_Kit.Truth().FindPhoto(1); }
  double C() const { return m_Kit.Truth().camera.c; }
  const VxRegion& Biko() { return m_pPhoto->GetBikoRegion(); }

  orient_test::KitProject m_Kit;
  VxPhoto* m_pPhoto;
  VxAttributeCADSuperimposition* m_pAttribute;
};

// Find's second argument says whether a missing attribute is created. The fixture has already
// created one on photo 1, so both lookups must return that same object and not a second one.
TEST_F(CadSuperimposition, FindAndShowAttachOneAttributeToOrientedPhotosOnly) {
  // Even with creation requested, a null photo yields null.
  EXPECT_EQ(VxAttributeCADSuperimposition::Find(nullptr, true), nullptr);
  EXPECT_EQ(VxAttributeCADSuperimposition::Find(m_pPhoto, false), m_pAttribute);
  EXPECT_EQ(VxAttributeCADSuperimposition::Find(m_pPhoto, true), m_pAttribute);
  VxPhoto* second = m_Kit.Photo(2);
  // Without its orientation flag photo 2 is passed over by Show. Once the flag is back, a second
  // Show attaches what the first one left out.
  second->SetHasAOR(false);
  VxAttributeCADSuperimposition::Show(&m_Kit.Project());
  EXPECT_EQ(VxAttributeCADSuperimposition::Find(second, false), nullptr);
  second->SetHasAOR(true);
  VxAttributeCADSuperimposition::Show(&m_Kit.Project());
  EXPECT_NE(VxAttributeCADSuperimposition::Find(second, false), nullptr);
}

// The attribute stays attached when the orientation flag goes, so drawing itself has to check the
// flag. The first expectation proves that the element would otherwise appear.
TEST_F(CadSuperimposition, NothingOnAPhotoThatIsNotOriented) {
  AddItem({OnRay(Truth(), C(), 0, 0)});
  EXPECT_FALSE(Draw().empty());
  m_pPhoto->SetHasAOR(false);
  EXPECT_TRUE(Draw().empty());
}

// The label starts with the object id and gets the name after a colon if there is one: id 17 gives
// "17" for an empty name and "17: P-17" otherwise.
TEST_F(CadSuperimposition, PointElementsCircleAndLabel) {
  struct Row {
    const char* name;
    bool showLabel;
    const char* label;  // null: no text
  } rows[] = {{"", true, "17"}, {"P-17", true, "17: P-17"}, {"P-17", false, nullptr}};
  const VxPoint3d X = OnRay(Truth(), C(), 3.0, -2.0);
  // The object coordinates go in through the constructor; ConvertBiko fills X and Y with the pixel
  // position, distortion included.
  VxPoint pixel(0, X.x, X.y, X.z);
  ASSERT_TRUE(m_pPhoto->ConvertBiko(&pixel, ObjectToPixel));
  // The expected centre lies half a pixel off the projected position in both axes. The tolerance
  // of 1 below absorbs the rounding to whole device pixels.
  const VxDevicePoint centre =
      VxOverlayDevice(VxOverlayMatrix(0, m_Kit.Truth().camera.height), pixel.X + 0.5, pixel.Y - 0.5);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts every row with an empty list; otherwise figures[0] would be the circle of an earlier
    // row.
    VxCadSuperimpDrawItemListSingleton::Destroy();
    VxCadSuperimpDrawItem* item = AddItem({X});
    item->SetName(row.name);
    // These fields change after Add without a notification, which is enough here because Draw
    // reads the element afresh.
    item->m_nObjectId = 17;
    item->m_bShowLabel = row.showLabel;
    item->m_ColorObjectId = RGB(0, 0, 255);
    const std::vector<Figure> figures = Draw();
    ASSERT_GE(figures.size(), 1u);
    EXPECT_EQ(figures[0].kind, Figure::Ellipse);
    // An ellipse is recorded as two opposite corners of its bounding box, so their mean is the
    // centre.
    const int cx = (figures[0].points[0].x + figures[0].points[1].x) / 2;
    const int cy = (figures[0].points[0].y + figures[0].points[1].y) / 2;
    EXPECT_NEAR(cx, centre.x, 1);
    EXPECT_NEAR(cy, centre.y, 1);
    if (row.label == nullptr) {
      EXPECT_EQ(figures.size(), 1u);
      continue;
    }
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[1].kind, Figure::Text);
    EXPECT_EQ(figures[1].text, row.label);
    // The text takes m_ColorObjectId, blue here, and not the element's own red.
    EXPECT_EQ(figures[1].colour, RGB(0, 0, 255));
    // The text is anchored one device pixel further in x and y than the circle's centre.
    EXPECT_EQ(figures[1].points[0], (VxDevicePoint{cx + 1, cy + 1}));
  }
}

// The radius starts at 3 and doubles with each level above 0, and the pen grows by 1 per level.
// Zoom 4 is level 2, which gives pen 3, radius 12 and a box 24 wide. At zoom 0.5 both keep their
// values for zoom 1 instead of shrinking.
TEST_F(CadSuperimposition, PenAndRadiusFollowTheZoom) {
  struct Row {
    double zoom;
    int pen;
    int radius;
  } rows[] = {{0.5, 1, 3}, {1.0, 1, 3}, {2.0, 2, 6}, {4.0, 3, 12}};
  AddItem({OnRay(Truth(), C(), 0, 0)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zoom);
    const std::vector<Figure> figures = Draw(row.zoom);
    // One figure also means that a new element shows no label unless m_bShowLabel is set.
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].width, row.pen);
    EXPECT_EQ(figures[0].points[1].x - figures[0].points[0].x, 2 * row.radius);
    EXPECT_EQ(figures[0].points[1].y - figures[0].points[0].y, 2 * row.radius);
  }
}

// Distance from p to the polyline through the points.
double DistanceToCurve(double px, double py, const std::vector<std::array<double, 2>>& curve) {
  // A curve with fewer than two points has no segment and returns this huge value, which fails an
  // upper-bound check instead of passing it.
  double best = 1e300;
  for (size_t i = 1; i < curve.size(); ++i) {
    const double ax = curve[i - 1][0], ay = curve[i - 1][1], bx = curve[i][0], by = curve[i][1];
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // t is where the perpendicular from p meets the segment, 0 at its start and 1 at its end. A
    // segment of zero length uses its start point, which avoids dividing by zero.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    // Beyond the ends the nearest point is the end itself. For the segment (0,0) to (10,0) and p =
    // (12,3), t = 1.2 becomes 1 and the distance is hypot(2,3), about 3.6.
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(px - ax - t * dx, py - ay - t * dy));
  }
  return best;
}

TEST_F(CadSuperimposition, ALineAcrossThePhotoFollowsTheDistortion) {
  // High in the image and nearly from edge to edge, the line passes where radial distortion is
  // strong. The factor 0.99 keeps both ends just inside the region.
  const double y = 0.7 * Biko().Top();
  const VxPoint3d A = OnRay(Truth(), C(), 0.99 * Biko().Left(), y);
  // B lies deeper than A, 0.8 against 0.5, so equal steps along the line in space are not equal
  // steps in the image.
  const VxPoint3d B = OnRay(Truth(), C(), 0.99 * Biko().Right(), y, 0.8);
  AddItem({A, B}, RGB(0, 255, 0));
  const std::vector<Figure> figures = Draw();
  ASSERT_EQ(figures.size(), 1u);
  ASSERT_EQ(figures[0].kind, Figure::Polyline);
  EXPECT_EQ(figures[0].colour, RGB(0, 255, 0));
  const std::vector<VxDevicePoint>& drawn = figures[0].points;
  // 15 to 17 vertices are 14 to 16 segments, roughly 200 pixels each across an image 3000 pixels
  // wide.
  EXPECT_GE(drawn.size(), 15u);  // about 15 segments
  EXPECT_LE(drawn.size(), 17u);

  // The projection of the line, densely sampled, in device coordinates; the
  // drawn vertices are its points rounded to whole pixels.
  const VxMatrix m = VxOverlayMatrix(0, m_Kit.Truth().camera.height);
  std::vector<std::array<double, 2>> curve;
  // 4001 samples over about 3000 pixels lie less than a pixel apart on average, close enough to
  // serve as the true curve.
  for (int i = 0; i <= 4000; ++i) {
    const double t = i / 4000.0;
    // Interpolates in object space and projects afterwards, so the curve holds both the
    // perspective and the distortion. Interpolating between projected end points would give the
    // straight chord.
    VxPoint p(0, A.x + t * (B.x - A.x), A.y + t * (B.y - A.y), A.z + t * (B.z - A.z));
    ASSERT_TRUE(m_pPhoto->ConvertBiko(&p, ObjectToPixel));
    double x = p.X, yy = p.Y;
    // Transforms both coordinates in place. Unlike the point test, no half-pixel shift is applied
    // first.
    m.PTrans2D(&x, &yy);
    curve.push_back({x, yy});
  }
  // Rounding moves a vertex by at most half a pixel in each axis, at most 0.707 along the
  // diagonal; the tiny addend allows for floating-point error.
  for (const VxDevicePoint& v : drawn) EXPECT_LE(DistanceToCurve(v.x, v.y, curve), 0.5 * std::sqrt(2.0) + 1e-9);
  // The straight line bends: its middle lies well off the chord.
  const VxDevicePoint& a = drawn.front();
  const VxDevicePoint& b = drawn.back();
  const VxDevicePoint& mid = drawn[drawn.size() / 2];
  // The cross product is twice the area of the triangle a, b, mid; divided by the base length it
  // gives the height of mid above the chord.
  const double chord = std::abs(double(b.x - a.x) * (a.y - mid.y) - double(a.x - mid.x) * (b.y - a.y)) /
                       std::hypot(b.x - a.x, b.y - a.y);
  EXPECT_GT(chord, 3.0);
}

// The ends are about 0.54 mm apart in the image, some 67 pixels, well below the length at which
// the long line above is divided.
TEST_F(CadSuperimposition, AShortLineIsOneSegment) {
  AddItem({OnRay(Truth(), C(), 1.0, 1.0), OnRay(Truth(), C(), 1.5, 1.2)});
  const std::vector<Figure> figures = Draw();
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].points.size(), 2u);
}

// Closing repeats the first vertex at the end, so 3 points become 4; filling changes the figure
// from polyline to polygon. The two flags act independently, and a filled element that is not
// closed keeps its 3 points.
TEST_F(CadSuperimposition, ClosedAndFilledCombinations) {
  struct Row {
    bool closed;
    bool filled;
    Figure::Kind kind;
    size_t points;
    bool firstIsLast;
  } rows[] = {{false, false, Figure::Polyline, 3, false},
              {true, false, Figure::Polyline, 4, true},
              {false, true, Figure::Polygon, 3, false},
              {true, true, Figure::Polygon, 4, true}};
  // The longest side is about 1.12 mm or 140 pixels, too short to be subdivided, so the expected
  // point counts are exact.
  const std::vector<VxPoint3d> triangle = {OnRay(Truth(), C(), 0.0, 0.0), OnRay(Truth(), C(), 1.0, 0.0),
                                           OnRay(Truth(), C(), 0.5, 1.0)};
  for (const Row& row : rows) {
    // The trace number runs from 0 to 3: closed counts 2 and filled counts 1.
    SCOPED_TRACE(row.closed * 2 + row.filled);
    VxCadSuperimpDrawItemListSingleton::Destroy();
    VxCadSuperimpDrawItem* item = AddItem(triangle, RGB(1, 2, 3));
    item->m_bClosed = row.closed;
    item->m_bFilled = row.filled;
    const std::vector<Figure> figures = Draw();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].kind, row.kind);
    ASSERT_EQ(figures[0].points.size(), row.points);
    EXPECT_EQ(figures[0].points.front() == figures[0].points.back(), row.firstIsLast);
    if (row.filled) {
      EXPECT_EQ(figures[0].fill, RGB(1, 2, 3));
    }
  }
}

TEST_F(CadSuperimposition, ColourSourcesAndCopies) {
  // Static because the element keeps this address, and the element stays in the list until the
  // fixture is destroyed, after the test body has ended.
  static COLORREF shared = RGB(9, 9, 9);
  VxCadSuperimpDrawItem* item = AddItem({OnRay(Truth(), C(), 0, 0)}, RGB(1, 1, 1));
  item->m_pColorSource = &shared;
  item->m_bShowLabel = true;
  // The copy takes over the pointer to the colour source and not the colour of the moment, so the
  // later change of shared shows through it. It gets its own vertices but is not linked into the
  // list.
  const VxCadSuperimpDrawItem copy(*item);
  EXPECT_EQ(copy.GetColor(), RGB(9, 9, 9));
  shared = RGB(7, 7, 7);
  EXPECT_EQ(copy.GetColor(), RGB(7, 7, 7));
  EXPECT_EQ(Draw()[0].colour, RGB(7, 7, 7));
  EXPECT_EQ(copy.m_Vertices.size(), 1u);
  EXPECT_EQ(copy.Next(), nullptr);
}

// Counts one repaint per photo view for each announced list change, and checks that visibility is
// read live, without a notification.
TEST_F(CadSuperimposition, HiddenElementsAreSkippedAndEveryViewRepaints) {
  int repaints[2] = {0, 0};
  VxPhoto* photos[2] = {m_pPhoto, m_Kit.Photo(2)};
  VxAttributeCADSuperimposition::Show(&m_Kit.Project());
  for (int i = 0; i < 2; ++i) photos[i]->AddAttribute(new VxAttributeGUI(std::make_unique<CountingView>(&repaints[i])));
  VxCadSuperimpDrawItem* item = AddItem({OnRay(Truth(), C(), 0, 0)});
  EXPECT_EQ(repaints[0], 1);
  EXPECT_EQ(repaints[1], 1);
  // The flag change and the explicit notification together cost one repaint per view.
  item->SetVisible(false);
  List().NotifyChanged(item, nullptr);
  EXPECT_EQ(repaints[0], 2);
  EXPECT_EQ(repaints[1], 2);
  EXPECT_TRUE(Draw().empty());
  // With no visible element the result is null rather than an empty list, so callers must test the
  // pointer first.
  EXPECT_EQ(VxCadSuperimposedItemsForView(), nullptr);
  item->SetVisible(true);
  ASSERT_NE(VxCadSuperimposedItemsForView(), nullptr);
  EXPECT_EQ(VxCadSuperimposedItemsForView()->size(), 1u);
}

// ---------------------------------------------------------------- dialog

// Runs action on the dialog as soon as the launcher's modal run shows it.
void WhenShown(std::function<void(CDlgCadSuperimposition&)> action) {
  // The zero timer fires in the event loop of the modal run, so WhenShown has to be called before
  // the launcher, which blocks until the dialog closes.
  QTimer::singleShot(0, [action] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<CDlgCadSuperimposition*>(w); dialog && dialog->isVisible()) {
        action(*dialog);
        return;
      }
    ADD_FAILURE() << "no dialog shown";
  });
}

template <class T>
T* Control(QWidget& dialog, const char* id) {
  // Finds the control by type and object name; the names are numbers written as text.
  T* control = dialog.findChild<T*>(QString::fromLatin1(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

class CadSuperimpositionDialog : public CadSuperimposition {
 protected:
  void SetUp() override { VxRegisterCadSuperimposition(); }
  // Host presence is a process-wide count and the tests enter without leaving. Leaving until the
  // count is used up works even if a test stopped early.
  void TearDown() override {
    while (VxRunsInsideCadHost()) VxLeaveCadHost();
  }
};

// The deletion takes effect at once, so closing with Cancel does not bring the elements back.
TEST_F(CadSuperimpositionDialog, DeleteAllEmptiesListAndViewsAndKeepsTheCount) {
  int repaints = 0;
  m_pPhoto->AddAttribute(new VxAttributeGUI(std::make_unique<CountingView>(&repaints)));
  AddItem({OnRay(Truth(), C(), 0, 0)})->SetName("A");
  AddItem({OnRay(Truth(), C(), 1, 0)})->SetName("B");
  // Both additions have already repainted the view; the reset leaves the deletion alone to be
  // counted.
  repaints = 0;
  bool continuous = false;
  WhenShown([](CDlgCadSuperimposition& dialog) {
    EXPECT_EQ(dialog.List()->GetItemCount(), 2);
    QTest::mouseClick(Control<QPushButton>(dialog, "1561"), Qt::LeftButton);
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    // The count label still shows the 2 elements found on opening although the list is now empty.
    EXPECT_EQ(Control<QLabel>(dialog, "2065")->text(), QStringLiteral("2"));
    dialog.reject();
  });
  EXPECT_EQ(VxLaunch::DoDlgCadSuperimposition(continuous, nullptr), CDlgCadSuperimposition::kIdCancel);
  EXPECT_TRUE(List().IsEmpty());
  // Deleting two elements costs one repaint, not one per element.
  EXPECT_EQ(repaints, 1);
}

// The elements are added as red, blue, green, which differs from their colour order, so sorting
// has to move rows. The element list behind the dialog must keep the order of insertion.
TEST_F(CadSuperimpositionDialog, UntickingHidesAtOnceAndSortingKeepsTheListOrder) {
  int repaints = 0;
  m_pPhoto->AddAttribute(new VxAttributeGUI(std::make_unique<CountingView>(&repaints)));
  VxCadSuperimpDrawItem* red = AddItem({OnRay(Truth(), C(), 0, 0)}, RGB(255, 0, 0));
  VxCadSuperimpDrawItem* blue = AddItem({OnRay(Truth(), C(), 1, 0)}, RGB(0, 0, 255) | 0x01000000);
  VxCadSuperimpDrawItem* green = AddItem({OnRay(Truth(), C(), 2, 0)}, RGB(0, 255, 0));
  CDlgCadSuperimposition dialog;
  dialog.show();
  CCadSuperImpListCtrl& list = *dialog.List();
  ASSERT_EQ(list.GetItemCount(), 3);
  repaints = 0;
  // The check box of the second row.
  std::string cell;
  list.GetItemTextEx(1, 2, cell);
  EXPECT_EQ(cell, "1");
  list.setCurrentIndex(list.model()->index(1, 2));
  // Tries the space key first. The mouse click follows only if blue is still visible, so the box
  // is toggled once and not back again.
  QTest::keyClick(&list, Qt::Key_Space);
  if (blue->IsVisible()) {
    // The list toggles check boxes by a click on the cell.
    const QRect rect = list.visualRect(list.model()->index(1, 2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
  }
  EXPECT_FALSE(blue->IsVisible());
  EXPECT_EQ(repaints, 1);
  // Sorting by colour: the 24-bit values, red 0x0000ff < green 0x00ff00 <
  // blue 0xff0000 (the high byte of blue's value is not part of the colour).
  emit list.header()->sectionClicked(1);  // a click on the title "Farbe"
  EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Farbe"));
  EXPECT_EQ(list.GetItem(0), red);
  EXPECT_EQ(list.GetItem(1), green);
  EXPECT_EQ(list.GetItem(2), blue);
  EXPECT_EQ(List().First(), red);
  EXPECT_EQ(red->Next(), blue);
  EXPECT_EQ(blue->Next(), green);
  dialog.reject();
}

// In every row the tick is the opposite of the incoming flag, so the result shows which one came
// back. OK returns the tick; Cancel and the select button leave the caller's flag as it was.
TEST_F(CadSuperimpositionDialog, TheFlagComesBackFromOkOnly) {
  VxEnterCadHost();
  struct Row {
    bool in;
    bool tick;
    int how;  // 0 OK, 1 Cancel, 2 select
    int result;
    bool out;
  } rows[] = {{false, true, 0, CDlgCadSuperimposition::kIdOk, true},
              {true, false, 0, CDlgCadSuperimposition::kIdOk, false},
              {false, true, 1, CDlgCadSuperimposition::kIdCancel, false},
              {true, false, 1, CDlgCadSuperimposition::kIdCancel, true},
              {false, true, 2, CDlgCadSuperimposition::kSelectObjects, false},
              {true, false, 2, CDlgCadSuperimposition::kSelectObjects, true}};
  for (const Row& row : rows) {
    // how * 2 + in gives each of the six rows its own trace number, 0 to 5.
    SCOPED_TRACE(row.how * 2 + row.in);
    bool flag = row.in;
    WhenShown([row](CDlgCadSuperimposition& dialog) {
      QCheckBox* box = Control<QCheckBox>(dialog, "2130");
      EXPECT_TRUE(box->isEnabled());
      EXPECT_EQ(box->isChecked(), row.in);
      box->setChecked(row.tick);
      if (row.how == 0) dialog.accept();
      if (row.how == 1) dialog.reject();
      if (row.how == 2) QTest::mouseClick(Control<QPushButton>(dialog, "1509"), Qt::LeftButton);
    });
    EXPECT_EQ(VxLaunch::DoDlgCadSuperimposition(flag, nullptr), row.result);
    EXPECT_EQ(flag, row.out);
  }
}

// The select button and the check box need a host; deleting all elements does not and stays
// available.
TEST_F(CadSuperimpositionDialog, OutsideACadHostTheCadControlsAreDisabled) {
  ASSERT_FALSE(VxRunsInsideCadHost());
  CDlgCadSuperimposition dialog;
  dialog.show();
  EXPECT_FALSE(Control<QPushButton>(dialog, "1509")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>(dialog, "2130")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(dialog, "1561")->isEnabled());
  dialog.reject();
}

// A CAD host's command: adds the entities the user picks between the runs
// of the dialog until it ends with OK; it keeps no element pointers.
TEST_F(CadSuperimpositionDialog, TheSelectionLoopOfAHost) {
  VxEnterCadHost();
  int repaints = 0;
  m_pPhoto->AddAttribute(new VxAttributeGUI(std::make_unique<CountingView>(&repaints)));
  VxAttributeCADSuperimposition::Show(&m_Kit.Project());
  // Notifications are off while the batch is added and then sent once by hand, so the views
  // repaint once per batch instead of once per element.
  const auto pickEntities = [this](int count) {
    List().SetNotify(false);
    for (int i = 0; i < count; ++i) {
      auto* item = new VxCadSuperimpDrawItem;
      item->SetName("LINE");
      item->SetVisible(true);
      item->m_Vertices = {OnRay(Truth(), C(), i, 0), OnRay(Truth(), C(), i, 1)};
      List().Add(item);
    }
    List().SetNotify(true);
    List().NotifyChanged(nullptr, nullptr);
  };
  bool continuous = false;
  std::vector<int> rows;
  int runs = 0;
  int result = 0;
  // Run 1 shows 0 rows and 1 line is added, run 2 shows 1 row and 2 lines are added, run 3 shows 3
  // rows and ends with OK. The bound of 5 runs stops the loop should OK never arrive.
  do {
    ++runs;
    // rows is captured by reference to collect over all runs; runs is captured by value, as the
    // number of this run.
    WhenShown([&rows, runs](CDlgCadSuperimposition& dialog) {
      rows.push_back(dialog.List()->GetItemCount());
      if (runs < 3) {
        QTest::mouseClick(Control<QPushButton>(dialog, "1509"), Qt::LeftButton);
      } else {
        Control<QCheckBox>(dialog, "2130")->setChecked(true);
        dialog.accept();
      }
    });
    result = VxLaunch::DoDlgCadSuperimposition(continuous, nullptr);
    if (result == CDlgCadSuperimposition::kSelectObjects) pickEntities(runs);
  } while (result == CDlgCadSuperimposition::kSelectObjects && runs < 5);
  EXPECT_EQ(result, CDlgCadSuperimposition::kIdOk);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 3}));
  EXPECT_TRUE(continuous);
  EXPECT_EQ(List().Count(), 3);
  // One repaint for each of the two batches; opening and closing the dialog adds none.
  EXPECT_EQ(repaints, 2);
  EXPECT_EQ(Draw().size(), 3u);
  VxCadSuperimpDrawItemListSingleton::Destroy();
  // Destroying a filled list also repaints, so the lines vanish from the view.
  EXPECT_EQ(repaints, 3);
  EXPECT_TRUE(Draw().empty());
}

// Enter and leave are counted: after two enters, one leave still reports a host. A leave without a
// matching enter must not turn the answer to true.
TEST(CadHostPresence, TrueOnlyWhileAHostLives) {
  EXPECT_FALSE(VxRunsInsideCadHost());
  VxEnterCadHost();
  VxEnterCadHost();
  VxLeaveCadHost();
  EXPECT_TRUE(VxRunsInsideCadHost());
  VxLeaveCadHost();
  EXPECT_FALSE(VxRunsInsideCadHost());
  VxLeaveCadHost();
  EXPECT_FALSE(VxRunsInsideCadHost());
}

}  // namespace
