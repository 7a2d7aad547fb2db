/*
 * Converts between latitude and longitude and UTM coordinates with truncated series, and formats
 * the result as text. Both directions share one set of ellipsoid constants: FromGPSPosition
 * evaluates the meridian arc directly, and ToGPSPosition inverts it by iteration. The way back
 * depends on the stored zone for the central meridian and on the stored band for the hemisphere.
 * The narrow buffer formatters do the real work, and the String and wide versions wrap them.
 */
#include "core/model/VxUtmPoint.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/model/VxPoint.h"

namespace {

constexpr double kA = 6378137.0;              // WGS84 semi-major axis
constexpr double kF = 0.0033528106647474805;  // flattening, 1/298.257223563
constexpr double kB = kA * (1.0 - kF);        // semi-minor axis
constexpr double kK0 = 0.9996;                // scale on the central meridian
constexpr double kK0Pow2 = 0.9992001600000001;
constexpr double kK0Pow3 = 0.9988004799360002;
constexpr double kK0Pow4 = 0.9984009597440259;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
constexpr double kMaxNorthing = 9999999.0;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// Longitudes beyond this give zone numbers that no longer fit an int.
constexpr double kMaxLongitude = 1.0e8;

const char kBands[] = "CDEFGHJKLMNPQRSTUVWX";

// n is the third flattening, e2 and ep2 are the squares of the first and second eccentricity. The
// arc coefficients are series in n, cut off after the fifth power.
struct Ellipsoid {
  double n, e2, ep2;
  double A, B, C, D, E;  // coefficients of the meridian arc
  Ellipsoid() {
    n = (kA - kB) / (kA + kB);
    e2 = (kA * kA - kB * kB) / (kA * kA);
    ep2 = (kA * kA - kB * kB) / (kB * kB);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    A = kA * (1 - n + 5.0 / 4.0 * (n2 - n3) + 81.0 / 64.0 * (n4 - n5));
    B = 3.0 * kA / 2.0 * (n - n2 + 7.0 / 8.0 * (n3 - n4) + 55.0 / 64.0 * n5);
    C = 15.0 * kA / 16.0 * (n2 - n3 + 3.0 / 4.0 * (n4 - n5));
    D = 35.0 * kA / 48.0 * (n3 - n4 + 11.0 / 16.0 * n5);
    E = 315.0 * kA / 512.0 * (n4 - n5);
  }
  // Meridian arc length from the equator to latitude phi (radians).
  double Arc(double phi) const {
    return A * phi - B * std::sin(2 * phi) + C * std::sin(4 * phi) - D * std::sin(6 * phi) + E * std::sin(8 * phi);
  }
};

const Ellipsoid& Wgs84() {
  static const Ellipsoid e;
  return e;
}

// Narrow text into a wide buffer of size characters (always terminated).
void CopyWide(const std::string& text, wchar_t* buffer, size_t size) {
  if (!buffer || size == 0) return;
  size_t i = 0;
  // The bound keeps one place for the terminator. The cast keeps bytes above 127 from turning
  // negative where char is signed.
  for (; i + 1 < size && i < text.size() && text[i] != '\0'; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
  buffer[i] = L'\0';
}

}  // namespace

VxUtmPoint::VxUtmPoint(const VxGPSPosition& position) { FromGPSPosition(position); }

bool VxUtmPoint::IsPositionInUtmSpace(const VxGPSPosition& position) {
  return position.GetLatitude() >= -80.0 && position.GetLatitude() <= 84.0;
}

int VxUtmPoint::ZoneOf(double longitude) {
  // Written as a negated test so that NaN, which fails every such comparison, also gives zone 0.
  if (!(std::fabs(longitude) <= kMaxLongitude)) return 0;
  // Truncation goes towards zero, so the two sides need different offsets: 9 gives 31 + 1 = 32,
  // and -9 gives 30 - 1 = 29.
  const int t = static_cast<int>(std::trunc(longitude / 6.0));
  return longitude > 0 ? 31 + t : 30 + t;
}

char VxUtmPoint::BandOf(double latitude) {
  if (latitude >= 84.0 || latitude < -80.0 || std::isnan(latitude)) return '*';
  // X is taller than the other bands and is settled before the table is used. Below it, latitude
  // 48.2 gives 128.2 / 8 = 16.025, so index 16, which is U.
  if (latitude >= 72.0) return 'X';
  return kBands[static_cast<int>(std::trunc((latitude + 80.0) / 8.0))];
}

bool VxUtmPoint::FromGPSPosition(const VxGPSPosition& position) {
  Clear();
  // A NaN latitude fails both range comparisons and is refused here as well.
  if (!IsPositionInUtmSpace(position)) return false;
  const double lat = position.GetLatitude();
  const double lon = position.GetLongitude();
  if (!(std::fabs(lon) <= kMaxLongitude)) return false;
  const Ellipsoid& el = Wgs84();

  const int zone = ZoneOf(lon);
  // Central meridian of the zone in degrees: zone 32 gives 6 * 32 - 183 = 9, so longitude 10 lies
  // 1 degree east of it.
  const double lon0 = 6.0 * zone - 183.0;
  const double phi = lat * kDegToRad;
  const double p = (lon - lon0) * kDegToRad;

  const double s = std::sin(phi);
  const double c = std::cos(phi);
  const double nu = kA / std::sqrt(1.0 - el.e2 * s * s);
  const double t2 = std::tan(phi) * std::tan(phi);
  const double cc = el.ep2 * c * c;
  const double c3 = c * c * c;

  // k1 to k3 belong to even powers of p and give the northing; k4 and k5 belong to odd powers and
  // give the easting. Points mirrored at the central meridian therefore share their northing and
  // lie equally far from 500000.
  const double k1 = kK0 * el.Arc(phi);
  const double k2 = kK0 * nu * s * c / 2.0;
  const double k3 = kK0 * nu * s * c3 * (5.0 - t2 + 9.0 * cc + 4.0 * cc * cc) / 24.0;
  const double k4 = kK0 * nu * c;
  const double k5 = kK0 * nu * c3 * (1.0 - t2 + cc) / 6.0;

  const double p2 = p * p;
  double northing = k1 + k2 * p2 + k3 * p2 * p2;
  // South of the equator the series is negative, and the offset makes it positive: -1000 becomes
  // 9999000. Very close to the equator the sum can pass the limit, as -0.5 gives 9999999.5, and is
  // then cut to 9999999.
  if (lat < 0) northing += kFalseNorthingSouth;
  if (northing >= kMaxNorthing) northing = kMaxNorthing;

  m_dNorthing = northing;
  m_dEasting = kFalseEasting + k4 * p + k5 * p2 * p;
  m_nZone = zone;
  m_cBand = BandOf(lat);
  return true;
}

void VxUtmPoint::ToGPSPosition(VxGPSPosition& position) const {
  const Ellipsoid& el = Wgs84();
  // Any other band, including the 0 of an empty point, counts as northern.
  const bool south = (m_cBand >= 'C' && m_cBand <= 'M') || (m_cBand >= 'c' && m_cBand <= 'm');
  const double falseNorthing = south ? kFalseNorthingSouth : 0.0;
  const double m = (m_dNorthing - falseNorthing) / kK0;

  auto rho = [&el](double phi) {
    const double s = std::sin(phi);
    return kA * (1.0 - el.e2) / std::pow(1.0 - el.e2 * s * s, 1.5);
  };
  // Footpoint latitude: five steps of the arc inversion.
  double phi = m / rho(0.0);
  // This is Newton's method: rho is the derivative of the arc length, so the remaining arc divided
  // by it is the latitude correction. The fixed count ends the loop for any input.
  for (int i = 0; i < 5; ++i) phi += (m - el.Arc(phi)) / rho(phi);

  const double r = rho(phi);
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  const double nu = kA / std::sqrt(1.0 - el.e2 * s * s);
  const double t = std::tan(phi);
  const double t2 = t * t;
  const double c1 = el.ep2 * c * c;
  const double x = m_dEasting - kFalseEasting;
  const double x2 = x * x;
  const double nu3 = nu * nu * nu;

  const double lat = phi - t * x2 / (2.0 * r * nu * kK0Pow2) +
                     t * (5.0 + 3.0 * t2 + c1 - 4.0 * c1 * c1 - 9.0 * t2 * c1) * x2 * x2 / (24.0 * r * nu3 * kK0Pow4);
  const double lon0 = (6.0 * m_nZone - 183.0) * kDegToRad;
  // On the central meridian x is 0, so the correction terms vanish and the result is the footpoint
  // latitude and lon0.
  const double lon = x / (nu * c * kK0) - (1.0 + 2.0 * t2 + c1) * x2 * x / (6.0 * nu3 * c * kK0Pow3) + lon0;

  position.SetLatitude(lat * kRadToDeg);
  position.SetLongitude(lon * kRadToDeg);
  position.SetAltitude(0.0);
}

void VxUtmPoint::GetString(char* buffer, size_t size) const {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%02d%c %.2f %.2f", m_nZone, m_cBand, m_dEasting, m_dNorthing);
}

String VxUtmPoint::GetString() const {
  char buffer[128];
  GetString(buffer, sizeof buffer);
  return String(buffer);
}

void VxUtmPoint::GetString(wchar_t* buffer, size_t size) const { CopyWide(GetString().chars(), buffer, size); }

void VxUtmPoint::GetUTMZone(char* buffer, size_t size, bool withPrefix) const {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, withPrefix ? "UTM %02d%c" : "%02d%c", m_nZone, m_cBand);
}

String VxUtmPoint::GetUTMZone(bool withPrefix) const {
  char buffer[32];
  GetUTMZone(buffer, sizeof buffer, withPrefix);
  return String(buffer);
}

void VxUtmPoint::GetUTMZone(wchar_t* buffer, size_t size, bool withPrefix) const {
  CopyWide(GetUTMZone(withPrefix).chars(), buffer, size);
}

// An unset position gives a default point. Outside the UTM range the converted point is empty, so
// X and Y become 0 and no name is set, but Z still carries the altitude. The name puts the band
// first, as in "U32", the reverse of GetUTMZone.
VxPoint VxGPSPosition::GetAsVxPoint() const {
  VxPoint p;
  if (!m_bSet) return p;
  const VxUtmPoint utm(*this);
  p.X = utm.GetEasting();
  p.Y = utm.GetNorthing();
  p.Z = m_dAltitude;
  if (utm.GetXZone() != 0 || utm.GetYZone() != 0) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%d", utm.GetYZone(), utm.GetXZone());
    p.SetName(String(name));
  }
  return p;
}
