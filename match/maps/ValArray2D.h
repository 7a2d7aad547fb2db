#pragma once
// Two-dimensional cell maps: every per-pixel quantity of image matching
// (grey values, depths, flags, pixel indices, epipolar slopes and lines).
//
//   ValArray2DBase<T>   the cells, width, height and a maximum value
//   ValArray2DXY<T>     sized construction, fills, searches, the grey-image
//                       writer and the triangle rasteriser
//   ImageMap<T>         a map that can record itself in the registry of
//                       live maps (cell types unsigned char, int, float)
//
// Cell (x, y) is element x + y * width, row 0 first. A map owns its cells:
// copy construction copies them, assignment is not offered (a map is copied
// only where it is made). Cell counts are std::size_t, so maps of more than
// 2^31 cells work. Blocks of 64 MiB and more come from the large-block
// allocator (VxLargeBuffer.h); every allocation throws std::bad_alloc when
// the memory is refused, and a constructor that throws leaves nothing behind.
//
// Fill, the copy and the clearing constructors run one parallel loop over
// the cells with the calling thread's parallel count (VxParallelFor.h).

#include "core/base/VxParallelFor.h"
#include "match/maps/ImageMapRegistry.h"
#include "match/maps/VxCellRaster.h"
#include "match/maps/VxLargeBuffer.h"
#include "match/maps/VxPgmWriter.h"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// Below this many cells the loops over cells run on the calling thread.
constexpr std::size_t VX_PARALLEL_MAP_CELLS = std::size_t{1} << 16;

template <class T>
class ValArray2DBase {
 public:
  virtual ~ValArray2DBase() { Release(); }
  ValArray2DBase& operator=(const ValArray2DBase&) = delete;

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  std::size_t CellCount() const { return static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height); }
  bool IsEmpty() const { return m_Data == nullptr; }
  T* GetData() { return m_Data; }
  const T* GetData() const { return m_Data; }
  T* Row(int y) { return m_Data + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width); }
  const T* Row(int y) const { return m_Data + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width); }
  T& At(int x, int y) { return Row(y)[x]; }
  const T& At(int x, int y) const { return Row(y)[x]; }
  T& operator[](std::size_t index) { return m_Data[index]; }
  const T& operator[](std::size_t index) const { return m_Data[index]; }

  // T() means "not set".
  const T& GetMaxValue() const { return m_MaxValue; }
  void SetMaxValue(const T& value) { m_MaxValue = value; }

 protected:
  ValArray2DBase() = default;
  // A deep copy of the cells.
  ValArray2DBase(const ValArray2DBase& other) : m_MaxValue(other.m_MaxValue) {
    Allocate(other.m_Width, other.m_Height);
    const T* from = other.m_Data;
    T* to = m_Data;
    ForEachRange([from, to](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) to[i] = from[i];
    });
  }

  // Frees the old cells and allocates width x height default-constructed
  // ones; a side of 0 or less gives an empty map.
  void Allocate(int width, int height) {
    Release();
    if (width <= 0 || height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    T* cells = static_cast<T*>(VxAllocMapCells(count * sizeof(T)));
    std::uninitialized_default_construct_n(cells, count);
    m_Data = cells;
    m_Width = width;
    m_Height = height;
  }

  void Release() {
    if (m_Data) {
      std::destroy_n(m_Data, CellCount());
      VxFreeMapCells(m_Data, CellCount() * sizeof(T));
    }
    m_Data = nullptr;
    m_Width = 0;
    m_Height = 0;
  }

  // fn(begin, end) over chunks of the cell indices, in parallel for large maps.
  template <class Fn>
  void ForEachRange(Fn fn) const {
    const std::size_t count = CellCount();
    const int threads = count >= VX_PARALLEL_MAP_CELLS ? VxGetParallelCount() : 1;
    VxParallelFor(threads, static_cast<std::ptrdiff_t>(count), [&fn](std::ptrdiff_t begin, std::ptrdiff_t end) {
      fn(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
    });
  }

  T* m_Data = nullptr;
  T m_MaxValue{};
  std::int32_t m_Width = 0;
  std::int32_t m_Height = 0;
};

template <class T>
class ValArray2DXY : public ValArray2DBase<T> {
  using Base = ValArray2DBase<T>;

 public:
  ValArray2DXY() = default;
  // width x height cells, set to zero when clear is set.
  ValArray2DXY(int width, int height, bool clear) {
    this->Allocate(width, height);
    if (clear) Fill(T{});
  }
  ValArray2DXY(const ValArray2DXY& other) : Base(other) {}
  ValArray2DXY& operator=(const ValArray2DXY&) = delete;
  ~ValArray2DXY() override = default;

  // Sets every cell; false (and nothing done) for an empty map.
  bool Fill(const T& value) {
    if (!this->m_Data) return false;
    T* cells = this->m_Data;
    this->ForEachRange([cells, &value](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) cells[i] = value;
    });
    return true;
  }

  // New cells of the size; with fill every cell gets T().
  void Create(int width, int height, bool fill) {
    this->Allocate(width, height);
    if (fill) Fill(T{});
  }

  // Float maps: the smallest and largest cell. min starts at the maximum
  // value (the largest finite float when that is not set), max at the
  // smallest positive normal float; with skipZero cells below 1e-10 in
  // magnitude are passed over. An empty map leaves the start values.
  void GetMinMax(float& min, float& max, bool skipZero) const requires std::same_as<T, float> {
    min = this->m_MaxValue != 0.0f ? this->m_MaxValue : 3.4028235e38f;
    max = 1.1754944e-38f;
    const std::size_t count = this->CellCount();
    for (std::size_t i = 0; i < count; ++i) {
      const float v = this->m_Data[i];
      if (skipZero && std::fabs(v) < 1e-10f) continue;
      if (v < min) min = v;
      if (v > max) max = v;
    }
  }

  // Float maps: cells that are not exactly zero (NaN counts).
  std::size_t CountNonZero() const requires std::same_as<T, float> {
    std::size_t n = 0;
    const std::size_t count = this->CellCount();
    for (std::size_t i = 0; i < count; ++i) n += this->m_Data[i] != 0.0f;
    return n;
  }

  // Byte maps: every byte by its complement.
  void Invert() requires std::same_as<T, unsigned char> {
    const std::size_t count = this->CellCount();
    for (std::size_t i = 0; i < count; ++i) this->m_Data[i] = static_cast<unsigned char>(~this->m_Data[i]);
  }

  // The grey-image writer (VxPgmWriter.h) for char, short and unsigned char
  // maps; the maximum value is m_MaxValue, or 127, 32767 or 255 when not set.
  bool SaveAsPGM(const std::string& path, bool topDown) const
      requires(std::same_as<T, char> || std::same_as<T, short> || std::same_as<T, unsigned char>) {
    long maxValue = static_cast<long>(this->m_MaxValue);
    if (maxValue == 0) maxValue = std::numeric_limits<T>::max();
    return VxSaveCellsAsPgm<T>(path, topDown, this->m_Width, this->m_Height, maxValue, this->m_Data);
  }

  // Int maps: the cells covered by a triangle given in cell coordinates
  // (VxCellRaster.h); the cells themselves are not touched.
  void CollectTrianglePixels(double x0, double y0, double x1, double y1, double x2, double y2,
                             std::vector<std::size_t>& pixels, bool withEdges) const requires std::same_as<T, int> {
    VxCollectTrianglePixels(this->m_Width, this->m_Height, x0, y0, x1, y1, x2, y2, pixels, withEdges);
  }
};

template <class T>
class ImageMap : public ValArray2DXY<T> {
 public:
  explicit ImageMap(bool registerMap = false) {
    if (registerMap) Register();
  }
  ImageMap(int width, int height, bool clear = false, bool registerMap = false)
      : ValArray2DXY<T>(width, height, clear) {
    if (registerMap) Register();
  }
  ImageMap(const ImageMap& other, bool registerMap) : ValArray2DXY<T>(other) {
    if (registerMap) Register();
  }
  ImageMap(const ImageMap& other) : ImageMap(other, false) {}
  ImageMap& operator=(const ImageMap&) = delete;
  ~ImageMap() override {
    if (ImageMapRegistry* registry = ImageMapRegistry::For<T>()) registry->Erase(this);
  }

 private:
  void Register() {
    if (ImageMapRegistry* registry = ImageMapRegistry::For<T>()) registry->Insert(this);
  }
};
