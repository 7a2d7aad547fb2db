/*
 * Owns the pixel block of an in-memory image and keeps the base class's view on it. The accessors
 * of the base read that view and not the vector, so whatever replaces or resizes the block ends in
 * ShowPixels. Fill changes values only and leaves the view as it is.
 */
#include "core/image/VxPixelBuffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

VxPixelBuffer::VxPixelBuffer(int width, int height, VxPixel fill) { Create(width, height, fill); }

VxPixelBuffer::VxPixelBuffer(const VxPixelBuffer& other)
    : VxPixelImage(other), m_Pixels(other.m_Pixels), m_Width(other.m_Width), m_Height(other.m_Height) {
  ShowPixels();
}

VxPixelBuffer::VxPixelBuffer(VxPixelBuffer&& other) noexcept
    : VxPixelImage(other),
      m_Pixels(std::move(other.m_Pixels)),
      m_Width(std::exchange(other.m_Width, 0)),
      m_Height(std::exchange(other.m_Height, 0)) {
  // A moved-from vector need not be empty, so it is cleared before the source's view is closed.
  other.m_Pixels.clear();
  other.ShowPixels();
  ShowPixels();
}

VxPixelBuffer& VxPixelBuffer::operator=(const VxPixelBuffer& other) {
  if (this != &other) {
    m_Pixels = other.m_Pixels;
    m_Width = other.m_Width;
    m_Height = other.m_Height;
    ShowPixels();
  }
  return *this;
}

VxPixelBuffer& VxPixelBuffer::operator=(VxPixelBuffer&& other) noexcept {
  if (this != &other) {
    m_Pixels = std::move(other.m_Pixels);
    m_Width = std::exchange(other.m_Width, 0);
    m_Height = std::exchange(other.m_Height, 0);
    other.m_Pixels.clear();
    other.ShowPixels();
    ShowPixels();
  }
  return *this;
}

VxPixelBuffer::~VxPixelBuffer() = default;

bool VxPixelBuffer::Create(int width, int height, VxPixel fill) {
  Release();
  if (width < 0 || height < 0) return false;
  if (width == 0 || height == 0) return true;
  try {
    // The sides are widened before multiplying: 65536 × 65536 would overflow an int. Width and
    // height are set only after this succeeds, so a failure leaves the buffer empty.
    m_Pixels.assign(std::size_t(width) * std::size_t(height), fill);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  m_Width = width;
  m_Height = height;
  ShowPixels();
  return true;
}

void VxPixelBuffer::Release() {
  // Swapping with a temporary gives the memory back; clear would keep the capacity.
  std::vector<VxPixel>().swap(m_Pixels);
  m_Width = m_Height = 0;
  ShowPixels();
}

void VxPixelBuffer::Fill(const VxPixel& p) { std::fill(m_Pixels.begin(), m_Pixels.end(), p); }

void VxPixelBuffer::ShowPixels() { SetPixelView(m_Pixels.data(), m_Width, m_Height); }
