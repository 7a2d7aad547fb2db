// Dictionaries and Xrecords.
#include <map>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbxrecrd.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/ResbufChain.h"

using cadhost::ObjectAccess;

namespace cadhost {

// Entries by folded key; each keeps the key as it was given.
class DictionaryIndex {
 public:
  // The object is held by id, not by pointer, and looked up at each use. Erasing it therefore
  // leaves the entry in place but no longer live, and unerasing it makes the entry live again.
  struct Entry {
    std::string key;
    std::uint64_t id;
  };
  // Keys that differ only in case fold to the same string and share one entry. Iteration follows
  // the folded keys, not the order of insertion.
  std::map<std::u32string, Entry> entries;

  // The live entry of the key, or null.
  const Entry* live(const char* key) const {
    // A null key counts as not found, so getAt, has and remove can pass theirs on unchecked.
    if (!key) return nullptr;
    const auto it = entries.find(nameKey(key));
    if (it == entries.end()) return nullptr;
    const AcDbObject* o = ObjectAccess::find(it->second.id);
    return o && !o->isErased() ? &it->second : nullptr;
  }
  // The entry of the id, or entries.end().
  std::map<std::u32string, Entry>::iterator byId(std::uint64_t id) {
    // The map is sorted by key, so an id needs a linear search. Entries of erased objects are
    // returned as well, which is why the callers test live() afterwards.
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->second.id == id) return it;
    return entries.end();
  }
};

// Gives the ids in folded key order, including those of erased objects, which numEntries leaves
// out.
std::vector<std::uint64_t> dictionaryEntryIds(const AcDbDictionary& dictionary) {
  std::vector<std::uint64_t> ids;
  for (const auto& [key, entry] : ObjectAccess::dictionaryIndex(dictionary)->entries) ids.push_back(entry.id);
  return ids;
}

}  // namespace cadhost

cadhost::DictionaryIndex* cadhost::ObjectAccess::dictionaryIndex(const AcDbDictionary& dictionary) noexcept {
  return dictionary.mIndex;
}

// Enters an id without the open and database checks of setAt. A key already present is not
// overwritten: the result is false, and both the old entry and the object's owner stay as they
// were.
bool cadhost::ObjectAccess::dictionaryInsert(AcDbDictionary& dictionary, const std::string& key, std::uint64_t id) {
  const bool added = dictionary.mIndex->entries.emplace(nameKey(key), cadhost::DictionaryIndex::Entry{key, id}).second;
  if (AcDbObject* o = find(id); added && o) setOwner(*o, dictionary.mId);
  return added;
}

namespace {
AcDbObjectId toId(std::uint64_t raw) { return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(raw)); }
}  // namespace

AcDbDictionary::AcDbDictionary() : mIndex(new cadhost::DictionaryIndex) {}

// Frees the index only; the objects it lists belong to the drawing, which deletes them.
AcDbDictionary::~AcDbDictionary() { delete mIndex; }

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObject*& object, AcDb::OpenMode mode) const {
  object = nullptr;
  AcDbObjectId id;
  // A failed lookup returns here with object still null; otherwise the object is opened by its id.
  if (const Acad::ErrorStatus es = getAt(key, id); es != Acad::eOk) return es;
  return acdbOpenObject(object, id, mode);
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
  id = AcDbObjectId::kNull;
  const auto* entry = mIndex->live(key);
  if (!entry) return Acad::eKeyNotFound;
  id = toId(entry->id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, ACHAR*& key) const {
  key = nullptr;
  const auto it = mIndex->byId(static_cast<std::uint64_t>(id.asOldId()));
  // Folding the stored key again leads back to the same entry, so live() can check the object
  // behind it.
  if (it == mIndex->entries.end() || !mIndex->live(it->second.key.c_str())) return Acad::eKeyNotFound;
  // The key is copied into a new string, which the caller releases with acutDelString.
  acutNewString(it->second.key.c_str(), key);
  return Acad::eOk;
}

bool AcDbDictionary::has(const ACHAR* key) const { return mIndex->live(key) != nullptr; }

bool AcDbDictionary::has(AcDbObjectId id) const {
  const auto it = mIndex->byId(static_cast<std::uint64_t>(id.asOldId()));
  return it != mIndex->entries.end() && mIndex->live(it->second.key.c_str());
}

Adesk::UInt32 AcDbDictionary::numEntries() const {
  Adesk::UInt32 n = 0;
  // Counts live entries only: three entries, one of them with an erased object, give 2.
  for (const auto& [key, entry] : mIndex->entries)
    if (mIndex->live(entry.key.c_str())) ++n;
  return n;
}

// Puts an object under a key, adding it to the drawing if needed and replacing what the key held.
// All checks come before the first change, so an error leaves the dictionary untouched.
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* newValue, AcDbObjectId& id) {
  id = AcDbObjectId::kNull;
  if (!newValue) return Acad::eNullObjectPointer;
  if (!key || !*key) return Acad::eInvalidInput;
  if (!database()) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // A non-resident object has no database and passes; it joins this drawing below.
  if (newValue->database() && newValue->database() != database()) return Acad::eWrongDatabase;
  const std::u32string folded = cadhost::nameKey(key);
  // Searches the map directly instead of through live(), so that an entry whose object is erased
  // is also found and replaced.
  const auto old = mIndex->entries.find(folded);
  if (old != mIndex->entries.end() && old->second.id == static_cast<std::uint64_t>(newValue->objectId().asOldId())) {
    old->second.key = key;  // the same object again: only the key's case may change
    id = newValue->objectId();
    return Acad::eOk;
  }
  std::uint64_t raw;
  // A resident object keeps its id and only changes owner; a new one gets its id by joining the
  // drawing with this dictionary as owner.
  if (newValue->database()) {
    raw = static_cast<std::uint64_t>(newValue->objectId().asOldId());
    ObjectAccess::setOwner(*newValue, ObjectAccess::id(*this));
  } else
    raw = ObjectAccess::add(*database(), *newValue, ObjectAccess::id(*this));
  if (old != mIndex->entries.end()) {
    // The entry's former object is replaced and erased.
    if (AcDbObject* former = ObjectAccess::find(old->second.id); former && !former->isErased())
      ObjectAccess::markErased(*former, true);
    // Needed because emplace does not overwrite an existing key. If "COLOR" holds object A,
    // setting "Color" to B erases A, drops its entry and stores B with the key spelled "Color".
    mIndex->entries.erase(old);
  }
  mIndex->entries.emplace(folded, cadhost::DictionaryIndex::Entry{key, raw});
  id = toId(raw);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
  AcDbObjectId id;
  return remove(key, id);
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& id) {
  id = AcDbObjectId::kNull;
  // Whatever error the check gives, the caller gets eNotOpenForWrite.
  if (checkWriteEnabled() != Acad::eOk) return Acad::eNotOpenForWrite;
  // Also guards the find below: once live() succeeds the key is in the map, so the iterator can be
  // dereferenced.
  if (!mIndex->live(key)) return Acad::eKeyNotFound;
  const auto it = mIndex->entries.find(cadhost::nameKey(key));
  id = toId(it->second.id);
  // The object loses its owner but stays in the drawing and is not erased, unlike one replaced by
  // setAt.
  if (AcDbObject* o = ObjectAccess::find(it->second.id)) ObjectAccess::setOwner(*o, 0);
  // Comes last, since the entry's id is read through this iterator.
  mIndex->entries.erase(it);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id) {
  if (checkWriteEnabled() != Acad::eOk) return Acad::eNotOpenForWrite;
  const auto it = mIndex->byId(static_cast<std::uint64_t>(id.asOldId()));
  if (it == mIndex->entries.end() || !mIndex->live(it->second.key.c_str())) return Acad::eKeyNotFound;
  if (AcDbObject* o = ObjectAccess::find(it->second.id)) ObjectAccess::setOwner(*o, 0);
  mIndex->entries.erase(it);
  return Acad::eOk;
}

// The caller owns the iterator and must delete it.
AcDbDictionaryIterator* AcDbDictionary::newIterator(DeepCloneType) const { return new AcDbDictionaryIterator(this); }

// ---- the iterator ----

AcDbDictionaryIterator::AcDbDictionaryIterator(const AcDbDictionary* dictionary) {
  // Copies keys and ids, so changing the dictionary during the walk does not disturb it. Entries
  // added later are not visited, and removed ones still are unless their object is erased.
  for (const auto& [folded, entry] : dictionary->mIndex->entries) mEntries.push_back({entry.key, entry.id});
  // Moves to the first live entry, so done() is right even before the first next().
  skipErased();
}

// Here mIndex is a position in mEntries. Erasure is tested when the walk arrives: with entries
// erased, live, erased it starts at 1, and next() runs on to 3, the end.
void AcDbDictionaryIterator::skipErased() {
  while (mIndex < mEntries.size()) {
    const AcDbObject* o = ObjectAccess::find(mEntries[mIndex].id);
    if (o && !o->isErased()) break;
    ++mIndex;
  }
}

// The text belongs to the iterator's copy and is valid as long as the iterator exists.
const ACHAR* AcDbDictionaryIterator::name() const { return done() ? nullptr : mEntries[mIndex].key.c_str(); }

AcDbObjectId AcDbDictionaryIterator::objectId() const {
  return done() ? AcDbObjectId::kNull : toId(mEntries[mIndex].id);
}

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& object, AcDb::OpenMode mode) const {
  object = nullptr;
  if (done()) return Acad::eInvalidInput;
  return acdbOpenObject(object, objectId(), mode);
}

bool AcDbDictionaryIterator::next() {
  if (done()) return false;
  ++mIndex;
  skipErased();
  return !done();
}

bool AcDbDictionaryIterator::done() const { return mIndex >= mEntries.size(); }

// ---- Xrecords ----

resbuf*& cadhost::ObjectAccess::xrecordChain(AcDbXrecord& xrecord) noexcept { return xrecord.mChain; }

// The chain is copied because each Xrecord releases its own in the destructor; a shared one would
// be released twice.
AcDbXrecord::AcDbXrecord(const AcDbXrecord& other) : AcDbObject(other), mChain(cadhost::copyRbChain(other.mChain)) {}

AcDbXrecord::~AcDbXrecord() { acutRelRb(mChain); }

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& rb, AcDbDatabase*) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Copied before the old chain is released, so rb may even be part of this Xrecord's own chain.
  // The caller keeps ownership of rb.
  resbuf* copy = cadhost::copyRbChain(&rb);
  acutRelRb(mChain);
  mChain = copy;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf*& chain, AcDbDatabase*) const {
  // Each call makes a new copy, which the caller releases with acutRelRb; changing it does not
  // affect the Xrecord.
  chain = cadhost::copyRbChain(mChain);
  return Acad::eOk;
}

AcRxObject* AcDbXrecord::clone() const { return new AcDbXrecord(*this); }
