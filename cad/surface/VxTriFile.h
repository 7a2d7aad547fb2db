#pragma once
// The ".tri" side file of a saved triangulation: whether the surface is
// closed, the box of the points it was made from, and the scale matrix that
// took them into the working space of the reconstruction programs. The
// triangulation itself lies beside it as an OFF file of the same name.
//
// Keyword text:
//   CLIP 0
//   BOUNDINGBOX
//   {
//       xmin ymin zmin xmax ymax zmax
//   }
//   SCALEMATRIX
//   {
//       4 4 and the 16 elements row by row
//   }
// Element (i, j) of the matrix is element (i, j) of the map, translation in
// column 4. The box is written with 17 significant digits, so survey
// coordinates read back exactly; any number form reads.

#include <string>

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"

class VxTriFile {
 public:
  // Writes the file (through a temporary file beside it); false when it
  // cannot be written.
  bool Write(const std::string& path) const;
  // Reads the file; what is missing (the whole file, a keyword, a broken
  // block) keeps the defaults: open surface, empty box, identity.
  void Read(const std::string& path);

  bool m_ClosedSurface = false;
  VxBoundingBox3d m_PointBox;
  VxAffinMap3d m_ScaleMatrix;
};

// The path with the extension of its file name replaced (or added).
std::string VxWithExtension(const std::string& path, const char* extension);
