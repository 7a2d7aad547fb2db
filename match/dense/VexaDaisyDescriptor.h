#pragma once
// The DAISY descriptor field of a grey image, for dense matching: a
// descriptor of 200 floats for any pixel, cheap to fetch and compared by its
// squared Euclidean distance.
//
//   VexaDaisyDescriptor field(grey, VexaDaisyDescriptor::eOnDemand);
//   float* d = field.getDescriptor(x, y, orientation, 16);   // owned by the caller
//   ...
//   VexaDaisyDescriptor::freeDescriptor(d);
//
// Parameters: outer radius 15 pixels; rings of radius 5, 10 and 15 with 8
// histograms each at 0, 45, ... 315 degrees; 8 orientation bins; smoothing
// of the rings 2.5, 5 and 7.5 pixels (the centre takes ring 0's). Layout:
// histogram k holds floats 8k ... 8k + 7; k = 0 is the centre, k = 1 + 8r + t
// point t of ring r; bin b belongs to the gradient direction 45 b degrees.
// Each histogram is scaled to unit length (a zero histogram stays zero).
// Histograms whose sample point lies outside 0 <= x < width - 1,
// 0 <= y < height - 1, or whose floor lies on the last two columns or rows,
// are zero.
//
// Orientation o (whole degrees, 0 ... 359) turns the sampling grid by o
// degrees from the x axis towards the y axis (y pointing down the image)
// and moves bin i to the direction o + 45 i: exact shifts at multiples of
// 45 degrees, interpolated between the two neighbouring shifts elsewhere.
//
// Modes: eDenseField computes and keeps the descriptors of all pixels at
// orientation 0 (fetched by integer pixel, 800 bytes per pixel more);
// eOnDemand computes each descriptor when it is asked for, at any real
// position and orientation. The getters of the other mode return null.
//
// Sharing: after Compute the engine is immutable and several threads may
// fetch at once. Copies share the engine; Release drops only this object's
// reference. Memory (96 bytes per pixel kept, 8 more while computing, and
// the dense field) counts against the commit limit of VxLargeBuffer.h: when
// it is refused, Compute leaves the object without engine and logs the
// bytes needed at level 2.

#include "match/maps/ValArray2D.h"

#include <cstddef>
#include <memory>

class VxDaisyEngine;
class VxPoint;

class VexaDaisyDescriptor {
 public:
  enum eMode { eDenseField = 1, eOnDemand = 2 };

  // Every descriptor buffer allocated with a non-zero alignment is aligned
  // to this many bytes (alignments above it are refused).
  static constexpr std::size_t kBufferAlignment = 64;

  VexaDaisyDescriptor();
  VexaDaisyDescriptor(const ImageMap<unsigned char>& image, eMode mode);
  VexaDaisyDescriptor(const VexaDaisyDescriptor& other);
  VexaDaisyDescriptor& operator=(const VexaDaisyDescriptor& other);
  ~VexaDaisyDescriptor();

  // Builds the field; nothing when the object has an engine already or the
  // image has no pixels.
  void Compute(const ImageMap<unsigned char>& image, eMode mode);
  bool IsValid() const { return m_Engine != nullptr; }
  // Drops this object's reference to the engine; size and mode stay.
  void Release();

  int GetXWidth() const { return m_XWidth; }
  int GetYHeight() const { return m_YHeight; }
  eMode GetMode() const { return m_Mode; }
  bool IsInside(double x, double y) const { return x >= 0.0 && x < m_XWidth && y >= 0.0 && y < m_YHeight; }
  // 200 with an engine, else 0.
  int getDescriptorSize() const;

  // eDenseField: the stored descriptor of pixel (x, y), owned by the object
  // (valid while its engine lives); the caller keeps x and y inside.
  const float* getDescriptor(int x, int y) const;
  // The same, null outside the image.
  const float* getDescriptorSave(int x, int y) const;

  // eOnDemand: a new buffer of 200 floats with the descriptor at (x, y) for
  // the orientation in degrees. alignment 0: an array for delete[];
  // otherwise aligned to kBufferAlignment, released with freeDescriptor
  // (null for an alignment above kBufferAlignment).
  float* getDescriptor(double x, double y, int orientation, std::size_t alignment) const;
  float* getDescriptor(const VxPoint& p, int orientation, std::size_t alignment) const;
  // The same without the normalisation.
  float* getUnnormalizedDescriptor(double x, double y, int orientation, std::size_t alignment) const;
  // Null outside the image (IsInside), else getDescriptor.
  float* getDescriptorSave(double x, double y, int orientation, std::size_t alignment) const;
  float* getDescriptorSave(const VxPoint& p, int orientation, std::size_t alignment) const;
  // eOnDemand: the descriptor into the caller's 200 floats (no allocation);
  // false (out untouched) in the other mode or without engine.
  bool getDescriptorInto(float* out, double x, double y, int orientation, bool normalize = true) const;

  // A buffer of size floats aligned to kBufferAlignment, for freeDescriptor.
  static float* allocDescriptor(int size);
  // Releases a buffer of an aligned request; null does nothing.
  static void freeDescriptor(float* descriptor);

  // Sum over i < n of (a[i] - b[i])^2.
  static float DistanceSq(const float* a, const float* b, int n);
  float DistanceSq(const float* a, const float* b) const { return DistanceSq(a, b, getDescriptorSize()); }
  // The same four floats at a time (SSE2); a and b 16-byte aligned, n a
  // multiple of 4 (a rest is added one by one); 0 for n <= 0.
  static float DistanceSqSSE(const float* a, const float* b, int n);

  // The title (when given), then the 200 values "%f " ten to a line, to
  // the debug channel; "Descriptor = NULL" for a null descriptor.
  static void DbgPrintf(const float* descriptor, const char* title);

 private:
  float* NewDescriptor(double x, double y, int orientation, std::size_t alignment, bool normalize) const;

  std::shared_ptr<const VxDaisyEngine> m_Engine;
  int m_XWidth = 0;
  int m_YHeight = 0;
  eMode m_Mode = static_cast<eMode>(0);
};
