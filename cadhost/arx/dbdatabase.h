#pragma once
// The drawing database: the symbol tables, the named-objects dictionary,
// the drawing's variables and every object it owns.
//
// A new drawing holds the blocks "*Model_Space" and "*Paper_Space", the
// layer "0", the linetypes "BYBLOCK", "BYLAYER" and "CONTINUOUS", the
// registered application "ACAD" and the text style "Standard", with fixed
// handles below 0x20; objects added later get handles from 0x20 on.
// Destroying the drawing deletes its objects.

#include "cadhost/arx/dbmain.h"

namespace cadhost {
class DatabaseImpl;
}

class AcDbBlockTable;
class AcDbDictionary;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbRegAppTable;
class AcDbTextStyleTable;

// What a module hears of the changes of one drawing (AcDbDatabase::
// addReactor). Every event comes synchronously inside the change, on the
// host's thread:
// - objectAppended: an object has joined the drawing (an entity appended to
//   a block, a record added to a table, an entry set in a dictionary; an
//   entity's vertices after it); the object is still open for write;
// - objectOpenedForModify: an object open for write is about to change for
//   the first time in this open (its first setter or transform);
// - objectModified: the write open of a changed object has ended (close or
//   downgradeOpen); the object is no longer open for write;
// - objectErased: erase(true) or erase(false) of a resident object, with
//   the new state; erasing alone does not count as a modification;
// - objectReAppended: OOPS has brought an object back, after its
//   objectErased(…, false);
// - objectUnAppended: never sent, since this host has no undo of an append;
// - goodbye: the drawing is being destroyed; its reactors are dropped.
// A reactor belongs to the module whose code added it; one still added to
// a drawing after that module's unload message is written as "[LEAK]
// module: database reactor" and dropped, since its code would run after
// the module has gone.
class AcDbDatabaseReactor {
 public:
  virtual ~AcDbDatabaseReactor() = default;
  virtual void objectAppended(const AcDbDatabase* /*dwg*/, const AcDbObject* /*dbObj*/) {}
  virtual void objectUnAppended(const AcDbDatabase* /*dwg*/, const AcDbObject* /*dbObj*/) {}
  virtual void objectReAppended(const AcDbDatabase* /*dwg*/, const AcDbObject* /*dbObj*/) {}
  virtual void objectOpenedForModify(const AcDbDatabase* /*dwg*/, const AcDbObject* /*dbObj*/) {}
  virtual void objectModified(const AcDbDatabase* /*dwg*/, const AcDbObject* /*dbObj*/) {}
  virtual void objectErased(const AcDbDatabase* /*dwg*/, const AcDbObject* /*dbObj*/, bool /*erased*/ = true) {}
  virtual void goodbye(const AcDbDatabase* /*dwg*/) {}
};

class AcDbDatabase : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDatabase);
  // Both flags are accepted for the interface's sake: every drawing gets the
  // default tables.
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase() override;
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead) {
    return getBlockTable(table, mode);
  }
  Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead) {
    return getLayerTable(table, mode);
  }
  Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead) {
    return getLinetypeTable(table, mode);
  }
  Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& table, AcDb::OpenMode mode = AcDb::kForRead) {
    return getRegAppTable(table, mode);
  }
  Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead) {
    return getTextStyleTable(table, mode);
  }
  Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode = AcDb::kForRead);

  AcDbObjectId blockTableId() const noexcept;
  AcDbObjectId layerTableId() const noexcept;
  AcDbObjectId linetypeTableId() const noexcept;
  AcDbObjectId regAppTableId() const noexcept;
  AcDbObjectId textStyleTableId() const noexcept;
  AcDbObjectId namedObjectsDictionaryId() const noexcept;
  AcDbObjectId modelSpaceId() const noexcept;
  AcDbObjectId paperSpaceId() const noexcept;
  AcDbObjectId byLayerLinetype() const noexcept;
  AcDbObjectId byBlockLinetype() const noexcept;
  AcDbObjectId continuousLinetype() const noexcept;
  AcDbObjectId textstyle() const noexcept;

  // The current layer (CLAYER); setClayer needs a layer of this drawing
  // that is not erased (eInvalidInput otherwise).
  AcDbObjectId clayer() const noexcept;
  Acad::ErrorStatus setClayer(AcDbObjectId layer);
  // The default text height (TEXTSIZE), 2.5 in a new drawing; must be > 0.
  double textsize() const noexcept;
  Acad::ErrorStatus setTextsize(double size);

  // Adds a non-resident object without owner; it stays open for write.
  Acad::ErrorStatus addAcDbObject(AcDbObject* object);
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
  // The id of the object with the handle; eUnknownHandle when there is none
  // (createIfNotFound is not supported).
  Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle,
                                    Adesk::UInt32 xRefId = 0) const;
  // The handle the next new object gets.
  AcDbHandle handseed() const noexcept;
  // The drawing's file name; eNotApplicable (and "") for a drawing never
  // read or saved.
  Acad::ErrorStatus getFilename(const ACHAR*& fileName) const;
  // The number of objects, erased ones included.
  Adesk::Int32 approxNumObjects() const noexcept;

  // A reactor added twice hears every event once; removing one that is not
  // added does nothing. Null is ignored.
  void addReactor(AcDbDatabaseReactor* reactor) const;
  void removeReactor(AcDbDatabaseReactor* reactor) const;

 private:
  friend class cadhost::ObjectAccess;
  cadhost::DatabaseImpl* mImpl;
};
