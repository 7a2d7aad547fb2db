#pragma once
// The camera data a photo's pair caches were made with: a ".korinfo" file
// per photo in its "korrel" folder, named after the image file's base name
// (case kept), with five little-endian doubles of the photo's camera: c,
// xh, yh, a1, a2. A photo whose camera no longer equals its file (or that
// has none) counts as changed, and the match data base's answers for its
// pairs are void.
//
//   VxKorrelUsedCameraDataInfoDB cameras(&photos);   // the changed photos
//   if (!cameras.UsedSameCamera(photo1, photo2)) ...correlate again...
//   VxKorrelUsedCameraDataInfo(photo1).SaveData();

#include <set>
#include <string>

class VxPhoto;
class VxPhotoList;

class VxKorrelUsedCameraDataInfo {
 public:
  static constexpr std::size_t kFileBytes = 40;

  explicit VxKorrelUsedCameraDataInfo(const VxPhoto* photo) : m_pPhoto(photo) {}
  VxKorrelUsedCameraDataInfo(const VxKorrelUsedCameraDataInfo&) = default;
  VxKorrelUsedCameraDataInfo& operator=(const VxKorrelUsedCameraDataInfo&) = default;
  virtual ~VxKorrelUsedCameraDataInfo();

  // The photo's ".korinfo" file; empty without a photo.
  std::string GetFilename() const;
  // Writes the file (making the folder "korrel"), replacing it whole.
  // False without a photo or when it cannot be written.
  bool SaveData() const;
  // The file exists and its five values equal the photo's camera exactly
  // (a NaN on either side differs). False without a photo, without the
  // file, or for a file shorter than 40 bytes.
  bool Same() const;

 private:
  const VxPhoto* m_pPhoto;
};

class VxKorrelUsedCameraDataInfoDB {
 public:
  VxKorrelUsedCameraDataInfoDB() = default;
  explicit VxKorrelUsedCameraDataInfoDB(VxPhotoList* photos) { BuildDataBase(photos); }
  VxKorrelUsedCameraDataInfoDB(const VxKorrelUsedCameraDataInfoDB&) = default;
  VxKorrelUsedCameraDataInfoDB& operator=(const VxKorrelUsedCameraDataInfoDB&) = default;
  ~VxKorrelUsedCameraDataInfoDB() = default;

  // Collects the ids of the photos whose camera is not confirmed by their
  // ".korinfo" file (a null list: none).
  void BuildDataBase(VxPhotoList* photos);
  // The photo's camera is confirmed (false for a null photo).
  bool UsedSameCamera(const VxPhoto* photo) const;
  bool UsedSameCamera(const VxPhoto* photo1, const VxPhoto* photo2) const {
    return UsedSameCamera(photo1) && UsedSameCamera(photo2);
  }
  const std::set<unsigned int>& GetChanged() const { return m_Changed; }

 private:
  std::set<unsigned int> m_Changed;
};
