#pragma once
// VxGPSPosition: the GPS position at which a photo was taken (latitude and
// longitude in degrees, north and east positive; altitude in metres), as in
// the image metadata.

class VxPoint;

class VxGPSPosition {
 public:
  VxGPSPosition() = default;
  VxGPSPosition(const VxGPSPosition&) = default;
  VxGPSPosition& operator=(const VxGPSPosition&) = default;

  // All values 0, not set.
  void Clear() { *this = VxGPSPosition(); }
  // Each stores the value and marks the position as set.
  void SetLatitude(double degrees) {
    m_dLatitude = degrees;
    m_bSet = true;
  }
  void SetLongitude(double degrees) {
    m_dLongitude = degrees;
    m_bSet = true;
  }
  void SetAltitude(double metres) {
    m_dAltitude = metres;
    m_bSet = true;
  }
  double GetLatitude() const { return m_dLatitude; }
  double GetLongitude() const { return m_dLongitude; }
  double GetAltitude() const { return m_dAltitude; }
  bool IsSet() const { return m_bSet; }

  // The position as a point in the UTM grid: X easting, Y northing, Z the
  // altitude, the name band and zone ("U32"). A position that is not set
  // gives the all-zero point with an empty name; outside the UTM range X
  // and Y are 0 and the name is empty.
  VxPoint GetAsVxPoint() const;

 private:
  bool m_bSet = false;
  double m_dLatitude = 0;
  double m_dLongitude = 0;
  double m_dAltitude = 0;
};
