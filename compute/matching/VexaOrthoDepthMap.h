#pragma once
// The depth map of a flat true orthophoto: for every cell of its grid the
// photo that supplies the orthophoto pixel and where in that photo. The
// orthophoto computation fills it; the colour adjustment reads its seams
// (ComputeColorAdjustAttributes, VxMatchImages.h).
//
// Cell (column i, row j) is element i + j x width.

#include <cstdint>
#include <vector>

class VexaOrthoDepthMap {
 public:
  struct Cell {
    std::uint32_t photoId = 0;  // 0: no photo supplies the pixel
    float x = 0.0f;             // pixel position in that photo
    float y = 0.0f;
    float depth = 0.0f;
  };

  VexaOrthoDepthMap() = default;
  // width x height empty cells (nothing for a side of 0 or less).
  VexaOrthoDepthMap(int width, int height) { Create(width, height); }
  void Create(int width, int height) {
    m_Width = width > 0 && height > 0 ? width : 0;
    m_Height = width > 0 && height > 0 ? height : 0;
    m_Cells.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height), Cell());
  }

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  Cell& At(int i, int j) { return m_Cells[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m_Width]; }
  const Cell& At(int i, int j) const {
    return m_Cells[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m_Width];
  }

 private:
  int m_Width = 0;
  int m_Height = 0;
  std::vector<Cell> m_Cells;
};
