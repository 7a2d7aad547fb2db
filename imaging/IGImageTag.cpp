/*
 * Copies a tag's bytes into a block it owns, and finds tags by a linear search that yields a
 * pointer into the array.
 */
#include "imaging/IGImageTag.h"

IGImageTag::IGImageTag(std::uint32_t id, std::uint32_t type, const void* data, unsigned long length)
    : m_Id(id), m_Type(type) {
  if (data && length != 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_Data.assign(bytes, bytes + length);
  }
}

const IGImageTag* IGImageTagArray::FindTag(std::uint32_t id) const {
  for (int i = 0; i < Size(); ++i)
    if ((*this)[i].GetId() == id) return &(*this)[i];
  return nullptr;
}
