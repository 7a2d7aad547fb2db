/*
 * Tests how a camera is chosen for a photo: first by focal length within 2.6 mm, then, if several
 * cameras remain, by comparing names. The focal length and assignment text of a photo come from
 * TestExif(), a map shared by the fixture and the reader it registers; MakePhoto fills the map and
 * Assign reads it back by photo id. A photo must therefore be made by MakePhoto before it is
 * assigned. The name clean-up and the edit distance are also tested directly, without the fixture.
 */
#include "compute/project/VxAssignCamera.h"

#include <gtest/gtest.h>

#include <map>

#include "compute/project/VxPhotoExifAccess.h"
#include "compute/project/VxProject.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"

namespace {

// EXIF data per photo id, read through the registered reader.
std::map<unsigned int, VxPhotoExifForCamera>& TestExif() {
  static std::map<unsigned int, VxPhotoExifForCamera> exif;
  return exif;
}

// Looks the photo up by its id alone, so a copy held in a project finds the same data. An id
// without an entry yields default data instead of an error.
class TestExifAccess : public VxPhotoExifAccess {
 public:
  VxPhotoExifForCamera ReadForCamera(const VxPhoto* photo) override {
    const auto it = TestExif().find(photo->GetId());
    return it == TestExif().end() ? VxPhotoExifForCamera() : it->second;
  }
  void CopyExif(const VxPhoto&, VxPhoto&) override {}
};

class AssignCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestExif().clear();
    // Register hands back the reader that was active before. TearDown must put it back, because
    // m_Access is a member and dies with the fixture.
    m_Previous = VxPhotoExifAccess::Register(&m_Access);
  }
  void TearDown() override { VxPhotoExifAccess::Register(m_Previous); }

  void AddCamera(unsigned int id, double c, const char* name) { m_Cameras.Add(VxCamera(id, c, 0, 0, 0, 0, 0, name)); }
  VxPhoto MakePhoto(unsigned int id, double focal, const char* text = "", const char* reseau = "") {
    // Replaces an earlier entry of the same id, so the photos of one test need different ids.
    TestExif()[id] = VxPhotoExifForCamera{focal, text};
    VxPhoto photo(id);
    photo.SetReseauData(VxReseauDataDesc(reseau, 0));
    return photo;
  }

  VxCameraList m_Cameras;
  TestExifAccess m_Access;
  VxPhotoExifAccess* m_Previous = nullptr;
};

TEST_F(AssignCameraTest, CandidatesByFocalLengthAndName) {
  AddCamera(1, 24.0, "Nikon D800 24mm");
  AddCamera(2, 26.6, "Canon EOS 5D 24mm");  // 24 + 2.6: still a candidate
  AddCamera(3, 35.0, "Canon EOS 5D 35mm");
  VxAssignCamera assign;

  VxPhoto noExif = MakePhoto(10, 0.0);
  noExif.SetCamera(VxCamera(7, 50.0, 0, 0, 0, 0, 0, "kept"));
  // A focal length of 0 selects nothing, and the failed call leaves camera 7 in place.
  EXPECT_FALSE(assign.Assign(&noExif, &m_Cameras));
  EXPECT_EQ(noExif.GetCamera().GetId(), 7u);

  // One candidate: the names are not compared.
  VxPhoto single = MakePhoto(11, 35.2, "Sony");
  EXPECT_TRUE(assign.Assign(&single, &m_Cameras));
  EXPECT_EQ(single.GetCamera().GetId(), 3u);

  // None within 2.6 mm.
  VxPhoto none = MakePhoto(12, 80.0);
  EXPECT_FALSE(assign.Assign(&none, &m_Cameras));

  // Several: the name nearest to the assignment text and réseau name.
  VxPhoto canon = MakePhoto(13, 24.0, "Canon", "EOS 5D");
  // Camera 3 also carries "Canon EOS 5D" in its name, but at 35 mm it is 11 mm off and drops out
  // before names count.
  EXPECT_TRUE(assign.Assign(&canon, &m_Cameras));
  EXPECT_EQ(canon.GetCamera().GetId(), 2u);

  // An assignment text no candidate contains: the first candidate.
  VxPhoto other = MakePhoto(14, 24.0, "Pentax", "Nikon");
  EXPECT_TRUE(assign.Assign(&other, &m_Cameras));
  EXPECT_EQ(other.GetCamera().GetId(), 1u);

  // Without a text the réseau name alone decides.
  VxPhoto byReseau = MakePhoto(15, 24.0, "", "Canon EOS 5D");
  EXPECT_TRUE(assign.Assign(&byReseau, &m_Cameras));
  EXPECT_EQ(byReseau.GetCamera().GetId(), 2u);

  EXPECT_FALSE(assign.Assign(nullptr, &m_Cameras));
  EXPECT_FALSE(assign.Assign(&byReseau, nullptr));
}

TEST_F(AssignCameraTest, EqualDistancesKeepTheEarlierCamera) {
  AddCamera(1, 24.0, "abcx");
  AddCamera(2, 24.0, "abcy");
  VxAssignCamera assign;
  // "abcz" is one replaced letter away from both "abcx" and "abcy", so only the order in the list
  // can decide.
  VxPhoto photo = MakePhoto(1, 24.0, "", "abcz");
  EXPECT_TRUE(assign.Assign(&photo, &m_Cameras));
  EXPECT_EQ(photo.GetCamera().GetId(), 1u);
}

TEST(AssignCameraNames, FocalLengthTokenAndCase) {
  const struct {
    const char* name;
    const char* compared;
  } cases[] = {
      {"Canon EOS 24mm", "canoneos"},  // blank, digits and "mm" go
      {"Canon EOS 24mm wide", "canoneoswide"},
      {"Zoom x mm", "zoomx"},  // no digits: the blank and "mm"
      {"Lens mm", "lens"},     // "mm" at 5
      {"Lensemm", "lens"},     // the letter before "mm" goes with it
      {"Lensmm", "lensmm"},    // "mm" at 4: kept
      {"12345mm", "12345mm"},  // the walk reaches position 0
      {"A B C", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(VxAssignCamera::ComparableCameraName(c.name), c.compared) << c.name;
}

TEST(AssignCameraNames, EditDistance) {
  const struct {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {
      {"", "abc", 3},           {"abc", "", 3},  {"abc", "abc", 0},   {"abc", "abd", 1},
      {"abc", "abcd", 1},       {"ba", "ab", 2}, {"bacd", "abcd", 2},  // a swap at the start: 2
      {"xyab", "xyba", 1},                                             // a swap further on: 1
      {"kitten", "sitting", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(VxAssignCamera::EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

TEST_F(AssignCameraTest, ProjectFormCountsAssignedPhotos) {
  VxProject project;
  project.GetCameraList()->Add(VxCamera(1, 24.0, 0, 0, 0, 0, 0, "A"));
  VxPhoto a = MakePhoto(1, 24.0);
  VxPhoto b = MakePhoto(2, 24.0);
  b.SetCamera(VxCamera(9, 50.0, 0, 0, 0, 0, 0, "own"));
  VxPhoto c = MakePhoto(3, 0.0);
  project.GetPhotoList()->Add(a);
  project.GetPhotoList()->Add(b);
  project.GetPhotoList()->Add(c);
  VxAssignCamera assign;
  // Without the overwrite flag only photo 1 counts: photo 2 has its own camera and photo 3 has
  // focal length 0.
  EXPECT_EQ(assign.Assign(&project, false), 1u);
  EXPECT_EQ(project.FindPhoto(1)->GetCamera().GetId(), 1u);
  EXPECT_EQ(project.FindPhoto(2)->GetCamera().GetId(), 9u);
  // With the flag photo 1 is assigned and counted again and photo 2 loses camera 9, which makes 2;
  // photo 3 still finds none.
  EXPECT_EQ(assign.Assign(&project, true), 2u);
  EXPECT_EQ(project.FindPhoto(2)->GetCamera().GetId(), 1u);
  EXPECT_EQ(assign.Assign(nullptr, true), 0u);
}

}  // namespace
