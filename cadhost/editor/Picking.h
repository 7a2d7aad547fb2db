#pragma once
// Finding entities for the editor: the model-space (and paper-space)
// entities of a drawing, the entity filter of acedSSGet and the pick
// distance of an entity from a point. Inside the host.

#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acge.h"

class AcDbDatabase;
class AcDbEntity;

namespace cadhost {

// The live (not erased) entities of model space, then of paper space when
// asked, in their order.
std::vector<AcDbObjectId> drawingEntities(const AcDbDatabase& drawing, bool paperSpaceToo);
// The live entity of the drawing with the hexadecimal handle, or null.
AcDbObjectId entityByHandle(const AcDbDatabase& drawing, std::string_view hex);

// Entity types (DXF names) and layers, each a list of patterns with '*' and
// '?' that compare without case; an empty list lets everything through.
struct EntityFilter {
  std::vector<std::string> types;
  std::vector<std::string> layers;
  bool matches(AcDbObjectId id) const;
  // Group 0 (types, comma-separated) and group 8 (layers); false for
  // any other group.
  bool read(const resbuf* chain);
  // Adds the comma-separated types.
  void addTypes(std::string_view commaList);
};

// The point of the entity nearest the world point; false for an entity
// with no geometry to measure.
bool nearestPointOf(const AcDbEntity& entity, const AcGePoint3d& point, AcGePoint3d& nearest);
// Among the candidates, the entity nearest the world point within the
// aperture (the lower handle on a tie); null when none is that near.
AcDbObjectId pickNearest(const std::vector<AcDbObjectId>& candidates, const AcGePoint3d& point, double aperture);

}  // namespace cadhost
