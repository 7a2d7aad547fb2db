#pragma once
// CRC-32 of ISO 3309 (zip, PNG): reflected polynomial 0xEDB88320.
//
// Crc(data, len) on a fresh or Reset object returns the standard CRC-32 of
// the data. Two quirks callers rely on: afterwards GetCrc returns the
// complement of that result (the raw register), and a second Crc without
// Reset starts again from the previous result instead of continuing the
// checksum of the previous data.
//
// For a sequence of 32-bit values: StartSingleCrc, AddSingleCrc per value
// (little-endian bytes), StopSingleCrc, then GetCrc.

#include <cstdint>

class VxCalcCRC32 {
 public:
  VxCalcCRC32() = default;
  VxCalcCRC32(const VxCalcCRC32&) = default;
  VxCalcCRC32& operator=(const VxCalcCRC32&) = default;
  virtual ~VxCalcCRC32();

  int Reset() {
    m_nValue = 0;
    return 0;
  }
  std::uint32_t GetCrc() const { return m_nValue; }

  // Null data sets the value to 0 and returns 0.
  std::uint32_t Crc(const void* data, std::uint64_t len);

  void StartSingleCrc() { m_nValue = ~m_nValue; }
  void StopSingleCrc() { m_nValue = ~m_nValue; }
  void AddSingleCrc(std::uint32_t value);

 private:
  std::uint32_t m_nValue = 0;
};
