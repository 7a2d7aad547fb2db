#pragma once
// The image of a flat true orthophoto from its depth map, its file and its
// orthophoto record; shared by the orthophoto of meshes and the orthophoto
// of CAD faces.
//
// Cell (i, j) of the depth map (row j counted up from the lower edge) is
// image pixel (i, ny − 1 − j) (rows counted down from the top), so the file
// shows the plane as seen with x to the right and y up. The record's plane
// info maps pixel coordinates (x right, y up from the lower-left corner) to
// the world.

#include "compute/matching/VexaOrthoDepthMap.h"
#include "core/geometry/VxAffinMap3d.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class VexaGmImage;
class VxBikoTransform;
class VxOrthoPhoto;
class VxOrthoProgress;

// Smallest and largest column, smallest and largest row of the cells a
// photo colours; {INT_MAX, INT_MIN, INT_MAX, INT_MIN} for none.
using VxOrthoPixelBounds = std::array<int, 4>;
VxOrthoPixelBounds VxEmptyOrthoPixelBounds();
// Widens the bounds by one cell.
void VxAddToOrthoPixelBounds(VxOrthoPixelBounds& bounds, int column, int row);

// Which pixel of a photo a cell's pixel coordinates (x right, y up) take.
enum class VxOrthoSourcePixel {
  // Column trunc(x), row height − trunc(y); coordinates outside the rows
  // 1 ... height (after truncation) and the columns are skipped.
  Truncated,
  // The pixel whose centre lies nearest: the centre of pixel (c, r) is at
  // (c, height − r); clamped to the image.
  Nearest,
};

// A white nx x ny image coloured, photo by photo in the transforms' order,
// from the cells that chose each photo (only inside its bounds widened by
// one cell). A photo whose image cannot be loaded is skipped; every image
// loaded here is released again unless a window shows the photo. The second
// bar of the progress runs from 50 to 100. Null when the image cannot be
// made.
std::unique_ptr<VexaGmImage> VxComposeFlatOrthoImage(const VexaOrthoDepthMap& map,
                                                     const std::vector<VxBikoTransform>& transforms,
                                                     const std::vector<VxOrthoPixelBounds>& bounds, int threads,
                                                     VxOrthoSourcePixel source, VxOrthoProgress& progress);

// Writes the image in 8 bits with the settings' JPEG quality, by the
// extension's format (a TIFF through memory, so that the file does not name
// a temporary file); replaces the file only once it is complete. False when
// it cannot be written.
bool VxWriteFlatOrthoImage(VexaGmImage& image, const std::string& path);

// "VexaOrtho" and the local time ("%Y%m%d%H%M%S") in the folder, with the
// extension of the format (3 JPEG, 4 TIFF, other values BMP; a JPEG with a
// side of 65500 pixels or more becomes a TIFF); "_2", "_3", ... when the
// file exists.
std::string VxFlatOrthoFilePath(const std::string& folder, int format, int nx, int ny);

// The orthophoto record of the image file: its name the path; pixel region
// (0, 0)–(nx, ny), object region (0, 0)–(nx ps, ny ps), scale 1 / ps, the
// time and the pixel count; one plane info with the pixel outline and the
// pixel-to-world matrix; a thumbnail attribute.
std::unique_ptr<VxOrthoPhoto> VxMakeFlatOrthoRecord(const std::string& path, int nx, int ny, double ps,
                                                    const VxAffinMap3d& pixelToWorld, double seconds);
