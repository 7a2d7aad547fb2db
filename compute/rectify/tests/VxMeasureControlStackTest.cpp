// The control stack: push, set, pop, the terminate walk, and the mode
// arbitration of VxWhoIsRunnig.

#include "compute/rectify/VxMeasureControlStack.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "compute/rectify/VxWhoIsRunnig.h"
#include "compute/rectify/tests/support/MeasuringDoubles.h"

namespace {

using measure_test::CallLog;
using measure_test::RecordingControlStack;
using measure_test::RecordingTask;

// Installs the question whether the application's measuring context has a
// project for one test and removes it again.
class ScopedContextQuery {
 public:
  // The query is static and shared by all stacks in the process. Tying it to a scope makes sure
  // that it is removed even if an ASSERT leaves the test early.
  explicit ScopedContextQuery(VxMeasureControlStack::ApplicationContextQuery query) {
    VxMeasureControlStack::SetApplicationContextQuery(query);
  }
  ~ScopedContextQuery() { VxMeasureControlStack::SetApplicationContextQuery(nullptr); }
};

bool ContextWithProject() { return true; }
bool ContextWithoutProject() { return false; }

TEST(VxMeasureControlStack, FreshStackHoldsOneControlOfModeZero) {
  VxMeasureControlStack stack;
  // A new stack already holds a control, so GetControl is valid without any push. With a count of
  // 1, the top and First() are the same object.
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.GetControl().GetMode(), MeasModeNone);
  EXPECT_EQ(&stack.GetControl(), stack.First());
}

TEST(VxMeasureControlStack, PopOnTheBottomControlKeepsItButStillRestoresAndNotifies) {
  ScopedContextQuery context(&ContextWithProject);
  CallLog log;
  RecordingControlStack stack(&log);
  RecordingTask task("A", &log);
  // Without a push the bottom control is overwritten, so A's links sit on the only control and its
  // pop link can report below.
  stack.SetControl(task.MakeControl(), false);
  stack.digitizerEnabled = true;  // the bottom control kept "disabled"
  log.clear();

  // The bottom control can't be removed, yet the rest of a pop takes place: the digitizer goes
  // back to the state that control remembers, the owner is told, and the mode change is announced.
  stack.PopControl(false);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(log, (CallLog{"MCDisableDigitizer", "A:popped", "MCModeChanged"}));
}

TEST(VxMeasureControlStack, PushControlNotifiesKeepsDigitizerStateAndPushesACopyWithoutOwnerLinks) {
  CallLog log;
  RecordingControlStack stack(&log);
  RecordingTask task("A", &log);
  VxMeasureControl control = task.MakeControl();
  control.SetOrientMeasMode(17);
  stack.SetControl(control, false);
  stack.digitizerEnabled = true;
  log.clear();

  // This pointer is read again after the push, so pushing must not move the controls already on
  // the stack.
  VxMeasureControl* below = &stack.GetControl();
  stack.PushControl();
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(log, CallLog{"A:pushed"});
  // The state is saved in the control being covered, not in the new one; a later pop reads it from
  // there.
  EXPECT_TRUE(below->IsDigitizerEnabledAtPush());

  VxMeasureControl& top = stack.GetControl();
  EXPECT_NE(&top, below);
  EXPECT_EQ(top.GetMode(), MeasModeOrient);
  EXPECT_EQ(top.GetAssignedMeasId(), 17u);
  log.clear();
  top.GetMeasureLink().Call(nullptr);
  top.GetEstimateBikoLink().Call(nullptr);
  // An unbound link returns 0, and the log compared next has no entry of these three calls. The
  // measure and estimate links do come along, so the pushed control can work while pushes, pops
  // and termination remain with the owner's control below.
  EXPECT_EQ(top.NotifyControlPushed() + top.NotifyControlPopped() + top.NotifyTerminate(), 0);
  EXPECT_EQ(log, (CallLog{"A:measure", "A:estimate"}));
}

TEST(VxMeasureControlStack, SetControlAssignsTheTopWithOrWithoutPush) {
  CallLog log;
  RecordingControlStack stack(&log);
  RecordingTask a("A", &log), b("B", &log);
  stack.SetControl(a.MakeControl(), false);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(log, CallLog{"MCModeChanged"});

  log.clear();
  VxMeasureControl control = b.MakeControl();
  control.SetMode2Pic();
  // The covered owner A hears of the push first, then B's control takes the top and the mode
  // change is announced once.
  stack.SetControl(control, true);
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.GetControl().GetMode(), MeasMode2Pic);
  EXPECT_EQ(log, (CallLog{"A:pushed", "MCModeChanged"}));

  // All nine links of the given control are on top.
  log.clear();
  // A control copied by construction has no terminate link. That B answers shows the given control
  // was assigned to the top.
  stack.GetControl().NotifyTerminate();
  EXPECT_EQ(log, CallLog{"B:terminate"});
}

TEST(VxMeasureControlStack, PopControlRestoresAndNotifiesOnlyWhileTheContextHasAProject) {
  struct Row {
    const char* context;
    VxMeasureControlStack::ApplicationContextQuery query;
    bool deleteLists;
    CallLog expected;
  };
  // The count falls to 1 in each row; the query decides only about what follows the removal. With
  // a project the order is fixed: digitizer, owner, mode change, and the photo lists last and only
  // on request.
  const Row rows[] = {
      {"no context", nullptr, true, {}},
      {"context without project", &ContextWithoutProject, true, {}},
      {"context with project", &ContextWithProject, false, {"MCEnableDigitizer", "A:popped", "MCModeChanged"}},
      {"context with project, delete lists",
       &ContextWithProject,
       true,
       {"MCEnableDigitizer", "A:popped", "MCModeChanged", "MCDeletePhotoMeasureLists"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.context);
    ScopedContextQuery context(row.query);
    CallLog log;
    RecordingControlStack stack(&log);
    RecordingTask a("A", &log), b("B", &log);
    stack.SetControl(a.MakeControl(), false);
    // The digitizer is on when B is pushed, so A's control remembers that. It is switched off
    // afterwards to make the restoring visible.
    stack.digitizerEnabled = true;
    stack.SetControl(b.MakeControl(), true);
    stack.digitizerEnabled = false;  // task B measures with the mouse
    log.clear();

    stack.PopControl(row.deleteLists);
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(log, row.expected);
    EXPECT_EQ(stack.digitizerEnabled, row.query == &ContextWithProject);
  }
}

// A stack of three tasks A (bottom), B, C (top), each with all its links.
struct ThreeTasks {
  CallLog log;
  // Members are initialised in the order of their declaration, so log has to stand before stack,
  // which takes its address.
  RecordingControlStack stack{&log};
  std::vector<RecordingTask*> tasks;

  ThreeTasks() {
    for (const char* name : {"A", "B", "C"}) {
      // Allocated singly on the heap, because a terminate handler may delete its own task.
      tasks.push_back(new RecordingTask(name, &log));
      tasks.back()->stack = &stack;
      // The first task replaces the control a fresh stack already has, and B and C are pushed.
      // This gives three controls and not four.
      stack.SetControl(tasks.back()->MakeControl(), tasks.size() > 1);
    }
    log.clear();
  }
  ~ThreeTasks() {
    for (RecordingTask* task : tasks) delete task;
  }
  CallLog Terminates() const {
    CallLog result;
    for (const std::string& entry : log) {
      if (entry.find(":terminate") != std::string::npos) result.push_back(entry);
    }
    return result;
  }
};

TEST(VxMeasureControlStack, TerminateWalkCallsEveryControlOnceFromTheTop) {
  using OnTerminate = RecordingTask::OnTerminate;
  struct Row {
    const char* handler;
    OnTerminate action;
    int countAfter;
  };
  // Trace of the popping rows: C leaves 2 controls, B leaves 1, and A's pop keeps the bottom one,
  // so the count ends at 1 and not 0.
  const Row rows[] = {
      {"does nothing", OnTerminate::Nothing, 3},
      {"pops its control", OnTerminate::PopControl, 1},
      {"pops its control and deletes its owner", OnTerminate::PopAndDeleteSelf, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.handler);
    ThreeTasks t;
    for (RecordingTask* task : t.tasks) task->onTerminate = row.action;
    // The destructor of ThreeTasks deletes what is still in this vector. Tasks that delete
    // themselves have to be taken out first, or they would be deleted twice.
    if (row.action == OnTerminate::PopAndDeleteSelf) t.tasks.clear();  // the handlers delete them

    t.stack.NotifyTerminate();
    EXPECT_EQ(t.Terminates(), (CallLog{"C:terminate", "B:terminate", "A:terminate"}));
    EXPECT_EQ(t.stack.Count(), row.countAfter);
  }
}

TEST(VxMeasureControlStack, TerminateWalkGoesOnFromAPushedControlAndStopsAfterAsManyCallsAsControls) {
  ThreeTasks t;
  RecordingTask pushed("D", &t.log);
  RecordingTask* b = t.tasks[1];
  b->onTerminate = RecordingTask::OnTerminate::PushControl;
  b->controlToPush = pushed.MakeControl();

  t.stack.NotifyTerminate();
  // B's handler pushed D over C: the walk goes on with the new top D and
  // has made its three calls before it reaches A.
  EXPECT_EQ(t.Terminates(), (CallLog{"C:terminate", "B:terminate", "D:terminate"}));
  // Nothing was popped, so the three controls and D remain.
  EXPECT_EQ(t.stack.Count(), 4);
}

TEST(VxWhoIsRunnig, CanRunTable) {
  struct Row {
    std::vector<eVxMeasureMode> stack;  // bottom to top
    bool hlEnabled;
    eVxMeasureMode mode;
    bool expected;
  };
  // A mode already on the stack can't run, unless it is on top and switching between HL modes is
  // enabled. An HL mode follows another only with that flag set and an HL mode on top. A
  // PreReseauCross blocks Reseau from anywhere in the stack, even when covered by Orient, but
  // Reseau doesn't block PreReseauCross.
  const Row rows[] = {
      {{MeasModeNone}, false, MeasModeNone, false},  // mode 0 is always on the stack
      {{MeasModeNone}, false, MeasModeOrient, true},
      {{MeasModeNone, MeasModeOrient}, false, MeasModeOrient, false},
      {{MeasModeNone, MeasModeOrient}, true, MeasMode2Pic, false},  // top is no HL mode
      {{MeasModeNone, MeasModeSip}, true, MeasMode2Pic, true},
      {{MeasModeNone, MeasModeSip}, false, MeasMode2Pic, false},
      {{MeasModeNone, MeasModeOrient, MeasModeSip}, true, MeasModeVxsp, true},
      {{MeasModeNone, MeasModeSip}, true, MeasModeSip, true},  // switching to the mode on top
      {{MeasModeNone, MeasModePreReseauCross}, false, MeasModeReseau, false},
      {{MeasModeNone, MeasModePreReseauCross, MeasModeOrient}, false, MeasModeReseau, false},
      {{MeasModeNone, MeasModeReseau}, false, MeasModePreReseauCross, true},
      {{MeasModeNone, MeasMode2Pic}, false, MeasModeOrient, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const Row& row = rows[i];
    VxWhoIsRunnig arbiter;
    EXPECT_FALSE(arbiter.IsHLMeasureModeEnabled());
    // The arbiter starts with one control, so the first mode is set in place and the loop pushes
    // from index 1.
    arbiter.GetControl().SetMode(row.stack[0]);
    for (size_t k = 1; k < row.stack.size(); ++k) {
      VxMeasureControl control;
      control.SetMode(row.stack[k]);
      arbiter.SetControl(control, true);
    }
    if (row.hlEnabled) arbiter.EnableHLMeasureModes();
    EXPECT_EQ(arbiter.CanRun(row.mode), row.expected);
  }
}

TEST(VxWhoIsRunnig, HLModesAreTheHundreds) {
  // 99 and 105 lie just outside the range and check both of its ends.
  for (int mode : {99, 100, 101, 102, 103, 104, 105, 4})
    EXPECT_EQ(VxWhoIsRunnig::IsModeHLMeasureMode(static_cast<eVxMeasureMode>(mode)), mode >= 100 && mode <= 104)
        << mode;
}

TEST(VxWhoIsRunnig, CopyAndAssignmentTakeTheFlagAndTheStack) {
  VxWhoIsRunnig source;
  source.EnableHLMeasureModes();
  VxMeasureControl control;
  control.SetModeSip();
  source.SetControl(control, true);

  VxWhoIsRunnig copy(source);
  VxWhoIsRunnig assigned;
  assigned = source;
  for (const VxWhoIsRunnig* w : {&copy, &assigned}) {
    EXPECT_TRUE(w->IsHLMeasureModeEnabled());
    // The assigned object had a control of its own before. A count of 2 and not 3 shows that its
    // stack was replaced and not added to.
    EXPECT_EQ(w->Count(), 2);
    EXPECT_EQ(w->GetControl().GetMode(), MeasModeSip);
  }
}

}  // namespace
