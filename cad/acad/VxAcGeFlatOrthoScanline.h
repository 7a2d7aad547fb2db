#pragma once
// The scan-line rasteriser of one face of the true orthophoto of drawing
// faces. The face's outline, in cell units of the orthophoto frame, is
// scanned row by row through the cells' centres; every cell whose centre
// lies inside takes the ray from that centre along the frame's z axis to
// the face's plane. The hit wins the cell when it lies at least as near to
// the viewer as what the cell holds (the viewer looks along −z of a
// right-handed frame, along +z of the left-handed XZ frame; depth is
// measured from the frame's xy plane towards the viewer), so of two faces
// at the same depth the later one wins. The cell then takes the best photo
// of the face's candidates (VxOrthoBestPhoto); when none sees the point the
// cell keeps what it holds.
//
// Cell (c, r) is the square (c, r)–(c + 1, r + 1) × pixel size of the frame;
// a cell that no face reaches keeps photo id 0 and depth −FLT_MAX.
//
// The rasterisation runs in the constructor; the object is thrown away
// afterwards. Plain computation: no host entity is read.

#include "cad/acad/AcadOrthoFace.h"
#include "cadhost/arx/acge.h"
#include "core/geometry/VxScanLine.h"
#include "imaging/ortho/VexaCalcOrthoPhoto.h"
#include "imaging/ortho/VxFlatOrthoImage.h"
#include "imaging/ortho/VxOrthoBestPhoto.h"

#include <cstdint>
#include <vector>

namespace vexaacad {

// One cell of the depth map: photo id (0: none), image point in that photo,
// depth.
using IdBiko = VexaOrthoDepthMap::Cell;

// Every cell cleared: photo id 0, image point (0, 0), depth −FLT_MAX, no
// face; the map gets a face index and a seam depth tolerance of two cells
// (VexaOrthoDepthMap.h).
void ClearOrthoDepthMap(VexaOrthoRaster& map);

class VxAcGeFlatOrthoScanline : public VxScanLine {
 public:
  // photos and bounds run parallel to the photo transforms; the bounds of
  // the photo a cell takes widen by that cell. A cell the face wins takes
  // faceNumber in the map's face index (when it has one).
  VxAcGeFlatOrthoScanline(const AcadOrthoFace& face, const AcGeMatrix3d& worldToFrame, const AcGeMatrix3d& frameToWorld,
                          VexaOrthoRaster& map, const std::vector<VxFlatOrthoPhoto>& photos,
                          std::vector<VxOrthoPixelBounds>& bounds, std::uint32_t faceNumber = 0);

  bool Callback_Line() override;

  // Whether the face reached the scan (a plane, a candidate, a row).
  bool WasScanned() const { return m_bScanned; }
  long long VisitedCells() const { return m_nVisited; }
  long long UnfilledCells() const { return m_nUnfilled; }

 private:
  const AcGeMatrix3d& m_WorldToFrame;
  const AcGeMatrix3d& m_FrameToWorld;
  VexaOrthoRaster& m_Map;
  const AcadOrthoFace& m_Face;
  AcGeVector3d m_Direction;  // the frame's z axis in the world
  double m_Toward = 1.0;     // +1: the viewer on the frame's +z side, −1: on its −z side
  AcGeVector3d m_Normal;
  AcGePoint3d m_PlanePoint;
  double m_dDirNormal = 0.0;
  int m_FirstRow = 0;
  const std::vector<VxFlatOrthoPhoto>& m_Photos;
  std::vector<VxOrthoPixelBounds>& m_Bounds;
  std::uint32_t m_FaceNumber = 0;
  VxOrthoBestPhoto m_Best;
  bool m_bScanned = false;
  long long m_nVisited = 0;
  long long m_nUnfilled = 0;
};

}  // namespace vexaacad
