// Spheron stations and additional bundle observations.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxPointList.h"
#include "core/model/VxSpheron.h"
#include "core/model/tests/ModelTestSupport.h"

namespace {

// Fixture that writes a text to a file in its temporary folder and reads it back through a real
// reader, with the block's keyword linked to the list under test.
class Blocks : public modeltest::TempDir {
 protected:
  // Reads a file of SPHERON blocks into the list; returns the reader errors.
  int ReadSpherons(VxSpheronList& list, const std::string& text) {
    const std::string path = Make("s.pro", text);
    VxReader reader(path.c_str());
    // The link calls the list itself for each SPHERON block, so one file can add several stations.
    VxReaderObject k("SPHERON", Link(&list, &VxSpheronList::LnkAddSpheron));
    reader.RegisterObject(k);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
  int ReadAOBBlock(VxBundleAOBList& list, const std::string& text) {
    const std::string path = Make("a.pro", text);
    VxReader reader(path.c_str());
    VxReaderObject k("AOB", Link(&list, &VxBundleAOBList::LnkRead));
    reader.RegisterObject(k);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
};

// AOR holds the matrix size, 4 by 4, and then the values row by row. The last column is 10, 20, 5,
// 1, so counted from zero element (1, 3) is 20 and (2, 3) is 5.
const char* const kSpheron =
    "SPHERON { SPHERONID { 1 \"Station 1\" } IMG1 \"sph/st1_a.tif\" IMG2 \"sph/st1_b.tif\" "
    "AOR { 4 4 1 0 0 10 0 1 0 20 0 0 1 5 0 0 0 1 } }";

TEST_F(Blocks, SpheronRoundTrip) {
  VxSpheronList list;
  ASSERT_EQ(ReadSpherons(list, kSpheron), 0);
  ASSERT_EQ(list.Count(), 1);
  const VxSpheron* s = list.First();
  EXPECT_EQ(s->GetId(), 1u);
  EXPECT_EQ(s->GetName(), String("Station 1"));
  EXPECT_EQ(s->GetFilePhoto2(), String("sph/st1_b.tif"));
  EXPECT_EQ(s->GetAOR().GetElemZeroIndex(1, 3), 20.0);
  EXPECT_TRUE(s->IsOriented());

  std::ostringstream os;
  // Write gives the inside of the block only. The keyword and the braces have to come from the
  // caller, or the text cannot be read again.
  os << "SPHERON" << w4 << VxBeginBlockNL;
  s->Write(os);
  os << VxEndBlockNL << Vxendl;
  EXPECT_NE(os.str().find("SPHERONID       {    1 \"Station 1\"}"), std::string::npos) << os.str();
  VxSpheronList back;
  ASSERT_EQ(ReadSpherons(back, os.str()), 0) << os.str();
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.First()->GetFilePhoto1(), String("sph/st1_a.tif"));
  EXPECT_EQ(back.First()->GetAOR().GetElemZeroIndex(2, 3), 5.0);
  EXPECT_EQ(back.First()->GetName(), String("Station 1"));

  VxSpheronList bare;
  ReadSpherons(bare, "SPHERON { SPHERONID { 2 \"b\" } IMG1 \"x\" IMG2 \"y\" }");
  ASSERT_EQ(bare.Count(), 1);
  EXPECT_FALSE(bare.First()->IsOriented()) << "no AOR: not oriented";
  VxSpheron zero;
  // A matrix of zeros counts as not oriented, the same as a block without AOR.
  zero.GetAOR().Clear();
  EXPECT_FALSE(zero.IsOriented());

  // Copying a station keeps its id, unlike the copy of an observation further down, but drops the
  // flags.
  VxSpheron flagged(*s);
  EXPECT_EQ(flagged.GetId(), 1u);
  zero.SetFlag(1);
  VxSpheron copy(zero);
  EXPECT_EQ(copy.GetFlag(), 0) << "a copy takes no flags";
}

TEST_F(Blocks, SpheronFindByFilename) {
  VxSpheronList list;
  auto add = [&](const char* a, const char* b) {
    auto* s = new VxSpheron;
    s->SetFilePhoto1(a);
    s->SetFilePhoto2(b);
    return list.Add(s);
  };
  EXPECT_EQ(list.FindbyFilename("a", "b", false), nullptr);
  // Stored as B, then a, and searched below as a, then b: the order of the two photos and the case
  // of the names must not matter.
  VxSpheron* swapped = add("/d/B.tif", "/d/a.tif");
  // Both photos of this station are f1. The search for f1 and f2 finds it all the same, since both
  // stored names occur in the query, although f2 is not in the station.
  VxSpheron* twice = add("/e/f1.tif", "/e/f1.tif");
  VxSpheron* other = add("/x/s1.tif", "/x/s2.tif");
  EXPECT_EQ(list.FindbyFilename("/d/a.tif", "/D/b.TIF", true), swapped);
  EXPECT_EQ(list.FindbyFilename("/e/f1.tif", "/e/f2.tif", true), twice);
  // With true the folders have to agree as well. With false only the file names count, and both
  // the backslash and the slash end a folder, so C:\y\s1.tif matches /x/s1.tif.
  EXPECT_EQ(list.FindbyFilename("C:\\y\\s1.tif", "/z/s2.tif", true), nullptr);
  EXPECT_EQ(list.FindbyFilename("C:\\y\\s1.tif", "/z/s2.tif", false), other);
  EXPECT_EQ(list.FindbyFilename(*other, true), other);
}

// The columns are active flag, kind, the two points, value and sigma. The flag fills the first
// five characters, so substr(5) leaves the line that WriteKavrin gives.
const char* const kRecord = "    1  123          1          2               10.5               0.01";

TEST_F(Blocks, ObservationLines) {
  VxBundleAOB a;
  // The defaults matter: a new observation is inactive but already has kind and sigma, so the
  // record needs only points and value to be set.
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(a.Kind, 123);
  EXPECT_EQ(a.Sigma, 0.01);
  a.SetActive(true);
  a.Point1 = 1;
  a.Point2 = 2;
  a.Value = 10.5;
  std::ostringstream os, engine;
  a.Write(os);
  a.WriteKavrin(engine);
  EXPECT_EQ(os.str(), kRecord);
  EXPECT_EQ(engine.str(), std::string(kRecord).substr(5));

  a.SetId(3);
  a.SetName("n");
  a.Result = 4;
  // The copy constructor drops id and name but keeps the active state and the result. Assignment,
  // checked last, does take the id.
  VxBundleAOB copy(a);
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_EQ(copy.GetName(), String(""));
  EXPECT_TRUE(copy.IsActive());
  EXPECT_EQ(copy.Result, 4.0);
  VxBundleAOB assigned;
  assigned = a;
  EXPECT_EQ(assigned.GetId(), 3u);
}

TEST_F(Blocks, ObservationBlockAndSideFile) {
  VxBundleAOBList list;
  // A new list is not empty: it starts with 25 inactive rows. Reading has to replace them, or the
  // counts below would be 25 too high.
  ASSERT_EQ(list.Count(), 25);
  for (const VxBundleAOB* a = list.First(); a; a = a->Next()) {
    ASSERT_FALSE(a->IsActive());
    ASSERT_EQ(a->Kind, 123);
  }
  VxBundleAOB* first = list.First();
  first->SetActive(true);
  first->Point1 = 1;
  first->Point2 = 2;
  first->Value = 10.5;

  // Block: no filling up to 25 rows.
  std::ostringstream block;
  block << "AOB" << Vxendl << VxBeginBlockNL;
  list.Write(block);
  block << VxEndBlockNL << Vxendl;
  VxBundleAOBList fromBlock;
  EXPECT_EQ(ReadAOBBlock(fromBlock, block.str()), 0);
  EXPECT_EQ(fromBlock.Count(), 25);
  EXPECT_EQ(fromBlock.First()->Value, 10.5);
  VxBundleAOBList three;
  // Three records leave three rows, so a block is not filled up. The first number is the active
  // flag: any value but 0, such as 5, is taken as active.
  ReadAOBBlock(three, "AOB {\n 5 1 4 5 2.5 0.1\n 0 2 6 7 1 1\n 0 3 8 9 1 1 }\n");
  ASSERT_EQ(three.Count(), 3);
  EXPECT_TRUE(three.First()->IsActive()) << "active flag 5 reads as active";
  std::ostringstream one;
  three.First()->Write(one);
  EXPECT_EQ(one.str().substr(0, 5), "    1") << "and writes back as 1";

  // Cut by "}" inside a record: the list ends there, no error.
  VxBundleAOBList cut;
  // The second record ends after its first point. It is dropped as a whole, without an error, and
  // the complete first one stays.
  EXPECT_EQ(ReadAOBBlock(cut, "AOB { 1 123 1 2 3 0.1 1 123 4 }\n"), 0);
  EXPECT_EQ(cut.Count(), 1);
  // Text where a number belongs: an error for the reader, earlier rows stay.
  VxBundleAOBList bad;
  EXPECT_GT(ReadAOBBlock(bad, "AOB { 1 123 1 2 3 0.1 1 123 x 2 3 0.1 }\n"), 0);
  EXPECT_EQ(bad.Count(), 1);

  // Side files of 3 and 30 records.
  const std::string path = Path("p.aob");
  // One count below 25 and one above: ReadFile fills 3 records up to 25 rows but keeps all 30.
  // ReadV50 does not fill up and gives 3 and 30.
  for (int records : {3, 30}) {
    std::string text;
    for (int i = 1; i <= records; ++i)
      text += "1 123 " + std::to_string(i) + " " + std::to_string(i + 1) + " 1.5 0.01\r\n";
    std::ofstream(path) << text;
    VxBundleAOBList side;
    EXPECT_EQ(side.ReadFile(String(path.c_str())), 1);
    EXPECT_EQ(side.Count(), records < 25 ? 25 : records) << records;
    // Rows count from 0, and record i has i as its first point, so the last record read is at
    // records - 1. In the short file inactive filler rows follow it.
    EXPECT_EQ(side.Get(records - 1)->Point1, static_cast<unsigned>(records));
    EXPECT_EQ(side.Get(records - 1)->IsActive(), true);
    if (records < 25) {
      EXPECT_FALSE(side.Last()->IsActive());
    }
    VxBundleAOBList v50;
    v50.ReadV50(String(path.c_str()));
    EXPECT_EQ(v50.Count(), records);
  }

  // Written and read back.
  ASSERT_EQ(list.WriteFile(String(path.c_str()), false), 1);
  VxBundleAOBList back;
  back.ReadFile(String(path.c_str()));
  // With false as second argument the inactive rows are written too, so all 25 come back.
  EXPECT_EQ(back.Count(), 25);
  EXPECT_EQ(back.First()->Point2, 2u);
  EXPECT_TRUE(back.First()->IsActive());

  // An engine file holds the active rows only.
  ASSERT_EQ(list.WriteFile(String(path.c_str()), true), 1);
  EXPECT_EQ(Slurp(path), std::string(kRecord).substr(5) + "\n");
  // Failed writes: 0, and the file stays.
  const std::string notAFolder = Make("plain", "x");
  // The path leads through a plain file as if it were a folder, so opening it fails for every
  // user, root included.
  EXPECT_EQ(list.WriteFile(String((notAFolder + "/x.aob").c_str()), false), 0);
  EXPECT_EQ(Slurp(path), std::string(kRecord).substr(5) + "\n");
}

TEST_F(Blocks, ValidateAndEngineLines) {
  VxBundleAOBList list;
  std::ostringstream none;
  // All 25 rows are inactive, so no engine line is written. For the same reason the null point
  // list below gives 0.
  list.WriteKavrin(none);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(list.ValidateActiveAOB(nullptr), 0);

  VxPointList points;
  points.Add(new VxPoint(1));
  points.Add(new VxPoint(2));
  VxBundleAOB* a = list.Get(0);
  VxBundleAOB* b = list.Get(1);
  a->SetActive(true), a->Point1 = 1, a->Point2 = 2;
  // Point 9 is not in the point list. Validation switches this row off, while the row with points
  // 1 and 2 stays active.
  b->SetActive(true), b->Point1 = 1, b->Point2 = 9;
  EXPECT_EQ(list.ValidateActiveAOB(&points), 1);
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(b->IsActive());
}

}  // namespace
