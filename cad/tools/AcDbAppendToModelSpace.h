#pragma once
// Chains of points and loose segments as drawing entities in model space:
// with make2D a planar chain of three or more points becomes a lightweight
// polyline in its own plane (its normal, its elevation), every other chain
// an open 3D polyline through its points; with appendLines each remaining
// segment becomes a line. A chain whose points all coincide has no plane
// and becomes a 3D polyline. Everything happens in the constructor, which
// keeps the counts of what was appended and, per chain and per remaining
// segment, whether its entity is in the drawing.

#include <functional>
#include <vector>

#include "cad/surface/AcDbMakePolyLines.h"

class AcDbConnector;
class AcDbEntity;

namespace vexatools {

class AcDbAppendToModelSpace {
 public:
  // Appends one new entity to model space and closes it; true when it is in
  // the drawing (a failed append erased it). Empty: the connector's append.
  using AppendFn = std::function<bool(AcDbConnector& connector, AcDbEntity* entity)>;

  AcDbAppendToModelSpace(const AcDbMakePolyLines& chains, bool make2D, bool appendLines, const AppendFn& append = {});
  virtual ~AcDbAppendToModelSpace() = default;
  AcDbAppendToModelSpace(const AcDbAppendToModelSpace&) = delete;
  AcDbAppendToModelSpace& operator=(const AcDbAppendToModelSpace&) = delete;

  int Polylines2d() const noexcept { return m_n2d; }
  int Polylines3d() const noexcept { return m_n3d; }
  int Lines() const noexcept { return m_nLines; }
  // Index by index with the chainer's chains and remaining segments.
  const std::vector<bool>& ChainsAppended() const noexcept { return m_ChainsAppended; }
  const std::vector<bool>& RemainingAppended() const noexcept { return m_RemainingAppended; }

 protected:
  // Each appends the new entity to model space and closes it; true when it
  // is in the drawing (a failed append erased it).
  virtual bool AppendLine(AcDbConnector& connector, AcDbEntity* line);
  virtual bool AppendPolyline3d(AcDbConnector& connector, AcDbEntity* polyline);
  virtual bool AppendPolyline2d(AcDbConnector& connector, AcDbEntity* polyline);

 private:
  int m_n2d = 0;
  int m_n3d = 0;
  int m_nLines = 0;
  std::vector<bool> m_ChainsAppended;
  std::vector<bool> m_RemainingAppended;
};

}  // namespace vexatools
