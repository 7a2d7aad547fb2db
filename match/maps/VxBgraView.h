#pragma once
// A read-only view of a colour image in memory: BGRA bytes (blue, green, red,
// opacity), rows top-down, each row stride bytes after the previous one.
// The view does not own the pixels; whoever hands it out keeps them alive
// and unchanged while it is used. Pixel maps of VxBgra and other 8-bit image
// buffers hand out views without copying.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class VxBgraView {
 public:
  VxBgraView() = default;
  // stride: bytes from one row to the next (at least 4 * width).
  VxBgraView(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride)
      : m_Pixels(pixels), m_Width(width), m_Height(height), m_Stride(stride) {}
  // The cells of the map, row 0 at the top.
  explicit VxBgraView(const ImageMap<VxBgra>& map)
      : m_Pixels(reinterpret_cast<const std::uint8_t*>(map.GetData())),
        m_Width(map.GetWidth()),
        m_Height(map.GetHeight()),
        m_Stride(static_cast<std::ptrdiff_t>(map.GetWidth()) * 4) {}

  const std::uint8_t* GetPixels() const { return m_Pixels; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  std::ptrdiff_t GetStride() const { return m_Stride; }
  // No pixels to look at: no buffer or a side of 0 or less.
  bool IsEmpty() const { return !m_Pixels || m_Width <= 0 || m_Height <= 0; }

  // The first byte of row y (0 = top row).
  const std::uint8_t* Row(int y) const { return m_Pixels + static_cast<std::ptrdiff_t>(y) * m_Stride; }
  VxBgra At(int x, int y) const {
    VxBgra p;
    std::memcpy(&p, Row(y) + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return p;
  }

 private:
  const std::uint8_t* m_Pixels = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  std::ptrdiff_t m_Stride = 0;
};
