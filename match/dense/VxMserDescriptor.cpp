/*
 * Turns the raw sums kept for one region into its centre, an ellipse, a debug line and a byte
 * record. The moments stay undivided sums over the pixels; each derived value divides them by the
 * area on request, so centre and ellipse need a non-zero area. Write and Read must agree on the
 * order and width of the fields, and DrawEllipse plots the points that CalcEllipseVertex appends.
 */
#include "match/dense/VxMserDescriptor.h"

#include "match/dense/VxLittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

VxMserDescriptor::VxMserDescriptor(int level, int area, const double* moments, double variation)
    : m_Level(level), m_Area(area), m_Variation(variation) {
  for (int i = 0; i < 5; ++i) m_Moments[i] = moments[i];
}

void VxMserDescriptor::GetCenter(double& x, double& y) const {
  x = m_Moments[0] / m_Area;
  y = m_Moments[1] / m_Area;
}

void VxMserDescriptor::Write(std::string& out) const {
  VxLittleEndian::Put<std::int32_t>(out, m_Level);
  VxLittleEndian::Put<std::int32_t>(out, m_Area);
  for (double m : m_Moments) VxLittleEndian::Put<double>(out, m);
  VxLittleEndian::Put<double>(out, m_Variation);
  VxLittleEndian::Put<std::uint8_t>(out, m_Flag);
}

void VxMserDescriptor::Read(const unsigned char* record) {
  m_Level = VxLittleEndian::Get<std::int32_t>(record);
  m_Area = VxLittleEndian::Get<std::int32_t>(record + 4);
  // The two int32 fields fill bytes 0 to 7, so the moments take 8 to 47, the variation 48 to 55
  // and the flag byte 56.
  for (int i = 0; i < 5; ++i) m_Moments[i] = VxLittleEndian::Get<double>(record + 8 + 8 * i);
  m_Variation = VxLittleEndian::Get<double>(record + 48);
  m_Flag = record[56];
}

std::string VxMserDescriptor::DbgInfo(bool header) const {
  if (header)
    return "Center XY          Level    Area    Moments[0]      Moments[1]     Moments[2]     Moments[3]     "
           "Moments[4]    Variation\n\n";
  double x = 0.0, y = 0.0;
  GetCenter(x, y);
  char line[320];
  std::snprintf(line, sizeof line, "%7.2f %7.2f  - %5d  %5d  %14.1f %14.1f %14.1f %14.1f %14.1f : %.2f", x, y, m_Level,
                m_Area, m_Moments[0], m_Moments[1], m_Moments[2], m_Moments[3], m_Moments[4], m_Variation);
  return line;
}

void VxMserDescriptor::CalcEllipseVertex(std::vector<VxPoint2d>& points, int n) const {
  const double a = m_Area;
  const double mx = m_Moments[0] / a, my = m_Moments[1] / a;
  // Covariance as mean of products minus product of means: columns 0 and 2 give 4 / 2 - 1 * 1 = 1.
  const double cxx = m_Moments[2] / a - mx * mx;
  const double cxy = m_Moments[3] / a - mx * my;
  const double cyy = m_Moments[4] / a - my * my;
  const double root = std::sqrt(4.0 * cxy * cxy + (cxx - cyy) * (cxx - cyy));
  const double l1 = (cxx + cyy + root) / 2.0, l2 = (cxx + cyy - root) / 2.0;
  // The semi-axes along the eigenvectors, as long as the standard deviations.
  VxVector2d u1(std::sqrt(std::max(cxx, 0.0)), 0.0), u2(0.0, std::sqrt(std::max(cyy, 0.0)));
  // With cxy zero the matrix is already diagonal, and (l - cyy, cxy) could be the zero vector,
  // making norm 0.
  if (cxy != 0.0) {
    auto axis = [cyy, cxy](double l) {
      const double ex = l - cyy, ey = cxy, norm = std::hypot(ex, ey);
      // Rounding can push the smaller eigenvalue of a thin region just below 0, hence the clamp
      // before the root.
      const double s = std::sqrt(std::max(l, 0.0)) / norm;
      return VxVector2d(ex * s, ey * s);
    };
    u1 = axis(l1);
    u2 = axis(l2);
  }
  constexpr double kTwoPi = 6.28318530717958647692;
  for (int k = 0; k < n; ++k) {
    const double t = kTwoPi * k / n;
    points.emplace_back(mx + 0.5 + 2.0 * std::cos(t) * u1.x + 2.0 * std::sin(t) * u2.x,
                        my + 0.5 + 2.0 * std::cos(t) * u1.y + 2.0 * std::sin(t) * u2.y);
  }
}

void VxMserDescriptor::DrawEllipse(ImageMap<VxBgra>& image) const {
  std::vector<VxPoint2d> points;
  CalcEllipseVertex(points, 50);
  for (const VxPoint2d& p : points) {
    // The negated form also skips NaN coordinates, which an area of 0 produces, before they reach
    // the int cast.
    if (!(p.x >= 0.0 && p.x < image.GetWidth() && p.y >= 0.0 && p.y < image.GetHeight())) continue;
    image.At(static_cast<int>(p.x), static_cast<int>(p.y)) = VxBgra{0, 0, 255, 255};
  }
}

bool VxMserDescriptor::operator==(const VxMserDescriptor& other) const {
  for (int i = 0; i < 5; ++i)
    if (m_Moments[i] != other.m_Moments[i]) return false;
  return m_Level == other.m_Level && m_Area == other.m_Area && m_Variation == other.m_Variation &&
         m_Flag == other.m_Flag;
}
