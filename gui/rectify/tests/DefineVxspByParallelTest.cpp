// The plane-by-parallel-lines dialog over a real measuring object: the sides
// of a façade rectangle measured through its control as an on-screen
// digitizer delivers them, lines from consecutive pairs, the properties
// given to them, the statuses, repairs after deletions, the photo's own
// planes set aside while it is chosen and given back on every end and for a
// save, the double click that copies the last plane, and the question after
// OK.

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/base/VxClock.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgConnect.h"
#include "gui/rectify/CDlgDefVxspByParallel.h"
#include "gui/rectify/CVxspConstraintCtrl.h"
#include "gui/rectify/CVxspDefLineCtrl.h"
#include "gui/rectify/VxPlaneDialogControls.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "gui/rectify/tests/GuardedMeasure.h"
#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rectify_test::PlaneScene;
using Type = VxVxspDefLineConstraint::ConstraintType;

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

rectify_test::PlaneSceneOptions TwoPhotoFacade() {
  rectify_test::PlaneSceneOptions o = rectify_test::TiltedFacade(0.4, 0.2);
  o.stations = {{-3.0, 5.0, 24.0}, {4.0, 4.0, 22.0}};
  return o;
}

// The rectangle 8 x 6 of the façade as four lines: bottom, top, left,
// right (plane coordinates of their ends).
const double kSides[4][2][2] = {
    {{-4.0, 1.0}, {4.0, 1.0}}, {{-4.0, 7.0}, {4.0, 7.0}}, {{-4.0, 1.0}, {-4.0, 7.0}}, {{4.0, 1.0}, {4.0, 7.0}}};

struct ParallelScene : ::testing::Test {
  ParallelScene() {
    for (unsigned id : {1u, 2u}) {
      VxPhoto* photo = scene.Photo(id);
      photo->DestroyMeasure();
      photo->GetCamera().a1 = 0.0;
      photo->GetCamera().a2 = 0.0;
      photo->GetVxspList()->Destroy();
      // A plane of its own that the dialog must give back.
      VxVxspTrafo own;
      own.SetName("eigene");
      original[id] = photo->AddVxspTrafo(own, true);
    }
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    depth = measure.VxMeasureControlStack::Count();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    previousClock = VxSetClock(&clock);
    VxSetBeepHook([this] { ++beeps; });
  }
  ~ParallelScene() override {
    delete alive.data();
    RunDeferredDeletes();
    VxSetBeepHook(nullptr);
    VxSetClock(previousClock);
    VxPrompts::ClearScript();
    VxPrompts::SetMode(VxPrompts::Mode::Interactive);
    VxSetPlaneRenumberRunner(nullptr);
  }
  CDlgDefVxspByParallel* Open() {
    auto* dialog = new CDlgDefVxspByParallel;
    dialog->Start(&measure);
    dialog->Create();
    dialog->PhotoCombo()->SetFilter(nullptr);
    dialog->PhotoCombo()->SetProject(&scene.Project());
    alive = dialog;
    return dialog;
  }
  void Click(unsigned photoId, const double (&ab)[2]) {
    const VxPoint p = scene.At(ab[0], ab[1]);
    screen->Click(*scene.Photo(photoId), p.X, p.Y, p.Z);
  }
  // Side k (0 ... 3) of the rectangle: its two ends.
  void MeasureSide(unsigned photoId, int k) {
    Click(photoId, kSides[k][0]);
    Click(photoId, kSides[k][1]);
  }
  VxVxspParallelDef& Def(CDlgDefVxspByParallel* d) { return d->Definition().Definition(); }
  std::vector<std::pair<unsigned, unsigned>> Lines(CDlgDefVxspByParallel* d) {
    std::vector<std::pair<unsigned, unsigned>> lines;
    for (const VxVxspDefLine* l = Def(d).GetDefLines().First(); l; l = l->Next())
      lines.emplace_back(l->pointId1, l->pointId2);
    return lines;
  }
  int Count(CDlgDefVxspByParallel* d, Type type) {
    int n = 0;
    for (const VxVxspDefLineConstraint* c = Def(d).GetConstraints().First(); c; c = c->Next())
      n += c->Constraint() == type ? 1 : 0;
    return n;
  }
  // Lengths of the lines in list order (0: none), announced as one change.
  void SetLengths(CDlgDefVxspByParallel* d, const std::vector<double>& lengths) {
    VxVxspDefLine* line = Def(d).GetDefLines().First();
    for (double length : lengths) {
      if (!line) break;
      line->length = length;
      line = line->Next();
    }
    Def(d).GetDefLines().NotifyChanged(nullptr, nullptr);
  }
  // The whole rectangle with the lengths of the bottom and the left side:
  // a computed plane.
  void MeasureRectangle(CDlgDefVxspByParallel* d, unsigned photoId = 1) {
    for (int k = 0; k < 4; ++k) MeasureSide(photoId, k);
    SetLengths(d, {8.0, 0.0, 6.0});
  }
  // The photo's planes are exactly its own again, with no copy left.
  void ExpectOwnPlanes(unsigned photoId, int stored = 0) {
    VxVxspTrafoList* planes = scene.Photo(photoId)->GetVxspList();
    ASSERT_EQ(planes->Count(), 1 + stored) << photoId;
    EXPECT_EQ(planes->First(), original[photoId]) << photoId;
  }

  PlaneScene scene{TwoPhotoFacade()};
  measure_test::CallLog devices;
  GuardedMeasure measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
  std::map<unsigned, VxVxspTrafo*> original;
  int depth = 0;
  int beeps = 0;
  VxManualClock clock;
  VxClock* previousClock = nullptr;
  QPointer<CDlgDefVxspByParallel> alive;
};

TEST_F(ParallelScene, LinesFromPairsOfPointsAndTheirPropertiesGiveThePlane) {
  CDlgDefVxspByParallel* d = Open();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Vxsp Ebene über parallele Linien festlegen"));
  EXPECT_EQ(measure.GetMode(), MeasModeDefVxsp);
  const QString start = QStringLiteral("Sie müssen die Ebene in einem Bild definieren");
  EXPECT_EQ(d->Status()->text(), start);
  EXPECT_FALSE(d->OkButton()->isEnabled());
  EXPECT_TRUE(d->AssignToLastLines()->isChecked());
  EXPECT_TRUE(d->PairsPerpendicular()->isChecked());
  EXPECT_EQ(d->LastLinesType()->GetConstraintType(), 1);
  EXPECT_EQ(d->NewType()->GetConstraintType(), 2);

  // The first point chooses the photo: its own plane is set aside and the
  // photo shows the working plane; the status keeps its start text.
  Click(1, kSides[0][0]);
  VxPhoto* photo = scene.Photo(1);
  ASSERT_EQ(d->Definition().GetPhoto(), photo);
  EXPECT_EQ(d->PhotoCombo()->GetSelPhoto(), photo);
  EXPECT_EQ(d->Status()->text(), start);
  EXPECT_TRUE(d->Definition().ArePlanesSetAside());
  ASSERT_EQ(photo->GetVxspList()->Count(), 1);
  EXPECT_EQ(photo->GetVxspList()->First(), d->Definition().GetShownPlane());
  EXPECT_EQ(d->Definition().SetAsidePlanes().First(), original[1]);

  // Points 1 ... 4 give lines 1-2 and 3-4 only, the second parallel to the
  // first.
  Click(1, kSides[0][1]);
  Click(1, kSides[1][0]);
  EXPECT_EQ(Lines(d).size(), 1u) << "point 2 is used already";
  Click(1, kSides[1][1]);
  EXPECT_EQ(Lines(d), (std::vector<std::pair<unsigned, unsigned>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(Count(d, VxVxspDefLineConstraint::Parallel), 1);
  EXPECT_EQ(d->LineList()->GetItemCount(), 2);
  EXPECT_EQ(d->ConstraintList()->GetItemCount(), 1);
  // The photo's copy shows the lines being defined.
  EXPECT_EQ(d->Definition().GetShownPlane()->GetParallelDef().GetDefLines().Count(), 2);
  // A second parallel pair: with it the four perpendicular properties.
  MeasureSide(1, 2);
  MeasureSide(1, 3);
  EXPECT_EQ(Lines(d).size(), 4u);
  EXPECT_EQ(Count(d, VxVxspDefLineConstraint::Parallel), 2);
  EXPECT_EQ(Count(d, VxVxspDefLineConstraint::Perpendicular), 4);
  EXPECT_EQ(d->Definition().GetStatus(), CalcVxspNeedLength);
  EXPECT_FALSE(d->OkButton()->isEnabled());

  // One length leaves the scale across open; two give the plane, and the
  // camera found in green.
  SetLengths(d, {8.0});
  EXPECT_EQ(d->Definition().GetStatus(), CalcVxspNeedMoreProperties);
  SetLengths(d, {8.0, 0.0, 6.0});
  const int status = d->Definition().GetStatus();
  EXPECT_TRUE(status == CalcVxspOk || status >= 12) << status;
  ASSERT_TRUE(d->OkButton()->isEnabled());
  if (status == CalcVxspOk) {
    EXPECT_TRUE(d->Definition().IsStatusGood());
    EXPECT_EQ(d->Status()->GetTextColor(), RGB(0, 127, 0));
    // The camera's text only when the photo shows a principal distance.
    const QString text = d->Status()->text();
    EXPECT_TRUE(text.isEmpty() || text.startsWith(QStringLiteral("Ermittelte Kameraparameter: Kammerkonstante: ")))
        << text.toStdString();
  }

  d->NameField()->setText(QStringLiteral("Fassade"));
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{VxPlaneConnectionQuestion()});
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  ExpectOwnPlanes(1, 1);
  const VxVxspTrafo* stored = photo->GetVxspList()->Last();
  EXPECT_TRUE(stored->IsActive());
  EXPECT_EQ(std::string(static_cast<const char*>(stored->GetName())), "Fassade");
  EXPECT_NE(stored->GetId(), VxCalcVxspTrafo::NoId);
  EXPECT_NE(stored->GetId(), original[1]->GetId());
  auto* kept = const_cast<VxVxspTrafo*>(stored);
  EXPECT_EQ(kept->GetParallelDef().GetDefLines().Count(), 4);
  EXPECT_EQ(kept->GetParallelDef().GetConstraints().Count(), 6);
  EXPECT_EQ(kept->GetBikoList().GetPointList().Count(), 8) << "the measurements are the plane's points";
  EXPECT_EQ(photo->CountMeasure(), 8) << "OK leaves the measurements";
  EXPECT_TRUE(scene.Project().IsDirty());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(ParallelScene, WarningsFlashAndAllowOkErrorsStoreNothing) {
  CDlgDefVxspByParallel* d = Open();
  // Two parallel pairs without the perpendicular ones: more properties.
  d->PairsPerpendicular()->setChecked(false);
  d->OnValuesEdited();
  for (int k = 0; k < 4; ++k) MeasureSide(1, k);
  EXPECT_EQ(Count(d, VxVxspDefLineConstraint::Perpendicular), 0);
  EXPECT_EQ(d->Definition().GetStatus(), CalcVxspNeedMoreProperties);
  EXPECT_FALSE(d->OkButton()->isEnabled());
  EXPECT_FALSE(d->Definition().IsStatusFlashing());

  // "Neue Eigenschaft zuweisen!" between line 1 and 3, enabled only while it
  // would be valid.
  d->Line1()->setValue(1);
  d->Line2()->setValue(1);
  EXPECT_FALSE(d->Button(2016)->isEnabled());
  d->Line2()->setValue(3);
  ASSERT_TRUE(d->Button(2016)->isEnabled());
  QTest::mouseClick(d->Button(2016), Qt::LeftButton);
  EXPECT_EQ(Count(d, VxVxspDefLineConstraint::Perpendicular), 1);
  EXPECT_FALSE(d->Button(2016)->isEnabled()) << "the same property twice is not valid";

  // Contradicting lengths: a warning that flashes and still allows OK.
  SetLengths(d, {8.0, 12.0, 6.0});
  const int status = d->Definition().GetStatus();
  EXPECT_GE(status, 12) << status;
  EXPECT_TRUE(d->Definition().IsStatusFlashing());
  EXPECT_EQ(d->Status()->GetTextColor(), RGB(255, 0, 0));
  EXPECT_TRUE(d->Status()->text().startsWith(QStringLiteral("Warnung: "))) << d->Status()->text().toStdString();
  EXPECT_TRUE(d->OkButton()->isEnabled());
  // OK stores it.
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  d->accept();
  RunDeferredDeletes();
  ExpectOwnPlanes(1, 1);
  VxPrompts::TakeRecordedTexts();

  // Status 9 at OK: nothing stored, no question.
  scene.Photo(1)->DestroyMeasure();
  d = Open();
  d->PairsPerpendicular()->setChecked(false);
  d->OnValuesEdited();
  for (int k = 0; k < 4; ++k) MeasureSide(1, k);
  ASSERT_EQ(d->Definition().GetStatus(), CalcVxspNeedMoreProperties);
  d->accept();
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  ExpectOwnPlanes(1, 1);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
}

TEST_F(ParallelScene, DeletionsAndRemovedLinesRepairAtOnce) {
  CDlgDefVxspByParallel* d = Open();
  MeasureRectangle(d);
  ASSERT_EQ(Lines(d).size(), 4u);
  ASSERT_EQ(Def(d).GetConstraints().Count(), 6);

  // Deleting point 8 (the end of line 4) removes line 4 and the three
  // properties that name it.
  d->PointNumber()->setValue(8);
  d->OnPointNumberEdited();
  ASSERT_TRUE(d->Button(1561)->isEnabled());
  QTest::mouseClick(d->Button(1561), Qt::LeftButton);
  EXPECT_EQ(scene.Photo(1)->FindMeasure(8), nullptr);
  EXPECT_EQ(Lines(d).size(), 3u);
  EXPECT_EQ(Def(d).GetConstraints().Count(), 3);
  EXPECT_FALSE(d->Button(1561)->isEnabled());

  // "Neu !" joins 7 and 6 again only while that line would be valid.
  d->From()->setValue(6);
  d->To()->setValue(6);
  EXPECT_FALSE(d->Button(2020)->isEnabled());
  d->To()->setValue(7);
  ASSERT_TRUE(d->Button(2020)->isEnabled());
  QTest::mouseClick(d->Button(2020), Qt::LeftButton);
  EXPECT_EQ(Lines(d).back(), std::make_pair(6u, 7u));
  EXPECT_FALSE(d->Button(2020)->isEnabled()) << "the line exists now";

  // A line removed through the list takes its properties along at once.
  const int calcs = d->Definition().CountCalcs();
  VxVxspDefLine* first = Def(d).GetDefLines().First();
  d->LineList()->SelectItem(first);
  VxPrompts::QueueAnswer(QStringLiteral("yes"));
  QTest::keyClick(d->LineList(), Qt::Key_Delete);
  EXPECT_EQ(Lines(d).size(), 3u);
  for (const VxVxspDefLineConstraint* c = Def(d).GetConstraints().First(); c; c = c->Next())
    EXPECT_FALSE(c->HasId(1)) << "no property names the removed line";
  EXPECT_GT(d->Definition().CountCalcs(), calcs) << "recomputed at once";

  // Renumbering repairs the same way.
  VxSetPlaneRenumberRunner([](VxPointList* list, unsigned oldId, unsigned) {
    list->Find(oldId)->SetId(99);
    list->NotifyChanged(nullptr, nullptr);
  });
  d->PointNumber()->setValue(3);
  d->OnPointNumberEdited();
  QTest::mouseClick(d->Button(1604), Qt::LeftButton);
  for (const VxVxspDefLine* l = Def(d).GetDefLines().First(); l; l = l->Next()) EXPECT_FALSE(l->HasId(3));
}

TEST_F(ParallelScene, SwitchingThePhotoClearsTheDefinitionAndGivesThePlanesBack) {
  CDlgDefVxspByParallel* d = Open();
  MeasureSide(1, 0);
  MeasureSide(1, 1);
  ASSERT_EQ(Lines(d).size(), 2u);
  d->PhotoCombo()->SelectPhoto(scene.Photo(2));
  d->OnPhotoChosen();
  EXPECT_EQ(scene.Photo(1)->CountMeasure(), 0);
  EXPECT_EQ(Lines(d).size(), 0u);
  EXPECT_EQ(Def(d).GetConstraints().Count(), 0);
  ExpectOwnPlanes(1);
  EXPECT_EQ(d->Definition().SetAsidePlanes().First(), original[2]);
  MeasureSide(2, 0);
  EXPECT_EQ(Lines(d).size(), 1u);
}

TEST_F(ParallelScene, TwoDoubleClicksWithinTheTimeCopyTheLastPlane) {
  // A stored plane with its definition.
  CDlgDefVxspByParallel* d = Open();
  MeasureRectangle(d);
  ASSERT_TRUE(d->OkButton()->isEnabled());
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  d->accept();
  RunDeferredDeletes();
  scene.Photo(1)->DestroyMeasure();

  d = Open();
  clock.AdvanceSeconds(5.0);
  Click(1, kSides[0][0]);
  ASSERT_EQ(d->Definition().SetAsidePlanes().Count(), 2);
  const int before = beeps;  // the measurements beep too
  // The stopwatch ran since the dialog opened: the first double click
  // stops it, too late to copy.
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(Lines(d).size(), 0u);
  // Armed, then again after 1 s: too slow.
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  clock.AdvanceSeconds(1.0);
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(Lines(d).size(), 0u);
  EXPECT_EQ(beeps, before);
  // Armed, then again within 0.8 s: the last plane's lines, properties and
  // points, with a beep.
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  clock.AdvanceSeconds(0.5);
  QTest::mouseDClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(Lines(d).size(), 4u);
  EXPECT_EQ(Def(d).GetConstraints().Count(), 6);
  EXPECT_EQ(scene.Photo(1)->CountMeasure(), 8);
  EXPECT_EQ(beeps, before + 1);
  EXPECT_TRUE(d->OkButton()->isEnabled());
  EXPECT_EQ(Def(d).GetPointList(), scene.Photo(1)->GetMeasureList());
}

TEST_F(ParallelScene, AnXAxisLineIsNotOfferedTheConnectionYesHandsOver) {
  CDlgDefVxspByParallel* d = Open();
  MeasureRectangle(d);
  Def(d).GetDefLines().First()->xAxis = 1;
  Def(d).GetDefLines().NotifyChanged(nullptr, nullptr);
  ASSERT_TRUE(d->OkButton()->isEnabled());
  d->accept();
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty()) << "no question";
  ExpectOwnPlanes(1, 1);

  // Without an x-axis line, Yes opens the connection over the stack.
  scene.Photo(1)->DestroyMeasure();
  d = Open();
  MeasureRectangle(d);
  ASSERT_TRUE(d->OkButton()->isEnabled());
  VxPrompts::QueueAnswer(QStringLiteral("yes"));
  d->accept();
  EXPECT_TRUE(d->IsHandedOver());
  EXPECT_EQ(measure.GetMode(), MeasModeVxspConnect);
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  RunDeferredDeletes();
  ExpectOwnPlanes(1, 2);
  std::vector<CDlgModelessMeasure*> open = CDlgModelessMeasure::OpenDialogs();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NE(dynamic_cast<CDlgConnect*>(open.front()), nullptr);
  delete open.front();
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(ParallelScene, EveryEndAndEverySaveGiveThePhotoItsPlanes) {
  enum Way { Cancel, CloseBox, Terminate, ProjectChange, Deleted, PhotoDeleted };
  for (Way way : {Cancel, CloseBox, Terminate, ProjectChange, Deleted, PhotoDeleted}) {
    SCOPED_TRACE(way);
    if (way == PhotoDeleted) {
      // Photo 2 leaves the project while the dialog works on it.
      CDlgDefVxspByParallel* d = Open();
      MeasureSide(2, 0);
      ASSERT_TRUE(d->Definition().ArePlanesSetAside());
      scene.Project().DeletePhoto(scene.Photo(2), false);
      EXPECT_EQ(d->Definition().GetPhoto(), nullptr);
      EXPECT_FALSE(d->Definition().ArePlanesSetAside());
      // The recycled copy of the photo holds none of the dialog's planes.
      VxPhoto* recycled = scene.Project().GetRecyclePhotoList()->Last();
      ASSERT_NE(recycled, nullptr);
      for (VxVxspTrafo* t = recycled->GetVxspList()->First(); t; t = t->Next())
        EXPECT_EQ(std::string(static_cast<const char*>(t->GetName())), "eigene");
      d->reject();
      RunDeferredDeletes();
      continue;
    }
    scene.Photo(1)->DestroyMeasure();
    CDlgDefVxspByParallel* d = Open();
    MeasureSide(1, 0);
    ASSERT_TRUE(d->Definition().ArePlanesSetAside());
    {
      // A save meanwhile sees the photo's own planes.
      const VxMeasuringDialogsSaving saving;
      ExpectOwnPlanes(1);
    }
    EXPECT_EQ(scene.Photo(1)->GetVxspList()->First(), d->Definition().GetShownPlane()) << "aside again";
    switch (way) {
      case Cancel: QTest::mouseClick(d->CancelButton(), Qt::LeftButton); break;
      case CloseBox: d->close(); break;
      case Terminate:
        measure.NotifyTerminate();
        // Given back at once, before the deletion.
        ExpectOwnPlanes(1);
        break;
      case ProjectChange: VxEndMeasuringDialogs(); break;
      case Deleted: delete d; break;
      case PhotoDeleted: break;
    }
    RunDeferredDeletes();
    EXPECT_TRUE(alive.isNull());
    ExpectOwnPlanes(1);
    EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
  }
}

TEST_F(ParallelScene, ASaveOfTheProjectWritesThePhotosOwnPlanes) {
  CDlgDefVxspByParallel* d = Open();
  MeasureRectangle(d);
  ASSERT_EQ(scene.Photo(1)->GetVxspList()->First(), d->Definition().GetShownPlane());
  const std::string path = ::testing::TempDir() + "parallel-save.pro";
  {
    const VxMeasuringDialogsSaving saving;
    ASSERT_NE(scene.Project().Write(path.c_str(), false), 0);
  }
  VxProject read;
  ASSERT_NE(read.Read(path.c_str()), 0);
  VxPhoto* photo = read.GetPhotoList()->Find(1u);
  ASSERT_NE(photo, nullptr);
  ASSERT_EQ(photo->GetVxspList()->Count(), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(photo->GetVxspList()->First()->GetName())), "eigene");
  EXPECT_FALSE(photo->GetVxspList()->First()->IsByParallelDef());
}

}  // namespace
