// Measure controls: mode setters, id assignment, copy and assignment.

#include "compute/rectify/VxMeasureControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "compute/rectify/tests/support/MeasuringDoubles.h"
#include "core/model/VxPhoto.h"

namespace {

using measure_test::CallLog;
using measure_test::RecordingTask;

// The last log entry after calling the link (empty when it is unbound).
std::string CallAndRead(const Link& link, CallLog& log) {
  // Cleared first, so that an entry left by an earlier call can't be taken for this link's answer.
  // An unbound link writes nothing, which gives the empty string.
  log.clear();
  link.Call(nullptr);
  return log.empty() ? std::string() : log.back();
}

TEST(VxMeasureControl, DefaultControlHasModeZeroAndNoLinks) {
  VxMeasureControl c;
  EXPECT_EQ(c.GetMode(), MeasModeNone);
  EXPECT_EQ(c.GetAssignedMeasId(), 0u);
  EXPECT_EQ(c.GetFixedPhotoId(), 0u);
  EXPECT_EQ(c.GetPhoto(), nullptr);
  EXPECT_EQ(c.GetEvent().GetDigitizer(), nullptr);
  EXPECT_FALSE(c.GetMeasureLink().IsSet());
  EXPECT_FALSE(c.GetTerminateLink().IsSet());
  // Notifying without a link is allowed and counts as 0.
  EXPECT_EQ(c.NotifyControlPushed(), 0);
}

TEST(VxMeasureControl, EveryModeSetterSetsItsFieldsAndClearsTheError) {
  CallLog log;
  RecordingTask before("before", &log), given("given", &log);
  const Link givenLink(&given, &RecordingTask::LnkHdlMeasure);

  struct Row {
    const char* setter;
    std::function<void(VxMeasureControl&)> apply;
    eVxMeasureMode mode;
    // Expected values after the setter. 99, 98 and 97 in this order are the values from before, so
    // they mark fields that the setter must leave alone; for SetPreReseauSizeMode(5) the id stays
    // 99 and the fixed photo becomes 5.
    unsigned int assignedId, fixedPhotoId, limit;
    double reseauDist;
    bool ask;
    // The name of the task whose handler must answer. "given" appears only for the setters that
    // take a link of their own.
    const char* measureLink;
  };
  // Before each setter: assigned id 99, limit 98, fixed photo 97, réseau
  // distance 9.5 with asking, error 42, measure link "before".
  const Row rows[] = {
      {"ProgrammButton", [](auto& c) { c.SetModeProgrammButton(); }, MeasModeProgrammButton, 0, 97, 98, 9.5, true,
       "before"},
      {"PreReseauSize", [](auto& c) { c.SetPreReseauSizeMode(5); }, MeasModePreReseauSize, 99, 5, 98, 0.0, false,
       "before"},
      {"PreResauCross", [](auto& c) { c.SetPreResauCrossMode(6); }, MeasModePreReseauCross, 99, 6, 98, 0.0, false,
       "before"},
      {"Reseau", [](auto& c) { c.SetReseauMode(0.2, false); }, MeasModeReseau, 0, 97, 98, 0.2, false, "before"},
      {"OrientMeas", [](auto& c) { c.SetOrientMeasMode(17); }, MeasModeOrient, 17, 97, 98, 9.5, true, "before"},
      {"Ergmess", [](auto& c) { c.SetErgmessMode(18); }, MeasModeErgmess, 18, 97, 98, 9.5, true, "before"},
      {"DefVxsp", [](auto& c) { c.SetModeDefVxsp(3, 4); }, MeasModeDefVxsp, 3, 97, 4, 9.5, true, "before"},
      {"DefVxspBounds", [&](auto& c) { c.SetModeDefVxspBounds(givenLink); }, MeasModeDefVxspBounds, 0, 97, 98, 9.5,
       true, "given"},
      {"VxspConnect", [](auto& c) { c.SetModeVxspConnect(8); }, MeasModeVxspConnect, 1, 8, 98, 9.5, true, "before"},
      {"RegionOfInterrest", [&](auto& c) { c.SetModeRegionOfInterrest(givenLink); }, MeasModeRegionOfInterest, 0, 0, 98,
       9.5, true, "given"},
      {"Vxsp", [](auto& c) { c.SetModeVxsp(); }, MeasModeVxsp, 0, 97, 98, 9.5, true, "before"},
      {"Sip", [](auto& c) { c.SetModeSip(); }, MeasModeSip, 0, 97, 98, 9.5, true, "before"},
      {"2Pic", [](auto& c) { c.SetMode2Pic(); }, MeasMode2Pic, 0, 97, 98, 9.5, true, "before"},
      {"NPic", [](auto& c) { c.SetModeNPic(); }, MeasModeNPic, 0, 97, 98, 9.5, true, "before"},
      {"SipMesh", [](auto& c) { c.SetModeSipMesh(); }, MeasModeSipMesh, 0, 97, 98, 9.5, true, "before"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setter);
    VxMeasureControl c;
    // The order of these calls matters. SetModeVxspConnect also sets the assigned id to 1, so
    // SetModeDefVxsp has to come later to make it 99. Each mode setter clears the error code, so
    // 42 is set after the last of them.
    c.SetModeVxspConnect(97);
    c.SetReseauMode(9.5, true);
    c.SetModeDefVxsp(99, 98);
    c.SetErrorCode(42);
    c.SetMeasureLink(Link(&before, &RecordingTask::LnkHdlMeasure));

    row.apply(c);
    EXPECT_EQ(c.GetMode(), row.mode);
    EXPECT_EQ(c.GetErrorCode(), 0);
    EXPECT_EQ(c.GetAssignedMeasId(), row.assignedId);
    EXPECT_EQ(c.GetFixedPhotoId(), row.fixedPhotoId);
    EXPECT_EQ(c.GetMeasIdLimit(), row.limit);
    EXPECT_EQ(c.GetReseauMaxDist(), row.reseauDist);
    EXPECT_EQ(c.IsReseauAsk(), row.ask);
    // The link is identified by calling it and reading which task wrote to the log.
    EXPECT_EQ(CallAndRead(c.GetMeasureLink(), log), std::string(row.measureLink) + ":measure");
  }
}

TEST(VxMeasureControl, AssignMeasIdCallsTheMeasIdLinkOnlyWhenAsked) {
  CallLog log;
  RecordingTask task("T", &log);
  VxMeasureControl c = task.MakeControl();

  // Without the flag only the id changes and the owner isn't told.
  c.AssignMeasId(5, false);
  EXPECT_EQ(c.GetAssignedMeasId(), 5u);
  EXPECT_TRUE(log.empty());

  c.AssignMeasId(6, true);
  EXPECT_EQ(c.GetAssignedMeasId(), 6u);
  EXPECT_EQ(log, CallLog{"T:measid"});
  // The handler receives the address of the control itself, so it can read the new id from it or
  // change it.
  EXPECT_EQ(task.lastArgument, &c);
}

TEST(VxMeasureControl, NotificationsPassTheControlAndReturnTheHandlersResult) {
  CallLog log;
  RecordingTask task("T", &log);
  // A value other than 0, because 0 is also what an unbound link returns.
  task.answer = 7;
  VxMeasureControl c = task.MakeControl();
  EXPECT_EQ(c.NotifyControlPushed(), 7);
  EXPECT_EQ(c.NotifyControlPopped(), 7);
  EXPECT_EQ(c.NotifyTerminate(), 7);
  EXPECT_EQ(log, (CallLog{"T:pushed", "T:popped", "T:terminate"}));
  EXPECT_EQ(task.lastArgument, &c);
}

TEST(VxMeasureControl, CopyTakesTheTaskAndFirstSixLinksAssignmentTakesEverything) {
  CallLog log;
  RecordingTask source("S", &log), target("T", &log);
  VxPhoto photo(4);

  VxMeasureControl s = source.MakeControl();
  s.SetId(4);
  s.SetName("task");
  // This sets the fixed photo to 12 and the assigned id to 1. SetModeDefVxsp then replaces the id
  // by 31 and the mode as well, while the 12 stays. The error code has to follow both, since they
  // clear it.
  s.SetModeVxspConnect(12);
  s.SetModeDefVxsp(31, 32);
  s.SetDigitizerEnabledAtPush(true);
  s.SetErrorCode(6);
  s.SetPhoto(&photo);
  s.SetEvent(VxDigitizerEvent(nullptr, VxPoint(9, 1.0, 2.0, 0.0), 65, CmdAutoMeasureOnOff));
  // Set separately from the event, and to values found nowhere else, because neither way of
  // copying hands the second point on.
  s.GetEvent().SetSecondPoint(VxPoint(0, 5.0, 6.0, 7.0));
  s.GetEstimatedPoint() = VxPoint(3, 8.0, 9.0, 0.0);

  VxMeasureControl copy(s);
  // Starts with the links of another task, so a link that the assignment missed would answer with
  // T instead of S.
  VxMeasureControl assigned = target.MakeControl();
  // Differs both from the source's 5, 6, 7 and from the zeros of a new event. So the final check
  // can tell a kept point from a copied and from a reset one.
  assigned.GetEvent().SetSecondPoint(VxPoint(0, 1.0, 1.0, 1.0));
  assigned = s;

  struct Row {
    const char* field;
    // Turns a field into text, so that numbers, points and links can all go through the same
    // comparison.
    std::function<std::string(VxMeasureControl&)> read;
    bool byCopy, byAssignment;
  };
  auto link = [&log](const Link& (VxMeasureControl::*get)() const) {
    // The getter is captured by value, since the inner function is used after this helper has
    // returned; the log is captured by reference and outlives both.
    return [&log, get](VxMeasureControl& c) { return CallAndRead((c.*get)(), log); };
  };
  auto point = [](const VxPoint& p) {
    return std::to_string(p.GetId()) + " " + std::to_string(p.X) + " " + std::to_string(p.Y) + " " +
           std::to_string(p.Z);
  };
  const Row rows[] = {
      {"id and name", [](auto& c) { return std::to_string(c.GetId()) + c.GetName().chars(); }, false, true},
      {"assigned id", [](auto& c) { return std::to_string(c.GetAssignedMeasId()); }, true, true},
      {"limit", [](auto& c) { return std::to_string(c.GetMeasIdLimit()); }, true, true},
      {"enabled at push", [](auto& c) { return std::to_string(c.IsDigitizerEnabledAtPush()); }, true, true},
      {"fixed photo", [](auto& c) { return std::to_string(c.GetFixedPhotoId()); }, true, true},
      {"mode", [](auto& c) { return std::to_string(c.GetMode()); }, true, true},
      {"error", [](auto& c) { return std::to_string(c.GetErrorCode()); }, true, true},
      {"photo", [](auto& c) { return std::to_string(reinterpret_cast<uintptr_t>(c.GetPhoto())); }, true, true},
      {"event",
       [&](auto& c) {
         return point(c.GetEvent().GetPoint()) + " " + std::to_string(c.GetEvent().GetButtons()) + " " +
                std::to_string(c.GetEvent().GetCommand());
       },
       true, true},
      {"event second point", [&](auto& c) { return point(c.GetEvent().GetSecondPoint()); }, false, false},
      {"réseau", [](auto& c) { return std::to_string(c.GetReseauMaxDist()) + std::to_string(c.IsReseauAsk()); }, true,
       true},
      {"estimated point", [&](auto& c) { return point(c.GetEstimatedPoint()); }, false, true},
      {"measure link", link(&VxMeasureControl::GetMeasureLink), true, true},
      {"cancel link", link(&VxMeasureControl::GetCancelLink), true, true},
      {"function link", link(&VxMeasureControl::GetFunktionLink), true, true},
      {"result link", link(&VxMeasureControl::GetResultLink), true, true},
      {"measure id link", link(&VxMeasureControl::GetMeasIdLink), true, true},
      {"estimate link", link(&VxMeasureControl::GetEstimateBikoLink), true, true},
      {"push link", link(&VxMeasureControl::GetPushLink), false, true},
      {"pop link", link(&VxMeasureControl::GetPopLink), false, true},
      {"terminate link", link(&VxMeasureControl::GetTerminateLink), false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    // Read anew from the source for each row. Reading a link calls its handler and clears the log,
    // so the text has to be kept before the next read.
    const std::string expected = row.read(s);
    // The comparison works in both directions: a row with false demands that the values differ. A
    // field added here therefore needs a source value unlike the default, or a missing copy would
    // go unnoticed.
    EXPECT_EQ(row.read(copy) == expected, row.byCopy);
    EXPECT_EQ(row.read(assigned) == expected, row.byAssignment);
  }
  // What the copy and the assigned control have instead.
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_EQ(copy.GetEstimatedPoint().X, 0.0);
  EXPECT_FALSE(copy.GetPushLink().IsSet());
  // The copy has the zeros of a new event, whereas the assigned control keeps the 1 it had before.
  EXPECT_EQ(copy.GetEvent().GetSecondPoint().X, 0.0);
  EXPECT_EQ(assigned.GetEvent().GetSecondPoint().X, 1.0);
}

}  // namespace
