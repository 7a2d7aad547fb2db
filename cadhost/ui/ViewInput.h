#pragma once
// Clicks and dragged windows in the drawing window as the tokens the
// waiting prompt takes:
//   point prompt      the nearest end, middle or centre point within 10
//                     pixels, else the point under the cursor on the UCS XY
//                     plane, as "x,y,z" in the UCS
//   entity prompt     "@pick x,y,z": the point of the entity under the
//                     cursor (within 5 pixels), or the plane's point for a
//                     miss (the prompt then reports that nothing was hit)
//   selection prompt  a click "@pick x,y,z" as above (a miss adds nothing);
//                     a window "@window <handle> …" of the entities wholly
//                     inside it
// Plain functions over the scene and the projection, tested without a
// widget.

#include <QPointF>
#include <QRectF>

#include <optional>
#include <string>

#include "cadhost/arx/acge.h"
#include "cadhost/editor/Editor.h"

namespace cadhost {

class DrawingScene;
class ViewProjection;

constexpr double kSnapPixels = 10;
constexpr double kPickPixels = 5;

// The world point under the pixel on the UCS XY plane.
AcGePoint3d pointOnUcsPlane(const ViewProjection& projection, const AcGeMatrix3d& ucs, const QPointF& pixel);
// The point a click at a point prompt gives, in world coordinates.
AcGePoint3d clickedPoint(const DrawingScene& scene, const ViewProjection& projection, const AcGeMatrix3d& ucs,
                         const QPointF& pixel);

std::optional<std::string> clickToken(const InputRequest& request, const DrawingScene& scene,
                                      const ViewProjection& projection, const AcGeMatrix3d& ucs, const QPointF& pixel);
std::optional<std::string> windowToken(const InputRequest& request, const DrawingScene& scene, const QRectF& window);

}  // namespace cadhost
