// UTM and GPS positions: zones and bands, the forward series against
// reference values, the inverse, the northing limit and the texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model/VxPoint.h"
#include "core/model/VxUtmPoint.h"

namespace {

// Builds the input that the tests below send through VxUtmPoint and back. The altitude setter runs
// only for a nonzero value, so a position made with the default altitude has just its latitude and
// longitude set.
VxGPSPosition Position(double latitude, double longitude, double altitude = 0) {
  VxGPSPosition p;
  p.SetLatitude(latitude);
  p.SetLongitude(longitude);
  if (altitude != 0) p.SetAltitude(altitude);
  return p;
}

}  // namespace

TEST(VxUtmPoint, ZonesAndBands) {
  struct ZoneCase {
    double longitude;
    int zone;
  };
  // The expected zones fit a division by 6 that truncates toward zero, plus 31 for positive
  // longitudes and plus 30 for zero and below: 6 gives 1 + 31 = 32, -6 gives -1 + 30 = 29, and 0
  // stays in zone 30 while 0.001 is already in 31.
  const ZoneCase zones[] = {{0, 30},      {6, 32},     {-6, 29},    {11, 32},  {-3, 30}, {0.001, 31},
                            {-0.001, 30}, {179.9, 60}, {-179.9, 1}, {-180, 0}, {180, 61}};
  for (const ZoneCase& c : zones) {
    EXPECT_EQ(VxUtmPoint::ZoneOf(c.longitude), c.zone) << c.longitude;
    VxUtmPoint u(Position(10, c.longitude));
    EXPECT_EQ(u.GetXZone(), c.zone) << c.longitude;
  }
  struct BandCase {
    double latitude;
    char band;
    bool accepted;
  };
  // A limit belongs to the band north of it: 72 is X and 71.9 is W, -72 is D and -72.01 is C. The
  // upper end is special: 84 itself is accepted with the letter '*', and 84.1 is refused with band
  // 0.
  const BandCase bands[] = {{72, 'X', true},  {71.9, 'W', true}, {-80, 'C', true},    {84, '*', true},
                            {84.1, 0, false}, {-80.1, 0, false}, {83.99, 'X', true},  {-72.01, 'C', true},
                            {-72, 'D', true}, {0, 'N', true},    {-0.001, 'M', true}, {48, 'U', true}};
  for (const BandCase& c : bands) {
    VxUtmPoint u;
    EXPECT_EQ(u.FromGPSPosition(Position(c.latitude, 11)), c.accepted) << c.latitude;
    EXPECT_EQ(u.GetYZone(), c.band) << c.latitude;
    EXPECT_EQ(VxUtmPoint::IsPositionInUtmSpace(Position(c.latitude, 11)), c.accepted) << c.latitude;
    // The point is new in each pass, so the zeros show that a refused position leaves no partial
    // result behind.
    if (!c.accepted) {
      EXPECT_EQ(u.GetEasting(), 0);
      EXPECT_EQ(u.GetXZone(), 0);
    }
  }
  // Positions that are no numbers are refused, never converted.
  VxUtmPoint u;
  EXPECT_FALSE(u.FromGPSPosition(Position(std::nan(""), 11)));
  EXPECT_FALSE(u.FromGPSPosition(Position(48, std::nan(""))));
  EXPECT_FALSE(u.FromGPSPosition(Position(48, INFINITY)));
  // This longitude is finite, so a check for NaN and infinity alone would let it through, yet the
  // zone it leads to does not fit an int.
  EXPECT_FALSE(u.FromGPSPosition(Position(48, 1e300)));
  EXPECT_EQ(u.GetXZone(), 0);
}

TEST(VxUtmPoint, ForwardAgainstReferenceValuesAndInverse) {
  // Reference values of a standard transverse Mercator implementation.
  // The series is accurate to about 1 mm within 1 degree of the central
  // meridian, 2 cm within 2 degrees and 12 cm within 3 degrees.
  struct Case {
    double latitude, longitude;
    int zone;
    char band;
    double easting, northing, tolerance;
  };
  // The tolerance follows the distance from the central meridian: 11 lies 2 degrees from 9 (zone
  // 32), 18.4 lies 2.6 degrees from 21 (zone 34), and -3 is the central meridian of zone 30, hence
  // the easting of exactly 500000.
  const Case cases[] = {
      {48, 11, 32, 'U', 649187.875, 5318235.614, 0.02},
      {-33.9, 18.4, 34, 'H', 259583.222, 6245888.045, 0.12},
      {0.5, -3, 30, 'N', 500000.000, 55265.037, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
    VxUtmPoint u;
    ASSERT_TRUE(u.FromGPSPosition(Position(c.latitude, c.longitude, 500)));
    EXPECT_EQ(u.GetXZone(), c.zone);
    EXPECT_EQ(u.GetYZone(), c.band);
    EXPECT_NEAR(u.GetEasting(), c.easting, c.tolerance);
    EXPECT_NEAR(u.GetNorthing(), c.northing, c.tolerance);

    VxGPSPosition back;
    u.ToGPSPosition(back);
    EXPECT_TRUE(back.IsSet());
    EXPECT_NEAR(back.GetLatitude(), c.latitude, 1e-6);
    EXPECT_NEAR(back.GetLongitude(), c.longitude, 1e-6);
    // The input had an altitude of 500. A UTM point does not carry it through the inverse, so the
    // result comes back with 0.
    EXPECT_EQ(back.GetAltitude(), 0);
  }
  // Round trips over a zone: within 1e-6 degrees up to 2 degrees from the
  // central meridian; the truncated series drifts to a few 1e-6 at the
  // zone edge.
  for (double lat = -79.5; lat < 84; lat += 7.3) {
    for (double dlon : {-2.0, -1.0, 0.0, 0.5, 1.0, 2.0, -2.99, 2.99}) {
      // 9 is the central meridian of zone 32, which reaches from 6 to 12. Offsets up to 2.99
      // therefore stay inside one zone, and no pass switches to the neighbouring meridian.
      const double lon = 9 + dlon;
      const double tolerance = std::fabs(dlon) <= 2 ? 1e-6 : 5e-6;
      VxUtmPoint u(Position(lat, lon));
      VxGPSPosition back;
      u.ToGPSPosition(back);
      EXPECT_NEAR(back.GetLatitude(), lat, tolerance) << lat << " " << lon;
      EXPECT_NEAR(back.GetLongitude(), lon, tolerance) << lat << " " << lon;
    }
  }
  // The band letter decides the hemisphere of the inverse, in either case.
  VxUtmPoint south(Position(-33.9, 18.4));
  VxGPSPosition back;
  south.ToGPSPosition(back);
  // The northing is positive on both hemispheres, here about 6245888, so it cannot tell south from
  // north by itself.
  EXPECT_LT(back.GetLatitude(), 0);
}

TEST(VxUtmPoint, NorthingLimitJustSouthOfTheEquator) {
  VxUtmPoint u(Position(-0.000001, 9));
  EXPECT_EQ(u.GetYZone(), 'M');
  // The position is about 0.11 m south of the equator, which would give a northing near
  // 9999999.89. The result is held at 9999999.0.
  EXPECT_EQ(u.GetNorthing(), 9999999.0);
  VxUtmPoint v(Position(-0.0001, 9));
  // 0.0001 degrees are about 11.06 m, so this northing lies below the limit and must come out
  // unchanged.
  EXPECT_NEAR(v.GetNorthing(), 10000000 - 11.06, 0.01);
  EXPECT_LT(v.GetNorthing(), 9999999.0);
}

TEST(VxUtmPoint, TextsAndPoints) {
  // -150 / 6 is -25, and -25 + 30 gives zone 5. The single digit shows that the text pads the zone
  // to two places.
  VxUtmPoint c(Position(-79, -150));
  EXPECT_EQ(c.GetXZone(), 5);
  EXPECT_EQ(c.GetYZone(), 'C');
  char buffer[64];
  c.GetUTMZone(buffer, sizeof buffer, false);
  EXPECT_STREQ(buffer, "05C");
  c.GetUTMZone(buffer, sizeof buffer, true);
  EXPECT_STREQ(buffer, "UTM 05C");
  EXPECT_STREQ(c.GetUTMZone(true).chars(), "UTM 05C");
  // Cut to the buffer, never beyond it.
  char small[4] = {'x', 'x', 'x', 'x'};
  // The size counts the terminator: 3 leaves room for "UT" and the zero, and the fourth element
  // must keep its 'x'.
  c.GetUTMZone(small, 3, true);
  EXPECT_STREQ(small, "UT");
  EXPECT_EQ(small[3], 'x');
  // With size 0 not even a terminator may be written, so the text of the call before is still
  // there.
  c.GetUTMZone(small, 0, true);
  EXPECT_STREQ(small, "UT");

  VxUtmPoint m(Position(48, 11));
  EXPECT_STREQ(m.GetString().chars(), "32U 649187.88 5318235.61");
  wchar_t wide[64];
  // The wide form takes a number of characters, not of bytes; sizeof wide would claim more room
  // than the array has.
  m.GetString(wide, 64);
  EXPECT_EQ(std::wstring(wide), L"32U 649187.88 5318235.61");
  m.GetString(wide, 4);
  EXPECT_EQ(std::wstring(wide), L"32U");
  m.GetUTMZone(wide, 64, true);
  EXPECT_EQ(std::wstring(wide), L"UTM 32U");
  char narrow[10];
  m.GetString(narrow, sizeof narrow);
  EXPECT_STREQ(narrow, "32U 64918");

  VxUtmPoint copy(m);
  EXPECT_EQ(copy.GetEasting(), m.GetEasting());
  copy.Clear();
  EXPECT_EQ(copy.GetXZone(), 0);
  EXPECT_EQ(copy.GetYZone(), 0);
  copy = m;
  EXPECT_EQ(copy.GetYZone(), 'U');

  // Positions as points.
  VxGPSPosition none;
  EXPECT_FALSE(none.IsSet());
  VxPoint p = none.GetAsVxPoint();
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Z, 0);
  EXPECT_STREQ(p.GetName().chars(), "");
  VxGPSPosition munich = Position(48, 11, 520.5);
  p = munich.GetAsVxPoint();
  EXPECT_NEAR(p.X, 649187.875, 0.02);
  EXPECT_NEAR(p.Y, 5318235.614, 0.02);
  EXPECT_EQ(p.Z, 520.5);
  // The point's name has the band before the zone, the reverse of the "32U" in the texts above.
  EXPECT_STREQ(p.GetName().chars(), "U32");
  // 85 degrees lies outside the UTM range: the point has no plane coordinates and no name, but
  // keeps its altitude.
  VxGPSPosition polar = Position(85, 11, 10);
  p = polar.GetAsVxPoint();
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Y, 0);
  EXPECT_EQ(p.Z, 10);
  EXPECT_STREQ(p.GetName().chars(), "");
  polar.Clear();
  EXPECT_FALSE(polar.IsSet());
  EXPECT_EQ(polar.GetAltitude(), 0);
  // An altitude alone makes a position count as set, even without latitude and longitude.
  VxGPSPosition altitudeOnly;
  altitudeOnly.SetAltitude(3);
  EXPECT_TRUE(altitudeOnly.IsSet());
}
