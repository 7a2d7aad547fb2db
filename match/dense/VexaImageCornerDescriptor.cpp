/*
 * Turns a corner into its 20-byte record and back, with x at offset 0, y at 8 and the reserved
 * word at 16 in both directions.
 */
#include "match/dense/VexaImageCornerDescriptor.h"

#include "match/dense/VxLittleEndian.h"

void VexaImageCornerDescriptor::Write(std::string& out) const {
  VxLittleEndian::Put<double>(out, m_PosX);
  VxLittleEndian::Put<double>(out, m_PosY);
  VxLittleEndian::Put<std::int32_t>(out, m_Reserved);
}

void VexaImageCornerDescriptor::Read(const unsigned char* record) {
  m_PosX = VxLittleEndian::Get<double>(record);
  m_PosY = VxLittleEndian::Get<double>(record + 8);
  m_Reserved = VxLittleEndian::Get<std::int32_t>(record + 16);
}
