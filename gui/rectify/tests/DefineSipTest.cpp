// The spatial plane dialogs over a real measuring object: the arithmetic
// of the constructions as tables, marking and fitting, OK storing the one
// active spatial plane, the parallel and perpendicular constructions with
// the parent's fit held meanwhile, and the points' standard deviations
// kept through every end.

#include "compute/project/VxProject.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/geometry/VxPlane.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgDefineSip.h"
#include "gui/rectify/CSipListComboBox.h"
#include "gui/rectify/VxDefineSip.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "gui/rectify/tests/GuardedMeasure.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ended dialogs are removed by a deferred delete. No event loop runs in these tests, so the
// pending deletes have to be sent by hand before a QPointer to the dialog turns null.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(SipRules, NamesNormalisingAndSteps) {
  EXPECT_EQ(VxNormalSipName(QStringLiteral("XY"), 1, 2), QStringLiteral("_|_(XY) (1-2)"));
  EXPECT_EQ(VxParallelSipName(QStringLiteral("XY"), 0.0), QStringLiteral("//(XY) +0.000000"));
  EXPECT_EQ(VxParallelSipName(QStringLiteral("Dach"), -0.1), QStringLiteral("//(Dach) -0.100000"));
  // With a through point, its number stands between the base plane's name and the offset.
  EXPECT_EQ(VxParallelSipName(QStringLiteral("XY"), 12, 10.0), QStringLiteral("//(XY) #12 +10.000000"));

  VxPlane twice;
  twice.C() = 2.0;
  twice.D() = -4.0;
  // All four coefficients are divided by the length of the normal: (0, 0, 2, -4) becomes (0, 0, 1,
  // -2), which is still the plane z = 2.
  const VxPlane unit = VxNormalisedPlane(twice);
  EXPECT_DOUBLE_EQ(unit.C(), 1.0);
  EXPECT_DOUBLE_EQ(unit.D(), -2.0);
  // A normal of length zero can't be divided by, so the plane comes back as it was.
  EXPECT_DOUBLE_EQ(VxNormalisedPlane(VxPlane()).D(), 0.0) << "no normal: unchanged";
  // The offset is subtracted from D: -2.0 - 0.5 = -2.5. For the unit normal (0, 0, 1) this moves
  // the plane from z = 2 to z = 2.5.
  EXPECT_DOUBLE_EQ(VxParallelConstant(-2.0, 0.5), -2.5);

  VxPointList list;
  for (unsigned id : {5u, 7u, 9u}) list.Add(new VxPoint(id, 0, 0, 0));
  // Step -1 goes forward in the list (7 to 9) and step 1 goes back (7 to 5), both wrapping round
  // at the ends. A number that isn't in the list, such as 99 or 0, starts at the first point going
  // forward and at the last going back.
  const struct {
    unsigned from;
    int step;
    unsigned to;
  } steps[] = {
      {7, -1, 9}, {7, 1, 5}, {9, -1, 5}, {5, 1, 9}, {99, -1, 5}, {99, 1, 9}, {0, -1, 5},
  };
  for (const auto& s : steps) EXPECT_EQ(VxSipStepPoint(&list, s.from, s.step)->GetId(), s.to) << s.from << s.step;
  VxPointList empty;
  EXPECT_EQ(VxSipStepPoint(&empty, 1, -1), nullptr);

  QString many;
  // Ninety numbers go in, and the splitting stops at 70 words.
  for (int i = 1; i <= 90; ++i) many += QString::number(i) + QLatin1Char(',');
  EXPECT_EQ(VxSipSelectionWords(many).size(), 70u);
  // A dot separates words just like a comma, blank or tab, so "1.4" means points 1 and 4 and not a
  // decimal number.
  EXPECT_EQ(
      VxSipSelectionWords(QStringLiteral("1.4\tEcke 7")),
      (std::vector<QString>{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("Ecke"), QStringLiteral("7")}));
}

// The façade in the plane y = 0 (points 1 ... 12, x from -10 to 10, z from 0
// to 10; point 12 at z 10), point 6 a little in front of it, point 7 named;
// every point with standard deviations of its own; one spatial plane 3,
// active.
struct SipScene : ::testing::Test {
  // The deviations are multiples of the point's number, for example 0.006, 0.012 and 0.018 for
  // point 6, so a value restored to the wrong point or axis shows up. Every point starts marked,
  // so that the clearing of the marks on opening can be seen.
  SipScene() {
    measure.SetProject(&scene.Project());
    for (VxPoint* p = Coo()->First(); p; p = p->Next()) {
      p->Dx = 0.001 * p->GetId();
      p->Dy = 0.002 * p->GetId();
      p->Dz = 0.003 * p->GetId();
      p->SetFlag(4);
    }
    Coo()->Find(6)->Y = 0.05;
    Coo()->Find(7)->SetName("Ecke");
    VxPlane old;
    // The number 3 leaves 4 as the one the next stored plane gets.
    old.SetId(3);
    old.SetName("alt");
    old.B() = 1.0;
    old.SetActive(true);
    Sips()->Add(new VxPlane(old));
    // Comes last, after the set-up has changed the project, so that a modified project later on is
    // the dialog's doing.
    scene.Project().SetDirty(false);
  }
  ~SipScene() override {
    // Ends a dialog that a test left open. The pointer is null if the dialog has already gone, and
    // deleting null does nothing. It happens in the destructor's body because the dialog works on
    // measure and scene, which are destroyed after it.
    delete alive.data();
    RunDeferredDeletes();
  }
  VxPointList* Coo() { return scene.Project().GetCooList(); }
  VxPlaneList* Sips() { return scene.Project().GetSipList(); }
  // Opens the dialog modeless and watches it through alive, since it deletes itself after its end.
  // The end link counts into ends, which tells the tests how often the dialog has reported its
  // end.
  CDlgDefineSipVexa* Open() {
    auto* dialog = new CDlgDefineSipVexa(&measure);
    dialog->SetEndLink([this] { ++ends; });
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  }
  // Types a selection and evaluates it. OnSelectionLeft is called directly, so no change of focus
  // is needed. The new text replaces the earlier selection: after "1,2.3", the input "1 4 Ecke"
  // leaves only 1, 4 and 7 marked.
  void Select(const QString& text) {
    alive->SelectionField()->clear();
    QTest::keyClicks(alive->SelectionField(), text);
    alive->OnSelectionLeft();
  }
  std::vector<unsigned> Marked() {
    std::vector<unsigned> ids;
    for (const VxPoint* p = Coo()->First(); p; p = p->Next())
      if (p->IsFlagSet(4)) ids.push_back(p->GetId());
    return ids;
  }
  const VxPlane* Result() { return alive->Definition().GetResultPlanes()->First(); }
  // Compares with the products the constructor assigned, so it fits only the scene's own points 1
  // to 12. A point added by a test has to be compared with its own values.
  void ExpectSigmaBack() {
    for (const VxPoint* p = Coo()->First(); p; p = p->Next()) {
      EXPECT_DOUBLE_EQ(p->Dx, 0.001 * p->GetId()) << p->GetId();
      EXPECT_DOUBLE_EQ(p->Dz, 0.003 * p->GetId()) << p->GetId();
    }
  }
  // The arrow pair is found by its control number as object name, and its two buttons by the names
  // "up" and "down".
  static void ClickArrow(QWidget* dialog, const char* id, bool up) {
    auto* arrows = dialog->findChild<QWidget*>(QString::fromLatin1(id));
    ASSERT_NE(arrows, nullptr) << id;
    QTest::mouseClick(arrows->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down")),
                      Qt::LeftButton);
  }

  // The scene is declared before measure because measure refers to its project: members are
  // destroyed in reverse order, so measure goes first.
  rectify_test::PlaneScene scene{rectify_test::PlaneSceneOptions()};
  GuardedMeasure measure;
  QPointer<CDlgDefineSip> alive;
  int ends = 0;
};

TEST_F(SipScene, MarksFitAndOkStoreTheOnlyActivePlane) {
  CDlgDefineSipVexa* dialog = Open();
  EXPECT_TRUE(Marked().empty()) << "opening clears every mark";
  // While the dialog is open, Dx, Dy and Dz of the points hold the residuals of the fit. The real
  // standard deviations are kept aside and come back when the dialog ends.
  for (const VxPoint* p = Coo()->First(); p; p = p->Next()) EXPECT_EQ(p->Dx, 0.0) << "and every residual";
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Räumliche Ebene definieren"));
  EXPECT_EQ(dialog->Status()->text(), QStringLiteral("Es müssen mindestens 3 Punkte für eine Ebene definiert werden."));
  EXPECT_FALSE(dialog->OkButton()->isEnabled());

  // Points 1, 2 and 3 all lie at z 0 on the façade. There are enough of them, but they form a
  // line, which gives a message of its own.
  Select(QStringLiteral("1,2.3"));
  EXPECT_EQ(dialog->Status()->text(), QStringLiteral("Schlechte Punktverteilung: Alle Punkte auf einer Linie?"));
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  // Three points not on a line; a word that is no number marks by name.
  Select(QStringLiteral("1 4 Ecke"));
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 7}));
  // The field is rewritten from the marks: the name has become the number 7, and each number is
  // followed by a blank.
  EXPECT_EQ(dialog->SelectionField()->text(), QStringLiteral("1 4 7 "));
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
  EXPECT_TRUE(dialog->Status()->text().isEmpty());
  ASSERT_NE(Result(), nullptr);
  // The plane is y = 0, but its normal may point to either side, hence the absolute value.
  EXPECT_NEAR(std::fabs(Result()->B()), 1.0, 1e-9);
  // A fourth point off the plane: a least-squares plane with residuals.
  Select(QStringLiteral("1 4 6 7"));
  // Squared because the sign of the residual is open. The bound means more than 0.001, while point
  // 6 stands 0.05 in front of the others.
  EXPECT_GT(Coo()->Find(6)->Dy * Coo()->Find(6)->Dy, 1e-6) << "its residual";

  dialog->NameField()->setText(QStringLiteral("Fassade"));
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  // OK only schedules the deletion, so alive is null only after this call.
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(Sips()->Count(), 2);
  const VxPlane* added = Sips()->Last();
  EXPECT_EQ(added->GetId(), 4u) << "the next free number";
  EXPECT_STREQ(static_cast<const char*>(added->GetName()), "Fassade");
  EXPECT_TRUE(added->IsActive());
  EXPECT_FALSE(Sips()->Find(3)->IsActive()) << "the only active one";
  EXPECT_TRUE(scene.Project().IsDirty());
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 6, 7})) << "marks stay";
  ExpectSigmaBack();
}

TEST_F(SipScene, OkWithoutPlaneStoresNothingButMarksTheProjectModified) {
  Open();
  Select(QStringLiteral("1 2"));
  // Two points leave the OK button disabled, so accept() is called directly to reach the end
  // without a result plane.
  alive->accept();
  RunDeferredDeletes();
  EXPECT_EQ(Sips()->Count(), 1);
  EXPECT_TRUE(scene.Project().IsDirty());
}

TEST_F(SipScene, TheStandardDeviationsSurviveEveryEndAndASave) {
  // The same fixture goes through all three ends, so each pass opens on the deviations that the
  // previous end restored.
  for (int end = 0; end < 3; ++end) {
    SCOPED_TRACE(end);
    CDlgDefineSipVexa* dialog = Open();
    // Point 6 lies off the plane of the others, which makes residuals that differ from the
    // deviations.
    Select(QStringLiteral("1 4 6 7 9"));
    {
      // As long as this object lives, the points carry their real standard deviations, so that a
      // save writes those. The end of the block puts the residuals back.
      const VxMeasuringDialogsSaving saving;
      ExpectSigmaBack();
    }
    // 0.012 is the deviation of point 6 in y, 0.002 * 6.
    EXPECT_NE(Coo()->Find(6)->Dy, 0.012) << "the residuals again after the save";
    if (end == 0) QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    if (end == 1) dialog->close();
    if (end == 2) VxEndMeasuringDialogs();  // a project switch, the document closing, the program's end
    RunDeferredDeletes();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(ends, end + 1) << "the end link runs on every way";
    ExpectSigmaBack();
  }
}

TEST_F(SipScene, APointAddedMeanwhileKeepsItsStandardDeviations) {
  CDlgDefineSipVexa* dialog = Open();
  Select(QStringLiteral("1 4 7"));
  // As the measuring object adds a 3D point in special mode 1: marked.
  VxPoint measured(40, 2.0, 0.3, 3.0);
  measured.Dx = 0.004;
  measured.Dy = 0.005;
  measured.Dz = 0.006;
  measured.SetFlag(4);
  // Read just before the point is added, so only a refit caused by the new point can raise the
  // count.
  const int refits = dialog->Definition().CountRefits();
  Coo()->Add(measured);
  EXPECT_GT(dialog->Definition().CountRefits(), refits);
  // The point is marked and lies 0.3 off the façade, so it takes part in the fit and its residual
  // replaces the 0.005. The dialog has to keep aside the deviations of points that arrive after it
  // was opened too.
  EXPECT_NE(Coo()->Find(40)->Dy, 0.005) << "its residual meanwhile";
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_EQ(Coo()->Find(40)->Dx, 0.004);
  EXPECT_EQ(Coo()->Find(40)->Dy, 0.005);
  EXPECT_EQ(Coo()->Find(40)->Dz, 0.006);
}

TEST_F(SipScene, TheParallelConstructionByOffsetAndThroughAPoint) {
  CDlgDefineSipVexa* dialog = Open();
  Select(QStringLiteral("1 4 7"));
  CDlgDefineParallelSip* parallel = dialog->OnParallel();
  ASSERT_NE(parallel, nullptr);
  EXPECT_FALSE(dialog->ParallelButton()->isEnabled()) << "one construction at a time";
  EXPECT_FALSE(dialog->NormalButton()->isEnabled());
  // A second construction is refused with null as long as one is open.
  EXPECT_EQ(dialog->OnNormal(), nullptr);
  // The construction starts on XY with offset 0, and its plane and name take the place of the
  // fitted ones in the parent at once.
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(XY) +0.000000"));
  EXPECT_EQ(parallel->OffsetField()->text(), QStringLiteral("0.000000"));
  // One click on the arrow adds 0.1 to the offset. With XY as (0, 0, 1, 0), D becomes 0 - 0.1 =
  // -0.1.
  ClickArrow(parallel, "1813", true);
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(XY) +0.100000"));
  EXPECT_NEAR(Result()->D(), -0.1, 1e-12);
  EXPECT_NEAR(Result()->C(), 1.0, 1e-12);

  // Through point 12: the plane goes to its height.
  parallel->ThroughField()->setText(QStringLiteral("12"));
  // setText() doesn't make the field report a finished edit, so the handler is called directly. It
  // also switches the radio buttons to the through point.
  parallel->OnThroughEdited();
  EXPECT_TRUE(parallel->Radio(1779)->isChecked());
  EXPECT_NEAR(Result()->Dist(*Coo()->Find(12)), 0.0, 1e-9);
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(XY) #12 +10.000000"));
  // A second click on XY changes nothing.
  QTest::mouseClick(parallel->Radio(1785), Qt::LeftButton);
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(XY) #12 +10.000000"));

  // While it is open, marking points refits nothing; a marked point becomes
  // the through point.
  const int refits = dialog->Definition().CountRefits();
  dialog->Definition().ToggleMark(9);
  EXPECT_EQ(dialog->Definition().CountRefits(), refits);
  // Point 9 lies at z 10 like point 12, so the offset stays at 10 and only the number in the name
  // changes.
  EXPECT_EQ(parallel->Construction().GetThroughId(), 9u);
  EXPECT_NEAR(Result()->Dist(*Coo()->Find(9)), 0.0, 1e-9);

  // Cancel keeps what it handed over; the buttons come back.
  QTest::mouseClick(parallel->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_EQ(dialog->Construction(), nullptr);
  EXPECT_TRUE(dialog->ParallelButton()->isEnabled());
  // The parent doesn't go back to its marked points: OK stores the plane that the construction
  // last handed over, as the stored name shows.
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
  EXPECT_NEAR(Result()->Dist(*Coo()->Find(9)), 0.0, 1e-9);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  RunDeferredDeletes();
  ASSERT_EQ(Sips()->Count(), 2);
  EXPECT_STREQ(static_cast<const char*>(Sips()->Last()->GetName()), "//(XY) #9 +10.000000");
}

TEST_F(SipScene, AParallelToAPlaneWithALongNormalMovesByTheOffsetExactly) {
  VxPlane twice;
  twice.SetId(5);
  twice.SetName("doppelt");
  // 2z - 4 = 0 with a normal of length 2. Subtracting the offset 0.5 from D without normalising
  // would give 2z - 4.5 = 0, so z = 2.25. Normalised first, D is -2 - 0.5 = -2.5 and the plane
  // lies at z = 2.5.
  twice.C() = 2.0;
  twice.D() = -4.0;  // z = 2
  Sips()->Add(new VxPlane(twice));
  CDlgDefineSipVexa* dialog = Open();
  CDlgDefineParallelSip* parallel = dialog->OnParallel();
  ASSERT_NE(parallel, nullptr);
  parallel->PlaneCombo()->SelectSipPlane(5);
  // Selecting an entry in the box doesn't take the plane over by itself here. The handler does, as
  // it would after the user's choice.
  parallel->OnExistingPlane();
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(doppelt) +0.000000"));
  parallel->OffsetField()->setText(QStringLiteral("0.5"));
  parallel->OnOffsetEdited();
  const VxPoint above(0, 1.0, 1.0, 2.5);
  EXPECT_NEAR(Result()->Dist(above), 0.0, 1e-12) << "moved by 0.5 along its normal";
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(doppelt) +0.500000"));
  // The window's activation gives the combo no say.
  QFocusEvent activation(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(parallel->PlaneCombo(), &activation);
  parallel->Radio(1785)->click();
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(XY) +0.000000"));
  // The combo box still shows plane 5. If it reacted to every focus, coming back to the window
  // would replace the chosen XY with that plane.
  QCoreApplication::sendEvent(parallel->PlaneCombo(), &activation);
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(XY) +0.000000"));
  // A click into it chooses its plane.
  QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(parallel->PlaneCombo(), &click);
  // Changing to another base plane sets the offset back to 0, so 0.5 is entered again for the next
  // check.
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("//(doppelt) +0.000000"));
  parallel->OffsetField()->setText(QStringLiteral("0.5"));
  parallel->OnOffsetEdited();
  // Taking the same plane again changes nothing.
  parallel->OnExistingPlane();
  // The offset of 0.5 is still there, because the base plane hasn't changed.
  EXPECT_NEAR(Result()->Dist(above), 0.0, 1e-12);
}

TEST_F(SipScene, ThePerpendicularConstructionStartsOnTheFirstTwoPointsAndAlternates) {
  CDlgDefineSipVexa* dialog = Open();
  // Nothing is marked yet, so the construction takes the first two points of the list.
  CDlgDefineNormalSip* normal = dialog->OnNormal();
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->Construction().GetPointId(0), 1u);
  EXPECT_EQ(normal->Construction().GetPointId(1), 2u);
  EXPECT_EQ(normal->PointField(0)->text(), QStringLiteral("1"));
  EXPECT_TRUE(normal->Radio(1785)->isChecked());
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("_|_(XY) (1-2)"));
  // Perpendicular to XY through points 1 and 2 (x -10 and about -3.3 at
  // z 0): the façade's plane y = 0.
  ASSERT_NE(Result(), nullptr);
  EXPECT_NEAR(std::fabs(Result()->B()), 1.0, 1e-9);
  EXPECT_NEAR(Result()->Dist(*Coo()->Find(12)), 0.0, 1e-9);

  // Marks in the parent replace P1 and P2 in turn.
  VxNormalSip::MarkCounter() = 1;
  dialog->Definition().ToggleMark(5);
  EXPECT_EQ(normal->Construction().GetPointId(0), 5u);
  dialog->Definition().ToggleMark(8);
  EXPECT_EQ(normal->Construction().GetPointId(1), 8u);
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("_|_(XY) (5-8)"));
  // The up arrow goes on to the next point.
  ClickArrow(normal, "1816", true);
  // Up means forward in the list, from 5 to 6. P2 stays on 8.
  EXPECT_EQ(normal->Construction().GetPointId(0), 6u);
  // Perpendicular to the spatial plane 3.
  normal->PlaneCombo()->SelectSipPlane(3);
  normal->OnExistingPlane();
  // Only the base plane changes, the points 6 and 8 stay.
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("_|_(alt) (6-8)"));

  QTest::mouseClick(normal->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_EQ(dialog->Construction(), nullptr);
  EXPECT_EQ(dialog->NameField()->text(), QStringLiteral("_|_(alt) (6-8)"));
}

TEST_F(SipScene, AnOpenConstructionEndsBeforeItsParent) {
  CDlgDefineSipVexa* dialog = Open();
  // Watched by a QPointer of its own, to show that the construction goes away together with its
  // parent.
  QPointer<CDlgDefineParallelSip> parallel = dialog->OnParallel();
  ASSERT_FALSE(parallel.isNull());
  VxEndMeasuringDialogs();
  RunDeferredDeletes();
  EXPECT_TRUE(parallel.isNull());
  EXPECT_TRUE(alive.isNull());
  // The construction's end doesn't run the parent's end link, so one end is counted for the two
  // dialogs.
  EXPECT_EQ(ends, 1);
  ExpectSigmaBack();
}

}  // namespace
