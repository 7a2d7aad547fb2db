#pragma once
// COpenGlMouse: the state of a mouse drag on the current view. Positions are
// normalised window coordinates (-1 at the left and bottom, +1 at the right
// and top). A drag rotates the trackball, pans, or in select mode changes
// nothing, according to the current view's mouse mode.

#include <QPoint>

#include "opengl/COpenGlSelect.h"
#include "opengl/COpenGlViewingStack.h"
#include "opengl/COpenGlWindowAPI.h"
#include "opengl/CWindowInfo.h"

class COpenGlMouse : public virtual CWindowInfo,
                     public virtual COpenGlViewingStack,
                     public virtual COpenGlSelect,
                     public virtual COpenGlWindowAPI {
 public:
  // Not running; positions 0; the current view's trackball and pan reset.
  COpenGlMouse();

  // Starts a drag at window position p (device pixels) and shows the
  // cursor of the mode. The flags are not used.
  void Start(unsigned int flags, const QPoint& p);
  // Continues the drag to p: rotates or pans the current view.
  void Run(unsigned int flags, const QPoint& p);
  void Stop() { m_Running = 0; }
  // Positions 0, the current view's trackball and pan reset; the running
  // state stays.
  void Reset();
  int IsRunning() const { return m_Running; }

  double m_StartX = 0.0;
  double m_StartY = 0.0;
  double m_CurX = 0.0;
  double m_CurY = 0.0;
  int m_Running = 0;
};
