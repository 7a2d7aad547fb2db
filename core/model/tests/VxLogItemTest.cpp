// The measurement log: record lines, appending, reading back, coo export.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/model/VxLogItem.h"
#include "core/model/tests/ModelTestSupport.h"

namespace {

// One record as Write must produce it, without a line end: time stamp, X Y Z, Dx Dy Dz, mode,
// reference, then in braces a photo number, X and Y for each image point. The tests compare the
// whole string, so column widths and blanks count too.
const char* const kLine =
    " 1700000000                   1.5                   2.5                   3.5                    0.001"
    "                    0.001                    0.002    3    0 {          1                 -1.25"
    "                   2.5          2                  0.75                    -3}";

// Puts a manual clock in place for its own lifetime and gives the previous one back at the end of
// the scope. A record takes its time stamp from this clock, so the object must exist before Record
// is called wherever the number is checked.
class FixedClock {
 public:
  explicit FixedClock(long long seconds) {
    clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(seconds)));
    before = VxSetClock(&clock);
  }
  ~FixedClock() { VxSetClock(before); }
  VxManualClock clock;
  VxClock* before;
};

// Number 77 and the name do not reach the record line: the record's point is numbered with the
// clock's seconds, for example 1700000000. Mode 3 and reference 0 are the two small numbers before
// the brace.
VxLogItem Record(std::initializer_list<VxPoint> imos) {
  VxPoint p(77, 1.5, 2.5, 3.5);
  p.Dx = 0.001;
  p.Dy = 0.001;
  p.Dz = 0.002;
  p.SetName("ignored");
  VxPointList list;
  for (const VxPoint& i : imos) list.Add(i);
  return VxLogItem(p, &list, static_cast<eVxMeasureMode>(3), 0);
}

// Number 5 is not written either; the braces hold just photo number, x and y.
VxPoint Imo(unsigned photo, double x, double y) {
  VxPoint i(5, x, y, 0);
  i.SetPhotoId(photo);
  return i;
}

class MeasurementLog : public modeltest::TempDir {};

TEST_F(MeasurementLog, RecordLineAndReadBack) {
  FixedClock clock(1700000000);
  VxLogItem item = Record({Imo(1, -1.25, 2.5), Imo(2, 0.75, -3)});
  std::ostringstream os;
  item.Write(os);
  EXPECT_EQ(os.str(), kLine);

  VxLogItemList log;
  // One line ends in LF and the other in CR LF; both must give a record.
  const std::string path = Make("job.mlg", std::string(kLine) + "\n" + kLine + "\r\n");
  // The result is 1 although two records are read: it reports success, not a count.
  EXPECT_EQ(log.ReadFile(String(path.c_str())), 1);
  ASSERT_EQ(log.Count(), 2);
  EXPECT_TRUE(log.IsNotifyEnabled());
  const VxLogItem* r = log.First();
  EXPECT_EQ(r->GetPoint().GetId(), 1700000000u);
  EXPECT_EQ(r->GetPoint().Z, 3.5);
  EXPECT_EQ(r->GetPoint().Dz, 0.002);
  EXPECT_EQ(static_cast<int>(r->GetMode()), 3);
  EXPECT_EQ(r->GetReference(), 0u);
  ASSERT_EQ(r->GetImos().Count(), 2);
  EXPECT_EQ(r->GetImos().Last()->GetPhotoId(), 2u);
  EXPECT_EQ(r->GetImos().Last()->Y, -3.0);
  std::ostringstream again;
  r->Write(again);
  EXPECT_EQ(again.str(), kLine);
}

TEST_F(MeasurementLog, EmptyImageListAndCopies) {
  FixedClock clock(42);
  VxLogItem item = Record({});
  std::ostringstream os;
  item.Write(os);
  EXPECT_NE(os.str().find("    3    0 {}"), std::string::npos) << os.str();

  VxLogItemList log;
  const std::string path = Make("e.mlg", os.str() + "\n");
  log.ReadFile(String(path.c_str()));
  ASSERT_EQ(log.Count(), 1);
  EXPECT_EQ(log.First()->GetImos().Count(), 0);

  item.SetId(9);
  item.SetName("own");
  item.SetFlag(1);
  // Copy construction leaves the item's own number and flag at 0 but keeps the measured point with
  // its time stamp; the assignment below carries number and flag over.
  VxLogItem copy(item);
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_EQ(copy.GetFlag(), 0);
  EXPECT_EQ(copy.GetPoint().GetId(), 42u);
  VxLogItem assigned;
  assigned = item;
  EXPECT_EQ(assigned.GetId(), 9u);
  EXPECT_EQ(assigned.GetFlag(), 1);
}

TEST_F(MeasurementLog, AppendsAfterExistingContent) {
  FixedClock clock(1700000000);
  const std::string path = Make("a.mlg", "old line\n");
  VxLogItemList log;
  log.SetFilename(String(path.c_str()));
  log.AddItem(Record({Imo(1, -1.25, 2.5), Imo(2, 0.75, -3)}));
  log.AddItem(new VxLogItem(Record({})));
  ASSERT_EQ(log.Count(), 2);
  const std::string text = Slurp(path);
  EXPECT_EQ(text.substr(0, 9), "old line\n");
  // The first 9 characters are "old line" and its line end, so the first new record starts at
  // offset 9.
  EXPECT_EQ(text.substr(9, text.find('\n', 9) - 9), kLine);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

  // Reading back a log of our own: two records, appended to what is held.
  std::ofstream(path) << text.substr(9);
  VxLogItemList back;
  back.SetFilename(String(path.c_str()));
  EXPECT_EQ(back.ReadFile(), 1);
  EXPECT_EQ(back.Count(), 2);
  // A second read adds the same two records again, giving 4, since reading does not clear the
  // list.
  back.ReadFile();
  EXPECT_EQ(back.Count(), 4);
  VxLogItemList missing;
  EXPECT_EQ(missing.ReadFile(String(Path("none.mlg").c_str())), 0);
  EXPECT_EQ(missing.Count(), 0);
}

TEST_F(MeasurementLog, UnwritableLogKeepsTheRecordAndSaysSo) {
  // Collects log output as "level:text". The format reduces a message to its text, and the
  // destructor unregisters the master logger before that member is destroyed.
  struct Capture : VxLogger {
    VxMasterLogger master;
    std::string lines;
    Capture() {
      master.SetFormat("$mesg");
      master.AddLogger(this);
      VxApplicationLogger::RegisterMasterLogger(&master);
    }
    ~Capture() override { VxApplicationLogger::RegisterMasterLogger(nullptr); }
    int Log(int level, const char* text) override {
      lines += std::to_string(level) + ":" + text + "\n";
      return 1;
    }
  } capture;
  VxLogItemList log;
  const std::string path = Path("no/such/folder/x.mlg");
  log.SetFilename(String(path.c_str()));
  EXPECT_NE(log.AddItem(Record({})), nullptr);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_NE(capture.lines.find("1:Measurement log " + path), std::string::npos) << capture.lines;
}

TEST_F(MeasurementLog, CooExportAndDefaultName) {
  VxLogItemList log;
  EXPECT_EQ(log.GetDefaultCooFilename(), String("MLG.coo"));
  log.SetFilename("/jobs/bridge.mlg");
  EXPECT_EQ(log.GetDefaultCooFilename(), String("/jobs/bridge_MLG.coo"));
  log.SetFilename("bridge.mlg");
  EXPECT_EQ(log.GetDefaultCooFilename(), String("bridge_MLG.coo"));

  // The stamps are out of order on purpose: 500 stays first in the log, while the export numbers
  // its points 1000, 1001, 1002 from the given start.
  for (long long t : {500LL, 100LL, 300LL}) {
    FixedClock clock(t);
    log.Add(Record({}));
  }
  const std::string path = Path("m.coo");
  EXPECT_EQ(log.WriteAsCooFile(String(path.c_str()), 1000), 3);
  VxPointList back(String(path.c_str()), modeltest::Layout({1, 5, 10, 11, 12}));
  EXPECT_EQ(modeltest::Ids(back), "1000 1001 1002");
  EXPECT_EQ(back.First()->Z, 3.5);
  EXPECT_EQ(log.First()->GetPoint().GetId(), 500u) << "the log's own points keep their time stamps";
  // A file that cannot be created gives 0 points written.
  EXPECT_EQ(log.WriteAsCooFile(String(Path("no/dir/m.coo").c_str()), 1), 0);
}

}  // namespace
