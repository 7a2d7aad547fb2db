#pragma once
// Angle helpers of the orientation computations. Angles are radians inside
// every computation and gon at the start-value interfaces, in the photos'
// angle fields and in the protocols.

// Gon per radian.
constexpr double kVxRhoGon = 63.66197723675813;

class VxOrientMathHelper {
 public:
  VxOrientMathHelper() = default;
  VxOrientMathHelper(const VxOrientMathHelper&) = default;
  VxOrientMathHelper& operator=(const VxOrientMathHelper&) = default;
  virtual ~VxOrientMathHelper();

  // Brings an angle into [-pi/4, 7 pi/4]: 2 pi off while above 7 pi/4,
  // then 2 pi on while below -pi/4; the bounds themselves stay.
  static void AdjustAngle(double& angle);
  // The start value of kappa in gon from a photo's rotation code (quarter
  // turns): 1 -> 100, 2 -> 200, 3 -> -100, any other code 0.
  static double GetKappaGon(int rotationCode);
};
