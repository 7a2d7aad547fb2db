// GeoTIFF data: the record of an orthophoto, its listing, the tag set it
// writes and reads, the resolutions, turning the tie points, the ".FTZ" side
// file, and the fields on disk (written to a TIFF, read back with the image,
// and checked with listgeo).

#include "ImageFixtures.h"

#include "imaging/IGImageTag.h"
#include "imaging/geotiff/VxGeoTiffData.h"
#include "imaging/geotiff/VxGeoTiffFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Three corners of a 200 × 100 raster at 0.01 per pixel: 200 columns add 2 to the easting and 100
// rows take 1 off the northing. The fractions .4 and .6 make the side file round one coordinate
// down and the other up.
VxGeoTiffData Orthophoto() {
  VxGeoTiffData data;
  data.InitKeyDirectory();
  data.SetModelType(1);
  data.SetRasterType(1);
  data.SetPixelScale(0.01, 0.01, 0);
  data.AddTiePoint(0, 0, 0, 4500000.4, 5600000.6, 410);
  data.AddTiePoint(200, 0, 0, 4500002.4, 5600000.6, 410);
  data.AddTiePoint(200, 100, 0, 4500002.4, 5599999.6, 410);
  return data;
}

// Numbers are listed with six significant digits, so 4500000.4 and 4500002.4 both read 4.5e+06.
// Comparing with this text proves the keys, the raster positions and the number of points, but not
// the exact model coordinates.
const char* const kOrthophotoListing =
    "GeoTIFF Version 1 Revision 1.8\n"
    "Number of Tags: 2\n"
    "\n"
    "GTModelTypeGeoKey      ModelTypeProjected     \n"
    "GTRasterTypeGeoKey     RasterPixelIsArea      \n"
    "\n"
    "ModelTiepointTag:\n"
    "(0 0 0) -> (4.5e+06 5.6e+06 410)\n"
    "(200 0 0) -> (4.5e+06 5.6e+06 410)\n"
    "(200 100 0) -> (4.5e+06 5.6e+06 410)\n"
    "\n"
    "\n"
    "ModelPixelScaleTag:\n"
    "0.01 0.01 0\n";

// Type 5 is TIFF's RATIONAL: two unsigned 32-bit numbers, eight bytes, numerator first.
IGImageTag Rational(unsigned id, std::uint32_t numerator, std::uint32_t denominator) {
  const std::uint32_t value[2] = {numerator, denominator};
  return IGImageTag(id, 5, value, sizeof value);
}

TEST(GeoTiffData, AnOrthophotoRecordListsItsKeysTiePointsAndScale) {
  const VxGeoTiffData data = Orthophoto();
  EXPECT_STREQ(data.GetText().chars(), kOrthophotoListing);

  IGImageTagArray tags;
  EXPECT_EQ(data.WriteTags(tags), 1);
  // Tags appear for the scale, the tie points and the key directory only; the empty double and
  // ASCII parameters produce none.
  ASSERT_EQ(tags.Size(), 3);
  EXPECT_EQ(tags[0].GetId(), 33550u);
  EXPECT_EQ(tags[1].GetId(), 33922u);
  // Three points of six doubles each: raster x, y, z, then model x, y, z.
  EXPECT_EQ(tags[1].GetLength(), 18u * 8);
  EXPECT_EQ(tags[2].GetId(), 34735u);
  EXPECT_EQ(tags[2].GetType(), 3u);
  // A header of four shorts and two keys of four shorts each make 12, the number ReadTags returns
  // below.
  EXPECT_EQ(tags[2].GetLength(), 12u * 2);

  VxGeoTiffData back;
  EXPECT_EQ(back.ReadTags(&tags), 12);
  EXPECT_STREQ(back.GetText().chars(), kOrthophotoListing);
}

TEST(GeoTiffData, ClearedRecordWritesNothing) {
  VxGeoTiffData data = Orthophoto();
  data.Clear();
  IGImageTagArray tags;
  // A tag already in the array must be gone afterwards: WriteTags replaces the contents instead of
  // adding to them.
  tags.Add(IGImageTag(1, 1, "x", 1));
  data.WriteTags(tags);
  EXPECT_EQ(tags.Size(), 0);
  EXPECT_STREQ(data.GetText().chars(), "");
}

TEST(GeoTiffData, ParametersByLocationAndUnknownKeys) {
  VxGeoTiffData data;
  // The first four numbers are the header, the last of them the key count, 4. Each key is then id,
  // location, count and value or index. Location 0 holds the value in place, 34736 points into the
  // doubles and 34737 into the ASCII text; 60000 is an id without a name.
  for (unsigned short v : {1, 1, 0, 4, 3072, 0, 1, 31467, 2057, 34736, 2, 0, 3073, 34737, 6, 0, 60000, 0, 0, 7})
    data.m_KeyDirectory.Add(v);
  data.m_DoubleParams.Add(6378137.0);
  data.m_DoubleParams.Add(298.257);
  data.m_AsciiParams = "GK3|x|";
  const std::string text = data.GetText().chars();
  EXPECT_NE(text.find("ProjectedCSTypeGeoKey  "), std::string::npos) << text;
  // Names are padded to 23 characters. This one is exactly that long, so its value follows without
  // a space.
  EXPECT_NE(text.find("GeogSemiMajorAxisGeoKey6.37814e+06 298.257 \n"), std::string::npos) << text;
  // Six characters are referred to, "GK3|x|"; the closing bar is dropped, while the one inside
  // stays.
  EXPECT_NE(text.find("PCSCitationGeoKey      GK3|x \n"), std::string::npos) << text;
  EXPECT_NE(text.find("60000                  7                      \n"), std::string::npos) << text;
}

TEST(GeoTiffData, TagsOfAnotherTypeAreIgnored) {
  IGImageTagArray tags;
  const double scale[3] = {1, 2, 3};
  tags.Add(IGImageTag(33550, 11, scale, sizeof scale));  // float, not double
  tags.Add(IGImageTag(34737, 7, "abc", 4));
  VxGeoTiffData data;
  // Type 11 is FLOAT and type 7 UNDEFINED, where DOUBLE and ASCII are expected. The type alone
  // decides, although the 24 bytes of scale would suit three doubles.
  EXPECT_EQ(data.ReadTags(&tags), 0);
  EXPECT_TRUE(data.m_PixelScale.IsEmpty());
  EXPECT_TRUE(data.m_AsciiParams.empty());
}

TEST(GeoTiffData, ResolutionsAndSideFileLines) {
  struct Case {
    std::uint32_t numerator, denominator;
    const char* listed;
    const char* line15;
  } const cases[] = {{300, 1, "300", "300.000000"}, {1, 3, "0.333333", "0.333333"}, {7, 0, "0", "0.000000"}};
  // A zero denominator must give 0 and not a division: 7/0 is listed as "0". The listing uses the
  // short form and the side file six decimals, so 300/1 appears as "300" and as "300.000000".
  for (const Case& c : cases) {
    IGImageTagArray tags;
    tags.Add(Rational(10282, c.numerator, c.denominator));
    VxGeoTiffData data;
    data.ReadTags(&tags);
    EXPECT_EQ(std::string(data.GetText().chars()), std::string("\nX Pixel Size: ") + c.listed + "\n");
    GisInfoFTZ info;
    data.FillGisInfo(info);
    // Lines count from 0, which makes this the sixteenth line of the side file.
    EXPECT_STREQ(info.GetLine(15).chars(), c.line15);
  }
  IGImageTagArray tags;
  tags.Add(Rational(10283, 2, 1));
  tags.Add(IGImageTag(10282, 3, "\x01\x00", 2));  // not a rational: not listed, but there
  VxGeoTiffData data;
  data.ReadTags(&tags);
  EXPECT_STREQ(data.GetText().chars(), "\nY Pixel Size: 2\n");
}

TEST(GeoTiffData, PixelScaleIsSetOnce) {
  VxGeoTiffData data;
  data.SetPixelScale(1, 2, 3);
  data.SetPixelScale(4, 5, 6);
  // Still three values, not six: the second call neither replaces nor appends.
  ASSERT_EQ(data.m_PixelScale.Size(), 3);
  EXPECT_EQ(data.m_PixelScale[0], 1);
}

TEST(GeoTiffData, TiePointsTurn) {
  VxGeoTiffData same = Orthophoto();
  same.RotateTiePoints(1, 1);
  EXPECT_STREQ(same.GetText().chars(), kOrthophotoListing);

  VxGeoTiffData two;
  two.AddTiePoint(0, 0, 0, 1, 2, 3);
  two.AddTiePoint(5, 0, 0, 6, 2, 3);
  const String before = two.GetText();
  // Two points do not describe a turned raster, so the record must stay as it was. The small
  // coordinates appear in full in the listing, which would show a change.
  two.RotateTiePoints(0, 1);
  EXPECT_STREQ(two.GetText().chars(), before.chars());

  // A 200 × 100 raster of a 2 × 1 field turned by a quarter: 100 × 200.
  VxGeoTiffData data;
  data.AddTiePoint(0, 0, 0, 10, 20, 0);
  data.AddTiePoint(200, 0, 0, 12, 20, 0);
  data.AddTiePoint(200, 100, 0, 12, 19, 0);
  data.RotateTiePoints(0, 1);
  ASSERT_EQ(data.m_TiePoints.Size(), 18);
  // Point k starts at index 6 * k, so 6 is the raster column of the second point and 13 the raster
  // row of the third.
  EXPECT_NEAR(data.m_TiePoints[6], 100, 1e-9);   // c: the old side from corner 3 to corner 0
  EXPECT_NEAR(data.m_TiePoints[13], 200, 1e-9);  // d
  // Every new raster corner keeps its distance to the others as in the model (0.01 per pixel).
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      // Distances do not depend on where the turned raster has its origin. For the first two
      // points one side is 100 pixels, which must match 1 unit in the model.
      const double dr = std::hypot(data.m_TiePoints[6 * a] - data.m_TiePoints[6 * b],
                                   data.m_TiePoints[6 * a + 1] - data.m_TiePoints[6 * b + 1]);
      const double dm = std::hypot(data.m_TiePoints[6 * a + 3] - data.m_TiePoints[6 * b + 3],
                                   data.m_TiePoints[6 * a + 4] - data.m_TiePoints[6 * b + 4]);
      EXPECT_NEAR(dr * 0.01, dm, 1e-9);
    }
}

TEST(GeoTiffData, SideFileLinesAndBytes) {
  const VxGeoTiffData data = Orthophoto();
  GisInfoFTZ info;
  data.FillGisInfo(info);
  info.SetWidth(200);
  info.SetHeight(100);
  // 4500000.4 rounds down and 5600000.6 up; the decimal point stays without digits after it.
  EXPECT_STREQ(info.GetLine(13).chars(), "4500000.");
  EXPECT_STREQ(info.GetLine(14).chars(), "5600001.");
  VxScratchFolder folder;
  ASSERT_TRUE(info.WriteFile(folder.File("ortho.tif").c_str()));
  EXPECT_EQ(VxReadBytes(folder.File("ortho.FTZ")),
            "0\r\n0\r\n3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n200\r\n100\r\n0\r\n4500000.\r\n5600001.\r\n"
            "0.010000\r\n0\r\n0\r\n0\r\n0\r\n");
  // The parent folder does not exist, so the file can't be opened and the call reports false.
  EXPECT_FALSE(info.WriteFile(folder.File("missing/ortho.tif").c_str()));
}

// GoogleTest makes a new fixture object for each test, so each starts with its own folder and a
// TIFF without GeoTIFF fields. m_Folder has to be declared before m_Path, whose initializer uses
// it.
class GeoTiffFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Magick::Image image = VxGradientImage(40, 20);
    image.write(m_Path);
  }
  VxScratchFolder m_Folder;
  std::string m_Path = m_Folder.File("ortho.tif");
};

TEST_F(GeoTiffFile, FieldsWrittenToATiffComeBackWithTheImage) {
  IGImageTagArray written;
  Orthophoto().WriteTags(written);
  ASSERT_TRUE(WriteGeoTiffTags(m_Path, written));

  IGImageTagArray read;
  ASSERT_TRUE(ReadGeoTiffTags(m_Path, read));
  VxGeoTiffData back;
  back.ReadTags(&read);
  EXPECT_STREQ(back.GetText().chars(), kOrthophotoListing);

  RecordingImage image;
  // The same fields must also arrive through the normal image reader, and the picture must still
  // decode after its file was changed.
  ASSERT_TRUE(image.ReadImageFile(m_Path));
  EXPECT_EQ(image.columns(), 40u);
  VxGeoTiffData fromImage;
  fromImage.ReadTags(&image.GetTagSet(0));
  EXPECT_STREQ(fromImage.GetText().chars(), kOrthophotoListing);
}

TEST_F(GeoTiffFile, ListgeoNamesTheSameKeys) {
  IGImageTagArray written;
  Orthophoto().WriteTags(written);
  ASSERT_TRUE(WriteGeoTiffTags(m_Path, written));
  // The shell's "command -v" fails when the program is not found. Skipping only here means that
  // writing the tags is checked on every machine.
  if (std::system("command -v listgeo > /dev/null 2>&1") != 0) GTEST_SKIP() << "listgeo is not installed";
  const std::string out = m_Folder.File("listgeo.txt");
  // listgeo fails at the end for a model without a coordinate system; the keys come first.
  std::system(("listgeo -no_norm '" + m_Path + "' > '" + out + "' 2>&1").c_str());
  const std::string listing = VxReadBytes(out);
  EXPECT_NE(listing.find("GTModelTypeGeoKey (Short,1): ModelTypeProjected"), std::string::npos) << listing;
  EXPECT_NE(listing.find("GTRasterTypeGeoKey (Short,1): RasterPixelIsArea"), std::string::npos) << listing;
  // Six values for each of three points; the scale below is one row of three.
  EXPECT_NE(listing.find("ModelTiepointTag (6,3):"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ModelPixelScaleTag (1,3):"), std::string::npos) << listing;
}

TEST_F(GeoTiffFile, FilesThatAreNoTiffAreLeftAlone) {
  const std::string text = m_Folder.File("plain.txt");
  VxWriteBytes(text, "not a tiff");
  IGImageTagArray tags;
  EXPECT_FALSE(ReadGeoTiffTags(text, tags));
  EXPECT_FALSE(WriteGeoTiffTags(text, tags));
  // The refused write must not have touched a single byte of the file.
  EXPECT_EQ(VxReadBytes(text), "not a tiff");
  EXPECT_FALSE(WriteGeoTiffTags(m_Folder.File("none.tif"), tags));
  IGImageTagArray none;
  // Having no fields is a success with an empty array, unlike a file that is no TIFF, which gives
  // false.
  EXPECT_TRUE(ReadGeoTiffTags(m_Path, none));  // a TIFF without the fields
  EXPECT_EQ(none.Size(), 0);
}

}  // namespace
