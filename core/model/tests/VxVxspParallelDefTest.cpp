// Definition lines and constraints of a plane rectification.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxLine3d.h"
#include "core/model/VxPointList.h"
#include "core/model/VxVxspParallelDef.h"

namespace {

using CT = VxVxspDefLineConstraint;

// Receives the reader's callback for a PARALLELDEF block and passes the reader object on to Read
// of its own definition, whose result goes back to the reader.
struct Block : LinkHdl {
  VxVxspParallelDef def;
  int OnBlock(void* o) { return def.Read(static_cast<VxReaderObject*>(o)); }
};

// Parses the text with a Block as the receiver and then assigns its definition to the target, so
// whatever the target held is replaced even if the text has errors. Returns the number of errors
// the reader collected.
int ReadInto(VxVxspParallelDef& target, const std::string& text) {
  TextReader reader(text, "def.txt");
  Block b;
  VxReaderObject block("PARALLELDEF", Link(&b, &Block::OnBlock));
  reader.RegisterObject(block);
  reader.DoProcess(true);
  target = b.def;
  return reader.GetReadErrorCount();
}

// Puts the constraints into one string in list order, each as (line,line:type#number), so that a
// single comparison covers order, line numbers, type and constraint number.
std::string Pairs(const VxVxspDefLineConstraintList& list) {
  std::string s;
  for (const CT* c = list.First(); c; c = c->Next())
    s += "(" + std::to_string(c->lineId1) + "," + std::to_string(c->lineId2) + ":" +
         std::to_string(static_cast<int>(c->constraint)) + "#" + std::to_string(c->GetId()) + ")";
  return s;
}

class ParallelDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each point has X = 10 * number and Y = number, which makes midpoints and lengths easy to
    // work out. The gap before 9 makes 6 and 9 the last two points without being consecutive
    // numbers.
    for (unsigned int id : {3u, 4u, 5u, 6u, 9u}) points.Add(new VxPoint(id, id * 10.0, id * 1.0, 0.0));
  }
  VxPointList points;
};

TEST_F(ParallelDefTest, MakeDefLineRules) {
  VxVxspParallelDef def(&points);
  struct Case {
    unsigned int p1, p2;
    bool made;
    unsigned int id;
  } cases[] = {
      {5, 5, false, 0},   // same point
      {5, 77, false, 0},  // missing point
      {4, 3, true, 1},    // first line gets number 1
      {3, 4, false, 0},   // same pair the other way round
      {3, 5, true, 2},
  };
  // The cases share one definition and depend on their order: (3, 4) is refused only because (4,
  // 3) was made before. Refused pairs use up no number, so (3, 5) gets 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p1) + "-" + std::to_string(c.p2));
    VxVxspDefLine* l = def.MakeDefLine(c.p1, c.p2);
    EXPECT_EQ(l != nullptr, c.made);
    if (l) {
      EXPECT_EQ(l->GetId(), c.id);
    }
  }
  // The next number follows the one in use, not the count: with two lines and the last one
  // numbered 7, the new line gets 8 and not 3.
  def.GetDefLines().Last()->SetId(7);
  EXPECT_EQ(def.MakeDefLine(5, 6)->GetId(), 8u);

  // Without a point list there is nothing to look points up in, so each of these calls must
  // refuse.
  VxVxspParallelDef noList;
  EXPECT_FALSE(noList.IsDefLineValid(3, 4));
  EXPECT_EQ(noList.MakeDefLineFromLastTwoBikos(), nullptr);
  EXPECT_FALSE(noList.HasDefLineWithLastBikos());
}

TEST_F(ParallelDefTest, LastTwoMeasuredPoints) {
  VxVxspParallelDef def(&points);
  EXPECT_FALSE(def.HasDefLineWithLastBikos());
  def.MakeDefLine(3, 9);  // uses the last point, not the pair (6, 9)
  // One line that uses the last point, 9, is enough for this query. The pair (6, 9) is still free,
  // so the line from the last two points can be made below.
  EXPECT_TRUE(def.HasDefLineWithLastBikos());
  VxVxspDefLine* l = def.MakeDefLineFromLastTwoBikos();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->pointId1, 6u);
  EXPECT_EQ(l->pointId2, 9u);
  EXPECT_EQ(l->GetId(), 2u);
  EXPECT_EQ(def.MakeDefLineFromLastTwoBikos(), nullptr);
}

TEST_F(ParallelDefTest, ConstraintQueriesAndRectangle) {
  VxVxspParallelDef def(&points);
  def.MakeDefLine(3, 4);
  def.MakeDefLine(5, 6);
  def.MakeDefLine(3, 5);
  def.MakeDefLine(4, 6);
  ASSERT_NE(def.MakeConstraintDef(2, 1, CT::Parallel), nullptr);
  // The constraint was made as (2, 1) and is found as (1, 2), so the order of the lines does not
  // count. None as the type matches a constraint of another type, while EqualLength does not match
  // Parallel.
  EXPECT_TRUE(def.HasConstraintDef(1, 2, true, CT::None));
  EXPECT_TRUE(def.HasConstraintDef(1, 2, true, CT::Parallel));
  EXPECT_FALSE(def.HasConstraintDef(1, 2, true, CT::EqualLength));
  EXPECT_EQ(def.MakeConstraintDef(1, 2, CT::Parallel), nullptr);
  EXPECT_EQ(def.MakeConstraintDef(1, 1, CT::Parallel), nullptr);
  EXPECT_EQ(def.MakeConstraintDef(1, 9, CT::Parallel), nullptr);
  EXPECT_TRUE(def.HasConstraintDefFromLastTwoLines(CT::None) == false);
  ASSERT_NE(def.MakeConstraintDefFromLastTwoDefLines(CT::Parallel), nullptr);  // (3, 4)
  EXPECT_TRUE(def.HasConstraintDefFromLastTwoLines(CT::Parallel));
  EXPECT_EQ(def.MakeConstraintDefFromLastTwoDefLines(CT::Parallel), nullptr);

  // Reorder so that the trailing parallels are (1, 2) and (3, 4).
  def.GetConstraints().First()->lineId1 = 1;
  def.GetConstraints().First()->lineId2 = 2;
  EXPECT_TRUE(def.MakeLastTwoParallelConstraintsPerpendicular());
  // Each line of one parallel pair is set perpendicular to each line of the other: 2 * 2 = 4 new
  // constraints, numbered 3 to 6 behind the two parallels.
  EXPECT_EQ(Pairs(def.GetConstraints()), "(1,2:1#1)(3,4:1#2)(1,3:2#3)(1,4:2#4)(2,3:2#5)(2,4:2#6)");
  EXPECT_FALSE(def.MakeLastTwoParallelConstraintsPerpendicular());  // last two are perpendicular now
}

TEST_F(ParallelDefTest, ConstraintLineAndRepair) {
  VxVxspParallelDef def(&points);
  def.MakeDefLine(3, 4);
  def.MakeDefLine(5, 6);
  CT* c = def.MakeConstraintDef(1, 2, CT::Parallel);
  VxPoint a, b;
  ASSERT_TRUE(def.GetConstraintLine(a, b, c));
  // The constraint line joins the midpoints of the two lines: (30 + 40) / 2 = 35 for the first,
  // and 55 and 5.5 for points 5 and 6. The start point also carries the number of the first line's
  // first point.
  EXPECT_DOUBLE_EQ(a.X, 35.0);
  EXPECT_EQ(a.GetId(), 3u);
  EXPECT_DOUBLE_EQ(b.X, 55.0);
  EXPECT_DOUBLE_EQ(b.Y, 5.5);
  VxLine3d line;
  ASSERT_TRUE(def.GetLine(line, def.GetDefLines().First()));
  EXPECT_DOUBLE_EQ(line.getLength(), std::sqrt(101.0));
  EXPECT_FALSE(def.GetConstraintLine(a, b, nullptr));

  delete points.Subtract(points.Find(6u, 0));
  VxPoint keep(42);
  EXPECT_FALSE(def.GetConstraintLine(keep, b, c));
  EXPECT_EQ(keep.GetId(), 42u);
  def.CheckAndRepair();
  EXPECT_EQ(def.GetDefLines().Count(), 1);
  EXPECT_EQ(def.GetConstraints().Count(), 0);
}

TEST_F(ParallelDefTest, AssignmentReplacesAndWriteReadsBack) {
  VxVxspParallelDef def(&points);
  def.MakeDefLine(3, 4)->length = 2.5;
  def.MakeDefLine(5, 6)->xAxis = 1;
  def.MakeConstraintDef(1, 2, CT::Parallel)->value = 0.25;

  VxVxspParallelDef other(&points);
  other.MakeDefLine(3, 5);
  other.MakeDefLine(4, 6);
  other.MakeDefLine(3, 6);
  other = def;
  EXPECT_EQ(other.GetDefLines().Count(), 2);
  EXPECT_EQ(other.GetConstraints().Count(), 1);
  // Assignment replaces the old lines, so assigning an object to itself must not empty the lists
  // before they are copied.
  other = other;
  EXPECT_EQ(other.GetDefLines().Count(), 2);

  std::ostringstream os;
  def.Write(os);
  VxVxspParallelDef back;
  // Write puts out only the content of the block, so keyword and braces are added here. Reading
  // needs no point list.
  EXPECT_EQ(ReadInto(back, "PARALLELDEF {\n" + os.str() + "}\n"), 0);
  ASSERT_EQ(back.GetDefLines().Count(), 2);
  const VxVxspDefLine* l = back.GetDefLines().First();
  EXPECT_EQ(l->GetId(), 1u);
  EXPECT_EQ(l->pointId2, 4u);
  EXPECT_DOUBLE_EQ(l->length, 2.5);
  EXPECT_EQ(l->Next()->xAxis, 1);
  EXPECT_TRUE(back.HasXAxisDef());
  // The constraint comes back with number 0, while line numbers survive the round trip;
  // constraints refer to lines by those numbers.
  EXPECT_EQ(Pairs(back.GetConstraints()), "(1,2:1#0)");
  EXPECT_DOUBLE_EQ(back.GetConstraints().First()->value, 0.25);
  std::ostringstream again;
  back.Write(again);
  EXPECT_EQ(again.str(), os.str());
  EXPECT_TRUE(VxVxspParallelDef().Write(again).good());
}

TEST_F(ParallelDefTest, BrokenEntryIsNotAdded) {
  VxVxspParallelDef back;
  const int errors = ReadInto(back, "PARALLELDEF {\n DEFLINE { 1 3 4 0 1.5 }\n DEFLINE { 2 x 4 0 1 }\n}\n");
  EXPECT_GE(errors, 1);
  ASSERT_GE(back.GetDefLines().Count(), 1);
  EXPECT_EQ(back.GetDefLines().First()->pointId1, 3u);
  // The number 2 of the broken entry was read before the wrong token, so a line entered too early
  // would show up here under that number.
  for (const VxVxspDefLine* l = back.GetDefLines().First(); l; l = l->Next()) EXPECT_NE(l->GetId(), 2u);
}

}  // namespace
