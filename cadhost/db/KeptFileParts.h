#pragma once
// What a drawing file held that the host does not model, kept as it was
// read so that a save writes it back unchanged: entities and objects of
// unknown kinds (a hatch, a dimension, a layout), the tables the host has
// none of (views, dimension styles), the class list, header variables and
// the details of records the host models only in part (a linetype's
// dashes, a text style's font). Such entities are neither drawn nor
// editable; the text dump lists them as "OPAQUE <type> <handle>".

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cadhost/arx/dbmain.h"

namespace cadhost {

struct KeptGroup {
  int code = 0;
  std::string value;  // as in the file (UTF-8)
};
using KeptGroups = std::vector<KeptGroup>;

// The groups of one kept entity or object after its type group, in order,
// its handle group among them (code 5, or 105 for dimension styles; none
// in files without handles). The writer puts the object's own handle in
// that place.
struct KeptObject {
  std::string type;
  KeptGroups groups;
  int handleCode = 5;
};

class OpaqueObject : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(OpaqueObject);
  explicit OpaqueObject(KeptObject kept) : mKept(std::move(kept)) {}
  const KeptObject& kept() const noexcept { return mKept; }
  KeptObject& kept() noexcept { return mKept; }

 private:
  KeptObject mKept;
};

class OpaqueEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(OpaqueEntity);
  explicit OpaqueEntity(KeptObject kept) : mKept(std::move(kept)) {}
  const KeptObject& kept() const noexcept { return mKept; }
  KeptObject& kept() noexcept { return mKept; }

 private:
  KeptObject mKept;
};

// The kept groups of an opaque entity or object; null for any other.
const KeptObject* keptOf(const AcDbObject* o) noexcept;
KeptObject* keptOf(AcDbObject* o) noexcept;

// A table the host has no class for: its head (an opaque "TABLE" object)
// and its records, in file order.
struct KeptTable {
  std::string name;
  std::uint64_t head = 0;
  std::vector<std::uint64_t> records;
};

struct KeptFileParts {
  KeptGroups headerVariables;  // "9 $NAME" and the value groups of each
  KeptGroups classes;          // the body of the CLASSES section
  std::vector<KeptTable> tables;
  std::vector<std::pair<std::string, KeptGroups>> sections;  // sections after OBJECTS
  KeptGroups imageVariables;                                 // of the raster variables object (frame, quality, units)
  // Record or block id: the groups of the record the host does not model
  // (a linetype's pattern, a layer's line weight, a block's flags).
  std::unordered_map<std::uint64_t, KeptGroups> recordDetails, blockDetails;
  // Entity id: groups of an entity of a modelled kind that the host does
  // not model (line weight, linetype scale, transparency, plot style,
  // material, shadows, thickness).
  std::unordered_map<std::uint64_t, KeptGroups> entityDetails;

  bool empty() const noexcept {
    return headerVariables.empty() && classes.empty() && tables.empty() && sections.empty() && imageVariables.empty() &&
           recordDetails.empty() && blockDetails.empty() && entityDetails.empty();
  }
};

// The groups of entities kept as details (see entityDetails): those of
// every entity's common part, and of its own part (thickness; a text's
// mirroring, 71, which other kinds use for modelled values).
constexpr bool isCommonEntityDetail(int code) noexcept {
  return code == 48 || code == 284 || code == 347 || code == 370 || code == 380 || code == 390 || code == 440;
}
constexpr bool isOwnEntityDetail(std::string_view type, int code) noexcept {
  return code == 39 || (code == 71 && type == "TEXT");
}

// Codes whose values name other objects by handle.
constexpr bool isHandleReference(int code) noexcept {
  return (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480 || code == 481 || code == 1005;
}

}  // namespace cadhost
