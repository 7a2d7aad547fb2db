#pragma once
// COpenGlViewing: how a scene is looked at: the mouse mode, the trackball
// rotation, three axis rotations, a pan offset, a uniform scale and the
// choice between perspective and orthographic projection. A value class that
// lives on the view stack (COpenGlViewingStack) and in stored display
// settings.
//
// An object point p reaches the eye's frame as
//   eye transform · T(pan) · S(scale) · M(trackball) · Rz · Ry · Rx · p,
// so a pan of 1 moves the scene by one unit of the eye's frame at any zoom.
// The matrix is computed here in double precision; m_ModelView holds the last
// one built.

#include "core/base/VxObject.h"
#include "opengl/COpenGlMatrixd.h"

class COpenGlViewing : public VxListnode {
 public:
  enum eMode { ModeSelect = 0, ModeTrackball = 1, ModePan = 2 };

  // Trackball mode, perspective, scale 1; trackball matrix and quaternions
  // zero until ResetTrackball (a view copied from a reset one is reset).
  COpenGlViewing();
  // A new list node (id 0, empty name) with every value except the model
  // view, which starts as the identity.
  COpenGlViewing(const COpenGlViewing& other);
  // Id, name and every value including the model view.
  COpenGlViewing& operator=(const COpenGlViewing& other);
  ~COpenGlViewing() override;

  void GlRotate(double rx, double ry, double rz);
  double GlGetRotX() const { return m_RotX; }
  double GlGetRotY() const { return m_RotY; }
  double GlGetRotZ() const { return m_RotZ; }
  double GlGetPanX() const { return m_PanX; }
  double GlGetPanY() const { return m_PanY; }
  double GlGetPanZ() const { return m_PanZ; }
  double GlGetScale() const { return m_Scale; }
  int IsPerspective() const { return m_Perspective; }

  void GlZoomIn() { m_Scale *= 1.2; }
  void GlZoomOut() { m_Scale /= 1.2; }
  void GlScale(double f) { m_Scale *= f; }
  void ResetZoom() { m_Scale = 1.0; }
  void ResetPan() { m_PanX = m_PanY = m_PanZ = 0.0; }
  // Both quaternions become (0, 0, 0, 1), the trackball matrix the identity.
  void ResetTrackball();
  // One drag step of the trackball from (x0, y0) to (x1, y1), normalised
  // window positions.
  void TrackballStep(double x0, double y0, double x1, double y1);

  void SetModeSelect() { m_Mode = ModeSelect; }
  void SetModeTrackball() { m_Mode = ModeTrackball; }
  void SetModePan() { m_Mode = ModePan; }
  bool IsModeSelect() const { return m_Mode == ModeSelect; }
  bool IsModeTrackball() const { return m_Mode == ModeTrackball; }
  bool IsModePan() const { return m_Mode == ModePan; }

  // Standard views: pan and trackball reset, the axis rotations set; scale
  // and projection stay.
  void GlXYView();
  void GlXZView();
  void GlYZView();
  void GlYXView();
  void GlIsoView();

  // Rz · Ry · Rx.
  COpenGlMatrixd RotateMatrix() const;
  // T(pan) · S(scale) when translate is non-zero, times M(trackball) ·
  // RotateMatrix() when rotate is non-zero.
  COpenGlMatrixd ViewMatrix(int translate, int rotate) const;
  // m_ModelView = eye · ViewMatrix(translate, rotate); returns it.
  const COpenGlMatrixd& BuildViewMatrix(const COpenGlMatrixd& eye, int translate, int rotate);
  // BuildViewMatrix, then loads the result as the current OpenGL matrix
  // (the model-view matrix mode; needs the scene's current context).
  void GlBuildViewMatrix(const COpenGlMatrixd& eye, int translate, int rotate);
  // Multiplies RotateMatrix() onto the current OpenGL matrix.
  void GlRotateMatrix() const;

  COpenGlViewing* Next() const { return static_cast<COpenGlViewing*>(VxListnode::Next()); }
  COpenGlViewing* Previous() const { return static_cast<COpenGlViewing*>(VxListnode::Previous()); }

  int m_Mode = ModeTrackball;
  double m_TrackballMatrix[16] = {};
  double m_CurQuat[4] = {};
  double m_LastQuat[4] = {};
  double m_PanX = 0.0;
  double m_PanY = 0.0;
  double m_PanZ = 0.0;
  int m_Perspective = 1;
  double m_RotX = 0.0;
  double m_RotY = 0.0;
  double m_RotZ = 0.0;
  double m_Scale = 1.0;
  COpenGlMatrixd m_ModelView;

 private:
  void CopyValues(const COpenGlViewing& other);
  void SetStandardView(double rx, double ry, double rz);
};
