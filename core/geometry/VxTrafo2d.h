#pragma once
// VxTrafo2d: one plane-to-plane transformation of source (x, y) to target
// (X, Y) coordinates, of one of four models, with its keyword text form and
// its 3 x 3 homogeneous matrix.
//
//   Helmert      X = c0 + c1 x - c3 y            Y = c2 + c3 x + c1 y
//   Affin        X = c0 + c1 x + c2 y            Y = c3 + c4 x + c5 y
//   Projektiv    X = (c0 x + c1 y + c2) / d      Y = (c3 x + c4 y + c5) / d,
//                d = c6 x + c7 y + 1
//   Polynomial   X = sum c(k) t(k), Y = sum c(10 + k) t(k), k = 0 ... 9, with
//                the terms t = 1, x, y, x^2, x y, y^2, x^3, x^2 y, x y^2, y^3
//
// The type says how many of the 20 coefficients count (4, 6, 8 or 20);
// the others keep whatever they held. "Inv. Helmert" has no formula of its
// own: TransInvHelmert inverts the Helmert held in c0 ... c3.

#include <iosfwd>

class VxMatrix;
class VxPoint;
class VxReaderObject;

enum eVxTrafo2DType : int {
  VxTrafo2DNone = 0,
  VxTrafo2DHelmert = 1,
  VxTrafo2DAffin = 2,
  VxTrafo2DProjektiv = 3,
  VxTrafo2DPolynom = 4,
  VxTrafo2DInvHelmert = 5
};

class VxTrafo2d {
 public:
  static constexpr int MaxCoefficients = 20;

  // Init.
  VxTrafo2d();
  // Copy the type and all 20 coefficients.
  VxTrafo2d(const VxTrafo2d& other);
  VxTrafo2d& operator=(const VxTrafo2d& other);
  void Set(const VxTrafo2d& other);
  virtual ~VxTrafo2d();

  // Type None, all coefficients 0.
  void Init();
  // Helmert identity: c0 = 0, c1 = 1, c2 = 0, c3 = 0; the other
  // coefficients stay.
  void SetIdent();

  eVxTrafo2DType GetType() const { return m_Type; }
  // The coefficient i (0 ... 19); 0 outside.
  double GetCoefficient(int i) const;
  // Number of coefficients of a type: 4, 6, 8, 20, or 0 for any other.
  static int CoefficientCount(eVxTrafo2DType type);

  // "None", "Helmert", "Affin", "Projektiv", "Polynomial", "Inv. Helmert";
  // "" for any other value.
  const char* GetTrafoName() const;
  static const char* GetTrafoName(eVxTrafo2DType type);

  // Replaces (x, y) by (X, Y) of the current model and returns true. For
  // None, Inv. Helmert or another value, and for a projective denominator
  // below 1e-10 in magnitude, returns false and leaves both unchanged.
  bool Transform(double* x, double* y) const;
  bool Transform(VxPoint* p) const;
  // The inverse of the Helmert in c0 ... c3, whatever the type says; false
  // (values unchanged) when c1 = c3 = 0.
  bool TransInvHelmert(double* x, double* y) const;
  bool TransInvHelmert(VxPoint* p) const;

  // The homogeneous 3 x 3 matrix (m is made 3 x 3 when it is not):
  //   Helmert    [c1 -c3 c0] [c3 c1 c2] [0 0 1]
  //   Affin      [c1 c2 c0]  [c4 c5 c3] [0 0 1]
  //   Projektiv  [c0 c1 c2]  [c3 c4 c5] [c6 c7 1]
  // the identity for any other type.
  void BuildMatrix(VxMatrix* m) const;
  // Stores the type, then for Helmert, Affin and Projektiv takes the
  // coefficients back from the positions above (element (3, 3) is not
  // read). A matrix smaller than 3 x 3 changes nothing.
  void SetFromMatrix(const VxMatrix& m, eVxTrafo2DType type);

  // Keyword text: an integer type (stored as it is), then as many numbers
  // as the type has coefficients, advancing after each token. A wrong token
  // raises the parser status. Returns 1.
  int Read(VxReaderObject* reader);
  // The older numbering: 0 Projektiv, 1 Affin, 2 Helmert, 3 Polynomial;
  // another value keeps the type and reads no coefficient. Returns 1.
  int ReadV50(VxReaderObject* reader);
  // w4, the type, Vxendl, p16; then w19 and each of the type's
  // coefficients, with Vxendl after the 4th, 8th, 12th, 16th and 20th.
  std::ostream& Write(std::ostream& os) const;
  // One line on the debug channel (a null prefix counts as ""): Helmert
  // "%sHelmert %f %f %f %f", Affin "%sAffin   %f ..." (6 values),
  // Projektiv "%sProjektiv  %f ..." (8 values), Polynomial "%sPolynom";
  // nothing for any other type.
  void DbgPrintf(const char* prefix) const;

 protected:
  eVxTrafo2DType m_Type = VxTrafo2DNone;
  double m_c[MaxCoefficients] = {};
};
