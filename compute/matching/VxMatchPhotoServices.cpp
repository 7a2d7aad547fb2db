/*
 * Keeps one process-wide pointer to the photo services, which Register swaps atomically and Get
 * reads. While it is null, Get hands out a built-in object whose answers amount to "no image", so
 * callers need no null check. Nothing here deletes a registered object.
 */
#include "compute/matching/VxMatchPhotoServices.h"

#include <atomic>

namespace {

// The answers of a process without an image library.
class NoPhotoServices final : public VxMatchPhotoServices {
 public:
  ImageMap<VxBgra>* FindOrLoadImage(const VxPhoto*, bool& loaded) override {
    loaded = false;
    return nullptr;
  }
  void ReleaseImage(const VxPhoto*) override {}
  bool IsShownInView(const VxPhoto*) override { return false; }
  VxPhoto* CreatePinholeImage(const VxPhoto*, double) override { return nullptr; }
  VxPhoto* CopyAndScalePhoto(const VxPhoto*, double, bool) override { return nullptr; }
  ImageMap<VxBgra>* FindOrLoadBigThumbnail(const VxPhoto*) override { return nullptr; }
  double GetBigThumbnailScale(const VxPhoto*) override { return 1.0; }
  void DeleteBigThumbnails(VxPhotoList*) override {}
};

std::atomic<VxMatchPhotoServices*> g_registered{nullptr};

}  // namespace

VxMatchPhotoServices::~VxMatchPhotoServices() = default;

VxMatchPhotoServices& VxMatchPhotoServices::Get() {
  static NoPhotoServices none;
  VxMatchPhotoServices* services = g_registered.load(std::memory_order_acquire);
  // The choice is made per call: a caller that keeps the reference goes on using the old services
  // after a later Register.
  return services ? *services : none;
}

VxMatchPhotoServices* VxMatchPhotoServices::Register(VxMatchPhotoServices* services) {
  return g_registered.exchange(services, std::memory_order_acq_rel);
}

VxMatchPhotoServices* VxMatchPhotoServices::GetRegistered() { return g_registered.load(std::memory_order_acquire); }
