#pragma once
// What image matching needs of a photo's images: the photo's image, its big
// thumbnail, and derived photos (the distortion-free pinhole copy, a scaled
// copy). The images of a photo are kept by the GUI library as photo
// attributes; that library registers its implementation of this interface
// at start-up (none is registered by default). Get() then answers every
// call with "no image" (null, false, or 1 for a scale), and the callers take
// the path they take for a photo whose image cannot be had.
//
//   VxMatchPhotoServices& services = VxMatchPhotoServices::Get();   // never null
//   bool loaded = false;
//   if (ImageMap<VxBgra>* image = services.FindOrLoadImage(photo, loaded)) {
//     ... VxBgraView(*image) ...
//     if (loaded) services.ReleaseImage(photo);   // free what this call loaded
//   }
//
// Images are BGRA maps with row 0 at the top of the image. An image handed
// out belongs to the photo and lives until it is released or the photo is
// deleted. Implementations are called from one thread at a time per photo.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

class VxPhoto;
class VxPhotoList;

class VxMatchPhotoServices {
 public:
  virtual ~VxMatchPhotoServices();

  // The photo's image; when the photo has none it is loaded and loaded is
  // set (otherwise cleared). Null when none can be had.
  virtual ImageMap<VxBgra>* FindOrLoadImage(const VxPhoto* photo, bool& loaded) = 0;
  // Drops the photo's image (nothing when it has none).
  virtual void ReleaseImage(const VxPhoto* photo) = 0;
  // Whether an image view shows the photo (then its image stays loaded).
  virtual bool IsShownInView(const VxPhoto* photo) = 0;

  // A new photo owned by the caller: the photo re-imaged for a
  // distortion-free pinhole camera at scale x 100 percent (clamped to 2 ...
  // 1000 percent), named with the source photo's id, with a pinhole variant
  // of the source camera, its own image, and the source photo's image
  // measurements converted into its image coordinates with unchanged ids.
  // Null for a null photo or when no image can be had.
  virtual VxPhoto* CreatePinholeImage(const VxPhoto* photo, double scale) = 0;
  // A new photo owned by the caller: a copy of the photo rescaled by scale
  // (VxPhoto::RescaleTo) with a copy of its image resized by the scale;
  // without keepRotation the image is turned by the photo's quarter turns
  // and the copy's rotation settings are cleared. Null when the photo is
  // null or no image can be had.
  virtual VxPhoto* CopyAndScalePhoto(const VxPhoto* photo, double scale, bool keepRotation) = 0;

  // The photo's big thumbnail (loaded when needed; callers may change its
  // pixels), or null when it cannot be loaded.
  virtual ImageMap<VxBgra>* FindOrLoadBigThumbnail(const VxPhoto* photo) = 0;
  // The larger side of the big thumbnail over the larger side of the
  // photo's digitised region; 1 without a thumbnail or photo.
  virtual double GetBigThumbnailScale(const VxPhoto* photo) = 0;
  // Drops the big thumbnails of every photo of the list.
  virtual void DeleteBigThumbnails(VxPhotoList* photos) = 0;

  // The registered services, or built-in ones that answer "no image".
  static VxMatchPhotoServices& Get();
  // Registers the process's services (null: back to none). The caller keeps
  // them alive while they are registered. Returns the previous ones (null
  // when none were registered).
  static VxMatchPhotoServices* Register(VxMatchPhotoServices* services);
  // The registered services, null when none are.
  static VxMatchPhotoServices* GetRegistered();
};
