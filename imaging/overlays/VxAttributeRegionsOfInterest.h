#pragma once
// The photo attribute "REGOFINT": while the regions-of-interest dialog is
// open, every photo carries it, so that its image windows repaint when the
// photo's region list changes. The regions themselves live in the photo
// (GetRegionsOfInterest): each one VxPoint with one corner in X, Y and the
// opposite corner in Dx, Dy, image coordinates; flag bit 0 = selected. A
// region whose Dx or Dy is 0 is not complete yet.

#include "core/base/VxAttribute.h"
#include "core/base/VxStandardNotifier.h"

class VxPhoto;
class VxPoint;

class VxAttributeRegionsOfInterest : public VxAttribute, public VxObserver {
 public:
  static constexpr const char* kName = "REGOFINT";

  VxAttributeRegionsOfInterest();
  VxAttributeRegionsOfInterest(const VxAttributeRegionsOfInterest& other);
  VxAttribute& operator=(const VxAttribute& other) override;
  ~VxAttributeRegionsOfInterest() override;

  // Observes the parent photo's region list; returns 1.
  int OnAdd() override;

  VxPhoto* GetPhoto() const;

 protected:
  // Repaints the parent photo's windows.
  void Notify(VxNotifyEvent* event) override;
};

VxAttributeRegionsOfInterest* FindAttributeRegionsOfInterest(const VxPhoto* photo);
VxAttributeRegionsOfInterest* FindOrCreateAttributeRegionsOfInterest(VxPhoto* photo);
// Takes the attribute off the photo and deletes it; the regions stay.
void DeleteAttributeRegionsOfInterest(VxPhoto* photo);

// Both corners given (Dx and Dy non-zero).
bool VxIsCompleteRegion(const VxPoint& region);
