#pragma once
// VxMatrix: a run-time sized dense matrix of doubles, stored row-major,
// rows and columns numbered from 1; and the numeric kernel on top of it:
// Gaussian elimination, back substitution, determinants, Cholesky solution
// of augmented normal equations, inversion, rotation matrices, frames from
// three points and projective point transformations.
//
// Storage: matrices of up to 16 elements (every 3 x 3 and 4 x 4) keep them
// inside the object and never touch the heap; larger ones use a heap array of
// exactly rows x columns doubles.
//
// Naming: a "line" is a row (SetLine, GetLine, MultLine, AddLines,
// SwapLines), a "row" is a column (SetRow, GetRow). GetZeilen is the row
// count, GetSpalten the column count.
//
// Assignment makes the target a copy of the source, its dimensions included.
// Element indices and operand dimensions are checked by debug assertions
// only; mismatched operands never make an operation read or write outside
// its storage, but their result is meaningless.
//
// Rotation convention: angles in radians, right-handed active elementary
// rotations; R(a, b, c) = Ry(a) * Rx(b) * Rz(c). GetRotAngles returns the
// angles in the order (X angle, Y angle, Z angle) = (b, a, c).

#include <iosfwd>

#include "core/geometry/VxVector.h"

class VxPoint;
class VxPointList;
class VxParser;
class VxReaderObject;
class VxVector3d;

class VxMatrix {
 public:
  static constexpr int kInline = 16;

  // Row access: m[r][c] is the element (r, c), both counted from 1.
  class RowRef {
   public:
    explicit RowRef(double* rowStart) noexcept : m_p(rowStart) {}
    double& operator[](int c) const noexcept { return m_p[c - 1]; }

   private:
    double* m_p;
  };
  class ConstRowRef {
   public:
    explicit ConstRowRef(const double* rowStart) noexcept : m_p(rowStart) {}
    double operator[](int c) const noexcept { return m_p[c - 1]; }

   private:
    const double* m_p;
  };

  VxMatrix() noexcept;                                 // 0 x 0
  VxMatrix(int rows, int cols);                        // all elements 0
  VxMatrix(const double* values, int rows, int cols);  // as Set
  VxMatrix(const VxMatrix& other);
  VxMatrix(VxMatrix&& other) noexcept;
  virtual ~VxMatrix();

  VxMatrix& operator=(const VxMatrix& other);
  VxMatrix& operator=(VxMatrix&& other) noexcept;

  // Makes the matrix rows x cols and copies rows x cols values, row-major.
  VxMatrix& Set(const double* values, int rows, int cols);
  VxMatrix& Clear() noexcept;
  // All elements 0, then (i, i) = 1.
  VxMatrix& SetIdent() noexcept;
  // Every element off the diagonal exactly 0 and every diagonal element
  // exactly 0 or 1. The zero matrix counts as the identity too: a panorama
  // camera read without an orientation keeps a zero 4 x 4 matrix and must
  // count as not oriented.
  bool IsIdent() const noexcept;

  double SetElem(int r, int c, double value) noexcept;
  double GetElem(int r, int c) const noexcept;
  double GetElemZeroIndex(int r, int c) const noexcept;
  RowRef operator[](int r) noexcept;
  ConstRowRef operator[](int r) const noexcept;

  int GetZeilen() const noexcept { return m_nRows; }
  int GetSpalten() const noexcept { return m_nCols; }
  // The elements as one row-major array.
  double* Data() noexcept { return m_pElem; }
  const double* Data() const noexcept { return m_pElem; }

  // Row r to and from v (element i of v is element (r, i)).
  void SetLine(int r, const VxVector& v) noexcept;
  void GetLine(int r, VxVector& v) const noexcept;
  // Column c to and from v (element i of v is element (i, c)).
  void SetRow(int c, const VxVector& v) noexcept;
  void GetRow(int c, VxVector& v) const noexcept;
  void SwapLines(int r1, int r2) noexcept;
  // Elements (r, first) ... (r, last) times factor; last -1 is the last
  // column; nothing when last < first.
  void MultLine(int r, int first, double factor, int last = -1) noexcept;
  // Row target += factor x row source over columns first ... last; last -1
  // is the last column; nothing when last < first.
  void AddLines(int target, int source, int first, double factor, int last = -1) noexcept;

  // One debug line per row, each element formatted "%11.7f ".
  void DbgPrintf() const;
  // The formatted caption as one debug line, then the rows.
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

  // Keyword text form: the row count, the column count, then the elements
  // row by row (each row on a line of its own, 17 significant digits so
  // that every double reads back exactly).
  std::ostream& Write(std::ostream& os) const;
  // Reads the row count, the column count and the elements (integer or
  // floating tokens), advancing after each. New dimensions set the matrix
  // up anew (zeros) before the values are stored. A negative dimension, an
  // overflowing product or more values than the rest of the input can hold
  // raise the parser status before anything is allocated; a wrong token
  // raises it too, and the values read before it stay. Returns 1.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);

  // Element-wise; equal dimensions expected.
  VxMatrix operator+(const VxMatrix& b) const;
  VxMatrix operator-(const VxMatrix& b) const;
  VxMatrix& operator+=(const VxMatrix& b) noexcept;
  VxMatrix& operator-=(const VxMatrix& b) noexcept;
  VxMatrix operator*(double f) const;
  VxMatrix& operator*=(double f) noexcept;
  // Multiply by the reciprocal of the divisor.
  VxMatrix operator/(double d) const;
  VxMatrix& operator/=(double d) noexcept;
  // Matrix product; b should have as many rows as this has columns.
  VxMatrix operator*(const VxMatrix& b) const;
  // this := this x b; b square with as many rows as this has columns.
  VxMatrix& operator*=(const VxMatrix& b);
  // Matrix times column vector; a vector of GetZeilen() elements.
  VxVector operator*(const VxVector& v) const;
  VxMatrix Transpose() const;

  // Solvers with this matrix as A (see the free functions below).
  int GaussLoeserRelMax(VxMatrix& B);
  int DreieckLoeserOben(VxMatrix& B);
  double Det() const;
  // Determinant by the rule of Sarrus over the first nine stored elements.
  double Sarrus() const noexcept;
  // Solution of the 3 x 3 system A x = b by Cramer's rule (no zero test).
  VxVector Cramer(const VxVector& b) const;

  // Solves augmented normal equations in place. The matrix has u + 1 rows
  // and 2u + 1 columns: rows 1 ... u hold the normal matrix N (upper
  // triangle read), the right-hand side in column u + 1 and the u x u
  // identity in columns u + 2 ... 2u + 1; element (u + 1, u + 1) holds l'l.
  // Afterwards rows 1 ... u hold the Cholesky factor R, the reduced
  // right-hand side and the transpose of R^-1; x receives N^-1 n (it is
  // resized to u elements when it is shorter).
  //
  // Returns the sum of squared residuals Omega (never negative; 0 for an
  // exact fit). When Omega > 0, element (u + 1, u + 1) becomes zz / Omega.
  //
  // A pivot fails when the reduced diagonal element is not finite or not
  // above 1e-13 times the original one. That ratio is the squared sine of
  // the angle between the column and the space of the earlier columns, so
  // the test does not depend on scale: rank-deficient systems give about
  // 1e-15 or less, ill-conditioned but solvable ones (a cubic fitted over a
  // narrow range) about 1e-11. On a pivot failure the result is 0, *ok is
  // false, and x is not meaningful. Callers decide success by ok, never by
  // Omega.
  double Cholesky(VxVector& x, bool* ok);
  double Cholesky(VxVector& x);
  // Adds v v' to the top-left block: (i, j) += v_i v_j.
  void CalcNGLAN(const VxVector& v) noexcept;
  // Replaces a square matrix by its inverse; *status 0 success, 1 singular.
  VxMatrix& Invert(int* status = nullptr);

  // Rotation matrices: SetIdent of the whole matrix, then the elementary
  // rotation in the top-left 3 x 3 block.
  VxMatrix& RotXAxis(double t) noexcept;
  VxMatrix& RotYAxis(double t) noexcept;
  VxMatrix& RotZAxis(double t) noexcept;
  // R(a, b, c) = Ry(a) Rx(b) Rz(c) into the top-left 3 x 3 block; the other
  // elements stay.
  VxMatrix& MakeRotMatrix(double a, double b, double c) noexcept;
  // The angles of the top-left 3 x 3 block: first = X angle (b), second =
  // Y angle (a), third = Z angle (c). At r23 = +-1 the second angle is 0 and
  // the third atan2(-r12, r11), so MakeRotMatrix of the result reproduces
  // the matrix.
  void GetRotAngles(double* first, double* second, double* third) const noexcept;
  // The frame of three points as the columns of the top-left 3 x 3 block:
  // x along onX - origin, y in the plane towards inPlane, z = x cross y.
  // Coincident or collinear points (exact zero lengths) leave the matrix
  // unchanged and *ok false.
  VxMatrix& MakeRotMatrix(const VxVector& origin, const VxVector& onX, const VxVector& inPlane, bool* ok) noexcept;
  // Angle between the third columns of the two matrices.
  double CalcAngle(const VxMatrix& other) const;
  // True when |third column + other third column| > 1.42 (not sqrt 2).
  bool IsLookingInSameDirection(const VxMatrix& other) const noexcept;

  // Projective transformation of a point by a 3 x 3 matrix; a weight below
  // 1e-10 in magnitude leaves the point unchanged and gives false.
  bool PTrans2D(double* x, double* y) const noexcept;
  bool PTrans2D(VxPoint* p) const noexcept;
  bool PTrans2D(VxVector3d* v) const noexcept;
  // The same with a 4 x 4 matrix in 3D.
  bool PTrans3D(double* x, double* y, double* z) const noexcept;
  bool PTrans3D(VxPoint* p) const noexcept;

 private:
  friend class VxVector;
  // Storage for rows x cols (contents unspecified).
  void Allocate(int rows, int cols);
  double* Elem(int r, int c) noexcept { return m_pElem + (r - 1) * m_nCols + (c - 1); }
  const double* Elem(int r, int c) const noexcept { return m_pElem + (r - 1) * m_nCols + (c - 1); }

  double* m_pElem;
  double m_aInline[kInline];
  int m_nRows;
  int m_nCols;
};

VxMatrix operator*(double f, const VxMatrix& m);

// Solves A X = B for square A and any number of right-hand-side columns, with
// relative-maximum pivoting. On success B holds X, A the eliminated upper
// triangle with the multipliers below the diagonal, and the result is 0; 1
// means singular (row sum, best pivot ratio or last pivot below 1e-10).
int GaussLoeserRelMax(VxMatrix& A, VxMatrix& B);
// Back substitution with the upper triangle of A for every column of B;
// always 0 (no zero test on the diagonal).
int DreieckLoeserOben(VxMatrix& A, VxMatrix& B);
// Determinant by elimination on a copy; 0 when the matrix counts as singular.
double Det(const VxMatrix& A);

// Applies the PTrans2D rule to X and Y of every point of the list (points
// with a weight below 1e-10 stay unchanged); the number of points visited, 0
// for a missing or empty list.
int Transform2D(VxPointList* list, const VxMatrix& m);
// The same with PTrans3D on X, Y, Z.
int Transform3D(VxPointList* list, const VxMatrix& m);

// Angle between two vectors (radians, 0 ... pi): acos of the dot product of
// the normalised vectors, clamped to [-1, 1]. A zero vector gives NaN.
double VxVectorAngle(const VxVector& a, const VxVector& b);

// Unit normal of the image of the plane z = 0 under the 4 x 4 matrix m; false
// (n unchanged) when an image point has the weight 0.
bool CalcNormVect(VxVector* n, const VxMatrix& m);
// Arbitrary-axis rule: in-plane axes ax, ay for the normal n (threshold 1/64).
bool CalcArbitaryAlg(VxVector* ax, VxVector* ay, const VxVector& n);
// The same rule for the 3D vector type; both results get the weight 0.
void ArbAxisAlg(const VxVector3d& n, VxVector3d& ax, VxVector3d& ay);
