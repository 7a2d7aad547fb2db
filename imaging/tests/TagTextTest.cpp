// Names and value texts of image tags, the labels of the EXIF items, the
// rows of a photo's EXIF list, its summaries and the camera line.

#include "imaging/IGImageTag.h"
#include "imaging/exif/ExifTagText.h"
#include "imaging/tags/VxImageTagText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The element type sets the width of each value, and the length passed on is in bytes, not in
// elements: three doubles give 24. The bytes keep the host's byte order. The vector ends with this
// call, so the tag returned is usable only because it holds its own copy of them.
template <class T>
IGImageTag TagOf(std::uint32_t id, std::uint32_t type, std::vector<T> values) {
  return IGImageTag(id, type, values.data(), values.size() * sizeof(T));
}

TEST(ImageTagText, Names) {
  EXPECT_EQ(VxImageTagNameCount(), 408);
  EXPECT_EQ(VxImageTagName(34735), "GeoKeyDirectoryTag");
  // An id without a table entry still gets a text, built from the number itself.
  EXPECT_EQ(VxImageTagName(42), "(42) ??");
  EXPECT_EQ(VxImageTagName(10282), "XRESNUMERATOR");
  EXPECT_EQ(VxImageTagName(11282), "XRESDENOMINATOR");
  EXPECT_EQ(VxImageTagName(1800), "KEY1");  // the first of two entries with 1800
  EXPECT_EQ(IGImageTag(33922, 12, nullptr, 0).GetTagName(), "ModelTiepointTag");
}

// Every number is followed by a blank and a rational by one more, so the trailing blanks in the
// expected texts count. A float gets six decimals, a double six significant digits, which turns
// 4500000.5 into 4.5e+06. Text stops at the first NUL or at the tag's length, whichever comes
// first, and for type 13 also at the byte 0x80. Types 0 and 15 give an empty text even with data
// present. The odd-byte case reads 1 and 2 in little-endian order: 1 + 2 * 256 = 513.
TEST(ImageTagText, ValuesByType) {
  struct Case {
    IGImageTag tag;
    const char* text;
  } const cases[] = {
      {TagOf<std::uint32_t>(1, 5, {300, 1}), "300 1  "},
      {TagOf<std::int32_t>(1, 10, {-3, 4, 5, 6}), "-3 4  5 6  "},
      {TagOf<std::uint8_t>(1, 1, {7, 200}), "7 200 "},
      {TagOf<std::uint16_t>(1, 3, {1, 65535}), "1 65535 "},
      {TagOf<std::int16_t>(1, 8, {-2}), "-2 "},
      {TagOf<std::uint32_t>(1, 4, {4000000000u}), "4000000000 "},
      {TagOf<std::int32_t>(1, 9, {-5}), "-5 "},
      {TagOf<float>(1, 11, {1.5f}), "1.500000 "},
      {TagOf<double>(1, 12, {0.25, 4500000.5}), "0.25 4.5e+06 "},
      {IGImageTag(1, 2, "Kamera\0rest", 11), "Kamera"},
      {IGImageTag(1, 2, "ohne Ende", 4), "ohne"},
      {IGImageTag(1, 13,
                  "ab\x80"
                  "cd",
                  5),
       "ab"},
      {IGImageTag(1, 0, "x", 1), ""},
      {IGImageTag(1, 15, "xxxx", 4), ""},
      {IGImageTag(1, 3, nullptr, 0), ""},
      {TagOf<std::uint8_t>(1, 3, {1, 2, 3}), "513 "},  // a short value's odd byte is left out
  };
  for (const Case& c : cases) EXPECT_EQ(c.tag.GetValueText(), c.text) << c.tag.GetType();
}

// Both calls have to build their text without a buffer shared between threads; otherwise one
// thread would now and then read the other's name or value. Each thread writes only its own
// element of ok, and the elements are read after both joins, so the flags need no lock.
TEST(ImageTagText, TextsFromTwoThreadsAtOnce) {
  const IGImageTag rational = TagOf<std::uint32_t>(10282, 5, {300, 1});
  const IGImageTag doubles = TagOf<double>(33550, 12, {0.5, 0.5, 0});
  bool ok[2] = {true, true};
  auto run = [&](int which) {
    for (int i = 0; i < 2000; ++i) {
      const IGImageTag& tag = which == 0 ? rational : doubles;
      const std::string name = tag.GetTagName();
      const std::string value = tag.GetValueText();
      if (which == 0 ? (name != "XRESNUMERATOR" || value != "300 1  ")
                     : (name != "ModelPixelScaleTag" || value != "0.5 0.5 0 "))
        ok[which] = false;
    }
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_TRUE(ok[0]);
  EXPECT_TRUE(ok[1]);
}

// Two items may share a label, and leading blanks belong to the text, as in the 35mm line that is
// indented below the focal length. Numbers without a label, here 4 and 80, give an empty text
// rather than the "---" of ExifTagNone.
TEST(ExifTagText, Labels) {
  EXPECT_EQ(GetExifText(ExifTagNone), "---");
  EXPECT_EQ(GetExifText(ExifTagDateTime), "Datum Aufnahme");
  EXPECT_EQ(GetExifText(ExifTagDateTimeOriginal), "Datum Aufnahme");
  EXPECT_EQ(GetExifText(ExifTagFocalLength35mm), "  Entspricht 35mm Kleinbild");
  EXPECT_EQ(GetExifText(ExifTagGpsAltitude), "GPS Altitude");
  EXPECT_EQ(GetExifText(ExifTagIptcCaption), "IPTC Caption");
  EXPECT_EQ(GetExifText(static_cast<eExifTag>(61)), "IPTC Special Instruction");
  EXPECT_EQ(GetExifText(ExifTagIptcLast), "IPTC Imagetype");
  EXPECT_EQ(GetExifText(static_cast<eExifTag>(4)), "");
  EXPECT_EQ(GetExifText(static_cast<eExifTag>(80)), "");
  EXPECT_EQ(VxExifAssignTags().size(), 7u);
}

// Base record for the tests below. They change single fields of it, so a field not set here keeps
// the value ExifInfo's constructor gives it.
ExifInfo Camera() {
  ExifInfo info;
  info.IsExif = 1;
  std::strcpy(info.CameraMake, "Canon");
  std::strcpy(info.CameraModel, "Canon EOS 5D");
  info.Width = 4368;
  info.Height = 2912;
  info.IsColor = 1;
  info.FocalLength = 24;
  info.FocalLength35mmEquiv = 24;
  info.CCDWidth = 35.8f;
  info.CCDHeight = 23.9f;
  return info;
}

// A row with an empty label continues the row above it. The result holds the labelled row's value
// and then those of the unlabelled rows up to the next label: "Blitz verwendet" with "Ja",
// followed by an unlabelled "Automatisch", gives both. A label that is missing from the list gives
// an empty vector.
std::vector<std::string> Values(const VxPropRows& rows, const std::string& label) {
  std::vector<std::string> values;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == label) {
      values.push_back(rows[i].second);
      for (size_t j = i + 1; j < rows.size() && rows[j].first.empty(); ++j) values.push_back(rows[j].second);
    }
  return values;
}

TEST(ExifTagText, RowsOfTheList) {
  // An empty values list means that the row must be absent, which differs from a list holding one
  // empty text. The flash cases are bit fields: 0x19 is fired (bit 0) plus automatic (bits 3 and
  // 4). 0x67 is fired, light returned (bits 1 and 2), no flash function (bit 5) and red-eye
  // reduction (bit 6). 0x10 lacks bit 0, so "Nein" stands alone and the other bits add no rows.
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*set)(ExifInfo&);
    const char* label;
    std::vector<std::string> values;
  } const cases[] = {
      {"flash fired, automatic",
       [](ExifInfo& i) { i.FlashUsed = 0x19; },
       "Blitz verwendet",
       {"Ja", "Automatisch", "Blitz vorhanden", "Rote Augenkorrektur nicht vorhanden"}},
      {"flash returned, no flash function",
       [](ExifInfo& i) { i.FlashUsed = 0x67; },
       "Blitz verwendet",
       {"Ja", "Blitzlicht empfangen", "Kein Blitz vorhanden", "Rote Augenkorrektur vorhanden"}},
      {"flash not fired", [](ExifInfo& i) { i.FlashUsed = 0x10; }, "Blitz verwendet", {"Nein"}},
      {"short exposure", [](ExifInfo& i) { i.ExposureTime = 0.004f; }, "Verschlusszeit", {"0.004 s (1/250)"}},
      {"long exposure", [](ExifInfo& i) { i.ExposureTime = 0.8f; }, "Verschlusszeit", {"0.800 s"}},
      {"inch",
       [](ExifInfo& i) {
         // ResolutionUnit is the length of the unit in millimetres, so 72 per 25.4 mm stays 72
         // DPI.
         i.XResolution = 72;
         i.ResolutionUnit = 25.4f;
       },
       "X Auflösung (DPI)",
       {"72"}},
      {"centimetre",
       [](ExifInfo& i) {
         // 28 dots per 10 mm are 28 * 25.4 / 10 = 71.12 DPI, shown as 71.
         i.XResolution = 28;
         i.ResolutionUnit = 10;
       },
       "X Auflösung (DPI)",
       {"71"}},
      {"infinity", [](ExifInfo& i) { i.Distance = -1; }, "Fokus", {"Unendlich"}},
      {"distance", [](ExifInfo& i) { i.Distance = 3.5f; }, "Fokus", {"3.50 m"}},
      {"light 16", [](ExifInfo& i) { i.LightSource = 16; }, "Lichtquelle", {"Tageslicht"}},
      {"light 24", [](ExifInfo& i) { i.LightSource = 24; }, "Lichtquelle", {"Studio Tungsten"}},
      {"metering and program",
       [](ExifInfo& i) {
         // The second expected value is an unlabelled row with an empty text that follows
         // "Matrix".
         i.MeteringMode = 5;
         i.ExposureProgram = 7;
       },
       "Belichtungsmessung",
       {"Matrix", ""}},
      {"quality", [](ExifInfo& i) { i.CompressionLevel = 4; }, "Jpeg Qualität", {"Fein"}},
      {"iso", [](ExifInfo& i) { i.ISOequivalent = 5; }, "ISO Äquivalent", {" 5"}},
      {"grey", [](ExifInfo& i) { i.IsColor = 0; }, "Aufnahme", {"Schwarzweiss"}},
      {"orientation 1", [](ExifInfo& i) { i.Orientation = 1; }, "Orientierung", {}},
      {"orientation 6", [](ExifInfo& i) { i.Orientation = 6; }, "Orientierung", {"6"}},
      {"size", [](ExifInfo&) {}, "Breite * Höhe", {"4368 * 2912"}},
      {"ccd", [](ExifInfo&) {}, "CCD Breite", {"35.800 * 23.900 mm"}},
      {"comment with line feeds", [](ExifInfo& i) { std::strcpy(i.Comments, "a\nb"); }, "Kommentar", {"a b"}},
      {"comment in Windows-1252",
       [](ExifInfo& i) {
         // The literal is split because the hex escape would otherwise take the "e" as a further
         // digit. The bytes FC and DF must come out as the UTF-8 text for ü and ß.
         std::strcpy(i.Comments,
                     "Gr\xfc\xdf"
                     "e");
       },
       "Kommentar",
       {"Grüße"}},
      {"comment in UTF-16",
       [](ExifInfo& i) {
         // Little-endian UTF-16: E4 00 is ä, 58 00 is X, and 00 00 ends the text. It is copied
         // with memcpy because strcpy would stop at the zero byte after E4. The count of 3
         // includes the terminator.
         std::memcpy(i.Comments, "\xe4\x00X\x00\0\0", 6);
         i.CommentWidthchars = 3;
       },
       "Kommentar",
       {"äX"}},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one case's changes out of the next.
    ExifInfo info = Camera();
    c.set(info);
    EXPECT_EQ(Values(VxExifRows(info), c.label), c.values) << c.what;
  }
}

TEST(ExifTagText, IptcAndGpsRows) {
  ExifInfo info = Camera();
  // Caption is filled and gets its row, while Keywords stays empty and must get none although IPTC
  // data is present.
  info.IptcPresent = 1;
  info.IptcVersion = 4;
  std::strcpy(info.Caption, "Fassade");
  info.GpsInfoPresent = 1;
  std::strcpy(info.GpsLat, "N 48d 30m 0.00s");
  std::strcpy(info.GpsLong, "W 11d 30m 0.00s");
  info.GpsLatDeg = 48;
  info.GpsLatMin = 30;
  info.GpsLongDeg = 11;
  info.GpsLongMin = 30;
  info.GpsAltitude = 500;
  const VxPropRows rows = VxExifRows(info);
  EXPECT_EQ(Values(rows, "Version"), std::vector<std::string>{"4"});
  EXPECT_EQ(Values(rows, "Caption"), std::vector<std::string>{"Fassade"});
  EXPECT_TRUE(Values(rows, "Keywords").empty());
  // Stops the test here if the row is missing, since the lines below index the first value.
  ASSERT_EQ(Values(rows, "UTM").size(), 1u);
  // 48.5 N, 11.5 W: zone 29, band U.
  EXPECT_EQ(Values(rows, "UTM")[0].substr(0, 4), "29U ");
  // " 500.0m" has seven characters, so this compares the end of the text whatever the coordinates
  // before it are.
  EXPECT_EQ(Values(rows, "UTM")[0].substr(Values(rows, "UTM")[0].size() - 7), " 500.0m");

  // Only the number changes while GpsLat still reads 48 degrees, so the row is computed from the
  // numeric fields. With the 30 minutes the latitude is 85.5, beyond the 84 degrees north where
  // UTM ends.
  info.GpsLatDeg = 85;  // outside the grid: the zero point
  EXPECT_EQ(Values(VxExifRows(info), "UTM")[0], "00 500.0m");
}

TEST(ExifTagText, SummariesAndCameraLine) {
  const ExifInfo info = Camera();
  EXPECT_EQ(GetExifCameraModel(&info), "Kamera Modell Canon EOS 5D");
  EXPECT_EQ(GetExifLensInfo(&info), "Brennweite: 24.0 mm\nEntspricht 35mm Kleinbild: 24.0 mm");
  EXPECT_EQ(GetExifCCDInfo(&info), "CCD: 35.8000 * 23.9000 mm");
  EXPECT_EQ(GetExifCameraModel(static_cast<const ExifInfo*>(nullptr)), "");
  // A record without lens or sensor data gives an empty text, not a line of zeros.
  ExifInfo empty;
  EXPECT_EQ(GetExifLensInfo(&empty), "");
  EXPECT_EQ(GetExifCCDInfo(&empty), "");

  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the string it points to.
  const std::string saved = old != nullptr ? old : "C";
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // The line must show decimal points even while the German locale is active.
  EXPECT_EQ(VxExifCameraLine(info), "{ \"Canon EOS 5D\" 0 \"Canon EOS 5D\"   4368   2912  35.800 23.900 }");
  // The comma can be checked only where the system has the German locale; elsewhere setlocale
  // fails and leaves the old one in force.
  if (german) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1,5");  // the locale is back after the line
  }
  // The locale belongs to the whole process, so later tests would inherit it.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
