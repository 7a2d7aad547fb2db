#pragma once
// Rectangles by three measured corners: "VxRectanglePlane" draws a 3D face,
// "VxRectanglePoly" a closed 3D polyline. The second point is the corner;
// the fourth corner is computed when the angle there is close enough to a
// right angle. Otherwise the user keeps the three points as point entities
// ("Punkte") or as a triangle ("Dreieck").

namespace vexatools {

// The rectangle tool: a face (true) or a closed polyline (false).
void VxRectangle(bool face);
void VxRectanglePlane();
void VxRectanglePoly();

}  // namespace vexatools
