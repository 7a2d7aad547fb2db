// The plane bounds dialog and its copy dialog driven through a real
// measuring object: measurements delivered by an on-screen digitizer as the
// image window would, the buttons' edits on the photo's planes, the state
// rules without widgets, and the lifetime of the modeless dialogs (hidden
// while covered, ended by the stack, a closing document or a project
// change, never leaving their control behind).

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgCutVxsp.h"
#include "gui/rectify/CVxspListCtrl.h"
#include "gui/rectify/DlgCopyVxspplaneBorder.h"
#include "gui/rectify/VxCutVxspRules.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using rectify_test::PlaneScene;

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Corner {
  unsigned id;
  double x, y;
};

VxPolygon Polygon(const std::vector<Corner>& corners) {
  VxPolygon polygon;
  for (const Corner& c : corners) polygon.AddPoint(VxPoint(c.id, c.x, c.y, 0.0));
  return polygon;
}

std::vector<unsigned> Ids(const VxVxspTrafo& plane) {
  std::vector<unsigned> ids;
  for (const VxPoint* p = plane.GetRegion().GetPointList().First(); p; p = p->Next()) ids.push_back(p->GetId());
  return ids;
}

class Counter : public LinkHdl {
 public:
  int LnkHdlCount(void*) { return ++calls; }
  int calls = 0;
};

// Photo 1 with an active square plane on the left of the image (corners
// 1..5 with a point on the top edge), an inactive one on the right and an
// active one without bounds; photo 2 without planes. The measuring object
// is the real one, on the project, with an enabled on-screen digitizer.
struct CutScene : ::testing::Test {
  CutScene() {
    VxSetMessageSink([this](const QString& text) { messages.push_back(text); });
    photo = scene.Photo(1);
    other = scene.Photo(2);
    for (VxPhoto* p : {photo, other}) p->DestroyMeasure();
    other->GetVxspList()->Destroy();
    photo->GetVxspList()->Destroy();
    left = AddPlane(Polygon({{1, -8, -6}, {2, -1, -6}, {3, -1, 6}, {4, -4.5, 7}, {5, -8, 6}}), true);
    right = AddPlane(Polygon({{1, 1, -6}, {2, 8, -6}, {3, 8, 6}, {4, 1, 6}}), false);
    empty = AddPlane(VxPolygon(), true);
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    scene.Project().SetDirty(false);
    depth = measure.VxMeasureControlStack::Count();
  }
  ~CutScene() override {
    delete alive.data();
    RunDeferredDeletes();
    VxSetMessageSink(nullptr);
  }
  VxVxspTrafo* AddPlane(const VxPolygon& region, bool active) {
    VxVxspTrafo plane;
    plane.GetRegion() = region;
    plane.SetActive(active);
    return photo->AddVxspTrafo(plane, true);
  }
  CDlgCutVxsp* Open() {
    auto* dialog = new CDlgCutVxsp;
    dialog->SetMeasGui(&measure);
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  }
  // A click of the on-screen digitizer at image coordinates of photo 1.
  void Click(double x, double y, VxPhoto* on = nullptr) {
    VxPhoto* target = on ? on : photo;
    VxPoint p(0, x, y, 0.0);
    target->ConvertBiko(&p, BikoToPixel);
    screen->ClickPixel(target->GetId(), p.X, p.Y);
  }
  VxPoint CornerOf(const VxVxspTrafo* plane, unsigned id) {
    const VxPoint* c = plane->GetRegion().GetPointList().Find(id);
    EXPECT_NE(c, nullptr) << id;
    return c ? *c : VxPoint();
  }
  bool Enabled(CDlgCutVxsp* d, int id) { return d->Button(id)->isEnabled(); }

  static rectify_test::PlaneSceneOptions Options() {
    rectify_test::PlaneSceneOptions o = rectify_test::TiltedFacade(0.3, 0.1);
    o.stations = {{-4.0, 4.0, 25.0}, {5.0, 3.0, 22.0}};
    return o;
  }
  PlaneScene scene{Options()};
  measure_test::CallLog devices;
  VxMeasureGUI measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
  VxPhoto* photo = nullptr;
  VxPhoto* other = nullptr;
  VxVxspTrafo* left = nullptr;
  VxVxspTrafo* right = nullptr;
  VxVxspTrafo* empty = nullptr;
  int depth = 0;
  QPointer<CDlgCutVxsp> alive;
  std::vector<QString> messages;
};

TEST(CutVxspRules, ButtonsFollowPhotoPlaneAndBounds) {
  VxPhoto photo;
  VxVxspTrafo bounded, open;
  bounded.GetRegion() = Polygon({{1, 0, 0}, {2, 1, 0}, {3, 1, 1}});
  struct Case {
    const VxPhoto* photo;
    const VxVxspTrafo* plane;
    bool deleteBounds, fromDef, deletePlane, copy;
  };
  for (const Case& c :
       {Case{nullptr, nullptr, false, false, false, false}, Case{&photo, nullptr, false, false, false, true},
        Case{&photo, &bounded, true, false, true, true}, Case{&photo, &open, false, true, true, true}}) {
    const VxCutVxspButtons b = VxCutVxspEnabling(c.photo, c.plane);
    EXPECT_EQ(b.deleteBounds, c.deleteBounds);
    EXPECT_EQ(b.deletePoint, c.deleteBounds);
    EXPECT_EQ(b.fromDefinition, c.fromDef);
    EXPECT_EQ(b.deletePlane, c.deletePlane);
    EXPECT_EQ(b.duplicate, c.deletePlane);
    EXPECT_EQ(b.copyFrom, c.copy);
    EXPECT_EQ(b.loadImage, c.copy);
  }
  EXPECT_EQ(VxCutVxspShowValue(-1).text, QStringLiteral("-"));
  EXPECT_FALSE(VxCutVxspShowValue(-1).enabled);
  EXPECT_EQ(VxCutVxspShowValue(12.5).text, QStringLiteral("12.5000"));
  EXPECT_EQ(VxCutVxspArea(nullptr).text, QStringLiteral("-"));
  // Two corners: a perimeter, no area.
  VxVxspTrafo two;
  two.GetRegion() = Polygon({{1, 0, 0}, {2, 3, 4}});
  EXPECT_EQ(VxCutVxspArea(&two).text, QStringLiteral("-"));
  EXPECT_TRUE(VxCutVxspPerimeter(&two).enabled);
  EXPECT_NE(VxCutVxspPerimeter(&two).text, QStringLiteral("-"));
}

TEST_F(CutScene, OpensOnTheFirstPhotoWithPlanesAndItsFirstActivePlane) {
  CDlgCutVxsp* d = Open();
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModeDefVxspBounds);
  ASSERT_EQ(d->PhotoCombo()->count(), 1);  // photo 2 has no plane
  EXPECT_EQ(d->GetPhoto(), photo);
  EXPECT_EQ(d->GetTrafo(), left);
  EXPECT_EQ(d->PlaneList()->GetSelVxspTrafo(), left);
  EXPECT_EQ(d->PointNumber()->value(), 1);
  EXPECT_TRUE(d->InsertRadio()->isChecked());
  EXPECT_TRUE(Enabled(d, 1568));
  EXPECT_FALSE(Enabled(d, 1601));
  EXPECT_EQ(d->AreaField()->text(), QString::asprintf("%.4f", left->Area()));
  EXPECT_EQ(d->PerimeterField()->text(), QString::asprintf("%.4f", left->Length()));
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Vxsp Ebene begrenzen"));
}

TEST_F(CutScene, WithoutPlanesEverythingButOkIsOff) {
  photo->GetVxspList()->Destroy();
  CDlgCutVxsp* d = Open();
  EXPECT_EQ(d->PhotoCombo()->count(), 0);
  EXPECT_EQ(d->GetPhoto(), nullptr);
  for (int id : {1570, 1601, 1603, 1568, 1577, 1571, 1580}) EXPECT_FALSE(Enabled(d, id)) << id;
  EXPECT_TRUE(Enabled(d, 1));
  EXPECT_EQ(d->AreaField()->text(), QStringLiteral("-"));
}

TEST_F(CutScene, MeasuringChoosesPlanesAndEditsBounds) {
  // A plane without bounds covers the whole photo.
  delete photo->GetVxspList()->Subtract(empty);
  CDlgCutVxsp* d = Open();
  d->SetTrafo(nullptr);
  // Outside every plane: nothing.
  Click(0.0, -9.5);
  EXPECT_EQ(d->GetTrafo(), nullptr);
  EXPECT_EQ(Ids(*right).size(), 4u);
  // Inside the inactive plane: activated and chosen, the point unused.
  Click(4.0, 0.0);
  EXPECT_EQ(d->GetTrafo(), right);
  EXPECT_TRUE(right->IsActive());
  EXPECT_EQ(Ids(*right).size(), 4u);
  EXPECT_EQ(d->PlaneList()->GetSelVxspTrafo(), right);

  // Insert behind 3 of the five corners of the left plane.
  d->SetTrafo(left);
  d->PointNumber()->setValue(3);
  d->OnPointNumberEdited();
  Click(-0.5, 7.0);
  EXPECT_EQ(Ids(*left), (std::vector<unsigned>{1, 2, 3, 4, 5, 6}));
  EXPECT_NEAR(CornerOf(left, 4).X, -0.5, 1e-6);
  EXPECT_NEAR(CornerOf(left, 5).X, -4.5, 1e-6);
  EXPECT_EQ(d->PointNumber()->value(), 4);  // the next one goes behind it
  EXPECT_TRUE(scene.Project().IsDirty());   // measured

  // Overwrite moves corner 3.
  QTest::mouseClick(d->OverwriteRadio(), Qt::LeftButton);
  EXPECT_EQ(d->IsInsertMode(), 0);
  d->PointNumber()->setValue(3);
  d->OnPointNumberEdited();
  Click(-2.0, 5.0);
  EXPECT_EQ(Ids(*left).size(), 6u);
  EXPECT_NEAR(CornerOf(left, 3).X, -2.0, 1e-6);
  EXPECT_NEAR(CornerOf(left, 3).Y, 5.0, 1e-6);

  // A measurement on the other photo is refused: the control keeps to
  // photo 1.
  Click(-3.0, 0.0, other);
  EXPECT_EQ(Ids(*left).size(), 6u);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CutScene, ButtonsEditAndMarkTheProjectModified) {
  CDlgCutVxsp* d = Open();
  VxProject& project = scene.Project();
  auto press = [&](int id) {
    project.SetDirty(false);
    ASSERT_TRUE(Enabled(d, id)) << id;
    QTest::mouseClick(d->Button(id), Qt::LeftButton);
    EXPECT_TRUE(project.IsDirty()) << id;
  };
  // Deleting corner 2 of five renumbers the rest.
  d->PointNumber()->setValue(2);
  d->OnPointNumberEdited();
  press(1570);
  EXPECT_EQ(Ids(*left), (std::vector<unsigned>{1, 2, 3, 4}));
  EXPECT_NEAR(CornerOf(left, 2).X, -1.0, 1e-6);
  // Duplicate: a copy with a new number becomes current.
  const int planes = static_cast<int>(photo->GetVxspList()->Count());
  press(1577);
  EXPECT_EQ(static_cast<int>(photo->GetVxspList()->Count()), planes + 1);
  VxVxspTrafo* copy = d->GetTrafo();
  ASSERT_NE(copy, left);
  EXPECT_NE(copy->GetId(), left->GetId());
  EXPECT_EQ(d->PlaneList()->GetSelVxspTrafo(), copy);
  // Bounds deleted; then only "-> Aus Ebenendef." builds them again.
  press(1568);
  EXPECT_FALSE(copy->HasRegion());
  EXPECT_FALSE(Enabled(d, 1568));
  EXPECT_FALSE(Enabled(d, 1570));
  EXPECT_TRUE(Enabled(d, 1601));
  EXPECT_EQ(d->AreaField()->text(), QStringLiteral("-"));
  press(1601);
  // The plane deleted: no current plane.
  press(1571);
  EXPECT_EQ(d->GetTrafo(), nullptr);
  EXPECT_EQ(static_cast<int>(photo->GetVxspList()->Count()), planes);
  EXPECT_FALSE(Enabled(d, 1571));
  // "B&ild laden" shows the photo through its digitizer.
  QTest::mouseClick(d->Button(1580), Qt::LeftButton);
  EXPECT_NE(std::find(devices.begin(), devices.end(), "20:show 1"), devices.end());
}

TEST_F(CutScene, SpinStepsNeverBelowOneAndStartsARubberBandAtTheCorner) {
  CDlgCutVxsp* d = Open();
  d->PointNumber()->stepBy(-1);
  EXPECT_EQ(d->PointNumber()->value(), 1);
  d->PointNumber()->stepBy(1);
  EXPECT_EQ(d->PointNumber()->value(), 2);
  EXPECT_EQ(measure.GetControl().GetAssignedMeasId(), 2u);
  EXPECT_TRUE(CornerOf(left, 2).IsFlagSet(VxVxspCutHelper::SelectedCorner));
  EXPECT_FALSE(CornerOf(left, 1).IsFlagSet(VxVxspCutHelper::SelectedCorner));
}

TEST_F(CutScene, APlaneRemovedElsewhereIsDroppedBeforeItGoes) {
  CDlgCutVxsp* d = Open();
  ASSERT_EQ(d->GetTrafo(), left);
  VxVxspTrafoList* planes = photo->GetVxspList();
  delete planes->Subtract(left);
  // Not the removed plane: the one the list now shows, if any.
  EXPECT_NE(d->GetTrafo(), left);
  EXPECT_EQ(d->GetTrafo(), d->PlaneList()->GetSelVxspTrafo());
  EXPECT_EQ(Enabled(d, 1571), d->GetTrafo() != nullptr);
  // Measuring and the buttons go on safely.
  Click(-6.0, 0.0);
  QTest::mouseClick(d->Button(1577), Qt::LeftButton);
  EXPECT_EQ(photo->GetVxspList()->Count(), 3);
}

TEST_F(CutScene, CopyDialogListsBoundedPlanesCopiesAndRestoresOnCancel) {
  CDlgCutVxsp* d = Open();
  const std::vector<unsigned> before = Ids(*left);
  const VxPoint first = CornerOf(left, 1);
  for (bool cancel : {false, true}) {
    d->SetTrafo(left);
    left->GetRegion() = Polygon({{1, -8, -6}, {2, -1, -6}, {3, -1, 6}, {4, -4.5, 7}, {5, -8, 6}});
    scene.Project().SetDirty(false);
    static bool sCancel;
    sCancel = cancel;
    CDlgCutVxsp::SetCopyRunner([](CDlgCutVxsp* cut) {
      DlgCopyVxspplaneBorder copy(cut);
      CVxspListCtrl* list = copy.PlaneList();
      // Only the two bounded planes.
      EXPECT_EQ(list->GetItemCount(), 2);
      VxVxspTrafo* rightPlane = nullptr;
      for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemVxspTrafo(row) != cut->GetTrafo()) rightPlane = list->GetItemVxspTrafo(row);
      ASSERT_NE(rightPlane, nullptr);
      list->SelectVxspTrafo(rightPlane);
      // Replaced at once.
      EXPECT_EQ(cut->GetTrafo()->GetRegion().Count(), 4);
      if (sCancel)
        copy.reject();
      else
        copy.accept();
    });
    QTest::mouseClick(d->Button(1603), Qt::LeftButton);
    CDlgCutVxsp::SetCopyRunner(nullptr);
    // The information follows what the copy dialog left.
    EXPECT_EQ(d->AreaField()->text(), QString::asprintf("%.4f", left->Area()));
    if (cancel) {
      EXPECT_EQ(Ids(*left), before);
      EXPECT_NEAR(CornerOf(left, 1).X, first.X, 1e-9);
    } else {
      EXPECT_EQ(Ids(*left).size(), 4u);
      EXPECT_NEAR(CornerOf(left, 1).X, 1.0, 1e-9);
    }
    EXPECT_TRUE(scene.Project().IsDirty());
  }
}

TEST_F(CutScene, CoveredDialogHidesAndShowsAndEachEndLeavesTheStackAsItWas) {
  enum Way { Ok, Escape, CloseBox, Terminate, ProjectChange, Deleted };
  for (Way way : {Ok, Escape, CloseBox, Terminate, ProjectChange, Deleted}) {
    measure.SetProject(&scene.Project());
    CDlgCutVxsp* d = Open();
    ASSERT_TRUE(d->isVisible()) << way;
    // Another task over it hides it; its end shows it again.
    measure.PushControl();
    EXPECT_FALSE(d->isVisible()) << way;
    measure.PopControl(false);
    EXPECT_TRUE(d->isVisible()) << way;
    // A rubber band from a corner measured, removed at the end.
    Click(-6.0, 0.0);
    switch (way) {
      case Ok: QTest::mouseClick(d->Button(1), Qt::LeftButton); break;
      case Escape: QTest::keyClick(d, Qt::Key_Escape); break;
      case CloseBox: d->close(); break;
      case Terminate: measure.NotifyTerminate(); break;
      case ProjectChange: VxEndMeasuringDialogs(); break;
      case Deleted: delete d; break;
    }
    RunDeferredDeletes();
    EXPECT_TRUE(alive.isNull()) << way;
    EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth) << way;
    EXPECT_NE(measure.GetControl().GetMode(), MeasModeDefVxspBounds) << way;
  }
}

TEST_F(CutScene, EndingWhileCoveredTakesTheControlOutQuietly) {
  Counter popped;
  CDlgCutVxsp* d = Open();
  VxMeasureControl over;
  over.SetModeProgrammButton();
  over.SetPopLink(Link(&popped, &Counter::LnkHdlCount));
  measure.SetControl(over, true);
  EXPECT_FALSE(d->isVisible());
  VxEndMeasuringDialogs();
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModeProgrammButton);
  measure.PopControl(false);
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

}  // namespace
