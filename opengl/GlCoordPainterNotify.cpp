/*
 * Binds the painter's observers to their handlers, so that a change in a shown list ends up in one
 * virtual method. An event runs from the observer through its link to OnObserverEvent, which adds
 * the observer's number, and from there to NotifyObserverHdl. The size links take a similar way to
 * the Increase and Decrease methods, which do nothing until a subclass overrides them. The links
 * hold this object's address, so it must outlive whoever keeps a copy.
 */
#include "opengl/GlCoordPainterNotify.h"

GlCoordPainterNotify::GlCoordPainterNotify() {
  m_Observers[ObserveCoo].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlCoo));
  m_Observers[ObserveCoo2].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlCoo2));
  m_Observers[ObservePhotos].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlPhotos));
  m_Observers[ObserveSpheron].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlSpheron));
  m_Observers[ObservePlanes].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlPlanes));
  m_Observers[ObserveClouds].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlClouds));
  m_Observers[ObserveSpare].SetLink(Link(this, &GlCoordPainterNotify::LnkHdlSpare));
}

GlCoordPainterNotify::~GlCoordPainterNotify() {
  // Detaches the observers while they still exist.
  for (VxObserver& observer : m_Observers) observer.ChangeNotifyParent(nullptr);
}

int GlCoordPainterNotify::NotifyObserverHdl(void* /*event*/) { return 1; }

void GlCoordPainterNotify::IncreaseObjectSizes() {}

void GlCoordPainterNotify::DecreaseObjectSizes() {}

void GlCoordPainterNotify::SetLnkHdlIncDecObjecSize(Link* increase, Link* decrease) {
  // Either pointer may be null, and that link is then left out.
  if (increase) *increase = Link(this, &GlCoordPainterNotify::LnkHdlIncreaseObjectSize);
  if (decrease) *decrease = Link(this, &GlCoordPainterNotify::LnkHdlDecreaseObjectSize);
}

int GlCoordPainterNotify::LnkHdlIncreaseObjectSize(void*) {
  IncreaseObjectSizes();
  return 1;
}

int GlCoordPainterNotify::LnkHdlDecreaseObjectSize(void*) {
  DecreaseObjectSizes();
  return 1;
}

int GlCoordPainterNotify::OnObserverEvent(eObserver /*which*/, VxNotifyEvent* event) {
  return NotifyObserverHdl(event);
}
