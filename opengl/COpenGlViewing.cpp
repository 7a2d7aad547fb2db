/*
 * Holds one view's values and turns them into a model-view matrix. Mouse steps and standard views
 * change only the stored pan, scale, angles and trackball quaternions; ViewMatrix combines them
 * when a frame needs the matrix, and only the GlBuildViewMatrix and GlRotateMatrix calls touch
 * OpenGL. ResetTrackball must have run on a view, or on the one it was copied from, before its
 * rotation is used, because an all-zero trackball matrix would collapse the scene.
 */
#include "opengl/COpenGlViewing.h"

#include <GL/gl.h>

#include <algorithm>

#include "opengl/COpenGlTrackball.h"

COpenGlViewing::COpenGlViewing() = default;

COpenGlViewing::COpenGlViewing(const COpenGlViewing& other) : VxListnode() { CopyValues(other); }

COpenGlViewing& COpenGlViewing::operator=(const COpenGlViewing& other) {
  if (this != &other) {
    VxListnode::operator=(other);
    CopyValues(other);
    m_ModelView = other.m_ModelView;
  }
  return *this;
}

COpenGlViewing::~COpenGlViewing() = default;

// Serves both copying paths, so a new field must be added here or a pushed view loses it.
// m_ModelView is left to the callers.
void COpenGlViewing::CopyValues(const COpenGlViewing& other) {
  m_Mode = other.m_Mode;
  std::copy(other.m_TrackballMatrix, other.m_TrackballMatrix + 16, m_TrackballMatrix);
  std::copy(other.m_CurQuat, other.m_CurQuat + 4, m_CurQuat);
  std::copy(other.m_LastQuat, other.m_LastQuat + 4, m_LastQuat);
  m_PanX = other.m_PanX;
  m_PanY = other.m_PanY;
  m_PanZ = other.m_PanZ;
  m_Perspective = other.m_Perspective;
  m_RotX = other.m_RotX;
  m_RotY = other.m_RotY;
  m_RotZ = other.m_RotZ;
  m_Scale = other.m_Scale;
}

void COpenGlViewing::GlRotate(double rx, double ry, double rz) {
  m_RotX = rx;
  m_RotY = ry;
  m_RotZ = rz;
}

void COpenGlViewing::ResetTrackball() {
  GlTrackballQuat(m_CurQuat, 0.0, 0.0, 0.0, 0.0);
  GlTrackballQuat(m_LastQuat, 0.0, 0.0, 0.0, 0.0);
  GlQuatToMatrix(m_TrackballMatrix, m_CurQuat);
}

void COpenGlViewing::TrackballStep(double x0, double y0, double x1, double y1) {
  GlTrackballQuat(m_LastQuat, x0, y0, x1, y1);
  // m_CurQuat is input and output at once, so GlQuatCompose must not write its result before it
  // has read both operands.
  GlQuatCompose(m_LastQuat, m_CurQuat, m_CurQuat);
  GlQuatToMatrix(m_TrackballMatrix, m_CurQuat);
}

void COpenGlViewing::SetStandardView(double rx, double ry, double rz) {
  ResetPan();
  ResetTrackball();
  // The angles are replaced, not added to, so the same view results whatever came before.
  GlRotate(rx, ry, rz);
}

void COpenGlViewing::GlXYView() { SetStandardView(0.0, 0.0, 0.0); }

// In OpenGL's sense of rotation (x, y, z) goes to (x, z, -y): x points right and z up.
void COpenGlViewing::GlXZView() { SetStandardView(-90.0, 0.0, 0.0); }

// (x, y, z) goes to (y, z, x): y points right and z up.
void COpenGlViewing::GlYZView() { SetStandardView(-90.0, -90.0, 0.0); }

// (x, y, z) goes to (y, -x, z): y points right and x down.
void COpenGlViewing::GlYXView() { SetStandardView(0.0, 0.0, -90.0); }

void COpenGlViewing::GlIsoView() { SetStandardView(-135.0, -150.0, 30.0); }

COpenGlMatrixd COpenGlViewing::RotateMatrix() const {
  return COpenGlMatrixd::Rotation(m_RotZ, 0.0, 0.0, 1.0) * COpenGlMatrixd::Rotation(m_RotY, 0.0, 1.0, 0.0) *
         COpenGlMatrixd::Rotation(m_RotX, 1.0, 0.0, 0.0);
}

COpenGlMatrixd COpenGlViewing::ViewMatrix(int translate, int rotate) const {
  COpenGlMatrixd m;
  if (translate)
    m = COpenGlMatrixd::Translation(m_PanX, m_PanY, m_PanZ) * COpenGlMatrixd::Scaling(m_Scale, m_Scale, m_Scale);
  // The rightmost factor acts on a point first, so rotation precedes scale and pan. A rotated x of
  // 2 at scale 1.2 and pan 1 ends at 3.4.
  if (rotate) m = m * COpenGlMatrixd(m_TrackballMatrix) * RotateMatrix();
  return m;
}

const COpenGlMatrixd& COpenGlViewing::BuildViewMatrix(const COpenGlMatrixd& eye, int translate, int rotate) {
  m_ModelView = eye * ViewMatrix(translate, rotate);
  // The reference shows the member itself, so the next build overwrites what a caller holds.
  return m_ModelView;
}

void COpenGlViewing::GlBuildViewMatrix(const COpenGlMatrixd& eye, int translate, int rotate) {
  glLoadMatrixd(BuildViewMatrix(eye, translate, rotate).Data());
}

void COpenGlViewing::GlRotateMatrix() const { glMultMatrixd(RotateMatrix().Data()); }
