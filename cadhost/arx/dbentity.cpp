// The common part of entities: layer, colour, linetype, visibility,
// highlighting; and the point and the line.
#include <cstring>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"

using cadhost::ObjectAccess;

namespace {
// Null when the host has no application services or no drawing is current; the callers test for it
// before they use the result.
AcDbDatabase* workingDrawing() {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  return services ? services->workingDatabase() : nullptr;
}

// The caller owns the string that acutNewString allocates; layer() and linetype() pass that
// ownership on to their own callers.
ACHAR* copyOf(const std::string& text) {
  ACHAR* copy = nullptr;
  acutNewString(text.c_str(), copy);
  return copy;
}

// The record of the table with the name in the drawing, or 0.
std::uint64_t lookUp(AcDbDatabase* db, AcDbObjectId tableId, const ACHAR* name) {
  // The id is resolved to an object and then cast, so an id that names something other than a
  // symbol table ends as 0, the same result as an unknown name.
  const auto* table = db ? AcDbSymbolTable::cast(ObjectAccess::find(tableId.asOldId())) : nullptr;
  AcDbObjectId id;
  return table && name && table->getAt(name, id) == Acad::eOk ? static_cast<std::uint64_t>(id.asOldId()) : 0;
}

// The id names a record of the kind in the drawing (or any drawing for a
// non-resident entity).
bool isRecordOf(AcDbObjectId id, const AcRxClass* kind, const AcDbDatabase* db) {
  const AcDbObject* o = ObjectAccess::find(id.asOldId());
  // The null test has to come first because the other tests read the object. An erased record is
  // refused even though its id still finds it.
  return o && o->isKindOf(kind) && !o->isErased() && (!db || o->database() == db);
}
}  // namespace

AcDbEntity::AcDbEntity() {
  // Without a working drawing the members keep their initial values. The drawing passed on is not
  // null, so setDatabaseDefaults does not have to ask the half-built entity for its own.
  if (AcDbDatabase* db = workingDrawing()) setDatabaseDefaults(db);
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mColor = color;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 index, bool) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  AcCmColor color;
  // The index is tried on a local colour, so one that is refused leaves mColor as it was.
  if (!color.setColorIndex(index)) return Acad::eInvalidInput;
  mColor = color;
  return Acad::eOk;
}

ACHAR* AcDbEntity::layer() const { return copyOf(ObjectAccess::recordName(mLayer)); }

AcDbObjectId AcDbEntity::layerId() const noexcept {
  return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mLayer));
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool, bool) {
  // The entity's own drawing decides which layer the name means; the working drawing stands in
  // while the entity belongs to none. The lookup precedes the write check, so an unknown name
  // gives eKeyNotFound even when the entity is not open for write.
  AcDbDatabase* db = database() ? database() : workingDrawing();
  if (!db) return Acad::eNoDatabase;
  const std::uint64_t id = lookUp(db, db->layerTableId(), name);
  if (!id) return Acad::eKeyNotFound;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mLayer = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool, bool) {
  if (id.isNull()) return Acad::eNullObjectId;
  // Unlike the overload by name, this does not fall back to the working drawing. For an entity in
  // a drawing, a linetype's id or a layer of another drawing gives eInvalidInput.
  if (!isRecordOf(id, AcDbLayerTableRecord::desc(), database())) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mLayer = static_cast<std::uint64_t>(id.asOldId());
  return Acad::eOk;
}

ACHAR* AcDbEntity::linetype() const { return copyOf(ObjectAccess::recordName(mLinetype)); }

AcDbObjectId AcDbEntity::linetypeId() const noexcept {
  return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mLinetype));
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool) {
  // Follows the same steps as setLayer by name, with the linetype table searched instead.
  AcDbDatabase* db = database() ? database() : workingDrawing();
  if (!db) return Acad::eNoDatabase;
  const std::uint64_t id = lookUp(db, db->linetypeTableId(), name);
  if (!id) return Acad::eKeyNotFound;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mLinetype = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool) {
  if (id.isNull()) return Acad::eNullObjectId;
  if (!isRecordOf(id, AcDbLinetypeTableRecord::desc(), database())) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mLinetype = static_cast<std::uint64_t>(id.asOldId());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility visibility, bool) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Any value other than kInvisible is stored as kVisible, so the byte can only become one of
  // these two.
  mVisibility = static_cast<Adesk::UInt8>(visibility == AcDb::kInvisible ? AcDb::kInvisible : AcDb::kVisible);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool) {
  if (!other) return Acad::eNullEntityPointer;
  // One check covers the four fields below, so either all of them are copied or none is.
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mLayer = other->mLayer;
  mLinetype = other->mLinetype;
  mColor = other->mColor;
  mVisibility = other->mVisibility;
  return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
  // A drawing given by the caller wins, then the entity's own, then the working one; with none of
  // them nothing changes.
  if (!db) db = database() ? database() : workingDrawing();
  if (!db) return;
  // Visibility is not reset. There is no write check and no status, so the constructor can call
  // this directly.
  mLayer = static_cast<std::uint64_t>(db->clayer().asOldId());
  mLinetype = static_cast<std::uint64_t>(db->byLayerLinetype().asOldId());
  mColor = AcCmColor();
}

Acad::ErrorStatus AcDbEntity::draw() { return Acad::eOk; }

// The flag is set without a write check, so a const entity can be highlighted. The subentity path
// is ignored: the flag stands for the whole entity.
Acad::ErrorStatus AcDbEntity::highlight(const AcDbFullSubentPath&, bool) const {
  ObjectAccess::setFlag(*this, ObjectAccess::kHighlighted, true);
  return Acad::eOk;
}

// Highlighting is a flag and not a count, so one call undoes any number of highlight() calls.
Acad::ErrorStatus AcDbEntity::unhighlight(const AcDbFullSubentPath&, bool) const {
  ObjectAccess::setFlag(*this, ObjectAccess::kHighlighted, false);
  return Acad::eOk;
}

bool AcDbEntity::isHighlighted() const noexcept { return ObjectAccess::flags(*this) & ObjectAccess::kHighlighted; }

// The answer for kinds that do not override it; points and lines do.
Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

// Joins the write check and the shape check, so an override can call it before it changes
// anything. A scale of 2 along x, y and z passes; 2 along x with 1 along y and z gives
// eCannotScaleNonUniformly.
Acad::ErrorStatus AcDbEntity::checkUniformTransform(const AcGeMatrix3d& xform) const {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  return xform.isUniScaledOrtho(AcGeTol()) ? Acad::eOk : Acad::eCannotScaleNonUniformly;
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }

// ---- AcDbPoint, AcDbLine ----

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& position) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // A point has no shape to distort, so any map is accepted and checkUniformTransform is not
  // needed.
  mPosition.transformBy(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Moving either end also changes the parameter range, which runs from 0 to the line's length.
  mStart = point;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mEnd = point;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Mapping both ends is enough even for a non-uniform scale: doubling x takes the line (0,0,0) to
  // (1,1,0) into (0,0,0) to (2,1,0).
  mStart.transformBy(xform);
  mEnd.transformBy(xform);
  return Acad::eOk;
}
