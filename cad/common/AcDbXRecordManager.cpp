/*
 * Stores, reads, lists and removes Xrecords in a dictionary of their own below the drawing's
 * named-objects dictionary. Apart from reading by id, which opens the object directly, the
 * operations open the named-objects dictionary, then the manager's dictionary in it, act on the
 * entries and close what they opened. The manager keeps nothing but its name, so a call works on
 * whichever drawing is the working one at that moment.
 */
#include "cad/common/AcDbXRecordManager.h"

#include "cad/common/AcDbResbufDump.h"
#include "cad/common/AcadErrorStatus.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbxrecrd.h"

namespace {

AcDbDatabase* workingDatabase() {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  return services ? services->workingDatabase() : nullptr;
}

// The named-objects dictionary in the mode, its status printed with the
// context; null when it cannot be opened.
AcDbDictionary* openNamedObjects(AcDb::OpenMode mode, const char* context) {
  AcDbDatabase* database = workingDatabase();
  if (!database) {
    AcadPrintErrorStatus(Acad::eNoDatabase, context);
    return nullptr;
  }
  AcDbDictionary* dictionary = nullptr;
  const Acad::ErrorStatus es = database->getNamedObjectsDictionary(dictionary, mode);
  AcadPrintErrorStatus(es, context);
  return es == Acad::eOk ? dictionary : nullptr;
}

// The sub-dictionary under the name; eKeyNotFound when there is no entry,
// eNotThatKindOfClass (and nothing open) when the entry is no dictionary.
Acad::ErrorStatus openSub(const AcDbDictionary* parent, const std::string& name, AcDbDictionary*& sub,
                          AcDb::OpenMode mode) {
  sub = nullptr;
  AcDbObject* object = nullptr;
  const Acad::ErrorStatus es = parent->getAt(name.c_str(), object, mode);
  if (es != Acad::eOk) return es;
  sub = AcDbDictionary::cast(object);
  if (!sub) {
    // getAt has already opened the entry, and the caller receives a null sub with nothing to
    // close, so it must be closed here.
    object->close();
    return Acad::eNotThatKindOfClass;
  }
  return Acad::eOk;
}

resbuf* chainOf(const AcDbObject* object) {
  const AcDbXrecord* record = AcDbXrecord::cast(object);
  resbuf* chain = nullptr;
  // rbChain builds a new chain, so the result stays valid after the object is closed and has to be
  // released by whoever receives it.
  if (record) record->rbChain(chain);
  return chain;
}

}  // namespace

AcDbXRecordManager::AcDbXRecordManager(const char* dictionaryName) : mName(dictionaryName ? dictionaryName : "") {}

AcDbObjectId AcDbXRecordManager::Create(const char* name, const resbuf* chain) {
  AcDbDictionary* named = openNamedObjects(AcDb::kForWrite, "AcDbXRecordManager::Create");
  if (!named) return AcDbObjectId::kNull;
  AcDbDictionary* sub = nullptr;
  // Only a missing entry leads to a new dictionary. An entry of another class leaves sub null, so
  // it is not overwritten and the call ends with the null id.
  if (openSub(named, mName, sub, AcDb::kForWrite) == Acad::eKeyNotFound) {
    sub = new AcDbDictionary;
    AcDbObjectId subId;
    if (AcadPrintErrorStatus(named->setAt(mName.c_str(), sub, subId)) != Acad::eOk) {
      // A dictionary that setAt refused never entered the database and still belongs to this
      // function. After a success the database owns it, and it is closed below instead of deleted.
      delete sub;
      sub = nullptr;
    }
  }
  named->close();
  if (!sub) return AcDbObjectId::kNull;

  AcDbXrecord* record = new AcDbXrecord;
  AcDbObjectId id;
  // An entry already stored under this name is replaced. The new record stays open for write after
  // setAt, which is why it can be filled once the dictionary is closed.
  const Acad::ErrorStatus added = sub->setAt(name ? name : "", record, id);
  AcadPrintErrorStatus(added);
  sub->close();
  if (added != Acad::eOk) {
    delete record;
    return AcDbObjectId::kNull;
  }
  // A null chain leaves the record empty. A failure to store the chain is printed, but the id is
  // still returned because the record exists by then.
  if (chain) AcadPrintErrorStatus(record->setFromRbChain(*chain));
  AcadPrintErrorStatus(record->close());
  return id;
}

bool AcDbXRecordManager::Delete(const char* name) {
  AcDbDictionary* named = openNamedObjects(AcDb::kForWrite, "AcDbXRecordManager::Delete");
  if (!named) return false;
  bool result = false;
  AcDbDictionary* sub = nullptr;
  if (openSub(named, mName, sub, AcDb::kForWrite) == Acad::eOk) {
    // The status of the removal is not examined: true means that the manager's dictionary was
    // opened, even when it had no entry of this name.
    sub->remove(name ? name : "");
    sub->close();
    result = true;
  }
  named->close();
  return result;
}

bool AcDbXRecordManager::Delete(AcDbObjectId id) {
  AcDbDictionary* named = openNamedObjects(AcDb::kForWrite, "AcDbXRecordManager::Delete(Id)");
  if (!named) return false;
  bool result = false;
  AcDbDictionary* sub = nullptr;
  if (openSub(named, mName, sub, AcDb::kForWrite) == Acad::eOk) {
    // As with removal by name, a failure here is printed but does not change the result.
    AcadPrintErrorStatus(sub->remove(id), "AcDbXRecordManager::Delete(Id) 2");
    sub->close();
    result = true;
  } else {
    AcadPrintErrorStatus(Acad::eKeyNotFound, "AcDbXRecordManager::Delete(Id) 3");
  }
  named->close();
  return result;
}

// Reading opens both dictionaries for read, so that it works while another
// reader holds the named-objects dictionary.
resbuf* AcDbXRecordManager::Get(const char* name) const {
  AcDbDictionary* named = openNamedObjects(AcDb::kForRead, "AcDbXRecordManager::Get");
  if (!named) return nullptr;
  resbuf* chain = nullptr;
  AcDbDictionary* sub = nullptr;
  if (openSub(named, mName, sub, AcDb::kForRead) == Acad::eOk) {
    AcDbObject* object = nullptr;
    if (sub->getAt(name ? name : "", object, AcDb::kForRead) == Acad::eOk) {
      chain = chainOf(object);
      object->close();
    }
    sub->close();
  }
  named->close();
  return chain;
}

resbuf* AcDbXRecordManager::Get(AcDbObjectId id) const {
  AcDbObject* object = nullptr;
  // The id is opened without a look at the manager's dictionary, so the id of an Xrecord stored
  // elsewhere is read as well.
  if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return nullptr;
  resbuf* chain = chainOf(object);
  object->close();
  return chain;
}

bool AcDbXRecordManager::Get(AcDbObjectIdArray& ids) const {
  ids.removeAll();
  AcDbDictionary* named = openNamedObjects(AcDb::kForRead, "AcDbXRecordManager::Get");
  if (!named) return false;
  bool result = false;
  AcDbDictionary* sub = nullptr;
  if (openSub(named, mName, sub, AcDb::kForRead) == Acad::eOk) {
    AcDbDictionaryIterator* iterator = sub->newIterator();
    for (; iterator && !iterator->done(); iterator->next()) ids.append(iterator->objectId());
    delete iterator;
    sub->close();
    // An existing but empty dictionary gives true with an empty array; only the result tells it
    // from a missing one.
    result = true;
  }
  named->close();
  return result;
}

void AcDbXRecordManager::DgbPrintf(const char* title) const {
  if (title) acutPrintf("%s\n", title);
  AcDbDictionary* named = openNamedObjects(AcDb::kForRead, "AcDbXRecordManager::DgbPrintf");
  if (!named) return;
  AcDbDictionary* sub = nullptr;
  if (AcadPrintErrorStatus(openSub(named, mName, sub, AcDb::kForRead), "AcDbXRecordManager::DgbPrintf") == Acad::eOk) {
    AcDbDictionaryIterator* iterator = sub->newIterator();
    for (; iterator && !iterator->done(); iterator->next()) {
      AcDbObject* object = nullptr;
      // An entry that cannot be opened is skipped without ending the dump, since continue still
      // advances the iterator.
      if (iterator->getObject(object, AcDb::kForRead) != Acad::eOk) continue;
      if (AcDbXrecord::cast(object)) {
        resbuf* chain = chainOf(object);
        AcDbPrintResbufChain(chain, iterator->name());
        // The chain is a copy made for this entry, so it is released on each pass; the object
        // itself is closed separately.
        acutRelRb(chain);
      }
      object->close();
    }
    delete iterator;
    sub->close();
  }
  named->close();
}
