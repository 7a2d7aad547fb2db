// Symbol tables, their records and iterators, and the entities of blocks.
#include <cstring>
#include <unordered_map>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"

using cadhost::ObjectAccess;

namespace cadhost {

// The records of a table in the order they were added, and the record that
// holds each name (folded), erased or not.
class SymbolIndex {
 public:
  // Erasing a record leaves its id here, so the iterators have to test each record themselves.
  std::vector<std::uint64_t> order;
  // An erased record keeps its key until another record claims the name.
  std::unordered_map<std::u32string, std::uint64_t> byName;
};

const std::string& ObjectAccess::recordName(std::uint64_t id) noexcept {
  // The function returns a reference, so an id without a record needs a string that outlives the
  // call.
  static const std::string kNone;
  const auto* record = AcDbSymbolTableRecord::cast(find(id));
  return record ? record->name() : kNone;
}

}  // namespace cadhost

namespace {
AcDbObjectId toId(std::uint64_t raw) { return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(raw)); }

// The result is null for a record that no table owns yet; callers then skip the index work.
const AcDbSymbolTable* ownerTable(const AcDbSymbolTableRecord& record) {
  return AcDbSymbolTable::cast(ObjectAccess::find(ObjectAccess::owner(record)));
}
}  // namespace

// ---- records ----

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  // The caller receives its own copy and has to free it, unlike the overload below.
  acutNewString(mName.c_str(), name);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
  // This points into the record's own string, so it must not be freed and is good only until the
  // name changes or the record goes away.
  name = mName.c_str();
  return Acad::eOk;
}

// Renames the record and moves its key in the owning table's index. Every check comes before the
// first change, so a refused rename leaves both name and index as they were. A record outside a
// table has no rivals and just takes the name.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  if (!name || !*name) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  if (const AcDbSymbolTable* table = ownerTable(*this)) {
    cadhost::SymbolIndex& index = *ObjectAccess::symbolIndex(*table);
    const std::u32string key = cadhost::nameKey(name);
    const auto it = index.byName.find(key);
    const std::uint64_t self = ObjectAccess::id(*this);
    // The record may hold the new key itself, when old and new name fold to the same key; that is
    // no conflict.
    if (it != index.byName.end() && it->second != self) {
      const AcDbObject* holder = ObjectAccess::find(it->second);
      // An erased holder does not block the name: its key is simply taken over below.
      if (holder && !holder->isErased()) return Acad::eDuplicateRecordName;
    }
    // The old key goes only if it still leads to this record, because another one may have claimed
    // it while this record was erased. This has to precede the assignment below: if both names
    // fold to one key, erasing afterwards would drop the new entry.
    const auto mine = index.byName.find(cadhost::nameKey(mName));
    if (mine != index.byName.end() && mine->second == self) index.byName.erase(mine);
    index.byName[key] = self;
  }
  // The name changes last, since the lookup of the old key above still reads mName.
  mName = name;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::subErase(bool erasing) {
  // Bringing a record back needs its name free.
  const AcDbSymbolTable* table = ownerTable(*this);
  // Erasing leaves the index alone, so getAt() can still find the record when asked for erased
  // ones.
  if (erasing || !table) return Acad::eOk;
  cadhost::SymbolIndex& index = *ObjectAccess::symbolIndex(*table);
  const std::u32string key = cadhost::nameKey(mName);
  const auto it = index.byName.find(key);
  const std::uint64_t self = ObjectAccess::id(*this);
  if (it != index.byName.end() && it->second != self) {
    const AcDbObject* holder = ObjectAccess::find(it->second);
    // If layer "A" is erased and a new "A" is added, the first cannot come back while the second
    // is live.
    if (holder && !holder->isErased()) return Acad::eDuplicateRecordName;
  }
  // This takes the key back from an erased record that had claimed it in the meantime.
  index.byName[key] = self;
  return Acad::eOk;
}

// ---- tables ----

AcDbSymbolTable::AcDbSymbolTable() : mIndex(new cadhost::SymbolIndex) {}

// The table owns its index; symbolIndex() lends out the same pointer, which must not be used after
// this.
AcDbSymbolTable::~AcDbSymbolTable() { delete mIndex; }

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord) const {
  // The id is cleared first, so every failure leaves the caller with a null id rather than an old
  // one.
  id = AcDbObjectId::kNull;
  if (!name) return Acad::eInvalidInput;
  const auto it = mIndex->byName.find(cadhost::nameKey(name));
  if (it == mIndex->byName.end()) return Acad::eKeyNotFound;
  const AcDbObject* record = ObjectAccess::find(it->second);
  // Without getErasedRecord an erased record is reported just like an unknown name.
  if (!record || (record->isErased() && !getErasedRecord)) return Acad::eKeyNotFound;
  id = toId(it->second);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                         bool openErasedRecord) const {
  record = nullptr;
  AcDbObjectId id;
  if (const Acad::ErrorStatus es = getAt(name, id, openErasedRecord); es != Acad::eOk) return es;
  // The same erased flag goes to the lookup and to the open, so a record found as erased is also
  // opened as such.
  return acdbOpenObject(record, id, mode, openErasedRecord);
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
  const auto* record = AcDbSymbolTableRecord::cast(ObjectAccess::find(id.asOldId()));
  // Comparing the owner rejects live records that belong to another table.
  return record && !record->isErased() && ObjectAccess::owner(*record) == ObjectAccess::id(*this);
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
  // The caller owns the iterator and deletes it.
  iterator = new AcDbSymbolTableIterator(this, atBeginning, skipDeleted);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
  AcDbObjectId id;
  return add(id, record);
}

// Puts a new record into the table's drawing and index. The checks run before anything is changed,
// so a refused record is still outside the drawing and stays with the caller.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
  id = AcDbObjectId::kNull;
  if (!record) return Acad::eNullObjectPointer;
  if (record->database()) return Acad::eAlreadyInDb;
  if (!database()) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // recordClass() comes from the typed table, so a linetype record cannot enter the layer table.
  if (!record->isKindOf(recordClass())) return Acad::eNotThatKindOfClass;
  // The index finds records by name, so a record has to be named before it is added.
  if (record->name().empty()) return Acad::eInvalidInput;
  // has() ignores erased records, so a name held only by an erased one may be used again.
  if (has(record->name().c_str())) return Acad::eDuplicateRecordName;
  const std::uint64_t raw = ObjectAccess::add(*database(), *record, ObjectAccess::id(*this));
  // This indexes the record under its mId, so it has to follow the add to the drawing.
  ObjectAccess::tableAdded(*this, *record);
  id = toId(raw);
  return Acad::eOk;
}

void cadhost::ObjectAccess::tableAdded(AcDbSymbolTable& table, AcDbSymbolTableRecord& record) {
  // A reused name replaces the erased holder in byName, while order keeps both ids. Iterators can
  // therefore still reach the erased record, but a lookup by name finds the new one.
  table.mIndex->order.push_back(record.mId);
  table.mIndex->byName[nameKey(record.mName)] = record.mId;
  // A new layer without linetype gets "CONTINUOUS" of its drawing.
  if (auto* layer = AcDbLayerTableRecord::cast(&record); layer && layer->mLinetype == 0)
    layer->mLinetype = static_cast<std::uint64_t>(table.database()->continuousLinetype().asOldId());
}

// Writing through this reference changes only the name: byName keeps the old key, unlike with
// setName(). Code that uses it on a record in a table has to keep the index in step.
std::string& cadhost::ObjectAccess::recordNameRef(AcDbSymbolTableRecord& record) noexcept { return record.mName; }

// Block iterators read this same list by position, so removing or reordering ids shifts what a
// running iterator points at.
std::vector<std::uint64_t>& cadhost::ObjectAccess::blockEntities(AcDbBlockTableRecord& block) noexcept {
  return block.mEntities;
}

cadhost::SymbolIndex* cadhost::ObjectAccess::symbolIndex(const AcDbSymbolTable& table) noexcept { return table.mIndex; }

// ---- table iterators ----

AcDbSymbolTableIterator::AcDbSymbolTableIterator(const AcDbSymbolTable* table, bool atBeginning, bool skipDeleted)
    : mIds(ObjectAccess::symbolIndex(*table)->order) {
  start(atBeginning, skipDeleted);
}

bool AcDbSymbolTableIterator::isErasedAt(long index) const {
  const AcDbObject* record = ObjectAccess::find(mIds[index]);
  // An id that no longer leads to an object counts as erased, so skipping passes over it too.
  return !record || record->isErased();
}

// Moves on in the direction of travel until a live record or the end; if all that remain are
// erased, the iterator ends up done.
void AcDbSymbolTableIterator::skipErased(bool forward) {
  while (!done() && isErasedAt(mIndex)) mIndex += forward ? 1 : -1;
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  // An empty table is done from the start either way: forwards 0 is not below the size 0, and
  // backwards the index begins at -1.
  mIndex = atBeginning ? 0 : static_cast<long>(mIds.size()) - 1;
  if (skipDeleted) skipErased(atBeginning);
}

bool AcDbSymbolTableIterator::done() const noexcept { return mIndex < 0 || mIndex >= static_cast<long>(mIds.size()); }

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
  // A finished iterator stays where it is, so stepping the other way does not bring it back; only
  // start() does.
  if (done()) return;
  mIndex += forward ? 1 : -1;
  if (skipDeleted) skipErased(forward);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  // The index is outside the list once done, so this check has to come before reading mIds.
  if (done()) return Acad::eInvalidInput;
  id = toId(mIds[mIndex]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErasedRecord) const {
  record = nullptr;
  if (done()) return Acad::eInvalidInput;
  return acdbOpenObject(record, toId(mIds[mIndex]), mode, openErasedRecord);
}

// ---- the typed tables ----

#define CADHOST_DEFINE_TYPED_TABLE(TABLE, RECORD, ITERATOR)                                                      \
  Acad::ErrorStatus ITERATOR::getRecord(RECORD*& record, AcDb::OpenMode mode, bool openErasedRecord) const {     \
    record = nullptr;                                                                                            \
    AcDbObjectId id;                                                                                             \
    if (const Acad::ErrorStatus es = getRecordId(id); es != Acad::eOk) return es;                                \
    return acdbOpenObject(record, id, mode, openErasedRecord);                                                   \
  }                                                                                                              \
  Acad::ErrorStatus TABLE::getAt(const ACHAR* name, RECORD*& record, AcDb::OpenMode mode, bool openErasedRecord) \
      const {                                                                                                    \
    record = nullptr;                                                                                            \
    AcDbObjectId id;                                                                                             \
    if (const Acad::ErrorStatus es = getAt(name, id, openErasedRecord); es != Acad::eOk) return es;              \
    return acdbOpenObject(record, id, mode, openErasedRecord);                                                   \
  }                                                                                                              \
  Acad::ErrorStatus TABLE::newIterator(ITERATOR*& iterator, bool atBeginning, bool skipDeleted) const {          \
    iterator = new ITERATOR(this, atBeginning, skipDeleted);                                                     \
    return Acad::eOk;                                                                                            \
  }                                                                                                              \
  const AcRxClass* TABLE::recordClass() const noexcept { return RECORD::desc(); }

// Each expansion gives a table its typed getRecord(), getAt() and newIterator(), which find the id
// through the untyped versions and open it as the table's own record type. It also defines
// recordClass(), against which AcDbSymbolTable::add() checks new records.
CADHOST_DEFINE_TYPED_TABLE(AcDbBlockTable, AcDbBlockTableRecord, AcDbBlockTableIterator)
CADHOST_DEFINE_TYPED_TABLE(AcDbLayerTable, AcDbLayerTableRecord, AcDbLayerTableIterator)
CADHOST_DEFINE_TYPED_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, AcDbLinetypeTableIterator)
CADHOST_DEFINE_TYPED_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, AcDbRegAppTableIterator)
CADHOST_DEFINE_TYPED_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, AcDbTextStyleTableIterator)

// ---- blocks ----

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  id = AcDbObjectId::kNull;
  if (!entity) return Acad::eNullEntityPointer;
  // An entity has a single owner, so one that is already in a drawing cannot be appended to
  // another block.
  if (entity->database()) return Acad::eAlreadyInDb;
  if (!database()) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // The defaults are settled before the entity joins the drawing, so it never enters with a layer
  // or linetype of another one.
  ObjectAccess::adoptDefaults(*entity, *database());
  const std::uint64_t raw = ObjectAccess::add(*database(), *entity, ObjectAccess::id(*this));
  // The list keeps the order of appending, which is the order the block's iterators follow.
  mEntities.push_back(raw);
  id = toId(raw);
  return Acad::eOk;
}

void cadhost::ObjectAccess::adoptDefaults(AcDbEntity& entity, AcDbDatabase& db) {
  // What the entity names of another drawing (or nothing) becomes the
  // drawing's default.
  const std::uint32_t serial = impl(db).serial;
  // The drawing serial is read from the id itself, so a layer of this drawing is kept and one of
  // another drawing gives way to the current layer here. The linetype is treated alike, with the
  // drawing's ByLayer linetype as the default.
  if (entity.mLayer == 0 || drawingSerialOf(entity.mLayer) != serial) entity.mLayer = impl(db).clayer;
  if (entity.mLinetype == 0 || drawingSerialOf(entity.mLinetype) != serial) entity.mLinetype = impl(db).byLayer;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
  // The iterator keeps a pointer to this block, so the block has to outlive it. The caller deletes
  // the iterator.
  iterator = new AcDbBlockTableRecordIterator(this, atBeginning, skipDeleted);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mOrigin = origin;
  return Acad::eOk;
}

bool AcDbBlockTableRecord::isLayout() const noexcept {
  // Only the name decides, so renaming a block can change the answer.
  return cadhost::sameName(name(), ACDB_MODEL_SPACE) || cadhost::sameName(name(), ACDB_PAPER_SPACE);
}

Acad::ErrorStatus AcDbBlockTableRecord::getPreviewIcon(PreviewIcon& icon) const {
  icon = mIcon;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPreviewIcon(const PreviewIcon& icon) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mIcon = icon;
  return Acad::eOk;
}

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* block, bool atBeginning,
                                                           bool skipDeleted)
    : mBlock(block) {
  start(atBeginning, skipDeleted);
}

bool AcDbBlockTableRecordIterator::isErasedAt(long index) const {
  // The list is read through the block at each call instead of from a copy held by the iterator.
  const AcDbObject* entity = ObjectAccess::find(mBlock->mEntities[index]);
  return !entity || entity->isErased();
}

void AcDbBlockTableRecordIterator::skipErased(bool forward) {
  while (!done() && isErasedAt(mIndex)) mIndex += forward ? 1 : -1;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  // Starting backwards in an empty block gives -1, which done() accepts as the end.
  mIndex = atBeginning ? 0 : static_cast<long>(mBlock->mEntities.size()) - 1;
  if (skipDeleted) skipErased(atBeginning);
}

bool AcDbBlockTableRecordIterator::done() const noexcept {
  // The size is read afresh each time, so a forward walk also reaches entities appended while it
  // runs.
  return mIndex < 0 || mIndex >= static_cast<long>(mBlock->mEntities.size());
}

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
  if (done()) return;
  mIndex += forward ? 1 : -1;
  // Without skipDeleted the iterator may stop on an erased entity, which getEntity() is then asked
  // to open with openErasedEntity.
  if (skipDeleted) skipErased(forward);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidInput;
  id = toId(mBlock->mEntities[mIndex]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErasedEntity) const {
  entity = nullptr;
  if (done()) return Acad::eInvalidInput;
  return acdbOpenAcDbEntity(entity, toId(mBlock->mEntities[mIndex]), mode, openErasedEntity);
}

// ---- layers ----

AcDbLayerTableRecord::AcDbLayerTableRecord() { mColor.setColorIndex(7); }

Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  // Entities set to ByLayer take their colour from the layer, so it needs one of its own: an index
  // colour or a true colour.
  if (!color.isByACI() && !color.isByColor()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mColor = color;
  return Acad::eOk;
}

// A stored 0 means no linetype has been chosen; tableAdded() fills it in when the layer joins a
// table.
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const noexcept { return toId(mLinetype); }

Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
  // The id has to lead to a linetype record, so null ids and ids of other objects are refused
  // before anything changes.
  if (!AcDbLinetypeTableRecord::cast(ObjectAccess::find(id.asOldId()))) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mLinetype = static_cast<std::uint64_t>(id.asOldId());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTableRecord::setFlag(Adesk::UInt8 flag, bool on) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Only the bits in flag change: with mFlags 5, clearing flag 4 leaves 1, and setting it again
  // gives 5.
  mFlags = on ? (mFlags | flag) : (mFlags & ~flag);
  return Acad::eOk;
}
