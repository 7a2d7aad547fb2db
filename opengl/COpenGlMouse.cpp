/*
 * Turns a mouse drag into trackball steps or pan offsets of the current view, with Start setting
 * the reference position that each Run measures from.
 */
#include "opengl/COpenGlMouse.h"

COpenGlMouse::COpenGlMouse() { Reset(); }

void COpenGlMouse::Start(unsigned int /*flags*/, const QPoint& p) {
  GetNormPos(p, m_StartX, m_StartY);
  m_Running = 1;
  const COpenGlViewing& view = AktView();
  if (view.IsModeTrackball())
    m_NavigationCursor = GlCursorRotate;
  else if (view.IsModePan())
    m_NavigationCursor = GlCursorPan;
  GlSetCursor(m_NavigationCursor);
}

void COpenGlMouse::Run(unsigned int /*flags*/, const QPoint& p) {
  GetNormPos(p, m_CurX, m_CurY);
  COpenGlViewing& view = AktView();
  if (view.IsModeTrackball()) {
    view.TrackballStep(m_StartX, m_StartY, m_CurX, m_CurY);
  } else if (view.IsModePan()) {
    GlSetCursor(m_NavigationCursor);
    view.m_PanX += m_CurX - m_StartX;
    view.m_PanY += m_CurY - m_StartY;
  }
  // The reference moves along, so each call applies only the movement since the last one;
  // otherwise earlier movement would be added again.
  m_StartX = m_CurX;
  m_StartY = m_CurY;
}

void COpenGlMouse::Reset() {
  m_StartX = m_StartY = m_CurX = m_CurY = 0.0;
  AktView().ResetTrackball();
  AktView().ResetPan();
}
