#pragma once
// The randomised line transform over an edge map, its segments and the
// corner where its lines meet.
//
// Pairs of edge points drawn at random vote for the line through them (cells
// of 0.5 pixel in distance and 0.5 degree in angle); a cell that reaches the
// vote threshold (4 x the minimum line length) is a line, and the points
// near it leave the search. The search stops when few points remain, after
// an iteration limit, or after 0.4 seconds of the process clock
// (core/base/VxClock.h). Every run starts the calling thread's VxRand
// sequence at seed 1, so a run gives the same lines on every thread.
//
// Each line is clipped to the edge map; the parts of it that edge pixels
// support (within a 4 x 4 neighbourhood) are its segments; the corner is the
// intersection of the lines nearest the middle of the map, or the mean of
// the intersections within 5 pixels of that one.
//
// One transform runs at a time in the process: a run started while another
// one runs does nothing and leaves its lists empty.
//
// Positions are (column, row) of the edge map, which the line transform
// fills in the image class's y-up frame.

#include "core/geometry/VxLine2d.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxIntPt2d.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A line in normal form: the foot of the perpendicular from the origin is
// rho (cos angle, sin angle).
class HoughResult {
 public:
  HoughResult() = default;
  HoughResult(double rho, double angle) : m_Rho(rho), m_Angle(angle) {}
  HoughResult(const HoughResult&) = default;
  HoughResult& operator=(const HoughResult&) = default;
  virtual ~HoughResult();

  double GetRho() const { return m_Rho; }
  double GetAngle() const { return m_Angle; }

  // From (rho cos angle, rho sin angle) one pixel along (sin angle, -cos angle).
  VxLine2d ToLine() const;
  // The part of the line inside 0 ... width x 0 ... height: its crossings
  // with the four borders (intersections with a border it runs parallel to
  // do not count), skipping one within 0.5 pixel of a crossing kept before;
  // false with fewer than two crossings.
  bool ClipToImage(int width, int height, VxLine2d& clipped) const;

 private:
  double m_Rho = 0.0;
  double m_Angle = 0.0;
};

// The normal form of the line through two points, taken from the point of
// the smaller x to the other: rho is the distance from the origin, the
// angle that of the foot of the perpendicular, or, for a line through the
// origin, atan2(dx, -dy) of its direction.
void VxNormalFormOfPoints(const VxIntPt2d& a, const VxIntPt2d& b, double& rho, double& angle);

// The pixels from one end of the segment to the other (integer Bresenham
// from the truncated end points, x increasing), the first and the last
// included.
void VxListLinePixels(const VxLine2d& line, std::vector<VxIntPt2d>& pixels);

class HoughLineTrafo {
 public:
  HoughLineTrafo();
  HoughLineTrafo(const HoughLineTrafo&) = default;
  HoughLineTrafo& operator=(const HoughLineTrafo&) = default;
  virtual ~HoughLineTrafo();

  // What the search looks for; distance and angle resolution.
  void SetUp(int nbrLines, int minLineLength, bool findNearestCorner);
  void SetResolution(double distance, double angleDegrees);

  // The whole transform over an edge map (non-zero = edge) with pixelCount
  // edge pixels (0: count them).
  void Run(const ImageMap<unsigned char>& edgeMap, int pixelCount);

  // Whether a transform runs in the process.
  static bool IsBusy();

  // The steps of Run.
  bool CollectEdgePoints(const ImageMap<unsigned char>& edgeMap, int pixelCount);
  void InitAccumulator(int width, int height);
  void FindLines();
  bool TryRandomLine();
  bool PickPointPair(std::size_t& first, std::size_t& second);
  void RemoveLinePoints(const HoughResult& line);
  int ExtractSegments(const ImageMap<unsigned char>& edgeMap);
  int IntersectLines();

  const std::vector<VxIntPt2d>& GetEdgePoints() const { return m_EdgePoints; }
  const std::vector<HoughResult>& GetFoundLines() const { return m_FoundLines; }
  const std::vector<VxLine2d>& GetLines() const { return m_Lines; }
  const std::vector<VxLine2d>& GetSegments() const { return m_Segments; }
  const std::vector<std::pair<double, double>>& GetIntersections() const { return m_Intersections; }
  double GetCornerX() const { return m_CornerX; }
  double GetCornerY() const { return m_CornerY; }
  int GetRhoCells() const { return m_RhoCells; }
  int GetThetaCells() const { return m_ThetaCells; }
  std::uint16_t GetVoteThreshold() const { return m_VoteThreshold; }

 private:
  // Bounds of the remaining edge points.
  void UpdateBounds();
  bool IsSupported(const ImageMap<unsigned char>& edgeMap, int x, int y) const;
  void AddSegment(const VxIntPt2d& from, const VxIntPt2d& to);

  std::vector<VxIntPt2d> m_EdgePoints;
  std::vector<HoughResult> m_FoundLines;
  std::vector<VxLine2d> m_Lines;
  std::vector<VxLine2d> m_Segments;
  std::vector<std::pair<double, double>> m_Intersections;
  double m_CornerX = 0.0;
  double m_CornerY = 0.0;
  std::map<int, std::uint16_t> m_Accumulator;
  int m_RhoCells = 0;
  int m_ThetaCells = 0;
  int m_Width = 0;
  int m_Height = 0;
  int m_NbrLines = 0;
  int m_MinLineLength = 0;
  bool m_FindNearestCorner = false;
  double m_DistanceResolution = 0.5;
  double m_AngleResolution = 0.5;
  std::uint16_t m_VoteThreshold = 0;
  int m_MinX = 0, m_MaxX = -1, m_MinY = 0, m_MaxY = -1;
};
