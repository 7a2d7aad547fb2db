#pragma once
// The tags of an image file (TIFF and GeoTIFF fields) that travel with an
// image: one tag is an id, the TIFF field type of its value and an owned
// block of bytes; a tag set is a growable array of tags with a current
// index for walking it. Tags compare by id alone.

#include "core/base/TVxArray.h"

#include <cstdint>
#include <string>
#include <vector>

class IGImageTag {
 public:
  IGImageTag() = default;
  // Copies length bytes from data; no block when data is null or length 0.
  IGImageTag(std::uint32_t id, std::uint32_t type, const void* data, unsigned long length);

  std::uint32_t GetId() const { return m_Id; }
  std::uint32_t GetType() const { return m_Type; }
  // The block, null when there is none.
  const std::uint8_t* GetData() const { return m_Data.empty() ? nullptr : m_Data.data(); }
  unsigned long GetLength() const { return static_cast<unsigned long>(m_Data.size()); }
  // The tag's name ("(id) ??" when unknown) and its value as text (see
  // imaging/tags/VxImageTagText.h); by value, so any thread may ask.
  std::string GetTagName() const;
  std::string GetValueText() const;

  friend bool operator<(const IGImageTag& a, const IGImageTag& b) { return a.m_Id < b.m_Id; }
  friend bool operator<=(const IGImageTag& a, const IGImageTag& b) { return a.m_Id <= b.m_Id; }
  friend bool operator==(const IGImageTag& a, const IGImageTag& b) { return a.m_Id == b.m_Id; }

 private:
  std::uint32_t m_Id = 0;
  std::uint32_t m_Type = 0;
  std::vector<std::uint8_t> m_Data;
};

class IGImageTagArray : public TVxArray<IGImageTag> {
 public:
  // The first tag with that id (searched from the start), null when none.
  const IGImageTag* FindTag(std::uint32_t id) const;

  bool HasCurrentData() const { return m_CurrentIndex < Size(); }
  const IGImageTag& GetCurrentData() const { return (*this)[m_CurrentIndex]; }
  void IncCurrentIndex() { ++m_CurrentIndex; }
  int GetCurrentIndex() const { return m_CurrentIndex; }
  void SetCurrentIndex(int index) { m_CurrentIndex = index; }

 private:
  int m_CurrentIndex = 0;
};
