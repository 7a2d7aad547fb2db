/*
 * Reads a mesh file, takes it back from the working scale to drawing coordinates and removes faces
 * outside a box. LoadTriangulation takes the matrix, the box and the closed flag from a side file
 * and hands them to LoadSurface, which does the rest. Invalid content or an unsupported kind gives
 * no surface.
 */
#include "cad/surface/VxSurfaceLoader.h"

#include <cmath>

#include "cad/surface/VxSurfaceFileReader.h"
#include "cad/surface/VxSurfaceMessages.h"
#include "cad/surface/VxTriFile.h"

namespace {

// The host's tolerance for equal matrices.
constexpr double kMatrixTolerance = 1e-10;

bool IsIdentity(const VxAffinMap3d& map) noexcept {
  const VxAffinMap3d identity;
  // The negated <= makes a NaN element count as a difference.
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(map.asDblArray()[i] - identity.asDblArray()[i]) <= kMatrixTolerance)) return false;
  return true;
}

}  // namespace

std::optional<VxSurface> LoadSurface(int kind, const std::string& path, const VxAffinMap3d& scaleMatrix,
                                     VxBoundingBox3d& pointBox, bool clip, VxSurfaceMessageSink* messages) {
  if (kind != VxSurfaceFileOff && kind != VxSurfaceFilePly) return std::nullopt;
  VxSurfaceFileReader reader;
  const bool valid = kind == VxSurfaceFileOff ? reader.ReadOffFile(path) : reader.ReadPlyFile(path);
  if (!valid) {
    VxSurfacePrint(messages, kind == VxSurfaceFileOff ? VxStrInvalidOffFile : VxStrInvalidPlyFile);
    return std::nullopt;
  }
  if (!reader.CouldOpen()) VxSurfacePrint(messages, VxStrCannotReadFile, path.c_str());
  // Only the VxSurface part of the reader is taken over.
  VxSurface surface = std::move(reader);
  if (!IsIdentity(scaleMatrix)) {
    VxAffinMap3d back = scaleMatrix;
    if (back.Invert() == 0) surface.TransformBy(back);
  }
  // Clipping comes after the mapping because the box is in drawing coordinates. A largest extent
  // of 100 grows the box by 2 on every side.
  if (clip) {
    const double grow = std::fabs(pointBox.GetMax()) / 50.0;
    pointBox.AddFrame(grow, grow, grow);
    surface.ClipToBox(pointBox);
  }
  return surface;
}

std::optional<VxSurface> LoadTriangulation(const std::string& triPath, VxSurfaceMessageSink* messages,
                                           VxTriFile* record) {
  VxTriFile tri;
  tri.Read(triPath);
  std::optional<VxSurface> surface = LoadSurface(VxSurfaceFileOff, VxWithExtension(triPath, "off"), tri.m_ScaleMatrix,
                                                 tri.m_PointBox, !tri.m_ClosedSurface, messages);
  // Copied after LoadSurface, which grows tri.m_PointBox through its reference.
  if (record) *record = tri;
  return surface;
}
