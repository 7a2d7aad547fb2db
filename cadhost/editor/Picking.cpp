/*
 * Collects the ids of live entities from a drawing's block records, filters them by type and layer
 * patterns and measures how near each lies to a world point. Ids are resolved through liveEntity,
 * so erased entities drop out at every entry that takes an id or a handle. nearestPointOf chooses
 * the measurement by entity class and falls back to nearestOfPieces, which calls it again for each
 * exploded piece; the two recurse until a piece is measured directly or cannot be exploded.
 */
#include "cadhost/editor/Picking.h"

#include <cctype>
#include <limits>
#include <memory>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/ObjectAccess.h"

namespace cadhost {

namespace {

// Null stands for an object of another class and for an erased entity alike, so callers need a
// single test.
const AcDbEntity* liveEntity(AcDbObjectId id) {
  const AcDbEntity* entity = AcDbEntity::cast(ObjectAccess::find(static_cast<std::uint64_t>(id.asOldId())));
  return entity && !entity->isErased() ? entity : nullptr;
}

// Appends instead of replacing, which lets drawingEntities put paper space behind model space in
// one list.
void appendBlock(std::vector<AcDbObjectId>& ids, std::uint64_t blockId) {
  auto* block = AcDbBlockTableRecord::cast(ObjectAccess::find(blockId));
  if (!block) return;
  for (const std::uint64_t id : ObjectAccess::blockEntities(*block)) {
    AcDbObjectId objectId;
    objectId.setFromOldId(static_cast<Adesk::IntDbId>(id));
    if (liveEntity(objectId)) ids.push_back(objectId);
  }
}

// A '*' tries each tail of the text in turn: for "LW*" against "LWPOLYLINE", L and W are consumed,
// then the empty rest of the pattern matches once skip reaches 8.
bool wildcardMatch(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*')
    for (std::size_t skip = 0; skip <= text.size(); ++skip)
      if (wildcardMatch(pattern.substr(1), text.substr(skip))) return true;
  // A '*' that gets here fitted no tail. The test for empty text also protects the front() call
  // below.
  if (pattern.front() == '*' || text.empty()) return false;
  const bool same = pattern.front() == '?' || std::toupper(static_cast<unsigned char>(pattern.front())) ==
                                                  std::toupper(static_cast<unsigned char>(text.front()));
  return same && wildcardMatch(pattern.substr(1), text.substr(1));
}

bool anyMatches(const std::vector<std::string>& patterns, std::string_view text) {
  if (patterns.empty()) return true;
  for (const std::string& p : patterns)
    if (wildcardMatch(p, text)) return true;
  return false;
}

// Empty pieces are dropped, so "A,,B" gives A and B, and a text of commas alone leaves the list as
// it was. Blanks around a comma stay part of the pattern.
void splitCommas(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Projects p onto the line and clamps to the segment: with a = (0,0,0), b = (10,0,0) and p =
// (12,3,0), t is 120 / 100, clamped to 1, which gives b.
AcGePoint3d nearestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p) {
  const AcGeVector3d d = b - a;
  const double len2 = d.lengthSqrd();
  // Equal corners would otherwise divide by zero.
  if (len2 == 0) return a;
  const double t = std::clamp((p - a).dotProduct(d) / len2, 0.0, 1.0);
  return a + d * t;
}

// Nearest over the pieces the entity explodes into (meshes, block
// references, multilines); the pieces are deleted again.
bool nearestOfPieces(const AcDbEntity& entity, const AcGePoint3d& point, AcGePoint3d& nearest) {
  AcDbVoidPtrArray pieces;
  if (entity.explode(pieces) != Acad::eOk) return false;
  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < pieces.length(); ++i) {
    // Takes ownership before any test, so a piece that cannot be measured is deleted too.
    std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[i]));
    AcGePoint3d candidate;
    if (piece && nearestPointOf(*piece, point, candidate) && candidate.distanceTo(point) < best) {
      best = candidate.distanceTo(point);
      nearest = candidate;
      found = true;
    }
  }
  return found;
}

}  // namespace

std::vector<AcDbObjectId> drawingEntities(const AcDbDatabase& drawing, bool paperSpaceToo) {
  const DatabaseImpl& d = ObjectAccess::impl(drawing);
  std::vector<AcDbObjectId> ids;
  appendBlock(ids, d.modelSpace);
  if (paperSpaceToo) appendBlock(ids, d.paperSpace);
  return ids;
}

AcDbObjectId entityByHandle(const AcDbDatabase& drawing, std::string_view hex) {
  const AcDbHandle handle(std::string(hex).c_str());
  AcDbObjectId id;
  // The live check comes last because a handle can still lead to an erased object.
  if (handle.isNull() || drawing.getAcDbObjectId(id, false, handle) != Acad::eOk || !liveEntity(id))
    return AcDbObjectId::kNull;
  return id;
}

// Patterns within one list are alternatives, but both lists must pass: types LINE and ARC with
// layer WALL* let through lines and arcs on matching layers only.
bool EntityFilter::matches(AcDbObjectId id) const {
  const AcDbEntity* entity = liveEntity(id);
  if (!entity) return false;
  return anyMatches(types, entity->isA()->dxfName()) &&
         anyMatches(layers, ObjectAccess::recordName(static_cast<std::uint64_t>(entity->layerId().asOldId())));
}

// Repeated groups add up. On false, patterns of earlier groups have already been added, so the
// filter should be discarded; a null chain is valid and restricts nothing.
bool EntityFilter::read(const resbuf* chain) {
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    if ((rb->restype != 0 && rb->restype != 8) || !rb->resval.rstring) return false;
    splitCommas(rb->resval.rstring, rb->restype == 0 ? types : layers);
  }
  return true;
}

void EntityFilter::addTypes(std::string_view commaList) { splitCommas(commaList, types); }

bool nearestPointOf(const AcDbEntity& entity, const AcGePoint3d& point, AcGePoint3d& nearest) {
  if (const auto* curve = AcDbCurve::cast(&entity)) return curve->getClosestPointTo(point, nearest) == Acad::eOk;
  if (const auto* p = AcDbPoint::cast(&entity)) {
    nearest = p->position();
    return true;
  }
  if (const auto* face = AcDbFace::cast(&entity)) {
    AcGePoint3d c[4];
    for (Adesk::UInt16 i = 0; i < 4; ++i) face->getVertexAt(i, c[i]);
    double best = std::numeric_limits<double>::infinity();
    // Measures the four edges, the modulo closing corner 3 to corner 0. The interior does not
    // count: the centre of a 10 by 10 face is 5 away.
    for (int i = 0; i < 4; ++i) {
      const AcGePoint3d q = nearestOnSegment(c[i], c[(i + 1) % 4], point);
      if (q.distanceTo(point) < best) {
        best = q.distanceTo(point);
        nearest = q;
      }
    }
    return true;
  }
  // Text is measured to its insertion point, not to its letters.
  if (const auto* text = AcDbText::cast(&entity)) {
    nearest = text->position();
    return true;
  }
  if (const auto* mtext = AcDbMText::cast(&entity)) {
    nearest = mtext->location();
    return true;
  }
  if (const auto* image = AcDbRasterImage::cast(&entity)) {
    AcGeVector3d u, v;
    image->getOrientation(nearest, u, v);
    return true;
  }
  return nearestOfPieces(entity, point, nearest);
}

AcDbObjectId pickNearest(const std::vector<AcDbObjectId>& candidates, const AcGePoint3d& point, double aperture) {
  AcDbObjectId best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const AcDbObjectId id : candidates) {
    const AcDbEntity* entity = liveEntity(id);
    AcGePoint3d nearest;
    if (!entity || !nearestPointOf(*entity, point, nearest)) continue;
    const double d = nearest.distanceTo(point);
    // A distance equal to the aperture still counts.
    if (d > aperture) continue;
    // The first finite distance beats infinity, so best is set before a tie compares handles. The
    // handle rule makes the result independent of the candidates' order.
    if (d < bestDistance || (d == bestDistance && id.handle() < best.handle())) {
      best = id;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace cadhost
