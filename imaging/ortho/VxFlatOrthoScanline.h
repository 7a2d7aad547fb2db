#pragma once
// The rasteriser of one face of a flat orthophoto over the scan-line fill:
// the face's corner cells form the polygon, one scan line per row of cells;
// every covered cell is sampled at its centre on the projection plane, the
// ray along the projection direction meets the face's plane there, and the
// cell takes the hit when it wins the depth test and a candidate photo sees
// it. The shared grid (VxFlatOrthoGrid) belongs to the computation; faces
// of several threads write into it under its row locks.

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxScanLine.h"
#include "imaging/ortho/VexaCalcOrthoPhoto.h"
#include "imaging/ortho/VxOrthoBestPhoto.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The grid the faces write into.
struct VxFlatOrthoGrid {
  VexaOrthoRaster* raster = nullptr;
  std::vector<std::int32_t> face;  // index of the face that wrote each cell, -1 none
  std::unique_ptr<std::mutex[]> rowLocks;
  VxAffinMap3d toEcs, toWcs;
  double direction[3] = {};  // projection direction (world)
  std::vector<VxFlatOrthoPhoto> photos;
};

class VxFlatOrthoScanline : public VxScanLine {
 public:
  VxFlatOrthoScanline(VxFlatOrthoGrid& grid, const VexaOrthoFace& face, std::int32_t faceIndex);

  // Rasterises the face; false when it is not drawn (no candidate photo, a
  // single row of cells, a plane along the projection direction).
  bool Draw();
  bool Callback_Line() override;

 private:
  // Whether the face may write a cell that holds (stored depth, face).
  bool Wins(float depth, float stored, std::int32_t storedFace) const;

  VxFlatOrthoGrid& m_grid;
  const VexaOrthoFace& m_face;
  std::int32_t m_faceIndex;
  int m_projectionMode;
  double m_normal[3] = {};
  double m_planePoint[3] = {};
  double m_dn = 0.0;
  int m_rowMin = 2147483647;
  int m_rowMax = 0;
  VxOrthoBestPhoto m_best;

  // The cells of one span on their way into the grid.
  struct SpanCell {
    int i = 0;
    double t = 0.0;
    float depth = 0.0f;
    double H[3] = {};  // the hit on the face's plane
    const VxFlatOrthoPhoto* photo = nullptr;
    float x = 0.0f, y = 0.0f;
  };
  std::vector<SpanCell> m_span;
};
