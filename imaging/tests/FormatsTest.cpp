/*
 * Checks the format tables of VexaGmImage: their order, the look-ups into them and the filter
 * texts made from them. The tests rely on an entry's position being its index, since that is how a
 * choice in a file dialog's filter list leads back to a format. Nothing here reads or writes an
 * image.
 */
#include "imaging/VexaGmImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VexaGmImageFormats, NamedKindsComeFirstThenDescriptions) {
  const auto& readable = VexaGmImage::GetReadableVexaGmImageFormats();
  ASSERT_GT(readable.size(), 10u);
  int lastType = GmTypeBMP;
  std::size_t i = 0;
  // Walks the leading block of named types, which may repeat but never fall. It leaves i at the
  // first entry below GmTypeBMP, or at the end.
  for (; i < readable.size() && readable[i].type >= GmTypeBMP; ++i) {
    EXPECT_GE(readable[i].type, lastType) << readable[i].name;
    lastType = readable[i].type;
  }
  EXPECT_EQ(readable[0].type, GmTypeBMP);
  // Starts one past i because each step also looks at the entry before it. Equal descriptions may
  // stand side by side.
  for (std::size_t k = i + 1; k < readable.size(); ++k) {
    EXPECT_LT(readable[k].type, GmTypeBMP) << readable[k].name;
    EXPECT_LE(readable[k - 1].description, readable[k].description);
  }
  for (std::size_t k = 0; k < readable.size(); ++k) EXPECT_EQ(readable[k].index, int(k));
  const auto& writeable = VexaGmImage::GetWriteableVexaGmImageFormats();
  ASSERT_FALSE(writeable.empty());
  for (std::size_t k = 0; k < writeable.size(); ++k) EXPECT_EQ(writeable[k].index, int(k));
}

TEST(VexaGmImageFormats, LookUps) {
  const VexaGmImageFormat* jpeg = VexaGmImage::GetFormatByExtension("JPEG");
  ASSERT_NE(jpeg, nullptr);
  // Comparing the pointers shows that both spellings reach the same table entry, not merely a
  // similar one.
  EXPECT_EQ(VexaGmImage::GetFormatByExtension("jpeg"), jpeg);
  EXPECT_EQ(jpeg->maxWidth, 65535u);
  const VexaGmImageFormat* jpg = VexaGmImage::GetFormatByExtension("jpg");
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(jpg->name, "jpg");
  EXPECT_EQ(jpg->type, GmTypeJPEG);
  ASSERT_NE(VexaGmImage::GetFormatByExtension("jpe"), nullptr);

  // TIF is hidden by the library but listed as TIFF's alias.
  const VexaGmImageFormat* tif = VexaGmImage::GetFormatByExtension("tif");
  ASSERT_NE(tif, nullptr);
  EXPECT_EQ(tif->type, GmTypeTIFF);
  EXPECT_TRUE(tif->multiPage);
  EXPECT_EQ(tif->maxWidth, 0u);
  const VexaGmImageFormat* firstTiff = VexaGmImage::GetFormat(GmTypeTIFF);
  ASSERT_NE(firstTiff, nullptr);
  EXPECT_TRUE(firstTiff->name == "tif" || firstTiff->name == "tiff");
  EXPECT_EQ(VexaGmImage::GetFormat(GmTypeBMP)->type, GmTypeBMP);
  EXPECT_EQ(VexaGmImage::GetFormat(GmTypeUndefined), nullptr);
  EXPECT_EQ(VexaGmImage::GetFormatByExtension("nothing"), nullptr);
  // Only the type is compared, as several JPEG extensions may share one description.
  EXPECT_EQ(VexaGmImage::GetFormatByDescription(jpeg->description)->type, GmTypeJPEG);
  EXPECT_EQ(VexaGmImage::GetFormatByDescription("no such format"), nullptr);
  EXPECT_EQ(VexaGmImage::GetReadFormatByIndex(-1), nullptr);
  EXPECT_EQ(VexaGmImage::GetReadFormatByIndex(0), &VexaGmImage::GetReadableVexaGmImageFormats()[0]);
  EXPECT_EQ(VexaGmImage::GetWriteFormatByIndex(100000), nullptr);
}

TEST(VexaGmImageFormats, FiltersListFormatKAtEntryKPlusOneWhenOpening) {
  const auto& readable = VexaGmImage::GetReadableVexaGmImageFormats();
  const std::vector<std::string> open = VexaGmImage::MakeFilterList(true);
  // The extra entry is the combined filter at the front, which moves format k to k + 1. The save
  // list has none, so there format k stays at k.
  ASSERT_EQ(open.size(), readable.size() + 1);
  // A result of 0 from rfind with start position 0 means that the text begins with the string.
  EXPECT_EQ(open[0].rfind("VEXAMETRIC 10 (", 0), 0u);
  EXPECT_NE(open[0].find("*.tif *.TIF"), std::string::npos);
  for (std::size_t k = 0; k < readable.size(); ++k) {
    const std::string upper = [&] {
      std::string u = readable[k].name;
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return u;
    }();
    // A format named "jpg" ends in "(*.jpg *.JPG)", so both cases match where file names are
    // case-sensitive.
    EXPECT_EQ(open[k + 1], readable[k].description + " (*." + readable[k].name + " *." + upper + ")");
  }
  const auto& writeable = VexaGmImage::GetWriteableVexaGmImageFormats();
  const std::vector<std::string> save = VexaGmImage::MakeFilterList(false);
  ASSERT_EQ(save.size(), writeable.size());
  EXPECT_EQ(save[0].rfind(writeable[0].description, 0), 0u);
}

}  // namespace
