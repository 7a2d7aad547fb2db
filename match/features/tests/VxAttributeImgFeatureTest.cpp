// The feature attributes of a photo: the keypoint file path, copies, and
// loading, saving and re-reading through the attribute.
#include "match/features/VxAttributeImgFeature.h"

#include "VxKeypointTestFiles.h"
#include "VxRenderedImages.h"
#include "core/model/VxPhoto.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

// A photo whose image lies in the folder; its keypoint file holds
// descriptors in every level.
struct PhotoWithKeypoints {
  // Declared before the photo because members are built in this order and the photo's path is made
  // from the folder's.
  TempFolder dir;
  VxPhoto photo{1, String(dir.File("photo.JPG").c_str())};
  PhotoWithKeypoints() {
    // The header gives the counts of levels 0, 1 and 2, and the four records follow in that order:
    // record 1 is level 0, record 2 level 1, records 3 and 4 level 2. Records 1 and 3 lie half a
    // pixel apart, as do 2 and 4, so a keypoint of a lower level has a near partner in level 2.
    WriteFileBytes(dir.File("photo.autopt"), KpHeader(1, 1, 2) + KpRecord(1, 1.0, 1.0, 128) +
                                                 KpRecord(2, 5.0, 5.0, 128) + KpRecord(3, 1.5, 1.0, 128) +
                                                 KpRecord(4, 5.0, 5.5, 128));
  }
};

}  // namespace

// The extension is replaced only when the dot belongs to the file name. In the second path the
// last dot is in the folder "scan.01", so the suffix is appended to "img". Without a photo the
// path is empty and loading fails.
TEST(VxAttributeImgFeature, KeypointFileBesideTheImage) {
  const VxPhoto photo(1, "a/b/photo.JPG");
  EXPECT_EQ(VxKeypointFilePath(&photo), "a/b/photo.autopt");
  EXPECT_EQ(VxKeypointFilePath(nullptr), "");
  const VxPhoto windows(2, "c:\\scan.01\\img");
  EXPECT_EQ(VxKeypointFilePath(&windows), "c:\\scan.01\\img.autopt");
  VxAttributeImgFeature detached;
  EXPECT_EQ(detached.GetKeypointFilePath(), "");
  EXPECT_FALSE(detached.LoadFromFile(true, 3));
}

TEST(VxAttributeImgFeature, CopiesCarryTheSetAndTheEnhanceFlag) {
  ImageMap<VxBgra> image;
  RenderTexture(image, 200, 150, 5, 80);
  PhotoWithKeypoints p;
  auto* attribute = new VxAttributeImgFeature;
  p.photo.AddAttribute(attribute);
  ASSERT_TRUE(attribute->CreateFromImage(VxBgraView(image), true));
  EXPECT_TRUE(attribute->GetCreateFlag());

  const VxAttributeImgFeature copy(*attribute);
  EXPECT_EQ(copy.GetName(), String("IMGFEATURE"));
  EXPECT_EQ(copy.GetParent(), nullptr);
  EXPECT_TRUE(copy.GetCreateFlag());
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(copy.GetFeatures().GetLevel(level).size(), attribute->GetFeatures().GetLevel(level).size());
  // The levels are copied with KeypointN's copy constructor, which drops the link. A link carried
  // over would still point into the level 2 list of the source attribute.
  for (const KeypointN& k : copy.GetFeatures().GetLevel(eKpLevel0)) EXPECT_EQ(k.m_PowerPoint, nullptr);

  VxAttributeImgFeature assigned;
  // The cast sends the assignment through the base class's operator, so the flag and the levels
  // arrive only if that operator reaches the derived part.
  static_cast<VxAttribute&>(assigned) = *attribute;
  EXPECT_TRUE(assigned.GetCreateFlag());
  EXPECT_EQ(assigned.GetFeatures().GetLevel(eKpLevel2).size(), attribute->GetFeatures().GetLevel(eKpLevel2).size());

  VxAttributeImgFeature_NoDesc positions;
  positions.GetFeatures().m_Levels[1].resize(3);
  const VxAttributeImgFeature_NoDesc positionsCopy(positions);
  EXPECT_EQ(positionsCopy.GetName(), String("IMAGEFEATURE2"));
  EXPECT_EQ(positionsCopy.GetFeatures().GetLevel(1).size(), 3u);
}

TEST(VxAttributeImgFeature, FileThroughTheAttribute) {
  PhotoWithKeypoints p;
  VxAttributeImgFeature* loaded = VxAttributeImgFeature::Load(&p.photo, 3, true);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(VxAttributeImgFeature::Find(&p.photo), loaded);
  // An attribute already on the photo is returned as it is, so the pointer stays the same and no
  // second one is added.
  EXPECT_EQ(VxAttributeImgFeature::FindOrLoad(&p.photo, 3, true), loaded);
  EXPECT_EQ(loaded->GetFeatures().GetLevel(eKpLevel2).size(), 2u);
  EXPECT_EQ(loaded->GetKeypointFilePath(), p.dir.File("photo.autopt"));
  std::vector<int> counts;
  ASSERT_TRUE(VxAttributeImgFeature::GetFeatureLevels(&p.photo, counts));
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));

  // Saved through the attribute, tested and read back.
  loaded->GetFeatures().m_Levels[2].pop_back();
  ASSERT_TRUE(loaded->SaveToFile());
  VxAttributeImgFeature::Delete(&p.photo);
  EXPECT_EQ(VxAttributeImgFeature::Find(&p.photo), nullptr);
  // A fresh attribute holds nothing from before, so the single level 2 keypoint it reports must
  // come from the saved file, which lost one of its two records.
  auto* tested = new VxAttributeImgFeature;
  p.photo.AddAttribute(tested);
  ASSERT_TRUE(tested->TestFileExist());
  EXPECT_EQ(tested->GetFeatures().GetLevel(eKpLevel2).size(), 1u);
  VxAttributeImgFeature::Delete(&p.photo);

  // Without a readable file there is no attribute.
  VxPhoto other(2, String(p.dir.File("other.jpg").c_str()));
  // The folder has no keypoint file for this second image. The failed load returns null and must
  // not leave an empty attribute on the photo, as the next check shows.
  EXPECT_EQ(VxAttributeImgFeature::Load(&other, 3, true), nullptr);
  EXPECT_EQ(other.FirstAttribute(), nullptr);
  EXPECT_FALSE(VxAttributeImgFeature::GetFeatureLevels(&other, counts));
  EXPECT_EQ(VxAttributeImgFeature::Load(nullptr, 3, true), nullptr);

  // Positions only.
  VxAttributeImgFeature_NoDesc* positions = VxAttributeImgFeature_NoDesc::FindOrLoad(&p.photo, 0);
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(positions->GetFeatures().GetLevel(eKpLevel2).size(), 1u);
  EXPECT_EQ(VxAttributeImgFeature_NoDesc::Find(&p.photo), positions);
  VxAttributeImgFeature_NoDesc::Delete(&p.photo);
  EXPECT_EQ(p.photo.FirstAttribute(), nullptr);
}

TEST(VxAttributeImgFeature, ASetReadWithFewerDescriptorLevelsIsReadAgain) {
  PhotoWithKeypoints p;
  // With 0 descriptor levels the keypoints are read but their descriptors stay empty. That is the
  // starting state for the two requests below: one it already meets, and one that forces a second
  // read.
  VxAttributeImgFeature* attribute = VxAttributeImgFeature::Load(&p.photo, 0, true);
  ASSERT_NE(attribute, nullptr);
  EXPECT_TRUE(attribute->GetFeatures().GetLevel(eKpLevel2)[0].m_Descriptor.empty());
  EXPECT_TRUE(attribute->EnsureDescriptors(eKpLevel0));  // enough already
  EXPECT_TRUE(attribute->GetFeatures().GetLevel(eKpLevel2)[0].m_Descriptor.empty());

  // A combined tree needs levels 0 to 2.
  ASSERT_TRUE(attribute->EnsureDescriptors(eKpLevel2));
  for (int level = 0; level < 3; ++level) {
    ASSERT_EQ(attribute->GetFeatures().GetLevel(level).size(), level == 2 ? 2u : 1u);  // read once, not appended
    for (const KeypointN& k : attribute->GetFeatures().GetLevel(level)) EXPECT_EQ(k.m_Descriptor.size(), 128u);
  }
  // Record 1 at (1, 1) is linked to record 3 at (1.5, 1). The link is the address of an element
  // inside the level 2 vector, so it holds only while that vector is not reallocated.
  EXPECT_EQ(attribute->GetFeatures().GetLevel(eKpLevel0)[0].m_PowerPoint,
            &attribute->GetFeatures().GetLevel(eKpLevel2)[0]);

  // Sized by the check only: read with descriptors before use.
  VxAttributeImgFeature::Delete(&p.photo);
  auto* checked = new VxAttributeImgFeature;
  p.photo.AddAttribute(checked);
  ASSERT_TRUE(checked->TestFileExist());
  ASSERT_TRUE(checked->EnsureDescriptors(eKpLevel2));
  // The check has already given the lists their sizes, so a size alone would prove nothing here.
  // The position of record 4 and its 128 elements show that the contents were read too.
  EXPECT_EQ(checked->GetFeatures().GetLevel(eKpLevel2)[1].m_X, 5.0);
  EXPECT_EQ(checked->GetFeatures().GetLevel(eKpLevel2)[1].m_Descriptor.size(), 128u);
}
