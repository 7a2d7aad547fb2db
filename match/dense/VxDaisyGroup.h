#pragma once
// The DAISY descriptors of a 3 x 3 pixel neighbourhood, compared as a bundle.
//
// Slots 0 ... 8 hold the on-demand descriptors at (x + dx, y + dy) for
// dx = -1, 0, 1 (outer) and dy = -1, 0, 1 (inner), null where the position
// lies outside the field; slots 9 ... 24 stay empty. The distance of two
// groups adds the squared descriptor distance of every slot both hold and
// 20 for every other slot (so at least 16 x 20 = 320). Each group owns its
// buffers; copies copy them.

#include "match/dense/VexaDaisyDescriptor.h"

#include <array>

class VxDaisyGroup {
 public:
  static constexpr int kGroupSize = 25;
  // What a slot that is empty in either group adds to the distance.
  static constexpr float kEmptySlotDistance = 20.0f;

  VxDaisyGroup(const VexaDaisyDescriptor& field, double x, double y, int orientation);
  VxDaisyGroup(const VxDaisyGroup& other);
  VxDaisyGroup& operator=(const VxDaisyGroup& other);
  ~VxDaisyGroup();

  float GetDistanceSq(const VxDaisyGroup& other) const;

  const float* GetSlot(int i) const { return m_Slots[static_cast<std::size_t>(i)]; }
  int GetDescriptorSize() const { return m_DescriptorSize; }

 private:
  void FreeSlots();
  void CopySlots(const VxDaisyGroup& other);

  std::array<float*, kGroupSize> m_Slots{};
  int m_DescriptorSize = 0;
};
