// Objects, ids and handles, the open functions, and the host's bookkeeping
// of drawings and objects (ObjectAccess).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/ResbufChain.h"
#include "platform/registry/VxRegText.h"

namespace cadhost {

namespace {
// Every drawing ever made in this process, by serial - 1 (null once gone).
// Serials are never reused, so a stale id never reaches a new drawing.
std::vector<AcDbDatabase*>& drawings() {
  // Built on first use, so a drawing made during static initialisation finds it ready.
  static std::vector<AcDbDatabase*> list;
  return list;
}

// Far below what the 16-bit mReaders can hold, so the count cannot wrap.
constexpr int kMaxReaders = 255;
}  // namespace

std::u32string nameKey(std::string_view name) { return VxRegFoldName(name); }

bool sameName(std::string_view a, std::string_view b) {
  // Identical bytes are settled without folding. Different byte lengths do not prove the names
  // differ, so the folded keys decide then too.
  return a.size() == b.size() ? (a == b || nameKey(a) == nameKey(b)) : nameKey(a) == nameKey(b);
}

AcDbDatabase* ObjectAccess::drawing(std::uint32_t serial) noexcept {
  auto& list = drawings();
  return serial >= 1 && serial <= list.size() ? list[serial - 1] : nullptr;
}

std::uint32_t ObjectAccess::registerDrawing(AcDbDatabase* db) {
  drawings().push_back(db);
  return static_cast<std::uint32_t>(drawings().size());
}

std::uint32_t ObjectAccess::drawingCount() noexcept { return static_cast<std::uint32_t>(drawings().size()); }

void ObjectAccess::unregisterDrawing(std::uint32_t serial) noexcept {
  // The slot is emptied, not removed: removal would shift every later drawing to another serial.
  if (serial >= 1 && serial <= drawings().size()) drawings()[serial - 1] = nullptr;
}

AcDbObject* ObjectAccess::find(std::uint64_t id) noexcept {
  AcDbObject* object = nullptr;
  return resolve(id, object) == Acad::eOk ? object : nullptr;
}

Acad::ErrorStatus ObjectAccess::resolve(std::uint64_t id, AcDbObject*& object) noexcept {
  object = nullptr;
  if (id == 0) return Acad::eNullObjectId;
  const AcDbDatabase* db = drawing(drawingSerialOf(id));
  // An issued serial with an empty slot means the drawing is gone; a serial never issued is an
  // unknown handle.
  if (!db)
    return drawingSerialOf(id) >= 1 && drawingSerialOf(id) <= drawings().size() ? Acad::eNoDatabase
                                                                                : Acad::eUnknownHandle;
  const auto& objects = impl(*db).objects;
  const std::uint32_t serial = objectSerialOf(id);
  if (serial < 1 || serial > objects.size()) return Acad::eUnknownHandle;
  // An object that is only flagged as erased is still stored here and comes back with eOk. Callers
  // of resolve and find that care must test the flag themselves, as open does.
  object = objects[serial - 1];
  return object ? Acad::eOk : Acad::eWasErased;  // deleted by hand: gone like an erased object
}

std::uint64_t ObjectAccess::add(AcDbDatabase& db, AcDbObject& o, std::uint64_t owner, std::uint64_t handle) {
  DatabaseImpl& d = impl(db);
  // Appended before the id is made, so the new size is the object's 1-based serial: the first
  // object gets 1, in slot 0.
  d.objects.push_back(&o);
  o.mDatabase = &db;
  o.mId = makeId(d.serial, static_cast<std::uint32_t>(d.objects.size()));
  o.mOwner = owner;
  // A handle passed in wins over the object's preset one, and without either the seed supplies it.
  // With the seed at 20, no handle gives 20 and moves the seed to 21; a given 30 moves it to 31; a
  // given 10 leaves it, so handles drawn from the seed stay above those seen so far.
  if (handle == 0) handle = o.mHandle;  // preset by a reader, or none
  if (handle == 0)
    handle = d.handseed++;
  else if (handle >= d.handseed)
    d.handseed = handle + 1;
  o.mHandle = handle;
  o.mReaders = 0;
  // The object leaves here open for write, and the caller has to close it. Only the erased flag
  // survives from before.
  o.mFlags = static_cast<std::uint8_t>((o.mFlags & kErased) | kWriter);
  ++d.openObjects;
  // Runs after database, id, owner and handle are set, so an override can rely on them; the
  // Appended notice comes after it.
  o.joinedDatabase();
  notify(o, DatabaseEvent::Appended);
  return o.mId;
}

void ObjectAccess::replace(AcDbObject& old, AcDbObject& fresh) {
  // The fresh object takes over the old one's identity and slot, so ids held elsewhere now lead to
  // it. The old object must be resident and already closed, because openObjects is not adjusted.
  DatabaseImpl& d = impl(*old.mDatabase);
  fresh.mDatabase = old.mDatabase;
  fresh.mId = old.mId;
  fresh.mHandle = old.mHandle;
  fresh.mOwner = old.mOwner;
  fresh.mExtDict = old.mExtDict;
  // The extended data moves over instead of being copied. The fresh object's own chain is freed
  // first, and the old pointer is cleared so that the destructor of the old object does not free
  // the chain just handed on.
  acutRelRb(fresh.mXData);
  fresh.mXData = old.mXData;
  old.mXData = nullptr;
  fresh.mReaders = 0;
  fresh.mFlags = static_cast<std::uint8_t>(old.mFlags & kErased);
  d.objects[objectSerialOf(old.mId) - 1] = &fresh;
  // Without a database the destructor returns early; otherwise it would empty the slot that now
  // holds the fresh object.
  old.mDatabase = nullptr;
  delete &old;
}

void ObjectAccess::discard(AcDbObject& o) {
  // The id resolves to eWasErased from now on. Clearing mDatabase keeps the destructor from
  // writing a "[DELETED]" line or lowering openObjects, so the object must be closed beforehand.
  impl(*o.mDatabase).objects[objectSerialOf(o.mId) - 1] = nullptr;
  o.mDatabase = nullptr;
  delete &o;
}

Acad::ErrorStatus ObjectAccess::open(AcDbObject& o, AcDb::OpenMode mode, bool openErased) {
  // The order of the tests decides which status wins: erased comes before open for write, and that
  // before readers or a locked layer.
  if ((o.mFlags & kErased) && !openErased) return Acad::eWasErased;
  if (o.mFlags & kWriter) return Acad::eWasOpenForWrite;
  DatabaseImpl& d = impl(*o.mDatabase);
  if (mode == AcDb::kForWrite) {
    if (o.mReaders > 0) return Acad::eWasOpenForRead;
    if (const AcDbEntity* entity = AcDbEntity::cast(&o)) {
      // An entity without a layer finds null here and counts as unlocked.
      const auto* layer = AcDbLayerTableRecord::cast(find(entity->mLayer));
      if (layer && layer->isLocked()) return Acad::eOnLockedLayer;
    }
    checkChange(o.mDatabase, "kForWrite " + describe(o));
    o.mFlags |= kWriter;
    ++d.openObjects;
    return Acad::eOk;
  }
  if (o.mReaders >= kMaxReaders) return Acad::eAtMaxReaders;
  // openObjects counts objects, not opens: only the first reader raises it, and close lowers it
  // with the last one.
  if (o.mReaders++ == 0) ++d.openObjects;
  return Acad::eOk;
}

std::string ObjectAccess::hex(std::uint64_t handle) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(handle));
  return buf;
}

std::string ObjectAccess::describe(const AcDbObject& o) { return hex(o.mHandle) + " " + o.isA()->name(); }

void ObjectAccess::checkChange(const AcDbDatabase* db, const std::string& what) {
  if (Host* host = Host::current()) host->checkChange(db, what);
}

}  // namespace cadhost

using cadhost::ObjectAccess;

// ---- handles and ids ----

AcDbHandle::AcDbHandle(const ACHAR* hex) noexcept {
  if (!hex || !*hex) return;
  Adesk::UInt64 value = 0;
  // Any character that is not a hex digit ends the parse before mValue is assigned, so a partly
  // read number is never kept. "1F" gives 1, then 1 * 16 + 15 = 31.
  for (const char* p = hex; *p; ++p) {
    const char c = *p;
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return;
    // Leading zeros do not count towards the limit, because they leave the top four bits clear.
    if (value >> 60) return;  // more than 16 digits
    value = (value << 4) | static_cast<unsigned>(digit);
  }
  mValue = value;
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buf, std::size_t bufLen) const noexcept {
  if (!buf || bufLen == 0) return false;
  const int n = std::snprintf(buf, bufLen, "%llX", static_cast<unsigned long long>(mValue));
  // snprintf returns the length it needed, so a result of bufLen or more means the text was cut.
  // "1F" needs a buffer of 3; with 2 the buffer holds "1" and the result is false.
  return n >= 0 && static_cast<std::size_t>(n) < bufLen;
}

bool AcDbObjectId::isValid() const noexcept {
  AcDbObject* o = nullptr;
  const Acad::ErrorStatus es = ObjectAccess::resolve(mValue, o);
  // Stays true for an object flagged as erased, since resolve still finds it.
  return es == Acad::eOk;
}

bool AcDbObjectId::isErased() const noexcept {
  AcDbObject* o = nullptr;
  const Acad::ErrorStatus es = ObjectAccess::resolve(mValue, o);
  // Covers both ways of being gone: an emptied slot, and an object still stored with its erased
  // flag set.
  return es == Acad::eWasErased || (o && o->isErased());
}

AcDbDatabase* AcDbObjectId::database() const noexcept {
  // Tells only whether the drawing exists; the object part of the id is not looked at.
  return ObjectAccess::drawing(cadhost::drawingSerialOf(mValue));
}

AcDbHandle AcDbObjectId::handle() const noexcept {
  const AcDbObject* o = ObjectAccess::find(mValue);
  return o ? o->handle() : AcDbHandle();
}

AcRxClass* AcDbObjectId::objectClass() const noexcept {
  const AcDbObject* o = ObjectAccess::find(mValue);
  return o ? o->isA() : nullptr;
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
  // The id travels as a plain number in the first slot, from which acdbGetObjectId rebuilds it.
  name[0] = id.asOldId();
  name[1] = 0;
  return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  id.setFromOldId(name[0]);
  // Erased objects count as found. An id whose drawing is gone is neither valid nor erased and
  // gives eUnknownHandle.
  return id.isNull() ? Acad::eNullObjectId : (id.isValid() || id.isErased() ? Acad::eOk : Acad::eUnknownHandle);
}

// ---- AcDbObject ----

AcDbObject::AcDbObject(const AcDbObject& other) : AcRxObject(other), mXData(cadhost::copyRbChain(other.mXData)) {}

AcDbObject::~AcDbObject() {
  acutRelRb(mXData);
  // Non-resident objects, and those detached by replace or discard, have no slot or open count to
  // put right.
  if (!mDatabase) return;
  cadhost::DatabaseImpl& d = ObjectAccess::impl(*mDatabase);
  if (d.destroying) return;
  // A resident object deleted by hand: its id now opens as erased.
  d.objects[cadhost::objectSerialOf(mId) - 1] = nullptr;
  // An object deleted while open can no longer be closed, so its share of the open count is taken
  // off here.
  if (mReaders > 0 || (mFlags & ObjectAccess::kWriter)) --d.openObjects;
  if (cadhost::Host* host = cadhost::Host::current())
    host->transcript().writeLine("[DELETED] " + ObjectAccess::describe(*this));
}

AcDbObjectId AcDbObject::objectId() const noexcept {
  return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mId));
}

AcDbObjectId AcDbObject::ownerId() const noexcept {
  return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mOwner));
}

Acad::ErrorStatus AcDbObject::close() {
  if (!mDatabase) {
    // An object flagged kSubentity survives its close. Any other is gone after this, so nothing
    // further may touch a member.
    if (!(mFlags & ObjectAccess::kSubentity)) delete this;
    return Acad::eOk;
  }
  cadhost::DatabaseImpl& d = ObjectAccess::impl(*mDatabase);
  if (mFlags & ObjectAccess::kWriter) {
    // Read before the flags are cleared. The notice goes out last, when the object is already
    // closed and the count lowered.
    const bool modified = mFlags & ObjectAccess::kModified;
    mFlags &= ~(ObjectAccess::kWriter | ObjectAccess::kModified);
    --d.openObjects;
    if (modified) ObjectAccess::notify(*this, ObjectAccess::DatabaseEvent::Modified);
  } else if (mReaders > 0) {
    if (--mReaders == 0) --d.openObjects;
  } else
    return Acad::eNotOpenForRead;
  return Acad::eOk;
}

bool AcDbObject::isErased() const noexcept { return mFlags & ObjectAccess::kErased; }

bool AcDbObject::isReadEnabled() const noexcept {
  return !mDatabase || mReaders > 0 || (mFlags & ObjectAccess::kWriter);
}

bool AcDbObject::isWriteEnabled() const noexcept { return !mDatabase || (mFlags & ObjectAccess::kWriter); }

Acad::ErrorStatus AcDbObject::upgradeOpen() {
  // An object that may already be changed needs no upgrade and reports success.
  if (!mDatabase || (mFlags & ObjectAccess::kWriter)) return Acad::eOk;
  if (mReaders == 0) return Acad::eNotOpenForRead;
  if (mReaders > 1) return Acad::eWasOpenForRead;
  if (const AcDbEntity* entity = AcDbEntity::cast(this)) {
    const auto* layer = AcDbLayerTableRecord::cast(ObjectAccess::find(entity->layerId().asOldId()));
    if (layer && layer->isLocked()) return Acad::eOnLockedLayer;
  }
  ObjectAccess::checkChange(mDatabase, "kForWrite " + ObjectAccess::describe(*this));
  // The single reader's open becomes the writer's, so openObjects stays as it is and one close
  // still ends it.
  mReaders = 0;
  mFlags |= ObjectAccess::kWriter;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!mDatabase) return Acad::eOk;
  if (!(mFlags & ObjectAccess::kWriter)) return Acad::eNotOpenForWrite;
  const bool modified = mFlags & ObjectAccess::kModified;
  mFlags &= ~(ObjectAccess::kWriter | ObjectAccess::kModified);
  // The writer's open turns into one reader's, again without a change to openObjects. The Modified
  // notice is sent now because the later close is a reader's and sends none.
  mReaders = 1;
  if (modified) ObjectAccess::notify(*this, ObjectAccess::DatabaseEvent::Modified);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::checkWriteEnabled() const {
  if (!mDatabase) return Acad::eOk;
  if (mFlags & ObjectAccess::kWriter) {
    // The first change of this open is announced before it is made.
    if (!(mFlags & ObjectAccess::kModified)) {
      // Set before the notice, so a change made while handling it does not announce itself again.
      // mFlags is mutable because this check is const.
      mFlags |= ObjectAccess::kModified;
      ObjectAccess::notify(*this, ObjectAccess::DatabaseEvent::OpenedForModify);
    }
    return Acad::eOk;
  }
  if (cadhost::Host* host = cadhost::Host::current())
    host->transcript().writeLine("[NOTOPEN] " + ObjectAccess::describe(*this));
  return Acad::eNotOpenForWrite;
}

Acad::ErrorStatus AcDbObject::subErase(bool) { return Acad::eOk; }

namespace {
// Erasing an object erases what it owns outright with it: its extension
// dictionary and, for a dictionary, its entries.
void eraseOwned(const AcDbObject& o, bool erasing) {
  std::vector<std::uint64_t> owned;
  if (const auto* dictionary = AcDbDictionary::cast(&o)) owned = cadhost::dictionaryEntryIds(*dictionary);
  // May be 0 for an object without an extension dictionary; find then returns null and the loop
  // skips it.
  owned.push_back(ObjectAccess::extDict(o));
  for (const std::uint64_t id : owned)
    if (AcDbObject* child = ObjectAccess::find(id)) {
      // The children are marked without the open-for-write test that erase makes, so they may be
      // closed. The recursion carries on into nested dictionaries and the children's own extension
      // dictionaries.
      ObjectAccess::markErased(*child, erasing);
      eraseOwned(*child, erasing);
    }
}
}  // namespace

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (!mDatabase) {
    // A non-resident object just gets the flag: no subErase, no notice, and nothing it owns is
    // touched.
    ObjectAccess::markErased(*this, erasing);
    return Acad::eOk;
  }
  if (!(mFlags & ObjectAccess::kWriter)) return Acad::eNotOpenForWrite;
  // Erasing twice is an error, while unerasing a live object is a harmless success.
  if (isErased() == erasing) return erasing ? Acad::eWasErased : Acad::eOk;
  // Asked before anything changes, so a refusal leaves the object and what it owns intact. The
  // notice follows only when the whole tree has its new state.
  if (const Acad::ErrorStatus es = subErase(erasing); es != Acad::eOk) return es;
  ObjectAccess::markErased(*this, erasing);
  eraseOwned(*this, erasing);
  ObjectAccess::notify(*this, erasing ? ObjectAccess::DatabaseEvent::Erased : ObjectAccess::DatabaseEvent::Unerased);
  return Acad::eOk;
}

// ---- extended data ----

namespace {
// The drawing whose registered applications count for the object.
AcDbDatabase* appDrawing(const AcDbObject& o) {
  // A non-resident object is judged by the working drawing. When there is none, isRegistered
  // answers false for every name.
  if (o.database()) return o.database();
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  return services ? services->workingDatabase() : nullptr;
}

bool isRegistered(AcDbDatabase* db, const char* app) {
  if (!db || !app) return false;
  const auto* table = AcDbRegAppTable::cast(ObjectAccess::find(db->regAppTableId().asOldId()));
  AcDbObjectId id;
  return table && table->getAt(app, id) == Acad::eOk;
}

// The buffers of one application block: its 1001 group and the data up to
// the next 1001 group.
int blockLength(const resbuf* first) {
  // Counts the 1001 group itself, so a length of 1 means a block without data, which setXData
  // takes as a removal.
  int n = 1;
  for (const resbuf* rb = first->rbnext; rb && rb->restype != AcDb::kDxfRegAppName; rb = rb->rbnext) ++n;
  return n;
}

const resbuf* findBlock(const resbuf* chain, const char* app) {
  for (const resbuf* rb = chain; rb; rb = rb->rbnext)
    if (rb->restype == AcDb::kDxfRegAppName && rb->resval.rstring && cadhost::sameName(rb->resval.rstring, app))
      return rb;
  return nullptr;
}

// Puts the replacement (null: nothing) where the application's block is,
// or at the end when it has none.
void replaceBlock(resbuf*& chain, const char* app, resbuf* replacement) {
  // link points at the pointer that leads to the current buffer, either the chain's head or the
  // previous rbnext, so the first block is replaced just like a later one.
  resbuf** link = &chain;
  while (*link) {
    resbuf* rb = *link;
    if (rb->restype == AcDb::kDxfRegAppName && rb->resval.rstring && cadhost::sameName(rb->resval.rstring, app)) {
      resbuf* last = rb;
      for (int i = 1; i < blockLength(rb); ++i) last = last->rbnext;
      resbuf* after = last->rbnext;
      // Cut off from the rest first, because acutRelRb frees everything still linked behind the
      // block.
      last->rbnext = nullptr;
      acutRelRb(rb);
      if (replacement) {
        *link = replacement;
        // A replacement may hold several buffers, so the remainder is tied to its last one.
        // Replacing B in A, B, C leaves A, new B, C.
        cadhost::rbChainLast(replacement)->rbnext = after;
      } else
        *link = after;
      return;
    }
    link = &rb->rbnext;
  }
  *link = replacement;
}

Acad::ErrorStatus checkXDataChain(const resbuf* chain, AcDbDatabase* db) {
  // An empty chain passes, and setXData then changes nothing.
  if (!chain) return Acad::eOk;
  // Data ahead of the first application name would belong to no application.
  if (chain->restype != AcDb::kDxfRegAppName) return Acad::eInvalidXData;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    if (rb->restype < AcDb::kDxfXdAsciiString || rb->restype > AcDb::kDxfXdInteger32) return Acad::eInvalidXData;
    if (rb->restype == AcDb::kDxfRegAppName && !isRegistered(db, rb->resval.rstring)) return Acad::eRegappIdNotFound;
  }
  return Acad::eOk;
}
}  // namespace

resbuf* AcDbObject::xData(const ACHAR* regappName) const {
  if (!regappName) return cadhost::copyRbChain(mXData);
  const resbuf* block = findBlock(mXData, regappName);
  return block ? cadhost::copyRbChain(block, blockLength(block)) : nullptr;
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The whole chain is checked before the first block is replaced, so an unregistered name in the
  // second block does not leave the first one applied.
  if (const Acad::ErrorStatus es = checkXDataChain(xdata, appDrawing(*this)); es != Acad::eOk) return es;
  for (const resbuf* block = xdata; block;) {
    const int n = blockLength(block);
    const resbuf* next = block;
    // n steps lead to the next 1001 group, or to null at the end of the chain.
    for (int i = 0; i < n; ++i) next = next->rbnext;
    // The block is copied, so the caller still owns and frees its own chain.
    replaceBlock(mXData, block->resval.rstring, n > 1 ? cadhost::copyRbChain(block, n) : nullptr);
    block = next;
  }
  return Acad::eOk;
}

// ---- extension dictionaries ----

AcDbObjectId AcDbObject::extensionDictionary() const noexcept {
  return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mExtDict));
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
  if (!mDatabase) return Acad::eNotInDatabase;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  const AcDbObject* existing = ObjectAccess::find(mExtDict);
  // An erased dictionary does not stand in the way; the new one takes its place in mExtDict.
  if (existing && !existing->isErased()) return Acad::eAlreadyInDb;
  auto* dictionary = new AcDbDictionary();
  mExtDict = ObjectAccess::add(*mDatabase, *dictionary, mId);
  // add left the dictionary open for write. Without this close, the next open would fail with
  // eWasOpenForWrite.
  dictionary->close();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  auto* dictionary = AcDbDictionary::cast(ObjectAccess::find(mExtDict));
  // Having nothing to release is a success; an id that no longer leads to a dictionary is cleared
  // as well.
  if (!dictionary) {
    mExtDict = 0;
    return Acad::eOk;
  }
  if (dictionary->numEntries() > 0) return Acad::eContainerNotEmpty;
  ObjectAccess::markErased(*dictionary, true);
  mExtDict = 0;
  return Acad::eOk;
}

// ---- the open functions ----

Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  object = nullptr;
  AcDbObject* found = nullptr;
  if (const Acad::ErrorStatus es = ObjectAccess::resolve(static_cast<std::uint64_t>(id.asOldId()), found);
      es != Acad::eOk)
    return es;
  if (const Acad::ErrorStatus es = ObjectAccess::open(*found, mode, openErased); es != Acad::eOk) return es;
  // Set only after the open succeeds, so on any failure the caller's pointer is null.
  object = found;
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(object, id, mode, openErased);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  entity = nullptr;
  AcDbObject* found = nullptr;
  if (const Acad::ErrorStatus es = ObjectAccess::resolve(static_cast<std::uint64_t>(id.asOldId()), found);
      es != Acad::eOk)
    return es;
  // The kind is tested before opening, so a mismatch leaves no open to undo. An erased object of
  // another kind therefore gives eNotAnEntity, not eWasErased.
  if (!AcDbEntity::cast(found)) return Acad::eNotAnEntity;
  if (const Acad::ErrorStatus es = ObjectAccess::open(*found, mode, openErased); es != Acad::eOk) return es;
  entity = AcDbEntity::cast(found);
  return Acad::eOk;
}
