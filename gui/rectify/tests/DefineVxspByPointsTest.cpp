// The plane-by-points dialog over a real measuring object: object points of
// a façade marked through the selection field, by measuring their numbers
// and by the 3D view's pick, the plane fit and rectification statuses, the
// next number, the buttons, OK storing the plane, and the points' standard
// deviations kept through every end and a save.

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgDefineVxspByPoints.h"
#include "gui/rectify/VxDefineVxspByPoints.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "gui/rectify/tests/GuardedMeasure.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

using rectify_test::PlaneScene;

const QString k726 = QStringLiteral("Es müssen mindestens 3 Punkte für eine Ebene definiert werden.");
const QString k737 = QStringLiteral("Schlechte Punktverteilung: Alle Punkte auf einer Linie?");
const QString k734 = QStringLiteral("Es müssen mindestens 4 Punkte für eine Entzerrungsebene definiert werden.");

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

rectify_test::PlaneSceneOptions TwoPhotoFacade() {
  rectify_test::PlaneSceneOptions o = rectify_test::TiltedFacade(0.3, 0.15);
  o.stations = {{-3.0, 5.0, 24.0}, {4.0, 4.0, 22.0}};
  return o;
}

// A façade with a grid of 4 x 3 object points (ids 1 ... 12 row by row from
// the lower left) in photo 1 and 2. The photos' pixel positions of the
// points are taken while oriented; then photo 1 loses its orientation and
// its image measurements, so that nothing fills in what was not measured. Every object point
// carries its own standard deviations.
struct PointsScene : ::testing::Test {
  PointsScene() {
    for (unsigned id : {1u, 2u}) {
      VxPhoto* photo = scene.Photo(id);
      photo->DestroyMeasure();
      photo->GetVxspList()->Destroy();
      photo->GetCamera().a1 = 0.0;
      photo->GetCamera().a2 = 0.0;
      for (VxPoint* p = Coo()->First(); p; p = p->Next()) {
        VxPoint pixel;
        if (measure_test::ScriptedDigitizer::PixelOf(*photo, p->X, p->Y, p->Z, pixel)) pixels[id][p->GetId()] = pixel;
      }
    }
    // Photo 1 without orientation and stored image measurements: only what
    // is measured counts.
    scene.Photo(1)->SetHasAOR(false);
    scene.Photo(1)->DestroyImo();
    for (VxPoint* p = Coo()->First(); p; p = p->Next()) {
      p->Dx = 0.001 * p->GetId();
      p->Dy = 0.002 * p->GetId();
      p->Dz = 0.003 * p->GetId();
      p->SetFlag(VxCalcVxspTrafo::FlagSelected);  // marks of an earlier plane
    }
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    scene.Project().SetDirty(false);
    depth = measure.VxMeasureControlStack::Count();
  }
  ~PointsScene() override {
    delete alive.data();
    RunDeferredDeletes();
  }
  VxPointList* Coo() { return scene.Project().GetCooList(); }
  CDlgDefineVxspByPoints* Open() {
    auto* dialog = new CDlgDefineVxspByPoints;
    dialog->SetMeasGui(&measure);
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  }
  // Measures object point id in the photo under the dialog's next number.
  void Measure(unsigned photoId, unsigned id) {
    ASSERT_TRUE(pixels[photoId].count(id));
    alive->PointNumber()->setValue(static_cast<int>(id));
    alive->OnPointNumberEdited();
    const VxPoint& p = pixels[photoId][id];
    screen->ClickPixel(photoId, p.X, p.Y);
    ASSERT_NE(scene.Photo(photoId)->FindMeasure(id), nullptr) << "measurement " << id;
  }
  void Select(const QString& text) {
    alive->SelectionField()->clear();
    QTest::keyClicks(alive->SelectionField(), text);  // typed: an edit
    alive->OnSelectionLeft();
  }
  std::vector<unsigned> Marked() {
    std::vector<unsigned> ids;
    for (const VxPoint* p = Coo()->First(); p; p = p->Next())
      if (p->IsFlagSet(VxCalcVxspTrafo::FlagSelected)) ids.push_back(p->GetId());
    return ids;
  }
  void ExpectSigmaBack() {
    for (const VxPoint* p = Coo()->First(); p; p = p->Next()) {
      EXPECT_DOUBLE_EQ(p->Dx, 0.001 * p->GetId()) << p->GetId();
      EXPECT_DOUBLE_EQ(p->Dy, 0.002 * p->GetId()) << p->GetId();
      EXPECT_DOUBLE_EQ(p->Dz, 0.003 * p->GetId()) << p->GetId();
    }
  }

  PlaneScene scene{TwoPhotoFacade()};
  std::map<unsigned, std::map<unsigned, VxPoint>> pixels;
  measure_test::CallLog devices;
  GuardedMeasure measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
  int depth = 0;
  QPointer<CDlgDefineVxspByPoints> alive;
};

TEST(PlanePointTexts, SelectionWordsValuesAndFitStatuses) {
  EXPECT_EQ(VxParsePlanePointSelection(QStringLiteral("10,11.12 13")), (std::vector<unsigned>{10, 11, 12, 13}));
  EXPECT_EQ(VxParsePlanePointSelection(QStringLiteral("1-4")), (std::vector<unsigned>{1}));
  EXPECT_EQ(VxParsePlanePointSelection(QStringLiteral("1.4\t7 x9")), (std::vector<unsigned>{1, 4, 7, 0}));
  QString many;
  for (int i = 1; i <= 600; ++i) many += QString::number(i) + QLatin1Char(' ');
  EXPECT_EQ(VxParsePlanePointSelection(many).size(), 500u);
  EXPECT_EQ(VxPlaneValueText(0.12345, VxUnitMeter), QStringLiteral("0.1235 m"));
  EXPECT_EQ(VxPlaneValueText(1.0, VxUnitMicrometer), QStringLiteral("1.0000 µm"));
  EXPECT_EQ(VxPlaneValueText(1.0, static_cast<eVxUnit>(9)), QStringLiteral("1.0000 ??"));
  EXPECT_EQ(VxPlaneFitStatusText(0), QString());
  EXPECT_EQ(VxPlaneFitStatusText(1), k726);
  EXPECT_EQ(VxPlaneFitStatusText(2), k737);
  EXPECT_EQ(VxPlaneFitStatusText(3), QStringLiteral("Interner Fehler: Schlechte Startwerte"));
}

TEST_F(PointsScene, MarksFitStatusesAndOkStoreAnActivePlane) {
  CDlgDefineVxspByPoints* dialog = Open();
  EXPECT_TRUE(Marked().empty()) << "opening clears every mark";
  for (const VxPoint* p = Coo()->First(); p; p = p->Next()) EXPECT_EQ(p->Dx, 0.0) << "and every residual";
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(dialog->Status()->text(), k726);

  Select(QStringLiteral("1 2"));
  EXPECT_EQ(dialog->Status()->text(), k726);
  EXPECT_FALSE(dialog->FitValue()->isEnabled());
  Select(QStringLiteral("1,2.3"));
  EXPECT_EQ(dialog->Status()->text(), k737) << "three points of one row";
  Select(QStringLiteral("12,4.1 9"));
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 9, 12}));
  EXPECT_EQ(dialog->SelectionField()->text(), QStringLiteral("1 4 9 12 ")) << "rewritten in list order";
  EXPECT_TRUE(dialog->FitValue()->isEnabled());

  // The photo comes with the first measurement; the number moves on to the
  // smallest marked point not measured yet.
  Measure(1, 1);
  EXPECT_EQ(dialog->Definition().GetPhoto(), scene.Photo(1));
  EXPECT_EQ(dialog->PhotoCombo()->GetSelPhoto(), scene.Photo(1));
  EXPECT_EQ(dialog->Definition().GetPointNumber(), 4u);
  Measure(1, 4);
  Measure(1, 9);
  EXPECT_EQ(dialog->Status()->text(), k734);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  Measure(1, 12);
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspOk);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
  EXPECT_TRUE(dialog->Status()->text().isEmpty());
  EXPECT_TRUE(dialog->Deviation(0)->isEnabled());

  // Measuring an unmarked object point's number marks it and refits.
  const int refits = dialog->Definition().CountRefits();
  Measure(1, 6);
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 6, 9, 12}));
  EXPECT_GT(dialog->Definition().CountRefits(), refits);

  // "Löschen" takes the measurement and the mark.
  dialog->PointNumber()->setValue(6);
  dialog->OnPointNumberEdited();
  ASSERT_TRUE(dialog->Button(1561)->isEnabled());
  QTest::mouseClick(dialog->Button(1561), Qt::LeftButton);
  EXPECT_EQ(scene.Photo(1)->FindMeasure(6), nullptr);
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 9, 12}));
  ASSERT_TRUE(dialog->OkButton()->isEnabled());

  dialog->NameField()->setText(QStringLiteral("Fassade"));
  const int planes = scene.Photo(1)->GetVxspList()->Count();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  ASSERT_EQ(scene.Photo(1)->GetVxspList()->Count(), planes + 1);
  EXPECT_TRUE(scene.Photo(1)->GetVxspList()->Last()->IsActive());
  EXPECT_TRUE(scene.Project().IsDirty());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 9, 12})) << "marks stay after OK";
  ExpectSigmaBack();
}

TEST_F(PointsScene, TheStandardDeviationsSurviveEveryEndAndASave) {
  for (int end = 0; end < 3; ++end) {
    SCOPED_TRACE(end);
    CDlgDefineVxspByPoints* dialog = Open();
    Select(QStringLiteral("1 2 5 6 9"));
    EXPECT_NE(Coo()->Find(5)->Dx, 0.005) << "residuals shown meanwhile";
    {
      // A save meanwhile writes the standard deviations.
      const VxMeasuringDialogsSaving saving;
      ExpectSigmaBack();
    }
    EXPECT_NE(Coo()->Find(5)->Dx, 0.005) << "the residuals again after the save";
    if (end == 0) QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    if (end == 1) dialog->accept();  // without photo: nothing stored
    if (end == 2) measure.NotifyTerminate();
    RunDeferredDeletes();
    EXPECT_TRUE(alive.isNull());
    ExpectSigmaBack();
    EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
  }
}

TEST_F(PointsScene, NotificationsOfTheFitsOwnWriteBackRefitNothing) {
  CDlgDefineVxspByPoints* dialog = Open();
  Select(QStringLiteral("1 2 5 6"));
  const int refits = dialog->Definition().CountRefits();
  // A storm of change notifications: one refit each, none nested.
  for (int i = 0; i < 20; ++i) Coo()->NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(dialog->Definition().CountRefits(), refits + 20);
}

TEST_F(PointsScene, SwitchingThePhotoEmptiesThePreviousList) {
  CDlgDefineVxspByPoints* dialog = Open();
  Select(QStringLiteral("1 4 9 12"));
  Measure(1, 1);
  Measure(1, 4);
  dialog->PhotoCombo()->SelectPhoto(scene.Photo(2));
  dialog->OnPhotoChosen();
  EXPECT_EQ(scene.Photo(1)->CountMeasure(), 0);
  EXPECT_EQ(dialog->MeasureList()->GetCoordList(), scene.Photo(2)->GetMeasureList());
  EXPECT_EQ(dialog->MeasureList()->GetItemCount(), scene.Photo(2)->CountMeasure()) << "listed at once";
  // Photo 2 keeps its image measurements of the pass points: the plane
  // comes without a measurement.
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspOk);
}

TEST_F(PointsScene, TheCoordViewShowsTheProjectTheMarkedPointsAndTheFittedPlane) {
  CDlgDefineVxspByPoints* dialog = Open();
  CGLCoordCtrl* view = dialog->CoordView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetCooList(), Coo());
  EXPECT_EQ(view->GetAorList(), scene.Project().GetPhotoList());
  ASSERT_NE(view->GetSipList(), nullptr);
  EXPECT_EQ(view->GetSipList()->Count(), 0) << "no plane before a fit";
  Select(QStringLiteral("1 2 5 6"));
  ASSERT_EQ(view->GetSipList()->Count(), 1);
  ASSERT_NE(view->GetCooList2(), nullptr);
  EXPECT_EQ(view->GetCooList2()->Count(), 4) << "the marked points on the plane";
  // The plane drawn is the façade's.
  const VxPlane truth = scene.Plane();
  const VxPlane* shown = view->GetSipList()->First();
  const double dot = shown->A() * truth.A() + shown->B() * truth.B() + shown->C() * truth.C();
  const double lengths = std::sqrt(shown->A() * shown->A() + shown->B() * shown->B() + shown->C() * shown->C()) *
                         std::sqrt(truth.A() * truth.A() + truth.B() * truth.B() + truth.C() * truth.C());
  EXPECT_NEAR(std::fabs(dot) / lengths, 1.0, 1e-9);
  Select(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12"));
  EXPECT_EQ(view->GetSipList()->Count(), 1) << "still one plane, refitted";
  EXPECT_EQ(view->GetCooList2()->Count(), 12);

  // The view's pick link toggles the mark and leaves the announcement (and
  // so the refit) to the view.
  Select(QStringLiteral("1 2 5"));
  const int refits = dialog->Definition().CountRefits();
  EXPECT_EQ(view->m_LnkCooClicked.Call(Coo()->Find(9)), 1);
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 2, 5, 9}));
  EXPECT_EQ(dialog->Definition().CountRefits(), refits);
  EXPECT_EQ(view->m_LnkCooClicked.Call(nullptr), 0);
}

// Target detection with a detector that hands back given targets.
struct TargetsScene : PointsScene {
  ~TargetsScene() override { CDlgDefineVxspByPoints::SetTargetDetector(nullptr); }
  void Delete(unsigned id) {
    alive->PointNumber()->setValue(static_cast<int>(id));
    alive->OnPointNumberEdited();
    ASSERT_TRUE(alive->Button(1561)->isEnabled()) << id;
    QTest::mouseClick(alive->Button(1561), Qt::LeftButton);
  }
  // The image positions of the object points in photo 1, as a detector
  // gives them, taken from measurements that are deleted again.
  VxPointList TargetsOf(const std::vector<unsigned>& ids) {
    for (unsigned id : ids) Measure(1, id);
    VxPointList targets(*scene.Photo(1)->GetMeasureList());
    for (unsigned id : ids) Delete(id);
    return targets;
  }
  std::vector<unsigned> Measured(unsigned photoId) {
    std::vector<unsigned> ids;
    for (const VxPoint* p = scene.Photo(photoId)->FirstMeasure(); p; p = p->Next()) ids.push_back(p->GetId());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(TargetsScene, DetectedTargetsAreMeasuredAndMarkExactlyTheirPoints) {
  CDlgDefineVxspByPoints* dialog = Open();
  QPushButton* button = dialog->Button(2216);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isEnabled()) << "no photo yet";
  VxPointList targets = TargetsOf({1, 4, 9, 12});
  EXPECT_TRUE(button->isEnabled()) << "a digital photo";
  VxPoint stray(*targets.First());
  stray.SetId(99);  // a code without object point
  targets.Add(stray);
  // A kept measurement the targets do not use, and marks to be replaced.
  Measure(1, 6);
  Select(QStringLiteral("2 3 6"));
  ASSERT_EQ(Measured(1), (std::vector<unsigned>{6}));

  int calls = 0;
  CDlgDefineVxspByPoints::SetTargetDetector([&](VxPhoto& photo, const std::function<void(int)>& percent) {
    ++calls;
    EXPECT_NE(&photo, scene.Photo(1)) << "a copy is searched";
    EXPECT_EQ(photo.GetId(), 1u);
    EXPECT_FALSE(dialog->isEnabled()) << "the dialog takes no input meanwhile";
    EXPECT_FALSE(measure.IsDigitizerEnabled()) << "nor the measuring input";
    percent(50);
    return targets;
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  EXPECT_EQ(Measured(1), (std::vector<unsigned>{1, 4, 6, 9, 12, 99}));
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4, 6, 9, 12}));
  EXPECT_EQ(dialog->Definition().GetFitStatus(), VxCalcPlane::StatusOk);
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspOk);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
}

TEST_F(TargetsScene, ADetectionWhosePhotoWentAwayIsDropped) {
  CDlgDefineVxspByPoints* dialog = Open();
  VxPointList targets = TargetsOf({1, 4, 9, 12});
  Select(QStringLiteral("2 3"));
  // The photo leaves the project while the detection runs.
  std::unique_ptr<VxPhoto> taken;
  CDlgDefineVxspByPoints::SetTargetDetector([&](VxPhoto&, const std::function<void(int)>&) {
    taken.reset(scene.Project().GetPhotoList()->Subtract(scene.Photo(1)));
    return targets;
  });
  QTest::mouseClick(dialog->Button(2216), Qt::LeftButton);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->CountMeasure(), 0) << "nothing put into the photo";
  EXPECT_EQ(Marked(), (std::vector<unsigned>{2, 3})) << "the marks as they were";
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  // Another photo chosen meanwhile: the result is not for it.
  dialog->PhotoCombo()->SelectPhoto(scene.Photo(2));
  dialog->OnPhotoChosen();
  CDlgDefineVxspByPoints::SetTargetDetector([&](VxPhoto&, const std::function<void(int)>&) {
    dialog->Definition().SelectPhoto(nullptr);
    return targets;
  });
  QTest::mouseClick(dialog->Button(2216), Qt::LeftButton);
  EXPECT_EQ(scene.Photo(2)->CountMeasure(), 0);
  EXPECT_EQ(Marked(), (std::vector<unsigned>{2, 3}));
  delete alive.data();
  RunDeferredDeletes();
}

// Renumbering a measurement through the dialog with a stand-in for the
// renumber dialog: a point measured under a wrong number is given the right
// one, and the rectification follows.
TEST_F(PointsScene, RenumberingAMeasurementRecomputes) {
  static unsigned newId = 0;
  CDlgDefineVxspByPoints::SetRenumberRunner([](VxPointList* list, unsigned oldId) {
    VxPoint* p = list->Find(oldId);
    ASSERT_NE(p, nullptr);
    p->SetId(newId);
    list->NotifyChanged(p, nullptr);
  });
  CDlgDefineVxspByPoints* dialog = Open();
  Select(QStringLiteral("1 4 6 9 12"));
  for (unsigned id : {1u, 4u, 6u, 9u}) Measure(1, id);
  // Point 12's position measured under 5, an unmarked object point, which
  // the measurement marks.
  alive->PointNumber()->setValue(5);
  alive->OnPointNumberEdited();
  screen->ClickPixel(1, pixels[1][12].X, pixels[1][12].Y);
  ASSERT_NE(scene.Photo(1)->FindMeasure(5), nullptr);
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspOk);
  const double wrong = dialog->Deviation(0)->text().section(QLatin1Char(' '), 0, 0).toDouble();
  EXPECT_GT(wrong, 0.01) << "a pass point in the wrong place";

  dialog->PointNumber()->setValue(5);
  dialog->OnPointNumberEdited();
  ASSERT_TRUE(dialog->Button(1604)->isEnabled());
  newId = 12;
  QTest::mouseClick(dialog->Button(1604), Qt::LeftButton);
  CDlgDefineVxspByPoints::SetRenumberRunner(nullptr);
  EXPECT_EQ(scene.Photo(1)->FindMeasure(5), nullptr);
  EXPECT_NE(scene.Photo(1)->FindMeasure(12), nullptr);
  const double right = dialog->Deviation(0)->text().section(QLatin1Char(' '), 0, 0).toDouble();
  EXPECT_LT(right, 1e-3) << "the five pass points in place";
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
}

// A 3D digitizer's point becomes a marked object point under the next free
// number and takes part in the fit; after the dialog it has the standard
// deviations it came with.
TEST_F(PointsScene, ADeliveredObjectPointIsMarkedAndFitted) {
  CDlgDefineVxspByPoints* dialog = Open();
  Select(QStringLiteral("1 2 5"));
  const int count = Coo()->Count();
  const int refits = dialog->Definition().CountRefits();
  VxPoint onFacade = scene.At(1.0, 2.0);
  onFacade.Dx = 0.004;
  onFacade.Dy = 0.005;
  onFacade.Dz = 0.006;
  measure.ReceiveDigitzer3dData(onFacade, VxPoint());
  ASSERT_EQ(Coo()->Count(), count + 1);
  const VxPoint* added = Coo()->Last();
  EXPECT_EQ(added->GetId(), 13u) << "the next free number";
  EXPECT_TRUE(added->IsFlagSet(VxCalcVxspTrafo::FlagSelected));
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 2, 5, 13}));
  EXPECT_GT(dialog->Definition().CountRefits(), refits);
  EXPECT_EQ(dialog->Definition().GetFitStatus(), VxCalcPlane::StatusOk);
  EXPECT_LT(dialog->Definition().Plane().GetElPlaneMediumPointDist(), 1e-6) << "four points of one plane";
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  RunDeferredDeletes();
  const VxPoint* kept = Coo()->Find(13);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Dx, 0.004);
  EXPECT_EQ(kept->Dy, 0.005);
  EXPECT_EQ(kept->Dz, 0.006);
}

TEST_F(PointsScene, APickTogglesTheMark) {
  CDlgDefineVxspByPoints* dialog = Open();
  EXPECT_TRUE(dialog->Definition().ToggleMark(3));
  EXPECT_EQ(Marked(), (std::vector<unsigned>{3}));
  EXPECT_TRUE(dialog->Definition().ToggleMark(3));
  EXPECT_TRUE(Marked().empty());
  EXPECT_FALSE(dialog->Definition().ToggleMark(999));
}

}  // namespace
