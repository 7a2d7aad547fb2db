// Taking single measurements out of photos through the lookup gives, step by
// step, what the photos' own search and removal give.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compute/orient/VxPhotoImoLookup.h"
#include "core/model/VxPhoto.h"

namespace {

// Photos by number, each with its measurements' point numbers in list order.
using PhotoMeasurements = std::pair<unsigned int, std::vector<unsigned int>>;

// Called twice with the same data, it builds two equal lists that share no points.
void Fill(VxPhotoList& photos, const std::vector<PhotoMeasurements>& given) {
  for (const PhotoMeasurements& s : given) {
    auto* photo = new VxPhoto();
    photo->SetId(s.first);
    // x tells the place in the list apart, y the photo.
    double place = 0;
    // Photo 3 with {4, 8, 4, 4} gets 4/1/3, 8/2/3, 4/3/3 and 4/4/3 in the form Lists prints, so
    // points of one number stay distinguishable.
    for (unsigned int id : s.second) photo->GetImoList()->Add(new VxPoint(id, ++place, s.first * 1.0));
    photos.Add(photo);
  }
}

// Writes number/x/y for each measurement in list order, so a wrong removal among equal numbers
// shows as a different x.
std::string Lists(const VxPhotoList& photos) {
  std::string text;
  for (const VxPhoto* photo = photos.First(); photo; photo = photo->Next()) {
    text += std::to_string(photo->GetId()) + ":";
    for (const VxPoint* p = photo->FirstImo(); p; p = p->Next())
      text += " " + std::to_string(p->GetId()) + "/" + std::to_string(static_cast<int>(p->X)) + "/" +
              std::to_string(static_cast<int>(p->Y));
    text += ";";
  }
  return text;
}

}  // namespace

TEST(VxPhotoImoLookup, SubtractsWhatThePhotosOwnSearchSubtracts) {
  struct Case {
    const char* name;
    std::vector<PhotoMeasurements> photos;
    std::vector<std::pair<unsigned int, unsigned int>> takes;  // photo, point
  };
  const Case cases[] = {
      {"sorted lists", {{1, {1, 2, 3}}, {2, {2, 3, 4}}}, {{1, 2}, {2, 2}, {1, 1}, {2, 4}, {1, 3}}},
      {"unsorted list", {{5, {9, 3, 7, 1}}}, {{5, 7}, {5, 9}, {5, 1}, {5, 3}}},
      {"a point twice in one photo: the first goes first", {{3, {4, 8, 4, 4}}}, {{3, 4}, {3, 4}, {3, 8}, {3, 4}}},
      {"missing photo, missing point, taken twice", {{1, {1, 2}}}, {{7, 1}, {1, 5}, {1, 2}, {1, 2}}},
      {"two photos of one number: the first is the photo", {{4, {1, 2}}, {4, {1, 3}}}, {{4, 1}, {4, 3}, {4, 1}}},
  };
  for (const Case& c : cases) {
    VxPhotoList viaLookup, viaPhotos;
    Fill(viaLookup, c.photos);
    Fill(viaPhotos, c.photos);
    // One lookup serves all takes of a case, so whatever it remembers has to stay right after each
    // removal.
    VxPhotoImoLookup lookup(viaLookup);
    int step = 0;
    for (const auto& [photoId, id] : c.takes) {
      ++step;
      VxPoint* got = lookup.Subtract(photoId, id);
      VxPhoto* photo = viaPhotos.Find(photoId);
      // Find gives the photo the lookup has to agree with; a missing photo counts as no
      // measurement.
      VxPoint* expected = photo ? photo->SubtractImo(id) : nullptr;
      // Stops here on a mismatch, since the comparisons below read through both pointers.
      ASSERT_EQ(got != nullptr, expected != nullptr) << c.name << ", step " << step;
      if (got) {
        EXPECT_EQ(got->GetId(), expected->GetId()) << c.name << ", step " << step;
        EXPECT_EQ(got->X, expected->X) << c.name << ", step " << step;
        EXPECT_EQ(got->Y, expected->Y) << c.name << ", step " << step;
      }
      // A subtracted point belongs to the caller. Lists runs after the deletion, so neither list
      // may still hold the point.
      delete got;
      delete expected;
      EXPECT_EQ(Lists(viaLookup), Lists(viaPhotos)) << c.name << ", step " << step;
    }
  }
}
