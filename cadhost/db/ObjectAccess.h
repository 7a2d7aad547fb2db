#pragma once
// Inside the host: the private state of drawings and objects, the drawing
// registry that turns ids back into objects, and the steps every open, add
// and close takes. Not for plug-ins.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbmain.h"

class AcDbBlockTableRecord;
class AcDbMline;
class AcDbSpline;
class AcDbRasterImage;
class AcDbRasterImageDef;
class AcDbSubentityOwner;
class AcDbDictionary;
class AcDbSymbolTable;
class AcDbSymbolTableRecord;
class AcDbXrecord;
class AcDbDatabaseReactor;

namespace cadhost {

struct KeptFileParts;
class SymbolIndex;
class SubentityList;
class DictionaryIndex;

// Ids: the drawing's serial in the high and the object's serial in the low
// 32 bits (acdb.h).
constexpr std::uint64_t makeId(std::uint32_t drawing, std::uint32_t object) noexcept {
  return (std::uint64_t(drawing) << 32) | object;
}
constexpr std::uint32_t drawingSerialOf(std::uint64_t id) noexcept { return static_cast<std::uint32_t>(id >> 32); }
constexpr std::uint32_t objectSerialOf(std::uint64_t id) noexcept { return static_cast<std::uint32_t>(id); }

// The fixed handles of a new drawing's own objects.
namespace FixedHandle {
constexpr std::uint64_t kBlockTable = 0x1, kLayerTable = 0x2, kTextStyleTable = 0x3, kLinetypeTable = 0x5,
                        kRegAppTable = 0x9, kNamedObjects = 0xC, kLayerZero = 0x10, kStandardStyle = 0x11,
                        kAcadApp = 0x12, kByBlock = 0x14, kByLayer = 0x15, kContinuous = 0x16, kPaperSpace = 0x1B,
                        kModelSpace = 0x1F, kFirstFree = 0x20;
}

// A database reactor and the module that added it.
struct DatabaseReactorEntry {
  AcDbDatabaseReactor* reactor;
  std::string owner;
};

struct DatabaseImpl {
  AcDbDatabase* self = nullptr;
  std::uint32_t serial = 0;
  std::vector<AcDbObject*> objects;  // by object serial - 1; null once deleted
  std::uint64_t handseed = FixedHandle::kFirstFree;
  std::uint64_t blockTable = 0, layerTable = 0, linetypeTable = 0, regAppTable = 0, textStyleTable = 0,
                namedObjects = 0, modelSpace = 0, paperSpace = 0, byLayer = 0, byBlock = 0, continuous = 0,
                standardStyle = 0;
  std::uint64_t clayer = 0;
  double textsize = 2.5;
  std::string fileName;
  // What the drawing's file held that the host does not model (null for
  // a drawing that was not read from a drawing exchange file).
  std::shared_ptr<KeptFileParts> kept;
  int openObjects = 0;  // objects open for read or write
  bool destroying = false;
  std::vector<DatabaseReactorEntry> reactors;
};

// The ids of a dictionary's entries in key order.
std::vector<std::uint64_t> dictionaryEntryIds(const AcDbDictionary& dictionary);

// Case-insensitive keys of names (Unicode simple case folding).
std::u32string nameKey(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

class ObjectAccess {
 public:
  // kSubentity: a vertex kept by a non-resident entity (close() leaves it).
  // kModified: changed during the present write open.
  enum : std::uint8_t { kWriter = 1, kErased = 2, kHighlighted = 4, kSubentity = 8, kModified = 16 };

  // The events of the drawing's reactors (see AcDbDatabaseReactor). Each
  // reactor is called with its module as the owner of what it registers;
  // what it throws is reported as "[EXCEPTION] …"; one that an earlier
  // reactor removed hears nothing more.
  enum class DatabaseEvent { Appended, ReAppended, OpenedForModify, Modified, Erased, Unerased };
  static void notify(const AcDbObject& o, DatabaseEvent event);
  static void notifyGoodbye(const AcDbDatabase& db);
  static bool hasReactors(const AcDbDatabase& db) noexcept { return !db.mImpl->reactors.empty(); }
  // Drops the reactors the module added to any drawing; their number.
  static int dropDatabaseReactorsOf(std::string_view owner);

  static DatabaseImpl& impl(const AcDbDatabase& db) noexcept { return *db.mImpl; }
  static std::uint64_t id(const AcDbObject& o) noexcept { return o.mId; }
  static std::uint64_t owner(const AcDbObject& o) noexcept { return o.mOwner; }
  static void setOwner(AcDbObject& o, std::uint64_t owner) noexcept { o.mOwner = owner; }
  static std::uint64_t extDict(const AcDbObject& o) noexcept { return o.mExtDict; }
  static void setExtDict(AcDbObject& o, std::uint64_t dict) noexcept { o.mExtDict = dict; }
  static std::uint8_t flags(const AcDbObject& o) noexcept { return o.mFlags; }
  static void setFlag(const AcDbObject& o, std::uint8_t flag, bool on) noexcept {
    o.mFlags = on ? (o.mFlags | flag) : (o.mFlags & ~flag);
  }
  static int readers(const AcDbObject& o) noexcept { return o.mReaders; }
  static resbuf*& xdata(AcDbObject& o) noexcept { return o.mXData; }
  static const resbuf* xdata(const AcDbObject& o) noexcept { return o.mXData; }
  static std::uint64_t& layer(AcDbEntity& e) noexcept { return e.mLayer; }
  static std::uint64_t& linetype(AcDbEntity& e) noexcept { return e.mLinetype; }

  // The drawing of a serial, or null once it is gone.
  static AcDbDatabase* drawing(std::uint32_t serial) noexcept;
  static std::uint32_t registerDrawing(AcDbDatabase* db);
  static void unregisterDrawing(std::uint32_t serial) noexcept;
  // The number of serials given out so far.
  static std::uint32_t drawingCount() noexcept;
  // The object of an id, or null (gone, never there).
  static AcDbObject* find(std::uint64_t id) noexcept;
  // The object of an id with the status of an open that cannot find it.
  static Acad::ErrorStatus resolve(std::uint64_t id, AcDbObject*& object) noexcept;

  // Makes a non-resident object resident in db with the owner and the
  // handle (0: the next free one); it is left open for write.
  static std::uint64_t add(AcDbDatabase& db, AcDbObject& o, std::uint64_t owner, std::uint64_t handle = 0);
  // One open with the host's rules (see acdbOpenObject).
  static Acad::ErrorStatus open(AcDbObject& o, AcDb::OpenMode mode, bool openErased);
  // The handle a non-resident object gets when it joins a drawing (readers
  // of stored drawings).
  static void presetHandle(AcDbObject& o, std::uint64_t handle) noexcept { o.mHandle = handle; }
  // Puts the non-resident fresh object in the place of the resident, closed
  // old one (readers of stored drawings): it takes the old one's id,
  // handle, owner, extension dictionary and extended data, and the old one
  // is deleted.
  static void replace(AcDbObject& old, AcDbObject& fresh);
  // Deletes a resident, closed object and frees its id (readers of stored
  // drawings).
  static void discard(AcDbObject& o);
  // Sets or clears the erased flag without the open and owner checks.
  static void markErased(AcDbObject& o, bool erased) noexcept { setFlag(o, kErased, erased); }

  // "2A AcDbLine" for reports.
  static std::string describe(const AcDbObject& o);
  // The handle as upper-case hexadecimal.
  static std::string hex(std::uint64_t handle);
  // The object's drawing must be open for a change: reports "[NOLOCK] what"
  // through the host when it is not.
  static void checkChange(const AcDbDatabase* db, const std::string& what);
  // The name of a symbol table record by id ("" when there is none).
  static const std::string& recordName(std::uint64_t id) noexcept;
  static void setImageDef(AcDbRasterImageDef& def, const std::string& source, const std::string& active, bool loaded,
                          double width, double height);
  static void setImageDefOf(AcDbRasterImage& image, std::uint64_t def) noexcept;
  static void setMlineStyleOf(AcDbMline& mline, std::uint64_t style) noexcept;
  static std::vector<AcGePoint3d>& splineFitPoints(AcDbSpline& spline) noexcept;
  static SubentityList& subentities(const AcDbSubentityOwner& owner) noexcept;
  static DictionaryIndex* dictionaryIndex(const AcDbDictionary& dictionary) noexcept;
  static resbuf*& xrecordChain(AcDbXrecord& xrecord) noexcept;
  // Puts the object under the key without the checks of setAt (readers
  // of stored drawings); false when the key is taken.
  static bool dictionaryInsert(AcDbDictionary& dictionary, const std::string& key, std::uint64_t id);
  static SymbolIndex* symbolIndex(const AcDbSymbolTable& table) noexcept;
  // Notes a record just added to the table (order, name; a layer's linetype).
  static void tableAdded(AcDbSymbolTable& table, AcDbSymbolTableRecord& record);
  // Gives an entity that is about to join the drawing its default layer
  // and linetype where it has none of that drawing.
  static void adoptDefaults(AcDbEntity& entity, AcDbDatabase& db);
  static std::string& recordNameRef(AcDbSymbolTableRecord& record) noexcept;
  static std::vector<std::uint64_t>& blockEntities(AcDbBlockTableRecord& block) noexcept;
};

}  // namespace cadhost
