#pragma once
// GlCoordPainterNotify: the change observers of the coordinate painter, one
// per shown list (points, second points, photos, panorama stations, planes,
// the cloud list of the point-cloud container) and a spare one for
// subclasses. Every event reaches OnObserverEvent with the observer it came
// through; by default that asks for a redraw (NotifyObserverHdl).
//
// It also carries the handlers through which the navigation's object-size
// keys reach the painter (SetLnkHdlIncDecObjecSize).

#include "core/base/Link.h"
#include "core/base/VxStandardNotifier.h"

class GlCoordPainterNotify : public LinkHdl {
 public:
  // The observers, in the order of their members.
  enum eObserver {
    ObserveCoo = 0,
    ObserveCoo2,
    ObservePhotos,
    ObserveSpheron,
    ObservePlanes,
    ObserveClouds,
    ObserveSpare,
    ObserverCount
  };

  GlCoordPainterNotify();
  GlCoordPainterNotify(const GlCoordPainterNotify&) = delete;
  GlCoordPainterNotify& operator=(const GlCoordPainterNotify&) = delete;
  virtual ~GlCoordPainterNotify();

  // A shown list changed; returns 1.
  virtual int NotifyObserverHdl(void* event);
  virtual void IncreaseObjectSizes();
  virtual void DecreaseObjectSizes();

  // Binds each given link to this object's size handlers.
  void SetLnkHdlIncDecObjecSize(Link* increase, Link* decrease);
  int LnkHdlIncreaseObjectSize(void*);
  int LnkHdlDecreaseObjectSize(void*);

  VxObserver& GetObserver(eObserver which) { return m_Observers[which]; }

 protected:
  // Every event of observer which; calls NotifyObserverHdl here.
  virtual int OnObserverEvent(eObserver which, VxNotifyEvent* event);

 private:
  int LnkHdlCoo(void* event) { return OnObserverEvent(ObserveCoo, Event(event)); }
  int LnkHdlCoo2(void* event) { return OnObserverEvent(ObserveCoo2, Event(event)); }
  int LnkHdlPhotos(void* event) { return OnObserverEvent(ObservePhotos, Event(event)); }
  int LnkHdlSpheron(void* event) { return OnObserverEvent(ObserveSpheron, Event(event)); }
  int LnkHdlPlanes(void* event) { return OnObserverEvent(ObservePlanes, Event(event)); }
  int LnkHdlClouds(void* event) { return OnObserverEvent(ObserveClouds, Event(event)); }
  int LnkHdlSpare(void* event) { return OnObserverEvent(ObserveSpare, Event(event)); }
  static VxNotifyEvent* Event(void* event) { return static_cast<VxNotifyEvent*>(event); }

  VxObserver m_Observers[ObserverCount];
};
