#pragma once
// The camera found by a rectification by parallel lines: focal length (0 =
// not set) and principal point (the largest double in x and y = not set).

#include <limits>

class VxVxspCamera {
 public:
  static constexpr double NotSet = std::numeric_limits<double>::max();

  VxVxspCamera() = default;
  VxVxspCamera(const VxVxspCamera&) = default;
  VxVxspCamera& operator=(const VxVxspCamera&) = default;
  virtual ~VxVxspCamera() = default;

  double GetFocalLength() const { return m_dFocalLength; }
  void SetFocalLength(double f) { m_dFocalLength = f; }
  double GetPrincipalPointX() const { return m_dPrincipalX; }
  double GetPrincipalPointY() const { return m_dPrincipalY; }
  void SetPrincipalPoint(double x, double y) {
    m_dPrincipalX = x;
    m_dPrincipalY = y;
  }

  // The focal length differs from 0 (a NaN counts as set).
  bool IsFocalLengthValid() const { return m_dFocalLength != 0.0; }
  bool IsPrincipalPointValid() const { return m_dPrincipalX != NotSet && m_dPrincipalY != NotSet; }

 private:
  double m_dFocalLength = 0.0;
  double m_dPrincipalX = NotSet;
  double m_dPrincipalY = NotSet;
};
