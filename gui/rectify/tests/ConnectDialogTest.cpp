// The plane connection dialog over a real measuring object: the status line
// and OK follow the editor's pairs as points are measured in the photo, OK
// ties the plane to the object points, Cancel leaves it as it was, and the
// dialog ends with its control.

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/VxMeasureControlOwner.h"
#include "compute/rectify/tests/PlaneHelperRig.h"
#include "compute/rectify/tests/support/PlaneSceneTrafos.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgConnect.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace rectify_test;

// Fixture that gives each test one stored plane on photo 1, a real measuring object on the scene's
// project and a scripted on-screen digitizer. A test opens the dialog with Open, flags object
// points with Mark and measures the same points in the photo with Click; a pair needs both halves.
// The tests then compare the control stack with the depth taken at the end of the setup, so a
// control left behind by a dialog shows up as a difference.
struct ConnectScene : ::testing::Test {
  ConnectScene() {
    VxSetMessageSink([this](const QString& text) { messages.push_back(text); });
    photo = scene.Photo(1);
    for (VxPhoto* p : {scene.Photo(1), scene.Photo(2)}) {
      p->DestroyMeasure();
      p->GetCamera().a1 = 0.0;
      p->GetCamera().a2 = 0.0;
    }
    // The pointer returned here is the plane stored in the photo; the tests read its matrix
    // through it after the dialog is gone.
    plane = photo->AddVxspTrafo(UnlinkedFacadeTrafo(scene, *photo, OwnPlaneSystem{0.7, 3.0, -2.0, false}), true);
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    // Taken last, after the digitizer is enabled, so the figure stands for the stack with no
    // dialog open.
    depth = measure.VxMeasureControlStack::Count();
  }
  ~ConnectScene() override {
    // A dialog that already ended has reset the QPointer, and deleting null does nothing. One left
    // open by a failed test goes here, while the measuring object and the scene still exist.
    delete alive.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sink's lambda captures this fixture, so it has to be taken out before the members go.
    VxSetMessageSink(nullptr);
  }
  CDlgConnect* Open() {
    auto* dialog = new CDlgConnect;
    dialog->Init(&measure, photo, plane);
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  }
  void Mark(const std::vector<unsigned>& ids) {
    VxPointList* coo = scene.Project().GetCooList();
    // The ids must exist in the scene, as the result of Find is used unchecked. The list is
    // notified once, after all flags are set.
    for (unsigned id : ids) coo->Find(id)->SetFlag(1);
    coo->NotifyChanged(nullptr, nullptr);
  }
  void Click(unsigned id) {
    const VxPoint* p = scene.Project().GetCooList()->Find(id);
    // A failed ASSERT returns from Click only; the calling test goes on.
    ASSERT_NE(p, nullptr);
    screen->Click(*photo, p->X, p->Y, p->Z);
  }

  // Members are destroyed in reverse order, so the measuring object goes before the call log and
  // the scene, to which it and its digitizer were given pointers.
  PlaneScene scene{FarFacade()};
  measure_test::CallLog devices;
  VxMeasureGUI measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
  VxPhoto* photo = nullptr;
  VxVxspTrafo* plane = nullptr;
  int depth = 0;
  QPointer<CDlgConnect> alive;
  std::vector<QString> messages;
};

TEST(ConnectStatus, AsksForThreePointsUntilConnected) {
  EXPECT_EQ(VxConnectStatusText(false), QStringLiteral("Sie müssen mindestes 3 Transformationspunkte messen."));
  EXPECT_TRUE(VxConnectStatusText(true).isEmpty());
}

TEST_F(ConnectScene, OkIsEnabledAtTheThirdPairAndTiesThePlane) {
  CDlgConnect* d = Open();
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModeVxspConnect);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Entzerrungsebenen verknüpfen"));
  EXPECT_FALSE(d->OkButton()->isEnabled());
  EXPECT_EQ(d->Status()->text(), VxConnectStatusText(false));
  // The object points come first, so from here on the number of clicks decides how many pairs
  // there are: two clicks give two pairs, the third completes the three that OK needs.
  Mark({1, 4, 11});
  Click(1);
  Click(4);
  EXPECT_FALSE(d->OkButton()->isEnabled());  // two plane points, three object points
  EXPECT_EQ(d->Status()->text(), VxConnectStatusText(false));
  Click(11);
  EXPECT_TRUE(d->OkButton()->isEnabled());
  EXPECT_TRUE(d->Status()->text().isEmpty());
  EXPECT_EQ(d->ObjectList()->GetItemCount(), 3);
  EXPECT_EQ(d->PlaneList()->GetItemCount(), 3);
  const double before = plane->GetTransMat()[1][4];
  // Cleared directly before OK, because the measuring before it may have marked the project as
  // modified; the flag found afterwards then comes from ending the dialog.
  scene.Project().SetDirty(false);
  QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  // The dialog is deleted through a posted event. No event loop runs here, so the event is
  // delivered by hand before the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_NE(plane->GetTransMat()[1][4], before);
  EXPECT_TRUE(scene.Project().IsDirty());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(ConnectScene, CancelLeavesThePlaneStoredAndUnconnected) {
  CDlgConnect* d = Open();
  Mark({1, 4, 11});
  for (unsigned id : {1u, 4u, 11u}) Click(id);
  ASSERT_TRUE(d->OkButton()->isEnabled());
  // Taken after the third pair, so the comparison below shows that Cancel ties nothing although OK
  // was available.
  const VxMatrix trans = plane->GetTransMat();
  QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(photo->GetVxspList()->Exist(plane));
  for (int r = 1; r <= 3; ++r)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(plane->GetTransMat()[r][k], trans[r][k]);
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(ConnectScene, TerminatingTheStackEndsIt) {
  Open();
  // Another control on top covers the dialog and hides it; popping that control shows it again.
  measure.PushControl();
  EXPECT_FALSE(alive->isVisible());
  measure.PopControl(false);
  EXPECT_TRUE(alive->isVisible());
  measure.NotifyTerminate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

// A measuring dialog with a plane-definition control of its own, as the
// plane dialogs that open the connection after their OK.
class DefiningDialog : public CDlgModelessMeasure {
 public:
  explicit DefiningDialog(VxMeasureGUI* measure) : CDlgModelessMeasure("DefiningDialog") {
    VxMeasureControl control;
    control.SetModeDefVxsp(1, 0);
    // The control has to be pushed before its links are bound, since the binding works on the
    // owner's control and not on the local one.
    m_Owner.Push(measure, control);
    BindControlLinks(m_Owner.GetControl());
  }
  // Done in this destructor because in the base's destructor m_Owner is already gone and a virtual
  // call no longer reaches RemoveOwnControl.
  ~DefiningDialog() override { EndWork(); }
  bool IsOnStack() const { return m_Owner.IsOnStack(); }

 protected:
  void RemoveOwnControl() override { m_Owner.Remove(false); }

 private:
  VxMeasureControlOwner m_Owner;
};

TEST_F(ConnectScene, AHandedOverControlGoesToTheConnectionDialog) {
  auto* defining = new DefiningDialog(&measure);
  QPointer<DefiningDialog> first = defining;
  defining->ShowModeless();
  ASSERT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);

  // The callback also sets the fixture's pointer, so the new dialog is cleaned up even if a later
  // ASSERT leaves the test.
  CDlgModelessMeasure* next = defining->HandOverTo([this] {
    auto* dialog = new CDlgConnect;
    dialog->Init(&measure, photo, plane);
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  });
  ASSERT_EQ(next, alive.data());
  // The first dialog is hidden but not yet deleted, so it can still be asked; after the deferred
  // deletes below its raw pointer must not be used.
  EXPECT_TRUE(defining->IsHandedOver());
  EXPECT_FALSE(defining->IsOnStack());
  EXPECT_FALSE(defining->isVisible());
  // Only the connection's control is left above the stack's old top.
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure.GetMode(), MeasModeVxspConnect);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(alive->isVisible());
  // The first dialog's destructor has now run as well, and it must not have taken the connection's
  // control off the stack.
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure.GetMode(), MeasModeVxspConnect);
  EXPECT_FALSE(alive->OkButton()->isEnabled());

  // The connection still measures and ends with its own control.
  Mark({1, 4, 11});
  for (unsigned id : {1u, 4u, 11u}) Click(id);
  EXPECT_TRUE(alive->OkButton()->isEnabled());
  QTest::mouseClick(alive->CancelButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(ConnectScene, EndingTheStackBeforeAHandOverLeavesNothing) {
  auto* defining = new DefiningDialog(&measure);
  QPointer<DefiningDialog> first = defining;
  defining->ShowModeless();
  // This ends the dialog but leaves its deletion pending, which is why HandOverTo can still be
  // called on it.
  measure.NotifyTerminate();
  // An ending dialog hands nothing over.
  EXPECT_EQ(defining->HandOverTo([] { return static_cast<CDlgModelessMeasure*>(nullptr); }), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

}  // namespace
