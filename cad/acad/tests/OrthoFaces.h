#pragma once
// The faces, poses and drawing corners of the orthophoto and texture tests'
// scenes (OrthoScene).

#include <cmath>
#include <functional>
#include <vector>

#include "cadhost/arx/acge.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/testsupport/TestHost.h"
#include "core/model/VxPhoto.h"
#include "imaging/ortho/tests/OrthoScene.h"

namespace ortho_test {

inline Face Floor(double x0, double x1, double y0, double y1, double z = 0.0, Texture texture = &FloorTexture) {
  Face f;
  f.axis = 2;
  f.level = z;
  f.low[0] = x0, f.high[0] = x1, f.low[1] = y0, f.high[1] = y1;
  f.texture = texture;
  return f;
}

inline Face WallY(double y, double x0, double x1, double z0, double z1, Texture texture = &WallTexture) {
  Face f;
  f.axis = 1;
  f.level = y;
  f.low[0] = x0, f.high[0] = x1, f.low[1] = z0, f.high[1] = z1;
  f.texture = texture;
  return f;
}

inline PhotoPose Pose(unsigned id, double fx, double fy, double fz, double tx, double ty, double tz, double ux = 0,
                      double uy = 1, double uz = 0) {
  PhotoPose p;
  p.id = id;
  p.from[0] = fx, p.from[1] = fy, p.from[2] = fz;
  p.to[0] = tx, p.to[1] = ty, p.to[2] = tz;
  p.up[0] = ux, p.up[1] = uy, p.up[2] = uz;
  return p;
}

// The corners of a scene rectangle, counter-clockwise as seen from its
// photos' side (+z for floors, −y for walls).
inline std::vector<AcGePoint3d> Corners(const Face& f) {
  if (f.axis == 2)
    return {{f.low[0], f.low[1], f.level},
            {f.high[0], f.low[1], f.level},
            {f.high[0], f.high[1], f.level},
            {f.low[0], f.high[1], f.level}};
  return {{f.low[0], f.level, f.low[1]},
          {f.high[0], f.level, f.low[1]},
          {f.high[0], f.level, f.high[1]},
          {f.low[0], f.level, f.high[1]}};
}

// Every photo active (flag value 2), as the orthophoto takes them.
inline void Activate(OrthoScene& scene) {
  for (VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next()) p->SetFlag(2);
}

inline double Grey(double r, double g, double b) { return (r + g + b) / 3.0; }

// RMS of the grey level of the image file's pixels against the truth at
// the world point where the raster image places each pixel's centre;
// pixels inside the one-pixel rim only, and only those the function calls
// (it returns false for points it does not judge).
inline double RmsOfImage(const AcDbRasterImage& image,
                         const std::function<bool(const double X[3], VxBgra& expected)>& truth,
                         int* counted = nullptr) {
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image.getOrientation(origin, u, v);
  cadhost::ReadOpened<AcDbRasterImageDef> definition(image.imageDefId());
  const Picture picture = Read(definition->sourceFileName());
  const double w = picture.width, h = picture.height;
  double sum = 0.0;
  int n = 0;
  for (int row = 1; row + 1 < picture.height; ++row)
    for (int column = 1; column + 1 < picture.width; ++column) {
      const AcGePoint3d p = origin + u * ((column + 0.5) / w) + v * ((h - row - 0.5) / h);
      const double X[3] = {p.x, p.y, p.z};
      VxBgra f;
      if (!truth(X, f)) continue;
      const VxPixel& q = picture.At(column, row);
      const double d = Grey(q.red, q.green, q.blue) - Grey(f.r, f.g, f.b);
      sum += d * d;
      ++n;
    }
  if (counted) *counted = n;
  return n ? std::sqrt(sum / n) : 1e9;
}

}  // namespace ortho_test
