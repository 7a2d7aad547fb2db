/*
 * Reads little-endian fields from a file buffer that the constructor opens. A failure to open is
 * kept as an error code, so callers ask IsOpen first. A typed read that finds too few bytes
 * returns false and leaves the caller's value unchanged.
 */
#include "compute/autoorient/VxMappedFileReader.h"

#include "match/dense/VxLittleEndian.h"

#include <atomic>

namespace {
std::atomic<bool> g_MappingAllowed{true};
}  // namespace

VxMappedFileReader::VxMappedFileReader(const std::string& path) {
  // The process-wide switch is looked at only here, so changing it does not affect readers that
  // are already open.
  m_nError = m_File.Open(path.c_str(), g_MappingAllowed.load(std::memory_order_relaxed));
}

VxMappedFileReader::~VxMappedFileReader() = default;

bool VxMappedFileReader::ReadBool(bool& value) {
  unsigned char byte = 0;
  if (!m_File.ReadBytes(&byte, 1)) return false;
  value = byte != 0;
  return true;
}

bool VxMappedFileReader::ReadUInt32(std::uint32_t& value) {
  unsigned char bytes[4];
  if (!m_File.ReadBytes(bytes, sizeof bytes)) return false;
  value = VxLittleEndian::Get<std::uint32_t>(bytes);
  return true;
}

bool VxMappedFileReader::ReadDouble(double& value) {
  unsigned char bytes[8];
  if (!m_File.ReadBytes(bytes, sizeof bytes)) return false;
  value = VxLittleEndian::Get<double>(bytes);
  return true;
}

void VxMappedFileReader::SetMappingAllowed(bool allowed) { g_MappingAllowed.store(allowed); }

bool VxMappedFileReader::IsMappingAllowed() { return g_MappingAllowed.load(); }
