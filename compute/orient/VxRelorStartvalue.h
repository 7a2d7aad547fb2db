#pragma once
// The parameters of a relative orientation and the table of start values
// that the orientation tries one after the other.
//
// Nine values in this order: omega1, phi1, kappa1 (the left photo's
// rotation, held fixed), omega2, phi2, kappa2 (the right photo's rotation),
// bx, by, bz (the base; bx is held fixed and sets the model scale). Angles
// are radians inside; the Set/Get functions of the angles speak gon.

#include <limits>

class VxPhoto;

// Marks a field of a start-value row that keeps the current value.
constexpr double kVxRelorKeep = std::numeric_limits<double>::max();

struct VxRelorStartValueElem {
  double Omega1 = 0, Phi1 = 0, Kappa1 = 0;
  double Omega2 = 0, Phi2 = 0, Kappa2 = 0;
  double Bx = 0, By = 0, Bz = 0;
};

// Number of rows of the start-value table.
constexpr int kVxRelorStartValueRows = 20;
// Row i (0 ... 19) of the table, angles in radians; row 0 for any other i.
const VxRelorStartValueElem& GetRelorStartValueRow(int i);

class VxRelorStartvalue : private VxRelorStartValueElem {
 public:
  // Row 0.
  VxRelorStartvalue() { Default(); }

  // Angles in gon.
  void SetOmega1(double gon);
  void SetPhi1(double gon);
  void SetKappa1(double gon);
  void SetOmega2(double gon);
  void SetPhi2(double gon);
  void SetKappa2(double gon);
  double GetOmega1() const;
  double GetPhi1() const;
  double GetKappa1() const;
  double GetOmega2() const;
  double GetPhi2() const;
  double GetKappa2() const;
  void SetBx(double v) { Bx = v; }
  void SetBy(double v) { By = v; }
  void SetBz(double v) { Bz = v; }
  double GetBx() const { return Bx; }
  double GetBy() const { return By; }
  double GetBz() const { return Bz; }

  // The values themselves, angles in radians.
  const VxRelorStartValueElem& Values() const { return *this; }
  VxRelorStartValueElem& Values() { return *this; }

  // Copies every field of the row that does not hold kVxRelorKeep.
  void SetStartValue(const VxRelorStartValueElem& row);
  // Row 0 and row 1 of the table.
  void Default();
  void DefaultNoKappa();
  // kappa1 and kappa2 from the rotation codes of the left and the right
  // photo (VxOrientMathHelper::GetKappaGon); a null photo gives 0.
  void SetKappaStartValue(const VxPhoto* left, const VxPhoto* right);
};
