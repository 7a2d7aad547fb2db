// Storage, element access and arithmetic of VxMatrix and VxVector, and the
// fixed-size _MVector/_MMatrix.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/MVector.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/tests/AllocCounter.h"

namespace {

// Element (r, c) gets the value 10 * r + c, so a value names its own position: 23 sits in row 2,
// column 3. The values stay distinct up to ten columns; with eleven, (1, 11) and (2, 1) would both
// be 21.
VxMatrix Seq(int rows, int cols) {
  VxMatrix m(rows, cols);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) m.SetElem(r, c, 10 * r + c);
  return m;
}

// Compares only as many columns as values are given, so a shorter list checks the start of a row.
// The message prints c - 1 because c has already moved on by then.
void ExpectRow(const VxMatrix& m, int r, std::initializer_list<double> values) {
  int c = 1;
  for (double v : values) EXPECT_EQ(m.GetElem(r, c++), v) << "row " << r << " column " << c - 1;
}

}  // namespace

TEST(VxMatrix, StorageAndIndexing) {
  const VxMatrix m = Seq(3, 3);
  // Row-major, numbered from 1: m[2][3] is element (2, 3), the sixth stored.
  EXPECT_EQ(m[2][3], 23);
  // Zero-based offset: (2 - 1) * 3 + (3 - 1) = 5.
  EXPECT_EQ(m.Data()[5], 23);
  EXPECT_EQ(m.GetElemZeroIndex(1, 2), 23);
  EXPECT_EQ(m.GetZeilen(), 3);
  EXPECT_EQ(m.GetSpalten(), 3);

  VxMatrix w(2, 2);
  w[1][2] = 5.0;
  EXPECT_EQ(w.GetElem(1, 2), 5.0);
  EXPECT_EQ(w.SetElem(2, 1, 7.0), 7.0);

  const double values[] = {1, 2, 3, 4, 5, 6};
  VxMatrix s(values, 2, 3);
  ExpectRow(s, 1, {1, 2, 3});
  ExpectRow(s, 2, {4, 5, 6});
  // The same six numbers are now split as 3 x 2, so Set changes the dimensions as well as the
  // elements, and row 3 becomes 5, 6.
  s.Set(values, 3, 2);
  EXPECT_EQ(s.GetZeilen(), 3);
  ExpectRow(s, 3, {5, 6});
}

TEST(VxMatrix, LinesAreRowsAndRowsAreColumns) {
  VxMatrix m(3, 3);
  m.SetRow(1, VxVector(1, 2, 3));   // first column
  // Overwrites element (3, 1), which SetRow had set to 3. That is why reading the first column
  // back gives 1, 2, 7.
  m.SetLine(3, VxVector(7, 8, 9));  // third row
  ExpectRow(m, 1, {1, 0, 0});
  ExpectRow(m, 2, {2, 0, 0});
  ExpectRow(m, 3, {7, 8, 9});
  VxVector v(3);
  m.GetRow(1, v);
  EXPECT_EQ(v, VxVector(1, 2, 7));
  m.GetLine(3, v);
  EXPECT_EQ(v, VxVector(7, 8, 9));
}

TEST(VxMatrix, RowOperations) {
  VxMatrix m = Seq(3, 3);
  // The arguments are line, first column, factor and last column; -1 as the last column means up
  // to the end of the row.
  m.MultLine(2, 1, 3.0, -1);
  ExpectRow(m, 2, {63, 66, 69});
  // Adds -0.5 times row 1 to row 3 from column 2 on. Column 1 keeps 31, and column 2 becomes 32 -
  // 0.5 * 12 = 26.
  m.AddLines(3, 1, 2, -0.5, -1);
  ExpectRow(m, 3, {31, 32 - 6, 33 - 6.5});
  m.MultLine(1, 3, 100.0, 2);  // last < first: nothing
  m.AddLines(1, 2, 3, 100.0, 2);
  ExpectRow(m, 1, {11, 12, 13});
  m.SwapLines(1, 3);
  ExpectRow(m, 1, {31, 26, 26.5});
  ExpectRow(m, 3, {11, 12, 13});
}

TEST(VxMatrix, IsIdentCountsTheZeroMatrix) {
  VxMatrix m(4, 4);
  EXPECT_TRUE(m.IsIdent());  // panorama cameras without orientation rely on this
  m.SetIdent();
  EXPECT_TRUE(m.IsIdent());
  m.SetElem(2, 2, 2.0);
  EXPECT_FALSE(m.IsIdent());
  // Even 1e-12 off the diagonal counts as a difference, so the comparison works without a
  // tolerance.
  m.SetIdent().SetElem(1, 3, 1e-12);
  EXPECT_FALSE(m.IsIdent());
  VxMatrix r(2, 3);
  // For a matrix that is not square, the ones stand where row and column number agree.
  EXPECT_TRUE(r.SetIdent().IsIdent());
  ExpectRow(r, 2, {0, 1, 0});
}

TEST(VxMatrix, StorageSwitchesBetweenInlineAndHeap) {
  VxMatrix m(4, 4);
  // Inline storage is recognised by its address: the elements lie within the bytes of the object
  // itself. Sixteen elements fit there, while the twenty of a 5 x 4 matrix do not.
  const double* inlineData = m.Data();
  EXPECT_TRUE(inlineData >= reinterpret_cast<const double*>(&m) &&
              inlineData < reinterpret_cast<const double*>(&m + 1));
  const VxMatrix big = Seq(5, 4);
  m = big;  // different size: the target becomes 5 x 4 on the heap
  EXPECT_EQ(m.GetZeilen(), 5);
  EXPECT_EQ(m.GetSpalten(), 4);
  EXPECT_FALSE(m.Data() >= reinterpret_cast<const double*>(&m) && m.Data() < reinterpret_cast<const double*>(&m + 1));
  ExpectRow(m, 5, {51, 52, 53, 54});
  m = Seq(2, 3);  // back to inline
  EXPECT_EQ(m.GetZeilen(), 2);
  EXPECT_EQ(m.Data(), inlineData);
  ExpectRow(m, 2, {21, 22, 23});
}

TEST(VxMatrix, AssignmentBetweenSizes) {
  struct Case {
    int tr, tc, sr, sc;
  };
  // The pairs cover equal sizes, changes within the inline buffer, inline to heap and back, heap
  // to a smaller heap size, the same element count with swapped dimensions, and an empty target.
  const Case cases[] = {{3, 3, 3, 3},   {3, 3, 4, 4},   {4, 4, 3, 3}, {3, 3, 10, 10},
                        {10, 10, 3, 3}, {10, 10, 8, 8}, {2, 3, 3, 2}, {0, 0, 5, 5}};
  for (const Case& c : cases) {
    VxMatrix target = Seq(c.tr, c.tc);
    const VxMatrix source = Seq(c.sr, c.sc);
    target = source;
    ASSERT_EQ(target.GetZeilen(), c.sr);
    ASSERT_EQ(target.GetSpalten(), c.sc);
    for (int r = 1; r <= c.sr; ++r)
      for (int k = 1; k <= c.sc; ++k) EXPECT_EQ(target.GetElem(r, k), source.GetElem(r, k));
    VxMatrix moved(std::move(target));
    EXPECT_EQ(moved.GetZeilen(), c.sr);
    EXPECT_EQ(moved.GetElem(c.sr, c.sc), source.GetElem(c.sr, c.sc));
    // Has the size the target started with, so the move assignment meets the same change of
    // storage as the copy assignment did.
    VxMatrix other = Seq(c.tr, c.tc);
    other = std::move(moved);
    EXPECT_EQ(other.GetSpalten(), c.sc);
    EXPECT_EQ(other.GetElem(c.sr, c.sc), source.GetElem(c.sr, c.sc));
  }
  VxMatrix self = Seq(5, 5);
  // A 5 x 5 matrix lives on the heap, so an assignment that released the old elements before
  // copying would lose them here.
  self = *&self;
  EXPECT_EQ(self.GetElem(5, 5), 55);

  VxVector v(1, 2, 3);
  // A single integer is a size, whereas three or four numbers are the elements themselves.
  v = VxVector(7);
  EXPECT_EQ(v.GetSize(), 7);
  v = VxVector(4, 5, 6, 7);
  EXPECT_EQ(v, VxVector(4, 5, 6, 7));
}

TEST(VxMatrix, Arithmetic) {
  const VxMatrix a = Seq(2, 3);
  const VxMatrix b = Seq(3, 2);
  const VxMatrix p = a * b;
  ASSERT_EQ(p.GetZeilen(), 2);
  ASSERT_EQ(p.GetSpalten(), 2);
  // (11 12 13) . (11 21 31) and so on.
  ExpectRow(p, 1, {11 * 11 + 12 * 21 + 13 * 31, 11 * 12 + 12 * 22 + 13 * 32});
  ExpectRow(p, 2, {21 * 11 + 22 * 21 + 23 * 31, 21 * 12 + 22 * 22 + 23 * 32});

  const VxMatrix t = a.Transpose();
  EXPECT_EQ(t.GetZeilen(), 3);
  ExpectRow(t, 3, {13, 23});

  ExpectRow(a + a, 2, {42, 44, 46});
  ExpectRow(a - a * 0.5, 1, {5.5, 6, 6.5});
  ExpectRow(2.0 * a, 1, {22, 24, 26});
  ExpectRow(a / 4.0, 1, {2.75, 3, 3.25});

  VxMatrix sq = Seq(2, 2);
  VxMatrix rot(2, 2);
  rot.SetElem(1, 2, 1.0);
  rot.SetElem(2, 1, 1.0);
  // The factor is applied from the right. Applied from the left it would swap the rows, and row 1
  // would be 21, 22.
  sq *= rot;  // swaps the columns
  ExpectRow(sq, 1, {12, 11});

  const VxVector mv = a * VxVector(1, 0, -1);
  ASSERT_EQ(mv.GetSize(), 2);
  EXPECT_EQ(mv[1], -2);
  EXPECT_EQ(mv[2], -2);
}

TEST(VxVector, ElementsAndArithmetic) {
  VxVector v(1, 2, 3);
  EXPECT_EQ(v.GetSize(), 3);
  EXPECT_EQ(v[2], 2);
  v[2] = 5;
  EXPECT_EQ(v.GetElem(2), 5);
  v.SetElem(1, -1);
  EXPECT_EQ(v + VxVector(1, 1, 1), VxVector(0, 6, 4));
  EXPECT_EQ(v - VxVector(1, 1, 1), VxVector(-2, 4, 2));
  EXPECT_EQ(v * 2.0, VxVector(-2, 10, 6));
  EXPECT_EQ(2.0 * v, VxVector(-2, 10, 6));
  EXPECT_EQ(VxVector(2, 4, 8) / 4.0, VxVector(0.5, 1, 2));
  // Vectors of different length are unequal even though the first three elements match.
  EXPECT_TRUE(VxVector(1, 2, 3) != VxVector(1, 2, 3, 0));
  EXPECT_FALSE(VxVector(1, 2, 3) != VxVector(1, 2, 3));
  // NaN is not equal to itself, so the elements have to be compared as numbers; a bytewise
  // comparison could report equality here.
  EXPECT_EQ(VxVector(std::nan(""), 0, 0) == VxVector(std::nan(""), 0, 0), 0);

  EXPECT_EQ(VxVector(1, 2, 3) * VxVector(4, 5, 6), 32);
  // A homogeneous vector dotted with a 3-vector: the first three elements.
  EXPECT_EQ(VxVector(1, 2, 3, 100) * VxVector(4, 5, 6), 32);

  EXPECT_EQ(VxVector(1, 0, 0) % VxVector(0, 1, 0), VxVector(0, 0, 1));
  // The fourth elements 7 and 9 do not enter the cross product, and the result has three elements.
  const VxVector c4 = VxVector(0, 1, 0, 7) % VxVector(0, 0, 1, 9);
  EXPECT_EQ(c4, VxVector(1, 0, 0));

  VxVector big(6);
  big[6] = 3;
  big[1] = 4;
  // sqrt(4 * 4 + 3 * 3) = 5, so normalizing turns the 4 into 0.8.
  EXPECT_EQ(big.Abs(), 5);
  big.Normalize();
  EXPECT_DOUBLE_EQ(big[1], 0.8);
  big.Clear();
  EXPECT_EQ(big.Abs(), 0);
}

TEST(VxVector, IsNormalizedBoundsAreInclusive) {
  const double tol = 0.001;
  struct Case {
    double length;
    bool expected;
  };
  // The last two lengths lie on the limits themselves and would fail with a strict comparison.
  const Case cases[] = {{0.9995, true}, {1.0005, true},    {0.998, false},
                        {1.002, false}, {1.0 - tol, true}, {1.0 + tol, true}};
  for (const Case& c : cases) EXPECT_EQ(VxVector(c.length, 0, 0).IsNormalized(tol), c.expected) << c.length;
}

TEST(VxVector, ChangeType) {
  VxVector v(2, 3, 7);
  // Going from three to four elements appends a 1. The two-dimensional types then drop the third
  // element and set the last one to 0 for a direction or 1 for a point.
  v.ChangeType(eVxVec3dHomogeneous);
  EXPECT_EQ(v, VxVector(2, 3, 7, 1));
  v.ChangeType(eVxVec2dDirection);
  EXPECT_EQ(v, VxVector(2, 3, 0));
  VxVector w(2, 3, 7, 1);
  w.ChangeType(eVxVec2dPoint);
  EXPECT_EQ(w, VxVector(2, 3, 1));
  VxVector s(2, 3, 7, 1);
  s.ChangeType(eVxVec3d);
  EXPECT_EQ(s, VxVector(2, 3, 7));
  s.ChangeType(eVxVec2dPoint);  // a 3-vector to type 1: nothing changes
  EXPECT_EQ(s, VxVector(2, 3, 7));
}

TEST(VxMatrix, SmallMatricesAndVectorsNeverAllocate) {
  // The counter is compared only after the inner block has closed, so temporaries and destructors
  // are covered too. The results go into sum, which is checked afterwards, and no test macro runs
  // inside the block where it could allocate on its own.
  const long before = VxTestAllocCount();
  double sum = 0;
  {
    VxMatrix a(4, 4);
    a.RotXAxis(0.3);
    VxMatrix b(a);
    b = a * a;
    b *= a;
    b += a;
    VxMatrix c = b.Transpose() - a * 2.0;
    c = std::move(b);
    VxMatrix inv(c);
    int status = -1;
    inv.Invert(&status);
    sum += status + Det(inv) + inv.Det();
    VxMatrix r(3, 3);
    r.MakeRotMatrix(0.1, 0.2, 0.3);
    double x, y, z;
    r.GetRotAngles(&x, &y, &z);
    sum += x + r.Sarrus() + r.CalcAngle(a);
    VxVector v(1, 2, 3, 4);
    VxVector w = a * v;
    w = w + v - v * 2.0;
    sum += w * v + (VxVector(1, 2, 3) % VxVector(3, 2, 1)).Abs();
    // 15 elements, still within the 16 that fit inline.
    VxMatrix ne(3, 5);
    ne.SetElem(1, 3, 1.0);
    ne.SetElem(2, 4, 1.0);
    ne.CalcNGLAN(VxVector(1, 2, 3));
    ne.CalcNGLAN(VxVector(1, -1, 2));
    VxVector sol(2);
    sum += ne.Cholesky(sol) + sol[1];
    VxVector ax(3), ay(3);
    CalcArbitaryAlg(&ax, &ay, VxVector(0, 0, 1));
    sum += VxVectorAngle(ax, ay);
  }
  EXPECT_EQ(VxTestAllocCount(), before);
  EXPECT_TRUE(std::isfinite(sum));

  const long heapBefore = VxTestAllocCount();
  {
    VxMatrix big(5, 4);
    VxVector longer(5);
  }
  // One allocation each for the 20 matrix elements and the 5 vector elements.
  EXPECT_EQ(VxTestAllocCount(), heapBefore + 2);  // the counter does count
}

namespace {
struct TestMatrix : _MMatrix {
  TestMatrix() {
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix stored row by row.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
  }
};
}  // namespace

TEST(MVector, ElementsAndWeight) {
  // The constructor takes the weight first, but the index order is x, y, z, w: v[0] is 2 and v[3]
  // is 1.
  _MVector v(1, 2, 3, 4);
  EXPECT_EQ(v.x, 2);
  EXPECT_EQ(v.y, 3);
  EXPECT_EQ(v.z, 4);
  EXPECT_EQ(v.w, 1);
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[3], 1);
  v[2] = 9;
  EXPECT_EQ(v.asDblArray()[2], 9);
  _MVector c;
  c = v;
  EXPECT_EQ(c.z, 9);
}

TEST(MMatrix, RowsColumnsAndSarrus) {
  TestMatrix m;
  // The argument is the column left out; the determinant is taken over rows 0 to 2 of the other
  // three.
  EXPECT_EQ(m.Sarrus(3), 1);  // the identity's first three columns
  EXPECT_EQ(m.Sarrus(0), 0);  // columns 1, 2, 3 of rows 0, 1, 2
  EXPECT_EQ(m[2][2], 1);
  // The weight 4 ends up in the last column, so the stored row reads 1, 2, 3, 4.
  m.SetLine(1, _MVector(4, 1, 2, 3));
  EXPECT_EQ(m[1][0], 1);
  EXPECT_EQ(m[1][3], 4);
  m.SetRow(3, _MVector(8, 5, 6, 7));
  _MVector col;
  m.GetRow(3, col);
  EXPECT_EQ(col.x, 5);
  EXPECT_EQ(m.asDblArray()[4 * 2 + 3], 7);
  _MVector row;
  m.GetLine(1, row);
  EXPECT_EQ(row.w, 6);  // element (1, 3) was overwritten by the column
  // Sarrus(k) against the cofactor expansion of a general matrix.
  TestMatrix g;
  const double vals[16] = {2, -1, 3, 5, 4, 0, -2, 1, 1, 7, 6, -3, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) g.asDblArray()[i] = vals[i];
  // 28 + 26 + 84 = 138. The last row of vals does not take part.
  EXPECT_EQ(g.Sarrus(3), 2 * (0 * 6 - (-2) * 7) - (-1) * (4 * 6 - (-2) * 1) + 3 * (4 * 7 - 0 * 1));
  // Columns 0, 2 and 3 in their stored order: 0 + 39 + 130 = 169. No alternating cofactor sign is
  // applied for the column left out.
  EXPECT_EQ(g.Sarrus(1), 2 * (-2 * -3 - 1 * 6) - 3 * (4 * -3 - 1 * 1) + 5 * (4 * 6 - (-2) * 1));
}
