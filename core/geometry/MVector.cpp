/*
 * Moves single rows and columns between the row-major 4 x 4 array and four-element vectors, and
 * expands 3 x 3 determinants from its upper three rows; the DbgPrintf bodies are empty.
 */
#include "core/geometry/MVector.h"

void _MVector::DbgPrintf(const char*) const {}

// Line i is row i, four consecutive elements; SetRow and GetRow step by 4 and so address column i.
void _MMatrix::SetLine(int i, const _MVector& v) noexcept {
  for (int c = 0; c < 4; ++c) m[4 * i + c] = v[c];
}

void _MMatrix::GetLine(int i, _MVector& v) const noexcept {
  for (int c = 0; c < 4; ++c) v[c] = m[4 * i + c];
}

void _MMatrix::SetRow(int i, const _MVector& v) noexcept {
  for (int r = 0; r < 4; ++r) m[4 * r + i] = v[r];
}

void _MMatrix::GetRow(int i, _MVector& v) const noexcept {
  for (int r = 0; r < 4; ++r) v[r] = m[4 * r + i];
}

double _MMatrix::Sarrus(int k) const noexcept {
  int c[3];
  // Collects the three columns that remain without k, in ascending order: k = 1 gives c = {0, 2,
  // 3}.
  for (int col = 0, n = 0; col < 4 && n < 3; ++col)
    if (col != k) c[n++] = col;
  const double* r0 = m;
  const double* r1 = m + 4;
  const double* r2 = m + 8;
  return r0[c[0]] * (r1[c[1]] * r2[c[2]] - r1[c[2]] * r2[c[1]]) -
         r0[c[1]] * (r1[c[0]] * r2[c[2]] - r1[c[2]] * r2[c[0]]) +
         r0[c[2]] * (r1[c[0]] * r2[c[1]] - r1[c[1]] * r2[c[0]]);
}

void _MMatrix::DbgPrintf() const {}

void _MMatrix::DbgPrintf(const char*, ...) const {}
