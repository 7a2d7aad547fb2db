/*
 * Turns a mouse position or a dragged rectangle into the text a waiting prompt reads, so input by
 * mouse and by keyboard take one form. Hits and snaps are looked up in the scene in pixels, points
 * off the geometry come from the projection, and the results go from world into UCS coordinates
 * last. The request's kind decides which path runs; an empty optional means that nothing is to be
 * sent.
 */
#include "cadhost/ui/ViewInput.h"

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/Picking.h"
#include "cadhost/editor/ScriptText.h"
#include "cadhost/ui/DrawingScene.h"
#include "cadhost/ui/ViewProjection.h"

namespace cadhost {

namespace {

// The matrix takes UCS to world, so its inverse is applied: with the UCS origin at 100,0,0 the
// world point 105,2,0 becomes 5,2,0.
std::string ucsToken(const AcGeMatrix3d& ucs, const AcGePoint3d& world) { return formatPoint(ucs.inverse() * world); }

// The entity's own point nearest the hit (the scene's chords lie within a
// pixel of the curve, the entity's point on it).
AcGePoint3d pointOnEntity(const SceneHit& hit) {
  const auto* entity = AcDbEntity::cast(ObjectAccess::find(static_cast<std::uint64_t>(hit.id.asOldId())));
  // Starts as the scene's point, which stands if the id no longer leads to an entity.
  AcGePoint3d nearest = hit.world;
  if (entity) nearestPointOf(*entity, hit.world, nearest);
  return nearest;
}

}  // namespace

AcGePoint3d pointOnUcsPlane(const ViewProjection& projection, const AcGeMatrix3d& ucs, const QPointF& pixel) {
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  ucs.getCoordSystem(origin, x, y, z);
  return projection.onPlane(pixel, origin, z);
}

AcGePoint3d clickedPoint(const DrawingScene& scene, const ViewProjection& projection, const AcGeMatrix3d& ucs,
                         const QPointF& pixel) {
  // A snapped vertex keeps its own height, even off the UCS plane.
  if (const std::optional<AcGePoint3d> vertex = snapToVertex(scene, pixel, kSnapPixels)) return *vertex;
  return pointOnUcsPlane(projection, ucs, pixel);
}

std::optional<std::string> clickToken(const InputRequest& request, const DrawingScene& scene,
                                      const ViewProjection& projection, const AcGeMatrix3d& ucs, const QPointF& pixel) {
  switch (request.kind) {
    case InputRequest::Kind::Point: return ucsToken(ucs, clickedPoint(scene, projection, ucs, pixel));
    case InputRequest::Kind::Entity:
    case InputRequest::Kind::Selection:
      if (const std::optional<SceneHit> hit = hitTest(scene, pixel, kPickPixels))
        return "@pick " + ucsToken(ucs, pointOnEntity(*hit));
      // Only an entity prompt is told of a miss; a selection prompt goes on waiting.
      if (request.kind == InputRequest::Kind::Entity)
        return "@pick " + ucsToken(ucs, pointOnUcsPlane(projection, ucs, pixel));
      return std::nullopt;
    case InputRequest::Kind::Command:
    case InputRequest::Kind::Text: break;
  }
  return std::nullopt;
}

std::optional<std::string> windowToken(const InputRequest& request, const DrawingScene& scene, const QRectF& window) {
  if (request.kind != InputRequest::Kind::Selection) return std::nullopt;
  const std::vector<AcDbObjectId> ids = windowSelection(scene, window);
  // A window around nothing sends no token at all.
  if (ids.empty()) return std::nullopt;
  std::string token = "@window";
  for (const AcDbObjectId id : ids) token += ' ' + ObjectAccess::hex(id.handle().value());
  return token;
}

}  // namespace cadhost
