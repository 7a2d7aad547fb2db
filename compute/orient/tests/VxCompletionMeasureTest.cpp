// Completion measuring: the current point id, its forward intersection and
// storing, automatic measuring, the GUI's buttons, and the attachment to the
// measuring context (control and observation).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compute/orient/VxCompletionMeasure.h"
#include "compute/orient/tests/OrientMeasureTestSupport.h"
#include "compute/project/VxProjectSettings.h"

namespace orient_test {
namespace {

// A completion measure whose GUI operations are logged ("C:...").
class RecordingCompletion : public VxCompletionMeasure {
 public:
  // Keeps only the pointer, so the log must outlive this object; the fixture's log belongs to the
  // base class and does.
  explicit RecordingCompletion(measure_test::CallLog* log) : m_pLog(log) {}

  // The GUI's answer to the next question. CanRunAutoMeasure logs the call before returning it, so
  // a refusal leaves a trace too.
  bool canRunAutoMeasure = true;

  void DisplayData() override { Record("DisplayData"); }
  int HideDialog() override { return Record("HideDialog"); }
  int ShowDialog() override { return Record("ShowDialog"); }
  int TerminateDialog() override { return Record("TerminateDialog"); }
  bool CanRunAutoMeasure() override {
    Record("CanRunAutoMeasure");
    return canRunAutoMeasure;
  }
  void ShowLoadPhotoButtonId(unsigned int photoId) override { Record("LoadPhotoButton " + std::to_string(photoId)); }
  void ShowDeleteButton(bool show) override { Record(std::string("DeleteButton ") + (show ? "1" : "0")); }
  void ShowRenumberButton(bool show) override { Record(std::string("RenumberButton ") + (show ? "1" : "0")); }

 private:
  int Record(const std::string& entry) {
    m_pLog->push_back("C:" + entry);
    return 7;
  }
  measure_test::CallLog* m_pLog;
};

// Attaches a recording completion to the fixture's measuring context and gives the tests a point
// with three rays plus the last state of the three buttons. The hooks write to the same log as the
// context; their "C:" prefix lets Entries pick them out.
class CompletionMeasureTest : public OrientMeasureFixture {
 public:
  CompletionMeasureTest() { completion.SetMeasureClass(&measure); }

  // A point the four photos measure, left with three rays (photo 4's
  // measurement deleted).
  unsigned int ThreeRayPoint() {
    // Takes the first true point measured in all four photos, so the deletion below leaves exactly
    // the rays of photos 1, 2 and 3.
    for (const KitPoint& p : kit.Truth().points) {
      if (Photo(1)->FindImo(p.id) && Photo(2)->FindImo(p.id) && Photo(3)->FindImo(p.id) && Photo(4)->FindImo(p.id)) {
        // SubtractImo takes the measurement out of the photo's list and hands it over, so it is
        // deleted here.
        delete Photo(4)->SubtractImo(p.id);
        return p.id;
      }
    }
    // ADD_FAILURE does not leave the function, and the ASSERT macros cannot be used where a value
    // is returned; hence the 0 after it.
    ADD_FAILURE() << "no point in all four photos";
    return 0;
  }
  // The newest entry of each button, in fixed order. Each button must have been logged since the
  // last clear, because back() on an empty list is undefined.
  std::vector<std::string> Buttons() const {
    return {Entries("C:LoadPhotoButton").back(), Entries("C:DeleteButton").back(), Entries("C:RenumberButton").back()};
  }

  // As a member of the derived class it is built after the base's log and destroyed before the
  // base's members, so it goes while the context still exists.
  RecordingCompletion completion{&log};
};

TEST_F(CompletionMeasureTest, CurrentIdAndNames) {
  EXPECT_EQ(completion.GetCurrentId(), 1u);
  // 1 is the lowest id: counting down from it changes nothing.
  completion.DecCurrentId();
  EXPECT_EQ(completion.GetCurrentId(), 1u);
  EXPECT_EQ(completion.SetCurrentId(5), 5u);
  EXPECT_EQ(completion.IncCurrentId(), 6u);
  completion.DecCurrentId();
  EXPECT_EQ(completion.GetCurrentId(), 5u);
  // The id is held by the control of the context: 5 was counted up to 6 and down again, and the
  // control shows the same 5.
  EXPECT_EQ(measure.GetControl().GetAssignedMeasId(), 5u);

  const unsigned int id = kit.Truth().points[0].id;
  completion.SetCurrentId(id);
  completion.SetCurrentName("Giebel");
  String name;
  ASSERT_TRUE(completion.GetCurrentName(name));
  EXPECT_STREQ(name.chars(), "Giebel");
  // Only the return value tells that there is no name; the string still holds the one read before.
  EXPECT_FALSE(completion.GetName(9999, name));
  completion.SetCurrentId(9999);
  completion.SetCurrentName("nobody");  // no such point: nothing
  EXPECT_FALSE(completion.GetCurrentName(name));
}

TEST_F(CompletionMeasureTest, CurrentPointFromThreeRays) {
  const unsigned int id = ThreeRayPoint();
  completion.SetCurrentId(id);
  measure.visible = {1, 2, 3, 4};
  // Cleared so that Buttons() sees what this intersection logged and nothing earlier.
  log.clear();
  completion.CalcCurrentVws();
  ASSERT_EQ(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
  EXPECT_EQ(measure.GetVwsBikoList().Count(), 3);
  const KitPoint& truth = *kit.Truth().FindPoint(id);
  // Reads X, Y and Z as three consecutive doubles starting at X, so it depends on their order in
  // the point.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR((&measure.GetVWSPos().X)[i], truth.X[i], 1e-6) << i;
  // The rays are copies: the photos keep their measurements, and every
  // photo's measurement list holds the point.
  for (unsigned int photo : {1u, 2u, 3u}) EXPECT_NE(Photo(photo)->FindImo(id), nullptr);
  EXPECT_FALSE(measure.lines.empty());
  // A new intersection leaves no ray selected: photo 0 and both other buttons off.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"C:LoadPhotoButton 0", "C:DeleteButton 0", "C:RenumberButton 0"}));

  // Shown: one photo, then the photos of the rays.
  devices.clear();
  // The result is the number of photos shown. A photo id shows that one; 0 shows the photo of each
  // ray, here three.
  EXPECT_EQ(completion.LoadPhotos(2), 1);
  EXPECT_EQ(Shown(devices), measure_test::CallLog{"20:show 2"});
  devices.clear();
  EXPECT_EQ(completion.LoadPhotos(0), 3);
  EXPECT_EQ(Shown(devices), (measure_test::CallLog{"20:show 1", "20:show 2", "20:show 3"}));
}

TEST_F(CompletionMeasureTest, AFailedIntersectionTakesTheStoredPoint) {
  // One ray only: the intersection fails, the object point is the result.
  const unsigned int id = kit.Truth().points[0].id;
  for (unsigned int photo : {2u, 3u, 4u}) delete Photo(photo)->SubtractImo(id);
  completion.SetCurrentId(id);
  completion.CalcCurrentVws();
  EXPECT_NE(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
  const VxPoint* stored = kit->GetCooList()->Find(id);
  // Compared exactly, because the position is taken over from the stored point and not computed.
  EXPECT_EQ(measure.GetVWSPos().X, stored->X);
  EXPECT_EQ(measure.GetVWSPos().Z, stored->Z);
  // The point exists: nothing is added.
  const int count = kit->GetCooList()->Count();
  completion.AddCurrentVwsToCoo(false);
  EXPECT_EQ(kit->GetCooList()->Count(), count);
}

TEST_F(CompletionMeasureTest, AddingTheCurrentPoint) {
  // One intersection result and what storing it should do. The sigma limit counts only with check
  // set, and it is inclusive: 0.05 is stored, 0.06 is refused with a beep. A stored id or a failed
  // intersection is refused silently.
  struct Case {
    const char* name;
    bool check;
    int status;
    double sigma;
    bool existing;
    bool added;
    int beeps;
  };
  const Case cases[] = {
      {"check, sigma above MEASURE_ERROR", true, 0, 0.06, false, false, 1},
      {"check, sigma below", true, 0, 0.04, false, true, 0},
      {"check, sigma at the limit", true, 0, 0.05, false, true, 0},
      {"no check", false, 0, 0.06, false, true, 0},
      {"id stored already", false, 0, 0.01, true, false, 0},
      {"failed intersection", false, VxVorwartsschnittBase::VwsErrorNoConvergence, 0.01, false, false, 0},
  };
  // The sigmas in the table lie around this limit; with another value the rows would no longer
  // test what their names say.
  ASSERT_EQ(kit->GetProjectSettings().m_dMeasureError, 0.05);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned int id = c.existing ? kit.Truth().points[0].id : 5000;
    // An earlier row may have stored 5000. Left in place, it would make the next row, such as "no
    // check", fail as an id stored already.
    delete kit->GetCooList()->Subtract(kit->GetCooList()->Find(5000u));
    completion.SetCurrentId(id);
    measure.SetIntersection(c.status, c.sigma, VxPoint(id, 1.5, 2.5, 3.5, 7));
    const int count = kit->GetCooList()->Count();
    // Reset so that the flag below tells about this call alone.
    kit->SetDirty(false);
    log.clear();
    completion.AddCurrentVwsToCoo(c.check);
    // The first count is for the beep with its arguments, the second for the name alone; equal
    // counts mean that no other beep sounded.
    EXPECT_EQ(measure.Count("PlatformBeep 1000 80"), c.beeps);
    EXPECT_EQ(measure.Count("PlatformBeep"), c.beeps);
    EXPECT_EQ(kit->GetCooList()->Count(), count + (c.added ? 1 : 0));
    EXPECT_EQ(kit->IsDirty(), c.added);
    if (c.added) {
      const VxPoint* point = kit->GetCooList()->Find(id);
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->X, 1.5);
      EXPECT_EQ(point->Z, 3.5);
      EXPECT_EQ(point->GetControlFlags(), 0);
    }
  }
}

TEST_F(CompletionMeasureTest, AutomaticMeasuringSendsOneCommand) {
  const unsigned int id = ThreeRayPoint();
  completion.SetCurrentId(id);
  completion.CalcCurrentVws();
  ASSERT_EQ(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
  int reentries = 0;
  // Called while the command is being sent, this asks for automatic measuring again. The busy flag
  // has to turn that request away, otherwise the two would call each other without end.
  screen->onCommand = [&] {
    ++reentries;
    completion.RunAutoMeasure();
  };
  screen->commands.clear();
  completion.RunAutoMeasure();
  EXPECT_EQ(reentries, 1);
  ASSERT_EQ(screen->commands.size(), 1u);
  const CmdParam& param = screen->commands[0];
  // The command goes to the photo of the last ray and carries the intersected object position
  // under the current id.
  EXPECT_EQ(param.m_nPhotoId, measure.GetVwsBikoList().Last()->GetPhotoId());
  EXPECT_EQ(param.m_nValue, 1);
  EXPECT_EQ(param.m_Point.X, measure.GetVWSPos().X);
  EXPECT_EQ(param.m_Point.GetId(), id);
  EXPECT_EQ(measure_test::CallLog(devices.end() - 1, devices.end()),
            measure_test::CallLog{"20:command 5 photo " + std::to_string(param.m_nPhotoId)});

  // The busy flag is cleared again; the GUI can refuse; a failed
  // intersection sends nothing.
  screen->onCommand = nullptr;
  completion.RunAutoMeasure();
  EXPECT_EQ(screen->commands.size(), 2u);
  completion.canRunAutoMeasure = false;
  completion.RunAutoMeasure();
  EXPECT_EQ(screen->commands.size(), 2u);
  // Allowed again, so that the next refusal can come only from the failed intersection.
  completion.canRunAutoMeasure = true;
  measure.SetIntersection(VxVorwartsschnittBase::VwsErrorNoConvergence, 0.0, VxPoint());
  completion.RunAutoMeasure();
  EXPECT_EQ(screen->commands.size(), 2u);
}

TEST_F(CompletionMeasureTest, ButtonsFollowTheCurrentMeasurementList) {
  const unsigned int id = ThreeRayPoint();
  completion.SetCurrentId(id);
  completion.CalcCurrentVws();
  VxPointList& rays = measure.GetVwsBikoList();
  VxPoint* ray = rays.Get(1);
  log.clear();
  // Stands for a selection in the list of rays. The completion hears of it as observer of the list
  // and offers the ray's photo.
  rays.NotifyChanged(ray, nullptr);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"C:LoadPhotoButton " + std::to_string(ray->GetPhotoId()),
                                                 "C:DeleteButton 1", "C:RenumberButton 1"}));
  const std::vector<std::string> hidden{"C:LoadPhotoButton 0", "C:DeleteButton 0", "C:RenumberButton 0"};
  rays.NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(Buttons(), hidden);
  // Selected again first; otherwise the hidden state logged before would satisfy the check after
  // the addition even if the addition did nothing.
  rays.NotifyChanged(ray, nullptr);
  rays.Add(new VxPoint(id));  // an addition
  EXPECT_EQ(Buttons(), hidden);
}

TEST_F(CompletionMeasureTest, DeletingAnImageMeasurement) {
  const unsigned int id = kit.Truth().points[0].id;
  ASSERT_NE(Photo(2)->FindImo(id), nullptr);
  const int count = Photo(2)->GetImoList()->Count();
  kit->SetDirty(false);
  completion.DeleteImo(2, id);
  // Exactly one measurement goes, and the project becomes dirty; the calls below with a missing
  // measurement or an unknown photo leave both as they are.
  EXPECT_EQ(Photo(2)->FindImo(id), nullptr);
  EXPECT_EQ(Photo(2)->GetImoList()->Count(), count - 1);
  EXPECT_TRUE(kit->IsDirty());
  // Nothing to delete: nothing happens.
  kit->SetDirty(false);
  completion.DeleteImo(2, id);
  completion.DeleteImo(99, id);
  EXPECT_EQ(Photo(2)->GetImoList()->Count(), count - 1);
  EXPECT_FALSE(kit->IsDirty());
}

TEST_F(CompletionMeasureTest, EstimatesOfTheNextPoint) {
  VxMeasureControl& control = measure.GetControl();
  const VxPoint* stored = Photo(2)->GetImoList()->First();
  const VxPoint result(6000, 1.0, 0.5, 4.0);
  measure.SetIntersection(VxVorwartsschnittBase::VwsOK, 0.001, result);
  // The link returns 1 when it has set an estimate and 0 when it has none. A measurement already
  // stored under the assigned id is taken first; 6000 has none in photo 3, so the intersection is
  // projected there.
  struct Case {
    const char* name;
    unsigned int eventPhoto;
    bool inactive;
    unsigned int assignedId;
    int result;
    bool projected;
  };
  const Case cases[] = {
      {"stored measurement", 2, false, stored->GetId(), 1, false},
      {"inactive photo", 2, true, stored->GetId(), 0, false},
      {"no such photo", 99, false, 6000, 0, false},
      {"projected intersection", 3, false, 6000, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag runs against its name: 1 makes the photo inactive, 0 active.
    Photo(2)->SetActiveFlag(c.inactive ? 1 : 0);
    // The control stays on photo 2 in every row. The photo of the event decides, as the last row
    // shows: its estimate is the projection into photo 3.
    control.SetPhoto(Photo(2));
    control.GetEvent().GetPoint().SetPhotoId(c.eventPhoto);
    // Passing true would intersect anew, as in LinksOfTheControl, and replace the prepared result.
    control.AssignMeasId(c.assignedId, false);
    // A marker value: -5 still there afterwards means that the estimate was not touched.
    control.GetEstimatedPoint() = VxPoint(1, -5.0, -5.0, -5.0);
    EXPECT_EQ(control.GetEstimateBikoLink().Call(&control), c.result);
    const VxPoint& estimate = control.GetEstimatedPoint();
    if (c.result == 1 && !c.projected) {
      EXPECT_EQ(estimate.X, stored->X);
    }
    if (c.projected) {
      // A copy, because ConvertBiko changes the point it is given.
      VxPoint expected(result);
      Photo(3)->ConvertBiko(&expected, ObjectToBiko);
      EXPECT_NEAR(estimate.X, expected.X, 1e-12);
      EXPECT_NEAR(estimate.Y, expected.Y, 1e-12);
    }
    if (c.result == 0) {
      EXPECT_EQ(estimate.X, -5.0);
    }
  }
  Photo(2)->SetActiveFlag(0);
}

TEST_F(CompletionMeasureTest, LinksOfTheControl) {
  const unsigned int id = ThreeRayPoint();
  log.clear();
  // A new id intersects, shows and measures automatically.
  measure.GetControl().AssignMeasId(id, true);
  EXPECT_EQ(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
  std::vector<std::string> calls = Entries("C:");
  // Only the last two entries count here, since the intersection logs the buttons before them. The
  // measure link further down logs just these two.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"C:DisplayData", "C:CanRunAutoMeasure"}));
  EXPECT_EQ(screen->commands.size(), 1u);
  log.clear();
  measure.GetControl().GetMeasureLink().Call(&measure);
  EXPECT_EQ(Entries("C:"), (std::vector<std::string>{"C:DisplayData", "C:CanRunAutoMeasure"}));

  // Another task covers the control and ends; the context terminates.
  measure_test::RecordingTask task("T", &log);
  log.clear();
  measure.SetControl(task.MakeControl(), true);
  EXPECT_EQ(Entries("C:"), std::vector<std::string>{"C:HideDialog"});
  measure.PopControl(false);
  // The log was not cleared in between, so the HideDialog from covering the control is still in
  // front.
  EXPECT_EQ(Entries("C:"), (std::vector<std::string>{"C:HideDialog", "C:ShowDialog"}));
  log.clear();
  measure.NotifyTerminate();
  EXPECT_EQ(Entries("C:"), std::vector<std::string>{"C:TerminateDialog"});
}

TEST_F(CompletionMeasureTest, AttachmentLastsUntilRemoved) {
  VxPointList& rays = measure.GetVwsBikoList();
  // Already includes the control that the fixture's constructor attached.
  const int depth = StackDepth();
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModeErgmess);
  EXPECT_EQ(completion.GetNotifyParent(), &rays);
  EXPECT_EQ(rays.GetObserverCount(), 1);
  {
    // A copy has the context, but neither control nor observation.
    RecordingCompletion copy(completion);
    EXPECT_EQ(copy.GetMeasureClass(), &measure);
    EXPECT_EQ(copy.GetNotifyParent(), nullptr);
    // The id lives in the control, which the copy lacks: 0 instead of the 1 that an attached
    // completion starts with.
    EXPECT_EQ(copy.GetCurrentId(), 0u);
  }
  // The copy's end must not take away the control or the observation of the original.
  EXPECT_EQ(StackDepth(), depth);
  EXPECT_EQ(rays.GetObserverCount(), 1);

  completion.RemoveFromMeasureClass();
  EXPECT_EQ(StackDepth(), depth - 1);
  EXPECT_EQ(rays.GetObserverCount(), 0);
  EXPECT_EQ(completion.GetMeasureClass(), nullptr);
  // Detached, nothing reaches it.
  log.clear();
  rays.NotifyChanged(nullptr, nullptr);
  EXPECT_TRUE(Entries("C:").empty());

  // Attached twice in a row: one control.
  completion.SetMeasureClass(&measure);
  completion.SetMeasureClass(&measure);
  // The second attachment to the same context must not leave the first control on the stack or
  // observe the rays twice.
  EXPECT_EQ(StackDepth(), depth);
  EXPECT_EQ(rays.GetObserverCount(), 1);
  {
    auto destroyed = std::make_unique<RecordingCompletion>(&log);
    destroyed->SetMeasureClass(&measure);
    // A second completion may be attached beside the first; its destructor removes its own control
    // and observation only.
    EXPECT_EQ(StackDepth(), depth + 1);
  }
  EXPECT_EQ(StackDepth(), depth);
  EXPECT_EQ(rays.GetObserverCount(), 1);
  // An observer left in the list would be called here after its memory was freed.
  rays.NotifyChanged(nullptr, nullptr);  // the destroyed one is not called
}

// Without the fixture, because there the completion is destroyed before the context. Here the
// context goes first and has to clear the completion's pointers to it and to its list of rays.
TEST(CompletionMeasureLifetime, TheContextMayGoFirst) {
  measure_test::CallLog log;
  RecordingCompletion completion(&log);
  {
    // Declared before the context that points to its project, so it is destroyed after it.
    KitProject kit(Facade(2, 10, 3));
    measure_test::RecordingMeasure measure(&log);
    measure.SetProject(&kit.Project());
    completion.SetMeasureClass(&measure);
    EXPECT_EQ(completion.GetMeasureClass(), &measure);
  }
  EXPECT_EQ(completion.GetMeasureClass(), nullptr);
  EXPECT_EQ(completion.GetNotifyParent(), nullptr);
  // Without a context both calls must return without using one; no photos are shown, hence 0.
  completion.RunAutoMeasure();
  EXPECT_EQ(completion.LoadPhotos(0), 0);
}

}  // namespace
}  // namespace orient_test
