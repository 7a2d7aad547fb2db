#pragma once
// Loading surface files for drawing: read, map back into drawing
// coordinates, clip. What the plug-in's read commands draw afterwards.

#include <optional>
#include <string>

#include "cad/surface/VxSurface.h"

class VxSurfaceMessageSink;
class VxTriFile;

// Reads an OFF file (kind VxSurfaceFileOff) or a line-oriented mesh file
// (kind VxSurfaceFilePly) and makes it ready to draw:
// - invalid content: message 7091 (OFF) or 7092 and no surface;
// - a file that cannot be opened: message 7095 and an empty surface;
// - the vertices are mapped by the inverse of scaleMatrix unless it is the
//   identity (within 1e-10 per element) or cannot be inverted;
// - with clip, pointBox grows by |its largest extent| / 50 on every side
//   (the caller keeps the grown box) and every face with a vertex outside it
//   is removed.
// Any other kind gives no surface.
std::optional<VxSurface> LoadSurface(int kind, const std::string& path, const VxAffinMap3d& scaleMatrix,
                                     VxBoundingBox3d& pointBox, bool clip, VxSurfaceMessageSink* messages);

// Reads a ".tri" side file and then the OFF file of the same name beside it,
// mapped with the stored matrix and clipped with the stored box exactly when
// the surface is open. The record read (defaults for a missing file) goes to
// record when given, with the box as grown by the clip.
std::optional<VxSurface> LoadTriangulation(const std::string& triPath, VxSurfaceMessageSink* messages,
                                           VxTriFile* record = nullptr);
