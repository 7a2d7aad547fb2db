#pragma once
// An 8-bit image in memory: width × height VxPixel (blue, green, red,
// opacity), rows top to bottom without gaps. It is the pixel block of
// computed images (rectified images, orthophotos) and the buffer into which
// the image class exports its pixels for a pixel operation and from which it
// writes them back. Its view is always open; Begin and End do nothing.
//
// The bytes are handed out as they lie (pointer, row stride, rows top-down),
// so views of other libraries can look at them without a copy.

#include "core/image/VxPixelImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VxPixelBuffer : public VxPixelImage {
 public:
  VxPixelBuffer() = default;
  // width × height pixels of fill; empty when Create fails.
  VxPixelBuffer(int width, int height, VxPixel fill = {});
  VxPixelBuffer(const VxPixelBuffer& other);
  VxPixelBuffer(VxPixelBuffer&& other) noexcept;
  VxPixelBuffer& operator=(const VxPixelBuffer& other);
  VxPixelBuffer& operator=(VxPixelBuffer&& other) noexcept;
  ~VxPixelBuffer() override;

  // Makes the buffer width × height pixels of fill. A side of 0 gives an
  // empty buffer. False, and an empty buffer, for a negative side or when
  // the memory cannot be had.
  bool Create(int width, int height, VxPixel fill = {});
  // Frees the pixels; the buffer is empty afterwards.
  void Release();
  void Fill(const VxPixel& p);
  bool IsEmpty() const { return m_Pixels.empty(); }

  int Width() const override { return m_Width; }
  int Height() const override { return m_Height; }
  bool BeginPixelOperation() override { return true; }
  bool EndPixelOperation() override { return true; }

  VxPixel* GetPixels() { return m_Pixels.data(); }
  const VxPixel* GetPixels() const { return m_Pixels.data(); }
  // The first pixel of row y, counted from the top.
  VxPixel* Row(int y) { return m_Pixels.data() + std::ptrdiff_t(y) * m_Width; }
  const VxPixel* Row(int y) const { return m_Pixels.data() + std::ptrdiff_t(y) * m_Width; }

  // The same block as bytes: blue, green, red, opacity per pixel.
  std::uint8_t* GetBytes() { return reinterpret_cast<std::uint8_t*>(m_Pixels.data()); }
  const std::uint8_t* GetBytes() const { return reinterpret_cast<const std::uint8_t*>(m_Pixels.data()); }
  // Bytes from one row to the next.
  std::ptrdiff_t GetRowStride() const { return std::ptrdiff_t(m_Width) * sizeof(VxPixel); }
  std::size_t GetByteCount() const { return m_Pixels.size() * sizeof(VxPixel); }

  friend bool operator==(const VxPixelBuffer& a, const VxPixelBuffer& b) {
    return a.m_Width == b.m_Width && a.m_Height == b.m_Height && a.m_Pixels == b.m_Pixels;
  }

 private:
  // Points the view at the block after every change of it.
  void ShowPixels();

  std::vector<VxPixel> m_Pixels;
  int m_Width = 0;
  int m_Height = 0;
};
