#pragma once
// The lightweight polyline AcDbPolyline: 2D vertices in the plane of its
// normal at its elevation (the coordinates of the normal's arbitrary-axis
// frame), each with a bulge (its outgoing segment is a true circular arc
// when the bulge is not 0) and start and end widths. Parameter i + f lies on
// the segment from vertex i (f linear along a line, linear in angle along an
// arc). Explode gives lines and arcs in vertex order, the closing segment
// last; segments of zero length give nothing.

#include <vector>

#include "cadhost/arx/dbents.h"

class AcDbPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPolyline);
  explicit AcDbPolyline(unsigned int numVerts = 0);

  enum SegType { kLine, kArc, kCoincident, kPoint, kEmpty };

  unsigned int numVerts() const noexcept { return static_cast<unsigned int>(mVertices.size()); }
  // index up to numVerts(); negative widths mean the polyline's default 0.
  Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                double startWidth = -1.0, double endWidth = -1.0);
  Acad::ErrorStatus removeVertexAt(unsigned int index);
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
  // The vertex in world coordinates.
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
  Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
  Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
  Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
  SegType segType(unsigned int index) const;

  bool isClosed() const override { return mClosed; }
  void setClosed(bool closed);
  AcGeVector3d normal() const noexcept { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double elevation() const noexcept { return mElevation; }
  void setElevation(double elevation);

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const override;

  // Follows rotations, translations, uniform scales and mirrors (a mirror
  // flips the bulges' sense); other maps give eCannotScaleNonUniformly.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDbPolyline(*this); }

 private:
  friend struct AcDbPolylineChain;
  AcDbPolyline(const AcDbPolyline&) = default;
  struct Vertex {
    AcGePoint2d point;
    double bulge, startWidth, endWidth;
  };
  AcGePoint3d toWorld(const AcGePoint2d& p) const noexcept;

  std::vector<Vertex> mVertices;
  AcGeVector3d mNormal{0, 0, 1};
  double mElevation = 0;
  bool mClosed = false;
};
