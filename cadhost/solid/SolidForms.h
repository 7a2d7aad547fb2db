#pragma once
// Inside the host: the forms of a solid's body that the drawing files, the
// dump and the window use, without the modelling kernel's headers.
//
// The surface mesh is the body's tessellation with a chord tolerance of
// kSolidChordTolerance of the solid's size (its bounding-box diagonal) and
// at most kSolidAngleTolerance radians between neighbouring facets of a
// curved face; planar faces are triangulated exactly. It is made once and
// kept until the body changes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/solid/dbsol3d.h"

namespace cadhost {

inline constexpr double kSolidChordTolerance = 5e-3;
inline constexpr double kSolidAngleTolerance = 0.35;

struct SolidMesh {
  // Shared by the faces that meet at them (equal points are one vertex).
  std::vector<AcGePoint3d> vertices;
  // Indices into vertices, counter-clockwise seen from outside.
  std::vector<std::array<int, 3>> triangles;
  // Per triangle: whether its edge k (corner k to corner k + 1) lies on an
  // edge of the body or on a crease between two facets of a curved face
  // (the others are inner edges of flat parts of faces): the edges that
  // drawings show.
  std::vector<std::array<bool, 3>> edgeVisible;
};

// The cached mesh; empty for an empty solid.
const SolidMesh& solidMesh(const AcDb3dSolid& solid);

// The kernel's own text form of the body ("" for an empty solid), and the
// body read back from it (false, body unchanged, for a text the kernel does
// not read as a solid).
std::string solidBodyText(const AcDb3dSolid& solid);
bool setSolidBodyText(AcDb3dSolid& solid, std::string_view text);

// Volume and bounding box; false for an empty solid.
bool solidVolume(const AcDb3dSolid& solid, double& volume, AcDbExtents& extents);

// FNV-1a over the bits of the coordinates in order: whether a mesh in a
// file still has the vertices it was written with.
std::uint64_t solidMeshChecksum(const std::vector<AcGePoint3d>& vertices);

}  // namespace cadhost
