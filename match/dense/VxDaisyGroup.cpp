/*
 * Fills, copies and compares a fixed array of owned descriptor buffers. The constructor's loop
 * order ties each slot index to one pixel offset, so equal indexes in two groups can be compared
 * directly, and a null slot marks a neighbour that was not available.
 */
#include "match/dense/VxDaisyGroup.h"

#include <algorithm>
#include <utility>

VxDaisyGroup::VxDaisyGroup(const VexaDaisyDescriptor& field, double x, double y, int orientation)
    : m_DescriptorSize(field.getDescriptorSize()) {
  int slot = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy, ++slot)
      if (field.IsInside(x + dx, y + dy)) m_Slots[slot] = field.getDescriptor(x + dx, y + dy, orientation, 16);
}

VxDaisyGroup::VxDaisyGroup(const VxDaisyGroup& other) : m_DescriptorSize(other.m_DescriptorSize) {
  // The destructor does not run when a constructor throws, so the slots copied so far are freed
  // here.
  try {
    CopySlots(other);
  } catch (...) {
    FreeSlots();
    throw;
  }
}

VxDaisyGroup& VxDaisyGroup::operator=(const VxDaisyGroup& other) {
  if (this == &other) return *this;
  // Copying first leaves this group unchanged if an allocation fails; after the swaps, copy's
  // destructor frees the old buffers.
  VxDaisyGroup copy(other);
  std::swap(m_Slots, copy.m_Slots);
  std::swap(m_DescriptorSize, copy.m_DescriptorSize);
  return *this;
}

VxDaisyGroup::~VxDaisyGroup() { FreeSlots(); }

float VxDaisyGroup::GetDistanceSq(const VxDaisyGroup& other) const {
  float sum = 0.0f;
  for (int i = 0; i < kGroupSize; ++i) {
    const float* a = m_Slots[i];
    const float* b = other.m_Slots[i];
    sum += a && b ? VexaDaisyDescriptor::DistanceSqSSE(a, b, m_DescriptorSize) : kEmptySlotDistance;
  }
  return sum;
}

void VxDaisyGroup::FreeSlots() {
  for (float*& slot : m_Slots) {
    VexaDaisyDescriptor::freeDescriptor(slot);
    slot = nullptr;
  }
}

void VxDaisyGroup::CopySlots(const VxDaisyGroup& other) {
  for (int i = 0; i < kGroupSize; ++i) {
    if (!other.m_Slots[i]) continue;
    m_Slots[i] = VexaDaisyDescriptor::allocDescriptor(m_DescriptorSize);
    std::copy_n(other.m_Slots[i], m_DescriptorSize, m_Slots[i]);
  }
}
