#pragma once
// Entities made of sub-entities: the 3D face AcDbFace; the 3D polyline
// AcDb3dPolyline, the polygon mesh AcDbPolygonMesh and the polyface mesh
// AcDbPolyFaceMesh with their vertex (and face record) sub-entities, and the
// iterator over them.
//
// Sub-entities belong to their entity: appendVertex hands a new vertex over.
// While the entity is non-resident it keeps its vertices itself (closing such
// a vertex does nothing); once the entity joins a drawing its vertices do
// too, owned by it, in order, each with its own id and handle, and are
// opened by id like any object (openVertex). This host writes no closing
// sequence-end object.
//
// Explode order (results are new non-resident entities owned by the caller,
// with the entity's layer, colour, linetype and visibility):
// - a 3D polyline gives one line per segment, in vertex order, the closing
//   segment last;
// - a polygon mesh gives one face per cell with the corners (i,j), (i,j+1),
//   (i+1,j+1), (i+1,j) (vertex (i,j) is the i-th row's j-th vertex, rows of
//   N vertices), cells row by row; closed in M or N adds the cells that wrap
//   round from the last row or column to the first;
// - a polyface mesh gives one face per face record, in record order: a
//   negative vertex index makes the edge that starts at that corner
//   invisible; a record of three indices (the fourth 0) gives corner 3 =
//   corner 2, its third index's sign setting edges 2 and 3; a record naming
//   a vertex that does not exist gives no face.

#include <vector>

#include "cadhost/arx/dbents.h"

namespace cadhost {
class ObjectAccess;
class SubentityList;
}  // namespace cadhost

namespace AcDb {
enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum PolyMeshType { kSimpleMesh = 0, kQuadSurfaceMesh = 5, kCubicSurfaceMesh = 6, kBezierSurfaceMesh = 8 };
enum Vertex3dType { k3dSimpleVertex = 0, k3dControlVertex = 1, k3dFitVertex = 2 };
}  // namespace AcDb

using AcGePoint3dArray = AcArray<AcGePoint3d>;

class AcDbFace : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbFace);
  AcDbFace() = default;
  AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3,
           bool e0vis = true, bool e1vis = true, bool e2vis = true, bool e3vis = true);
  // Three corners: corner 3 is corner 2, as the hosts store triangles.
  AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, bool e0vis = true, bool e1vis = true,
           bool e2vis = true, bool e3vis = true);

  // Index 0 to 3; eInvalidInput otherwise.
  Acad::ErrorStatus getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const;
  Acad::ErrorStatus setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point);
  // Edge i runs from corner i to corner i + 1 (edge 3 back to corner 0).
  Acad::ErrorStatus isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const;
  Acad::ErrorStatus makeEdgeVisibleAt(Adesk::UInt16 index);
  Acad::ErrorStatus makeEdgeInvisibleAt(Adesk::UInt16 index);

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbFace(*this); }

 private:
  AcDbFace(const AcDbFace&) = default;
  AcGePoint3d mCorners[4];
  Adesk::UInt8 mInvisible = 0;  // bit i: edge i invisible
};

// The vertices of polylines and meshes, and the face records of polyface meshes.
class AcDbVertex : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbVertex);

 protected:
  AcDbVertex() = default;
  AcDbVertex(const AcDbVertex&) = default;
};

// A vertex with a position.
class AcDbPositionVertex : public AcDbVertex {
 public:
  AcGePoint3d position() const noexcept { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcDb::Vertex3dType vertexType() const noexcept { return AcDb::k3dSimpleVertex; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 protected:
  AcDbPositionVertex() = default;
  explicit AcDbPositionVertex(const AcGePoint3d& position) : mPosition(position) {}
  AcDbPositionVertex(const AcDbPositionVertex&) = default;

 private:
  friend class cadhost::SubentityList;
  AcGePoint3d mPosition;
};

#define CADHOST_POSITION_VERTEX(CLASS)                                            \
  class CLASS : public AcDbPositionVertex {                                       \
   public:                                                                        \
    ACRX_DECLARE_MEMBERS(CLASS);                                                  \
    CLASS() = default;                                                            \
    explicit CLASS(const AcGePoint3d& position) : AcDbPositionVertex(position) {} \
    AcRxObject* clone() const override { return new CLASS(*this); }               \
                                                                                  \
   private:                                                                       \
    CLASS(const CLASS&) = default;                                                \
  };

CADHOST_POSITION_VERTEX(AcDb3dPolylineVertex)
CADHOST_POSITION_VERTEX(AcDbPolygonMeshVertex)
CADHOST_POSITION_VERTEX(AcDbPolyFaceMeshVertex)

class AcDbFaceRecord : public AcDbVertex {
 public:
  ACRX_DECLARE_MEMBERS(AcDbFaceRecord);
  AcDbFaceRecord() = default;
  // Vertex numbers from 1; negative: the edge starting there is
  // invisible; 0: no corner (a triangle's fourth).
  AcDbFaceRecord(Adesk::Int16 vtx0, Adesk::Int16 vtx1, Adesk::Int16 vtx2, Adesk::Int16 vtx3);

  // The vertex number of corner 0 to 3, without the visibility sign.
  Acad::ErrorStatus getVertexAt(Adesk::UInt16 cornerIndex, Adesk::Int16& vertexIndex) const;
  Acad::ErrorStatus setVertexAt(Adesk::UInt16 cornerIndex, Adesk::Int16 vertexIndex);
  Acad::ErrorStatus isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const;
  Acad::ErrorStatus makeEdgeVisibleAt(Adesk::UInt16 index);
  Acad::ErrorStatus makeEdgeInvisibleAt(Adesk::UInt16 index);
  // The four numbers with their signs, as stored.
  Adesk::Int16 rawIndex(int corner) const noexcept { return mIndex[corner]; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d&) override { return Acad::eOk; }
  AcRxObject* clone() const override { return new AcDbFaceRecord(*this); }

 private:
  AcDbFaceRecord(const AcDbFaceRecord&) = default;
  Adesk::Int16 mIndex[4] = {0, 0, 0, 0};
};

// A vertex of a 2D polyline: its position in the polyline's plane
// coordinates (x, y; z is ignored), the bulge of its outgoing segment and
// its widths.
class AcDb2dVertex : public AcDbVertex {
 public:
  ACRX_DECLARE_MEMBERS(AcDb2dVertex);
  AcDb2dVertex() = default;
  explicit AcDb2dVertex(const AcGePoint3d& position, double bulge = 0, double startWidth = 0, double endWidth = 0,
                        double tangent = 0);

  AcGePoint3d position() const noexcept { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  double bulge() const noexcept { return mBulge; }
  Acad::ErrorStatus setBulge(double bulge);
  double startWidth() const noexcept { return mStartWidth; }
  double endWidth() const noexcept { return mEndWidth; }
  Acad::ErrorStatus setStartWidth(double width);
  Acad::ErrorStatus setEndWidth(double width);
  // The owner moves its vertices; a vertex alone does not know its plane.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d&) override { return Acad::eNotApplicable; }
  AcRxObject* clone() const override { return new AcDb2dVertex(*this); }

 private:
  AcDb2dVertex(const AcDb2dVertex&) = default;
  friend class AcDb2dPolyline;
  AcGePoint3d mPosition;
  double mBulge = 0, mStartWidth = 0, mEndWidth = 0;
};

// Walks the sub-entities of an entity in order (erased ones skipped).
class AcDbObjectIterator {
 public:
  void start(bool atBeginning = true);
  bool done() const noexcept;
  void step(bool backwards = false, bool skipErasedObjects = true);
  // The current sub-entity's id (null while the entity is non-resident).
  AcDbObjectId objectId() const;
  // The current sub-entity itself while the entity is non-resident, else null.
  AcDbEntity* entity();

 private:
  friend class cadhost::SubentityList;
  AcDbObjectIterator() = default;
  bool erasedAt(long index) const;

  std::vector<Adesk::UInt64> mIds;
  std::vector<AcDbEntity*> mPending;
  long mIndex = 0;
};

// The shared part of entities with sub-entities.
class AcDbSubentityOwner {
 public:
  // A new iterator over the sub-entities, owned by the caller.
  AcDbObjectIterator* vertexIterator() const;

 protected:
  AcDbSubentityOwner();
  AcDbSubentityOwner(const AcDbSubentityOwner& other);
  ~AcDbSubentityOwner();
  AcDbSubentityOwner& operator=(const AcDbSubentityOwner&) = delete;

  friend class cadhost::ObjectAccess;
  cadhost::SubentityList* mSubentities;
};

class AcDb3dPolyline : public AcDbCurve, public AcDbSubentityOwner {
 public:
  ACRX_DECLARE_MEMBERS(AcDb3dPolyline);
  AcDb3dPolyline() = default;
  AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);

  AcDb::Poly3dType polyType() const noexcept { return mType; }
  Acad::ErrorStatus setPolyType(AcDb::Poly3dType type);
  bool isClosed() const override { return mClosed; }
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  Acad::ErrorStatus setClosed(bool closed) { return closed ? makeClosed() : makeOpen(); }

  Acad::ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex);
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex);
  Acad::ErrorStatus openVertex(AcDb3dPolylineVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                               bool openErased = false) const;
  // The vertex positions in order.
  AcGePoint3dArray vertexPositions() const;

  // Parameter i + f lies on segment i (0 to the vertex count - 1, or the
  // count when closed), f from 0 to 1 along it.
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDb3dPolyline(*this); }

 protected:
  void joinedDatabase() override;

 private:
  AcDb3dPolyline(const AcDb3dPolyline&) = default;
  AcDb::Poly3dType mType = AcDb::k3dSimplePoly;
  bool mClosed = false;
};

// A 2D polyline: AcDb2dVertex sub-entities in the plane of its normal at its
// elevation; segments with a bulge are true arcs, as in AcDbPolyline (the
// fit and spline types are stored, not smoothed). Explode gives lines and
// arcs in vertex order.
class AcDb2dPolyline : public AcDbCurve, public AcDbSubentityOwner {
 public:
  ACRX_DECLARE_MEMBERS(AcDb2dPolyline);
  AcDb2dPolyline() = default;
  // The vertices' x and y in the plane of (0,0,1); bulges by vertex when given.
  AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0, bool closed = false,
                 double defStartWidth = 0, double defEndWidth = 0, const AcArray<double>* bulges = nullptr);

  AcDb::Poly2dType polyType() const noexcept { return mType; }
  Acad::ErrorStatus setPolyType(AcDb::Poly2dType type);
  bool isClosed() const override { return mClosed; }
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  AcGeVector3d normal() const noexcept { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double elevation() const noexcept { return mElevation; }
  Acad::ErrorStatus setElevation(double elevation);
  double defaultStartWidth() const noexcept { return mStartWidth; }
  double defaultEndWidth() const noexcept { return mEndWidth; }

  Acad::ErrorStatus appendVertex(AcDb2dVertex* vertex);
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex);
  Acad::ErrorStatus openVertex(AcDb2dVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                               bool openErased = false) const;
  // A vertex's position in world coordinates.
  AcGePoint3d vertexPosition(const AcDb2dVertex& vertex) const;

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;

  // As AcDbPolyline: uniform maps only, a mirror flips the bulges.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDb2dPolyline(*this); }

 protected:
  void joinedDatabase() override;

 private:
  AcDb2dPolyline(const AcDb2dPolyline&) = default;
  friend struct AcDb2dPolylineChain;
  std::vector<AcDb2dVertex*> vertices() const;

  AcDb::Poly2dType mType = AcDb::k2dSimplePoly;
  AcGeVector3d mNormal{0, 0, 1};
  double mElevation = 0, mStartWidth = 0, mEndWidth = 0;
  bool mClosed = false;
};

class AcDbPolygonMesh : public AcDbEntity, public AcDbSubentityOwner {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPolygonMesh);
  AcDbPolygonMesh() = default;
  // M rows of N vertices, row by row.
  AcDbPolygonMesh(AcDb::PolyMeshType type, Adesk::Int16 mSize, Adesk::Int16 nSize, const AcGePoint3dArray& vertices,
                  bool mClosed = true, bool nClosed = true);

  AcDb::PolyMeshType polyMeshType() const noexcept { return mType; }
  Acad::ErrorStatus setPolyMeshType(AcDb::PolyMeshType type);
  Adesk::Int16 mSize() const noexcept { return mM; }
  Adesk::Int16 nSize() const noexcept { return mN; }
  Acad::ErrorStatus setMSize(Adesk::Int16 size);
  Acad::ErrorStatus setNSize(Adesk::Int16 size);
  bool isMClosed() const noexcept { return mMClosed; }
  bool isNClosed() const noexcept { return mNClosed; }
  Acad::ErrorStatus makeMClosed() { return setFlag(mMClosed, true); }
  Acad::ErrorStatus makeMOpen() { return setFlag(mMClosed, false); }
  Acad::ErrorStatus makeNClosed() { return setFlag(mNClosed, true); }
  Acad::ErrorStatus makeNOpen() { return setFlag(mNClosed, false); }
  // The surface densities of the fit types (6 by default); this host only
  // stores them and the type: it does not smooth.
  Adesk::Int16 mSurfaceDensity() const noexcept { return mMDensity; }
  Adesk::Int16 nSurfaceDensity() const noexcept { return mNDensity; }
  Acad::ErrorStatus setMSurfaceDensity(Adesk::Int16 density);
  Acad::ErrorStatus setNSurfaceDensity(Adesk::Int16 density);

  Acad::ErrorStatus appendVertex(AcDbPolygonMeshVertex* vertex);
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDbPolygonMeshVertex* vertex);
  Acad::ErrorStatus openVertex(AcDbPolygonMeshVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                               bool openErased = false) const;
  AcGePoint3dArray vertexPositions() const;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDbPolygonMesh(*this); }

 protected:
  void joinedDatabase() override;

 private:
  AcDbPolygonMesh(const AcDbPolygonMesh&) = default;
  Acad::ErrorStatus setFlag(bool& flag, bool on);

  AcDb::PolyMeshType mType = AcDb::kSimpleMesh;
  Adesk::Int16 mM = 0, mN = 0;
  Adesk::Int16 mMDensity = 6, mNDensity = 6;
  bool mMClosed = false, mNClosed = false;
};

class AcDbPolyFaceMesh : public AcDbEntity, public AcDbSubentityOwner {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPolyFaceMesh);
  AcDbPolyFaceMesh() = default;

  Adesk::Int16 numVertices() const;
  Adesk::Int16 numFaces() const;
  Acad::ErrorStatus appendVertex(AcDbPolyFaceMeshVertex* vertex);
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDbPolyFaceMeshVertex* vertex);
  Acad::ErrorStatus appendFaceRecord(AcDbFaceRecord* face);
  Acad::ErrorStatus appendFaceRecord(AcDbObjectId& id, AcDbFaceRecord* face);
  Acad::ErrorStatus openVertex(AcDbVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                               bool openErased = false) const;
  // The vertex positions and the face records in order.
  AcGePoint3dArray vertexPositions() const;
  std::vector<const AcDbFaceRecord*> faceRecords() const;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDbPolyFaceMesh(*this); }

 protected:
  void joinedDatabase() override;

 private:
  AcDbPolyFaceMesh(const AcDbPolyFaceMesh&) = default;
};
