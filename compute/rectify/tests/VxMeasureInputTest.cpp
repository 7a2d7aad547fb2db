// The measuring context's 2D input: every mode with its photo rules, ids and
// counters, the réseau crosses, the button commands and the measuring in
// rectified photos.

#include "compute/rectify/VxMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "compute/rectify/VxMagnifySnap.h"
#include "compute/rectify/tests/MeasureContextFixture.h"
#include "core/model/VxLogItem.h"

namespace {

using measure_test::CallLog;
using measure_test::MeasureContextTest;
using measure_test::MeasuringScene;
using measure_test::MeasuringSceneIds;
using measure_test::RecordingTask;

// Id under which a click that belongs to no numbered point is kept. The tests look it up with
// FindMeasure to see whether the current measurement is still in the photo or was removed again.
constexpr unsigned int kCurrent = VxMeasure::CurrentMeasId;
using Calls = std::vector<std::string>;

// The sizes of every photo's measurement, image-observation and region lists.
std::vector<int> ListSizes(VxProject& project) {
  // Each photo adds three consecutive numbers in list order. Run relies on this layout when it
  // picks the entry that has to grow, so a new list here changes the stride there.
  std::vector<int> sizes;
  for (VxPhoto* p = project.GetPhotoList()->First(); p; p = p->Next())
    sizes.insert(sizes.end(), {p->CountMeasure(), p->CountImo(), p->GetRegionsOfInterest()->Count()});
  return sizes;
}

// The list or lists of the photo that one click must extend by a single point. ImoAndMeasure
// stands for a click that lands in both lists under the same id.
enum class Stored { Nothing, Measure, Imo, ImoAndMeasure, Region };

class MeasureInputTest;

// One click and everything it may change. Run executes prepare, then mode, then the click, and
// compares the remaining fields with the state afterwards.
struct InputRow {
  const char* name;
  // Receives the task as well, because some modes are given their link explicitly instead of using
  // the one that is already set up.
  std::function<void(VxMeasureControl&, RecordingTask&)> mode;
  unsigned int photo;  // the clicked photo; 0: a point outside every photo
  bool tablet;         // sent by the serial tablet instead of the screen
  // Runs before the mode is set and before the list sizes are taken, so points added here are
  // visible to the mode but do not count as stored by the click.
  std::function<void(MeasureInputTest&)> prepare;
  std::vector<int> errors;
  Stored stored;
  // Can differ from the clicked photo: a tablet click sent for photo 1 is stored in photo 2 when
  // the mode is fixed to photo 2.
  unsigned int storedPhoto;
  unsigned int storedId;
  // Zero is a real expectation here, as in the row of the inactive photo in mode 5, which is why
  // "unchecked" needs a negative value and the type is signed.
  long counter;  // the clicked photo's counter afterwards; -1: unchecked
  unsigned int assigned;
  // Compared including the order. Mode 7 reports the new id before the measurement, while modes 8
  // and 9 report the measurement first.
  Calls links;
};

class MeasureInputTest : public MeasureContextTest {
 public:
  // Replaces the photo's image observations by the ids 1 to last. With last = 12 the next free id
  // is 13, which the counter row expects to be stored, leaving the counter at 14.
  void SetImoIds(unsigned int photoId, unsigned int last) {
    Photo(photoId)->DestroyImo();
    for (unsigned int id = 1; id <= last; ++id) Photo(photoId)->AddImo(VxPoint(id, 0.1 * id, 0.0), NoBikoConversion);
  }
  void Run(const InputRow& row);
};

// Plays one row and checks the return value, the errors, the links, the lists, the counter and the
// assigned id. It hides the Run of the gtest base class, so calling it does not trigger SetUp or
// TearDown.
void MeasureInputTest::Run(const InputRow& row) {
  if (row.prepare) row.prepare(*this);
  VxMeasureControl& c = Start([&](VxMeasureControl& c) { row.mode(c, task); });
  // Taken after the preparation and the mode change, so that the difference to the final sizes
  // comes from the click alone.
  const std::vector<int> before = ListSizes(scene.Project());
  VxPoint pixel(0, 100.0, 100.0);
  // Points inside a photo are given by one object position, (-2, 0, 4), projected into the clicked
  // photo. Photo 0 keeps the fixed pixel, since there is no photo to project into.
  if (row.photo != 0) pixel = PixelOf(row.photo, -2.0, 0.0, 4.0);
  // Read before the click. Only in this mode is the click expected to return true, in the other
  // modes false, even when a point was stored.
  const bool taken = c.GetMode() == MeasModeProgrammButton;
  const bool result = (row.tablet ? tablet : screen)->ClickPixel(row.photo, pixel.X, pixel.Y);

  EXPECT_EQ(result, taken);
  EXPECT_EQ(measure.errorCodes, row.errors);
  EXPECT_EQ(Links(), row.links);
  std::vector<int> expected = before;
  if (row.stored != Stored::Nothing) {
    VxPhoto* photo = Photo(row.storedPhoto);
    // Index of the photo's first number in the ListSizes layout: photo 2 starts at 3 * (2 - 1) =
    // 3, so its measurements are at 3, its observations at 4 and its regions at 5. This needs
    // photo ids that run from 1 in list order.
    const size_t at = 3 * (row.storedPhoto - 1);
    std::vector<const VxPointList*> lists;
    if (row.stored == Stored::Measure || row.stored == Stored::ImoAndMeasure) {
      expected[at] += 1;
      lists.push_back(photo->GetMeasureList());
    }
    if (row.stored == Stored::Imo || row.stored == Stored::ImoAndMeasure) {
      expected[at + 1] += 1;
      lists.push_back(photo->GetImoList());
    }
    if (row.stored == Stored::Region) {
      expected[at + 2] += 1;
      lists.push_back(photo->GetRegionsOfInterest());
    }
    // The sizes alone would also accept a point with a wrong id, so the id is looked up in each
    // list that grew.
    for (const VxPointList* points : lists) EXPECT_NE(points->Find(row.storedId, 0), nullptr) << "id " << row.storedId;
  }
  // Comparing the whole vector also proves that the other lists and the other photos stayed as
  // they were.
  EXPECT_EQ(ListSizes(scene.Project()), expected);
  if (row.counter >= 0) {
    EXPECT_EQ(Photo(row.photo)->AktBikoId(), static_cast<unsigned int>(row.counter));
  }
  EXPECT_EQ(c.GetAssignedMeasId(), row.assigned);
}

// One row's own scene and context.
class InputRowRunner : public MeasureInputTest {
  // The pure virtual TestBody has to be overridden before a fixture can be created by hand. It
  // stays empty because the table calls Run itself.
  void TestBody() override {}
};

// The number at the start of a row's name is the measuring mode. Rows with an error code expect
// that no list grows and no link is called.
TEST(VxMeasureInput, EveryModeWithItsPhotoRulesIdsAndCounters) {
  // The flag reads the other way round: the value 1 makes the photo inactive, and a click in it
  // then gives error 4.
  auto inactive = [](unsigned int id) { return [id](MeasureInputTest& t) { t.Photo(id)->SetActiveFlag(1); }; };
  auto counter = [](unsigned int id, unsigned int value) {
    // AktBikoId returns a reference, so the counter is set by plain assignment.
    return [id, value](MeasureInputTest& t) { t.Photo(id)->AktBikoId() = value; };
  };
  // In mode 7 the second argument is the highest id. With limit 4 and counter 4 the click stores
  // id 4 and the next id is 1 again. An assigned id of 6 is first brought down to 4, so that row
  // ends with the same stored id and the same successor.
  const InputRow rows[] = {
      {"1 every point to the task",
       [](auto& c, auto&) { c.SetModeProgrammButton(); },
       1,
       false,
       {},
       {},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {"T:measure"}},
      {"2 a window of another photo",
       [](auto& c, auto&) { c.SetPreReseauSizeMode(2); },
       1,
       false,
       {},
       {3},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
      {"2 a tablet point belongs to the fixed photo",
       [](auto& c, auto&) { c.SetPreReseauSizeMode(2); },
       1,
       true,
       {},
       {},
       Stored::Measure,
       2,
       1,
       -1,
       0,
       {"T:measure"}},
      {"3 another photo",
       [](auto& c, auto&) { c.SetPreResauCrossMode(2); },
       1,
       false,
       {},
       {3},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
      {"3 a corner cross",
       [](auto& c, auto&) { c.SetPreResauCrossMode(1); },
       1,
       false,
       {},
       {},
       Stored::Measure,
       1,
       0,
       -1,
       0,
       {"T:measure"}},
      {"5 a point in no photo",
       [](auto& c, auto&) { c.SetOrientMeasMode(0); },
       0,
       false,
       {},
       {2},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
      {"5 counter from the image observations",
       [](auto& c, auto&) { c.SetOrientMeasMode(0); },
       1,
       false,
       [](MeasureInputTest& t) { t.SetImoIds(1, 12); },
       {},
       Stored::Imo,
       1,
       13,
       14,
       0,
       {"T:measure"}},
      {"5 assigned id",
       [](auto& c, auto&) { c.SetOrientMeasMode(40); },
       1,
       false,
       counter(1, 7),
       {},
       Stored::Imo,
       1,
       40,
       41,
       0,
       {"T:measure"}},
      {"5 inactive photo",
       [](auto& c, auto&) { c.SetOrientMeasMode(0); },
       1,
       false,
       inactive(1),
       {4},
       Stored::Nothing,
       0,
       0,
       0,
       0,
       {}},
      {"6 supplementary observation",
       [](auto& c, auto&) { c.SetErgmessMode(50); },
       1,
       false,
       {},
       {},
       Stored::ImoAndMeasure,
       1,
       50,
       -1,
       50,
       {"T:measure"}},
      {"7 limit: the ids wrap",
       [](auto& c, auto&) { c.SetModeDefVxsp(0, 4); },
       1,
       false,
       counter(1, 4),
       {},
       Stored::Measure,
       1,
       4,
       1,
       1,
       {"T:measid", "T:measure"}},
      {"7 assigned id",
       [](auto& c, auto&) { c.SetModeDefVxsp(2, 0); },
       1,
       false,
       {},
       {},
       Stored::Measure,
       1,
       2,
       3,
       3,
       {"T:measid", "T:measure"}},
      {"7 assigned id above the limit",
       [](auto& c, auto&) { c.SetModeDefVxsp(6, 4); },
       1,
       false,
       {},
       {},
       Stored::Measure,
       1,
       4,
       1,
       1,
       {"T:measid", "T:measure"}},
      {"8 bounds are not stored",
       [](auto& c, auto& task) { c.SetModeDefVxspBounds(Link(&task, &RecordingTask::LnkHdlMeasure)); },
       1,
       false,
       [](MeasureInputTest& t) {
         // Ids 1 to 3 are taken, so the click uses up id 4. The row expects counter and assigned
         // id 5 although the point itself is not stored.
         for (unsigned int id = 1; id <= 3; ++id) t.Photo(1)->AddMeasure(VxPoint(id), NoBikoConversion);
       },
       {},
       Stored::Nothing,
       0,
       0,
       5,
       5,
       {"T:measure", "T:measid"}},
      {"9 connecting in the fixed photo",
       [](auto& c, auto&) { c.SetModeVxspConnect(1); },
       1,
       false,
       {},
       {},
       Stored::Measure,
       1,
       1,
       2,
       2,
       {"T:measure", "T:measid"}},
      {"9 another photo is rectified",
       [](auto& c, auto&) { c.SetModeVxspConnect(1); },
       2,
       false,
       {},
       {8},
       Stored::Nothing,
       0,
       0,
       -1,
       1,
       {}},
      {"11 region of interest",
       [](auto& c, auto& task) { c.SetModeRegionOfInterrest(Link(&task, &RecordingTask::LnkHdlMeasure)); },
       1,
       false,
       {},
       {},
       Stored::Region,
       1,
       1,
       -1,
       0,
       {"T:measure"}},
      {"100 a photo without planes",
       [](auto& c, auto&) { c.SetModeVxsp(); },
       2,
       false,
       {},
       {8},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
      {"101 an unoriented photo",
       [](auto& c, auto&) { c.SetModeSip(); },
       2,
       false,
       [](MeasureInputTest& t) { t.Photo(2)->SetHasAOR(false); },
       {5},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
      {"102 the first ray",
       [](auto& c, auto&) { c.SetMode2Pic(); },
       1,
       false,
       {},
       {},
       Stored::Measure,
       1,
       kCurrent,
       -1,
       0,
       {"T:measure"}},
      {"103 an inactive photo",
       [](auto& c, auto&) { c.SetModeNPic(); },
       3,
       false,
       inactive(3),
       {4},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
      {"104 an unoriented photo",
       [](auto& c, auto&) { c.SetModeSipMesh(); },
       3,
       false,
       [](MeasureInputTest& t) { t.Photo(3)->SetHasAOR(false); },
       {5},
       Stored::Nothing,
       0,
       0,
       -1,
       0,
       {}},
  };
  for (const InputRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A new runner per row gives each one a fresh scene, so counters, flags and points of one row
    // cannot influence the next.
    InputRowRunner runner;
    runner.Run(row);
  }
}

// Two clicks make one region: the first corner goes into X and Y, the second into Dx and Dy.
// Whether a click opens or closes a region depends on the state of the last region in the list.
TEST_F(MeasureInputTest, RegionCornersFillAPlaceholderThenCompleteTheRegion) {
  Start([this](VxMeasureControl& c) { c.SetModeRegionOfInterrest(Link(&task, &RecordingTask::LnkHdlMeasure)); });
  VxPhoto* photo = Photo(1);
  VxPointList* regions = photo->GetRegionsOfInterest();
  // Starts from an empty list, so that the counts below are those of the placeholder and the
  // clicked regions.
  regions->Destroy();
  // Converts the clicked pixel the way the photo does, giving the image coordinates that the
  // region must hold.
  auto corner = [photo](double x, double y) {
    VxPoint p(0, x, y, 0.0);
    photo->ConvertBiko(&p, PixelToBiko);
    return p;
  };
  // A placeholder at (0, 0) takes the first corner; the next completes it.
  regions->Add(new VxPoint(1, 0.0, 0.0, 0.0));
  screen->ClickPixel(1, 10.0, 20.0);
  // Still one region: the corner went into the placeholder and did not open a new entry.
  ASSERT_EQ(regions->Count(), 1);
  EXPECT_DOUBLE_EQ(regions->Last()->X, corner(10, 20).X);
  screen->ClickPixel(1, 30.0, 40.0);
  ASSERT_EQ(regions->Count(), 1);
  // Dx and Dy hold the opposite corner itself, not the width and height of the region.
  EXPECT_DOUBLE_EQ(regions->Last()->Dx, corner(30, 40).X);
  EXPECT_DOUBLE_EQ(regions->Last()->Dy, corner(30, 40).Y);
  // A complete region: the next corner opens region 2, the one after closes it.
  screen->ClickPixel(1, 50.0, 60.0);
  screen->ClickPixel(1, 70.0, 80.0);
  ASSERT_EQ(regions->Count(), 2);
  EXPECT_EQ(regions->Last()->GetId(), 2u);
  EXPECT_DOUBLE_EQ(regions->Last()->X, corner(50, 60).X);
  EXPECT_DOUBLE_EQ(regions->Last()->Dy, corner(70, 80).Y);
  // Four clicks, four calls: the link is called for an opening corner as well as for a closing
  // one.
  EXPECT_EQ(Links(), std::vector<std::string>(4, "T:measure"));
}

// A photo takes over the id of the device that delivers its first measurement. Later points leave
// that id alone.
TEST_F(MeasureInputTest, TabletPointsSetThePhotosDigitizer) {
  Start([](VxMeasureControl& c) { c.SetPreReseauSizeMode(2); });
  // A foreign id, so that the takeover by the first tablet point can be seen.
  Photo(2)->SetDigitizer(7);
  // The tablet names no photo; the mode's fixed photo 2 receives the point.
  EXPECT_FALSE(tablet->ClickPixel(0, 3.0, 4.0));
  EXPECT_EQ(Photo(2)->GetDigitizerId(), tablet->GetId()) << "the photo's first point";
  ASSERT_NE(Photo(2)->FindMeasure(1), nullptr);
  EXPECT_DOUBLE_EQ(Photo(2)->FindMeasure(1)->X, 3.0) << "digitizer coordinates unchanged";
  // Set again while the photo already holds a measurement. The second point must not overwrite it.
  Photo(2)->SetDigitizer(7);
  EXPECT_FALSE(tablet->ClickPixel(0, 5.0, 6.0));
  EXPECT_EQ(Photo(2)->GetDigitizerId(), 7u);
  EXPECT_NE(Photo(2)->FindMeasure(2), nullptr);

  // A point without device (a command line, a script) has digitizer id 0.
  Photo(2)->DestroyMeasure();
  VxPoint point(0, 1.0, 1.0);
  point.SetPhotoId(2);
  // The event carries a button character but CmdNone as its command. The context keeps that
  // command and does not look the button up.
  measure.ReceiveDigitzer2DData(VxDigitizerEvent(nullptr, point, 'f', CmdNone));
  EXPECT_EQ(Photo(2)->GetDigitizerId(), 0u);
  EXPECT_EQ(measure.GetControl().GetEvent().GetCommand(), CmdNone) << "no button is interpreted";
}

// A click in réseau mode gets the id of the cross it lies near. The distance limit of 0.2 decides
// whether it is stored at once, and the second mode argument whether the user is asked about a
// point beyond it.
TEST_F(MeasureInputTest, ReseauCrossesByDistanceAndQuestion) {
  // Crosses every 5 mm in image coordinates around the centre.
  auto* reseau = new VxReseauFile();
  reseau->SetName("grid.rsf");
  // The ids count up with y running fastest: (-5, -5) is 1, (-5, 0) is 2, and the centre (0, 0) is
  // 5, the id looked up below.
  unsigned int id = 1;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) reseau->GetCrossList().Add(new VxPoint(id++, 5.0 * i, 5.0 * j));
  scene.Project().GetReseaufileList()->Add(reseau);
  // The photo finds its crosses by this name, so it has to match the name given to the réseau file
  // above.
  Photo(1)->SetReseauData(VxReseauDataDesc("grid.rsf", 0));
  // Pixel of the réseau position (x, y) in mm.
  auto pixelOf = [this](double x, double y) {
    VxPoint p(0, x, y);
    Photo(1)->ConvertBiko(&p, ReseauToPixel);
    return p;
  };

  struct Row {
    double offset;  // mm beside the centre cross (id 5)
    bool ask, accept;
    bool stored;
    std::vector<int> warnings;
  };
  // An offset of 0.1 is within the limit and is stored silently. An offset of 0.3 is beyond it:
  // without asking it is dropped, and with asking warning 7 appears and the answer decides.
  const Row rows[] = {
      {0.1, false, false, true, {}},
      {0.3, false, false, false, {}},
      {0.3, true, false, false, {7}},
      {0.3, true, true, true, {7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.offset << " ask " << row.ask << " accept " << row.accept);
    // The rows share one photo. Without this the cross stored by the first row would still be
    // found in the second, which expects none.
    Photo(1)->DestroyMeasure();
    measure.warningCodes.clear();
    // Has to be set before the click, because the warning is answered while the click is being
    // handled.
    measure.warningAnswer = row.accept;
    Start([&](VxMeasureControl& c) { c.SetReseauMode(0.2, row.ask); });
    const VxPoint pixel = pixelOf(row.offset, 0.0);
    EXPECT_FALSE(screen->ClickPixel(1, pixel.X, pixel.Y));
    EXPECT_EQ(measure.warningCodes, row.warnings);
    const VxPoint* cross = Photo(1)->FindMeasure(5);
    ASSERT_EQ(cross != nullptr, row.stored);
    EXPECT_EQ(Photo(1)->CountMeasure(), row.stored ? 1 : 0);
    if (cross) {
      // The measured position is stored, not the nominal one: the cross has X = 0, but the point
      // keeps 0.1 or 0.3.
      EXPECT_NEAR(cross->X, row.offset, 1e-9) << "kept in réseau coordinates";
    }
    EXPECT_EQ(Links(), row.stored ? (Calls{"T:measure"}) : (Calls{}));
    // Takes this row's control off again, so the next row starts from the same state.
    measure.PopControl(false);
  }

  // Without crosses there is nothing to measure a distance to. The click ends with error 6 and not
  // with the question, although asking is switched on.
  reseau->GetCrossList().Destroy();
  Start([](VxMeasureControl& c) { c.SetReseauMode(0.2, true); });
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0));
  EXPECT_EQ(measure.errorCodes, (std::vector<int>{6}));
}

// A step leads to the next multiple in its direction: 37 with step 10 gives 40, and 40 gives 50.
// Results are held between 1 and 4294967294, so 5 with step -10 would reach 0 and becomes 1.
TEST(VxStepMeasId, StepsRoundToTheStepAndStayInRange) {
  struct Row {
    unsigned int id;
    int step;
    unsigned int result;
  };
  // The row 4294967290 with step 100 would reach 4294967300, which does not fit into 32 bits. A
  // plain addition would wrap to a small id, so the upper bound has to be applied before that
  // happens.
  const Row rows[] = {
      {37, 1, 38},
      {37, 10, 40},
      {40, 10, 50},
      {37, 100, 100},
      {37, -1, 36},
      {37, -10, 30},
      {30, -10, 20},
      {5, -10, 1},
      {200, -100, 100},
      {250, -100, 200},
      {0, -1, 1},
      {1, -1, 1},
      {0, 1, 1},
      {4294967290u, 100, 4294967294u},
      {4294967294u, 1, 4294967294u},
      {4294967295u, -1, 4294967294u},
  };
  for (const Row& row : rows) EXPECT_EQ(VxStepMeasId(row.id, row.step), row.result) << row.id << " " << row.step;
}

// The counter buttons step the assigned id, or the photo's counter if none is assigned, and tell
// both the task and the clicking device about the new id.
TEST_F(MeasureInputTest, PointCounterButtonsAssignTheNextIdInsteadOfMeasuring) {
  VxMeasureControl& c = Start([](VxMeasureControl& c) { c.SetOrientMeasMode(37); });
  const std::vector<int> before = ListSizes(scene.Project());
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 'e'));
  // The button 'e' rounds up to the next ten, so 37 becomes 40 and not 47.
  EXPECT_EQ(c.GetAssignedMeasId(), 40u);
  EXPECT_EQ(Links(), (Calls{"T:measid"}));
  ASSERT_EQ(screen->commands.size(), 1u);
  EXPECT_EQ(screen->commands[0].m_nKind, MagnifierIdChanged);
  EXPECT_EQ(screen->commands[0].m_nPhotoId, 1u);
  EXPECT_EQ(ListSizes(scene.Project()), before) << "a command measures nothing";

  // Without an assigned id the photo's counter is the start.
  c.AssignMeasId(0, false);
  Photo(1)->AktBikoId() = 5;
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 'b'));
  // Stepping down from 5 would leave the valid range, so the id stops at 1.
  EXPECT_EQ(c.GetAssignedMeasId(), 1u);
}

// A button bound to a command is carried out instead of being measured. The table checks which
// link of the task it calls and which command goes back to the device.
TEST_F(MeasureInputTest, CommandsCallLinksSwitchDigitizersAndCommandTheDevice) {
  struct Row {
    eDigiButtonCommand command;
    eVxMeasureMode mode;
    Calls links;
    std::vector<int> kinds;  // device commands DigiCmdMagnifier by kind
  };
  // The jump to the estimated point depends on the mode: orientation asks the task for an estimate
  // and then moves, mode DefVxsp moves without asking, and the region mode does neither.
  const Row rows[] = {
      {CmdCancelOperation, MeasModeOrient, {"T:cancel"}, {}},
      {CmdEndOperation, MeasModeOrient, {"T:function"}, {}},
      {CmdCallFunction, MeasModeOrient, {"T:function"}, {}},
      {CmdJumpToEstimatedBiko, MeasModeOrient, {"T:estimate"}, {MagnifierMoveToPoint}},
      {CmdJumpToEstimatedBiko, MeasModeDefVxsp, {}, {MagnifierMoveToPoint}},
      {CmdJumpToEstimatedBiko, MeasModeRegionOfInterest, {}, {}},
      {CmdAutoMeasureOnOff, MeasModeOrient, {}, {MagnifierAutoMeasureOnOff}},
      {CmdDisplayMagnifierCrossOnOff, MeasModeOrient, {}, {MagnifierCrossOnOff}},
      {CmdDisplayEpipolarlinesOnOff, MeasModeOrient, {}, {MagnifierEpipolarLinesOnOff}},
      {CmdMagnifierAutoContrastOnOff, MeasModeOrient, {}, {MagnifierAutoContrastOnOff}},
      {CmdContrastAdjust, MeasModeOrient, {}, {MagnifierContrastAdjust}},
  };
  int code = 1000;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "command " << row.command << " mode " << row.mode);
    // Each row binds its command to a button code of its own, so the bindings of earlier rows
    // cannot answer the click.
    screen->SetButtonCommand(row.command, ++code);
    screen->commands.clear();
    VxMeasureControl& c = Start([&](VxMeasureControl& c) { c.SetMode(row.mode); });
    // Set after Start because the estimated point belongs to the control that Start has just
    // returned.
    c.GetEstimatedPoint() = VxPoint(0, 1.5, 2.5);
    const std::vector<int> before = ListSizes(scene.Project());
    EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, code));
    EXPECT_EQ(c.GetEvent().GetCommand(), row.command);
    EXPECT_EQ(Links(), row.links);
    std::vector<int> kinds;
    for (const CmdParam& p : screen->commands) kinds.push_back(p.m_nKind);
    EXPECT_EQ(kinds, row.kinds);
    // Checks that the device is sent to the estimated point set above and not to the clicked
    // position.
    if (row.command == CmdJumpToEstimatedBiko && row.mode == MeasModeOrient) {
      EXPECT_DOUBLE_EQ(screen->commands.at(0).m_Point.Y, 2.5);
    }
    EXPECT_EQ(ListSizes(scene.Project()), before);
    measure.PopControl(false);
  }

  // Digitizers off and on; the snapping of the magnifier.
  screen->SetButtonCommand(CmdMouseModeOn, 2001);
  screen->SetButtonCommand(CmdMouseModeOff, 2002);
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 2001));
  EXPECT_FALSE(measure.IsDigitizerEnabled());
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 2002)) << "a button reaches the context while disabled";
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  const bool snap = GetMagnifySnap().IsEnabled();
  // Compared with the state found before the click, so the test does not depend on whether
  // snapping starts on or off.
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 'F'));
  EXPECT_NE(GetMagnifySnap().IsEnabled(), snap);
  // The button has flipped the snapping once; this flips it back to the state the test found.
  GetMagnifySnap().ToggleEnble();
}

TEST_F(MeasureInputTest, JumpToTheLastResultWhereThePhotoShowsIt) {
  Start([](VxMeasureControl& c) { c.SetModeNPic(); });
  // The first result lies inside photo 1, the second, 500 along X, far outside it.
  for (const double x : {-2.0, 500.0}) {
    SCOPED_TRACE(x);
    screen->commands.clear();
    measure.GetMeasureResult().SetRawValue(VxPoint(0, x, 0.0, 4.0));
    EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 'X'));
    ASSERT_EQ(screen->commands.size(), 1u);
    VxPoint expected(0, x, 0.0, 4.0);
    Photo(1)->ConvertBiko(&expected, ObjectToBiko);
    // The command is still sent for a result the photo does not show, but with the coordinates of
    // a default point instead of a projected position far off the image.
    if (x > 100.0) expected = VxPoint();  // outside the photo
    EXPECT_EQ(screen->commands[0].m_nKind, MagnifierMoveToPoint);
    EXPECT_NEAR(screen->commands[0].m_Point.X, expected.X, 1e-9);
    EXPECT_NEAR(screen->commands[0].m_Point.Y, expected.Y, 1e-9);
  }
}

// The search starts at the counter's point and goes upwards through the object points that the
// photo shows and that have no image observation yet. It assigns the id found and moves the device
// there.
TEST_F(MeasureInputTest, MoveToTheNextObjectPointWithoutObservation) {
  VxPhoto* photo = Photo(1);
  const orient_test::KitProject truth(scene.Truth());
  std::vector<unsigned int> visible;  // ascending
  for (const orient_test::KitPoint& p : scene.Truth().points) {
    double x, y;
    // Measure tells whether photo 1 shows the point. The image coordinates it also returns are not
    // needed here.
    if (truth.Measure(*scene.Truth().FindPhoto(1), p.X, x, y)) visible.push_back(p.id);
  }
  // The rows need first, second and last to be three different points.
  ASSERT_GE(visible.size(), 3u);
  // Observes every point of the scene except the given ones, so that exactly these remain as
  // candidates.
  auto observeAllBut = [&](std::vector<unsigned int> free) {
    photo->DestroyImo();
    for (unsigned int id = 1; id <= MeasuringSceneIds::Points; ++id)
      if (std::find(free.begin(), free.end(), id) == free.end()) photo->AddImo(VxPoint(id), NoBikoConversion);
  };
  const unsigned int first = visible[0], second = visible[1], last = visible.back();

  struct Row {
    const char* name;
    std::vector<unsigned int> free;  // visible points without observation
    unsigned int counter;
    unsigned int expected;  // 0: nothing qualifies
  };
  // In the first row the point below the counter is free too but must be passed over. In the third
  // no point has id 9999, so the search begins at the smallest id, finds it observed and takes the
  // second.
  const Row rows[] = {
      {"from the counter's point upwards", {first, last}, second, last},
      {"the counter's own point", {first, second}, second, second},
      {"no point with the counter's id: from the smallest", {second}, 9999, second},
      {"no wrap-around", {first}, last, 0},
      {"everything observed", {}, first, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    observeAllBut(row.free);
    // The mode below is started without an assigned id, so this counter alone decides where the
    // search starts.
    photo->AktBikoId() = row.counter;
    screen->commands.clear();
    VxMeasureControl& c = Start([](VxMeasureControl& c) { c.SetOrientMeasMode(0); });
    EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 'Y'));
    std::vector<int> kinds;
    for (const CmdParam& p : screen->commands) kinds.push_back(p.m_nKind);
    if (row.expected == 0) {
      EXPECT_TRUE(kinds.empty());
    } else {
      // If the counter already points at the found id, nothing is assigned and the device gets
      // only the move. Otherwise it learns the new id first and moves second.
      const bool newId = row.expected != row.counter;
      EXPECT_EQ(c.GetAssignedMeasId(), newId ? row.expected : 0u);
      EXPECT_EQ(kinds, newId ? (std::vector<int>{MagnifierIdChanged, MagnifierMoveToPoint})
                             : (std::vector<int>{MagnifierMoveToPoint}));
      const orient_test::KitPoint* p = scene.Truth().FindPoint(row.expected);
      VxPoint image(0, p->X[0], p->X[1], p->X[2]);
      // The target is the true object position projected through the photo, so it does not depend
      // on an observation.
      photo->ConvertBiko(&image, ObjectToBiko);
      EXPECT_NEAR(screen->commands.back().m_Point.X, image.X, 1e-9);
      EXPECT_NEAR(screen->commands.back().m_Point.Y, image.Y, 1e-9);
    }
    measure.PopControl(false);
  }

  // Only in the orientation modes and in oriented photos.
  observeAllBut({first});
  // The point at the counter is free, so the button would find it. That no command follows is due
  // to the mode in the first click and to the missing orientation in the second.
  photo->AktBikoId() = first;
  screen->commands.clear();
  Start([](VxMeasureControl& c) { c.SetModeDefVxsp(0, 0); });
  EXPECT_FALSE(Click(1, -2.0, 0.0, 4.0, 'Y'));
  Start([](VxMeasureControl& c) { c.SetOrientMeasMode(0); });
  photo->SetHasAOR(false);
  // Clicked by a plain pixel, because a photo marked as unoriented offers no projection of an
  // object position.
  EXPECT_FALSE(screen->ClickPixel(1, 100.0, 100.0, 'Y'));
  // The commands were not cleared between the two clicks, so this covers both.
  EXPECT_TRUE(screen->commands.empty());
}

// --- rectified photos

class RectifiedPhotoTest : public MeasureContextTest {
 protected:
  VxLogItemList& MeasureLog() { return *scene.Project().GetMeasureLog(); }
  // Gives photo 1 a second plane, a copy of the wall with id 2 whose region is the left half of
  // the image. The pointer returned is the photo's own entry, so tests can change the plane
  // afterwards.
  VxVxspTrafo* AddSecondTrafo() {
    VxVxspTrafo trafo = MeasuringScene::WallTrafo(*Photo(1));
    trafo.SetId(2);
    trafo.GetRegion() = MeasuringScene::LeftHalf(*Photo(1));
    return Photo(1)->AddVxspTrafo(trafo, false);
  }
};

// The clicked point lies on the wall, Y = 0, so rectifying its image position must give back the
// object point it was projected from.
TEST_F(RectifiedPhotoTest, APointInOneActivePlaneIsTransformedSentAndLogged) {
  Start([](VxMeasureControl& c) { c.SetModeVxsp(); });
  EXPECT_FALSE(Click(1, -6.0, 0.0, 5.0));
  EXPECT_NEAR(measure.GetResult().X, -6.0, 1e-6);
  EXPECT_NEAR(measure.GetResult().Y, 0.0, 1e-6);
  EXPECT_NEAR(measure.GetResult().Z, 5.0, 1e-6);
  EXPECT_EQ(measure.GetMeasureResult().GetSigma0(), 0.0);
  EXPECT_EQ(Links(), (Calls{"T:result"}));
  EXPECT_EQ(measure.display3DCount, 1);
  // With a single active plane at the clicked place there is nothing to choose, so no dialog may
  // open.
  EXPECT_EQ(measure.Count("DlgSelectVxspTrafo"), 0);
  ASSERT_EQ(MeasureLog().Count(), 1);
  // The log entry refers to the plane used for the transformation.
  EXPECT_EQ(MeasureLog().First()->GetReference(), MeasuringSceneIds::Trafo);
  EXPECT_NE(Photo(1)->FindMeasure(kCurrent), nullptr);

  // The connecting mode rectifies other photos the same way, without
  // showing the result.
  log.clear();
  measure.display3DCount = 0;
  // Connecting is fixed to photo 2, so a click in photo 1 counts as one in another photo and is
  // rectified.
  Start([](VxMeasureControl& c) { c.SetModeVxspConnect(2); });
  EXPECT_FALSE(Click(1, -6.5, 0.0, 4.0));
  EXPECT_NEAR(measure.GetResult().X, -6.5, 1e-6);
  EXPECT_EQ(measure.display3DCount, 0);
  EXPECT_EQ(Links(), (Calls{"T:result"}));
  EXPECT_EQ(MeasureLog().Count(), 2);
}

TEST_F(RectifiedPhotoTest, TheUserChoosesAmongSeveralPlanesOrNone) {
  VxVxspTrafo* second = AddSecondTrafo();
  // The second plane puts the wall 1 m further back.
  VxMatrix& trans = second->GetTransMat();
  // This element shifts Y: a point of the wall at Y = 0 comes out at Y = 1, which shows which of
  // the two planes was used.
  trans[2][4] = 1.0;
  Start([](VxMeasureControl& c) { c.SetModeVxsp(); });

  // The answer the selection dialog will give. It stays in force for later clicks until it is
  // changed.
  measure.selectedTrafo = second;
  EXPECT_FALSE(Click(1, -6.0, 0.0, 5.0));
  EXPECT_EQ(measure.Count("DlgSelectVxspTrafo 1"), 1);
  EXPECT_NEAR(measure.GetResult().Y, 1.0, 1e-9);
  ASSERT_EQ(MeasureLog().Count(), 1);
  EXPECT_EQ(MeasureLog().Last()->GetReference(), 2u);

  // No choice: the measurement goes, nothing is sent.
  measure.selectedTrafo = nullptr;
  log.clear();
  EXPECT_FALSE(Click(1, -6.0, 0.0, 5.0));
  // The point is stored before the plane is chosen, so declining must take it out of the photo
  // again.
  EXPECT_EQ(Photo(1)->FindMeasure(kCurrent), nullptr);
  EXPECT_EQ(Links(), (Calls{}));
  EXPECT_EQ(MeasureLog().Count(), 1);

  // Outside every plane's region: asked as well.
  log.clear();
  // The dialog still answers with no plane, so this click too leaves no measurement behind.
  EXPECT_FALSE(Click(1, 1.0, 0.0, 5.0));
  EXPECT_EQ(measure.Count("DlgSelectVxspTrafo"), 1);
  EXPECT_EQ(Photo(1)->FindMeasure(kCurrent), nullptr);

  // An inactive plane does not count.
  second->SetActive(false);
  log.clear();
  EXPECT_FALSE(Click(1, -6.0, 0.0, 5.0));
  EXPECT_EQ(measure.Count("DlgSelectVxspTrafo"), 0);
  EXPECT_EQ(MeasureLog().Last()->GetReference(), MeasuringSceneIds::Trafo);

  // A photo without planes: error 8, nothing stored.
  log.clear();
  EXPECT_FALSE(Click(2, -6.0, 0.0, 5.0));
  EXPECT_EQ(measure.errorCodes, (std::vector<int>{8}));
  EXPECT_EQ(Photo(2)->FindMeasure(kCurrent), nullptr);
}

TEST_F(RectifiedPhotoTest, ThePlaneIsChosenByTheStoredImagePosition) {
  // A point just right of the region's edge in pixels: the image
  // coordinates decide, not the pixel position.
  VxPoint edge(0, 0.002, 0.0);
  Photo(1)->ConvertBiko(&edge, BikoToPixel);
  VxPoint left(0, -0.002, 0.0);
  Photo(1)->ConvertBiko(&left, BikoToPixel);
  Start([](VxMeasureControl& c) { c.SetModeVxsp(); });
  // Inside the region: rectified and logged. The total of one dialog at the end shows that this
  // click did not ask.
  EXPECT_FALSE(screen->ClickPixel(1, left.X, left.Y));
  EXPECT_EQ(MeasureLog().Count(), 1);
  EXPECT_FALSE(screen->ClickPixel(1, edge.X, edge.Y));
  EXPECT_EQ(measure.Count("DlgSelectVxspTrafo"), 1);
}

}  // namespace
