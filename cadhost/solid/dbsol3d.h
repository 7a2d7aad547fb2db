#pragma once
// 3D solids: AcDb3dSolid, a closed boundary-representation body (one or more
// lumps, or none: an empty solid), with its primitives, the extrusion of a
// face, the slice by a plane, the Booleans, the interference test and the
// mass properties.
//
// The body itself lives in the solids' own source files; this header holds
// only an opaque pointer to it, so code that uses solids does not compile
// the modelling kernel.
//
// Tolerances: two solids meet, touch or coincide within a fuzzy value of
// 1e-7 of the larger one's size (its bounding-box diagonal). An operation
// on solids far from the world origin (survey coordinates) runs on copies
// moved next to the origin and moves its result back, so that the relative
// tolerance stays small against the solids themselves.
//
// Failures: a failing operation returns eGeneralModelingFailure (or
// eInvalidInput for input it refuses) and changes neither solid.
//
// Primitives are centred on the origin with their axes along the world
// axes; callers place them with transformBy.

#include "cadhost/arx/dbmain.h"

namespace cadhost {
struct SolidBody;
class ObjectAccess;
}  // namespace cadhost

namespace AcDb {
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}  // namespace AcDb

// How a profile is swept. This host sweeps straight along the given vector
// and keeps the options at their defaults (no draft, no twist, no scale).
class AcDbSweepOptions {
 public:
  AcDbSweepOptions() = default;
  double draftAngle() const noexcept { return 0.0; }
  double twistAngle() const noexcept { return 0.0; }
  double scaleFactor() const noexcept { return 1.0; }
};

// An axis-parallel box; empty until a point is added.
class AcDbExtents {
 public:
  AcDbExtents() = default;
  AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) noexcept : mMin(min), mMax(max), mEmpty(false) {}
  AcGePoint3d minPoint() const noexcept { return mMin; }
  AcGePoint3d maxPoint() const noexcept { return mMax; }
  bool isEmpty() const noexcept { return mEmpty; }
  void addPoint(const AcGePoint3d& p) noexcept;
  void addExt(const AcDbExtents& other) noexcept;

 private:
  AcGePoint3d mMin, mMax;
  bool mEmpty = true;
};

class AcDb3dSolid : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDb3dSolid);
  // An empty solid.
  AcDb3dSolid();
  ~AcDb3dSolid() override;

  // Whether the solid holds no body.
  bool isNull() const noexcept;

  // The primitives replace the body. Sizes must be > 0 (eInvalidInput).
  // A box of the three side lengths.
  Acad::ErrorStatus createBox(double xLen, double yLen, double zLen);
  // A frustum along Z from -height/2 to height/2: an elliptical base of
  // the two radii, a top of topXRadius (its y radius in the base's ratio);
  // a top radius of 0 makes a cone, equal radii a cylinder.
  Acad::ErrorStatus createFrustum(double height, double xRadius, double yRadius, double topXRadius);
  Acad::ErrorStatus createSphere(double radius);

  // The prism swept by a 3D face (AcDbFace) along the vector; it replaces
  // the body. A face whose corners repeat (the triangle form with corner 3
  // = corner 2) is taken as the polygon of its distinct corners.
  // eInvalidInput for another entity kind, fewer than three distinct
  // corners, a face that is not planar within 1e-9 of its size, a
  // degenerate face, or a vector in the face's plane.
  Acad::ErrorStatus createExtrudedSolid(AcDbEntity* sweepEntity, const AcGeVector3d& direction,
                                        AcDbSweepOptions& sweepOptions);

  // Cuts the solid with the plane: the part on the side the plane's normal
  // points to stays in this solid, and with negHalfToo the other part
  // becomes a new solid (owned by the caller; null when that part is
  // empty). A plane that misses the solid leaves it whole on its side.
  Acad::ErrorStatus getSlice(const AcGePlane& plane, Adesk::Boolean negHalfToo, AcDb3dSolid*& negHalfSolid);

  // Unites, intersects or subtracts the other solid into this one. On
  // success the other solid is emptied; an empty result is a success with
  // an empty body. A union unifies the faces that lie on one surface, so
  // prisms sharing a side face become one body without that face. On
  // failure both stay as they were.
  Acad::ErrorStatus booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* otherSolid);

  // Whether the solids share a volume above the tolerance (1e-9 of the
  // smaller one's volume); touching solids do not interfere. With
  // createNewSolid, interfering solids also give their common volume as a
  // new solid owned by the caller (null otherwise).
  Acad::ErrorStatus checkInterference(const AcDb3dSolid* otherSolid, Adesk::Boolean createNewSolid,
                                      Adesk::Boolean& solidsInterfere, AcDb3dSolid*& commonVolumeSolid) const;

  // Merges faces and edges that lie on one surface or curve and drops
  // sliver faces and edges below the tolerance.
  Acad::ErrorStatus cleanBody();

  // Volume, centroid, moments and products of inertia about the world
  // axes, principal moments and axes, radii of gyration (density 1) and
  // the bounding box. eInvalidInput for an empty solid.
  Acad::ErrorStatus getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                                double prinMoments[3], AcGeVector3d prinAxes[3], double radiiGyration[3],
                                AcDbExtents& extents) const;

  // Rotations, translations, uniform scales and mirrors; other maps give
  // eCannotScaleNonUniformly.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override;

 private:
  friend class cadhost::ObjectAccess;
  friend struct cadhost::SolidBody;
  AcDb3dSolid(const AcDb3dSolid& other);

  cadhost::SolidBody* mBody = nullptr;
};
