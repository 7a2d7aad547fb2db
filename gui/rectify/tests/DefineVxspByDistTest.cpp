// The plane-by-distances dialog over a real measuring object: the corners of
// a façade rectangle measured through its control as an on-screen digitizer
// delivers them, the distances and their statuses, the numbering of the
// corners, the typed number, the kept distances, the question after OK and
// the hand-over to the connection dialog.

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgConnect.h"
#include "gui/rectify/CDlgDefineVxspByDist.h"
#include "gui/rectify/VxDefineVxspByDist.h"
#include "gui/rectify/VxPlaneDialogControls.h"
#include "gui/rectify/tests/GuardedMeasure.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rectify_test::PlaneScene;

// These texts are compared in full with the dialog's status label, so rewording a message in the
// dialog means changing it here as well.
const QString kNoPhoto = QStringLiteral("Sie müssen die Ebene in einem Bild definieren");
const QString kFourPoints = QStringLiteral("Es müssen mindestens 4 Punkte für eine Entzerrungsebene definiert werden.");
const QString kNotFive = QStringLiteral("Es sind nicht genau 5 Strecken definiert.");
const QString kNoQuadrangle = QStringLiteral("Die Strecken ergeben kein Viereck. Eine Strecke ist zu lang.");

// deleteLater only posts an event, and no event loop runs between the statements of a test.
// Sending the posted DeferredDelete events for all receivers destroys the ended dialogs at a known
// point, after which the QPointers can be checked for null.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Two stations, because the fixture prepares photos 1 and 2.
rectify_test::PlaneSceneOptions TwoPhotoFacade() {
  rectify_test::PlaneSceneOptions o = rectify_test::TiltedFacade(0.4, 0.2);
  o.stations = {{-3.0, 5.0, 24.0}, {4.0, 4.0, 22.0}};
  return o;
}

// The rectangle 8 x 6 of the façade: corners 1 lower left, 2, 3, 4
// counter-clockwise, in plane coordinates.
const double kCorner[4][2] = {{-4.0, 1.0}, {4.0, 1.0}, {4.0, 7.0}, {-4.0, 7.0}};

// The dialogs depend on state outside the fixture: the general settings, the last accepted
// distances, the prompt mode and two replaceable functions. The constructor brings the settings,
// distances and prompts to a known start, and the destructor resets whatever a test may have
// changed, so the tests do not depend on their order.
struct DistScene : ::testing::Test {
  DistScene() {
    saved = sVxGeneralVexaSettings;
    // A new dialog starts with the last accepted distances. Without this reset the fields would
    // show those of an earlier test instead of 0.0000 [m].
    VxDefineVxspByDist::SetLastAcceptedDistances(VxVxspDist());
    for (unsigned id : {1u, 2u}) {
      // Corner numbers and CountMeasure() are checked as absolute values, so measurements that
      // come with the scene have to go first.
      scene.Photo(id)->DestroyMeasure();
      scene.Photo(id)->GetCamera().a1 = 0.0;
      scene.Photo(id)->GetCamera().a2 = 0.0;
      // With the list emptied, a plane found after OK can only be the one the dialog stored.
      scene.Photo(id)->GetVxspList()->Destroy();
    }
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    // Cleared after the setup, so that a dirty project later on is the work of the dialog.
    scene.Project().SetDirty(false);
    // The height of the control stack without a dialog. The tests compare against it to see that
    // an ended dialog took its own control away.
    depth = measure.VxMeasureControlStack::Count();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  ~DistScene() override {
    // The dialogs work on measure and scene, which are destroyed only after this body, so they
    // have to go here. A QPointer whose dialog has already ended is null, and deleting null does
    // nothing.
    delete alive.data();
    delete connect.data();
    RunDeferredDeletes();
    VxPrompts::ClearScript();
    VxPrompts::SetMode(VxPrompts::Mode::Interactive);
    VxSetPlaneRenumberRunner(nullptr);
    CDlgDefineVxspByDist::SetPlaneChooser(nullptr);
    VxDefineVxspByDist::SetLastAcceptedDistances(VxVxspDist());
    sVxGeneralVexaSettings = saved;
  }
  // The measuring object is set before the dialog is shown. The caller need not delete the dialog:
  // it goes with its end or, failing that, in the fixture's destructor. alive follows only the
  // dialog opened last, so end one before opening the next.
  CDlgDefineVxspByDist* Open() {
    auto* dialog = new CDlgDefineVxspByDist;
    dialog->SetMeasGui(&measure);
    dialog->DoModeless();
    dialog->PhotoCombo()->SetFilter(nullptr);
    dialog->PhotoCombo()->SetProject(&scene.Project());
    alive = dialog;
    return dialog;
  }
  // Fields count from 1, the array from 0. QLineEdit::setText does not emit textEdited, so the
  // edit is reported by hand, once for all six values; the definition therefore never sees a
  // half-typed set.
  void Type(CDlgDefineVxspByDist* d, const double (&s)[6]) {
    for (int i = 1; i <= 6; ++i) d->DistanceField(i)->setText(QString::number(s[i - 1]));
    d->OnDistanceEdited();
  }
  // Corner k (1 ... 4) clicked in the photo.
  void ClickCorner(unsigned photoId, int k) {
    // The plane coordinates of the corner become an object point, and the digitizer is given that
    // point together with the photo.
    const VxPoint p = scene.At(kCorner[k - 1][0], kCorner[k - 1][1]);
    VxPhoto* photo = scene.Photo(photoId);
    screen->Click(*photo, p.X, p.Y, p.Z);
  }
  // Reads the number held by the definition, not the field's text, which is rounded to four
  // decimals and carries the unit.
  double Field(CDlgDefineVxspByDist* d, int i) { return d->Definition().GetDistances().Get(i); }

  // Members are destroyed in reverse order of declaration: measure goes before the call log and
  // before the scene whose project it was given. Keep this order.
  PlaneScene scene{TwoPhotoFacade()};
  measure_test::CallLog devices;
  GuardedMeasure measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
  int depth = 0;
  QPointer<CDlgDefineVxspByDist> alive;
  QPointer<CDlgModelessMeasure> connect;
  VxGeneralVexaSettings saved;
};

// Four sides in corner order, then the two diagonals; 0 means not given. Sides of 8 and 6 have the
// diagonal sqrt(64 + 36) = 10, and leaving the sixth at 0 makes exactly the five distances the
// definition asks for.
constexpr double kRectangle[6] = {8.0, 6.0, 8.0, 6.0, 10.0, 0.0};

TEST(DistTexts, FieldsShowFourDecimalsAndTheUnitInBrackets) {
  EXPECT_EQ(VxDistanceText(4.0, VxUnitMeter), QStringLiteral("4.0000 [m]"));
  EXPECT_EQ(VxDistanceText(2.5, VxUnitMillimeter), QStringLiteral("2.5000 [mm]"));
  EXPECT_EQ(VxDistanceText(2.5, VxUnitNone), QStringLiteral("2.5000 "));
  EXPECT_EQ(VxDistanceText(2.5, static_cast<eVxUnit>(42)), QStringLiteral("2.5000 ??"));
}

TEST_F(DistScene, FourCornersOfTheRectangleGiveAPlaneAndOkAsksForTheConnection) {
  CDlgDefineVxspByDist* d = Open();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Vxsp Ebene über Strecken festlegen"));
  EXPECT_EQ(measure.GetMode(), MeasModeDefVxsp);
  EXPECT_EQ(d->Status()->text(), kNoPhoto);
  EXPECT_FALSE(d->OkButton()->isEnabled());
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(d->DistanceField(i)->text(), QStringLiteral("0.0000 [m]")) << i;
  // Typed before a photo is chosen: the definition has to keep the distances when the first click
  // brings the photo.
  Type(d, kRectangle);
  EXPECT_EQ(d->DistanceField(5)->text(), QStringLiteral("10.0000 [m]"));

  // The first corner chooses the photo; the status waits for the next one.
  ClickCorner(1, 1);
  VxPhoto* photo = scene.Photo(1);
  ASSERT_EQ(d->Definition().GetPhoto(), photo);
  EXPECT_EQ(d->PhotoCombo()->GetSelPhoto(), photo);
  ClickCorner(1, 2);
  ClickCorner(1, 3);
  EXPECT_EQ(d->Status()->text(), kFourPoints);
  EXPECT_FALSE(d->OkButton()->isEnabled());
  ClickCorner(1, 4);
  EXPECT_EQ(photo->CountMeasure(), 4);
  EXPECT_EQ(d->Definition().GetStatus(), CalcVxspOk);
  EXPECT_TRUE(d->Status()->text().isEmpty());
  ASSERT_TRUE(d->OkButton()->isEnabled());
  // The corners are numbered 1 ... 4, then 1 again.
  for (unsigned id = 1; id <= 4; ++id) EXPECT_NE(photo->FindMeasure(id), nullptr) << id;
  EXPECT_EQ(d->Definition().GetPointNumber(), 1u);
  EXPECT_EQ(d->PointNumber()->value(), 1);

  // The plane maps the corners onto a rectangle of the given sides (the
  // clicks lie on whole pixels).
  VxCalcVxspTrafoGUI& plane = d->Definition().Plane();
  // PTrans2D works in place, so each pair holds photo coordinates before the call and plane
  // coordinates after it.
  double x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    const VxPoint* m = photo->FindMeasure(static_cast<unsigned>(k + 1));
    x[k] = m->X;
    y[k] = m->Y;
    plane.GetVxspMat().PTrans2D(&x[k], &y[k]);
  }
  // Lengths are compared because they do not depend on where the plane has its origin or how its
  // axes are turned. The last one is the diagonal between corners 2 and 4.
  EXPECT_NEAR(std::hypot(x[1] - x[0], y[1] - y[0]), 8.0, 0.01);
  EXPECT_NEAR(std::hypot(x[2] - x[1], y[2] - y[1]), 6.0, 0.01);
  EXPECT_NEAR(std::hypot(x[3] - x[1], y[3] - y[1]), 10.0, 0.01);

  d->NameField()->setText(QStringLiteral("Giebel"));
  // The question is asked while the click is being handled, so its answer must be queued
  // beforehand.
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{VxPlaneConnectionQuestion()});
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  ASSERT_EQ(photo->GetVxspList()->Count(), 1);
  const VxVxspTrafo* stored = photo->GetVxspList()->First();
  EXPECT_TRUE(stored->IsActive());
  EXPECT_EQ(std::string(static_cast<const char*>(stored->GetName())), "Giebel");
  EXPECT_NE(stored->GetId(), VxCalcVxspTrafo::NoId);
  EXPECT_TRUE(scene.Project().IsDirty());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);

  // The next dialog starts with the accepted distances; its Cancel keeps
  // them.
  d = Open();
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(Field(d, i), kRectangle[i - 1]) << i;
  const double others[6] = {1, 2, 3, 4, 5, 0};
  Type(d, others);
  QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
  RunDeferredDeletes();
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(VxDefineVxspByDist::LastAcceptedDistances().Get(i), kRectangle[i - 1]);
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

// All four corners are measured first, so that only the distances decide the status.
TEST_F(DistScene, DistancesThatFixNoQuadrangleShowTheirStatus) {
  CDlgDefineVxspByDist* d = Open();
  ClickCorner(1, 1);
  for (int k = 2; k <= 4; ++k) ClickCorner(1, k);
  // Exactly five values must differ from 0; the first three cases have six, four and none. In the
  // next two the count is right but the figure cannot close: 30 is more than 8 + 6 + 6 = 20, and a
  // diagonal of 20 is more than 8 + 6 = 14.
  const struct {
    const char* what;
    double s[6];
    QString text;
  } cases[] = {
      {"all six given", {8, 6, 8, 6, 10, 10}, kNotFive},
      {"two not given", {8, 6, 8, 6, 0, 0}, kNotFive},
      {"none given", {0, 0, 0, 0, 0, 0}, kNotFive},
      {"a side longer than the others together", {8, 6, 30, 6, 10, 0}, kNoQuadrangle},
      {"a diagonal longer than two sides", {8, 6, 8, 6, 20, 0}, kNoQuadrangle},
      {"the rectangle", {8, 6, 8, 6, 10, 0}, QString()},
  };
  // One dialog goes through all cases, and the valid one comes last: it shows that an earlier
  // error does not stick.
  for (const auto& c : cases) {
    Type(d, c.s);
    EXPECT_EQ(d->Status()->text(), c.text) << c.what;
    EXPECT_EQ(d->OkButton()->isEnabled(), c.text.isEmpty()) << c.what;
  }
  // OK with invalid distances stores nothing, asks nothing and still keeps
  // the distances.
  const double bad[6] = {8, 6, 8, 6, 10, 10};
  Type(d, bad);
  // Called directly, since the OK button is disabled here and a click on it would have no effect.
  d->accept();
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(scene.Photo(1)->GetVxspList()->Count(), 0);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
  EXPECT_DOUBLE_EQ(VxDefineVxspByDist::LastAcceptedDistances().Get(6), 10.0);
}

TEST_F(DistScene, RechteckMachenCompletesTheRectangle) {
  CDlgDefineVxspByDist* d = Open();
  // Only the first two sides count: they are repeated as 3 and 4, and the fifth becomes sqrt(16 +
  // 9) = 5. The 7 typed as the sixth must be cleared, or six distances would be given.
  const double sides[6] = {4, 3, 0, 0, 0, 7};
  Type(d, sides);
  QTest::mouseClick(d->Button(1559), Qt::LeftButton);
  const double expected[6] = {4, 3, 4, 3, 5, 0};
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(Field(d, i), expected[i - 1]) << i;
  EXPECT_EQ(d->DistanceField(5)->text(), QStringLiteral("5.0000 [m]"));
  EXPECT_EQ(d->DistanceField(6)->text(), QStringLiteral("0.0000 [m]"));
}

TEST_F(DistScene, ATypedNumberIsTheNumberOfTheNextCorner) {
  CDlgDefineVxspByDist* d = Open();
  Type(d, kRectangle);
  ClickCorner(1, 1);
  ClickCorner(1, 2);
  // Typing 4 (not stepping): the next corner is stored as 4.
  d->PointNumber()->setValue(4);
  // Reports the value as typed. The steps further down reach the definition without such a call.
  d->OnPointNumberEdited();
  ClickCorner(1, 4);
  VxPhoto* photo = scene.Photo(1);
  EXPECT_NE(photo->FindMeasure(4), nullptr);
  EXPECT_EQ(photo->FindMeasure(3), nullptr);
  EXPECT_EQ(d->Definition().GetPointNumber(), 1u) << "after 4 the numbers wrap to 1";
  // The spin steps one up and never below 1.
  d->PointNumber()->stepDown();
  EXPECT_EQ(d->Definition().GetPointNumber(), 1u);
  d->PointNumber()->stepUp();
  d->PointNumber()->stepUp();
  EXPECT_EQ(d->Definition().GetPointNumber(), 3u);
  // Fills the gap left at 3. The corners were clicked in the order 1, 2, 4, 3, and the plane is
  // valid all the same, as the numbers tell which corner is which.
  ClickCorner(1, 3);
  EXPECT_NE(photo->FindMeasure(3), nullptr);
  EXPECT_TRUE(d->OkButton()->isEnabled());

  // Löschen and Umnumerieren follow the current number.
  d->PointNumber()->setValue(2);
  d->OnPointNumberEdited();
  // Both buttons need a measurement with the current number. Once 2 is deleted, the delete button
  // is disabled although the number still stands at 2.
  ASSERT_TRUE(d->Button(1561)->isEnabled());
  ASSERT_TRUE(d->Button(1604)->isEnabled());
  QTest::mouseClick(d->Button(1561), Qt::LeftButton);
  EXPECT_EQ(photo->FindMeasure(2), nullptr);
  EXPECT_FALSE(d->Button(1561)->isEnabled());
  EXPECT_FALSE(d->OkButton()->isEnabled());
  EXPECT_EQ(d->Status()->text(), kFourPoints);

  // Static, so that the lambda below can write to it without a capture.
  static unsigned s_max = 0;
  // Takes the place of the real renumbering and always assigns 2, which is free since the deletion
  // above. The list is notified so that its observers learn of the new number.
  VxSetPlaneRenumberRunner([](VxPointList* list, unsigned oldId, unsigned maxId) {
    s_max = maxId;
    list->Find(oldId)->SetId(2);
    list->NotifyChanged(nullptr, nullptr);
  });
  d->PointNumber()->setValue(3);
  d->OnPointNumberEdited();
  QTest::mouseClick(d->Button(1604), Qt::LeftButton);
  // The dialog passes 4 as the highest number, one for each corner of the quadrangle.
  EXPECT_EQ(s_max, 4u);
  EXPECT_NE(photo->FindMeasure(2), nullptr);
  EXPECT_EQ(photo->FindMeasure(3), nullptr);
}

TEST_F(DistScene, ADoubleClickTakesOverTheCornersOfAnExistingPlane) {
  CDlgDefineVxspByDist* d = Open();
  Type(d, kRectangle);
  for (int k = 1; k <= 4; ++k) ClickCorner(1, k);
  ASSERT_TRUE(d->OkButton()->isEnabled());
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  d->accept();
  RunDeferredDeletes();
  VxPhoto* photo = scene.Photo(1);
  ASSERT_EQ(photo->GetVxspList()->Count(), 1);
  VxVxspTrafo* first = photo->GetVxspList()->First();
  // The stored plane has its own copy of the corners, so they outlast the DestroyMeasure() that
  // follows.
  ASSERT_EQ(first->GetBikoList().GetPointList().Count(), 4);

  // A new dialog on the photo with other measurements.
  photo->DestroyMeasure();
  d = Open();
  // One click chooses the photo and leaves a single corner, too few for a plane. The distances
  // need no typing, as the dialog starts with those accepted before.
  ClickCorner(1, 3);
  static VxVxspTrafo* s_plane = nullptr;
  // Assigned apart from the declaration, because a static's initializer runs only once and would
  // keep an old pointer if the test were repeated in the same process.
  s_plane = first;
  CDlgDefineVxspByDist::SetPlaneChooser([](VxMeasureGUI*, VxPhoto*) { return s_plane; });
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Four, not five: the corner clicked before is replaced by those of the plane, not added to
  // them.
  EXPECT_EQ(photo->CountMeasure(), 4);
  EXPECT_EQ(d->Definition().GetStatus(), CalcVxspOk);
  EXPECT_TRUE(d->OkButton()->isEnabled());
  // Without a chosen plane nothing changes.
  CDlgDefineVxspByDist::SetPlaneChooser([](VxMeasureGUI*, VxPhoto*) -> VxVxspTrafo* { return nullptr; });
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(photo->CountMeasure(), 4);
}

TEST_F(DistScene, YesHandsTheMeasuringOverToTheConnectionDialog) {
  CDlgDefineVxspByDist* d = Open();
  Type(d, kRectangle);
  for (int k = 1; k <= 4; ++k) ClickCorner(1, k);
  ASSERT_TRUE(d->OkButton()->isEnabled());
  VxPrompts::QueueAnswer(QStringLiteral("yes"));
  d->accept();
  // The dialog can still be asked, because its deletion is only posted until RunDeferredDeletes().
  EXPECT_TRUE(d->IsHandedOver());
  // The connection's control is on top, in place of the dialog's.
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure.GetMode(), MeasModeVxspConnect);
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  std::vector<CDlgModelessMeasure*> open = CDlgModelessMeasure::OpenDialogs();
  ASSERT_EQ(open.size(), 1u);
  auto* connection = dynamic_cast<CDlgConnect*>(open.front());
  ASSERT_NE(connection, nullptr);
  // From here on the fixture's destructor removes the connection dialog if an assertion ends the
  // test early.
  connect = connection;
  EXPECT_TRUE(connection->isVisible());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_FALSE(connection->OkButton()->isEnabled());

  // Three object points marked and measured on the plane: OK ties it.
  VxPhoto* photo = scene.Photo(1);
  VxVxspTrafo* plane = photo->GetVxspList()->First();
  // A copy, since OK changes the matrix of this same plane and a reference would show no
  // difference.
  const VxMatrix before = plane->GetTransMat();
  VxPointList* coo = scene.Project().GetCooList();
  // Two corners of the grid's bottom row and one of its top row.
  const std::vector<unsigned> ids = {1, 4, 11};
  // The flag marks the points to be used for the connection, and the one notification after the
  // loop announces all three together.
  for (unsigned id : ids) coo->Find(id)->SetFlag(1);
  coo->NotifyChanged(nullptr, nullptr);
  for (unsigned id : ids) {
    const VxPoint* p = coo->Find(id);
    screen->Click(*photo, p->X, p->Y, p->Z);
  }
  EXPECT_EQ(photo->CountMeasure(), 3) << "the corners left the list for the connection";
  ASSERT_TRUE(connection->OkButton()->isEnabled());
  QTest::mouseClick(connection->OkButton(), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_TRUE(connect.isNull());
  // One differing element of the 4 x 4 matrix is enough; its indices run from 1.
  bool changed = false;
  for (int r = 1; r <= 4; ++r)
    for (int k = 1; k <= 4; ++k) changed = changed || plane->GetTransMat()[r][k] != before[r][k];
  EXPECT_TRUE(changed) << "the plane is tied to the coordinate system";
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

// All ways run in one fixture, so a control left behind by one of them would also upset the depth
// in the next pass. Before each end another control is pushed and popped: the dialog hides while
// it is covered and returns afterwards.
TEST_F(DistScene, EveryEndLeavesTheStackAsItWas) {
  enum Way { Cancel, CloseBox, Terminate, ProjectChange, Deleted };
  for (Way way : {Cancel, CloseBox, Terminate, ProjectChange, Deleted}) {
    CDlgDefineVxspByDist* d = Open();
    measure.PushControl();
    EXPECT_FALSE(d->isVisible()) << way;
    measure.PopControl(false);
    EXPECT_TRUE(d->isVisible()) << way;
    switch (way) {
      case Cancel: QTest::mouseClick(d->CancelButton(), Qt::LeftButton); break;
      case CloseBox: d->close(); break;
      case Terminate: measure.NotifyTerminate(); break;
      case ProjectChange: CDlgModelessMeasure::EndAll(); break;
      // Deletion without any closing call: the destructor alone has to take the control off the
      // stack.
      case Deleted: delete d; break;
    }
    RunDeferredDeletes();
    EXPECT_TRUE(alive.isNull()) << way;
    EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth) << way;
  }
}

}  // namespace
