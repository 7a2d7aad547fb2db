/*
 * Turns descriptor values into bounded integers and copies keypoints without their link.
 */
#include "match/features/KeypointN.h"

std::int16_t VxQuantizeDescriptorElement(float value) {
  // 0.25 gives 128; 0.5 gives 256, capped to 255.
  const float scaled = 512.0f * value;
  if (!(scaled > 0.0f)) return 0;  // NaN too
  // Tested before the cast, which infinity would overflow.
  if (scaled >= static_cast<float>(VX_DESCRIPTOR_ELEMENT_MAX)) return VX_DESCRIPTOR_ELEMENT_MAX;
  return static_cast<std::int16_t>(scaled);  // truncated
}

KeypointN::KeypointN(const KeypointN& other)
    : m_Descriptor(other.m_Descriptor),
      m_Id(other.m_Id),
      m_Color(other.m_Color),
      m_X(other.m_X),
      m_Y(other.m_Y),
      m_Scale(other.m_Scale),
      m_Angle(other.m_Angle),
      m_PowerPoint(nullptr),
      m_Valid(other.m_Valid) {}
