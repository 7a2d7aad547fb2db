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

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class VxBikoTransform;

// A photo as the rasteriser asks it: prepared once before the faces run
// (nothing of it changes while they do).
struct VxFlatOrthoPhoto {
  const VxBikoTransform* transform = nullptr;  // object to pixel, rows from the bottom
  std::int32_t photoId = 0;
  bool usable = false;  // active and oriented
  double centre[3] = {};
  double axis[3] = {};                      // unit viewing axis
  double biko[4] = {};                      // image-coordinate region: left, bottom, right, top
  double digi[4] = {};                      // digitising region (pixels): left, bottom, right, top
  std::unique_ptr<VxBikoTransform> toBiko;  // object to image coordinates

  // VxPhoto::IsInPhotoView with the direction test.
  bool IsInView(const VxPoint3d& p) const;
};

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
  std::vector<const VxFlatOrthoPhoto*> m_candidates;
  std::vector<double> m_weights;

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
  std::vector<std::size_t> m_order;
  std::vector<double> m_scores;
};
