#pragma once
// The photo's "thumbnail" (256 pixels on the longer side) and "bigthumbnail"
// (384) attributes, read from a cache of TIFF files beside the images:
// "<folder>/Thumbnails/<name>_256.tif" and "_384.tif" for an image in
// <folder>; for a bare file name, in the user's cache folder
// ("$XDG_CACHE_HOME/vexametric/ThumbnailsV8") with the image's modification
// time: "<name>_256_<yyyymmddhhmmss UTC>.tif" ("X" when the image is missing).
// Other programs read and write the same files.
//
// A pair is valid when both files exist, name the image file in their
// description (so a.jpg and a.tif of one folder do not share a pair), and,
// when times are compared, the image is strictly older than both. Otherwise
// both are built anew from one decoded image: pixel-sampled, in the image
// file's orientation (the photo's quarter turns are applied when loaded),
// each written through a temporary file.

#include "imaging/attributes/VxAttributeImage.h"

#include <memory>
#include <string>

class VxAttributeThumbnail : public VxAttributeImage {
 public:
  static constexpr const char* kName = "thumbnail";
  static constexpr int kSize = 256;
  static constexpr int kBigSize = 384;

  VxAttributeThumbnail();
  ~VxAttributeThumbnail() override;

  static VxAttributeThumbnail* Find(const VxPhoto* photo);
  // Find, else adds one (which loads it); null when it cannot be loaded.
  static VxAttributeThumbnail* FindOrAdd(VxPhoto* photo);
  static void Delete(VxPhoto* photo);
  static void Delete(VxPhotoList* photos);
  // Adds the attribute to every digital photo without one.
  static void Load(VxPhotoList* photos);

  void SetLoadThumbnailOnAdd(int load) { m_NoLoadOnAdd = load == 0 ? 1 : 0; }
  // Thumbnail pixels per image pixel (1 without image or photo).
  double GetScale() const;

  int OnAdd() override;
  void CreateAndLoad() override;
  // Reads the cached file of photo (of the parent photo when null).
  virtual bool LoadThumbnail(VxPhoto* photo);
  // For the thumbnail loader on its worker thread: builds the photo's cache
  // pair when it is not valid and returns a loaded, unattached attribute
  // (for VxAttributeHandOver::Post); null when it cannot be loaded.
  static std::unique_ptr<VxAttributeThumbnail> Build(VxPhoto* photo);

  // The cache (file names, validity, writing).
  static std::string GetTempFolderThumbPath();
  static std::string GetThumbFolder(const std::string& path, bool create);
  static std::string GetThumbFilename(const std::string& path, int size, const std::string& ext);
  static std::string GetThumbFilename(const VxPhoto* photo, int size, const std::string& ext);
  static bool HasValidThumbnailFiles(const VxPhoto* photo, bool checkTime);
  static bool HasValidThumbnailFiles(const std::string& path, bool checkTime);
  // Writes both thumbnails of the image (in the file's orientation) for the
  // image path; false when one cannot be written.
  static bool CreateThumbnailFiles(const VexaGmImage* image, const std::string& path);
  // Both thumbnails of the photo from its loaded image, else from a decode
  // of its own (a JPEG at a reduced scale). Safe on any thread.
  static bool CreateThumbnailFiles(VxPhoto* photo);

 protected:
  VxAttributeThumbnail(const char* name, int size);

 private:
  static bool WriteThumbnails(const VexaGmImage& image, const std::string& path, int turns);

  int m_Size;
  int m_NoLoadOnAdd = 0;
};

class VxAttributeBigThumbnail : public VxAttributeThumbnail {
 public:
  static constexpr const char* kName = "bigthumbnail";

  VxAttributeBigThumbnail();
  ~VxAttributeBigThumbnail() override;

  static VxAttributeBigThumbnail* Find(const VxPhoto* photo);
  static VxAttributeBigThumbnail* FindOrAdd(VxPhoto* photo);
  static void Delete(VxPhoto* photo);
  static void Delete(VxPhotoList* photos);
  static void Load(VxPhotoList* photos);
  static std::unique_ptr<VxAttributeBigThumbnail> Build(VxPhoto* photo);
};
