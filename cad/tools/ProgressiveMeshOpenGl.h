#pragma once
// The view state of the mesh simplification preview, one for the process:
// the viewport, the camera (field of view, the centre the model turns
// about, its orientation as a quaternion, the zoom offset along the viewing
// axis), the trackball's mouse rays and the display options (reduction
// level, box, shaded or wire frame).
//
// Everything here is free of OpenGL: the preview control draws what
// DisplayTriangles returns, so the level mapping, the face count and the
// navigation can be checked without a context.

#include <vector>

#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

namespace vexatools {

// w + xi + yj + zk.
struct VxQuaternion {
  double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

// The rotation by angle (radians) about the axis: (cos(angle / 2), unit
// axis sin(angle / 2)); an axis of length 0 is divided by 0.1 instead.
VxQuaternion VxQuaternionFromAxis(const VxVector3d& axis, double angle);
// The Hamilton product a b (first b, then a).
VxQuaternion operator*(const VxQuaternion& a, const VxQuaternion& b);
// The rotation on the virtual ball from the previous mouse ray to the
// current one (eye (0, 0, -1), ball centre at the origin); the identity for
// turns of 1 degree or less.
VxQuaternion VxTrackballRotation(const VxVector3d& previousRay, const VxVector3d& ray);

// One triangle of the preview at the current level.
struct VxPmDrawnTriangle {
  VxPoint3d a, b, c;
  VxVector3d normal;
  bool hasNormal = false;
};

class ProgressiveMeshOpenGl {
 public:
  ProgressiveMeshOpenGl() { Initialize(); }
  virtual ~ProgressiveMeshOpenGl() = default;

  // The start view of the current preview mesh (read under its guard):
  // field of view 45, orientation 15 degrees about x after -45 about y,
  // the mesh's centre, level 0, shaded, no box, the zoom step a thousandth
  // of the box's largest extent.
  void Initialize();

  // The viewport (a height of 0 counts as 1).
  void Resize(int width, int height);
  // The mouse ray through the position, then with the left button the
  // trackball turn. True when the view changed.
  bool MouseMove(bool leftButton, int x, int y);
  // A positive wheel delta moves the model away from the eye.
  void Zoom(short delta) { m_ZoomOffset -= delta * m_ZoomStep; }
  void ZoomAll() { m_ZoomOffset = 0.0; }

  // The triangles of the level shown (degenerate ones left out), read from
  // the preview mesh under its guard; the level mapping of the corners is
  // cached in the mesh and recomputed only when the level's vertex count
  // changes. Sets m_FacesDrawn. False when there is no preview mesh (the
  // preview then shows the axes).
  bool DisplayTriangles(std::vector<VxPmDrawnTriangle>& triangles);

  // |largest extent of the preview box|.
  double LargestExtent() const;
  // The rotation of the orientation as an angle in degrees and an axis;
  // false when there is nothing to turn.
  bool OrientationAngleAxis(double& degrees, VxVector3d& axis) const;

  int m_Width = 0;
  int m_Height = 0;
  double m_FieldOfView = 45.0;
  VxPoint3d m_Centre;
  VxQuaternion m_Orientation;
  VxVector3d m_MouseRay;
  VxVector3d m_PreviousMouseRay;
  int m_MouseX = 0;
  int m_MouseY = 0;
  double m_ZoomStep = 0.0;
  double m_ZoomOffset = 0.0;
  double m_ReductionPercent = 0.0;
  int m_FacesDrawn = 0;
  bool m_ShowBox = false;
  int m_PolygonMode = 0;  // 0 shaded, 1 wire frame
  VxBoundingBox3d m_Box;
};

// The process-wide state.
ProgressiveMeshOpenGl& PreviewMeshView();

}  // namespace vexatools
