// The rules of the supplementary measurement window: accuracy colours,
// the photos of the thumbnail strip, the point number typed and stepped,
// the point name, and renumbering a point in its photos, on a copy of the
// sample project (examples/small-block: four oriented photos, measured
// points).

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui2/completion/VxErgMessRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(ErgMessRules, AccuracyColoursBySigma0AgainstMeasureError) {
  const struct {
    bool valid;
    double sigma0;
    QColor field, label;
  } cases[] = {
      {true, 0.01, QColor(0, 204, 0), QColor(0, 170, 0)},
      {true, 0.05, QColor(0, 204, 0), QColor(0, 170, 0)},  // at the limit: still good
      {true, 0.0501, QColor(204, 0, 0), QColor(170, 0, 0)},
      {false, 0.0, QColor(255, 0, 0), QColor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sigma0);
    const VxErgMessColours colours = VxErgMessAccuracyColours(c.valid, c.sigma0, 0.05);
    EXPECT_EQ(colours.field, c.field);
    EXPECT_EQ(colours.label, c.label);
  }
}

TEST(ErgMessRules, NumbersTypedAndStepped) {
  EXPECT_EQ(VxErgMessTypedNumber(0), 1u);
  EXPECT_EQ(VxErgMessTypedNumber(17), 17u);
  EXPECT_EQ(VxErgMessSteppedNumber(1, -1), 2u);
  EXPECT_EQ(VxErgMessSteppedNumber(5, 1), 4u);
  EXPECT_EQ(VxErgMessSteppedNumber(1, 1), 1u);
  EXPECT_EQ(VxErgMessSteppedNumber(0, 1), 1u);
}

TEST(ErgMessRules, NameLosesItsDoubleQuotes) {
  EXPECT_STREQ(VxErgMessPointName(QString::fromUtf8("\"Ecke\" Süd")).chars(), "Ecke Süd");
  EXPECT_STREQ(VxErgMessPointName(QString()).chars(), "");
}

class ErgMessProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(m_Project.Read(VEXA_SOURCE_DIR "/examples/small-block/small-block.pro"), 0);
    ASSERT_GE(m_Project.GetPhotoList()->Count(), 4);
  }
  // The measurements of point id in every photo, as a forward
  // intersection would list them.
  VxPointList RaysOf(unsigned int id) {
    VxPointList rays;
    for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
      if (const VxPoint* imo = photo->FindImo(id)) rays.Add(*imo);
    return rays;
  }
  VxProject m_Project;
};

TEST_F(ErgMessProject, StripShowsEpipolarPhotosOrThePhotosThatSeeThePoint) {
  const VxPoint* point = m_Project.GetCooList()->First();
  ASSERT_NE(point, nullptr);
  std::vector<VxPhoto*> seeing;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    if (photo->FindImo(point->GetId())) seeing.push_back(photo);
  ASSERT_GE(seeing.size(), 2u);
  VxPhoto* second = m_Project.FirstPhoto()->Next();
  auto onlySecond = [second](VxPhoto* photo) { return photo == second; };
  // Fewer than two measurements, or a failed intersection: the epipolar
  // photos, whatever the position.
  EXPECT_EQ(VxErgMessStripPhotos(m_Project, 1, true, *point, onlySecond), std::vector<VxPhoto*>{second});
  EXPECT_EQ(VxErgMessStripPhotos(m_Project, 3, false, *point, onlySecond), std::vector<VxPhoto*>{second});
  EXPECT_TRUE(VxErgMessStripPhotos(m_Project, 1, true, *point, {}).empty());
  // A valid point: the photos that see it.
  const std::vector<VxPhoto*> shown = VxErgMessStripPhotos(m_Project, 3, true, *point, onlySecond);
  for (VxPhoto* photo : seeing) EXPECT_NE(std::find(shown.begin(), shown.end(), photo), shown.end()) << photo->GetId();
  // Far behind every camera: none.
  const VxPoint far(999, point->X, point->Y, point->Z - 1.0e6);
  EXPECT_TRUE(VxErgMessStripPhotos(m_Project, 3, true, far, onlySecond).empty());
}

// Renumbering a point everywhere skips a photo that holds the new number
// already and leaves the object points alone.
TEST_F(ErgMessProject, RenumberAllSkipsPhotosHoldingTheNewNumber) {
  const unsigned int oldId = m_Project.GetCooList()->First()->GetId();
  const VxPointList rays = RaysOf(oldId);
  ASSERT_GE(rays.Count(), 2);
  const unsigned int newId = 9000;
  VxPhoto* holder = m_Project.FindPhoto(rays.First()->GetPhotoId());
  VxPoint taken(newId, 1.0, 2.0, 0.0);
  taken.SetPhotoId(holder->GetId());
  holder->GetImoList()->Add(taken);
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) photo->SetImoSorted();

  EXPECT_EQ(VxErgMessRenumberInPhotos(m_Project, rays, oldId, newId), rays.Count() - 1);
  ASSERT_NE(holder->FindImo(oldId), nullptr);
  EXPECT_DOUBLE_EQ(holder->FindImo(newId)->X, 1.0);
  for (const VxPoint* ray = rays.First()->Next(); ray; ray = ray->Next()) {
    VxPhoto* photo = m_Project.FindPhoto(ray->GetPhotoId());
    EXPECT_EQ(photo->FindImo(oldId), nullptr) << photo->GetId();
    ASSERT_NE(photo->FindImo(newId), nullptr) << photo->GetId();
    EXPECT_EQ(photo->FindSortedImo(newId), photo->FindImo(newId));
  }
  EXPECT_NE(m_Project.GetCooList()->Find(oldId, 0u), nullptr);
  EXPECT_EQ(m_Project.GetCooList()->Find(newId, 0u), nullptr);
  EXPECT_EQ(VxErgMessRenumberInPhotos(m_Project, rays, newId, newId), 0);
}

}  // namespace
