#pragma once
// The depth map of a flat true orthophoto: for every cell of its grid the
// photo that supplies the orthophoto pixel and where in that photo. The
// orthophoto computation fills it; the colour adjustment reads its seams
// (ComputeColorAdjustAttributes, VxMatchImages.h).
//
// Cell (column i, row j) is element i + j x width.
//
// A map may also know which face every cell shows (the face index, faces
// numbered from 1, 0: none) and how far the depths of two neighbouring cells
// of one continuous surface may differ (the seam depth tolerance, 0: depths
// unknown). The colour adjustment compares photos only across seams within
// one surface, never across the edge of something standing in front
// (VxOrthoSeamJoinsSurface, VxMatchImages.h); a map with neither pairs every
// seam.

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
    m_Faces.clear();
    m_SeamDepthTolerance = 0.0f;
  }

  // Every cell without face (0); the map then has a face index.
  void CreateFaceIndex() { m_Faces.assign(m_Cells.size(), 0); }
  bool HasFaceIndex() const { return !m_Faces.empty() && m_Faces.size() == m_Cells.size(); }
  // The face of the cell; 0 without face index.
  std::uint32_t GetFace(int i, int j) const { return HasFaceIndex() ? m_Faces[Index(i, j)] : 0; }
  // Ignored without face index.
  void SetFace(int i, int j, std::uint32_t face) {
    if (HasFaceIndex()) m_Faces[Index(i, j)] = face;
  }
  void SetSeamDepthTolerance(float tolerance) { m_SeamDepthTolerance = tolerance > 0.0f ? tolerance : 0.0f; }
  float GetSeamDepthTolerance() const { return m_SeamDepthTolerance; }

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  Cell& At(int i, int j) { return m_Cells[Index(i, j)]; }
  const Cell& At(int i, int j) const { return m_Cells[Index(i, j)]; }

 private:
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_Width);
  }

  int m_Width = 0;
  int m_Height = 0;
  std::vector<Cell> m_Cells;
  std::vector<std::uint32_t> m_Faces;  // empty: no face index
  float m_SeamDepthTolerance = 0.0f;
};
