#pragma once
// The record of one feature point and the resolution levels in which the
// feature points of a photo live.
//
// Positions are in pixels of the full-resolution image whatever the level:
// x to the right, y upward from the bottom edge, pixel centres at
// half-integers. The scale is the detection sigma in pixels of the level's
// detection image.

#include "match/maps/VxBgra.h"

#include <cstdint>
#include <vector>

// Levels of a photo's feature points.
enum eKpLevel {
  eKpLevel0 = 0,  // halved until the longer side is at most 900 pixels
  eKpLevel1 = 1,  // halved until the longer side is at most 1280 pixels
  eKpLevel2 = 2,  // full resolution
};

// The largest descriptor element: files hold one byte per element.
constexpr std::int16_t VX_DESCRIPTOR_ELEMENT_MAX = 255;

// A normalised descriptor value as stored: min(255, trunc(512 v)).
std::int16_t VxQuantizeDescriptorElement(float value);

class KeypointN {
 public:
  KeypointN() = default;
  // Copies every field but the link to the full-resolution keypoint, so
  // lists lose their links when they reallocate; links are made once a list
  // is complete.
  KeypointN(const KeypointN& other);
  // Copies every field, the link included.
  KeypointN& operator=(const KeypointN& other) = default;
  virtual ~KeypointN() = default;

  // 128 elements after detection (0..255); as read from a file; empty when
  // read without descriptors.
  std::vector<std::int16_t> m_Descriptor;
  // -1 after detection; set by the users of a keypoint set.
  std::int32_t m_Id = 0;
  // The image colour at the keypoint (blue, green, red, a fourth byte).
  VxBgra m_Color;
  double m_X = 0.0;
  double m_Y = 0.0;
  double m_Scale = 0.0;
  // Radians, 0 to 2 pi.
  double m_Angle = 0.0;
  // In levels 0 and 1: the level-2 keypoint of the same set at the same
  // place, or null.
  KeypointN* m_PowerPoint = nullptr;
  // True when read completely from a file; false after detection.
  bool m_Valid = false;
};

// A keypoint without descriptor.
class KeypointN_NoDesc {
 public:
  std::int32_t m_Id = 0;
  // Its fourth byte is 1 once the record was read.
  VxBgra m_Color;
  double m_X = 0.0;
  double m_Y = 0.0;
};
