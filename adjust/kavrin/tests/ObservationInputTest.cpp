// The observation readers on small hand-made input sets.

#include "adjust/kavrin/ObservationInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "adjust/kavrin/ObservationEquations.h"
#include "adjust/kavrin/RunFrame.h"
#include "adjust/kavrin/ScratchFiles.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/EngineHarness.h"
#include "adjust/kavrin/tests/support/HandMadeSet.h"
#include "adjust/kavrin/tests/support/InputFiles.h"

namespace kavrin_test {
namespace {

using namespace kavrin;

// Three photos, a distance between points 2 and 3, calibration with CALK on
// (so the first point column is 3).
HandMadeSet BasicSet() {
  HandMadeSet s;
  s.records = {PhotoRecord(1, Name12(101)), PhotoRecord(2, Name12(102)), PhotoRecord(3, Name12(103)),
               DistanceRecord(4, 2, 3, 123, 12.5, 0.01)};
  // The lines are grouped by point, each with a point number, a record number and x, y. Records 1
  // to 3 are photos and 4 is the distance, so points 2 and 3 become border points and point 1
  // stays plain. Behind the marker stands the geodetic group, one line for each end.
  s.ims = {ImsLine(1, 1, 1.5, -2.25), ImsLine(1, 2, 3.0, 4.0), ImsLine(2, 2, 0.5, 0.5),
           ImsLine(2, 3, -0.5, 0.25), ImsLine(2, 4, 0, 0),     ImsLine(3, 1, 2.0, 2.0),
           ImsLine(3, 3, 1.0, -1.0),  ImsLine(3, 4, 0, 0),     ImsMarker(),
           ImsLine(2, 4, 0, 0),       ImsLine(3, 4, 0, 0)};
  // The second value is the control code: point 1 is new, point 2 is controlled in all three
  // coordinates and point 3 in Z.
  s.gps = {GpsLine(1, 0, 1001.5, 2001.25, -9.125), GpsLine(2, 123, 1010.5, 2000.25, -10.125),
           GpsLine(3, 3, 1020.5, 2010.25, -8.125)};
  s.nopp = 3;
  s.nsap = 1;
  s.calk = 0.01;
  s.nptp = 6;
  return s;
}

TEST(ObservationInput, ReadsPointsRecordsAndBorderPointsOverTwoPasses) {
  EngineTestDir dir;
  ASSERT_TRUE(BasicSet().Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  ObservationState& st = h.ctx.input;
  EXPECT_EQ(st.orRecords, 4);
  // Column 1 is the right-hand side and column 2 the principal distance, which CALK switches on.
  EXPECT_EQ(h.ctx.par.firstPointColumn, 3);
  h.StartPass();

  // Point 1: two photos, a plain point.
  ASSERT_EQ(1, KVROBS(h.ctx));
  EXPECT_EQ(st.currentName, Name12(1));
  EXPECT_EQ(st.observationCount, 2);
  EXPECT_EQ(st.photoCount, 2);
  EXPECT_EQ(st.slots[0].name, Name12(101));
  EXPECT_EQ(st.slots[1].record, 2);
  EXPECT_DOUBLE_EQ(st.slots[0].y, -2.25);
  KVRPTN(h.ctx);
  ASSERT_TRUE(h.Ok());
  EXPECT_EQ(st.plainPoint, 1);
  EXPECT_EQ(st.borderPosition, 0);
  EXPECT_DOUBLE_EQ(st.point.xyz[0], 1.0);  // 1001.5 - MSSX
  EXPECT_DOUBLE_EQ(st.point.xyz[2], 1.0);
  // The photo came in reduced by the mass centre, with its own angles.
  const KavrinOrRecord& p1 = st.cache.records[KavrinCacheFind(h.ctx, 1) - 1];
  EXPECT_NEAR(p1.x0[0], 10.0, 1e-12);
  EXPECT_NEAR(p1.angles[0], 0.01, 1e-12);

  // Point 2: two photos and a distance end: border point 1.
  ASSERT_EQ(1, KVROBS(h.ctx));
  EXPECT_EQ(st.observationCount, 3);
  // The line for the distance takes a slot but does not count as a photo.
  EXPECT_EQ(st.photoCount, 2);
  EXPECT_EQ(st.plainPoint, 0);
  // KVROBS already sets the position when it meets the distance: 3 * 1 - 2 + 3 - 2 = 2. KVRPTN
  // must arrive at the same value by its own formula, 3 + 3 * 1 - 4 = 2.
  EXPECT_EQ(st.borderPosition, 3 * 1 - 2 + 3 - 2);
  KVRPTN(h.ctx);
  ASSERT_TRUE(h.Ok());
  EXPECT_EQ(st.pointCode, 7);  // weight group of 123
  EXPECT_EQ(st.borderPosition, 3 + 3 * 1 - 4);

  ASSERT_EQ(1, KVROBS(h.ctx));
  KVRPTN(h.ctx);
  // The second border point follows three columns later, at 3 + 6 - 4 = 5.
  EXPECT_EQ(st.borderPosition, 3 + 3 * 2 - 4);
  EXPECT_EQ(st.pointCode, 4);  // weight group of 3
  ASSERT_EQ(st.borderCount, 2);
  // The name list is one longer than the count and ends in the sentinel.
  EXPECT_EQ(st.borderNames[2], kKavrinNoPoint);
  EXPECT_EQ(st.border[1].name, Name12(3));
  EXPECT_DOUBLE_EQ(st.border[1].xyz[1], 10.0);

  // The point section ends at the marker, which stays held.
  EXPECT_EQ(0, KVROBS(h.ctx));
  // A repeated call must not run past the marker into the geodetic group; KVRGOB is the one that
  // goes on from there.
  EXPECT_EQ(0, KVROBS(h.ctx));
  ASSERT_EQ(2, KVRGOB(h.ctx));
  EXPECT_EQ(st.group[0].name, Name12(2));
  EXPECT_EQ(st.group[1].name, Name12(3));
  EXPECT_EQ(st.group[1].record, 4);
  EXPECT_EQ(0, KVRGOB(h.ctx));

  // Second pass: points from the working file; border points from the list.
  h.EndFirstPass();
  EXPECT_FALSE(dir.Exists("KAVRIN.OR"));
  EXPECT_FALSE(dir.Exists("KAVRIN.GPS"));
  // The listed Y is changed from 10 to 11 so that the second pass shows where it takes the
  // coordinates of a border point from.
  st.border[1].xyz[1] = 11.0;
  h.StartPass();
  ASSERT_EQ(1, KVROBS(h.ctx));
  KVRPTN(h.ctx);
  // The plain point's coordinates are stored already reduced by the mass centre, so they must not
  // be reduced a second time.
  EXPECT_DOUBLE_EQ(st.point.xyz[0], 1.0);
  ASSERT_EQ(1, KVROBS(h.ctx));
  KVRPTN(h.ctx);
  ASSERT_EQ(1, KVROBS(h.ctx));
  KVRPTN(h.ctx);
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  EXPECT_DOUBLE_EQ(st.point.xyz[1], 11.0);
  EXPECT_EQ(st.pointCode, 4);
  EXPECT_EQ(st.borderPosition, 3 + 3 * 2 - 4);
  EXPECT_EQ(0, KVROBS(h.ctx));
}

// One failing input per row: the code and where it shows.
struct Failure {
  // change edits the basic set before it is written, and drive takes the engine to the place where
  // the code should appear.
  const char* what;
  std::function<void(HandMadeSet&)> change;
  std::function<void(EngineHarness&)> drive;
  std::int32_t code;
};

void WholeFirstPass(EngineHarness& h) {
  h.StartPass();
  // A positive result means a point was read; the loop ends at the marker as well as on a failure.
  while (HarnessReadPoint(h.ctx) > 0) {}
}

void SecondPass(EngineHarness& h, const std::function<void(EngineHarness&)>& tamper) {
  WholeFirstPass(h);
  // A failure in the first pass is left as it is, so that its code is the one compared.
  if (!h.Ok()) return;
  h.EndFirstPass();
  h.StartPass();
  // tamper runs once the working files are open for reading and before the first point is taken
  // from them.
  tamper(h);
  while (HarnessReadPoint(h.ctx) > 0) {}
}

TEST(ObservationInput, FailuresGiveTheirCodes) {
  const std::vector<Failure> table = {
      {"a point with NOPP + 1 lines",
       [](HandMadeSet& s) {
         // Point 1 gets a third line while the limit is two; as the first point of the file it is
         // the one that fails.
         s.nopp = 2;
         s.ims.insert(s.ims.begin() + 2, ImsLine(1, 3, 0, 0));
       },
       WholeFirstPass, 14},
      {"a record number beyond the file", [](HandMadeSet& s) { s.ims[1] = ImsLine(1, 9, 0, 0); }, WholeFirstPass, 16},
      {"record number 0", [](HandMadeSet& s) { s.ims[0] = ImsLine(1, 0, 0, 0); }, WholeFirstPass, 16},
      {"a point missing from the point file", [](HandMadeSet& s) { s.gps.erase(s.gps.begin() + 1); }, WholeFirstPass,
       22},
      {"points in the wrong order in the point file", [](HandMadeSet& s) { std::swap(s.gps[0], s.gps[1]); },
       WholeFirstPass, 22},
      {"the working file ends before the point", [](HandMadeSet&) {},
       [](EngineHarness& h) {
         // Both passes have used up the working file, so asking for one more plain point meets its
         // end. plainPoint is set by hand because the last point read was a border point, which
         // comes from the list.
         SecondPass(h, [](EngineHarness&) {});
         h.ctx.input.plainPoint = 1;
         KVRPTN(h.ctx);
       },
       24},
      {"the working file holds another point", [](HandMadeSet&) {},
       [](EngineHarness& h) {
         SecondPass(h, [](EngineHarness& hh) {
           KVROBS(hh.ctx);
           // The name is changed after KVROBS, so the record of point 1 in the working file no
           // longer fits the point asked for.
           hh.ctx.input.currentName = Name12(77);
           KVRPTN(hh.ctx);
         });
       },
       25},
      {"a border point missing from the list", [](HandMadeSet&) {},
       [](EngineHarness& h) {
         WholeFirstPass(h);
         h.EndFirstPass();
         h.StartPass();
         KVROBS(h.ctx);
         KVRPTN(h.ctx);
         KVROBS(h.ctx);  // point 2, a border point
         // Point 2 is known to be a border point from its lines, but the emptied list cannot
         // supply its coordinates.
         h.ctx.input.borderCount = 0;
         h.ctx.input.borderNames = {kKavrinNoPoint};
         KVRPTN(h.ctx);
       },
       21},
      {"a photo file that is not whole records", [](HandMadeSet& s) { s.orTail = "xyz"; }, [](EngineHarness&) {}, 95},
  };
  for (const Failure& f : table) {
    EngineTestDir dir;
    HandMadeSet s = BasicSet();
    f.change(s);
    ASSERT_TRUE(s.Write(dir.Path()));
    EngineHarness h(dir.Path());
    // The damaged photo file already fails while the harness is set up, and nothing may be driven
    // after that.
    if (h.Ok()) f.drive(h);
    EXPECT_EQ(h.ctx.resultCode, f.code) << f.what;
  }
}

TEST(ObservationInput, FiftyFirstBorderPointGives20AndLeavesTheList) {
  EngineTestDir dir;
  HandMadeSet s;
  s.records = {PhotoRecord(1, Name12(101)), DistanceRecord(2, 1, 2, 123, 1.0, 0.01)};
  s.nbld = 1;
  // Each border point takes three columns, so 150 is room for exactly fifty.
  s.nptp = 150;
  for (int p = 1; p <= 51; ++p) {
    s.ims.push_back(ImsLine(p, 1, 0.1 * p, 0.2));
    // The reference to distance record 2 is what makes each of the 51 points a border point.
    s.ims.push_back(ImsLine(p, 2, 0, 0));
    s.gps.push_back(GpsLine(p, 0, 1000.0 + p, 2000.0, 0.0));
  }
  s.ims.push_back(ImsMarker());
  ASSERT_TRUE(s.Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  h.StartPass();
  int points = 0;
  while (HarnessReadPoint(h.ctx) > 0) ++points;
  EXPECT_EQ(points, 50);
  EXPECT_EQ(h.ctx.resultCode, 20);
  EXPECT_EQ(h.ctx.input.borderCount, 50);
  // Fifty names and the sentinel: the point that was refused must not have overwritten the end
  // mark.
  EXPECT_EQ(h.ctx.input.borderNames.size(), 51u);
  EXPECT_EQ(h.ctx.input.borderNames[50], kKavrinNoPoint);
}

// Indices count from 1 and 0 means the list is full. A new name goes in front of the sentinel. A
// name already listed is still found when the list is full, as the third call shows, and a refused
// name changes neither the count nor the list.
TEST(ObservationInput, NameIndexTestsTheLimitBeforeAppending) {
  std::vector<std::string> names = {kKavrinNoPoint};
  std::int32_t count = 0;
  EXPECT_EQ(1, KavrinNameIndex("a", names, count, 2));
  EXPECT_EQ(2, KavrinNameIndex("b", names, count, 2));
  EXPECT_EQ(1, KavrinNameIndex("a", names, count, 2));
  EXPECT_EQ(0, KavrinNameIndex("c", names, count, 2));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", kKavrinNoPoint}));
}

TEST(ObservationInput, PointCodesAndBorderPositionsOfKvpadr) {
  EngineTestDir dir;
  ASSERT_TRUE(BasicSet().Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok());
  // The control code is replaced by the number of its weight group, and a border flag of 512 is
  // carried over unchanged. A code without a weight group, such as 45, gives 0 just as an
  // uncontrolled point does.
  EXPECT_EQ(KavrinPointCode(h.ctx, 123), 7);
  EXPECT_EQ(KavrinPointCode(h.ctx, 512 + 3), 512 + 4);
  EXPECT_EQ(KavrinPointCode(h.ctx, 45), 0);
  EXPECT_EQ(KavrinPointCode(h.ctx, 0), 0);

  ObservationState& st = h.ctx.input;
  h.StartPass();
  st.currentName = "W";
  ASSERT_EQ(Name12(101), KVROG(h.ctx, 1));
  ASSERT_EQ(std::string("10003", 5), KVROG(h.ctx, 4).substr(0, 5));
  // Emptied so that X and Y get the indices 1 and 2 whatever the lookups above entered under the
  // name W.
  st.borderCount = 0;
  st.borderNames = {kKavrinNoPoint};
  // A point code with the border flag: position 3i - 2.
  st.currentName = "X";
  st.pointCode = 512 + 7;
  KVPADR(h.ctx, KavrinCacheFind(h.ctx, 1));
  // The flag has done its work once the point is in the list, and it is taken off to leave the
  // plain group number.
  EXPECT_EQ(st.pointCode, 7);
  EXPECT_EQ(st.plainPoint, 0);
  EXPECT_EQ(st.borderPosition, 1);
  // A distance end: 3i - 2 + first point column - 2.
  st.currentName = "Y";
  KVPADR(h.ctx, KavrinCacheFind(h.ctx, 4));
  // Y is the second entry, so the position is 6 - 2 + 3 - 2 = 5.
  EXPECT_EQ(st.borderPosition, 3 * 2 - 2 + 3 - 2);
}

TEST(ObservationInput, MarkerOnlyFileLooksUpRecordOneAndEnds) {
  EngineTestDir dir;
  HandMadeSet s = BasicSet();
  s.ims = {ImsMarker()};
  s.gps.clear();
  ASSERT_TRUE(s.Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok());
  h.StartPass();
  EXPECT_EQ(0, KVROBS(h.ctx));
  EXPECT_TRUE(h.Ok());
  // Record 1 is loaded although no point refers to it, so the photo file needs at least one record
  // even here. Record 2 stays out of the cache.
  EXPECT_GT(KavrinCacheFind(h.ctx, 1), 0);
  EXPECT_EQ(0, KavrinCacheFind(h.ctx, 2));
}

TEST(ObservationInput, CalPhotoSetsThePrincipalDistanceOnlyFromTheInputFile) {
  EngineTestDir dir;
  HandMadeSet s = BasicSet();
  // The name begins with Cal, which marks the photo whose principal distance starts the
  // calibration.
  s.records[1] = PhotoRecord(2, "Cal      102", 51.25);
  ASSERT_TRUE(s.Write(dir.Path()));
  EngineHarness h(dir.Path(), 2);  // small cache: photo 2 is read again later
  ASSERT_TRUE(h.Ok());
  ObservationState& st = h.ctx.input;
  h.StartPass();
  KVROG(h.ctx, 2);
  EXPECT_EQ(st.calib.c, 51.25);
  // Differs from the 51.25 of the record, so any later lookup that sets the value again is
  // noticed. Taking it from the record each time would throw away the estimate reached so far.
  st.calib.c = 50.5;  // the current estimate
  KVROG(h.ctx, 2);    // a cache hit
  EXPECT_EQ(st.calib.c, 50.5);
  KVROG(h.ctx, 1);
  // The cache holds two records; after 2, 1 and 3 the one unused for longest is photo 2.
  KVROG(h.ctx, 3);  // evicts photo 2
  EXPECT_EQ(0, KavrinCacheFind(h.ctx, 2));
  h.EndFirstPass();
  KVROG(h.ctx, 2);  // from the working copy
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  EXPECT_EQ(st.calib.c, 50.5);
}

TEST(ObservationInput, PhotoSharedByConsecutivePointsIsReadOnce) {
  EngineTestDir dir;
  ASSERT_TRUE(BasicSet().Write(dir.Path()));
  EngineHarness h(dir.Path());
  ASSERT_TRUE(h.Ok());
  h.StartPass();
  ASSERT_EQ(1, KVROBS(h.ctx));  // photos 1 and 2
  KVRPTN(h.ctx);
  // Photo 2 changes on disk: the next point must still see the cached one.
  HandMadeSet changed = BasicSet();
  changed.records[1].c = 99.0;
  unsigned char bytes[kKavrinOrRecordSize];
  KavrinOrEncode(changed.records[1], bytes);
  std::fstream f(dir.File("KAVRIN.OR"), std::ios::in | std::ios::out | std::ios::binary);
  // Record 2 starts one record length into the file. Its principal distance becomes 99, so a
  // second read from disk would show instead of the cached 50.
  f.seekp(kKavrinOrRecordSize);
  f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  // Closed before the next point is read, so that the change is on disk by then.
  f.close();
  ASSERT_EQ(1, KVROBS(h.ctx));  // photos 2 and 3
  EXPECT_EQ(h.ctx.input.cache.records[KavrinCacheFind(h.ctx, 2) - 1].c, 50.0);
}

TEST(ObservationInput, FixedColumnsImpliedDecimalsAndLineEnds) {
  for (bool crlf : {true, false}) {
    EngineTestDir dir;
    HandMadeSet s = BasicSet();
    s.crlf = crlf;
    // No decimal points: four implied decimals in the image file, three in
    // the point file; blanks inside a field count for nothing.
    s.ims[0] = "           1    1     15000    -22500";
    // Three implied decimals turn 1001500 into 1001.5, and -9 125 with its inner blanks is read as
    // -9125, that is -9.125.
    s.gps[0] = "           1    0        1001500        2001250       -9  125";
    ASSERT_TRUE(s.Write(dir.Path()));
    EngineHarness h(dir.Path());
    ASSERT_TRUE(h.Ok());
    h.StartPass();
    ASSERT_EQ(1, KVROBS(h.ctx));
    const ObservationState& st = h.ctx.input;
    EXPECT_DOUBLE_EQ(st.slots[0].x, 1.5);
    EXPECT_DOUBLE_EQ(st.slots[0].y, -2.25);
    // The second line keeps its decimal point, so both ways of writing a number occur in one file.
    EXPECT_EQ(st.slots[1].record, 2);
    KVRPTN(h.ctx);
    ASSERT_TRUE(h.Ok());
    EXPECT_DOUBLE_EQ(st.point.xyz[0], 1.0);
    EXPECT_DOUBLE_EQ(st.point.xyz[1], 1.0);
    EXPECT_DOUBLE_EQ(st.point.xyz[2], 1.0);  // −9.125 less the mass centre −10.125
  }
}

// A damaged line (a file cut in the middle of a line, a field that is not a
// number) is an input error with the line and the field, never a zero.
TEST(ObservationInput, DamagedLinesAreInputErrors) {
  const struct {
    const char* what;
    std::function<void(HandMadeSet&)> change;
    int code;
    const char* text;
  } cases[] = {
      {"a line cut after x", [](HandMadeSet& s) { s.ims[1] = "           1    2    3.0000"; }, 115,
       "KAVRIN.IMS line 2: y (columns 28-37) is blank or not a number"},
      {"a line cut inside the record number", [](HandMadeSet& s) { s.ims[2] = "           2   "; }, 115,
       "KAVRIN.IMS line 3: the record number (columns 13-17) is blank or not a number"},
      {"a blank x", [](HandMadeSet& s) { s.ims[3] = "           2    3              0.2500"; }, 115,
       "KAVRIN.IMS line 4: x (columns 18-27) is blank or not a number"},
      {"a letter in y", [](HandMadeSet& s) { s.ims[0] = "           1    1    1.5000   -2.2x00"; }, 115,
       "KAVRIN.IMS line 1: y (columns 28-37) is blank or not a number"},
      {"an empty line", [](HandMadeSet& s) { s.ims.insert(s.ims.begin() + 2, ""); }, 115,
       "KAVRIN.IMS line 3: the name (columns 1-12) is blank"},
      {"a point line cut after Y", [](HandMadeSet& s) { s.gps[0] = "           1    0      1001.5000      2001.2500"; },
       116, "KAVRIN.GPS line 1: Z (columns 48-62) is blank or not a number"},
      {"a point line passed over, cut", [](HandMadeSet& s) { s.gps.insert(s.gps.begin(), "          77  123    1.0"); },
       116, "KAVRIN.GPS line 1: Y (columns 33-47) is blank or not a number"},
      {"the last point line cut after the last point", [](HandMadeSet& s) { s.gps.push_back("          99  123"); },
       116, "KAVRIN.GPS line 4: X (columns 18-32) is blank or not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineTestDir dir;
    HandMadeSet s = BasicSet();
    c.change(s);
    ASSERT_TRUE(s.Write(dir.Path()));
    kavrin::RunOptions options;
    options.engineDirectory = dir.Path();
    kavrin::RunReport report;
    // A point line is checked even if no observation refers to it or if it stands behind the last
    // point needed; the last two rows of the table depend on that.
    EXPECT_EQ(kavrin::Run(options, &report), c.code);
    EXPECT_EQ(report.inputErrorText, c.text);
  }
}

// Control points that no image observation refers to are reported with the
// run, wherever they stand in the point file; new points are not.
TEST(ObservationInput, ControlPointsWithoutObservationsAreReported) {
  EngineTestDir dir;
  HandMadeSet s = BasicSet();
  // Both insertions go to the same place, so the file order is 1, 41, 40, 2, 3, 42, 43. Point 41
  // has code 0 and is a new point, so it does not count.
  s.gps.insert(s.gps.begin() + 1, GpsLine(40, 123, 1000.0, 2000.0, -9.0));
  s.gps.insert(s.gps.begin() + 1, GpsLine(41, 0, 1000.0, 2000.0, -9.0));
  s.gps.push_back(GpsLine(42, 3, 1000.0, 2000.0, -9.0));
  s.gps.push_back(GpsLine(43, 12 + 512, 1000.0, 2000.0, -9.0));
  // An empty line at the end of the point file is accepted and adds no point.
  s.gps.push_back("");
  ASSERT_TRUE(s.Write(dir.Path()));
  kavrin::RunOptions options;
  options.engineDirectory = dir.Path();
  options.test.onPhase = [](RunContext& ctx, RunPhase phase, std::int32_t) {
    if (phase == RunPhase::Solved) ERREXIT(ctx, 85);  // the first pass has read every file
  };
  kavrin::RunReport report;
  kavrin::Run(options, &report);
  EXPECT_EQ(report.unobservedControlPoints, 3);
  // The names are in file order, and the border flag on point 43 does not keep it from being
  // reported.
  EXPECT_EQ(report.unobservedControlNames, (std::vector<std::string>{Name12(40), Name12(42), Name12(43)}));
}

KavrinOrRecord OruRecord(EngineHarness& h, int record) {
  unsigned char bytes[kKavrinOrRecordSize];
  KavrinOrRecord r;
  // If the read fails, the record keeps its initial values, and the caller's comparison with the
  // expected contents shows it.
  if (h.ctx.units.ReadDirect(kUnitOru, record, bytes, sizeof bytes) == IoResult::Ok) KavrinOrDecode(bytes, r);
  return r;
}

TEST(ObservationInput, EvictionWritesChangedRecordsOnly) {
  EngineTestDir dir;
  ASSERT_TRUE(BasicSet().Write(dir.Path()));
  EngineHarness h(dir.Path(), 2);
  ASSERT_TRUE(h.Ok());
  ObservationState& st = h.ctx.input;
  h.StartPass();
  for (int r : {1, 2, 3, 1}) KVROG(h.ctx, r);  // every photo reaches the working copy
  h.EndFirstPass();                            // pass 1: records come from the working copy
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;

  // Photo 1 was updated in this pass (mark -1): evicted, it is written with +1.
  st.cache.records[KavrinCacheFind(h.ctx, 1) - 1].updateMark = -1;
  st.cache.records[KavrinCacheFind(h.ctx, 1) - 1].x0[0] = 123.0;
  // Using photo 3 again leaves photo 1 as the one unused for longest, so loading photo 2 into the
  // two-place cache pushes photo 1 out.
  KVROG(h.ctx, 3);  // photo 1 is now the oldest
  KVROG(h.ctx, 2);
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  EXPECT_EQ(0, KavrinCacheFind(h.ctx, 1));
  KavrinOrRecord back = OruRecord(h, 1);
  // The mark changes sign on the way to disk: -1 stands for changed since loading and +1 for
  // already stored. Without the change of sign the record would count as changed again after the
  // next load.
  EXPECT_EQ(back.updateMark, 1);
  EXPECT_EQ(back.x0[0], 123.0);

  // Photo 3 is unchanged (mark +1): evicted, it is not written.
  st.cache.records[KavrinCacheFind(h.ctx, 3) - 1].updateMark = 1;
  // A different name is put on disk under record 3. If the eviction wrote the cached photo anyway,
  // this name would be replaced by that of photo 103.
  KavrinOrRecord sentinel = PhotoRecord(3, Name12(555));
  unsigned char bytes[kKavrinOrRecordSize];
  KavrinOrEncode(sentinel, bytes);
  ASSERT_TRUE(h.ctx.units.WriteDirect(kUnitOru, 3, bytes, sizeof bytes));
  // Makes photo 3 the older of the two cached records, so that loading photo 1 evicts it.
  KVROG(h.ctx, 2);
  KVROG(h.ctx, 1);  // evicts photo 3
  ASSERT_TRUE(h.Ok()) << h.ctx.resultCode;
  EXPECT_EQ(0, KavrinCacheFind(h.ctx, 3));
  EXPECT_EQ(std::string(OruRecord(h, 3).name), Name12(555));
}

TEST(ObservationInput, PendingCorrectionsApplyWhenAPhotoIsLoaded) {
  EngineTestDir dir;
  ASSERT_TRUE(BasicSet().Write(dir.Path()));
  EngineHarness h(dir.Path(), 2);
  ASSERT_TRUE(h.Ok());
  ObservationState& st = h.ctx.input;
  std::vector<int> updated;
  // Stands in for the real update and notes which records it was called for.
  st.photoUpdate = [&](RunContext&, KavrinOrRecord& r) { updated.push_back(r.record); };
  h.StartPass();
  KVROG(h.ctx, 1);
  // Set after photo 1 was loaded. That photo is not corrected on a cache hit, because corrections
  // are applied at loading; photo 2 is loaded with the flag set and gets them, and the distance
  // has no photo unknowns to correct.
  st.photoCorrectionsPending = true;
  KVROG(h.ctx, 1);  // cached: nothing to apply
  KVROG(h.ctx, 2);
  KVROG(h.ctx, 4);  // a distance record
  EXPECT_EQ(updated, std::vector<int>{2});
}

}  // namespace
}  // namespace kavrin_test
