#pragma once
// VxVanishingGeometry: the vanishing points of the parallel line pairs of a
// rectification by parallel lines, sorted into up to three directions (as
// seen from the image origin), and what follows from them: one mean point
// per direction, the vanishing line through the first two, the point used
// when there is no vanishing line, and the focal length of the camera (the
// principal point taken at the image origin).
//
// Vanishing points are homogeneous points with w = 1; their direction angle
// is the angle between (x, y, z) and the x axis, in [0, pi].

#include <vector>

#include "compute/rectify/VxVxspCamera.h"
#include "core/geometry/VxLine3d.h"
#include "core/geometry/VxPoint3d.h"

class VxVanishingGeometry {
 public:
  static constexpr int Groups = 3;
  // The angle of a group without points.
  static constexpr double EmptyGroup = 10.0;

  VxVanishingGeometry();
  VxVanishingGeometry(const VxVanishingGeometry&) = default;
  VxVanishingGeometry& operator=(const VxVanishingGeometry&) = default;
  virtual ~VxVanishingGeometry() = default;

  static double DirectionAngle(const VxPoint3d& p);

  // The point joins the first group that is empty or whose angle lies
  // within 30 degrees of the point's (the group's angle becomes the mean
  // of both). False when no group takes it.
  bool AddVanishingPoint(const VxPoint3d& p);
  // A line whose partner is parallel in the image (vanishing point at
  // infinity).
  void AddParallelLine(const VxLine3d& line) { m_ParallelLines.push_back(line); }

  // At least two image-parallel lines whose first two directions are at
  // least 30 degrees apart.
  bool HasTwoInfiniteDirections() const;
  bool HasVanishingPoints() const { return !m_Groups[0].empty(); }
  // The mean point of every non-empty group, the chosen point (the first
  // group's mean, or the second's when it lies at least as far from the
  // origin), the focal length from two of the means sorted by x (the
  // second and third of three), and the vanishing line through the first
  // two means unless they are in line with the origin.
  void Evaluate();

  bool WasAdded() const { return m_bAdded; }
  const std::vector<VxPoint3d>& GetGroup(int i) const { return m_Groups[i]; }
  double GetGroupAngle(int i) const { return m_dGroupAngle[i]; }
  const std::vector<VxPoint3d>& GetVanishingPoints() const { return m_VanishingPoints; }
  const std::vector<VxLine3d>& GetParallelLines() const { return m_ParallelLines; }
  const VxPoint3d& GetChosenPoint() const { return m_ChosenPoint; }
  bool HasVanishingLine() const { return m_bHasLine; }
  // l1, l2, l3 of the line l1 x + l2 y + l3 = 0 (l3 = 1).
  const double* GetVanishingLine() const { return m_dLine; }
  const VxVxspCamera& GetCamera() const { return m_Camera; }

 private:
  std::vector<VxPoint3d> m_Groups[Groups];
  double m_dGroupAngle[Groups];
  bool m_bAdded = false;
  std::vector<VxPoint3d> m_VanishingPoints;
  std::vector<VxLine3d> m_ParallelLines;
  VxPoint3d m_ChosenPoint;
  bool m_bHasLine = false;
  double m_dLine[3] = {};
  VxVxspCamera m_Camera;
};
