/*
 * Turns a drawing into the text of an ASCII drawing exchange file of release 2007. Tables, blocks
 * and entities go out first, then the objects; the header comes last but is put in front, because
 * it names a handle above those handed out on the way. Writing entities also collects the solids'
 * records and the images' reactors, which the objects section then writes, so the order of the
 * sections is fixed. Groups kept from the file that was read are merged in, and defaults are
 * written where there are none. What cannot be written is counted and the count returned with the
 * text.
 */
#include "cadhost/dxf/DxfWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "cadhost/arx/dbxrecrd.h"
#include "cadhost/db/KeptFileParts.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/ResbufChain.h"
#include "cadhost/db/SubentityList.h"
#include "cadhost/dxf/DxfGroupWriter.h"
#include "cadhost/dxf/SolidRecord.h"
#include "cadhost/solid/SolidForms.h"

namespace cadhost::dxf {

namespace {

// Angles are in radians in the drawing and in degrees in most groups of the file: pi / 2 becomes
// 90.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// The record of a solid being written.
struct SolidRecord {
  std::uint64_t owner = 0;    // the solid's handle
  std::uint64_t dict = 0;     // the dictionary written for it; 0: it has one of its own
  std::uint64_t xrecord = 0;  // the record's handle
  // Taken over the vertices of the mesh that is written for the solid.
  std::uint64_t checksum = 0;
  // The text of the solid's body, cut up; each piece becomes one group 1, in this order.
  std::vector<std::string> pieces;
};

// Good for one write(): the handle counter, the set of written objects and the collected records
// are not reset, so a second run would skip objects already in mWritten. The drawing and the view
// are held by reference and must outlive the writer.
class DxfWriter {
 public:
  // The first free handle is the drawing's own seed. The drawing is const, so handles given out
  // here exist in the file alone and the seed in the drawing does not move.
  DxfWriter(const AcDbDatabase& db, const DrawingView& view)
      : mDb(db),
        mImpl(ObjectAccess::impl(db)),
        mView(view),
        mKept(mImpl.kept ? *mImpl.kept : mNone),
        mNextHandle(mImpl.handseed) {
    // Handles of the parts of the file the drawing does not model (the
    // viewport table, block begin and end markers), above the drawing's.
    mVportTable = mNextHandle++;
    // These numbers are taken even if a kept table is written instead of a new one; the handles in
    // a file may have gaps.
    mVportActive = mNextHandle++;
    mViewTable = mNextHandle++;
    mUcsTable = mNextHandle++;
    mDimStyleTable = mNextHandle++;
  }

  DxfWriteResult write() {
    // Entities must precede objects(): rasterImage() and writeSolid() fill mImageReactors and
    // mSolids, from which the objects section writes reactors, image variables and solid records.
    // Were objects() first, the entities would point at handles that no object has.
    GroupOut body;
    tables(body);
    blocks(body);
    entitiesSection(body);
    objects(body);
    keptSections(body);
    // Made after the body, when mNextHandle has its final value.
    GroupOut head;
    header(head);
    classes(head);
    head.str() += body.str();
    head.text(0, "EOF");
    return {std::move(head.str()), mUnwritten};
  }

 private:
  // Looks up an object by its id and gives null for an unknown or erased one. Ids serve for
  // lookups inside the drawing; the file holds handles.
  const AcDbObject* live(std::uint64_t id) const {
    const AcDbObject* o = ObjectAccess::find(id);
    return o && !o->isErased() ? o : nullptr;
  }
  // Unlike live(), this also answers for an erased object. An unknown id gives 0, the null handle.
  std::uint64_t handleOf(std::uint64_t id) const {
    const AcDbObject* o = ObjectAccess::find(id);
    return o ? o->handle().value() : 0;
  }
  static std::uint64_t idOf(const AcDbObjectId& id) { return static_cast<std::uint64_t>(id.asOldId()); }

  void header(GroupOut& out) {
    out.text(0, "SECTION");
    out.text(2, "HEADER");
    out.text(9, "$ACADVER");
    // From this release on the text is UTF-8, so the code page named below does not decide how
    // strings are read.
    out.text(1, "AC1021");
    out.text(9, "$DWGCODEPAGE");
    out.text(3, "ANSI_1252");
    out.text(9, "$HANDSEED");
    out.handle(5, mNextHandle);  // written last: past every handle of the file
    out.text(9, "$TEXTSIZE");
    out.real(40, mImpl.textsize);
    out.text(9, "$CLAYER");
    out.text(8, ObjectAccess::recordName(mImpl.clayer));
    out.text(9, "$UCSORG");
    out.point(10, mView.ucsOrigin);
    out.text(9, "$UCSXDIR");
    out.point(10, mView.ucsX.asPoint());
    out.text(9, "$UCSYDIR");
    out.point(10, mView.ucsY.asPoint());
    out.raw(mKept.headerVariables);
    out.text(0, "ENDSEC");
  }

  // Without kept classes the section is left out altogether rather than written empty.
  void classes(GroupOut& out) {
    if (mKept.classes.empty()) return;
    out.text(0, "SECTION");
    out.text(2, "CLASSES");
    out.raw(mKept.classes);
    out.text(0, "ENDSEC");
  }

  // Sections the host does not read, after the objects as files have them.
  void keptSections(GroupOut& out) {
    for (const auto& [name, groups] : mKept.sections) {
      out.text(0, "SECTION");
      out.text(2, name);
      out.raw(groups);
      out.text(0, "ENDSEC");
    }
  }

  // A kept entity or object as it was read, with its handle of now.
  void kept(GroupOut& out, const AcDbObject& o, const KeptObject& k) {
    // The object may have another handle now than in the file it came from, so the group that held
    // it is found by its code and rewritten. Only the first group with that code counts as the
    // handle; a later one with the same code is ordinary data. If there is no such group, the
    // handle goes directly after the type.
    out.raw(0, k.type);
    const auto own =
        std::find_if(k.groups.begin(), k.groups.end(), [&](const KeptGroup& g) { return g.code == k.handleCode; });
    if (own == k.groups.end()) out.handle(k.handleCode, o.handle().value());
    for (auto g = k.groups.begin(); g != k.groups.end(); ++g)
      if (g == own)
        out.handle(g->code, o.handle().value());
      else
        out.raw(g->code, g->value);
  }

  const KeptTable* keptTable(std::string_view name) const {
    for (const KeptTable& table : mKept.tables)
      if (table.name == name) return &table;
    return nullptr;
  }

  // The head and the records must be kept objects, as the result of keptOf() is used unchecked;
  // erased ones are passed over. firstRecord, when given, writes a record of its own between the
  // head and the kept records, which is how the active viewport gets into a kept viewport table.
  void writeKeptTable(GroupOut& out, const KeptTable& table, void (DxfWriter::*firstRecord)(GroupOut&) = nullptr) {
    if (const AcDbObject* head = live(table.head)) kept(out, *head, *keptOf(head));
    if (firstRecord) (this->*firstRecord)(out);
    for (const std::uint64_t id : table.records)
      if (const AcDbObject* record = live(id)) kept(out, *record, *keptOf(record));
    out.text(0, "ENDTAB");
  }

  // A table the host has no class for: as it was read, or empty.
  void otherTable(GroupOut& out, const char* name, std::uint64_t handle) {
    if (const KeptTable* table = keptTable(name))
      writeKeptTable(out, *table);
    else
      emptyTable(out, name, handle);
  }

  // The groups kept for an object, found by its id, or null when nothing was kept. Callers take
  // null as the sign to write their defaults.
  const KeptGroups* details(const std::unordered_map<std::uint64_t, KeptGroups>& map, const AcDbObject& o) const {
    const auto it = map.find(ObjectAccess::id(o));
    return it == map.end() ? nullptr : &it->second;
  }

  // ---- tables ----

  void tableHead(GroupOut& out, const char* name, std::uint64_t handle, int count) {
    out.text(0, "TABLE");
    out.text(2, name);
    out.handle(5, handle);
    // A symbol table belongs to the drawing itself, so its owner is the null handle.
    out.handle(330, 0);
    out.text(100, "AcDbSymbolTable");
    out.integer(70, count);
  }

  // The records of a table that are not erased, in the iterator's order. The id must be that of a
  // symbol table, because the cast is not checked. The list is built before anything is written,
  // so its size can serve as the count in the table's head.
  std::vector<const AcDbSymbolTableRecord*> records(std::uint64_t tableId) const {
    std::vector<const AcDbSymbolTableRecord*> list;
    const auto* table = AcDbSymbolTable::cast(ObjectAccess::find(tableId));
    AcDbSymbolTableIterator* it = nullptr;
    table->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      it->getRecordId(id);
      if (const auto* record = AcDbSymbolTableRecord::cast(live(idOf(id)))) list.push_back(record);
    }
    // newIterator() hands the iterator over to the caller.
    delete it;
    return list;
  }

  // The start shared by the records of symbol tables, up to the name. The handle, the extension
  // dictionary and the owner have to stand before the first subclass marker; the caller goes on
  // with the groups of the subclass.
  void recordHead(GroupOut& out, const char* type, const AcDbSymbolTableRecord& record, const char* subclass) {
    out.text(0, type);
    out.handle(5, record.handle().value());
    extensionDictionaryRef(out, record);
    out.handle(330, handleOf(ObjectAccess::owner(record)));
    out.text(100, "AcDbSymbolTableRecord");
    out.text(100, subclass);
    out.text(2, record.name());
  }

  void tables(GroupOut& out) {
    out.text(0, "SECTION");
    out.text(2, "TABLES");
    viewportTable(out);
    symbolTable(out, mImpl.linetypeTable, "LTYPE", [&](const AcDbSymbolTableRecord& r) {
      recordHead(out, "LTYPE", r, "AcDbLinetypeTableRecord");
      // Kept groups replace the whole set of defaults below and are not mixed with them, so no
      // code appears twice. The same goes for text styles. The defaults describe a continuous
      // line: no dashes and a pattern length of 0.
      if (const KeptGroups* pattern = details(mKept.recordDetails, r)) {
        out.raw(*pattern);
        return;
      }
      out.integer(70, 0);
      out.text(3, "");
      out.integer(72, 65);
      out.integer(73, 0);
      out.real(40, 0.0);
    });
    symbolTable(out, mImpl.layerTable, "LAYER", [&](const AcDbSymbolTableRecord& r) { layer(out, r); });
    symbolTable(out, mImpl.textStyleTable, "STYLE", [&](const AcDbSymbolTableRecord& r) {
      recordHead(out, "STYLE", r, "AcDbTextStyleTableRecord");
      if (const KeptGroups* font = details(mKept.recordDetails, r)) {
        out.raw(*font);
        return;
      }
      // A plain style: height 0 means that the height is not fixed by the style, and the width
      // factor is 1.
      out.integer(70, 0);
      out.real(40, 0.0);
      out.real(41, 1.0);
      out.real(50, 0.0);
      out.integer(71, 0);
      out.real(42, mImpl.textsize);
      out.text(3, "txt");
      out.text(4, "");
    });
    otherTable(out, "VIEW", mViewTable);
    otherTable(out, "UCS", mUcsTable);
    symbolTable(out, mImpl.regAppTable, "APPID", [&](const AcDbSymbolTableRecord& r) {
      recordHead(out, "APPID", r, "AcDbRegAppTableRecord");
      const KeptGroups* flags = details(mKept.recordDetails, r);
      flags ? out.raw(*flags) : out.integer(70, 0);
    });
    otherTable(out, "DIMSTYLE", mDimStyleTable);
    symbolTable(out, mImpl.blockTable, "BLOCK_RECORD", [&](const AcDbSymbolTableRecord& r) {
      recordHead(out, "BLOCK_RECORD", r, "AcDbBlockTableRecord");
      // The layout and flags as read; no layout otherwise.
      const KeptGroups* layout = details(mKept.recordDetails, r);
      layout ? out.raw(*layout) : out.handle(340, 0);
      const auto& block = static_cast<const AcDbBlockTableRecord&>(r);
      // The icon's bytes are copied because the group writer takes unsigned bytes.
      if (block.hasPreviewIcon()) {
        AcDbBlockTableRecord::PreviewIcon icon;
        block.getPreviewIcon(icon);
        std::vector<unsigned char> bytes(icon.begin(), icon.end());
        out.binary(310, bytes.data(), bytes.size());
      }
    });
    // The four tables named here have been written above at their usual places; without the test
    // they would come out twice.
    for (const KeptTable& table : mKept.tables)
      if (table.name != "VPORT" && table.name != "VIEW" && table.name != "UCS" && table.name != "DIMSTYLE")
        writeKeptTable(out, table);
    out.text(0, "ENDSEC");
  }

  template <class F>
  void symbolTable(GroupOut& out, std::uint64_t tableId, const char* name, F writeRecord) {
    // The count in the head and the records come from the same list and so agree. Extended data is
    // added here after each record, so the writeRecord callbacks must not write it themselves.
    const auto list = records(tableId);
    tableHead(out, name, handleOf(tableId), static_cast<int>(list.size()));
    for (const AcDbSymbolTableRecord* record : list) {
      writeRecord(*record);
      xdata(out, *record);
    }
    out.text(0, "ENDTAB");
  }

  void emptyTable(GroupOut& out, const char* name, std::uint64_t handle) {
    tableHead(out, name, handle, 0);
    out.text(0, "ENDTAB");
  }

  void layer(GroupOut& out, const AcDbSymbolTableRecord& record) {
    const auto& layer = static_cast<const AcDbLayerTableRecord&>(record);
    recordHead(out, "LAYER", layer, "AcDbLayerTableRecord");
    // Frozen is 1 and locked is 4, so a layer that is both has 5.
    out.integer(70, (layer.isFrozen() ? 1 : 0) | (layer.isLocked() ? 4 : 0));
    // An "off" layer has a negative colour number.
    const AcCmColor colour = layer.color();
    // The sign carries the on/off state, so the number itself must not be 0. Index 256 gives 256 %
    // 256 = 0 and is raised to 1; colour 7 on a layer that is off becomes -7.
    const int index = std::max<int>(1, colour.colorIndex() % 256);
    out.integer(62, layer.isOff() ? -index : index);
    // A true colour is packed into one number with red on top: 255, 128, 0 gives 16744448. The
    // index in group 62 stays beside it for programs that know only that.
    if (colour.isByColor()) out.integer(420, (colour.red() << 16) | (colour.green() << 8) | colour.blue());
    out.text(6, ObjectAccess::recordName(idOf(layer.linetypeObjectId())));
    if (layer.VPDFLT()) out.integer(290, 1);
    if (const KeptGroups* more = details(mKept.recordDetails, layer)) out.raw(*more);
  }

  // The viewport table: the file's (its head and named viewports) or a new
  // one, with the active viewport.
  void viewportTable(GroupOut& out) {
    if (const KeptTable* table = keptTable("VPORT")) {
      // Set before the table is written, because activeViewport() names this handle as the owner
      // of its record.
      mVportTable = handleOf(table->head);
      writeKeptTable(out, *table, &DxfWriter::activeViewport);
      return;
    }
    tableHead(out, "VPORT", mVportTable, 1);
    activeViewport(out);
    out.text(0, "ENDTAB");
  }

  // Writes the record of the active viewport from the view given to the writer, whether the table
  // around it is new or kept. Its handle is one reserved in the constructor.
  void activeViewport(GroupOut& out) {
    out.text(0, "VPORT");
    out.handle(5, mVportActive);
    out.handle(330, mVportTable);
    out.text(100, "AcDbSymbolTableRecord");
    out.text(100, "AcDbViewportTableRecord");
    out.text(2, "*Active");
    out.integer(70, 0);
    out.real(10, 0.0), out.real(20, 0.0);
    out.real(11, 1.0), out.real(21, 1.0);
    out.real(12, 0.0), out.real(22, 0.0);
    out.real(13, 0.0), out.real(23, 0.0);
    out.real(14, 1.0), out.real(24, 1.0);
    out.real(15, 1.0), out.real(25, 1.0);
    // The view: centred on its target, seen from the direction.
    out.point(16, (mView.position - mView.target).asPoint());
    out.point(17, mView.target);
    out.real(40, mView.height);
    // Width to height: 420 by 297 gives about 1.414. A height of 0 would divide by zero and yields
    // 1 instead.
    out.real(41, mView.height > 0 ? mView.width / mView.height : 1.0);
    out.real(42, 50.0);
    out.real(43, 0.0), out.real(44, 0.0), out.real(50, 0.0), out.real(51, viewTwist(mView) * kDegrees);
    out.integer(71, 0), out.integer(72, 100), out.integer(73, 1), out.integer(74, 3);
    out.integer(75, 0), out.integer(76, 0), out.integer(77, 0), out.integer(78, 0);
    out.integer(281, 0), out.integer(65, 1);
    out.point(110, mView.ucsOrigin);
    out.point(111, mView.ucsX.asPoint());
    out.point(112, mView.ucsY.asPoint());
    out.integer(79, 0);
    out.real(146, 0.0);
  }

  // ---- blocks and entities ----

  void blocks(GroupOut& out) {
    // Each live block record gets a BLOCK and an ENDBLK, model space too, though its block stays
    // empty here because its entities have a section of their own.
    out.text(0, "SECTION");
    out.text(2, "BLOCKS");
    for (const AcDbSymbolTableRecord* r : records(mImpl.blockTable)) {
      const auto& block = static_cast<const AcDbBlockTableRecord&>(*r);
      const std::uint64_t owner = block.handle().value();
      out.text(0, "BLOCK");
      // The begin and end markers are no objects of the drawing, so they take new handles; their
      // owner is the block record.
      out.handle(5, mNextHandle++);
      out.handle(330, owner);
      out.text(100, "AcDbEntity");
      out.text(8, "0");
      out.text(100, "AcDbBlockBegin");
      out.text(2, block.name());
      // Flags, external reference path and description as read.
      const KeptGroups* more = details(mKept.blockDetails, block);
      // The first kept group with the code, or the given default. The result is a view into the
      // kept parts or the default, so nothing is copied.
      const auto value = [&](int code, std::string_view otherwise) {
        if (more)
          for (const KeptGroup& g : *more)
            if (g.code == code) return std::string_view(g.value);
        return otherwise;
      };
      out.raw(70, value(70, "0"));
      out.point(10, block.origin());
      out.text(3, block.name());
      out.raw(1, value(1, ""));
      if (const std::string_view description = value(4, ""); !description.empty()) out.raw(4, description);
      // Model space entities go to the entities section.
      if (ObjectAccess::id(block) != mImpl.modelSpace) entities(out, ObjectAccess::id(block));
      out.text(0, "ENDBLK");
      out.handle(5, mNextHandle++);
      out.handle(330, owner);
      out.text(100, "AcDbEntity");
      out.text(8, "0");
      out.text(100, "AcDbBlockEnd");
    }
    out.text(0, "ENDSEC");
  }

  void entitiesSection(GroupOut& out) {
    out.text(0, "SECTION");
    out.text(2, "ENTITIES");
    entities(out, mImpl.modelSpace);
    out.text(0, "ENDSEC");
  }

  // Writes the live entities of one block in the order the block holds them. The id must be that
  // of a block record; the cast is not checked. Both blocks() and entitiesSection() come through
  // here.
  void entities(GroupOut& out, std::uint64_t blockId) {
    auto* block = AcDbBlockTableRecord::cast(ObjectAccess::find(blockId));
    for (const std::uint64_t id : ObjectAccess::blockEntities(*block))
      if (const auto* e = AcDbEntity::cast(live(id))) entity(out, *e);
  }

  // The groups common to entities, from the type to the details kept for the AcDbEntity part. The
  // caller goes on with the entity's own subclass marker. For a solid, its record must already be
  // in mSolids, since the reference to the extension dictionary is written here.
  void entityHead(GroupOut& out, const char* type, const AcDbEntity& e) {
    out.text(0, type);
    out.handle(5, e.handle().value());
    extensionDictionaryRef(out, e);
    out.handle(330, handleOf(ObjectAccess::owner(e)));
    out.text(100, "AcDbEntity");
    out.text(8, ObjectAccess::recordName(idOf(e.layerId())));
    // A missing group 6 means "by layer", as does a missing group 62 below, so neither is written
    // in that case.
    if (e.linetypeId() != mDb.byLayerLinetype()) out.text(6, ObjectAccess::recordName(idOf(e.linetypeId())));
    const AcCmColor colour = e.color();
    if (!colour.isByLayer()) {
      out.integer(62, colour.colorIndex());
      if (colour.isByColor()) out.integer(420, (colour.red() << 16) | (colour.green() << 8) | colour.blue());
    }
    if (e.visibility() == AcDb::kInvisible) out.integer(60, 1);
    // The kept details of an entity are one list that serves two places: the common ones belong
    // here, the others after the subclass marker in ownPart().
    if (const KeptGroups* more = details(mKept.entityDetails, e))
      for (const KeptGroup& g : *more)
        if (isCommonEntityDetail(g.code)) out.raw(g.code, g.value);
  }

  // The subclass marker of an entity's own part, with its details as read
  // (thickness, a text's mirroring).
  void ownPart(GroupOut& out, const AcDbEntity& e, const char* subclass) {
    // The details follow the marker directly, since readers assign a group to the subclass whose
    // marker came last.
    out.text(100, subclass);
    if (const KeptGroups* more = details(mKept.entityDetails, e))
      for (const KeptGroup& g : *more)
        if (!isCommonEntityDetail(g.code)) out.raw(g.code, g.value);
  }

  // The point in the object coordinate system of the normal, as the format
  // keeps planar entities.
  static AcGePoint3d inPlane(const AcGePoint3d& p, const AcGeVector3d& normal) {
    // The axes follow from the normal alone, so a reader can work them out again from group 210.
    // For the normal (0, 0, 1) they are the world's and the point stays as it is; for (0, 0, -1)
    // the x axis is (-1, 0, 0) and (3, 4, 5) becomes (-3, 4, -5). The normal is brought to unit
    // length first, or the third coordinate would be scaled.
    AcGeVector3d x, y;
    acgeArbitraryAxes(normal, x, y);
    const AcGeVector3d v = p.asVector();
    const AcGeVector3d n = normal.normal();
    return AcGePoint3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(n));
  }

  // Finds the entity's kind by trying one cast after the other and writes it. Kinds that fall
  // through to the end get their extended data there. Branches that return early have either
  // placed it themselves, hold it among their kept groups, or wrote no entity. An entity that no
  // branch takes is counted in mUnwritten.
  void entity(GroupOut& out, const AcDbEntity& e) {
    if (const auto* p = AcDbPoint::cast(&e)) {
      entityHead(out, "POINT", e);
      ownPart(out, e, "AcDbPoint");
      out.point(10, p->position());
    } else if (const auto* l = AcDbLine::cast(&e)) {
      entityHead(out, "LINE", e);
      ownPart(out, e, "AcDbLine");
      out.point(10, l->startPoint());
      out.point(11, l->endPoint());
    } else if (const auto* c = AcDbCircle::cast(&e)) {
      entityHead(out, "CIRCLE", e);
      circular(out, *c);
    } else if (const auto* a = AcDbArc::cast(&e)) {
      entityHead(out, "ARC", e);
      circular(out, *a);
      // An arc is a circle with a second subclass part that adds the two angles.
      out.text(100, "AcDbArc");
      out.real(50, a->startAngle() * kDegrees);
      out.real(51, a->endAngle() * kDegrees);
    } else if (const auto* el = AcDbEllipse::cast(&e)) {
      entityHead(out, "ELLIPSE", e);
      out.text(100, "AcDbEllipse");
      // Ellipses are kept in world coordinates, so the centre does not go through inPlane(). The
      // parameters in 41 and 42 are in radians and are not turned into degrees.
      out.point(10, el->center());
      out.point(11, el->majorAxis().asPoint());
      out.point(210, el->normal().asPoint());
      out.real(40, el->radiusRatio());
      out.real(41, el->startParam());
      out.real(42, el->endParam());
    } else if (const auto* f = AcDbFace::cast(&e)) {
      entityHead(out, "3DFACE", e);
      out.text(100, "AcDbFace");
      int hidden = 0;
      for (Adesk::UInt16 i = 0; i < 4; ++i) {
        AcGePoint3d corner;
        f->getVertexAt(i, corner);
        out.point(10 + i, corner);
        Adesk::Boolean visible = true;
        f->isEdgeVisibleAt(i, visible);
        // Bit i stands for the edge that starts at corner i: with the first and the third edge
        // hidden the flags are 1 | 4 = 5.
        hidden |= visible ? 0 : 1 << i;
      }
      out.integer(70, hidden);
    } else if (const auto* t = AcDbText::cast(&e))
      text(out, *t);
    else if (const auto* m = AcDbMText::cast(&e))
      mtext(out, *m);
    else if (const auto* pl = AcDbPolyline::cast(&e))
      lwPolyline(out, *pl);
    else if (const auto* r = AcDbBlockReference::cast(&e)) {
      entityHead(out, "INSERT", e);
      out.text(100, "AcDbBlockReference");
      out.text(2, ObjectAccess::recordName(idOf(r->blockTableRecord())));
      // The insertion point lies in the plane of the normal, like the centre of a circle, while
      // the rotation is turned into degrees.
      out.point(10, inPlane(r->position(), r->normal()));
      const AcGeScale3d s = r->scaleFactors();
      out.real(41, s.sx), out.real(42, s.sy), out.real(43, s.sz);
      out.real(50, r->rotation() * kDegrees);
      out.point(210, r->normal().asPoint());
    } else if (dynamic_cast<const AcDbSubentityOwner*>(&e)) {
      polyline(out, e);
      return;  // extended data before the vertices
    } else if (const auto* solid = AcDb3dSolid::cast(&e)) {
      writeSolid(out, *solid);
      return;
    } else if (const auto* s = AcDbSpline::cast(&e))
      spline(out, *s);
    else if (const auto* ml = AcDbMline::cast(&e))
      mline(out, *ml);
    else if (const auto* image = AcDbRasterImage::cast(&e))
      rasterImage(out, *image);
    else if (const KeptObject* k = keptOf(&e)) {
      kept(out, e, *k);
      return;  // its extended data is among its groups
    } else {
      ++mUnwritten;
      return;
    }
    xdata(out, e);
  }

  // The old-style polyline kinds: the head, its vertices, the end marker.
  void polyline(GroupOut& out, const AcDbEntity& e) {
    // The kinds differ in their head, in the marker and flags of their vertices and in where the
    // vertices come from. The branches write the first and set the others; one loop below then
    // writes the vertices for them. The starting values of vertexClass and vertexFlags are those
    // of a 3D polyline.
    entityHead(out, "POLYLINE", e);
    int flags = 0;
    const char* vertexClass = "AcDb3dPolylineVertex";
    int vertexFlags = 32;
    std::vector<AcDbEntity*> subs;
    if (const auto* p = AcDb2dPolyline::cast(&e)) {
      ownPart(out, e, "AcDb2dPolyline");
      out.integer(66, 1);
      // The point is a dummy but for its z, which carries the elevation of the whole polyline.
      out.point(10, AcGePoint3d(0, 0, p->elevation()));
      static constexpr int kCurve[] = {0, 2, 4, 4};  // simple, fit, quadratic, cubic spline
      // The mask keeps the index within the four entries. A closed polyline with a quadratic curve
      // has 1 | 4 = 5, an open one with a fitted curve 2.
      flags = (p->isClosed() ? 1 : 0) | kCurve[p->polyType() & 3];
      out.integer(70, flags);
      out.real(40, p->defaultStartWidth());
      out.real(41, p->defaultEndWidth());
      if (p->polyType() >= AcDb::k2dQuadSplinePoly) out.integer(75, p->polyType() == AcDb::k2dQuadSplinePoly ? 5 : 6);
      out.point(210, p->normal().asPoint());
      vertexClass = "AcDb2dVertex";
      vertexFlags = p->polyType() >= AcDb::k2dQuadSplinePoly ? 16 : 0;  // control points of a spline
      subs = ObjectAccess::subentities(*p).live();
    } else if (const auto* p3 = AcDb3dPolyline::cast(&e)) {
      out.text(100, "AcDb3dPolyline");
      out.integer(66, 1);
      out.point(10, AcGePoint3d(0, 0, 0));
      // 8 marks the 3D kind. A closed polyline with a spline curve has 8 | 1 | 4 = 13, and its
      // vertices are then flagged 32 | 16 = 48.
      out.integer(70, 8 | (p3->isClosed() ? 1 : 0) | (p3->polyType() != AcDb::k3dSimplePoly ? 4 : 0));
      if (p3->polyType() != AcDb::k3dSimplePoly) {
        out.integer(75, p3->polyType() == AcDb::k3dQuadSplinePoly ? 5 : 6);
        vertexFlags |= 16;
      }
      subs = ObjectAccess::subentities(*p3).live();
    } else if (const auto* m = AcDbPolygonMesh::cast(&e)) {
      out.text(100, "AcDbPolygonMesh");
      out.integer(66, 1);
      out.point(10, AcGePoint3d(0, 0, 0));
      // 16 marks a mesh, and the two directions close independently: closed in both gives 16 | 1 |
      // 32 = 49.
      out.integer(70, 16 | (m->isMClosed() ? 1 : 0) | (m->isNClosed() ? 32 : 0));
      out.integer(71, m->mSize());
      out.integer(72, m->nSize());
      out.integer(73, m->mSurfaceDensity());
      out.integer(74, m->nSurfaceDensity());
      out.integer(75, m->polyMeshType());
      vertexClass = "AcDbPolygonMeshVertex";
      vertexFlags = m->polyMeshType() != AcDb::kSimpleMesh ? 64 | 16 : 64;
      subs = ObjectAccess::subentities(*m).live();
    } else if (const auto* f = AcDbPolyFaceMesh::cast(&e)) {
      out.text(100, "AcDbPolyFaceMesh");
      out.integer(66, 1);
      out.point(10, AcGePoint3d(0, 0, 0));
      out.integer(70, 64);
      out.integer(71, f->numVertices());
      out.integer(72, f->numFaces());
      vertexClass = "AcDbPolyFaceMeshVertex";
      // 128 | 64 marks a corner position. The face records in the same list have 128 alone, which
      // is how a reader tells the two apart.
      vertexFlags = 192;
      subs = ObjectAccess::subentities(*f).live();
    }
    // Has to stand before the first VERTEX: a group 0 starts a new entity, and extended data after
    // it would belong to that one.
    xdata(out, e);
    // Vertices go out on the layer of their polyline, whatever layer they have themselves.
    const std::string& layer = ObjectAccess::recordName(idOf(e.layerId()));
    for (const AcDbEntity* sub : subs) {
      out.text(0, "VERTEX");
      out.handle(5, sub->handle().value());
      out.handle(330, e.handle().value());
      out.text(100, "AcDbEntity");
      out.text(8, layer);
      out.text(100, "AcDbVertex");
      // A face record has no position, just up to four corner numbers, which go out with their
      // sign as stored. It skips the vertex class and flags chosen above.
      if (const auto* face = AcDbFaceRecord::cast(sub)) {
        out.text(100, "AcDbFaceRecord");
        out.point(10, AcGePoint3d(0, 0, 0));
        out.integer(70, 128);
        for (int k = 0; k < 4; ++k) out.integer(71 + k, face->rawIndex(k));
        continue;
      }
      out.text(100, vertexClass);
      // Anything that is neither a face record nor a 2D vertex must be an AcDbPositionVertex,
      // because the other branch casts without a check.
      if (const auto* v2 = AcDb2dVertex::cast(sub)) {
        out.point(10, v2->position());
        out.real(40, v2->startWidth());
        out.real(41, v2->endWidth());
        out.real(42, v2->bulge());
      } else
        out.point(10, static_cast<const AcDbPositionVertex*>(sub)->position());
      out.integer(70, vertexFlags);
    }
    out.text(0, "SEQEND");
    // The vertices are objects with handles of their own; the end marker is not, so it gets a new
    // one.
    out.handle(5, mNextHandle++);
    out.handle(330, e.handle().value());
    out.text(100, "AcDbEntity");
    out.text(8, layer);
  }

  void spline(GroupOut& out, const AcDbSpline& s) {
    entityHead(out, "SPLINE", s);
    out.text(100, "AcDbSpline");
    // Closed is 1 and rational 4, so a closed rational spline has 5.
    out.integer(70, (s.isClosed() ? 1 : 0) | (s.isRational() ? 4 : 0));
    out.integer(71, s.degree());
    // The counts stand before the lists they measure, and both come from the same spline. A cubic
    // with 4 control points has 4 + 3 + 1 = 8 knots.
    out.integer(72, static_cast<long long>(s.knots().size()));
    out.integer(73, s.numControlPoints());
    out.integer(74, s.numFitPoints());
    for (const double k : s.knots()) out.real(40, k);
    for (const double w : s.weights()) out.real(41, w);
    for (int i = 0; i < s.numControlPoints(); ++i) {
      AcGePoint3d p;
      s.getControlPointAt(i, p);
      out.point(10, p);
    }
    for (int i = 0; i < s.numFitPoints(); ++i) {
      AcGePoint3d p;
      s.getFitPointAt(i, p);
      out.point(11, p);
    }
  }

  // A multiline: its vertices with the segment and mitre directions other
  // programs draw it by, and each element's distance along the mitre.
  void mline(GroupOut& out, const AcDbMline& m) {
    entityHead(out, "MLINE", m);
    out.text(100, "AcDbMline");
    // An erased or missing style is written as "Standard" with a null handle, and the two offsets
    // 0.5 and -0.5 are then assumed below, so that the elements can still be worked out.
    const auto* style = AcDbMlineStyle::cast(live(idOf(m.style())));
    out.text(2, style ? style->name() : "Standard");
    out.handle(340, style ? style->handle().value() : 0);
    out.real(40, m.scale());
    out.integer(70, m.justification());
    const int count = m.numVertices();
    // 1 says that there are vertices, 2 that the line is closed.
    out.integer(71, (count > 0 ? 1 : 0) | (m.closedMline() ? 2 : 0));
    out.integer(72, count);
    std::vector<double> offsets;
    for (int i = 0; style && i < style->numElements(); ++i) {
      double offset = 0;
      AcCmColor colour;
      AcDbObjectId linetype;
      style->getElementAt(i, offset, colour, linetype);
      offsets.push_back(offset);
    }
    if (!style) offsets = {0.5, -0.5};
    out.integer(73, static_cast<long long>(offsets.size()));
    out.point(10, count > 0 ? m.vertexAt(0) : AcGePoint3d());
    out.point(210, m.normal().asPoint());
    const AcGeVector3d normal = m.normal().normal();
    // The unit direction between two vertices. Coinciding vertices have none, so the x axis is
    // taken, as a zero vector cannot be brought to unit length.
    const auto direction = [&](int from, int to) {
      const AcGeVector3d d = m.vertexAt(to) - m.vertexAt(from);
      return d.isZeroLength() ? AcGeVector3d(1, 0, 0) : d.normal();
    };
    // Offsets measured from the element the justification puts on the vertices.
    const double shift = offsets.empty() || m.justification() == Mline::kZero ? 0
                         : m.justification() == Mline::kTop ? *std::max_element(offsets.begin(), offsets.end())
                                                            : *std::min_element(offsets.begin(), offsets.end());
    for (int i = 0; i < count; ++i) {
      const bool last = i + 1 == count;
      // After the last vertex comes the first one if the line is closed; otherwise the index stays
      // put and is not used for a direction.
      const int next = last ? (m.closedMline() ? 0 : i) : i + 1;
      // The segment that leaves the vertex. The last vertex of an open line has none and repeats
      // the one arriving; a single vertex gets the x axis.
      const AcGeVector3d segment = count < 2                  ? AcGeVector3d(1, 0, 0)
                                   : last && !m.closedMline() ? direction(i - 1, i)
                                                              : direction(i, next);
      // Where two segments meet, the mitre halves the angle between them. The ends of an open
      // line, and both vertices of a closed line that has just two, are cut square instead.
      const bool inner = (i > 0 && i + 1 < count) || (m.closedMline() && count > 2);
      const AcGeVector3d before = i > 0 ? direction(i - 1, i) : direction(count - 1, 0);
      AcGeVector3d mitre = normal.crossProduct(segment);
      if (inner) {
        // The sum of the two perpendiculars points along the bisector. For a segment along x
        // followed by one along y, with the normal z, they are (0, 1, 0) and (-1, 0, 0) and the
        // mitre is about (-0.707, 0.707, 0). If the line doubles straight back, the sum is zero
        // and the square cut stays.
        const AcGeVector3d sum = normal.crossProduct(before) + normal.crossProduct(segment);
        if (!sum.isZeroLength()) mitre = sum.normal();
      }
      // How much of a step along the mitre counts across the segment: 1 at a square cut, about
      // 0.707 at a right angle. The lower bound keeps the division below from dividing by zero.
      const double along = std::max(1e-12, mitre.dotProduct(normal.crossProduct(segment)));
      out.point(11, m.vertexAt(i));
      out.point(12, segment.asPoint());
      out.point(13, mitre.asPoint());
      // Two numbers per element: the distance along the mitre, then 0, where its line starts. At a
      // right angle with scale 1, an offset of 0.5 lies 0.5 / 0.707, about 0.707, from the vertex.
      // With top justification the shift is 0.5, and at a square cut the offsets 0.5 and -0.5
      // become 0 and -1.
      for (const double offset : offsets) {
        out.integer(74, 2);
        out.real(41, (offset - shift) * m.scale() / along);
        out.real(41, 0.0);
        out.integer(75, 0);
      }
    }
  }

  // The file holds the edges per pixel of the definition's size (one
  // pixel when it has none), and a reactor that ties the image to its
  // definition.
  void rasterImage(GroupOut& out, const AcDbRasterImage& image) {
    entityHead(out, "IMAGE", image);
    out.text(100, "AcDbRasterImage");
    out.integer(90, 0);
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image.getOrientation(origin, u, v);
    AcGeVector2d size = image.imageSize();
    // Written as "not greater than zero" so that a size that is not a number is caught as well;
    // both edges are divided by it below.
    if (!(size.x > 0) || !(size.y > 0)) size.set(1, 1);
    out.point(10, origin);
    // An edge 100 units long over 2000 pixels gives 0.05 units per pixel. A reader multiplies it
    // by the size in group 13 to get the edge back.
    out.point(11, (u / size.x).asPoint());
    out.point(12, (v / size.y).asPoint());
    out.real(13, size.x);
    out.real(23, size.y);
    // An erased definition counts as none: the handle is null and no reactor is noted for it.
    const AcDbObject* def = live(idOf(image.imageDefId()));
    out.handle(340, def ? def->handle().value() : 0);
    int options = 0;
    for (const int option : {AcDbRasterImage::kShow, AcDbRasterImage::kShowUnAligned, AcDbRasterImage::kClip,
                             AcDbRasterImage::kTransparent})
      if (image.isSetDisplayOpt(static_cast<AcDbRasterImage::ImageDisplayOpt>(option))) options |= option;
    out.integer(70, options);
    out.integer(280, image.isClipped() ? 1 : 0);
    // Neutral brightness and contrast, and no fading.
    out.integer(281, 50);
    out.integer(282, 50);
    out.integer(283, 0);
    const std::uint64_t reactor = mNextHandle++;
    out.handle(360, reactor);
    // Noted for imageDefinition(), which later writes the reactor object under this handle and
    // lists it with its definition.
    if (def) mImageReactors.push_back({ObjectAccess::id(*def), image.handle().value(), reactor});
    // Without a boundary: the whole image (pixel centres from 0).
    const AcGePoint2dArray& clip = image.clipBoundary();
    if (image.clipBoundaryType() == AcDbRasterImage::kInvalid || clip.isEmpty()) {
      // A rectangle given by two opposite corners. As pixel centres count from 0, an image of 2000
      // by 1000 pixels reaches from (-0.5, -0.5) to (1999.5, 999.5).
      out.integer(71, 1);
      out.integer(91, 2);
      out.real(14, -0.5), out.real(24, -0.5);
      out.real(14, size.x - 0.5), out.real(24, size.y - 0.5);
    } else {
      out.integer(71, image.clipBoundaryType());
      out.integer(91, clip.length());
      for (const AcGePoint2d& p : clip) out.real(14, p.x), out.real(24, p.y);
    }
  }

  void imageDefinition(GroupOut& out, const AcDbRasterImageDef& def) {
    // Writes the definition and behind it one reactor object for each image that uses it. It
    // relies on the entities having been written, since rasterImage() collects the reactors.
    out.text(0, "IMAGEDEF");
    out.handle(5, def.handle().value());
    out.text(102, "{ACAD_REACTORS");
    out.handle(330, handleOf(ObjectAccess::owner(def)));
    // The list between the braces names the dictionary that owns the definition and then the
    // reactor of each image that refers to it.
    for (const ImageReactor& r : mImageReactors)
      if (r.def == ObjectAccess::id(def)) out.handle(330, r.reactor);
    out.text(102, "}");
    extensionDictionaryRef(out, def);
    out.handle(330, handleOf(ObjectAccess::owner(def)));
    out.text(100, "AcDbRasterImageDef");
    out.integer(90, 0);
    out.text(1, def.sourceFileName());
    out.real(10, def.size().x);
    out.real(20, def.size().y);
    out.real(11, 1.0);
    out.real(21, 1.0);
    out.integer(280, def.isLoaded() ? 1 : 0);
    out.integer(281, 0);
    xdata(out, def);
    // The reactor objects come after the extended data of the definition, as the group 0 of the
    // first one ends it.
    for (const ImageReactor& r : mImageReactors) {
      if (r.def != ObjectAccess::id(def)) continue;
      out.text(0, "IMAGEDEF_REACTOR");
      out.handle(5, r.reactor);
      out.handle(330, r.image);
      out.text(100, "AcDbRasterImageDefReactor");
      out.integer(90, 2);
      out.handle(330, r.image);
    }
  }

  // The part that circles and arcs share. The centre is given in the plane of the normal, so group
  // 210 is needed to place it in the world.
  void circular(GroupOut& out, const AcDbCircularCurve& c) {
    ownPart(out, c, "AcDbCircle");
    out.point(10, inPlane(c.center(), c.normal()));
    out.real(40, c.radius());
    out.point(210, c.normal().asPoint());
  }

  void text(GroupOut& out, const AcDbText& t) {
    entityHead(out, "TEXT", t);
    ownPart(out, t, "AcDbText");
    out.point(10, inPlane(t.position(), t.normal()));
    out.real(40, t.height());
    out.text(1, t.textStringConst());
    out.real(50, t.rotation() * kDegrees);
    out.real(41, t.widthFactor());
    out.real(51, t.oblique() * kDegrees);
    out.text(7, ObjectAccess::recordName(idOf(t.textStyle())));
    out.integer(72, t.horizontalMode());
    // With the default alignment the position alone places the text, so the second point is left
    // out.
    if (!t.isDefaultAlignment()) out.point(11, inPlane(t.alignmentPoint(), t.normal()));
    out.point(210, t.normal().asPoint());
    // The format splits a text into two parts with the same marker; the vertical mode belongs to
    // the second.
    out.text(100, "AcDbText");
    out.integer(73, t.verticalMode());
  }

  void mtext(GroupOut& out, const AcDbMText& m) {
    entityHead(out, "MTEXT", m);
    out.text(100, "AcDbMText");
    // The location is in world coordinates and so does not pass through inPlane(), unlike the
    // position of a single-line text.
    out.point(10, m.location());
    out.real(40, m.textHeight());
    out.real(41, m.width());
    out.real(46, m.height());
    out.integer(71, m.attachment());
    out.integer(72, 1);
    // Long contents go in pieces of 250 characters (code 3), the rest in 1;
    // a piece never ends inside a UTF-8 sequence.
    char* contents = m.contents();
    std::string_view rest = contents;
    while (rest.size() > 250) {
      // The size counts bytes. A two-byte character at bytes 249 and 250 makes byte 250 a
      // continuation byte, so the cut moves back to 249 and the character opens the next piece.
      std::size_t cut = 250;
      while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
      out.text(3, rest.substr(0, cut));
      rest.remove_prefix(cut);
    }
    out.text(1, rest);
    // rest is a view into contents, so the string may be freed only after the last piece is
    // written.
    acutDelString(contents);
    out.text(7, ObjectAccess::recordName(idOf(m.textStyle())));
    out.point(210, m.normal().asPoint());
    out.point(11, m.direction().asPoint());
  }

  void lwPolyline(GroupOut& out, const AcDbPolyline& p) {
    entityHead(out, "LWPOLYLINE", p);
    ownPart(out, p, "AcDbPolyline");
    out.integer(90, p.numVerts());
    out.integer(70, p.isClosed() ? 1 : 0);
    out.real(38, p.elevation());
    // A group 10 opens a vertex, and the widths and the bulge after it belong to that vertex. They
    // are left out when zero, which is what a reader assumes without them.
    for (unsigned int i = 0; i < p.numVerts(); ++i) {
      AcGePoint2d v;
      double bulge = 0, startWidth = 0, endWidth = 0;
      p.getPointAt(i, v);
      p.getBulgeAt(i, bulge);
      p.getWidthsAt(i, startWidth, endWidth);
      out.real(10, v.x);
      out.real(20, v.y);
      if (startWidth != 0 || endWidth != 0) out.real(40, startWidth), out.real(41, endWidth);
      if (bulge != 0) out.real(42, bulge);
    }
    out.point(210, p.normal().asPoint());
  }

  // A solid as the polyface mesh of its surface; its body goes into the
  // record of the mesh's extension dictionary (SolidRecord.h). An empty
  // solid has nothing to show and is left out.
  void writeSolid(GroupOut& out, const AcDb3dSolid& solid) {
    const SolidMesh mesh = shownMesh(cadhost::solidMesh(solid));
    // Counted as unwritten before any handle is taken or a record noted, so nothing in the file
    // refers to it.
    if (mesh.triangles.empty()) {
      ++mUnwritten;
      return;
    }
    SolidRecord record;
    record.owner = solid.handle().value();
    record.pieces = solidRecordPieces(solidBodyText(solid));
    // Taken over the same vertices that are written below.
    record.checksum = solidMeshChecksum(mesh.vertices);
    record.xrecord = mNextHandle++;
    // The record goes into the solid's extension dictionary. If there is a live one, its id is
    // mapped to the index this record is about to get, and object() adds the entry when it writes
    // that dictionary. If not, a handle is set aside for a new dictionary, written by
    // solidRecordDictionaries().
    if (const AcDbObject* dict = live(ObjectAccess::extDict(solid)))
      mSolidOwnDicts[ObjectAccess::id(*dict)] = mSolids.size();
    else
      record.dict = mNextHandle++;
    // Must come before entityHead(): extensionDictionaryRef() looks at the last record to find the
    // handle of the new dictionary.
    mSolids.push_back(std::move(record));
    entityHead(out, "POLYLINE", solid);
    out.text(100, "AcDbPolyFaceMesh");
    out.integer(66, 1);
    out.point(10, AcGePoint3d(0, 0, 0));
    out.integer(70, 64);
    out.integer(71, static_cast<long long>(mesh.vertices.size()));
    out.integer(72, static_cast<long long>(mesh.triangles.size()));
    xdata(out, solid);
    const std::string& layer = ObjectAccess::recordName(idOf(solid.layerId()));
    // Begins a VERTEX of either kind. The corners and faces of the mesh are no objects of the
    // drawing, so they get new handles with the solid as their owner.
    auto vertexHead = [&](const char* subclass) {
      out.text(0, "VERTEX");
      out.handle(5, mNextHandle++);
      out.handle(330, solid.handle().value());
      out.text(100, "AcDbEntity");
      out.text(8, layer);
      out.text(100, "AcDbVertex");
      out.text(100, subclass);
    };
    // Corners come before faces, because a face names its corners by their place in this sequence.
    for (const AcGePoint3d& p : mesh.vertices) {
      vertexHead("AcDbPolyFaceMeshVertex");
      out.point(10, p);
      out.integer(70, 192);
    }
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      vertexHead("AcDbFaceRecord");
      out.point(10, AcGePoint3d(0, 0, 0));
      out.integer(70, 128);
      // One-based; negative where the edge from that corner is an
      // inner edge of a face.
      for (int k = 0; k < 3; ++k) {
        // Counting from 1 leaves each number free to carry a sign, which 0 could not. The triangle
        // 0, 1, 2 with its first edge hidden is written as -1, 2, 3.
        const long long index = mesh.triangles[t][static_cast<std::size_t>(k)] + 1;
        out.integer(71 + k, mesh.edgeVisible[t][static_cast<std::size_t>(k)] ? index : -index);
      }
    }
    out.text(0, "SEQEND");
    out.handle(5, mNextHandle++);
    out.handle(330, solid.handle().value());
    out.text(100, "AcDbEntity");
    out.text(8, layer);
  }

  // The dictionary's side of a solid's record, a key and a handle. solidRecordObject() writes the
  // object under that handle, with the dictionary as its owner; the two belong together.
  void solidRecordEntry(GroupOut& out, const SolidRecord& record) {
    out.text(3, kSolidRecordKey);
    out.handle(350, record.xrecord);
  }

  void solidRecordObject(GroupOut& out, const SolidRecord& record, std::uint64_t dictHandle) {
    out.text(0, "XRECORD");
    out.handle(5, record.xrecord);
    out.handle(330, dictHandle);
    out.text(100, "AcDbXrecord");
    out.integer(280, 1);
    out.integer(70, kSolidRecordForm);
    out.text(300, checksumText(record.checksum));
    // The pieces must stay in order, since the body text is their concatenation split over several
    // groups.
    for (const std::string& piece : record.pieces) out.text(1, piece);
  }

  // The dictionaries written for the records of solids that have none.
  void solidRecordDictionaries(GroupOut& out) {
    for (const SolidRecord& record : mSolids) {
      // Records without a dictionary handle go into the solid's own dictionary, which object()
      // writes.
      if (!record.dict) continue;
      out.text(0, "DICTIONARY");
      out.handle(5, record.dict);
      out.handle(330, record.owner);
      out.text(100, "AcDbDictionary");
      out.integer(280, 1);
      out.integer(281, 1);
      solidRecordEntry(out, record);
      solidRecordObject(out, record, record.dict);
    }
  }

  // ---- objects and data ----

  void extensionDictionaryRef(GroupOut& out, const AcDbObject& o) {
    // Names the object's extension dictionary, or writes nothing if it has none. The second branch
    // compares with the last solid alone, so it works just while that solid is being written.
    std::uint64_t handle = 0;
    if (const AcDbObject* dict = live(ObjectAccess::extDict(o)))
      handle = dict->handle().value();
    else if (!mSolids.empty() && mSolids.back().owner == o.handle().value())
      handle = mSolids.back().dict;  // the one written for a solid's record
    if (handle) {
      out.text(102, "{ACAD_XDICTIONARY");
      out.handle(360, handle);
      out.text(102, "}");
    }
  }

  // A chain of result buffers as groups (xdata, Xrecord data).
  void groups(GroupOut& out, const resbuf* chain) {
    // The group code decides which member of the value union is read. A null chain writes nothing,
    // and codes of no known kind are passed over.
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
      const int code = rb->restype;
      const ads_u_val& v = rb->resval;
      switch (rbKind(code)) {
        case RbKind::String: out.text(code, v.rstring ? v.rstring : ""); break;
        case RbKind::Point: out.point(code, AcGePoint3d(v.rpoint[0], v.rpoint[1], v.rpoint[2])); break;
        case RbKind::Real: out.real(code, v.rreal); break;
        case RbKind::Short: out.integer(code, v.rint); break;
        case RbKind::Long: out.integer(code, v.rlong); break;
        case RbKind::Int64: out.integer(code, v.mnInt64); break;
        // The buffer holds an object id, which means nothing outside the drawing, so the handle is
        // written instead.
        case RbKind::Name: out.handle(code, handleOf(static_cast<std::uint64_t>(v.rlname[0]))); break;
        case RbKind::Binary:
          // A negative length is taken as 0; cast to an unsigned size it would become huge.
          out.binary(code, reinterpret_cast<const unsigned char*>(v.rbinary.buf),
                     static_cast<std::size_t>(std::max<short>(0, v.rbinary.clen)));
          break;
        case RbKind::None: break;
      }
    }
  }

  // Belongs after an object's own groups and before the next group 0. Objects without extended
  // data add nothing.
  void xdata(GroupOut& out, const AcDbObject& o) { groups(out, ObjectAccess::xdata(o)); }

  void objects(GroupOut& out) {
    out.text(0, "SECTION");
    out.text(2, "OBJECTS");
    // The named objects dictionary comes first and brings along what it reaches through its
    // entries.
    object(out, mImpl.namedObjects);
    // Extension dictionaries hang on their owners and are not entries of the named objects
    // dictionary, so they are gathered from the objects and written in the order of their handles.
    // One already written on the way is skipped by object().
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byHandle;  // extension dictionaries: handle, id
    for (const AcDbObject* o : mImpl.objects)
      if (o && !o->isErased())
        if (const AcDbObject* dict = live(ObjectAccess::extDict(*o)))
          byHandle.emplace_back(dict->handle().value(), ObjectAccess::id(*dict));
    std::sort(byHandle.begin(), byHandle.end());
    for (const auto& entry : byHandle) object(out, entry.second);
    solidRecordDictionaries(out);
    // Objects outside the dictionaries: kept ones and those they own.
    for (const AcDbObject* o : mImpl.objects)
      if (o && !o->isErased() && !mWritten.count(ObjectAccess::id(*o)) && !AcDbEntity::cast(o) && !inKeptTable(*o) &&
          (keptOf(o) || keptOf(ObjectAccess::find(ObjectAccess::owner(*o)))))
        object(out, ObjectAccess::id(*o));
    out.text(0, "ENDSEC");
  }

  bool inKeptTable(const AcDbObject& o) const {
    // True for the head of a kept table and for what the head owns directly. Those went out with
    // the tables section and must not appear again among the objects.
    const std::uint64_t id = ObjectAccess::id(o);
    for (const KeptTable& table : mKept.tables)
      if (table.head == id || ObjectAccess::owner(o) == table.head) return true;
    return false;
  }

  // The counterpart of recordHead() for the objects section, with a single subclass marker and no
  // name.
  void objectHead(GroupOut& out, const char* type, const AcDbObject& o, const char* subclass) {
    out.text(0, type);
    out.handle(5, o.handle().value());
    extensionDictionaryRef(out, o);
    out.handle(330, handleOf(ObjectAccess::owner(o)));
    out.text(100, subclass);
  }

  void object(GroupOut& out, std::uint64_t id) {
    const AcDbObject* o = live(id);
    // An object is marked before its children are visited, so one that is reachable twice is
    // written once and dictionaries that contain each other do not recurse without end.
    if (!o || !mWritten.insert(id).second) return;
    if (const auto* dict = AcDbDictionary::cast(o)) {
      objectHead(out, "DICTIONARY", *dict, "AcDbDictionary");
      out.integer(281, 1);
      // The children wait until the dictionary is complete: writing one between the entries would
      // start a new object and cut the dictionary in two.
      std::vector<std::uint64_t> children;
      AcDbDictionaryIterator* it = dict->newIterator();
      bool imageVariables = false;
      for (; !it->done(); it->next()) {
        out.text(3, it->name());
        out.handle(350, handleOf(idOf(it->objectId())));
        children.push_back(idOf(it->objectId()));
        imageVariables = imageVariables || std::string_view(it->name()) == "ACAD_IMAGE_VARS";
      }
      delete it;
      // Drawings with images have the image variables.
      const bool addVariables =
          id == mImpl.namedObjects && !imageVariables && (!mImageReactors.empty() || !mKept.imageVariables.empty());
      // Taking a new handle is still possible here because the header, which holds the upper
      // limit, is made after the objects.
      const std::uint64_t variables = addVariables ? mNextHandle++ : 0;
      if (addVariables) {
        out.text(3, "ACAD_IMAGE_VARS");
        out.handle(350, variables);
      }
      // A solid's own extension dictionary also holds its record.
      const auto solidRecord = mSolidOwnDicts.find(id);
      // The entry has to be among the dictionary's groups, while the record itself follows below,
      // after the children.
      if (solidRecord != mSolidOwnDicts.end()) solidRecordEntry(out, mSolids[solidRecord->second]);
      xdata(out, *dict);
      for (const std::uint64_t child : children) object(out, child);
      if (solidRecord != mSolidOwnDicts.end())
        solidRecordObject(out, mSolids[solidRecord->second], dict->handle().value());
      if (addVariables) {
        out.text(0, "RASTERVARIABLES");
        out.handle(5, variables);
        out.handle(330, dict->handle().value());
        out.text(100, "AcDbRasterVariables");
        if (!mKept.imageVariables.empty())
          out.raw(mKept.imageVariables);
        else {
          out.integer(90, 0);
          out.integer(70, 0);  // no frame
          out.integer(71, 1);  // high quality
          out.integer(72, 0);  // no units
        }
      }
    } else if (const auto* record = AcDbXrecord::cast(o)) {
      objectHead(out, "XRECORD", *record, "AcDbXrecord");
      out.integer(280, 1);
      // rbChain() builds a chain that the caller owns; it is released once its groups are written.
      resbuf* chain = nullptr;
      record->rbChain(chain);
      groups(out, chain);
      acutRelRb(chain);
      xdata(out, *record);
    } else if (const auto* def = AcDbRasterImageDef::cast(o))
      imageDefinition(out, *def);
    else if (const auto* style = AcDbMlineStyle::cast(o)) {
      objectHead(out, "MLINESTYLE", *style, "AcDbMlineStyle");
      out.text(2, style->name());
      // Kept groups stand for the flags, description, fill colour and end angles. The elements
      // come from the style itself in either case, so changes to them reach the file.
      if (const KeptGroups* more = details(mKept.recordDetails, *style))
        out.raw(*more);
      else {
        out.integer(70, 0);
        out.text(3, "");
        out.integer(62, 256);
        out.real(51, 90.0);
        out.real(52, 90.0);
      }
      // The number of elements comes first; then each element starts with its offset in group 49.
      out.integer(71, style->numElements());
      for (int i = 0; i < style->numElements(); ++i) {
        double offset = 0;
        AcCmColor colour;
        AcDbObjectId linetype;
        style->getElementAt(i, offset, colour, linetype);
        out.real(49, offset);
        out.integer(62, colour.colorIndex());
        if (colour.isByColor()) out.integer(420, (colour.red() << 16) | (colour.green() << 8) | colour.blue());
        out.text(6, linetype.isNull() ? std::string("BYLAYER") : ObjectAccess::recordName(idOf(linetype)));
      }
      xdata(out, *style);
    } else if (const KeptObject* k = keptOf(o))
      kept(out, *o, *k);
    else
      ++mUnwritten;
  }

  const AcDbDatabase& mDb;
  // Declared before mKept and mNextHandle, whose initial values are read from it; members are
  // initialised in the order of declaration.
  const DatabaseImpl& mImpl;
  const DrawingView& mView;
  // Empty parts for a drawing that kept none. mKept then refers to these, so the code can look
  // things up without testing for null.
  const KeptFileParts mNone;
  const KeptFileParts& mKept;
  std::unordered_set<std::uint64_t> mWritten;  // objects of the objects section
  struct ImageReactor {
    std::uint64_t def, image, reactor;  // definition id, image handle, reactor handle
  };
  // Filled by rasterImage() while entities are written; read by imageDefinition() and, for the
  // image variables, by object().
  std::vector<ImageReactor> mImageReactors;
  // Grows only at the end and is never reordered: mSolidOwnDicts holds indexes into it, and
  // extensionDictionaryRef() relies on the last one being the solid in progress.
  std::vector<SolidRecord> mSolids;
  std::unordered_map<std::uint64_t, std::size_t> mSolidOwnDicts;  // own dictionary id, index in mSolids
  // The next handle to give out. It only rises, so a handle is not given twice, and its final
  // value goes into the header.
  std::uint64_t mNextHandle;
  std::uint64_t mVportTable = 0, mVportActive = 0, mViewTable = 0, mUcsTable = 0, mDimStyleTable = 0;
  // Counts entities and objects without a way to write them, and solids whose mesh is empty.
  int mUnwritten = 0;
};

}  // namespace

// A new writer for each call, so calls share no counters or lists, and the drawing is left as it
// is.
DxfWriteResult writeDxf(const AcDbDatabase& drawing, const DrawingView& view) {
  return DxfWriter(drawing, view).write();
}

}  // namespace cadhost::dxf
