// Digitizers and the digitizer set: ids, delivering points, photo lookups,
// starting, enabling and forwarding to a photo's device.

#include "compute/rectify/VxDigitizer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "compute/rectify/VxVirtualDigitizer.h"
#include "compute/rectify/tests/support/MeasuringDoubles.h"
#include "compute/rectify/tests/support/MeasuringProject.h"

namespace {

using measure_test::CallLog;
using measure_test::MakeMeasuringProject;
using measure_test::MeasuringProjectIds;
using measure_test::RecordingDigitizer;
using measure_test::RecordingDigitizerSet;

// Complete caps values, one for each kind of device. The set finds a device by caps only if the
// whole value is equal.
constexpr int kSerial = VxDigitizer::CapsSerialTablet;
constexpr int kWintab = VxDigitizer::CapsWintabTablet;
constexpr int kScreen = VxDigitizer::CapsScreen;
constexpr int kCad = VxDigitizer::CapsCad;

// The measuring project with a digitizer set over it.
class DigitizerSetTest : public ::testing::Test {
 protected:
  // A device enters the set passed to its constructor, so the result of new is not kept or deleted
  // here.
  RecordingDigitizer* AddDevice(int caps) { return new RecordingDigitizer(&set, caps, &log); }
  VxPhoto* Photo(unsigned int id) { return project->FindPhoto(id); }

  // The order of these members matters: they are destroyed in reverse, so the set and its devices
  // go before the project and the log they point to.
  CallLog log;
  std::unique_ptr<VxProject> project = MakeMeasuringProject();
  RecordingDigitizerSet set{project.get()};
};

// A serial tablet prefers id 1, a Wintab tablet 2 and a screen 20. If that id is taken, the device
// gets the highest id in the set plus one: a second serial tablet beside 1, 2 and 20 becomes 21. A
// CAD drawing simply takes the next id, 1 in an empty set and 2 after a serial tablet.
TEST(VxDigitizerIds, PreferredIdsWhileFreeThenHighestPlusOne) {
  struct Row {
    const char* devices;
    std::vector<int> caps;
    std::vector<unsigned int> ids;
  };
  const Row rows[] = {
      {"serial, Wintab, screen", {kSerial, kWintab, kScreen}, {1, 2, 20}},
      {"screen first", {kScreen, kSerial}, {20, 1}},
      {"second serial tablet", {kSerial, kWintab, kScreen, kSerial}, {1, 2, 20, 21}},
      {"CAD drawing after a serial tablet", {kSerial, kCad}, {1, 2}},
      {"CAD drawing alone", {kCad}, {1}},
      {"second screen", {kScreen, kScreen}, {20, 21}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.devices);
    CallLog log;
    RecordingDigitizerSet set;
    std::vector<unsigned int> ids;
    for (int caps : row.caps) ids.push_back((new RecordingDigitizer(&set, caps, &log))->GetId());
    EXPECT_EQ(ids, row.ids);
    EXPECT_EQ(set.Count(), static_cast<int>(row.caps.size()));
  }
}

TEST(VxDigitizer, WithoutOwnerItIsInNoSetAndDeliversNothing) {
  CallLog log;
  RecordingDigitizer device(nullptr, kSerial, &log);
  EXPECT_EQ(device.GetId(), 0u);
  EXPECT_FALSE(device.IsProjectValid());
  EXPECT_EQ(device.GetProject(), nullptr);
  // Button 65 would get through even a disabled set, so it is the missing owner that makes this
  // fail.
  EXPECT_FALSE(device.Send2D(VxPoint(), 65));
  EXPECT_EQ(device.FindFirstPhoto(), nullptr);
}

// While the set is disabled, a point with button code 0 is dropped and one with a button pressed
// still arrives. Once enabled, both arrive.
TEST_F(DigitizerSetTest, Send2DWhileDisabledDeliversButtonPressesOnly) {
  RecordingDigitizer* device = AddDevice(kScreen);
  VxPoint point(0, 10.0, 20.0, 0.0);
  point.PhotoId = MeasuringProjectIds::DigitalPhoto;

  EXPECT_FALSE(set.IsDigitizerEnabled());
  EXPECT_FALSE(device->Send2D(point, 0));
  EXPECT_TRUE(set.received2D.empty());

  EXPECT_TRUE(device->Send2D(point, 65));
  ASSERT_EQ(set.received2D.size(), 1u);
  const VxDigitizerEvent& event = set.received2D[0];
  EXPECT_EQ(event.GetDigitizer(), device);
  EXPECT_EQ(event.GetCaps(), kScreen);
  EXPECT_EQ(event.GetButtons(), 65);
  EXPECT_EQ(event.GetCommand(), CmdNone);
  EXPECT_EQ(event.GetPoint().PhotoId, MeasuringProjectIds::DigitalPhoto);
  EXPECT_EQ(event.GetPoint().Y, 20.0);

  set.EnableDigitizer();
  set.answer = false;
  EXPECT_FALSE(device->Send2D(point, 0));  // the receiver's answer
  // The count tells the two kinds of false apart: this point was delivered and refused by the
  // receiver, while the first one never arrived.
  EXPECT_EQ(set.received2D.size(), 2u);
}

// Stricter than Send2D: even a button press is dropped while the set is disabled, and afterwards a
// point without a button arrives.
TEST_F(DigitizerSetTest, Send3DOnlyWhileEnabled) {
  RecordingDigitizer* device = AddDevice(kCad);
  EXPECT_FALSE(device->Send3D(VxPoint(0, 1.0, 2.0, 3.0), 65));
  EXPECT_TRUE(set.received3D.empty());
  set.EnableDigitizer();
  EXPECT_TRUE(device->Send3D(VxPoint(0, 1.0, 2.0, 3.0), 0));
  ASSERT_EQ(set.received3D.size(), 1u);
  EXPECT_EQ(set.received3D[0].GetPoint().Z, 3.0);
}

TEST_F(DigitizerSetTest, PhotoFindersFollowTheDigitizerIdAndSkipInactivePhotos) {
  RecordingDigitizer* tablet = AddDevice(kSerial);  // id 1
  VxPhoto* first = Photo(MeasuringProjectIds::AnalogPhotoOnTablet1);
  VxPhoto* second = Photo(MeasuringProjectIds::AnalogPhotoOnTablet2);
  VxPhoto* digital = Photo(MeasuringProjectIds::DigitalPhoto);
  // Both analogue photos now name device 1, so the finders have two candidates to step through.
  second->SetDigitizer(1);
  first->SetActiveFlag(1);  // inactive

  EXPECT_TRUE(tablet->IsProjectValid());
  EXPECT_EQ(tablet->GetProject(), project.get());
  EXPECT_EQ(tablet->FindFirstPhoto(), first);
  // The flag says whether the start photo itself may be the answer: true returns it, false goes on
  // to the next photo of this device. Neither this nor FindFirstPhoto passes over the inactive
  // first photo.
  EXPECT_EQ(tablet->FindNextPhoto(first, true), first);
  EXPECT_EQ(tablet->FindNextPhoto(first, false), second);
  EXPECT_EQ(tablet->FindNextPhoto(second, false), nullptr);
  EXPECT_EQ(tablet->FindNextPhoto(nullptr, true), nullptr);

  const VxPoint inside(0, 50.0, 50.0, 0.0), outside(0, 150.0, 50.0, 0.0);
  // Both photos contain (50,50). With false the first one is found although it is inactive, with
  // true it is skipped and the second is found.
  EXPECT_EQ(tablet->FindPhotoAtPos(inside, false), first);
  EXPECT_EQ(tablet->FindPhotoAtPos(inside, true), second);
  EXPECT_EQ(tablet->FindPhotoAtPos(outside, false), nullptr);

  EXPECT_EQ(tablet->FindPhoto(MeasuringProjectIds::DigitalPhoto, false), digital);
  EXPECT_EQ(tablet->FindPhoto(MeasuringProjectIds::DigitalPhoto, true), nullptr);
  EXPECT_EQ(tablet->FindPhoto(MeasuringProjectIds::AnalogPhotoOnTablet2, true), second);
  EXPECT_EQ(tablet->FindPhoto(99, false), nullptr);

  // Devices reach the project through their set, so after this every lookup must come back empty.
  set.SetProject(nullptr);
  EXPECT_FALSE(tablet->IsProjectValid());
  EXPECT_EQ(tablet->FindFirstPhoto(), nullptr);
  EXPECT_EQ(tablet->FindPhoto(MeasuringProjectIds::DigitalPhoto, false), nullptr);
}

TEST_F(DigitizerSetTest, FindDigitizerByPhotoAndByCaps) {
  RecordingDigitizer* tablet = AddDevice(kSerial);
  RecordingDigitizer* screen = AddDevice(kScreen);
  EXPECT_EQ(set.FindDigitizer(MeasuringProjectIds::AnalogPhotoOnTablet1), tablet);
  EXPECT_EQ(set.FindDigitizer(MeasuringProjectIds::AnalogPhotoOnTablet2), nullptr);  // no device 2
  Photo(MeasuringProjectIds::DigitalPhoto)->SetDigitizer(1);  // digital photos use 20 whatever they name
  EXPECT_EQ(set.FindDigitizer(MeasuringProjectIds::DigitalPhoto), screen);
  // The unsigned argument selects the search by photo id. A plain int, as in the calls below, is
  // taken as caps.
  EXPECT_EQ(set.FindDigitizer(99u), nullptr);

  EXPECT_EQ(set.FindDigitizer(kScreen), screen);
  EXPECT_EQ(set.FindDigitizer(VxDigitizer::CapsScreenFlag), nullptr);  // caps must be equal
  EXPECT_EQ(set.FindDigitizer(kSerial), tablet);
}

// A digital photo starts the screen, an analogue one the device it names. If that device is
// missing, the serial tablet stands in, unless a tablet is already running: a photo naming 5 with
// devices 1 and 2 starts 1, but nothing when 2 runs. The call returns true even when there is
// nothing to start.
TEST_F(DigitizerSetTest, StartDigitizerForAPhoto) {
  struct Row {
    const char* situation;
    unsigned int photoId;
    unsigned int photoDigitizer;  // of an analogue photo
    std::vector<int> devices;
    std::vector<int> runningBefore;  // caps of devices started first
    CallLog expected;
  };
  const Row rows[] = {
      {"digital photo", MeasuringProjectIds::DigitalPhoto, 0, {kSerial, kScreen}, {}, {"20:start"}},
      {"analogue photo with its tablet",
       MeasuringProjectIds::AnalogPhotoOnTablet1,
       2,
       {kSerial, kWintab},
       {},
       {"2:start"}},
      {"tablet missing, none running",
       MeasuringProjectIds::AnalogPhotoOnTablet1,
       5,
       {kSerial, kWintab},
       {},
       {"1:start"}},
      {"tablet missing, Wintab running",
       MeasuringProjectIds::AnalogPhotoOnTablet1,
       5,
       {kSerial, kWintab},
       {kWintab},
       {}},
      {"tablet missing, serial running",
       MeasuringProjectIds::AnalogPhotoOnTablet1,
       5,
       {kSerial, kWintab},
       {kSerial},
       {}},
      {"tablet missing, no serial tablet", MeasuringProjectIds::AnalogPhotoOnTablet1, 5, {kScreen}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    CallLog log;
    // A new set for each row keeps running devices from carrying over. The project is shared
    // between rows, so the photo's digitizer is set again each time.
    RecordingDigitizerSet rowSet(project.get());
    for (int caps : row.devices) new RecordingDigitizer(&rowSet, caps, &log);
    for (int caps : row.runningBefore) rowSet.StartDigitizer(caps);
    VxPhoto* photo = Photo(row.photoId);
    if (photo->IsAnalog()) photo->SetDigitizer(row.photoDigitizer);
    // Drops the entries of the devices started in advance, leaving only what the call for the
    // photo does.
    log.clear();

    EXPECT_TRUE(rowSet.StartDigitizer(photo));
    EXPECT_EQ(log, row.expected);
  }
  // The cast is needed because a bare nullptr would fit both the photo and the device overload.
  EXPECT_FALSE(set.StartDigitizer(static_cast<VxPhoto*>(nullptr)));
}

TEST_F(DigitizerSetTest, StartAndStopByDeviceIdAndCaps) {
  RecordingDigitizer* tablet = AddDevice(kSerial);
  AddDevice(kScreen);
  EXPECT_TRUE(set.StartDigitizer(tablet));
  // Here an unsigned number is the id of a device, whereas in FindDigitizer it is the id of a
  // photo.
  EXPECT_TRUE(set.StopDigitizer(1u));
  EXPECT_FALSE(set.StartDigitizer(7u));
  EXPECT_FALSE(set.StopDigitizer(static_cast<VxDigitizer*>(nullptr)));

  log.clear();
  EXPECT_TRUE(set.StartDigitalDigitizer());  // caps 248 hold the bit 8
  EXPECT_TRUE(set.StartDigitalDigitizer());  // already running: not started again
  EXPECT_TRUE(set.IsDigitalDigitizerRunning());
  EXPECT_FALSE(set.IsWintabDigitizerRunning());
  EXPECT_FALSE(set.StartWintabDigitizer());  // no such device
  EXPECT_TRUE(set.StopDigitalDigitizer());
  EXPECT_TRUE(set.StopDigitalDigitizer());
  EXPECT_FALSE(set.IsDigitalDigitizerRunning());
  // Two starts and two stops leave one entry each: repeating either succeeds without reaching the
  // device again.
  EXPECT_EQ(log, (CallLog{"20:start", "20:stop"}));
}

// The screen is added first to show that devices are notified in the order they were added, not by
// id: 20, 1, 2 for each of the three changes.
TEST_F(DigitizerSetTest, EnablingAndProjectSwitchesReachEveryDeviceInListOrder) {
  AddDevice(kScreen);
  AddDevice(kSerial);
  AddDevice(kWintab);
  EXPECT_TRUE(set.EnableDigitizer());
  EXPECT_TRUE(set.IsDigitizerEnabled());
  EXPECT_TRUE(set.First()->IsDigitizerEnabled());
  // False is no failure here: the devices are notified of this change as well.
  EXPECT_FALSE(set.DisableDigitizer());
  set.SetProject(nullptr);
  EXPECT_EQ(log, (CallLog{"20:enabled changed", "1:enabled changed", "2:enabled changed", "20:enabled changed",
                          "1:enabled changed", "2:enabled changed", "20:project changed", "1:project changed",
                          "2:project changed"}));
}

// Showing a photo and measuring its size first start the device that belongs to the photo, then
// pass the call on. The later query and command for photo 1 log no second start, since device 1 is
// already running.
TEST_F(DigitizerSetTest, PhotoOperationsReachThePhotosDeviceStartedFirst) {
  RecordingDigitizer* tablet = AddDevice(kSerial);
  AddDevice(kScreen);
  const unsigned int analog = MeasuringProjectIds::AnalogPhotoOnTablet1;
  const unsigned int digital = MeasuringProjectIds::DigitalPhoto;
  const unsigned int noDevice = MeasuringProjectIds::AnalogPhotoOnTablet2;

  EXPECT_TRUE(set.ShowPhoto(analog));
  EXPECT_TRUE(set.MeasurePhotoSize(digital));
  EXPECT_TRUE(set.IsPhotoShown(analog));
  CmdParam param(analog, 0, VxPoint(0, 4.0, 5.0, 0.0), MagnifierMoveToPoint);
  EXPECT_TRUE(set.DigitizerCommand(DigiCmdMagnifier, &param));
  EXPECT_EQ(tablet->lastParam.m_Point.X, 4.0);
  EXPECT_EQ(tablet->lastParam.m_nKind, MagnifierMoveToPoint);
  EXPECT_EQ(log,
            (CallLog{"1:start", "1:show 1", "20:start", "20:measure size 3", "1:shown? 1", "1:command 3 photo 1"}));

  log.clear();
  // The command finds its device by the photo id in the parameter. This photo names device 2,
  // which is not in the set, so each call fails and no other device is started in its place.
  param.m_nPhotoId = noDevice;
  EXPECT_FALSE(set.ShowPhoto(noDevice));
  EXPECT_FALSE(set.IsPhotoShown(noDevice));
  EXPECT_FALSE(set.MeasurePhotoSize(noDevice));
  EXPECT_FALSE(set.DigitizerCommand(DigiCmdMagnifier, &param));
  EXPECT_FALSE(set.DigitizerCommand(DigiCmdMagnifier, nullptr));
  EXPECT_TRUE(log.empty());

  tablet->answer = false;  // the device's own answer comes back
  EXPECT_FALSE(set.MeasurePhotoSize(analog));
}

// The button code shows that a device's settings are copied along with it, for both copy
// construction and assignment.
TEST_F(DigitizerSetTest, CopiedSetOwnsCopiesOfItsDevices) {
  AddDevice(kSerial)->SetButtonCommand(CmdJumpToEstimatedBiko, 120);
  AddDevice(kScreen);
  set.EnableDigitizer();
  auto copy = std::make_unique<VxVirtualDigitizer>(set);
  VxVirtualDigitizer assigned;
  assigned = set;
  for (VxVirtualDigitizer* s : {copy.get(), &assigned}) {
    ASSERT_EQ(s->Count(), 2);
    EXPECT_TRUE(s->IsDigitizerEnabled());
    EXPECT_EQ(s->GetProject(), project.get());
    // Devices deliver to their owner, so a copied device has to point to the new set and not to
    // the one it was copied from.
    EXPECT_EQ(s->First()->GetOwner(), s);
    EXPECT_EQ(s->First()->GetButtonCode(CmdJumpToEstimatedBiko), 120);
    EXPECT_EQ(s->Last()->GetId(), 20u);
  }
  // The copies outlive the original's devices without touching them.
  set.Destroy();
  EXPECT_TRUE(copy->First()->IsDigitizerEnabled());
}

// The source holds 5 as the second X. The copy constructor leaves its own at the default 0 and
// assignment leaves the 8 that the target already had, while point, buttons, command and device
// are taken over.
TEST(VxDigitizerEvent, CopiesNeverTakeTheSecondPoint) {
  CallLog log;
  RecordingDigitizerSet set;
  RecordingDigitizer* device = new RecordingDigitizer(&set, VxDigitizer::CapsWintabTablet, &log);
  VxDigitizerEvent event(device, VxPoint(3, 1.0, 2.0, 0.0), 65, CmdAutoMeasureOnOff);
  event.SetSecondPoint(VxPoint(0, 5.0, 6.0, 7.0));

  VxDigitizerEvent copy(event);
  VxDigitizerEvent assigned;
  assigned.SetSecondPoint(VxPoint(0, 8.0, 8.0, 8.0));
  assigned = event;
  for (const VxDigitizerEvent* e : {&copy, &assigned}) {
    EXPECT_EQ(e->GetDigitizer(), device);
    EXPECT_EQ(e->GetPoint().GetId(), 3u);
    EXPECT_EQ(e->GetButtons(), 65);
    EXPECT_EQ(e->GetCommand(), CmdAutoMeasureOnOff);
    EXPECT_EQ(e->GetCaps(), VxDigitizer::CapsWintabTablet);
  }
  EXPECT_EQ(copy.GetSecondPoint().X, 0.0);
  EXPECT_EQ(assigned.GetSecondPoint().X, 8.0);
  // An event without a device has no caps to report and answers 0.
  EXPECT_EQ(VxDigitizerEvent().GetCaps(), 0);
}

}  // namespace
