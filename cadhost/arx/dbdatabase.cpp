// The drawing database: its default tables and objects, and the drawing's
// variables.
#include "cadhost/arx/dbdatabase.h"

#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"

using cadhost::ObjectAccess;
namespace FixedHandle = cadhost::FixedHandle;

namespace {
// DatabaseImpl keeps ids as plain 64-bit numbers; this wraps one for callers, and asOldId() takes
// it back in setClayer.
AcDbObjectId toId(std::uint64_t raw) { return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(raw)); }

// Adds an object of the new drawing with its fixed handle, closed.
template <class T>
std::uint64_t addFixed(AcDbDatabase& db, T* object, std::uint64_t owner, std::uint64_t handle) {
  // Adding leaves the object open for write, so it is closed straight after; the raw id is what
  // the constructor stores.
  const std::uint64_t id = ObjectAccess::add(db, *object, owner, handle);
  object->close();
  return id;
}

// Creates a named record, adds it to the drawing and enters it in its table. The table itself must
// have been added before, because it is looked up by tableId and dereferenced at once.
template <class Record>
std::uint64_t addRecord(AcDbDatabase& db, std::uint64_t tableId, const char* name, std::uint64_t handle,
                        Record* record = nullptr) {
  if (!record) record = new Record();
  // The name has to be in place before tableAdded, which hands the finished record to the table.
  ObjectAccess::recordNameRef(*record) = name;
  const std::uint64_t id = ObjectAccess::add(db, *record, tableId, handle);
  ObjectAccess::tableAdded(*AcDbSymbolTable::cast(ObjectAccess::find(tableId)), *record);
  record->close();
  return id;
}
}  // namespace

// Builds the fixed content in three steps: six containers without owner, eight records inside the
// tables, then the handle counter. The order matters, since addRecord finds each table through the
// id stored in the step before.
AcDbDatabase::AcDbDatabase(bool, bool) : mImpl(new cadhost::DatabaseImpl) {
  cadhost::DatabaseImpl& d = *mImpl;
  d.self = this;
  d.serial = ObjectAccess::registerDrawing(this);
  d.blockTable = addFixed(*this, new AcDbBlockTable(), 0, FixedHandle::kBlockTable);
  d.layerTable = addFixed(*this, new AcDbLayerTable(), 0, FixedHandle::kLayerTable);
  d.textStyleTable = addFixed(*this, new AcDbTextStyleTable(), 0, FixedHandle::kTextStyleTable);
  d.linetypeTable = addFixed(*this, new AcDbLinetypeTable(), 0, FixedHandle::kLinetypeTable);
  d.regAppTable = addFixed(*this, new AcDbRegAppTable(), 0, FixedHandle::kRegAppTable);
  d.namedObjects = addFixed(*this, new AcDbDictionary(), 0, FixedHandle::kNamedObjects);
  d.byBlock = addRecord<AcDbLinetypeTableRecord>(*this, d.linetypeTable, "BYBLOCK", FixedHandle::kByBlock);
  d.byLayer = addRecord<AcDbLinetypeTableRecord>(*this, d.linetypeTable, "BYLAYER", FixedHandle::kByLayer);
  d.continuous = addRecord<AcDbLinetypeTableRecord>(*this, d.linetypeTable, "CONTINUOUS", FixedHandle::kContinuous);
  // Layer "0" doubles as the current layer, so clayer() has a valid answer from the start.
  d.clayer = addRecord<AcDbLayerTableRecord>(*this, d.layerTable, "0", FixedHandle::kLayerZero);
  d.standardStyle =
      addRecord<AcDbTextStyleTableRecord>(*this, d.textStyleTable, "Standard", FixedHandle::kStandardStyle);
  // This id is not stored; the record is reached through the registered application table.
  addRecord<AcDbRegAppTableRecord>(*this, d.regAppTable, "ACAD", FixedHandle::kAcadApp);
  d.modelSpace = addRecord<AcDbBlockTableRecord>(*this, d.blockTable, ACDB_MODEL_SPACE, FixedHandle::kModelSpace);
  d.paperSpace = addRecord<AcDbBlockTableRecord>(*this, d.blockTable, ACDB_PAPER_SPACE, FixedHandle::kPaperSpace);
  // Set after the fixed objects, which brought their own handles, so the first object added later
  // gets 0x20.
  d.handseed = FixedHandle::kFirstFree;
}

AcDbDatabase::~AcDbDatabase() {
  // Reactors hear the goodbye while the objects and the drawing's data still exist and can be
  // read.
  ObjectAccess::notifyGoodbye(*this);
  // Raised before the first deletion, so that code running during the deletions can tell the
  // drawing is going.
  mImpl->destroying = true;
  ObjectAccess::unregisterDrawing(mImpl->serial);
  // Walks the list from back to front. Slots may be null, which delete ignores.
  for (auto it = mImpl->objects.rbegin(); it != mImpl->objects.rend(); ++it) delete *it;
  // Goes last, because the loop above still reads its list.
  delete mImpl;
}

namespace {
// Shared by the table and dictionary getters: T follows from the caller's pointer, so the object
// is opened as that class. After eOk the caller has an open object and must close it.
template <class T>
Acad::ErrorStatus openOwn(std::uint64_t id, T*& object, AcDb::OpenMode mode) {
  return acdbOpenObject(object, toId(id), mode);
}
}  // namespace

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
  return openOwn(mImpl->blockTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
  return openOwn(mImpl->layerTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode) {
  return openOwn(mImpl->linetypeTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode) {
  return openOwn(mImpl->regAppTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode) {
  return openOwn(mImpl->textStyleTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode) {
  return openOwn(mImpl->namedObjects, dictionary, mode);
}

// These accessors only wrap stored ids, so unlike the getters above they open nothing and leave
// nothing to close.
AcDbObjectId AcDbDatabase::blockTableId() const noexcept { return toId(mImpl->blockTable); }
AcDbObjectId AcDbDatabase::layerTableId() const noexcept { return toId(mImpl->layerTable); }
AcDbObjectId AcDbDatabase::linetypeTableId() const noexcept { return toId(mImpl->linetypeTable); }
AcDbObjectId AcDbDatabase::regAppTableId() const noexcept { return toId(mImpl->regAppTable); }
AcDbObjectId AcDbDatabase::textStyleTableId() const noexcept { return toId(mImpl->textStyleTable); }
AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const noexcept { return toId(mImpl->namedObjects); }
AcDbObjectId AcDbDatabase::modelSpaceId() const noexcept { return toId(mImpl->modelSpace); }
AcDbObjectId AcDbDatabase::paperSpaceId() const noexcept { return toId(mImpl->paperSpace); }
AcDbObjectId AcDbDatabase::byLayerLinetype() const noexcept { return toId(mImpl->byLayer); }
AcDbObjectId AcDbDatabase::byBlockLinetype() const noexcept { return toId(mImpl->byBlock); }
AcDbObjectId AcDbDatabase::continuousLinetype() const noexcept { return toId(mImpl->continuous); }
AcDbObjectId AcDbDatabase::textstyle() const noexcept { return toId(mImpl->standardStyle); }
AcDbObjectId AcDbDatabase::clayer() const noexcept { return toId(mImpl->clayer); }

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layer) {
  const AcDbObject* record = ObjectAccess::find(static_cast<std::uint64_t>(layer.asOldId()));
  // The cast is tested first: a missing object or one of another class, such as a linetype, ends
  // the test before database() and isErased() are called on it.
  if (!AcDbLayerTableRecord::cast(record) || record->database() != this || record->isErased())
    return Acad::eInvalidInput;
  // Runs after the validation and before the assignment, so a rejected id never gets here and
  // clayer still holds the old layer during the call.
  ObjectAccess::checkChange(this, "CLAYER");
  mImpl->clayer = static_cast<std::uint64_t>(layer.asOldId());
  return Acad::eOk;
}

double AcDbDatabase::textsize() const noexcept { return mImpl->textsize; }

Acad::ErrorStatus AcDbDatabase::setTextsize(double size) {
  // Written as a negated comparison so that NaN is refused together with 0 and negative sizes;
  // size <= 0 would let NaN through.
  if (!(size > 0)) return Acad::eInvalidInput;
  ObjectAccess::checkChange(this, "TEXTSIZE");
  mImpl->textsize = size;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* object) {
  AcDbObjectId id;
  return addAcDbObject(id, object);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object) {
  // Cleared first, so every error return leaves the caller a null id.
  id = AcDbObjectId::kNull;
  if (!object) return Acad::eNullObjectPointer;
  if (object->database()) return Acad::eAlreadyInDb;
  // An entity takes over this drawing's defaults while it is still outside the drawing; objects of
  // other classes skip this step.
  if (auto* entity = AcDbEntity::cast(object)) ObjectAccess::adoptDefaults(*entity, *this);
  // Owner 0 means no owner, as for the tables in the constructor. No handle is passed, so the
  // object gets the next one from the counter.
  id = toId(ObjectAccess::add(*this, *object, 0));
  return Acad::eOk;
}

// Searches the object list from the front, so the cost grows with the drawing. Erased objects are
// found too, since isErased() is not tested; a null handle is refused before the search.
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool, const AcDbHandle& handle, Adesk::UInt32) const {
  id = AcDbObjectId::kNull;
  if (handle.isNull()) return Acad::eInvalidInput;
  for (const AcDbObject* o : mImpl->objects)
    if (o && o->handle() == handle) {
      id = o->objectId();
      return Acad::eOk;
    }
  return Acad::eUnknownHandle;
}

AcDbHandle AcDbDatabase::handseed() const noexcept { return AcDbHandle(mImpl->handseed); }

Acad::ErrorStatus AcDbDatabase::getFilename(const ACHAR*& fileName) const {
  // The pointer refers to the drawing's own string: the caller must not free it, and must copy the
  // text to keep it beyond a change of name or the drawing's end. It is set even when
  // eNotApplicable is returned.
  fileName = mImpl->fileName.c_str();
  return mImpl->fileName.empty() ? Acad::eNotApplicable : Acad::eOk;
}

Adesk::Int32 AcDbDatabase::approxNumObjects() const noexcept {
  return static_cast<Adesk::Int32>(mImpl->objects.size());
}
