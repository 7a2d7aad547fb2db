#pragma once
// Dictionaries: objects by key. Keys compare without case and keep their
// case; iteration runs in key order (compared without case). A dictionary
// owns its entries: setAt makes a non-resident object resident.

#include <string>
#include <vector>

#include "cadhost/arx/dbmain.h"

namespace cadhost {
class DictionaryIndex;
}

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDictionary);
  AcDbDictionary();
  ~AcDbDictionary() override;

  // eKeyNotFound when no (non-erased) entry has the key.
  Acad::ErrorStatus getAt(const ACHAR* key, AcDbObject*& object, AcDb::OpenMode mode) const;
  Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
  // A malloc'ed copy of the entry's key; eKeyNotFound when the id is not an entry.
  Acad::ErrorStatus nameAt(AcDbObjectId id, ACHAR*& key) const;
  bool has(const ACHAR* key) const;
  bool has(AcDbObjectId id) const;
  Adesk::UInt32 numEntries() const;

  // Puts the object under the key; the dictionary must be open for write
  // and in a drawing. A non-resident object becomes resident and stays open
  // for write; an existing entry of that key is erased and replaced.
  // eNullObjectPointer, eInvalidInput (empty key), eNotOpenForWrite,
  // eNotInDatabase, eWrongDatabase.
  Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* newValue, AcDbObjectId& id);
  // Takes the entry out; the object stays in the drawing without owner.
  // eKeyNotFound, eNotOpenForWrite.
  Acad::ErrorStatus remove(const ACHAR* key);
  Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& id);
  Acad::ErrorStatus remove(AcDbObjectId id);

  enum DeepCloneType { kDictSorted = 0, kDictCollated = 1 };
  // A new iterator over the entries in key order, owned by the caller.
  AcDbDictionaryIterator* newIterator(DeepCloneType type = kDictSorted) const;

 private:
  friend class cadhost::ObjectAccess;
  friend class AcDbDictionaryIterator;
  cadhost::DictionaryIndex* mIndex;
};

class AcDbDictionaryIterator {
 public:
  const ACHAR* name() const;
  AcDbObjectId objectId() const;
  Acad::ErrorStatus getObject(AcDbObject*& object, AcDb::OpenMode mode = AcDb::kForRead) const;
  bool next();
  bool done() const;

 private:
  friend class AcDbDictionary;
  explicit AcDbDictionaryIterator(const AcDbDictionary* dictionary);
  void skipErased();

  struct Entry {
    std::string key;
    Adesk::UInt64 id;
  };
  std::vector<Entry> mEntries;  // the entries when the iterator was made
  std::size_t mIndex = 0;
};
