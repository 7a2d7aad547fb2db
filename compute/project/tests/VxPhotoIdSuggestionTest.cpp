#include "compute/project/VxPhotoIdSuggestion.h"

#include <gtest/gtest.h>

#include "core/model/VxPhoto.h"

namespace {

struct SuggestionCase {
  const char* path;
  unsigned int id;
};

TEST(PhotoIdSuggestion, DigitsOfTheFileNameInOrder) {
  const SuggestionCase cases[] = {
      {"IMG_0042.JPG", 42},
      {"Bild12a3.tif", 123},
      {"a.jp2", 2},                          // extension digits count
      {"/data/2024/films/DSC_0007.jpg", 7},  // the folders do not
      {"C:\\Fotos 2019\\P1010001.JPG", 1010001},
      {"scan.tiff", 1},  // no digits
      {"", 1},
      {"IMG_0000.JPG", 1},                // zero is no id
      {"img1073741823.jpg", 1073741823},  // the largest id
      {"img1073741824.jpg", 1},           // one above it
      {"9999999999.jpg", 1},
      {"12345678901234567890.jpg", 1},      // twenty digits
      {"00000000000000000000042.jpg", 42},  // leading zeros do not saturate
      {"999999999999999999999999999999999999.tif", 1},
  };
  for (const SuggestionCase& c : cases) EXPECT_EQ(SuggestPhotoIdFromFilename(c.path), c.id) << c.path;
}

TEST(PhotoIdSuggestion, TakenIdGivesTheListsFreeId) {
  VxPhotoList photos;
  EXPECT_EQ(VxNewPhotoIdForFile(photos, "IMG_0042.JPG"), 42u);

  photos.Add(new VxPhoto(42, "IMG_0042.JPG"));
  photos.Add(new VxPhoto(100, "IMG_0100.JPG"));
  photos.Add(new VxPhoto(7, "IMG_0007.JPG"));
  EXPECT_EQ(VxNewPhotoIdForFile(photos, "other/IMG_0042.JPG"), 101u);
  EXPECT_EQ(VxNewPhotoIdForFile(photos, "IMG_0043.JPG"), 43u);
  // Files without digits all suggest 1: the first takes it, the next the
  // free id.
  EXPECT_EQ(VxNewPhotoIdForFile(photos, "front.jpg"), 1u);
  photos.Add(new VxPhoto(1, "front.jpg"));
  EXPECT_EQ(VxNewPhotoIdForFile(photos, "back.jpg"), 101u);
}

}  // namespace
