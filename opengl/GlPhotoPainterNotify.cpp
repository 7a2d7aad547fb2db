/*
 * Routes four observers through handlers of their own into one overridable method, so a subclass
 * can react per list or simply return 1.
 */
#include "opengl/GlPhotoPainterNotify.h"

GlPhotoPainterNotify::GlPhotoPainterNotify() {
  m_Observers[ObserveMeasure].SetLink(Link(this, &GlPhotoPainterNotify::LnkHdlMeasure));
  m_Observers[ObserveImo].SetLink(Link(this, &GlPhotoPainterNotify::LnkHdlImo));
  m_Observers[ObserveVxsp].SetLink(Link(this, &GlPhotoPainterNotify::LnkHdlVxsp));
  m_Observers[ObserveVxspRegion].SetLink(Link(this, &GlPhotoPainterNotify::LnkHdlVxspRegion));
}

GlPhotoPainterNotify::~GlPhotoPainterNotify() {
  // This body runs before m_Observers is destroyed, so each observer still exists when its parent
  // becomes null.
  for (VxObserver& observer : m_Observers) observer.ChangeNotifyParent(nullptr);
}

int GlPhotoPainterNotify::NotifyObserverHdl(void* /*event*/) { return 1; }

int GlPhotoPainterNotify::OnObserverEvent(eObserver /*which*/, VxNotifyEvent* event) {
  return NotifyObserverHdl(event);
}
