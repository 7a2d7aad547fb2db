#pragma once
// Database objects and the common part of entities, and the open functions.
//
// Ownership follows the CAD host: `new AcDbLine(...)` makes a non-resident
// object that the caller deletes, unless an append (block record), setAt
// (dictionary), add (symbol table) or addAcDbObject gives it to a drawing.
// From then on the drawing owns it; the caller reaches it by id through the
// open functions, which return the stored object, and ends each open with
// close(). An object is open for one writer or for many readers.
// close() of a non-resident object deletes it (so "erase, then close" after
// a failed append leaves nothing behind). Erased objects stay in the
// drawing until it is destroyed: erase(false) brings them back.

#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acge.h"
#include "cadhost/arx/adsdef.h"
#include "cadhost/arx/dbcolor.h"
#include "cadhost/arx/rxobject.h"

namespace cadhost {
class ObjectAccess;
}

// A path to a sub-entity; this host highlights whole entities only, so the
// path is always empty.
class AcDbFullSubentPath {
 public:
  constexpr AcDbFullSubentPath() noexcept = default;
};
inline const AcDbFullSubentPath kNullSubent{};

class AcDbObject : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbObject);
  ~AcDbObject() override;
  AcDbObject& operator=(const AcDbObject&) = delete;

  AcDbObjectId objectId() const noexcept;
  AcDbObjectId ownerId() const noexcept;
  // The drawing that owns the object, null while it is non-resident.
  AcDbDatabase* database() const noexcept { return mDatabase; }
  AcDbHandle handle() const noexcept { return AcDbHandle(mHandle); }
  void getAcDbHandle(AcDbHandle& handle) const noexcept { handle = AcDbHandle(mHandle); }

  // Ends one open: the writer's, or one reader's. A non-resident object is
  // deleted. eNotOpenForRead when the object is not open.
  Acad::ErrorStatus close();
  // Erases (true) or unerases (false) the object; it must be open for write.
  Acad::ErrorStatus erase(bool erasing = true);
  bool isErased() const noexcept;
  bool isReadEnabled() const noexcept;
  bool isWriteEnabled() const noexcept;
  // Read to write when this is the only reader; write to read.
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();

  // A copy of the extended data: of one application (its 1001 group and
  // the data after it) or, for a null name, of all of them. The caller
  // frees it with acutRelRb; null when there is none.
  resbuf* xData(const ACHAR* regappName = nullptr) const;
  // Sets extended data: each application block of the chain (1001 name,
  // then groups 1000 to 1071) replaces that application's data; a block
  // with no data removes it. Needs the object open for write and every
  // application registered in the object's drawing (eRegappIdNotFound).
  Acad::ErrorStatus setXData(const resbuf* xdata);

  AcDbObjectId extensionDictionary() const noexcept;
  // Needs the object open for write and in a drawing; eAlreadyInDb when it
  // has one already.
  Acad::ErrorStatus createExtensionDictionary();
  // Erases an empty extension dictionary; eContainerNotEmpty otherwise.
  Acad::ErrorStatus releaseExtensionDictionary();

 protected:
  AcDbObject() noexcept = default;
  // Copies the object's data and extended data, not its identity: the
  // copy is non-resident, closed and has no extension dictionary.
  AcDbObject(const AcDbObject& other);

  // eOk when the object may be changed: non-resident, or open for write.
  // Otherwise writes "[NOTOPEN] handle class" to the transcript and
  // returns eNotOpenForWrite; setters return that status.
  Acad::ErrorStatus checkWriteEnabled() const;
  // Called by erase before the flag changes; a failing status stops it.
  virtual Acad::ErrorStatus subErase(bool erasing);
  // Called once the object has joined a drawing (its sub-entities follow).
  virtual void joinedDatabase() {}

 private:
  friend class cadhost::ObjectAccess;

  AcDbDatabase* mDatabase = nullptr;
  Adesk::UInt64 mId = 0;
  Adesk::UInt64 mHandle = 0;
  Adesk::UInt64 mOwner = 0;
  Adesk::UInt64 mExtDict = 0;
  resbuf* mXData = nullptr;
  Adesk::UInt16 mReaders = 0;
  mutable Adesk::UInt8 mFlags = 0;
};

class AcDbEntity : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEntity);

  // The block that holds the entity.
  AcDbObjectId blockId() const noexcept { return ownerId(); }

  AcCmColor color() const noexcept { return mColor; }
  Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
  // 256 by layer, 0 by block, 1 to 255 an index (a true colour gives its
  // nearest index).
  Adesk::UInt16 colorIndex() const noexcept { return mColor.colorIndex(); }
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 index, bool doSubents = true);

  // A malloc'ed copy of the layer name ("" without a layer); free it with
  // acutDelString.
  ACHAR* layer() const;
  AcDbObjectId layerId() const noexcept;
  // By name in the entity's drawing (or the working drawing while it is
  // non-resident); eKeyNotFound for a missing layer.
  Acad::ErrorStatus setLayer(const ACHAR* name, bool doSubents = true, bool allowHiddenLayer = false);
  Acad::ErrorStatus setLayer(AcDbObjectId id, bool doSubents = true, bool allowHiddenLayer = false);

  ACHAR* linetype() const;
  AcDbObjectId linetypeId() const noexcept;
  Acad::ErrorStatus setLinetype(const ACHAR* name, bool doSubents = true);
  Acad::ErrorStatus setLinetype(AcDbObjectId id, bool doSubents = true);

  AcDb::Visibility visibility() const noexcept { return static_cast<AcDb::Visibility>(mVisibility); }
  Acad::ErrorStatus setVisibility(AcDb::Visibility visibility, bool doSubents = true);

  // Takes layer, colour, linetype and visibility of the other entity.
  Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);

  // Current layer, colour by layer and linetype by layer of the drawing
  // (the working drawing for null).
  void setDatabaseDefaults(AcDbDatabase* database = nullptr);

  // This host draws nothing itself; both succeed.
  Acad::ErrorStatus draw();
  // Marks the whole entity highlighted or not (no display).
  Acad::ErrorStatus highlight(const AcDbFullSubentPath& subId = kNullSubent, bool highlightAll = false) const;
  Acad::ErrorStatus unhighlight(const AcDbFullSubentPath& subId = kNullSubent, bool highlightAll = false) const;
  bool isHighlighted() const noexcept;

  // Transforms the geometry; the entity must be open for write (or non-resident).
  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
  // Appends new non-resident entities (owned by the caller) that together
  // replace this one; eNotApplicable for kinds that do not explode.
  virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;

 protected:
  // The guard of the kinds that only follow maps keeping their shape
  // (rotations, translations, uniform scales, mirrors: circles stay
  // circles): the status of checkWriteEnabled, else
  // eCannotScaleNonUniformly for any other map, else eOk.
  Acad::ErrorStatus checkUniformTransform(const AcGeMatrix3d& xform) const;
  // The working drawing's defaults, when there is one.
  AcDbEntity();
  AcDbEntity(const AcDbEntity& other) = default;

 private:
  friend class cadhost::ObjectAccess;

  Adesk::UInt64 mLayer = 0;
  Adesk::UInt64 mLinetype = 0;
  AcCmColor mColor;
  Adesk::UInt8 mVisibility = AcDb::kVisible;
};

// Opens the object by id and returns the stored object. Statuses:
// eNullObjectId, eUnknownHandle (no such object), eNoDatabase (its drawing is
// gone), eWasErased (unless openErased), eWasOpenForWrite, eWasOpenForRead
// (a write open while readers hold it), eAtMaxReaders, eOnLockedLayer (a
// write open of an entity on a locked layer).
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
// As acdbOpenObject, and eNotAnEntity for other objects.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
// As acdbOpenObject, and eNotThatKindOfClass when the object is not a T.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
  object = nullptr;
  AcDbObject* opened = nullptr;
  const Acad::ErrorStatus es = acdbOpenObject(opened, id, mode, openErased);
  if (es != Acad::eOk) return es;
  object = T::cast(opened);
  if (!object) {
    opened->close();
    return Acad::eNotThatKindOfClass;
  }
  return Acad::eOk;
}
