#pragma once
// A corner point of a grey image at sub-pixel accuracy (pixel centres at
// whole numbers, y pointing down), with the key of its pixel cell by which
// corner lists are ordered.

#include <cstddef>
#include <cstdint>
#include <string>

class VexaImageCornerDescriptor {
 public:
  // float64 x, float64 y, int32 reserved; little-endian, no gaps. The sort
  // key is not stored.
  static constexpr std::size_t kRecordBytes = 20;

  VexaImageCornerDescriptor() = default;
  VexaImageCornerDescriptor(double x, double y) : m_PosX(x), m_PosY(y) {}

  double GetPosX() const { return m_PosX; }
  double GetPosY() const { return m_PosY; }
  void SetPos(double x, double y) {
    m_PosX = x;
    m_PosY = y;
  }
  std::int32_t GetReserved() const { return m_Reserved; }
  double GetSortKey() const { return m_SortKey; }
  void SetSortKey(double key) { m_SortKey = key; }

  bool operator<(const VexaImageCornerDescriptor& other) const { return m_SortKey < other.m_SortKey; }

  // Appends the record's kRecordBytes bytes.
  void Write(std::string& out) const;
  // Takes position and reserved word from kRecordBytes bytes.
  void Read(const unsigned char* record);

 private:
  double m_PosX = 0.0;
  double m_PosY = 0.0;
  std::int32_t m_Reserved = 0;
  double m_SortKey = 0.0;
};
