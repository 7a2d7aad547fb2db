#pragma once
// Image matching's photo services over the photo attributes: the photo's
// "image" attribute as a BGRA map, its big thumbnail, derived photos. On the
// GUI thread images are attached to their photos; on other threads an image
// is decoded for the calling thread alone (loaded is set) and kept until
// that thread releases it, never attached.

#include "compute/matching/VxMatchPhotoServices.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class VxPhotoImageServices : public VxMatchPhotoServices {
 public:
  VxPhotoImageServices();
  ~VxPhotoImageServices() override;

  ImageMap<VxBgra>* FindOrLoadImage(const VxPhoto* photo, bool& loaded) override;
  void ReleaseImage(const VxPhoto* photo) override;
  bool IsShownInView(const VxPhoto* photo) override;
  VxPhoto* CreatePinholeImage(const VxPhoto* photo, double scale) override;
  VxPhoto* CopyAndScalePhoto(const VxPhoto* photo, double scale, bool keepRotation) override;
  // GUI thread only; null elsewhere.
  ImageMap<VxBgra>* FindOrLoadBigThumbnail(const VxPhoto* photo) override;
  double GetBigThumbnailScale(const VxPhoto* photo) override;
  void DeleteBigThumbnails(VxPhotoList* photos) override;

 private:
  using Key = std::pair<std::thread::id, const VxPhoto*>;
  std::mutex m_Mutex;
  std::map<Key, std::unique_ptr<ImageMap<VxBgra>>> m_Private;
};

// Registers one process-wide instance with image matching (start-up).
void VxRegisterPhotoImageServices();
