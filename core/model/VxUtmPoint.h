#pragma once
// VxUtmPoint: a position in the Universal Transverse Mercator grid on the
// WGS84 ellipsoid (easting, northing, zone number, latitude band), converted
// from and to a GPS position with the classic series expansion (a few
// millimetres near the central meridian, some centimetres at the zone
// edges). Zones follow the plain 6° rule: no special zones for Norway or
// Svalbard; longitude 0 and negative multiples of 6 fall into the zone to
// their west.

#include <cstddef>

#include "core/base/String.h"
#include "core/model/VxGPSPosition.h"

class VxUtmPoint {
 public:
  // All fields 0 (an empty point).
  VxUtmPoint() = default;
  // FromGPSPosition(position).
  explicit VxUtmPoint(const VxGPSPosition& position);
  VxUtmPoint(const VxUtmPoint&) = default;
  VxUtmPoint& operator=(const VxUtmPoint&) = default;

  void Clear() { *this = VxUtmPoint(); }

  double GetEasting() const { return m_dEasting; }
  double GetNorthing() const { return m_dNorthing; }
  // Zone number (1 ... 60 for longitudes within -180 ... 180; 0 when empty).
  int GetXZone() const { return m_nZone; }
  // Latitude band: a letter of "CDEFGHJKLMNPQRSTUVWX", '*' outside the
  // bands, 0 when empty.
  char GetYZone() const { return m_cBand; }

  // True when -80 <= latitude <= 84.
  static bool IsPositionInUtmSpace(const VxGPSPosition& position);
  // Zone and band of a position (degrees).
  static int ZoneOf(double longitude);
  static char BandOf(double latitude);

  // Clears the point; false (the point stays empty) for a latitude outside
  // -80 ... 84 or a longitude that is not a finite number of sensible
  // size; otherwise converts and returns true. A northing of 9999999 or
  // more is limited to 9999999.
  bool FromGPSPosition(const VxGPSPosition& position);
  // Converts back: sets latitude and longitude, altitude 0, and marks the
  // position as set. Bands "C" to "M" (either case) are southern.
  void ToGPSPosition(VxGPSPosition& position) const;

  // "%02d%c %.2f %.2f" with zone, band, easting and northing, cut to the
  // buffer of size characters (always terminated; nothing for size 0).
  void GetString(char* buffer, size_t size) const;
  void GetString(wchar_t* buffer, size_t size) const;
  String GetString() const;
  // "UTM %02d%c" with the prefix, else "%02d%c" (for example "UTM 32U",
  // "05C"), cut to the buffer as above.
  void GetUTMZone(char* buffer, size_t size, bool withPrefix) const;
  void GetUTMZone(wchar_t* buffer, size_t size, bool withPrefix) const;
  String GetUTMZone(bool withPrefix) const;

 private:
  double m_dEasting = 0;
  double m_dNorthing = 0;
  int m_nZone = 0;
  char m_cBand = 0;
};
