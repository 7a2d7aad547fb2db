#pragma once
// The photo attributes that hold a photo's feature points while they are
// needed: "IMGFEATURE" (VxImgFeatures, with descriptors) and
// "IMAGEFEATURE2" (VxImgFeatures_NoDesc, positions only). The keypoint file
// lies beside the photo's image: its path with the extension "autopt".
//
//   VxAttributeImgFeature* features = VxAttributeImgFeature::FindOrLoad(photo, eKpLevel2, true);
//   if (features && features->EnsureDescriptors(eKpLevel2)) ...use features->GetFeatures()...
//
// The static operations take a constant photo: attributes are run-time
// state of the photo, not part of its stored data. A photo holds at most one
// attribute of each kind.

#include "core/base/VxAttribute.h"
#include "match/features/VxImgFeatures.h"
#include "match/maps/VxBgraView.h"

#include <string>
#include <vector>

class VxPhoto;

// The keypoint file of a photo: its image path with the extension "autopt";
// empty for a null photo.
std::string VxKeypointFilePath(const VxPhoto* photo);

class VxAttributeImgFeature : public VxAttribute {
 public:
  static constexpr const char* kName = "IMGFEATURE";

  VxAttributeImgFeature();
  // Copies the attribute base, the set (without links) and the enhance
  // flag, and what the set was read with.
  VxAttributeImgFeature(const VxAttributeImgFeature& other);
  VxAttribute& operator=(const VxAttribute& other) override;
  ~VxAttributeImgFeature() override;

  // The photo's attribute, or null (also for a null photo).
  static VxAttributeImgFeature* Find(const VxPhoto* photo);
  // Removes and deletes the photo's attribute; nothing when it has none.
  static void Delete(const VxPhoto* photo);
  // Replaces the photo's attribute by a new one read from the keypoint file
  // (LoadFromFile); null, and no attribute, when reading fails. A
  // VxImageFeaturesMemoryLowException leaves no attribute behind either.
  static VxAttributeImgFeature* Load(const VxPhoto* photo, int level, bool withDescriptors);
  // Find, else Load.
  static VxAttributeImgFeature* FindOrLoad(const VxPhoto* photo, int level, bool withDescriptors);
  // The keypoint counts of levels 0, 1 and 2 into counts (emptied first):
  // from the photo's attribute when all three of its levels hold keypoints,
  // else from the keypoint file's header (VxImgFeatures::Check).
  static bool GetFeatureLevels(const VxPhoto* photo, std::vector<int>& counts);
  // Whether detections use the large memory budget (process-wide).
  static void SetDeepMemorySearch(bool deep);
  static bool GetDeepMemorySearch();

  // The parent photo's keypoint file; empty without a parent photo.
  std::string GetKeypointFilePath() const;
  // VxImgFeatures::Read of the keypoint file.
  bool LoadFromFile(bool withDescriptors, int level);
  // VxImgFeatures::Check of the keypoint file (sizes the levels with blank
  // keypoints).
  bool TestFileExist();
  // VxImgFeatures::Write to the keypoint file.
  bool SaveToFile() const;
  // Keeps the enhance flag and detects on the image (DetectFeaturePoints).
  bool CreateFromImage(const VxBgraView& image, bool createFlag);
  // VxImgFeatures::Create with the enhance flag and the deep memory search;
  // on success the keypoint file is written and the result is true.
  bool DetectFeaturePoints(const VxBgraView& image);

  // Makes sure the set holds the descriptors of levels 0 to level: a set
  // read from the file without them (or sized by TestFileExist) is read
  // again, with descriptors up to level. A keypoint without descriptor
  // would match any other. False when that reading fails.
  bool EnsureDescriptors(int level);
  // The set's trees (VxImgFeatures), built once the set holds the
  // descriptors the tree needs (EnsureDescriptors).
  bool CreateSingleTree(int level);
  bool CreateCombinedTree();

  VxImgFeatures& GetFeatures() { return m_Features; }
  const VxImgFeatures& GetFeatures() const { return m_Features; }
  bool GetCreateFlag() const { return m_bCreateFlag; }

 private:
  VxImgFeatures m_Features;
  bool m_bCreateFlag = false;
  // How the set was filled from the file: not at all (detected or empty),
  // or read with the descriptor flag and maximum level below (a set sized
  // by TestFileExist counts as read without descriptors).
  bool m_bFromFile = false;
  bool m_bReadDescriptors = false;
  int m_nReadMaxLevel = -1;
};

class VxAttributeImgFeature_NoDesc : public VxAttribute {
 public:
  static constexpr const char* kName = "IMAGEFEATURE2";

  VxAttributeImgFeature_NoDesc();
  // Copies the attribute base and the set.
  VxAttributeImgFeature_NoDesc(const VxAttributeImgFeature_NoDesc& other);
  VxAttribute& operator=(const VxAttribute& other) override;
  ~VxAttributeImgFeature_NoDesc() override;

  static VxAttributeImgFeature_NoDesc* Find(const VxPhoto* photo);
  static void Delete(const VxPhoto* photo);
  // The same replace-and-read rule as VxAttributeImgFeature::Load.
  static VxAttributeImgFeature_NoDesc* Load(const VxPhoto* photo, int level);
  static VxAttributeImgFeature_NoDesc* FindOrLoad(const VxPhoto* photo, int level);

  std::string GetKeypointFilePath() const;
  // VxImgFeatures_NoDesc::Read of the keypoint file.
  bool LoadFromFile(int level);

  VxImgFeatures_NoDesc& GetFeatures() { return m_Features; }
  const VxImgFeatures_NoDesc& GetFeatures() const { return m_Features; }

 private:
  VxImgFeatures_NoDesc m_Features;
};
