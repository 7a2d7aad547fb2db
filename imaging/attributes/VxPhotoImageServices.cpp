/*
 * Serves photo images to image matching in two ways, chosen by the calling thread. The GUI thread
 * works on the attributes attached to the photo; another thread gets a decoded map stored in
 * m_Private under its thread id and the photo, so it neither touches the attribute list nor shares
 * its map. FindOrLoadImage and ReleaseImage must run on the same thread to reach the same image.
 */
#include "imaging/attributes/VxPhotoImageServices.h"

#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <algorithm>

namespace {

// The services change the attribute lists of the photos they are given.
VxPhoto* Mutable(const VxPhoto* photo) { return const_cast<VxPhoto*>(photo); }

}  // namespace

VxPhotoImageServices::VxPhotoImageServices() = default;

VxPhotoImageServices::~VxPhotoImageServices() = default;

ImageMap<VxBgra>* VxPhotoImageServices::FindOrLoadImage(const VxPhoto* photo, bool& loaded) {
  loaded = false;
  if (photo == nullptr) return nullptr;
  if (!VxIsGuiThread()) {
    const Key key{std::this_thread::get_id(), photo};
    {
      std::lock_guard lock(m_Mutex);
      const auto found = m_Private.find(key);
      if (found != m_Private.end()) return found->second.get();
    }
    // Decoding runs without the lock so that other threads need not wait. No other running thread
    // can fill this key meanwhile, as it holds the caller's own id.
    const std::unique_ptr<VexaGmImage> image = DecodePhotoImage(*Mutable(photo), false);
    std::unique_ptr<ImageMap<VxBgra>> map = image ? VxMakeBgraMap(*image) : nullptr;
    if (!map) return nullptr;
    loaded = true;
    std::lock_guard lock(m_Mutex);
    // The pointer stays good when other entries come and go, since the map object lives on the
    // heap; it ends with ReleaseImage.
    return (m_Private[key] = std::move(map)).get();
  }
  // Must be asked before FindOrAdd, after which an attribute would be found in either case.
  loaded = VxAttributeImage::Find(photo) == nullptr;
  VxAttributeImage* image = VxAttributeImage::FindOrAdd(Mutable(photo));
  if (image == nullptr) {
    loaded = false;
    return nullptr;
  }
  return image->GetBgraMap();
}

void VxPhotoImageServices::ReleaseImage(const VxPhoto* photo) {
  if (photo == nullptr) return;
  if (!VxIsGuiThread()) {
    std::lock_guard lock(m_Mutex);
    m_Private.erase(Key{std::this_thread::get_id(), photo});
    return;
  }
  // Deletes the attribute no matter who added it, so a caller should release only what was
  // reported as loaded.
  VxAttributeImage::Delete(Mutable(photo));
}

bool VxPhotoImageServices::IsShownInView(const VxPhoto* photo) {
  const VxAttributeGUI* gui = VxAttributeGUI::Find(photo);
  return gui != nullptr && gui->GetImageView() != nullptr;
}

VxPhoto* VxPhotoImageServices::CreatePinholeImage(const VxPhoto* photo, double scale) {
  // Limits the factor to 0.02 to 10: 0.001 becomes 0.02, and 25 becomes 10.
  return VxAttributeImage::CreatePinholeImage(Mutable(photo), std::clamp(scale, 0.02, 10.0));
}

VxPhoto* VxPhotoImageServices::CopyAndScalePhoto(const VxPhoto* photo, double scale, bool keepRotation) {
  return VxAttributeImage::CopyAndScalePhoto(Mutable(photo), scale, keepRotation);
}

ImageMap<VxBgra>* VxPhotoImageServices::FindOrLoadBigThumbnail(const VxPhoto* photo) {
  if (photo == nullptr || !VxIsGuiThread()) return nullptr;
  VxAttributeBigThumbnail* thumb = VxAttributeBigThumbnail::FindOrAdd(Mutable(photo));
  return thumb != nullptr ? thumb->GetBgraMap() : nullptr;
}

double VxPhotoImageServices::GetBigThumbnailScale(const VxPhoto* photo) {
  const VxAttributeBigThumbnail* thumb = VxAttributeBigThumbnail::Find(photo);
  // Only looks, never loads: the scale is 1 until FindOrLoadBigThumbnail has attached a thumbnail.
  return thumb != nullptr ? thumb->GetScale() : 1.0;
}

void VxPhotoImageServices::DeleteBigThumbnails(VxPhotoList* photos) { VxAttributeBigThumbnail::Delete(photos); }

void VxRegisterPhotoImageServices() {
  // Static, because the registered address must stay valid after this function returns.
  static VxPhotoImageServices services;
  VxMatchPhotoServices::Register(&services);
  VxRegisterPhotoExifAccess();
}
