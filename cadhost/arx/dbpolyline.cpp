// Faces, and entities made of vertex sub-entities: 3D polylines, polygon
// meshes and polyface meshes.
#include "cadhost/arx/dbpolyline.h"

#include <algorithm>
#include <cmath>

#include "cadhost/db/BulgeSegment.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/SubentityList.h"

using cadhost::ObjectAccess;

namespace {
// The sub-entity lists keep ids as plain 64-bit numbers; this turns one back into the id type that
// callers receive.
AcDbObjectId toId(std::uint64_t raw) { return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(raw)); }

// A new entity of an explode, with the exploded entity's properties.
template <class T>
T* piece(const AcDbEntity& source, T* entity) {
  // The entity is returned as its own type, so creation, property copy and append fit in one
  // expression in the explode methods.
  entity->setPropertiesFrom(&source);
  return entity;
}
}  // namespace

// ---- AcDbFace ----

AcDbFace::AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3,
                   bool e0vis, bool e1vis, bool e2vis, bool e3vis)
    : mCorners{pt0, pt1, pt2, pt3},
      mInvisible(static_cast<Adesk::UInt8>((e0vis ? 0 : 1) | (e1vis ? 0 : 2) | (e2vis ? 0 : 4) | (e3vis ? 0 : 8))) {}

// A triangle is stored as a four-cornered face with the third point repeated, so corner indexes 0
// to 3 stay valid for it.
AcDbFace::AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, bool e0vis, bool e1vis,
                   bool e2vis, bool e3vis)
    : AcDbFace(pt0, pt1, pt2, pt2, e0vis, e1vis, e2vis, e3vis) {}

Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const {
  if (index > 3) return Acad::eInvalidInput;
  point = mCorners[index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point) {
  if (index > 3) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mCorners[index] = point;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const {
  if (index > 3) return Acad::eInvalidInput;
  // A set bit hides an edge, with bit i for edge i. A face built with just e1vis false has mask 2,
  // so index 1 gives 2 & 2 and reads as invisible, while index 0 gives 2 & 1 = 0 and reads as
  // visible.
  visible = !(mInvisible & (1 << index));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(Adesk::UInt16 index) {
  if (index > 3) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Clears one bit and keeps the others: mask 6 (edges 1 and 2 hidden) with index 1 leaves 4. The
  // complement is computed as an int, hence the cast back to 8 bits.
  mInvisible &= static_cast<Adesk::UInt8>(~(1 << index));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(Adesk::UInt16 index) {
  if (index > 3) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mInvisible |= static_cast<Adesk::UInt8>(1 << index);
  return Acad::eOk;
}

// The corners are independent world points with no plane, arc or width to preserve, so no check
// for a uniform scale is needed here.
Acad::ErrorStatus AcDbFace::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  for (AcGePoint3d& corner : mCorners) corner.transformBy(xform);
  return Acad::eOk;
}

// ---- vertices and face records ----

Acad::ErrorStatus AcDbPositionVertex::setPosition(const AcGePoint3d& position) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPositionVertex::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mPosition.transformBy(xform);
  return Acad::eOk;
}

// Each entry packs two facts: its size is a vertex number counted from 1, and a negative sign
// hides the edge at that corner. A 0 in the last entry marks a triangle, as
// AcDbPolyFaceMesh::explode() reads it.
AcDbFaceRecord::AcDbFaceRecord(Adesk::Int16 vtx0, Adesk::Int16 vtx1, Adesk::Int16 vtx2, Adesk::Int16 vtx3)
    : mIndex{vtx0, vtx1, vtx2, vtx3} {}

Acad::ErrorStatus AcDbFaceRecord::getVertexAt(Adesk::UInt16 cornerIndex, Adesk::Int16& vertexIndex) const {
  if (cornerIndex > 3) return Acad::eInvalidInput;
  // The sign is dropped, so an entry of -3 gives vertex 3. Ask isEdgeVisibleAt() for what the sign
  // says.
  vertexIndex = static_cast<Adesk::Int16>(std::abs(mIndex[cornerIndex]));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::setVertexAt(Adesk::UInt16 cornerIndex, Adesk::Int16 vertexIndex) {
  if (cornerIndex > 3) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The value is stored with its sign, so this sets the edge's visibility too: writing 5 over -3
  // also makes the edge visible.
  mIndex[cornerIndex] = vertexIndex;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const {
  if (index > 3) return Acad::eInvalidInput;
  visible = mIndex[index] >= 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::makeEdgeVisibleAt(Adesk::UInt16 index) {
  if (index > 3) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Taking the absolute value first makes repeated calls harmless here and in
  // makeEdgeInvisibleAt(): a plain negation would toggle the edge instead. An entry of 0 has no
  // sign to carry and keeps reading as visible.
  mIndex[index] = static_cast<Adesk::Int16>(std::abs(mIndex[index]));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::makeEdgeInvisibleAt(Adesk::UInt16 index) {
  if (index > 3) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mIndex[index] = static_cast<Adesk::Int16>(-std::abs(mIndex[index]));
  return Acad::eOk;
}

// ---- the sub-entity list ----

namespace cadhost {

// Copies the live sub-entities as clones and puts them all in mPending, even those that have ids
// in the source. The copy has no ids of its own until its owner joins a database and joined()
// runs. Erased sub-entities are left out.
SubentityList::SubentityList(const SubentityList& other) {
  for (AcDbEntity* sub : other.live()) {
    auto* copy = AcDbEntity::cast(sub->clone());
    ObjectAccess::setFlag(*copy, ObjectAccess::kSubentity, true);
    mPending.push_back(copy);
  }
}

// Deletes the pending entities, which the list owns. Those recorded in mIds were handed to the
// database and are not touched.
SubentityList::~SubentityList() {
  for (AcDbEntity* sub : mPending) delete sub;
}

// Takes over sub on success; on an error the list keeps no reference to it and the caller still
// has it. With an owner in a database, sub is added there and recorded by id. Otherwise its
// pointer waits in mPending for joined().
Acad::ErrorStatus SubentityList::append(AcDbEntity& owner, AcDbEntity* sub, AcDbObjectId& id) {
  // The id is cleared first, so it is null after a failure. It also stays null when eOk comes back
  // for a pending sub-entity, so a null id alone doesn't mean an error.
  id = AcDbObjectId::kNull;
  if (!sub) return Acad::eNullEntityPointer;
  if (sub->database()) return Acad::eAlreadyInDb;
  if (!owner.isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (AcDbDatabase* db = owner.database()) {
    const std::uint64_t raw = ObjectAccess::add(*db, *sub, ObjectAccess::id(owner));
    mIds.push_back(raw);
    id = toId(raw);
  } else {
    // The flag marks a sub-entity that is held by a list and not by a database; joined() takes it
    // off again.
    ObjectAccess::setFlag(*sub, ObjectAccess::kSubentity, true);
    mPending.push_back(sub);
  }
  return Acad::eOk;
}

// Moves the pending entities into the owner's database in the order they were appended, so vertex
// order survives. The owner must already have its database, because the pointer is dereferenced
// without a test.
void SubentityList::joined(AcDbEntity& owner) {
  for (AcDbEntity* sub : mPending) {
    ObjectAccess::setFlag(*sub, ObjectAccess::kSubentity, false);
    mIds.push_back(ObjectAccess::add(*owner.database(), *sub, ObjectAccess::id(owner)));
    sub->close();
  }
  // The database holds these entities now. Leaving the pointers here would make the destructor
  // delete them and would make live() list them twice.
  mPending.clear();
}

// Gives the residents first, then the pending entities, skipping erased ones and ids that no
// longer resolve. The pointers are borrowed: the caller must not delete them or keep them beyond
// the life of the entities.
std::vector<AcDbEntity*> SubentityList::live() const {
  std::vector<AcDbEntity*> result;
  for (const std::uint64_t id : mIds)
    if (auto* sub = AcDbEntity::cast(ObjectAccess::find(id)); sub && !sub->isErased()) result.push_back(sub);
  for (AcDbEntity* sub : mPending)
    if (!sub->isErased()) result.push_back(sub);
  return result;
}

// Keeps the vertices that carry a position and passes over other sub-entities, such as the face
// records of a polyface mesh. The place in the result is the vertex's number for the explode
// methods, so erasing a vertex shifts those after it down by one.
std::vector<AcGePoint3d> SubentityList::positions() const {
  std::vector<AcGePoint3d> result;
  for (AcDbEntity* sub : live())
    if (const auto* vertex = dynamic_cast<const AcDbPositionVertex*>(sub)) result.push_back(vertex->position());
  return result;
}

// Writes mPosition directly and so skips the vertices' own write checks. The owners' transformBy()
// methods test the owner's write state before calling this.
void SubentityList::transform(const AcGeMatrix3d& xform) {
  for (AcDbEntity* sub : live())
    if (auto* vertex = dynamic_cast<AcDbPositionVertex*>(sub)) vertex->mPosition.transformBy(xform);
}

// Opens a sub-entity of this list by id. An id from elsewhere gives eInvalidInput and a null id
// gives eNullObjectId. Pending sub-entities have no id and can't be opened this way;
// AcDbObjectIterator::entity() reaches them.
Acad::ErrorStatus SubentityList::open(AcDbObject*& sub, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) const {
  sub = nullptr;
  if (std::find(mIds.begin(), mIds.end(), static_cast<std::uint64_t>(id.asOldId())) == mIds.end())
    return id.isNull() ? Acad::eNullObjectId : Acad::eInvalidInput;
  return acdbOpenObject(sub, id, mode, openErased);
}

// The iterator gets copies of both lists, so sub-entities appended later don't show up in it,
// while erasure is looked up as it moves. Its pending pointers are borrowed, so it must not be
// used after the owner has deleted those entities.
AcDbObjectIterator* SubentityList::iterator() const {
  auto* it = new AcDbObjectIterator();
  it->mIds = mIds;
  it->mPending = mPending;
  it->start();
  return it;
}

}  // namespace cadhost

// ---- the iterator ----

bool AcDbObjectIterator::erasedAt(long index) const {
  // One index runs over both lists, ids first. With 3 ids and 2 pending entities, index 4 means
  // mPending[1]. The index must be in range, which start() and step() ensure by testing done()
  // first.
  const std::size_t ids = mIds.size();
  if (static_cast<std::size_t>(index) < ids) {
    const AcDbObject* o = ObjectAccess::find(mIds[index]);
    // An id that no longer resolves counts as erased, so the iterator passes over it.
    return !o || o->isErased();
  }
  return mPending[index - ids]->isErased();
}

void AcDbObjectIterator::start(bool atBeginning) {
  // Starting from the end of an empty list gives -1, which done() treats as finished, just as it
  // does index 0 of an empty list.
  mIndex = atBeginning ? 0 : static_cast<long>(mIds.size() + mPending.size()) - 1;
  while (!done() && erasedAt(mIndex)) mIndex += atBeginning ? 1 : -1;
}

bool AcDbObjectIterator::done() const noexcept {
  // The total is cast to long because the index can be -1; compared with an unsigned size, that
  // would turn into a huge number.
  return mIndex < 0 || mIndex >= static_cast<long>(mIds.size() + mPending.size());
}

void AcDbObjectIterator::step(bool backwards, bool skipErasedObjects) {
  // A finished iterator stays finished: stepping backwards from past the end does not re-enter the
  // list. Call start() to go again.
  if (done()) return;
  // Moves at least once, then goes on over erased entries if asked to. Without skipErasedObjects
  // it may stop on an erased one.
  do mIndex += backwards ? -1 : 1;
  while (skipErasedObjects && !done() && erasedAt(mIndex));
}

// Answers for entries in a database and gives a null id for pending ones. entity() is the
// counterpart: it gives the pointer of a pending entry and null for one that has an id, so callers
// have to try both.
AcDbObjectId AcDbObjectIterator::objectId() const {
  return !done() && static_cast<std::size_t>(mIndex) < mIds.size() ? toId(mIds[mIndex]) : AcDbObjectId::kNull;
}

AcDbEntity* AcDbObjectIterator::entity() {
  return !done() && static_cast<std::size_t>(mIndex) >= mIds.size() ? mPending[mIndex - mIds.size()] : nullptr;
}

// ---- the owners ----

AcDbSubentityOwner::AcDbSubentityOwner() : mSubentities(new cadhost::SubentityList) {}

// The list is copied deeply, so the original and the copy never share a vertex and both
// destructors can delete their own list.
AcDbSubentityOwner::AcDbSubentityOwner(const AcDbSubentityOwner& other)
    : mSubentities(new cadhost::SubentityList(*other.mSubentities)) {}

AcDbSubentityOwner::~AcDbSubentityOwner() { delete mSubentities; }

// The list is held by pointer, so a const owner still yields a list that can be changed. A caller
// that changes it must see to the owner's write state itself.
cadhost::SubentityList& cadhost::ObjectAccess::subentities(const AcDbSubentityOwner& owner) noexcept {
  return *owner.mSubentities;
}

AcDbObjectIterator* AcDbSubentityOwner::vertexIterator() const { return mSubentities->iterator(); }

// ---- AcDb3dPolyline ----

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : mType(type), mClosed(closed) {
  // The new polyline is in no database yet, so the vertices go to the pending list, which owns
  // them from then on.
  for (const AcGePoint3d& p : vertices) appendVertex(new AcDb3dPolylineVertex(p));
}

Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType type) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mType = type;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mClosed = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mClosed = false;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDb3dPolylineVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex) {
  return mSubentities->append(*this, vertex, id);
}

Acad::ErrorStatus AcDb3dPolyline::openVertex(AcDb3dPolylineVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                                             bool openErased) const {
  // open() needs a reference to an AcDbObject pointer, to which a pointer of a derived type can't
  // bind, so the result passes through this local and is cast afterwards.
  AcDbObject* sub = nullptr;
  const Acad::ErrorStatus es = mSubentities->open(sub, id, mode, openErased);
  vertex = AcDb3dPolylineVertex::cast(sub);
  return es;
}

AcGePoint3dArray AcDb3dPolyline::vertexPositions() const {
  AcGePoint3dArray result;
  for (const AcGePoint3d& p : mSubentities->positions()) result.append(p);
  return result;
}

// Must run after the entity's database is set, since joined() adds the waiting vertices to that
// database under the entity's id.
void AcDb3dPolyline::joinedDatabase() { mSubentities->joined(*this); }

namespace {
// The straight segments through the vertices, the closing one last.
cadhost::SegmentChain chainThrough(const std::vector<AcGePoint3d>& points, bool closed) {
  std::vector<cadhost::BulgeSegment> segments;
  const std::size_t n = points.size();
  // Three points give 2 segments when open and 3 when closed, the last ending at point 0 through
  // the modulo below. The bulge there is 0, so the segments are straight and the Z axis merely
  // fills the normal field.
  const std::size_t count = n < 2 ? 0 : (closed ? n : n - 1);
  for (std::size_t i = 0; i < count; ++i)
    segments.push_back({points[i], points[(i + 1) % n], 0.0, AcGeVector3d::kZAxis});
  return cadhost::SegmentChain(std::move(segments));
}
}  // namespace

Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const {
  param = 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const {
  param = chainThrough(mSubentities->positions(), mClosed).count();
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  const std::vector<AcGePoint3d> points = mSubentities->positions();
  // A chain through one point has no segments, so parameter 0 is answered from the point itself.
  if (points.size() == 1 && std::fabs(param) <= 1e-12) {
    point = points[0];
    return Acad::eOk;
  }
  return chainThrough(points, mClosed).pointAtParam(param, point) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb3dPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  return chainThrough(mSubentities->positions(), mClosed).paramAtPoint(point, param) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb3dPolyline::getDistAtParam(double param, double& dist) const {
  return chainThrough(mSubentities->positions(), mClosed).distAtParam(param, dist) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb3dPolyline::getParamAtDist(double dist, double& param) const {
  return chainThrough(mSubentities->positions(), mClosed).paramAtDist(dist, param) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb3dPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                    bool extend) const {
  const std::vector<AcGePoint3d> points = mSubentities->positions();
  if (points.empty()) return Acad::eInvalidInput;
  // A lone vertex is the closest point to anything, and extend has no direction to act on there.
  pointOnCurve =
      points.size() == 1 ? points[0] : chainThrough(points, mClosed).closestPoint(givenPoint, extend, mClosed);
  return Acad::eOk;
}

// Straight segments stay straight under any affine map, so non-uniform scales are accepted here.
// AcDb2dPolyline has to refuse them, because its arcs and widths would not survive.
Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mSubentities->transform(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  const cadhost::SegmentChain chain = chainThrough(mSubentities->positions(), mClosed);
  for (const cadhost::BulgeSegment& s : chain.segments()) entitySet.append(piece(*this, new AcDbLine(s.start, s.end)));
  return Acad::eOk;
}

// ---- AcDbPolygonMesh ----

AcDbPolygonMesh::AcDbPolygonMesh(AcDb::PolyMeshType type, Adesk::Int16 mSize, Adesk::Int16 nSize,
                                 const AcGePoint3dArray& vertices, bool mClosed, bool nClosed)
    : mType(type), mM(mSize), mN(nSize), mMClosed(mClosed), mNClosed(nClosed) {
  // The vertices are expected row after row, nSize to a row, which is the order explode() reads.
  // Their number is not compared with the two sizes here.
  for (const AcGePoint3d& p : vertices) appendVertex(new AcDbPolygonMeshVertex(p));
}

// The flag comes in by reference, so one write check serves different flags; it must be a member
// of this mesh for that check to mean anything.
Acad::ErrorStatus AcDbPolygonMesh::setFlag(bool& flag, bool on) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  flag = on;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::setPolyMeshType(AcDb::PolyMeshType type) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mType = type;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::setMSize(Adesk::Int16 size) {
  if (size < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // A new size reinterprets the existing vertices and adds or removes none. explode() is where a
  // size too large for them is refused.
  mM = size;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::setNSize(Adesk::Int16 size) {
  if (size < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mN = size;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::setMSurfaceDensity(Adesk::Int16 density) {
  if (density < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // explode() works from the M and N sizes and does not read the densities.
  mMDensity = density;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::setNSurfaceDensity(Adesk::Int16 density) {
  if (density < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mNDensity = density;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::appendVertex(AcDbPolygonMeshVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}

Acad::ErrorStatus AcDbPolygonMesh::appendVertex(AcDbObjectId& id, AcDbPolygonMeshVertex* vertex) {
  return mSubentities->append(*this, vertex, id);
}

Acad::ErrorStatus AcDbPolygonMesh::openVertex(AcDbPolygonMeshVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                                              bool openErased) const {
  AcDbObject* sub = nullptr;
  const Acad::ErrorStatus es = mSubentities->open(sub, id, mode, openErased);
  vertex = AcDbPolygonMeshVertex::cast(sub);
  return es;
}

AcGePoint3dArray AcDbPolygonMesh::vertexPositions() const {
  AcGePoint3dArray result;
  for (const AcGePoint3d& p : mSubentities->positions()) result.append(p);
  return result;
}

void AcDbPolygonMesh::joinedDatabase() { mSubentities->joined(*this); }

Acad::ErrorStatus AcDbPolygonMesh::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mSubentities->transform(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolygonMesh::explode(AcDbVoidPtrArray& entitySet) const {
  const std::vector<AcGePoint3d> v = mSubentities->positions();
  const int m = mM, n = mN;
  // There must be at least m * n live vertices; extra ones are ignored. The sizes were widened to
  // int, where even 32767 * 32767 = 1073676289 fits.
  if (m < 1 || n < 1 || static_cast<int>(v.size()) < m * n) return Acad::eInvalidInput;
  // A closed direction has one more strip of cells, joining the last line of vertices to the
  // first. With m = 4 open and n = 3 closed there are 3 rows of 3 columns, so 9 faces. An open
  // direction of size 1 gives no faces, and still eOk.
  const int rows = mMClosed ? m : m - 1, columns = mNClosed ? n : n - 1;
  // Maps a grid position to the row-by-row list, wrapping round in closed directions. With m = 4
  // and n = 3, at(2, 1) is v[7] and at(4, 1) wraps to v[1].
  auto at = [&](int i, int j) { return v[(i % m) * n + (j % n)]; };
  // The corners go round the cell, (i,j), (i,j+1), (i+1,j+1), (i+1,j); swapping the last two would
  // make a face that crosses itself.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      entitySet.append(piece(*this, new AcDbFace(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j))));
  return Acad::eOk;
}

// ---- AcDbPolyFaceMesh ----

Adesk::Int16 AcDbPolyFaceMesh::numVertices() const {
  return static_cast<Adesk::Int16>(mSubentities->positions().size());
}

Adesk::Int16 AcDbPolyFaceMesh::numFaces() const { return static_cast<Adesk::Int16>(faceRecords().size()); }

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbPolyFaceMeshVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbObjectId& id, AcDbPolyFaceMeshVertex* vertex) {
  return mSubentities->append(*this, vertex, id);
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbFaceRecord* face) {
  AcDbObjectId id;
  return appendFaceRecord(id, face);
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbObjectId& id, AcDbFaceRecord* face) {
  // Face records share one list with the vertices. positions() and faceRecords() tell them apart
  // by type, so the two kinds may be appended in any mixture; only the order among the vertices
  // sets their numbers.
  return mSubentities->append(*this, face, id);
}

Acad::ErrorStatus AcDbPolyFaceMesh::openVertex(AcDbVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                                               bool openErased) const {
  AcDbObject* sub = nullptr;
  const Acad::ErrorStatus es = mSubentities->open(sub, id, mode, openErased);
  vertex = AcDbVertex::cast(sub);
  return es;
}

AcGePoint3dArray AcDbPolyFaceMesh::vertexPositions() const {
  AcGePoint3dArray result;
  for (const AcGePoint3d& p : mSubentities->positions()) result.append(p);
  return result;
}

// The pointers refer to records held by the list or the database, so they are for immediate use
// and must not be deleted.
std::vector<const AcDbFaceRecord*> AcDbPolyFaceMesh::faceRecords() const {
  std::vector<const AcDbFaceRecord*> result;
  for (AcDbEntity* sub : mSubentities->live())
    if (const auto* face = AcDbFaceRecord::cast(sub)) result.push_back(face);
  return result;
}

void AcDbPolyFaceMesh::joinedDatabase() { mSubentities->joined(*this); }

// Just the vertex positions move. Face records name vertices by number, so they stay right without
// a change.
Acad::ErrorStatus AcDbPolyFaceMesh::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mSubentities->transform(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::explode(AcDbVoidPtrArray& entitySet) const {
  const std::vector<AcGePoint3d> v = mSubentities->positions();
  const int count = static_cast<int>(v.size());
  for (const AcDbFaceRecord* record : faceRecords()) {
    int index[4];
    bool visible[4];
    for (int k = 0; k < 4; ++k) {
      // Splits the packed entry. A record (1, -2, 3, 0) gives indexes 1, 2, 3, 0 and hides edge 1.
      index[k] = std::abs(record->rawIndex(k));
      visible[k] = record->rawIndex(k) >= 0;
    }
    const bool triangle = index[3] == 0;
    if (triangle) {
      // A triangle repeats its third corner, as the three-point AcDbFace constructor does. The
      // edge back to the first corner now starts at the repeated corner, so it takes over the
      // third entry's visibility. The record above becomes the face v[0], v[1], v[2], v[2].
      index[3] = index[2];
      visible[3] = visible[2];
    }
    // Numbers count from 1, so 0 in one of the first three corners is refused as well as a number
    // above count. This must come before the subtraction of 1 below, which would otherwise index
    // outside v.
    if (std::any_of(index, index + 4, [&](int i) { return i < 1 || i > count; }))
      continue;  // a record naming a missing vertex gives no face
    entitySet.append(piece(*this, new AcDbFace(v[index[0] - 1], v[index[1] - 1], v[index[2] - 1], v[index[3] - 1],
                                               visible[0], visible[1], visible[2], visible[3])));
  }
  // Skipped records don't alter the status, so eOk may come with fewer faces than numFaces().
  return Acad::eOk;
}

// ---- AcDb2dVertex and AcDb2dPolyline ----

AcDb2dVertex::AcDb2dVertex(const AcGePoint3d& position, double bulge, double startWidth, double endWidth, double)
    : mPosition(position), mBulge(bulge), mStartWidth(startWidth), mEndWidth(endWidth) {}

Acad::ErrorStatus AcDb2dVertex::setPosition(const AcGePoint3d& position) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dVertex::setBulge(double bulge) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mBulge = bulge;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dVertex::setStartWidth(double width) {
  if (width < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mStartWidth = width;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dVertex::setEndWidth(double width) {
  if (width < 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mEndWidth = width;
  return Acad::eOk;
}

AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation, bool closed,
                               double defStartWidth, double defEndWidth, const AcArray<double>* bulges)
    : mType(type), mElevation(elevation), mStartWidth(defStartWidth), mEndWidth(defEndWidth), mClosed(closed) {
  for (int i = 0; i < vertices.length(); ++i) {
    // The bulges may be null or shorter than the vertices; the rest get 0, a straight segment.
    // With 4 vertices and 2 bulges, vertices 2 and 3 get 0.
    const double bulge = bulges && i < bulges->length() ? (*bulges)[i] : 0.0;
    // The default widths are copied into each vertex, so a vertex's widths can later differ from
    // the polyline's.
    appendVertex(new AcDb2dVertex(vertices[i], bulge, defStartWidth, defEndWidth));
  }
}

// Defines a setter that checks for write access and then assigns without testing the value, so it
// suits members for which any value will do.
#define CADHOST_2D_SETTER(NAME, TYPE, MEMBER)                                         \
  Acad::ErrorStatus AcDb2dPolyline::NAME(TYPE value) {                                \
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es; \
    MEMBER = value;                                                                   \
    return Acad::eOk;                                                                 \
  }

// Changing the elevation through the setter below moves the whole curve, since vertexPosition()
// takes the height from there and not from the vertices.
CADHOST_2D_SETTER(setPolyType, AcDb::Poly2dType, mType)
CADHOST_2D_SETTER(setElevation, double, mElevation)

Acad::ErrorStatus AcDb2dPolyline::makeClosed() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mClosed = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::makeOpen() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mClosed = false;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& normal) {
  // A vector without length has no direction, so it could not be normalized or give the plane its
  // axes.
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mNormal = normal.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::appendVertex(AcDb2dVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}

Acad::ErrorStatus AcDb2dPolyline::appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex) {
  return mSubentities->append(*this, vertex, id);
}

Acad::ErrorStatus AcDb2dPolyline::openVertex(AcDb2dVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                                             bool openErased) const {
  AcDbObject* sub = nullptr;
  const Acad::ErrorStatus es = mSubentities->open(sub, id, mode, openErased);
  vertex = AcDb2dVertex::cast(sub);
  return es;
}

// The vertices come out non-const from a const method because transformBy() edits them through
// these pointers.
std::vector<AcDb2dVertex*> AcDb2dPolyline::vertices() const {
  std::vector<AcDb2dVertex*> result;
  for (AcDbEntity* sub : mSubentities->live())
    if (auto* v = AcDb2dVertex::cast(sub)) result.push_back(v);
  return result;
}

// The vertex's own z is ignored. With normal (0,0,1) and elevation 5, a vertex at (2,3,9) lies at
// (2,3,5) in the world.
AcGePoint3d AcDb2dPolyline::vertexPosition(const AcDb2dVertex& vertex) const {
  AcGeVector3d x, y;
  acgeArbitraryAxes(mNormal, x, y);
  const AcGePoint3d p = vertex.position();
  return AcGePoint3d::kOrigin + x * p.x + y * p.y + mNormal * mElevation;
}

void AcDb2dPolyline::joinedDatabase() { mSubentities->joined(*this); }

// The polyline's segments in world coordinates.
struct AcDb2dPolylineChain {
  static cadhost::SegmentChain of(const AcDb2dPolyline& p) {
    const std::vector<AcDb2dVertex*> v = p.vertices();
    std::vector<cadhost::BulgeSegment> segments;
    const std::size_t n = v.size();
    const std::size_t count = n < 2 ? 0 : (p.mClosed ? n : n - 1);
    // A segment takes the bulge of its start vertex, so the last vertex's bulge has an effect only
    // when the polyline is closed.
    for (std::size_t i = 0; i < count; ++i)
      segments.push_back({p.vertexPosition(*v[i]), p.vertexPosition(*v[(i + 1) % n]), v[i]->bulge(), p.mNormal});
    return cadhost::SegmentChain(std::move(segments));
  }
};

Acad::ErrorStatus AcDb2dPolyline::getStartParam(double& param) const {
  param = 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::getEndParam(double& param) const {
  param = AcDb2dPolylineChain::of(*this).count();
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  return AcDb2dPolylineChain::of(*this).pointAtParam(param, point) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb2dPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  return AcDb2dPolylineChain::of(*this).paramAtPoint(point, param) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb2dPolyline::getDistAtParam(double param, double& dist) const {
  return AcDb2dPolylineChain::of(*this).distAtParam(param, dist) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb2dPolyline::getParamAtDist(double dist, double& param) const {
  return AcDb2dPolylineChain::of(*this).paramAtDist(dist, param) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDb2dPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                    bool extend) const {
  const cadhost::SegmentChain chain = AcDb2dPolylineChain::of(*this);
  // Fewer than two vertices give no segment, so a lone vertex ends in eInvalidInput here, unlike
  // in AcDb3dPolyline.
  if (chain.count() == 0) return Acad::eInvalidInput;
  pointOnCurve = chain.closestPoint(givenPoint, extend, mClosed);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  const std::vector<AcDb2dVertex*> v = vertices();
  std::vector<AcGePoint3d> world;
  // World points are fixed while the old normal and elevation still hold. They pair with the
  // vertices by index, so the loop below must use this same list v.
  for (const AcDb2dVertex* vertex : v) world.push_back(vertexPosition(*vertex).transformBy(xform));
  const double scale = xform.scale();
  mNormal = AcGeVector3d(mNormal).transformBy(xform).normal();
  AcGeVector3d x, y;
  acgeArbitraryAxes(mNormal, x, y);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const AcGeVector3d w = world[i].asVector();
    // The height goes into mElevation after the loop, so z is stored as 0. The members are written
    // directly, past the vertices' own write checks.
    v[i]->mPosition.set(w.dotProduct(x), w.dotProduct(y), 0);
    // A mirror reverses the sense of an arc about the transformed normal. A scale needs no change
    // to the bulge, which is a ratio, but the widths are lengths and must grow with it.
    if (xform.det() < 0) v[i]->mBulge = -v[i]->mBulge;
    v[i]->mStartWidth *= scale;
    v[i]->mEndWidth *= scale;
  }
  // The transformed vertices lie in one plane, so the first one's distance along the new normal
  // holds for them all.
  if (!world.empty()) mElevation = world[0].asVector().dotProduct(mNormal);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  const cadhost::SegmentChain chain = AcDb2dPolylineChain::of(*this);
  for (const cadhost::BulgeSegment& s : chain.segments())
    if (AcDbEntity* p = s.makeEntity()) entitySet.append(piece(*this, p));
  return Acad::eOk;
}
