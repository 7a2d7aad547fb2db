// The EXIF reader on JPEGs and TIFFs built by the test writer: tags and
// derived values, GPS, the Canon maker note, IPTC, comments, broken input
// and mutated input.

#include "ExifWriter.h"
#include "ImageFixtures.h"

#include "core/base/VxRand.h"
#include "imaging/exif/Cexif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Field type codes of TIFF directory entries. They set how wide each value is: 1 byte for byte,
// ASCII and undefined, 2 for short, 4 for long, 8 for a rational, which is a numerator and a
// denominator.
constexpr unsigned kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7;

ExifInfo Read(const VxBytes& bytes) { return Cexif::ReadBytes(bytes.data(), bytes.size()); }

// IFD0 with the EXIF directory; build adds entries to either.
struct Layout {
  ExifWriter w;
  int exif;
  // w must stay declared before exif. Members are initialised in declaration order, and exif gets
  // its index by calling w.NewDir().
  explicit Layout(bool motorola) : w(motorola), exif(w.NewDir()) { w.AddDir(0, 34665, exif); }
};

// One row of the table below. build fills a fresh Layout, which is then written as a JPEG and read
// back, and check looks at the record that comes out. A row must work in both byte orders, so
// multi-byte values go through l.w.Short, Long and Rational.
struct TagCase {
  const char* what;
  std::function<void(Layout&)> build;
  std::function<void(const ExifInfo&)> check;
};

const TagCase kTagCases[] = {
    {"texts trimmed",
     [](Layout& l) {
       // The count of 7 covers five letters and two blanks but no terminating NUL, so the reader
       // has to end the string itself as well as trim it.
       l.w.Add(0, 271, kAscii, 7, ExifWriter::Ascii("Canon  "));
       l.w.Add(0, 272, kAscii, 15, ExifWriter::Ascii("Canon EOS 5D\t "));
       // The count of 9 ends on the 0x01 byte, which has to be trimmed like a blank.
       l.w.Add(0, 305, kAscii, 9, ExifWriter::Ascii("Tool 1.0\x01"));
       l.w.Add(l.exif, 0x9000, kUndefined, 4, {'0', '2', '3', '0'});
     },
     [](const ExifInfo& x) {
       EXPECT_STREQ(x.CameraMake, "Canon");
       EXPECT_STREQ(x.CameraModel, "Canon EOS 5D");
       EXPECT_STREQ(x.Software, "Tool 1.0");
       EXPECT_STREQ(x.Version, "0230");
     }},
    {"sensor width from the focal plane",
     [](Layout& l) {
       l.w.Add(l.exif, 40962, kLong, 1, l.w.Long({4000}));
       l.w.Add(l.exif, 40963, kLong, 1, l.w.Long({3000}));
       // 40000/9 is 4444.44 pixels per unit and unit 2 is the inch, 25.4 mm. The width is 4000 *
       // 25.4 / 4444.44 = 22.86 mm.
       l.w.Add(l.exif, 41486, kRational, 1, l.w.Rational({{40000, 9}}));
       l.w.Add(l.exif, 41488, kShort, 1, l.w.Short({2}));
     },
     [](const ExifInfo& x) {
       EXPECT_NEAR(x.CCDWidth, 22.86, 1e-4);
       EXPECT_FLOAT_EQ(x.FocalPlaneUnits, 25.4f);
     }},
    {"35 mm focal length derived",
     [](Layout& l) {
       l.w.Add(l.exif, 37386, kRational, 1, l.w.Rational({{10, 1}}));
       l.w.Add(l.exif, 40962, kLong, 1, l.w.Long({2400}));
       l.w.Add(l.exif, 41486, kRational, 1, l.w.Rational({{100, 1}}));
       // Unit 4 is the millimetre, so 2400 pixels at 100 per mm give 24 mm. The 35 mm equivalent
       // scales the focal length to a 36 mm wide frame: 10 * 36 / 24 = 15.
       l.w.Add(l.exif, 41488, kShort, 1, l.w.Short({4}));  // 24 mm wide
     },
     [](const ExifInfo& x) {
       EXPECT_FLOAT_EQ(x.CCDWidth, 24.0f);
       EXPECT_FLOAT_EQ(x.FocalLength35mmEquiv, 15.0f);
     }},
    {"ISO, shutter and aperture values",
     [](Layout& l) {
       // Small ISO values are taken as multiples of 200, so 2 reads as 400. The other two are
       // logarithmic: shutter 6 is 1 / 2^6 = 1/64 s, and aperture 4 is 2^(4/2) = f/4.
       l.w.Add(l.exif, 34855, kShort, 1, l.w.Short({2}));
       l.w.Add(l.exif, 37377, kRational, 1, l.w.Rational({{6, 1}}));
       l.w.Add(l.exif, 37378, kRational, 1, l.w.Rational({{4, 1}}));
     },
     [](const ExifInfo& x) {
       EXPECT_EQ(x.ISOequivalent, 400);
       EXPECT_FLOAT_EQ(x.ExposureTime, 1.0f / 64);
       EXPECT_FLOAT_EQ(x.ApertureFNumber, 4.0f);
     }},
    {"Kodak's focal plane unit",
     [](Layout& l) {
       // The meaning of unit 5 depends on the model text: this one makes it 1/14 mm, while the
       // next case differs only in the last letter and gets 0.001 mm.
       l.w.Add(0, 272, kAscii, 20, ExifWriter::Ascii("Kodak DCS Pro SLR/n"));
       l.w.Add(l.exif, 41488, kShort, 1, l.w.Short({5}));
     },
     [](const ExifInfo& x) { EXPECT_FLOAT_EQ(x.FocalPlaneUnits, float(1.0 / 14)); }},
    {"other models' unit 5",
     [](Layout& l) {
       l.w.Add(0, 272, kAscii, 20, ExifWriter::Ascii("Kodak DCS Pro SLR/c"));
       l.w.Add(l.exif, 41488, kShort, 1, l.w.Short({5}));
     },
     [](const ExifInfo& x) { EXPECT_FLOAT_EQ(x.FocalPlaneUnits, 0.001f); }},
    {"dates: the original wins, offsets kept",
     [](Layout& l) {
       l.w.Add(0, 306, kAscii, 20, ExifWriter::Ascii("2001:01:01 00:00:00"));
       // Tag 36867 has to win over both neighbours: 306 holds another date, and 36868 is one
       // second later. All three still count in numDateTimeTags.
       l.w.Add(l.exif, 36867, kAscii, 20, ExifWriter::Ascii("2020:05:06 07:08:09"));
       l.w.Add(l.exif, 36868, kAscii, 20, ExifWriter::Ascii("2020:05:06 07:08:10"));
     },
     [](const ExifInfo& x) {
       EXPECT_STREQ(x.DateTime, "2020:05:06 07:08:09");
       EXPECT_EQ(x.numDateTimeTags, 3);
     }},
    {"orientation outside 0..8 and pixel sizes in either order",
     [](Layout& l) {
       l.w.Add(0, 274, kShort, 1, l.w.Short({9}));
       l.w.Add(l.exif, 40962, kLong, 1, l.w.Long({3000}));
       l.w.Add(l.exif, 40963, kLong, 1, l.w.Long({4000}));
     },
     [](const ExifInfo& x) {
       EXPECT_EQ(x.Orientation, 0);
       EXPECT_EQ(x.Width, 640);  // the frame replaces the tags' size
     }},
    {"user comment without its leading controls",
     [](Layout& l) {
       // The explicit length of 24 is needed because the text contains NULs, at which a plain
       // literal would stop. In the result the three NULs are gone, the two blanks after them
       // remain and the two at the end are trimmed.
       const std::string c("ASCII\0\0\0  Facade north  ", 24);
       l.w.Add(l.exif, 37510, kUndefined, std::uint32_t(c.size()), VxBytes(c.begin(), c.end()));
     },
     [](const ExifInfo& x) { EXPECT_STREQ(x.Comments, "ASCII  Facade north"); }},
    {"UTF-16 comment keeps its bytes",
     [](Layout& l) {
       l.w.Add(0, 40092, kByte, 6, {'H', 0, 'i', 0, 0, 0});
     },
     [](const ExifInfo& x) {
       // Six bytes are three 16-bit units, the closing zero included. The bytes are compared with
       // memcmp because a string compare would stop at the zero after 'H'.
       EXPECT_EQ(x.CommentWidthchars, 3);
       EXPECT_EQ(std::memcmp(x.Comments, "H\0i\0\0\0", 6), 0);
     }},
    {"GPS with fractional seconds",
     [](Layout& l) {
       const int gps = l.w.NewDir();
       l.w.AddDir(0, 34853, gps);
       l.w.Add(gps, 1, kAscii, 2, ExifWriter::Ascii("N"));
       // Degrees, minutes and seconds are separate rationals, and 1234/100 gives 12.34 seconds.
       // The longitude below puts its fraction in the minutes instead, 205/10 = 20.5, so both
       // places are covered.
       l.w.Add(gps, 2, kRational, 3, l.w.Rational({{48, 1}, {30, 1}, {1234, 100}}));
       l.w.Add(gps, 3, kAscii, 2, ExifWriter::Ascii("W"));
       l.w.Add(gps, 4, kRational, 3, l.w.Rational({{11, 1}, {205, 10}, {5, 1}}));
       // Altitude reference 1 means below sea level. It shows only as the minus sign in the GpsAlt
       // text, while the numeric GpsAltitude stays positive at 123.45.
       l.w.Add(gps, 5, kByte, 1, {1});
       l.w.Add(gps, 6, kRational, 1, l.w.Rational({{12345, 100}}));
     },
     [](const ExifInfo& x) {
       EXPECT_EQ(x.GpsInfoPresent, 1);
       EXPECT_STREQ(x.GpsLat, "N 48d 30m 12.34s");
       EXPECT_STREQ(x.GpsLong, "W 11d 20.5m  5s");
       EXPECT_STREQ(x.GpsAlt, "-123.45m");
       EXPECT_DOUBLE_EQ(x.GpsLatSec, 12.34);
       EXPECT_DOUBLE_EQ(x.GpsLongMin, 20.5);
       EXPECT_DOUBLE_EQ(x.GpsAltitude, 123.45);
     }},
    {"Canon maker note",
     [](Layout& l) {
       l.w.Add(0, 271, kAscii, 6, ExifWriter::Ascii("Canon"));
       const int note = l.w.NewDir();
       // The note is itself a directory, entered with the undefined type instead of the default
       // one. The reader looks into it only when the make is Canon, hence the 271 entry above.
       l.w.AddDir(l.exif, 37500, note, kUndefined);
       std::vector<unsigned> settings(17, 0), shot(20, 0);
       // The arrays are just long enough for the last index used. Setting 16 with code 18 stands
       // for ISO 200, shot value 7 of 4 comes out as light source 2, and shot value 19 of 250
       // comes out as a distance of 2.5.
       settings[16] = 18;
       shot[7] = 4;
       shot[19] = 250;
       VxBytes a, b;
       for (unsigned v : settings) {
         const VxBytes s = l.w.Short({v});
         a.insert(a.end(), s.begin(), s.end());
       }
       for (unsigned v : shot) {
         const VxBytes s = l.w.Short({v});
         b.insert(b.end(), s.begin(), s.end());
       }
       l.w.Add(note, 1, kShort, 17, a);
       l.w.Add(note, 4, kShort, 20, b);
     },
     [](const ExifInfo& x) {
       EXPECT_EQ(x.ISOequivalent, 200);
       EXPECT_EQ(x.LightSource, 2);
       EXPECT_FLOAT_EQ(x.Distance, 2.5f);
     }},
    {"maker note of another make is ignored",
     [](Layout& l) {
       l.w.Add(0, 271, kAscii, 6, ExifWriter::Ascii("Nikon"));
       const int note = l.w.NewDir();
       l.w.AddDir(l.exif, 37500, note, kUndefined);
       VxBytes a;
       for (unsigned v = 0; v < 17; ++v) {
         // The same code 18 at index 16 gives ISO 200 in the Canon case, so a result of 0 here
         // shows that the note was not interpreted.
         const VxBytes s = l.w.Short({v == 16 ? 18u : 0u});
         a.insert(a.end(), s.begin(), s.end());
       }
       l.w.Add(note, 1, kShort, 17, a);
     },
     [](const ExifInfo& x) { EXPECT_EQ(x.ISOequivalent, 0); }},
    {"deep nesting is cut after four levels",
     [](Layout& l) {
       int dir = l.exif;  // level 1
       for (int level = 2; level <= 6; ++level) {
         const int next = l.w.NewDir();
         l.w.Link(dir, next);
         l.w.Add(next,
                 level == 4   ? 305
                 : level == 5 ? 315
                              : 33432,
                 kAscii, 3, ExifWriter::Ascii("L" + std::to_string(level)));
         dir = next;
       }
     },
     [](const ExifInfo& x) {
       EXPECT_STREQ(x.Software, "L4");
       EXPECT_STREQ(x.Copyright, "L3");
       EXPECT_STREQ(x.Artist, "");  // level 5 and beyond are not read
     }},
    {"broken entries are skipped",
     [](Layout& l) {
       l.w.AddRaw(0, 271, kAscii, 40, 0x7FFFFFF0);       // value past the block
       l.w.AddRaw(0, 272, kAscii, 70000, 8);             // more than 65536
       l.w.AddRaw(0, 305, 13, 4, 0x41414141);            // no such type
       l.w.AddRaw(l.exif, 34665, kLong, 1, 0x7FFFFFF0);  // directory past the block
       // A valid entry among the broken ones: it must still arrive, so a bad entry may be dropped
       // but must not end the walk of its directory.
       l.w.Add(0, 315, kAscii, 3, ExifWriter::Ascii("ok"));
     },
     [](const ExifInfo& x) {
       EXPECT_STREQ(x.CameraMake, "");
       EXPECT_STREQ(x.CameraModel, "");
       EXPECT_STREQ(x.Software, "");
       EXPECT_STREQ(x.Artist, "ok");
     }},
    {"a directory that refers to itself",
     [](Layout& l) {
       // The directory reaches itself both through an entry and through its next-directory link,
       // so each way needs protection against endless recursion.
       l.w.AddDir(l.exif, 34665, l.exif);
       l.w.Link(l.exif, l.exif);
       l.w.Add(l.exif, 37386, kRational, 1, l.w.Rational({{35, 1}}));
     },
     [](const ExifInfo& x) { EXPECT_FLOAT_EQ(x.FocalLength, 35.0f); }},
    {"many references to one directory walk it once",
     [](Layout& l) {
       // The nesting limit alone would not bound the work here: 300 references per level grow to
       // 300, 90,000 and 27,000,000 visits by level 4. The case finishes quickly only if a visited
       // directory is not walked again.
       for (int i = 0; i < 300; ++i) l.w.AddDir(l.exif, 34665, l.exif);
       l.w.Add(l.exif, 37386, kRational, 1, l.w.Rational({{50, 1}}));
     },
     [](const ExifInfo& x) { EXPECT_FLOAT_EQ(x.FocalLength, 50.0f); }},
};

TEST(Exif, TagsAndDerivedValuesInBothByteOrders) {
  for (const TagCase& c : kTagCases)
    for (const bool motorola : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (motorola ? " (MM)" : " (II)"));
      Layout layout(motorola);
      c.build(layout);
      // Every case is read from a JPEG, so the 640 x 480 size, the colour flag and the process
      // 0xC0 checked below come from the frame the writer adds, whatever size tags a case has set.
      const ExifInfo x = Read(layout.w.Jpeg());
      // When this fails the record holds nothing worth checking, so the assertion leaves the whole
      // test and the remaining cases do not run.
      ASSERT_EQ(x.IsExif, 1);
      EXPECT_EQ(x.Width, 640);
      EXPECT_EQ(x.Height, 480);
      EXPECT_EQ(x.IsColor, 1);
      EXPECT_EQ(x.Process, 0xC0);
      c.check(x);
    }
}

// A DOUBLE value (type 12), stored as the reader takes it.
VxBytes DoubleBytes(double v) {
  VxBytes bytes(8);
  std::memcpy(bytes.data(), &v, 8);
  return bytes;
}

// Stores values that are NaN, negative or too large for the field that receives them. Converting
// such a double to a narrower type is undefined in C++, so the reader must check the range first
// and leave the field at zero.
TEST(Exif, NumbersTheirFieldsCannotHoldAreRefused) {
  constexpr unsigned kDouble = 12;
  const double nan = std::nan("");
  for (const bool motorola : {false, true}) {
    SCOPED_TRACE(motorola ? "MM" : "II");
    Layout l(motorola);
    // Image sizes beyond int, or negative; a sensor width of 36 mm makes
    // the 35 mm focal length the focal length itself, here beyond int.
    l.w.Add(0, 256, kLong, 1, l.w.Long({0xFFFFFFFFu}));
    l.w.Add(0, 257, kDouble, 1, DoubleBytes(-480));
    l.w.Add(l.exif, 40962, kLong, 1, l.w.Long({0x80000000u}));
    l.w.Add(l.exif, 40963, kDouble, 1, DoubleBytes(nan));
    l.w.Add(l.exif, 41486, kDouble, 1, DoubleBytes(1e300));
    l.w.Add(l.exif, 41487, kRational, 1, l.w.Rational({{1, 1}}));
    l.w.Add(l.exif, 41488, kDouble, 1, DoubleBytes(nan));
    l.w.Add(l.exif, 37386, kDouble, 1, DoubleBytes(3e9));
    l.w.Add(l.exif, 34855, kLong, 1, l.w.Long({0xFFFFFFFFu}));
    l.w.Add(l.exif, 37385, kDouble, 1, DoubleBytes(-1e300));
    l.w.Add(l.exif, 274, kDouble, 1, DoubleBytes(1e19));
    l.w.Add(l.exif, 37382, kDouble, 1, DoubleBytes(1e300));
    l.w.Add(l.exif, 37377, kDouble, 1, DoubleBytes(-2000));  // 1 / 2^-2000
    l.w.Add(l.exif, 514, kDouble, 1, DoubleBytes(-5));
    l.w.Add(0, 271, kAscii, 5, ExifWriter::Ascii("Sony"));
    // A TIFF has no JPEG frame whose size would replace the tags, so a Width of 0 here really
    // shows that the size tags were refused.
    const ExifInfo x = Read(l.w.Tiff());
    ASSERT_EQ(x.IsExif, 1);
    EXPECT_STREQ(x.CameraMake, "Sony");
    EXPECT_EQ(x.Width, 0);
    EXPECT_EQ(x.Height, 0);
    EXPECT_EQ(x.ISOequivalent, 0);
    EXPECT_EQ(x.FlashUsed, 0);
    EXPECT_EQ(x.Orientation, 0);
    // 3e9 is too large for an int but fits a float, so the focal length itself is kept. By
    // contrast 1e300 exceeds the float range, and the resolution and distance below stay 0.
    EXPECT_FLOAT_EQ(x.FocalLength, 3e9f);
    EXPECT_EQ(x.FocalPlaneXRes, 0.0f);
    EXPECT_EQ(x.Distance, 0.0f);
    EXPECT_EQ(x.ExposureTime, 0.0f);
    EXPECT_EQ(x.ThumbnailSize, 0u);
    EXPECT_EQ(x.FocalLength35mmEquiv, 0.0f);
  }
  // The 35 mm focal length of a focal length beyond int, from a valid
  // sensor: refused as well.
  Layout l(false);
  l.w.Add(l.exif, 40962, kLong, 1, l.w.Long({3600}));
  // 3600 pixels at 100 per mm make exactly 36 mm, so the equivalent equals the focal length. 3e9
  // is above the int limit of 2,147,483,647 and is refused, although the sensor width is kept.
  l.w.Add(l.exif, 41486, kRational, 1, l.w.Rational({{100, 1}}));
  l.w.Add(l.exif, 41488, kShort, 1, l.w.Short({4}));
  l.w.Add(l.exif, 37386, kDouble, 1, DoubleBytes(3e9));
  const ExifInfo x = Read(l.w.Tiff());
  EXPECT_FLOAT_EQ(x.CCDWidth, 36.0f);
  EXPECT_EQ(x.FocalLength35mmEquiv, 0.0f);
}

// Covers the constructor that takes a path. The same block is written both ways: the TIFF reports
// the tags' 1234 x 567, the JPEG its frame width of 640.
TEST(Exif, FilesOnDiskJpegAndTiff) {
  VxScratchFolder folder;
  for (const bool motorola : {false, true}) {
    Layout l(motorola);
    l.w.Add(0, 256, kLong, 1, l.w.Long({1234}));
    l.w.Add(0, 257, kShort, 1, l.w.Short({567}));
    l.w.Add(0, 271, kAscii, 5, ExifWriter::Ascii("Sony"));
    l.w.Add(l.exif, 37386, kRational, 1, l.w.Rational({{58, 10}}));
    const VxBytes tiff = l.w.Tiff(), jpeg = l.w.Jpeg();
    VxWriteBytes(folder.File("a.tif"), std::string(tiff.begin(), tiff.end()));
    VxWriteBytes(folder.File("a.jpg"), std::string(jpeg.begin(), jpeg.end()));

    const Cexif fromTiff(folder.File("a.tif"));
    ASSERT_TRUE(fromTiff.HasInfo());
    EXPECT_STREQ(fromTiff.GetInfo().CameraMake, "Sony");
    EXPECT_FLOAT_EQ(fromTiff.GetInfo().FocalLength, 5.8f);
    EXPECT_EQ(fromTiff.GetInfo().Width, 1234);
    EXPECT_EQ(fromTiff.GetInfo().Height, 567);

    const Cexif fromJpeg(folder.File("a.jpg"));
    ASSERT_TRUE(fromJpeg.HasInfo());
    EXPECT_STREQ(fromJpeg.GetInfo().CameraMake, "Sony");
    EXPECT_EQ(fromJpeg.GetInfo().Width, 640);
  }
  // A file that cannot be opened and one with no bytes both have to end in HasInfo() being false.
  EXPECT_FALSE(Cexif(folder.File("missing.jpg")).HasInfo());
  VxWriteBytes(folder.File("empty.jpg"), "");
  EXPECT_FALSE(Cexif(folder.File("empty.jpg")).HasInfo());
}

TEST(Exif, IptcAndComments) {
  // Tries an empty name as well as odd and even lengths. The values read must not depend on it.
  for (const int nameLength : {0, 1, 4, 7}) {
    SCOPED_TRACE(nameLength);
    Layout l(false);
    const VxBytes iptc = IptcPayload(
        {{0, std::string("\x00\x04", 2)}, {25, "first"}, {25, "last"}, {90, "Zürich"}, {5, "Facade"}, {201, "skipped"}},
        nameLength);
    const VxBytes comment{'a', '\t', 'b', '\r', '\n', 'c', 0x01, 'd'};
    // Of the two comment segments the first is kept. In it tab and line feed survive, the carriage
    // return is dropped and the control byte 0x01 becomes '?'.
    const ExifInfo x = Read(l.w.Jpeg({JpegSegment(0xED, iptc), JpegSegment(0xFE, comment), JpegSegment(0xFE, {'x'})}));
    EXPECT_EQ(x.IptcPresent, 1);
    EXPECT_EQ(x.IptcVersion, 4);
    EXPECT_STREQ(x.Keywords, "last");
    EXPECT_STREQ(x.City, "Zürich");
    EXPECT_STREQ(x.ObjectName, "Facade");
    EXPECT_STREQ(GetExifTagString(x, 56 + 13), "Zürich");
    EXPECT_STREQ(x.Comments, "a\tb\nc?d");
  }

  // A dataset that runs past the segment ends the walk; what was read stays.
  Layout l(false);
  VxBytes iptc = IptcPayload({{5, "Kept"}, {25, "cut"}}, 2);
  // Shortens the data while the last dataset still announces three bytes for "cut". IptcPresent
  // stays 0 because the walk did not reach its end, even though ObjectName was already stored.
  iptc.resize(iptc.size() - 2);
  const ExifInfo cut = Read(l.w.Jpeg({JpegSegment(0xED, iptc)}));
  EXPECT_EQ(cut.IptcPresent, 0);
  EXPECT_STREQ(cut.ObjectName, "Kept");
  EXPECT_STREQ(cut.Keywords, "");

  // Without an EXIF block the record stays all zero, IPTC or not.
  VxBytes plain{0xFF, 0xD8};
  for (const VxBytes& s :
       {JpegSegment(0xED, IptcPayload({{5, "x"}}, 0)), JpegSegment(0xFE, {'c'}), JpegSegment(0xDA, {0})})
    plain.insert(plain.end(), s.begin(), s.end());
  const ExifInfo none = Read(plain);
  EXPECT_EQ(none.IsExif, 0);
  EXPECT_EQ(none.IptcPresent, 0);
  EXPECT_STREQ(none.Comments, "");
}

TEST(Exif, BrokenSegmentsEndTheReadCleanly) {
  Layout good(true);
  good.w.Add(0, 271, kAscii, 6, ExifWriter::Ascii("Canon"));
  const VxBytes jpeg = good.w.Jpeg();

  // An APP1 too short for its header, and a first directory past the block.
  for (const VxBytes& app1 : {JpegSegment(0xE1, {'E', 'x', 'i', 'f'}),
                              JpegSegment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0x7F, 0, 0, 0, 0, 0})}) {
    VxBytes bytes{0xFF, 0xD8};
    bytes.insert(bytes.end(), app1.begin(), app1.end());
    EXPECT_EQ(Read(bytes).IsExif, 0);
  }

  // Seven 0xFF bytes make 0xFF the marker; the next two bytes are its length.
  VxBytes padded{0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x04, 'z', 'z'};
  padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
  EXPECT_STREQ(Read(padded).CameraMake, "Canon");

  // A length below 2, and a file cut inside a segment.
  EXPECT_EQ(Read({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01}).IsExif, 0);
  const VxBytes cut(jpeg.begin(), jpeg.begin() + 20);
  EXPECT_EQ(Read(cut).IsExif, 0);
}

// Flips, overwrites and cuts bytes of valid files; every read must end
// without touching memory outside the data (checked by the sanitizer build).
TEST(Exif, MutatedInputReadsWithoutFault) {
  Layout l(false);
  l.w.Add(0, 271, kAscii, 6, ExifWriter::Ascii("Canon"));
  l.w.Add(0, 274, kShort, 1, l.w.Short({1}));
  const int gps = l.w.NewDir();
  l.w.AddDir(0, 34853, gps);
  l.w.Add(gps, 2, kRational, 3, l.w.Rational({{48, 1}, {30, 1}, {1234, 100}}));
  const int note = l.w.NewDir();
  l.w.AddDir(l.exif, 37500, note, kUndefined);
  // Eight shorts end exactly at index 7, which the reader uses for the light source, while index
  // 19, used for the distance, does not exist. The reader must check the count before each access.
  l.w.Add(note, 4, kShort, 8, VxBytes(16, 1));
  l.w.Add(l.exif, 37510, kUndefined, 12, VxBytes(12, 'u'));
  // Makes the EXIF directory reachable twice, by its entry and as the successor of directory 0, so
  // mutations also meet the handling of repeated directories.
  l.w.Link(0, l.exif);
  const std::vector<VxBytes> seeds = {
      l.w.Jpeg({JpegSegment(0xED, IptcPayload({{25, "k"}, {90, "c"}}, 3)), JpegSegment(0xFE, {'c', 'o'})}), l.w.Tiff()};

  // A fixed seed repeats the same sequence of edits, so a failing round can be reproduced.
  VxSrand(4711);
  int withInfo = 0;
  for (int round = 0; round < 100000; ++round) {
    // Each round starts from a fresh copy, even rounds from the JPEG and odd ones from the TIFF,
    // so damage does not add up across rounds.
    VxBytes bytes = seeds[std::size_t(round % 2)];
    const int edits = 1 + VxRand() % 4;
    for (int k = 0; k < edits; ++k) {
      const std::size_t at = std::size_t(VxRand()) % bytes.size();
      switch (VxRand() % 4) {
        case 0: bytes[at] ^= std::uint8_t(1 << (VxRand() % 8)); break;
        case 1: bytes[at] = std::uint8_t(VxRand()); break;
        case 2: bytes[at] = 0xFF; break;
        // Keeping at least four bytes means bytes.size() is never 0 in the modulo above when
        // further edits follow a cut.
        default: bytes.resize(std::max<std::size_t>(at, 4)); break;
      }
    }
    withInfo += Read(bytes).IsExif;
  }
  // Guards against a loop that tests nothing: if nearly all inputs were rejected at the header,
  // the directory code would hardly run. The bound asks for just over 1 in 100 rounds.
  EXPECT_GT(withInfo, 1000);  // most mutations keep a readable header
}

}  // namespace
