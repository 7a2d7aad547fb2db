#pragma once
// The engine behind VexaDaisyDescriptor: the DAISY descriptor field of a
// grey image (outer radius 15, 3 rings of 8 histograms, 8 orientation bins,
// 200 floats per descriptor).
//
// Build smooths the eight gradient orientation layers of the image ring by
// ring and keeps one histogram map per ring (8 floats per pixel); with the
// dense field it also computes the normalised descriptor of every pixel at
// orientation 0. After Build the engine never changes: any number of threads
// may fetch descriptors at the same time.
//
// The maps and the dense field are large blocks (VxLargeBuffer.h) and count
// against the commit limit; the float image and the other working buffers
// are released before Build returns.

#include "match/maps/ValArray2D.h"

#include <cstddef>
#include <memory>
#include <vector>

class VxDaisyEngine {
 public:
  static constexpr int kRadius = 15;
  static constexpr int kRings = 3;
  static constexpr int kRingPoints = 8;
  static constexpr int kBins = 8;
  static constexpr int kHistograms = kRings * kRingPoints + 1;
  static constexpr int kDescriptorSize = kHistograms * kBins;
  static constexpr int kOrientations = 360;

  // The bytes Build commits for an image of the size: the histogram maps
  // kept by the engine, the working buffers of Build, and the dense field.
  struct Budget {
    std::size_t maps = 0;
    std::size_t work = 0;
    std::size_t dense = 0;
    std::size_t Total() const { return maps + work + dense; }
  };
  static Budget BudgetFor(int width, int height, bool denseField);

  // The engine of a non-empty grey image, or null when the memory is
  // refused (then bytesNeeded tells what was asked for).
  static std::shared_ptr<const VxDaisyEngine> Build(const ImageMap<unsigned char>& image, bool denseField,
                                                    std::size_t& bytesNeeded);

  VxDaisyEngine(const VxDaisyEngine&) = delete;
  VxDaisyEngine& operator=(const VxDaisyEngine&) = delete;
  ~VxDaisyEngine();

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  bool HasDenseField() const { return m_Dense != nullptr; }

  // The stored descriptor of pixel (x, y) (inside the image; dense field only).
  const float* DenseDescriptor(int x, int y) const {
    return m_Dense + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)) *
                         kDescriptorSize;
  }

  // The descriptor at the real position (x, y) for the orientation in
  // degrees (taken modulo 360) into out (kDescriptorSize floats); with
  // normalize every histogram is scaled to unit length (zero stays zero).
  void Descriptor(float* out, double x, double y, int orientation, bool normalize) const;

 private:
  struct Offset {
    double x;
    double y;
  };

  VxDaisyEngine() = default;
  bool Allocate(bool denseField);
  void ComputeMaps(const ImageMap<unsigned char>& image);
  void ComputeGrid();
  void ComputeDenseField();
  // The cell of the ring's histogram map at the floor of (x, y) with the
  // fractions of x and y; null outside the sampled area (the histogram is
  // zero there).
  const float* Locate(int ring, double x, double y, float& fx, float& fy) const;
  // The bilinear mix of the 8 bins of the cell and its right, lower and
  // lower-right neighbours into out.
  void Blend(const float* cell, float fx, float fy, float* out) const;

  int m_Width = 0;
  int m_Height = 0;
  // The three histogram maps, one block.
  float* m_Maps = nullptr;
  float* m_Work = nullptr;
  float* m_Dense = nullptr;
  // kHistograms offsets for each orientation.
  std::vector<Offset> m_Grid;
};
