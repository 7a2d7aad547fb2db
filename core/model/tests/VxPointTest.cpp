// The point record: construction, copies, ordering, arithmetic, columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include "core/base/VxParser.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPointList.h"

namespace {

using Mask = TVxFormatTable<eVxPointRWMask>;

// Builds a column table from plain numbers and appends the end mark, because a table is handed
// over as a bare pointer and its length is found by that mark.
Mask Columns(std::initializer_list<int> codes) {
  std::vector<eVxPointRWMask> v;
  for (int c : codes) v.push_back(static_cast<eVxPointRWMask>(c));
  v.push_back(VxRWEnd);
  return Mask(v.data());
}

// A point with every field set to a distinct value.
VxPoint Full() {
  VxPoint p(17, 1.5, -2.25, 1e-7, 5);
  p.SetName("P 1");
  p.SetFlag(0x40);
  p.PhotoId = 3;
  p.CameraId = 4;
  // A made-up address that serves only for comparing pointers; it must not be dereferenced.
  p.OwnerPhoto = reinterpret_cast<VxPhoto*>(std::uintptr_t{0x1000});
  // 3, 4 and 0 are chosen so that the combined dS column is a round number: the root of 9 + 16 is
  // 5.
  p.Dx = 3;
  p.Dy = 4;
  p.Dz = 0;
  p.Redu1 = 0.5;
  p.Redu2 = 0.25;
  p.Redu3 = 0.125;
  p.DirX = 1.5f;
  p.DirY = 2.5f;
  p.DirZ = 3.5f;
  p.Mark = 6;
  p.NImo = 7;
  p.Color = 0x00FF00;
  return p;
}

// Compares the data fields exactly and leaves out the list links, which the callers check
// themselves. A new field of the point has to be added here as well as in Full, or the copy tests
// will not notice when it gets lost.
void ExpectSameFields(const VxPoint& a, const VxPoint& b) {
  EXPECT_EQ(a.GetId(), b.GetId());
  EXPECT_STREQ(a.GetName().chars(), b.GetName().chars());
  EXPECT_EQ(a.GetFlag(), b.GetFlag());
  EXPECT_EQ(a.PhotoId, b.PhotoId);
  EXPECT_EQ(a.CameraId, b.CameraId);
  EXPECT_EQ(a.ControlFlags, b.ControlFlags);
  EXPECT_EQ(a.OwnerPhoto, b.OwnerPhoto);
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(a.Z, b.Z);
  EXPECT_EQ(a.Dx, b.Dx);
  EXPECT_EQ(a.Dy, b.Dy);
  EXPECT_EQ(a.Dz, b.Dz);
  EXPECT_EQ(a.Redu1, b.Redu1);
  EXPECT_EQ(a.Redu2, b.Redu2);
  EXPECT_EQ(a.Redu3, b.Redu3);
  EXPECT_EQ(a.DirX, b.DirX);
  EXPECT_EQ(a.DirY, b.DirY);
  EXPECT_EQ(a.DirZ, b.DirZ);
  EXPECT_EQ(a.Mark, b.Mark);
  EXPECT_EQ(a.NImo, b.NImo);
  EXPECT_EQ(a.Color, b.Color);
}

std::string Written(const VxPoint& p, const Mask& mask) {
  std::ostringstream os;
  // The classic locale fixes the decimal point and leaves out digit grouping, whatever global
  // locale the test runs under.
  os.imbue(std::locale::classic());
  p.Write(os, mask);
  return os.str();
}

// One separating blank, then the text right-justified. The text must not be longer than width,
// since the unsigned difference would wrap to a huge count.
std::string Right(const std::string& s, std::size_t width) { return " " + std::string(width - s.size(), ' ') + s; }

}  // namespace

TEST(VxPoint, Construction) {
  const VxPoint zero;
  EXPECT_EQ(zero.GetId(), 0u);
  EXPECT_EQ(zero.X, 0);
  EXPECT_EQ(zero.ControlFlags, 0);
  EXPECT_EQ(zero.OwnerPhoto, nullptr);
  EXPECT_EQ(zero.GetName().length(), 0);
  EXPECT_EQ(zero.Next(), nullptr);

  // The arguments are id, X, Y, Z and control flags; the remaining fields checked here start at
  // zero.
  const VxPoint p(12, 1, 2, 3, 7);
  EXPECT_EQ(p.GetId(), 12u);
  EXPECT_EQ(p.Z, 3);
  EXPECT_EQ(p.ControlFlags, 7);
  EXPECT_EQ(p.PhotoId, 0u);
  EXPECT_EQ(p.Dx, 0);
  EXPECT_EQ(p.GetFlag(), 0);

  const VxVector v = Full().GetAsVector();
  EXPECT_EQ(v, VxVector(1.5, -2.25, 1e-7));
}

TEST(VxPoint, CopiesAreUnlinkedAndAssignmentKeepsThePlace) {
  VxPointList list;
  list.Add(VxPoint(1));
  VxPoint* middle = list.Add(VxPoint(2));
  list.Add(VxPoint(3));

  // The source stands between two neighbours, so copied links would show up as non-null.
  const VxPoint copy(*middle);
  EXPECT_EQ(copy.Next(), nullptr);
  EXPECT_EQ(copy.Previous(), nullptr);
  EXPECT_EQ(copy.GetId(), 2u);

  const VxPoint full = Full();
  const VxPoint fullCopy(full);
  ExpectSameFields(fullCopy, full);

  *middle = full;  // every field, but the links stay
  ExpectSameFields(*middle, full);
  // Were the links copied from the unlinked source, the list would fall apart at this point, hence
  // the checks in both directions.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.First()->Next(), middle);
  EXPECT_EQ(middle->Next(), list.Last());
  EXPECT_EQ(list.Last()->Previous(), middle);
  *middle = *middle;
  // Assigning a point to itself must not clear anything; 17 is the id taken over from Full.
  EXPECT_EQ(middle->GetId(), 17u);

  VxPointList other;
  other.Add(new VxPoint(copy));  // an unlinked copy can join another list
  EXPECT_EQ(other.Count(), 1);
}

TEST(VxPoint, CompareWrapsAndSortsAscending) {
  struct Case {
    unsigned int id, photo, otherId, otherPhoto;
    int expected;
  };
  // The key is id plus photo id in 32 bits, and the result is the difference of the two keys read
  // as signed. For 10+1 against 1+5 that is 11 - 6 = 5; for 0xFFFFFFFF against 1 it is 0xFFFFFFFE,
  // which reads as -2. Ids more than half the range apart therefore do not sort by their plain
  // value.
  const Case cases[] = {
      {5, 0, 3, 0, 2},
      {3, 0, 5, 0, -2},
      {3, 2, 2, 3, 0},             // equal keys
      {10, 1, 1, 5, 5},            // photo id plus id
      {0xFFFFFFFFu, 0, 1, 0, -2},  // wraps: sorts before 1
      {1, 0, 0xFFFFFFFFu, 0, 2},
      {0x80000000u, 0, 0, 0, INT32_MIN},  // the difference read as signed
      {0xFFFFFFFFu, 1, 0, 0, 0},          // the sum wraps to 0
  };
  for (const Case& c : cases) {
    VxPoint a(c.id), b(c.otherId);
    a.PhotoId = c.photo;
    b.PhotoId = c.otherPhoto;
    // The cast selects the overload for the list node base, to which a null pointer compares as
    // equal.
    EXPECT_EQ(a.Compare(static_cast<const VxListnode*>(&b)), c.expected)
        << c.id << "+" << c.photo << " vs " << c.otherId << "+" << c.otherPhoto;
  }
  EXPECT_EQ(VxPoint(4).Compare(static_cast<const VxListnode*>(nullptr)), 0);

  // Sorted insertion runs ascending; equal keys keep their arrival order.
  VxPointList list;
  const unsigned int ids[] = {9, 3, 7, 1};
  // The ids arrive as 9, 3, 7, 1, so insertion has to work at the front, in the middle and at the
  // end.
  for (unsigned int id : ids) list.SortedInsert(new VxPoint(id));
  // Both new points have the key 5, as 3 + 2 and 2 + 3, so they belong between 3 and 7 with a,
  // inserted first, in front.
  VxPoint* a = new VxPoint(3);
  a->PhotoId = 2;
  VxPoint* b = new VxPoint(2);
  b->PhotoId = 3;
  list.SortedInsert(a);
  list.SortedInsert(b);
  std::string order;
  for (const VxPoint* p = list.First(); p; p = p->Next())
    order += std::to_string(p->GetId()) + (p->PhotoId ? "/" + std::to_string(p->PhotoId) : "") + " ";
  EXPECT_EQ(order, "1 3 3/2 2/3 7 9 ");
  list.Sort();
  EXPECT_EQ(list.First()->GetId(), 1u);
  EXPECT_EQ(list.Last()->GetId(), 9u);
}

TEST(VxPoint, ArithmeticChangesOnlyTheNamedFields) {
  const VxPoint a = Full();
  VxPoint b(99, 10, 20, 30, 0);
  b.Dx = 0.04;
  b.Dy = 0.06;
  b.Dz = 2;
  b.Redu1 = 100;
  b.Color = 1;

  struct Case {
    const char* op;
    VxPoint result;
    double x, y, z, dx, dy, dz;
  };
  // Sum and difference treat the accuracies like the coordinates, so Dz becomes 0 - 2 = -2 for
  // "-". The midpoint halves both: Dx is (3 + 0.04) / 2 = 1.52. Scaling by a number leaves the
  // accuracies at 3, 4 and 0.
  const Case cases[] = {
      {"+", a + b, 11.5, 17.75, 30 + 1e-7, 3.04, 4.06, 2},
      {"-", a - b, -8.5, -22.25, 1e-7 - 30, 2.96, 3.94, -2},
      {"%", a % b, 5.75, 8.875, (1e-7 + 30) * 0.5, 1.52, 2.03, 1},
      {"*", a * 2.0, 3, -4.5, 2e-7, 3, 4, 0},
      {"/", a / 4.0, 0.375, -0.5625, 2.5e-8, 3, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    VxPoint expected = a;
    expected.X = c.x;
    expected.Y = c.y;
    expected.Z = c.z;
    expected.Dx = c.dx;
    expected.Dy = c.dy;
    expected.Dz = c.dz;
    EXPECT_DOUBLE_EQ(c.result.X, c.x);
    EXPECT_DOUBLE_EQ(c.result.Z, c.z);
    EXPECT_DOUBLE_EQ(c.result.Dx, c.dx);
    EXPECT_DOUBLE_EQ(c.result.Dy, c.dy);
    // The computed fields are taken over from the result because ExpectSameFields compares exactly
    // and rounding may differ from the literals. What remains under test is that id, name, flags
    // and the other fields still come from a.
    expected.X = c.result.X;
    expected.Y = c.result.Y;
    expected.Z = c.result.Z;
    expected.Dx = c.result.Dx;
    expected.Dy = c.result.Dy;
    expected.Dz = c.result.Dz;
    ExpectSameFields(c.result, expected);  // everything else is a's
    EXPECT_EQ(c.result.Next(), nullptr);
  }
  // Midpoint of accuracies 0.02 and 0.04 is 0.03, with a's id and name.
  VxPoint p(1), q(2);
  p.SetName("a");
  p.Dx = 0.02;
  q.Dx = 0.04;
  EXPECT_DOUBLE_EQ((p % q).Dx, 0.03);
  EXPECT_STREQ((p % q).GetName().chars(), "a");
}

TEST(VxPoint, UnitConversion) {
  VxPoint p = Full();
  p.X = 1500;
  p.Y = -3000;
  // The factor is 0.001, so 1500 becomes 1.5 and the Z of 1e-7 becomes 1e-10.
  ConvertUnit(&p, VxUnitMillimeter, VxUnitMeter);
  EXPECT_DOUBLE_EQ(p.X, 1.5);
  EXPECT_DOUBLE_EQ(p.Y, -3.0);
  EXPECT_DOUBLE_EQ(p.Z, 1e-10);
  EXPECT_EQ(p.Dx, 3);  // accuracies stay
  VxPoint f(1, 1, 2, 3);
  ConvertUnit(&f, VxUnitFoot, VxUnitInch);
  EXPECT_DOUBLE_EQ(f.Z, 36);
  // X was 1 foot, is 12 inches after the conversion, and becomes 6 here.
  MultiplyVxPoint(&f, 0.5);
  EXPECT_DOUBLE_EQ(f.X, 6);
  // Null points must be tolerated; these two calls pass if nothing crashes.
  ConvertUnit(static_cast<VxPoint*>(nullptr), VxUnitFoot, VxUnitInch);
  MultiplyVxPoint(nullptr, 2);
}

TEST(VxPoint, GoldenColumnsAndHeader) {
  const VxPoint p = Full();
  struct Case {
    int code;
    std::string text;
  };
  // Codes 10 to 12 are the coordinates, and 16 is the combined accuracy, 5 for this point. The
  // quoted name is padded on the right, the numbers on the left.
  const Case cases[] = {
      {1, Right("17", 10)},     {2, " \"P 1\"" + std::string(16, ' ')},
      {10, Right("1.5", 21)},   {11, Right("-2.25", 21)},
      {12, Right("1e-07", 21)}, {16, Right("5", 24)},
      {13, Right("3", 24)},     {21, ""},  // codes without a column write nothing
  };
  for (const Case& c : cases) EXPECT_EQ(Written(p, Columns({c.code})), c.text) << c.code;

  const Mask all = Columns({1, 2, 10, 11, 12, 16});
  EXPECT_EQ(Written(p, all), Right("17", 10) + " \"P 1\"" + std::string(16, ' ') + Right("1.5", 21) +
                                 Right("-2.25", 21) + Right("1e-07", 21) + Right("5", 24));

  // Precision 16 stays set; alignment is left after a name column.
  std::ostringstream os;
  // The name column comes last, so its left alignment is what remains on the stream afterwards.
  p.Write(os, Columns({10, 2}));
  EXPECT_EQ(os.precision(), 16);
  EXPECT_TRUE(os.flags() & std::ios_base::left);
  os.str("");
  os << w8 << 0.1;
  // With 16 digits 0.1 prints as 0.1, while 17 would show 0.10000000000000001. The number is
  // right-justified although the name column left the stream aligned left.
  EXPECT_EQ(os.str(), Right("0.1", 10));

  std::ostringstream header;
  header << all;
  // Each heading is as wide as its column, for example 1 + 21 characters for the name against 1 +
  // 5 + 16 in the data, so the headings stand above their values.
  EXPECT_EQ(header.str(), Right("#", 10) + Right("Name", 21) + Right("   X", 21) + Right("   Y", 21) +
                              Right("   Z", 21) + Right("  dS", 24));
  std::ostringstream empty;
  empty << Mask();
  EXPECT_EQ(empty.str(), "");

  // A quote inside a name cannot end the quoted text early.
  VxPoint q(1);
  q.SetName("a\"b");
  // One character replaces one character, so the padding stays the same.
  EXPECT_EQ(Written(q, Columns({2})), " \"a'b\"" + std::string(16, ' '));
  // Ids are written unsigned.
  EXPECT_EQ(Written(VxPoint(4000000000u), Columns({1})), Right("4000000000", 10));
}

TEST(VxPoint, ReadTakesOneTokenPerColumn) {
  std::istringstream is("4000000000 \"name with blanks\" 1 2.5 -3e2 99 }");
  VxParser parser;
  // Read expects the parser to stand on the first value already, so the first token is fetched
  // beforehand.
  parser.ParseForToken(is);
  VxPoint p;
  // A preset accuracy shows that the 99 of the dS column is consumed without being stored.
  p.Dx = 3;
  EXPECT_EQ(p.Read(parser, is, Columns({1, 2, 10, 11, 12, 16})), 1);
  // This id lies above the signed 32-bit range and has to survive as unsigned.
  EXPECT_EQ(p.GetId(), 4000000000u);
  EXPECT_STREQ(p.GetName().chars(), "name with blanks");
  EXPECT_EQ(p.X, 1);
  EXPECT_EQ(p.Y, 2.5);
  EXPECT_EQ(p.Z, -300);
  EXPECT_EQ(p.Dx, 3);  // dS is discarded
  // After the last column the parser has moved on to the next token, so a caller can test for the
  // end of the block directly.
  EXPECT_EQ(parser.GetToken().GetType(), VxTokenBlockEnd);

  // A wrong token raises the status; the fields read before it stay.
  std::istringstream bad("5 word 7");
  VxParser p2;
  p2.ParseForToken(bad);
  VxPoint q;
  try {
    // The id is stored before "word" turns up in place of X. A caller that catches the status is
    // left with a partly filled point.
    q.Read(p2, bad, Columns({1, 10, 11}));
    FAIL();
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserErrorNotSpecifiedToken);
  }
  EXPECT_EQ(q.GetId(), 5u);
  // A name column needs a quoted string.
  std::istringstream unquoted("5 name");
  VxParser p3;
  p3.ParseForToken(unquoted);
  EXPECT_THROW(q.Read(p3, unquoted, Columns({1, 2})), VxParserStatus);
  // A float is not an id.
  std::istringstream floatId("5.5");
  VxParser p4;
  p4.ParseForToken(floatId);
  EXPECT_THROW(q.Read(p4, floatId, Columns({1})), VxParserStatus);
}

TEST(VxFormatTable, ColumnsAndUnits) {
  Mask t = Columns({1, 13, 14, 17});
  EXPECT_EQ(t.Size(), 4);
  EXPECT_EQ(t[1], VxRWDx);
  EXPECT_EQ(t[4], VxRWEnd);
  EXPECT_EQ(t[-1], VxRWEnd);
  // HasEntry gives the zero-based position of a column, or -1. An index outside the table, as
  // above, yields the end mark instead.
  EXPECT_EQ(t.HasEntry(VxRWRedu1), 3);
  EXPECT_EQ(t.HasEntry(VxRWX), -1);

  EXPECT_EQ(t.SetUnit(VxRWDx, VxUnitMeter, VxUnitMillimeter), 1);
  EXPECT_EQ(t.GetUnit(VxRWDx), VxUnitMillimeter);
  // An enum argument looks a column up by its code, a plain int by its position; both reach the
  // same column here.
  EXPECT_EQ(t.GetUnit(1), VxUnitMillimeter);
  // The column holds metres and shows millimetres, so 0.002 becomes 2. A column not in the table
  // hands the value back unconverted.
  EXPECT_DOUBLE_EQ(t.GetDisplayValue(VxRWDx, 0.002), 2.0);
  EXPECT_EQ(t.GetDisplayValue(VxRWX, 0.002), 0.002);  // no such column
  // Setting a unit for a missing column reports -1 and adds nothing.
  EXPECT_EQ(t.SetUnit(VxRWDz, VxUnitMeter, VxUnitMillimeter), -1);
  EXPECT_EQ(t.GetUnit(VxRWDz), VxUnitNone);
  t.SetUnit(3, VxUnitCentimeter);  // display unit of column 3
  EXPECT_EQ(t.GetUnit(3), VxUnitCentimeter);
  t.SetUnit(9, VxUnitCentimeter);  // out of range: nothing
  EXPECT_EQ(t.GetUnit(9), VxUnitNone);

  // Copies take the columns only.
  Mask copy(t);
  EXPECT_EQ(copy.Size(), 4);
  // Unit settings have to be made again on a copy, even though its columns are the same.
  EXPECT_EQ(copy.GetUnit(VxRWDx), VxUnitNone);
  Mask assigned;
  assigned = t;
  EXPECT_EQ(assigned[3], VxRWRedu1);
  EXPECT_EQ(assigned.GetUnit(1), VxUnitNone);

  // SetTable again: the unit pairs of the first layout are gone.
  const eVxPointRWMask second[] = {VxRWDx, VxRWX, VxRWEnd};
  t.SetTable(second);
  // Dx is in the new layout too, at position 0, but its earlier unit must not come back.
  EXPECT_EQ(t.Size(), 2);
  EXPECT_EQ(t.GetUnit(VxRWDx), VxUnitNone);
  // Assigning a null table empties the object.
  t = static_cast<const eVxPointRWMask*>(nullptr);
  EXPECT_EQ(t.Size(), 0);
  // The end mark comes first, so the X behind it does not count.
  const eVxPointRWMask none[] = {VxRWEnd, VxRWX};
  t.SetTable(none);
  EXPECT_EQ(t.Size(), 0);
  t.AddUnitEntry(VxUnitMeter, VxUnitFoot);  // a pair without a column
  EXPECT_EQ(t.Size(), 0);
  t.DelTable();
  // An emptied table can still be queried and answers with no unit.
  EXPECT_EQ(t.GetUnit(0), VxUnitNone);
}
