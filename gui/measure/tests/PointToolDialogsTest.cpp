// The point distance and false-colour dialogs of the 3-D displays.

#include "core/base/VxDebugOutput.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/measure/CDlgCooFalseColor.h"
#include "gui/measure/CDlgPointDistance.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui/measure/CVxDeltaSpin.h"
#include "gui/measure/VxPlaneChoice.h"
#include "mfcutil/colour/CColourPicker.h"
#include "mfcutil/colour/CColourPopup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Qt's processEvents does not deliver deferred deletes, so those are sent in a second step. Only
// after both steps has a dialog that closed through deleteLater really gone, which the tests see
// as a null QPointer.
void Flush() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The coordinates start at -1, so values left unread cannot pass for the 0, 0, 0 that a test
// expects for an unknown number.
VxPoint ReadEdit(const CVxCoordEdit* edit) {
  VxPoint point(0, -1, -1, -1);
  CVxCoordEdit::ReadText(edit->text(), 1, point);
  return point;
}

// Both lists are set before OnInitDialog, which works out the first pair from them. The result is
// a QPointer because a dialog may delete itself when a list goes; a test whose dialog stays open
// deletes it by hand.
QPointer<CDlgPointDistance> OpenDistance(VxPointList* points, VxPhotoList* photos = nullptr) {
  auto* dialog = new CDlgPointDistance;
  dialog->SetPointList(points);
  dialog->SetPhotoList(photos);
  dialog->OnInitDialog();
  return dialog;
}

}  // namespace

// With a single point in the list both places fall back to it, so the number is 7 twice and the
// distance is 0, written with five decimals.
TEST(PointDistanceDialog, OnePointIsBothPointsAtDistanceZero) {
  VxPointList points;
  points.Add(new VxPoint(7, 1, 2, 3));
  QPointer<CDlgPointDistance> dialog = OpenDistance(&points);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Punktabstände bestimmen"));
  EXPECT_EQ(dialog->Number1(), 7u);
  EXPECT_EQ(dialog->Number2(), 7u);
  EXPECT_EQ(dialog->DistanceEdit()->text(), QStringLiteral("0.00000"));
  EXPECT_DOUBLE_EQ(ReadEdit(dialog->PointEdit(1)).Z, 3.0);
  delete dialog;
}

// The coordinates give whole distances: 1 to 2 is 5 (3, 4, 0), 2 to 5 is 12 (along Z only), and
// the origin to 5 is 13 (9 + 16 + 144 = 169).
TEST(PointDistanceDialog, PairFollowsTheListAMissingNumberIsTheOriginAndSpinsWrap) {
  VxPointList points;
  points.Add(new VxPoint(1, 0, 0, 0));
  points.Add(new VxPoint(2, 3, 4, 0));
  points.Add(new VxPoint(5, 3, 4, 12));
  QPointer<CDlgPointDistance> dialog = OpenDistance(&points);
  EXPECT_EQ(dialog->Number1(), 1u);
  EXPECT_EQ(dialog->Number2(), 2u);
  EXPECT_EQ(dialog->DistanceEdit()->text(), QStringLiteral("5.00000"));
  // A point reported by the list (a click in a 3-D view) becomes point 2.
  points.NotifyChanged(points.Find(5), nullptr);
  // The reported point pushes the former point 2 into place 1, so the pair 1, 2 becomes 2, 5.
  EXPECT_EQ(dialog->Number1(), 2u);
  EXPECT_EQ(dialog->Number2(), 5u);
  EXPECT_EQ(dialog->DistanceEdit()->text(), QStringLiteral("12.00000"));
  VxPoint difference = ReadEdit(dialog->DifferenceEdit());
  EXPECT_DOUBLE_EQ(difference.Z, 12.0);
  // Up from the last point wraps to the first, down from the first to the last.
  emit dialog->NumberSpin(1)->deltaPos(-1);
  // Spins and edits are indexed from 0 while the numbers count from 1, so NumberSpin(1) drives
  // Number2. A negative delta means up: from 5, the last, it goes to 1.
  EXPECT_EQ(dialog->Number2(), 1u);
  emit dialog->NumberSpin(1)->deltaPos(1);
  EXPECT_EQ(dialog->Number2(), 5u);
  // A number the list lacks stands at 0, 0, 0.
  dialog->NumberEdit(0)->setText(QStringLiteral("99"));
  // Setting the text from code emits no textEdited in Qt, so the handler is called directly, as if
  // the user had typed the number.
  dialog->OnNumberEdited(0);
  const VxPoint missing = ReadEdit(dialog->PointEdit(0));
  EXPECT_EQ(missing.X, 0.0);
  EXPECT_EQ(missing.Y, 0.0);
  EXPECT_EQ(missing.Z, 0.0);
  // Place 1 is now the origin and place 2 still holds point 5, hence 13.
  EXPECT_EQ(dialog->DistanceEdit()->text(), QStringLiteral("13.00000"));
  delete dialog;
}

TEST(PointDistanceDialog, TwoPhotosGiveTheDistanceOfTheirProjectionCentres) {
  VxPointList points;
  points.Add(new VxPoint(1, 100, 100, 100));
  VxPhotoList photos;
  // Both photos get the same zero rotation, which is why the angle reported later is 0 and the
  // directions count as the same.
  for (unsigned id : {11u, 12u}) photos.Add(new VxPhoto(id))->SetRotAOR(0, 0, 0);
  photos.Find(11)->SetPosAOR(1, 2, 3);
  photos.Find(12)->SetPosAOR(4, 6, 3);
  QPointer<CDlgPointDistance> dialog = OpenDistance(&points, &photos);
  std::vector<std::string> debug;
  // The sink keeps a reference to the local vector, so it is reset before the checks and before
  // the vector goes out of scope.
  VxSetDebugSink([&](const char* text) { debug.emplace_back(text); });
  photos.NotifyChanged(photos.Find(11), nullptr);
  EXPECT_TRUE(debug.empty());  // one photo and a point: no angle
  // The second photo moves the first one to place 1. Only now are both places photos, and exactly
  // one angle line is written.
  photos.NotifyChanged(photos.Find(12), nullptr);
  VxResetDebugSink();
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_EQ(debug[0], "Photo Winkel: 0.000000 (0.000000°), SameDir: 1");
  EXPECT_TRUE(dialog->IsPhoto1());
  EXPECT_TRUE(dialog->IsPhoto2());
  // The centres differ by 3, 4, 0, so the distance is 5. Point 1 at 100, 100, 100 no longer takes
  // part.
  EXPECT_EQ(dialog->DistanceEdit()->text(), QStringLiteral("5.00000"));
  EXPECT_DOUBLE_EQ(ReadEdit(dialog->PointEdit(0)).X, 1.0);
  // Spinning a place makes it a point again.
  emit dialog->NumberSpin(0)->deltaPos(-1);
  EXPECT_FALSE(dialog->IsPhoto1());
  delete dialog;
}

TEST(PointDistanceDialog, ClosesWhenItsPointOrPhotoListGoes) {
  auto points = std::make_unique<VxPointList>();
  points->Add(new VxPoint(1, 0, 0, 0));
  auto photos = std::make_unique<VxPhotoList>();
  QPointer<CDlgPointDistance> first = OpenDistance(points.get(), photos.get());
  // Only the photo list goes here while the point list stays alive, so the closing can come from
  // the photo list alone. The second dialog has no photo list and tests the other case.
  photos.reset();
  Flush();
  EXPECT_TRUE(first.isNull());
  QPointer<CDlgPointDistance> second = OpenDistance(points.get());
  points.reset();
  Flush();
  EXPECT_TRUE(second.isNull());
  // Without a point list the dialog closes at once.
  QPointer<CDlgPointDistance> none = OpenDistance(nullptr);
  Flush();
  EXPECT_TRUE(none.isNull());
}

// ---- false colours

namespace {

// Points whose largest value differs by quantity: error at 2, image
// measurements at 1, distance to point 1 at 3, Z at 1, Y at 3, X at 2.
std::unique_ptr<VxPointList> ColourPoints() {
  auto list = std::make_unique<VxPointList>();
  // Seen from point 1, point 2 is about 14.1 away (10, 0, -10) and point 3 about 31.6 (0, 30,
  // -10).
  VxPoint* p1 = list->Add(new VxPoint(1, 0, 0, 10));
  VxPoint* p2 = list->Add(new VxPoint(2, 10, 0, 0));
  VxPoint* p3 = list->Add(new VxPoint(3, 0, 30, 0));
  p1->NImo = 5;
  p2->NImo = 1;
  p3->NImo = 2;
  p2->Dx = 3;
  p3->Dx = 1;
  return list;
}

// The painter leaves its false colour in each point's CameraId; this copies them in list order, so
// two results can be compared after the points have been recoloured.
std::vector<unsigned> Colours(const VxPointList& list) {
  std::vector<unsigned> colours;
  for (const VxPoint* p = list.First(); p; p = static_cast<const VxPoint*>(p->Next())) colours.push_back(p->CameraId);
  return colours;
}

// The points are declared before the control and so are destroyed after it. The destructor body
// closes the dialog while both still exist.
struct FalseColours : ::testing::Test {
  FalseColours() {
    // The ramp colours are static and outlive a dialog. Each test sets them anew, because one of
    // the tests changes the start colour.
    CDlgCooFalseColor::SetRampColours(RGB(0, 255, 0), RGB(255, 0, 0));
    control.SetCooList(points.get());
  }
  ~FalseColours() override {
    CloseCooFalseColorDialog();
    Flush();
  }
  // The colours the painter gives for a call.
  template <class Call>
  std::vector<unsigned> Expected(Call call) {
    // Cleared first, so that a colour left from an earlier call cannot be taken for a result of
    // this one.
    for (VxPoint* p = points->First(); p; p = static_cast<VxPoint*>(p->Next())) p->CameraId = 0;
    call(static_cast<GlCoordPainter&>(control));
    return Colours(*points);
  }
  std::unique_ptr<VxPointList> points = ColourPoints();
  CGLCoordCtrl control;
};

}  // namespace

TEST_F(FalseColours, EachQuantityReachesThePainterAndXZColoursByY) {
  const COLORREF from = RGB(0, 255, 0), to = RGB(255, 0, 0);
  // Keys 0 to 2 are the numbers of the quantity radios. Keys 4 to 6 stand for the planes XY, XZ
  // and YZ, which all belong to radio 4 and colour by the axis the plane leaves out: 3 is Z, 2 is
  // Y, 1 is X.
  const std::map<int, std::vector<unsigned>> expected = {
      {0, Expected([&](GlCoordPainter& p) { p.CalcFalseColorVector(from, to); })},
      {1, Expected([&](GlCoordPainter& p) { p.CalcFalseColorNbrImo(from, to); })},
      {2, Expected([&](GlCoordPainter& p) { p.CalcFalseColorDistPoint(1, from, to); })},
      {4, Expected([&](GlCoordPainter& p) { p.CalcFalseColorDistXYZ(3, from, to); })},
      {5, Expected([&](GlCoordPainter& p) { p.CalcFalseColorDistXYZ(2, from, to); })},
      {6, Expected([&](GlCoordPainter& p) { p.CalcFalseColorDistXYZ(1, from, to); })}};
  // If two quantities gave equal colours, a radio wired to the wrong one would go unnoticed, so
  // every pair is compared once.
  for (const auto& [key, colours] : expected)
    for (const auto& [other, others] : expected)
      if (key < other) EXPECT_NE(colours, others) << key << " " << other;

  CDlgCooFalseColor* dialog = ShowCooFalseColorDialog(&control);
  EXPECT_EQ(ShowCooFalseColorDialog(&control), dialog);  // one per process
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Punktwolke Falschfarben"));
  EXPECT_TRUE(control.IsCooFalseColor());
  EXPECT_EQ(dialog->ReferenceEdit()->text(), QStringLiteral("1"));
  EXPECT_TRUE(dialog->QuantityRadio(0)->isChecked());
  // The last Expected call left the colours of key 6 in the points, so a match with key 0 shows
  // that opening the dialog recolours them.
  EXPECT_EQ(Colours(*points), expected.at(0));
  // Quantity 0 comes last, which leaves "Punktfehler" chosen for the step with the XZ plane.
  for (int quantity : {1, 2, 0}) {
    dialog->QuantityRadio(quantity)->click();
    EXPECT_EQ(dialog->GetQuantity(), quantity);
    EXPECT_EQ(Colours(*points), expected.at(quantity)) << quantity;
  }
  // XZ while "Punktfehler" is chosen: the Y coordinate, and the radio moves.
  dialog->AxisPlaneRadio(CDlgCooFalseColor::PlaneXZ)->click();
  EXPECT_TRUE(dialog->QuantityRadio(4)->isChecked());
  EXPECT_FALSE(dialog->QuantityRadio(0)->isChecked());
  EXPECT_EQ(Colours(*points), expected.at(5));
  dialog->AxisPlaneRadio(CDlgCooFalseColor::PlaneXY)->click();
  EXPECT_EQ(Colours(*points), expected.at(4));
  dialog->AxisPlaneRadio(CDlgCooFalseColor::PlaneYZ)->click();
  EXPECT_EQ(Colours(*points), expected.at(6));
  dialog->QuantityRadio(2)->click();
  // Down from the first point: the last; up again: the first.
  emit dialog->ReferenceSpin()->deltaPos(1);
  EXPECT_EQ(dialog->GetReferenceNumber(), 3u);
  emit dialog->ReferenceSpin()->deltaPos(-1);
  EXPECT_EQ(dialog->GetReferenceNumber(), 1u);
  // Going to point 3 and back must also restore the colours measured from point 1.
  EXPECT_EQ(Colours(*points), expected.at(2));
}

TEST_F(FalseColours, TheDistanceToTheChosenPlane) {
  VxPlaneList planes;
  VxPlane* plane = planes.Add(new VxPlane());
  plane->SetId(7);
  plane->C() = -1.0;
  plane->D() = 20.0;
  control.SetSipList(&planes);
  const COLORREF from = RGB(0, 255, 0), to = RGB(255, 0, 0);
  const std::vector<unsigned> expected = Expected([&](GlCoordPainter& p) { p.CalcFalseColorDistPlane(7, from, to); });
  // The dialog opens with the point error; if the plane gave the same colours, the check after the
  // click would prove nothing.
  EXPECT_NE(expected, Expected([&](GlCoordPainter& p) { p.CalcFalseColorVector(from, to); }));
  CDlgCooFalseColor* dialog = ShowCooFalseColorDialog(&control);
  dialog->PlaneChoice()->SelectPlane(7);
  dialog->QuantityRadio(CDlgCooFalseColor::DistancePlane)->click();
  EXPECT_EQ(Colours(*points), expected);
  // The plane list is local and goes before the fixture closes the dialog, so the control must let
  // go of it here.
  control.SetSipList(nullptr);
}

TEST_F(FalseColours, CancelSwitchesOffOkKeepsAndColoursStayForTheNextOpening) {
  CDlgCooFalseColor* dialog = ShowCooFalseColorDialog(&control);
  dialog->StartPicker()->SetColour(RGB(0, 0, 255));
  // The test emits the picker's change signal itself, which is what carries the colour into the
  // dialog's static start colour.
  emit dialog->StartPicker()->COLOURPICK_SELCHANGE(RGB(0, 0, 255), 2219);
  EXPECT_EQ(CDlgCooFalseColor::StartColour(), RGB(0, 0, 255));
  dialog->reject();
  Flush();
  EXPECT_FALSE(control.IsCooFalseColor());
  EXPECT_EQ(GetCooFalseColorDialog(), nullptr);

  // After the Flush this is a new dialog. Its start colour comes from the static value, while the
  // end colour is still the one the fixture set.
  dialog = ShowCooFalseColorDialog(&control);
  EXPECT_EQ(dialog->StartPicker()->GetColour(), RGB(0, 0, 255));
  EXPECT_EQ(dialog->EndPicker()->GetColour(), RGB(255, 0, 0));
  dialog->accept();
  Flush();
  EXPECT_TRUE(control.IsCooFalseColor());
}

TEST_F(FalseColours, TheDialogClosesBeforeItsPainterGoes) {
  auto painter = std::make_unique<CGLCoordCtrl>();
  painter->SetCooList(points.get());
  QPointer<CDlgCooFalseColor> dialog = ShowCooFalseColorDialog(painter.get());
  CloseCooFalseColorDialog();
  // The painter goes between the close call and the Flush, so any deletion left to the event loop
  // runs when the painter no longer exists.
  painter.reset();
  Flush();
  EXPECT_TRUE(dialog.isNull());
}
