// Point lists: masks, reading and writing blocks of points, Find, copies, and
// the matrix operations that take points.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPointList.h"

namespace {

using Mask = TVxFormatTable<eVxPointRWMask>;

Mask Columns(std::initializer_list<int> codes) {
  std::vector<eVxPointRWMask> v;
  for (int c : codes) v.push_back(static_cast<eVxPointRWMask>(c));
  v.push_back(VxRWEnd);
  return Mask(v.data());
}

// Reads a MEASUREMENTS block into a list with the given mask, then AFTER.
struct Block : LinkHdl {
  VxPointList list;
  int after = 0;
  std::string lines;  // the errors of the last Read as status@line
  int OnPoints(void* o) { return list.Read(static_cast<VxReaderObject*>(o)); }

  std::string Read(const std::string& text) {
    TextReader reader(text, "points.txt");
    VxReaderObject points("MEASUREMENTS", Link(this, &Block::OnPoints));
    VxReaderObject tail("AFTER", &after);
    reader.RegisterObject(points);
    reader.RegisterObject(tail);
    reader.DoProcess(true);
    std::string errors;
    lines.clear();
    for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next()) {
      errors += (errors.empty() ? "" : " ") + std::to_string(e->GetStatus());
      lines += (lines.empty() ? "" : " ") + std::to_string(e->GetStatus()) + "@" + std::to_string(e->GetLine());
    }
    return errors;
  }
};

std::string Ids(const VxPointList& list) {
  std::string s;
  for (const VxPoint* p = list.First(); p; p = p->Next()) s += std::to_string(p->GetId()) + " ";
  return s;
}

}  // namespace

TEST(VxPointList, ReadEndsAtTheBlockEndAndKeepsItCurrent) {
  std::istringstream is("1 1.5 2 2 3 4 }");
  VxParser parser;
  parser.ParseForToken(is);
  VxPointList list;
  list.SetMask(Columns({1, 10, 11}));
  EXPECT_EQ(list.Read(parser, is), 1);
  EXPECT_EQ(parser.GetToken().GetType(), VxTokenBlockEnd);
  EXPECT_EQ(Ids(list), "1 2 ");
  EXPECT_EQ(list.Last()->Y, 4);

  // An incomplete last point is dropped at the "}".
  std::istringstream cut("1 1.5 2 2 3 }");
  VxParser p2;
  p2.ParseForToken(cut);
  VxPointList l2;
  l2.SetMask(Columns({1, 10, 11}));
  EXPECT_EQ(l2.Read(p2, cut), 1);
  EXPECT_EQ(Ids(l2), "1 ");

  // Any other failure is raised again; the points before it stay.
  std::istringstream bad("1 1.5 2 2 x 4 }");
  VxParser p3;
  p3.ParseForToken(bad);
  VxPointList l3;
  l3.SetMask(Columns({1, 10, 11}));
  try {
    l3.Read(p3, bad);
    FAIL();
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserErrorNotSpecifiedToken);
  }
  EXPECT_EQ(Ids(l3), "1 ");

  // A mask that takes no token reads nothing and never loops.
  std::istringstream some("1 2 }");
  VxParser p4;
  p4.ParseForToken(some);
  VxPointList l4;
  EXPECT_THROW(l4.Read(p4, some), VxParserStatus);
  EXPECT_EQ(l4.Count(), 0);
  std::istringstream closed("}");
  VxParser p5;
  p5.ParseForToken(closed);
  EXPECT_EQ(l4.Read(p5, closed), 1);
}

TEST(VxPointList, WriteAndReadBackThroughTheReader) {
  VxPointList list;
  list.SetMask(Columns({1, 2, 10, 11, 12, 16}));
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> d(-1e5, 1e5);
  for (unsigned int id = 1; id <= 5; ++id) {
    VxPoint p(id * 1000000000u, d(rng), d(rng), d(rng) * 1e-9);
    p.SetName(id == 2 ? String("") : String("pt ") + String(std::to_string(id).c_str()));
    p.Dx = 0.3;
    list.Add(p);
  }
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << s12 << "MEASUREMENTS" << VxBeginBlockNL;
  list.Write(os);
  os << VxEndBlockNL << Vxendl << s12 << "AFTER" << w4 << 8 << Vxendl;
  const std::string text = os.str();
  // Vxendl between two points, none after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 4 + 1 + 1);

  Block b;
  b.list.SetMask(list.GetMask());
  EXPECT_EQ(b.Read(text), "") << text;
  EXPECT_EQ(b.after, 8);
  ASSERT_EQ(b.list.Count(), 5);
  const VxPoint* q = b.list.First();
  for (const VxPoint* p = list.First(); p; p = p->Next(), q = q->Next()) {
    EXPECT_EQ(q->GetId(), p->GetId());
    EXPECT_STREQ(q->GetName().chars(), p->GetName().chars());
    // 16 significant digits: within the last digit
    EXPECT_NEAR(q->X, p->X, 1e-15 * std::fabs(p->X));
    EXPECT_NEAR(q->Z, p->Z, 1e-15 * std::fabs(p->Z));
    EXPECT_EQ(q->Dx, 0);  // dS is not stored
  }

  // A wrong token inside the block is recorded and stops reading.
  Block bad;
  bad.list.SetMask(Columns({1, 10}));
  EXPECT_EQ(bad.Read("MEASUREMENTS {\n 1 2.5\n 2 word\n}\nAFTER 3\n"), "5");
  EXPECT_EQ(Ids(bad.list), "1 ");
}

// A row cut short by the block's "}" is dropped and reported with its line;
// an empty row (the "}" right away) is the normal end.
TEST(VxPointList, RowCutByTheBlockEndIsAReaderError) {
  const struct {
    const char* what;
    const char* text;
    const char* errors;
    const char* ids;
  } cases[] = {
      {"complete rows", "MEASUREMENTS {\n 3 8 5.0 6.0 0 0\n}\nAFTER 1\n", "", "8 "},
      {"empty block", "MEASUREMENTS { }\nAFTER 1\n", "", ""},
      {"cut after four tokens", "MEASUREMENTS {\n 3 7 1 2 0 0\n 3 8 5.0 6.0 }\nAFTER 1\n", "5@3", "7 "},
      {"cut after one token", "MEASUREMENTS {\n 3 7 1 2 0 0\n 3\n}\nAFTER 1\n", "5@4", "7 "},
      {"cut after five tokens", "MEASUREMENTS { 3 9 1 2 0 }\nAFTER 1\n", "5@1", ""},
  };
  for (const auto& c : cases) {
    Block b;
    b.list.SetMask(Columns({8, 1, 10, 11, 13, 14}));
    b.Read(c.text);
    EXPECT_EQ(b.lines, c.errors) << c.what;
    EXPECT_EQ(Ids(b.list), c.ids) << c.what;
    EXPECT_EQ(b.after, 1) << c.what;  // the "}" stays for the reader
  }
}

TEST(VxPointList, FindForwardThenBackward) {
  VxPointList list;
  const unsigned int ids[] = {7, 5, 7, 9, 7};
  const unsigned int photos[] = {1, 0, 3, 0, 2};
  VxPoint* at[5];
  for (int i = 0; i < 5; ++i) {
    at[i] = list.Add(VxPoint(ids[i]));
    at[i]->PhotoId = photos[i];
  }
  struct Case {
    unsigned int id, photo;
    int start;  // -1: none
    int expected;
  };
  const Case cases[] = {
      {7, 0, -1, 0},  {7, 3, -1, 2},  {7, 2, -1, 4},
      {8, 0, -1, -1}, {7, 4, -1, -1}, {7, 0, 3, 4},  // forward from the start
      {7, 3, 4, 2},                                  // nothing after the start: backward
      {7, 1, 2, 0},                                  // all points after the start are tried first
      {7, 3, 2, 2},                                  // the start itself matches
      {5, 0, 4, 1},   {9, 0, 0, 3},   {6, 0, 2, -1},
  };
  for (const Case& c : cases) {
    VxPoint* found = list.Find(c.id, c.photo, c.start < 0 ? nullptr : at[c.start]);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : at[c.expected]) << c.id << "/" << c.photo << " from " << c.start;
  }
  VxPointList empty;
  EXPECT_EQ(empty.Find(7), nullptr);
  at[3]->SetName("Nine");
  EXPECT_EQ(list.Find(String("nine"), false), at[3]);
  EXPECT_EQ(list.Find(String("nine"), true), nullptr);
}

TEST(VxPointList, CopiesAndMask) {
  VxPointList list;
  list.SetMask(Columns({1, 10, 11}));
  list.SetUnit(VxRWX, VxUnitMeter, VxUnitMillimeter);
  list.Add(VxPoint(1, 1, 2));
  list.Add(VxPoint(2, 3, 4));
  const VxPointList copy(list);
  EXPECT_EQ(Ids(copy), "1 2 ");
  EXPECT_EQ(copy.GetMask().Size(), 3);
  EXPECT_EQ(copy.GetUnit(VxRWX), VxUnitNone);  // columns only
  EXPECT_NE(copy.First(), list.First());
  VxPointList assigned;
  assigned.Add(VxPoint(9));
  assigned = list;
  EXPECT_EQ(Ids(assigned), "1 2 ");
  EXPECT_EQ(assigned.GetMask()[2], VxRWY);
  Mask& m = assigned.SetMask(Columns({12}));
  EXPECT_EQ(&m, &assigned.GetMask());
  EXPECT_EQ(assigned.GetMask().Size(), 1);

  std::vector<std::string> lines;
  VxSetDebugSink([&lines](const char* t) { lines.emplace_back(t); });
  list.DbgPrintf("points");
  VxResetDebugSink();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "points");
  EXPECT_EQ(lines[2], "2  3.0000 4.0000 0.0000 0.0000 0.0000 0.0000");
}

TEST(VxPointList, MatrixOperationsOnPoints) {
  VxMatrix shift(3, 3);
  shift.SetIdent().SetElem(1, 3, 10.0);
  shift.SetElem(3, 3, 2.0);  // weight 2 halves the result
  VxPoint p(1, 4, 6, 9);
  EXPECT_TRUE(shift.PTrans2D(&p));
  EXPECT_EQ(p.X, 7);
  EXPECT_EQ(p.Y, 3);
  EXPECT_EQ(p.Z, 9);

  VxPointList list;
  list.Add(VxPoint(1, 2, 0));
  list.Add(VxPoint(2, 0, 2));
  VxMatrix singular(3, 3);
  singular.SetIdent().SetElem(3, 3, 0.0);
  singular.SetElem(3, 1, 1.0);                 // w = x: the second point has w 0
  EXPECT_EQ(Transform2D(&list, singular), 2);  // all points are counted
  EXPECT_EQ(list.First()->X, 1);
  EXPECT_EQ(list.Last()->Y, 2);  // left unchanged
  EXPECT_EQ(Transform2D(nullptr, singular), 0);
  VxPointList empty;
  EXPECT_EQ(Transform3D(&empty, singular), 0);

  VxMatrix h(4, 4);
  h.SetIdent().SetElem(3, 4, -5.0);
  EXPECT_EQ(Transform3D(&list, h), 2);
  EXPECT_EQ(list.First()->Z, -5);
  VxPoint q(1, 1, 2, 3);
  EXPECT_TRUE(h.PTrans3D(&q));
  EXPECT_EQ(q.Z, -2);
  EXPECT_FALSE(h.PTrans3D(static_cast<VxPoint*>(nullptr)));

  // Vectors made from a point, by type.
  const VxPoint pt(0, 2, 3, 7);
  EXPECT_EQ(VxVector(pt, eVxVec2dDirection), VxVector(2, 3, 0));
  EXPECT_EQ(VxVector(pt, eVxVec2dPoint), VxVector(2, 3, 1));
  EXPECT_EQ(VxVector(pt, eVxVec3d), VxVector(2, 3, 7));
  EXPECT_EQ(VxVector(pt, eVxVec3dHomogeneous), VxVector(2, 3, 7, 0));
}
