#pragma once
// VxCadBalancedLine: the best-fit line through any number of points, with
// the largest and the mean distance of the points from it. Every AddPoint
// appends and recalculates from all points so far.
//
// Two points give the line from the first to the last. More points are
// fitted in the plane of a plane fit by a straight-line regression; when no
// plane can be fitted (collinear points) the line joins the two points
// farthest apart (the one farthest from the centroid, then the one farthest
// from it). Points that all lie at one position give no line (invalid).
//
// VxLinearRegression is the regression y = slope x + intercept used by the
// calculation; when all x are equal it fits x over y instead.

#include <vector>

#include "core/geometry/VxPoint3d.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

class VxLinearRegression {
 public:
  VxLinearRegression() = default;
  VxLinearRegression(const VxLinearRegression&) = default;
  VxLinearRegression& operator=(const VxLinearRegression&) = default;
  virtual ~VxLinearRegression() = default;

  void Add(double x, double y, double z) { m_Samples.emplace_back(x, y, z); }
  // False for fewer than two samples or when neither attempt can be solved.
  bool Fit();
  // Exchanges x and y in every sample and in the lowest and highest sample.
  void Transpose();

  // The ends of the fitted line: the samples with the lowest and the
  // highest x (y on the line, z kept); after a transposed fit those with
  // the lowest and highest y (x on the line).
  const VxPoint3d& GetLowest() const { return m_Lowest; }
  const VxPoint3d& GetHighest() const { return m_Highest; }
  double GetSlope() const { return m_dSlope; }
  double GetIntercept() const { return m_dIntercept; }

 private:
  bool FitOnce();

  std::vector<VxPoint3d> m_Samples;
  VxPoint3d m_Lowest;
  VxPoint3d m_Highest;
  double m_dSlope = 0.0;
  double m_dIntercept = 0.0;
};

class VxCadBalancedLine {
 public:
  VxCadBalancedLine();
  // Copies every point of the list (none for null) and calculates.
  explicit VxCadBalancedLine(const VxPointList* list);
  VxCadBalancedLine(const VxCadBalancedLine&) = default;
  VxCadBalancedLine& operator=(const VxCadBalancedLine&) = default;
  virtual ~VxCadBalancedLine() = default;

  // Append, recalculate, return the new validity.
  bool AddPoint(const VxPoint& p);
  bool AddPoint(double x, double y, double z);
  bool IsValid() const { return m_bValid; }

  VxPointList m_Points;
  VxPoint m_Start;
  VxPoint m_End;
  double m_dMaxDeviation = 0.0;
  double m_dMeanDeviation = 0.0;
  bool m_bValid = false;

 protected:
  bool CalcBalancedLine();

 private:
  bool ExtremePoints();
};
