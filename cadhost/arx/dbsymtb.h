#pragma once
// Symbol tables and their records: blocks, layers, linetypes, registered
// applications and text styles. Record names compare without case and keep
// their case. A table iterates its records in the order they were added;
// erased records are skipped unless asked for.

#include <string>
#include <vector>

#include "cadhost/arx/dbmain.h"

namespace cadhost {
class SymbolIndex;
}

class AcDbBlockTableRecordIterator;
class AcDbSymbolTable;

class AcDbSymbolTableRecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

  // A malloc'ed copy of the name (free with acutDelString).
  Acad::ErrorStatus getName(ACHAR*& name) const;
  // The stored name, valid while the record is open.
  Acad::ErrorStatus getName(const ACHAR*& name) const;
  // eInvalidInput for an empty name, eDuplicateRecordName when another
  // record of the table has it.
  Acad::ErrorStatus setName(const ACHAR* name);
  const std::string& name() const noexcept { return mName; }

 protected:
  AcDbSymbolTableRecord() = default;
  Acad::ErrorStatus subErase(bool erasing) override;

 private:
  friend class cadhost::ObjectAccess;
  std::string mName;
};

class AcDbSymbolTableIterator {
 public:
  virtual ~AcDbSymbolTableIterator() = default;
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const noexcept;
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode = AcDb::kForRead,
                              bool openErasedRecord = false) const;

 protected:
  friend class AcDbSymbolTable;
  AcDbSymbolTableIterator(const AcDbSymbolTable* table, bool atBeginning, bool skipDeleted);

 private:
  bool isErasedAt(long index) const;
  void skipErased(bool forward);

  std::vector<Adesk::UInt64> mIds;  // the table's records when the iterator was made
  long mIndex = 0;
};

class AcDbSymbolTable : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable);
  ~AcDbSymbolTable() override;

  // eKeyNotFound when no (non-erased) record has the name.
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord = false) const;
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                          bool openErasedRecord = false) const;
  bool has(const ACHAR* name) const;
  bool has(AcDbObjectId id) const;
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // Adds a non-resident record of the table's kind; the table must be open
  // for write and in a drawing. The record becomes resident and stays open
  // for write. eNotThatKindOfClass, eInvalidInput (empty name),
  // eDuplicateRecordName, eAlreadyInDb, eNotOpenForWrite, eNotInDatabase.
  Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
  Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);

 protected:
  AcDbSymbolTable();
  // The record class this table holds.
  virtual const AcRxClass* recordClass() const noexcept = 0;

 private:
  friend class cadhost::ObjectAccess;
  friend class AcDbSymbolTableIterator;
  cadhost::SymbolIndex* mIndex;
};

// The typed forms of a table's getAt, newIterator and add.
#define CADHOST_TYPED_TABLE(TABLE, RECORD, ITERATOR)                                                            \
  class RECORD;                                                                                                 \
  class ITERATOR : public AcDbSymbolTableIterator {                                                             \
   public:                                                                                                      \
    using AcDbSymbolTableIterator::getRecord;                                                                   \
    Acad::ErrorStatus getRecord(RECORD*& record, AcDb::OpenMode mode = AcDb::kForRead,                          \
                                bool openErasedRecord = false) const;                                           \
                                                                                                                \
   private:                                                                                                     \
    friend class TABLE;                                                                                         \
    ITERATOR(const AcDbSymbolTable* table, bool atBeginning, bool skipDeleted)                                  \
        : AcDbSymbolTableIterator(table, atBeginning, skipDeleted) {}                                           \
  };                                                                                                            \
  class TABLE : public AcDbSymbolTable {                                                                        \
   public:                                                                                                      \
    ACRX_DECLARE_MEMBERS(TABLE);                                                                                \
    TABLE() = default;                                                                                          \
    using AcDbSymbolTable::add;                                                                                 \
    using AcDbSymbolTable::getAt;                                                                               \
    using AcDbSymbolTable::newIterator;                                                                         \
    Acad::ErrorStatus getAt(const ACHAR* name, RECORD*& record, AcDb::OpenMode mode,                            \
                            bool openErasedRecord = false) const;                                               \
    Acad::ErrorStatus newIterator(ITERATOR*& iterator, bool atBeginning = true, bool skipDeleted = true) const; \
                                                                                                                \
   protected:                                                                                                   \
    const AcRxClass* recordClass() const noexcept override;                                                     \
  };

CADHOST_TYPED_TABLE(AcDbBlockTable, AcDbBlockTableRecord, AcDbBlockTableIterator)
CADHOST_TYPED_TABLE(AcDbLayerTable, AcDbLayerTableRecord, AcDbLayerTableIterator)
CADHOST_TYPED_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, AcDbLinetypeTableIterator)
CADHOST_TYPED_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, AcDbRegAppTableIterator)
CADHOST_TYPED_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, AcDbTextStyleTableIterator)

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);
  // The preview icon as a packed device-independent bitmap (header, colour
  // table, bits).
  using PreviewIcon = AcArray<Adesk::UInt8>;

  AcDbBlockTableRecord() = default;

  // Appends a non-resident entity at the end of the block; the block must
  // be open for write and in a drawing. The entity becomes resident, gets
  // the drawing's defaults for what it lacks and stays open for write.
  // On failure the entity stays non-resident and the caller's:
  // eNullEntityPointer, eAlreadyInDb, eNotOpenForWrite, eNotInDatabase.
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;

  AcGePoint3d origin() const noexcept { return mOrigin; }
  Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
  // True for the layout blocks "*Model_Space" and "*Paper_Space".
  bool isLayout() const noexcept;

  bool hasPreviewIcon() const noexcept { return !mIcon.isEmpty(); }
  Acad::ErrorStatus getPreviewIcon(PreviewIcon& icon) const;
  Acad::ErrorStatus setPreviewIcon(const PreviewIcon& icon);

 private:
  friend class cadhost::ObjectAccess;
  friend class AcDbBlockTableRecordIterator;

  std::vector<Adesk::UInt64> mEntities;  // in append order, erased ones included
  AcGePoint3d mOrigin;
  PreviewIcon mIcon;
};

// Walks the entities of a block in order; entities appended while it walks
// are reached too.
class AcDbBlockTableRecordIterator {
 public:
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const noexcept;
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode = AcDb::kForRead,
                              bool openErasedEntity = false) const;

 private:
  friend class AcDbBlockTableRecord;
  AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* block, bool atBeginning, bool skipDeleted);
  bool isErasedAt(long index) const;
  void skipErased(bool forward);

  const AcDbBlockTableRecord* mBlock;
  long mIndex = 0;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);
  // Colour 7, linetype "CONTINUOUS" once added, on, thawed, unlocked.
  AcDbLayerTableRecord();

  AcCmColor color() const noexcept { return mColor; }
  // An index 1 to 255 or a true colour; eInvalidInput for by layer or by block.
  Acad::ErrorStatus setColor(const AcCmColor& color);
  AcDbObjectId linetypeObjectId() const noexcept;
  Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
  bool isFrozen() const noexcept { return mFlags & kFrozen; }
  Acad::ErrorStatus setIsFrozen(bool frozen) { return setFlag(kFrozen, frozen); }
  bool isOff() const noexcept { return mFlags & kOff; }
  void setIsOff(bool off) { setFlag(kOff, off); }
  bool isLocked() const noexcept { return mFlags & kLocked; }
  void setIsLocked(bool locked) { setFlag(kLocked, locked); }
  // Frozen in new viewports.
  bool VPDFLT() const noexcept { return mFlags & kFrozenInNewViewports; }
  void setVPDFLT(bool frozen) { setFlag(kFrozenInNewViewports, frozen); }

 private:
  friend class cadhost::ObjectAccess;
  enum : Adesk::UInt8 { kFrozen = 1, kOff = 2, kLocked = 4, kFrozenInNewViewports = 8 };
  Acad::ErrorStatus setFlag(Adesk::UInt8 flag, bool on);

  AcCmColor mColor;
  Adesk::UInt64 mLinetype = 0;
  Adesk::UInt8 mFlags = 0;
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);
  AcDbLinetypeTableRecord() = default;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);
  AcDbRegAppTableRecord() = default;
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);
  AcDbTextStyleTableRecord() = default;
};
