#pragma once
// An ellipse as the fitter gives it (centre, width, height, angle) and its
// derived geometry: axis end points, foci, the bounding square, the
// point-on-ellipse test, the perimeter and outline sampling.
//
// Angles: in the detector's convention (raw fitter angle off) the width axis
// points along (cos a, -sin a) in pixel coordinates with rows from the top,
// so a turns counter-clockwise as the photo is seen; with the fitter's own
// angle (flag on) the width axis points along (cos a, sin a).

#include "core/geometry/VxVector2d.h"

#include <vector>

// Centre x and y, width, height (full axis lengths) and angle in degrees.
struct VxBox2D {
  float cx = 0.0f;
  float cy = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float angle = 0.0f;

  friend bool operator==(const VxBox2D&, const VxBox2D&) = default;
};

class VxEllipseBox {
 public:
  VxEllipseBox() = default;
  VxEllipseBox(const VxBox2D& box, bool rawFitterAngle) { Set(box, rawFitterAngle); }

  // Copies the box and computes the derived fields.
  void Set(const VxBox2D& box, bool rawFitterAngle);
  // The bounding square that Set gives the box (XMin() ... YMax()), without
  // the rest of the geometry: a cheap first test for many points.
  static void BoundingSquare(const VxBox2D& box, double& xMin, double& yMin, double& xMax, double& yMax);

  // Inside the bounding square, and the distances to the two foci add up to
  // the major axis within +- tolerance (bounds included).
  bool IsPointOnEllipse(float x, float y, double tolerance) const;
  // Ramanujan's second approximation; 0 for a degenerate ellipse.
  double Perimeter() const;
  // Outline points from the start to the end angle (degrees, steps of whole
  // degrees; the last point lies exactly at the end angle), appended to
  // points; returns the size of points.
  int SampleOutline(double startAngle, double endAngle, std::vector<VxPoint2d>& points, int step) const;
  int GetPolygon(double startAngle, double endAngle, std::vector<VxPoint2d>& points, int step) const {
    return SampleOutline(startAngle, endAngle, points, step);
  }

  const VxBox2D& Box() const { return m_box; }
  // Axis end points: with the flag off 0 and 2 end the major axis, 1 and 3
  // the minor one; with the flag on the other way round.
  const VxPoint2d& Vertex(int i) const { return m_vertex[i]; }
  const VxPoint2d& Focus(int i) const { return m_focus[i]; }
  double MajorAxis() const { return m_majorAxis; }
  double FocalDistance() const { return m_focalDistance; }
  bool IsRawFitterAngle() const { return m_rawFitterAngle; }
  double XMin() const { return m_xMin; }
  double XMax() const { return m_xMax; }
  double YMin() const { return m_yMin; }
  double YMax() const { return m_yMax; }

 private:
  VxBox2D m_box;
  VxPoint2d m_vertex[4];
  VxPoint2d m_focus[2];
  double m_majorAxis = 0.0;
  double m_focalDistance = 0.0;
  bool m_rawFitterAngle = false;
  double m_xMin = 0.0, m_xMax = 0.0, m_yMin = 0.0, m_yMax = 0.0;
};
