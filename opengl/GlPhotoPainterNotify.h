#pragma once
// GlPhotoPainterNotify: the change observers of the photo painter: the
// photo's measurement list, its image-measurement list, its list of
// rectifications and the region of the rectification being defined. Every
// event reaches OnObserverEvent with the observer it came through; by
// default that asks for a redraw (NotifyObserverHdl).

#include "core/base/Link.h"
#include "core/base/VxStandardNotifier.h"

class GlPhotoPainterNotify : public LinkHdl {
 public:
  enum eObserver { ObserveMeasure = 0, ObserveImo, ObserveVxsp, ObserveVxspRegion, ObserverCount };

  GlPhotoPainterNotify();
  GlPhotoPainterNotify(const GlPhotoPainterNotify&) = delete;
  GlPhotoPainterNotify& operator=(const GlPhotoPainterNotify&) = delete;
  virtual ~GlPhotoPainterNotify();

  // A watched list changed; returns 1.
  virtual int NotifyObserverHdl(void* event);

  VxObserver& GetObserver(eObserver which) { return m_Observers[which]; }

 protected:
  virtual int OnObserverEvent(eObserver which, VxNotifyEvent* event);

 private:
  int LnkHdlMeasure(void* event) { return OnObserverEvent(ObserveMeasure, Event(event)); }
  int LnkHdlImo(void* event) { return OnObserverEvent(ObserveImo, Event(event)); }
  int LnkHdlVxsp(void* event) { return OnObserverEvent(ObserveVxsp, Event(event)); }
  int LnkHdlVxspRegion(void* event) { return OnObserverEvent(ObserveVxspRegion, Event(event)); }
  static VxNotifyEvent* Event(void* event) { return static_cast<VxNotifyEvent*>(event); }

  VxObserver m_Observers[ObserverCount];
};
