#pragma once
// The deletion links of the bundle result dialog: while the dialog runs, an
// entry taken out of a result list acts on the driver's working data. Each
// observer registers with the watched list when it is made and leaves it
// when it is destroyed; it reacts only to an element taken out (kind 3).

#include "core/base/VxStandardNotifier.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxPointList.h"

template <class T>
class VxDeleteObserver : public VxObserver {
 public:
  explicit VxDeleteObserver(VxStandardNotifier* watched) : VxObserver(watched) {}

 protected:
  void Notify(VxNotifyEvent* event) override {
    if (event && event->GetKind() == eVxNotifySubtracted && event->GetObject())
      OnSubtracted(*static_cast<T*>(event->GetObject()));
  }
  virtual void OnSubtracted(T& element) = 0;
};

// A point taken out of the watched list: mode 0 removes and deletes the
// entry of the same point and photo number from the target, mode 1 appends
// a copy of it to the target.
class VxCoordDeleteObserver : public VxDeleteObserver<VxPoint> {
 public:
  enum eMode : int { RemoveFromTarget = 0, CopyToTarget = 1 };

  VxCoordDeleteObserver(VxPointList* watched, VxPointList* target, eMode mode)
      : VxDeleteObserver<VxPoint>(watched), m_pTarget(target), m_eMode(mode) {}

 protected:
  void OnSubtracted(VxPoint& point) override;

 private:
  VxPointList* m_pTarget;
  eMode m_eMode;
};

// A distance taken out of the watched list: the first target distance
// between the same two points (in either order) becomes inactive.
class VxAOBDeleteObserver : public VxDeleteObserver<VxBundleAOB> {
 public:
  VxAOBDeleteObserver(VxBundleAOBList* watched, VxBundleAOBList* target)
      : VxDeleteObserver<VxBundleAOB>(watched), m_pTarget(target) {}

 protected:
  void OnSubtracted(VxBundleAOB& distance) override;

 private:
  VxBundleAOBList* m_pTarget;
};
