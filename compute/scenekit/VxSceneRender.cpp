/*
 * Renders by casting four rays per pixel through the photo's camera model and averaging the
 * colours the surface returns. The distortion enters with each ray, so the finished image needs no
 * resampling.
 */
#include "compute/scenekit/VxSceneRender.h"

#include <cmath>

#include "core/model/VxPhoto.h"

void VxScenePixelRay(const VxPhoto& photo, double x, double y, double origin[3], double direction[3]) {
  VxPoint p(0, x, y, 0.0, 0);
  photo.ConvertBiko(&p, PixelToCorrBiko);
  // The direction keeps its length in image units, at least |c|, so a hit's t is not a distance.
  const double cam[3] = {p.X, p.Y, -std::fabs(photo.GetCamera().c)};
  const VxMatrix& R = photo.GetRotAOR();
  const VxVector& centre = photo.GetPosAOR();
  for (int i = 0; i < 3; ++i) {
    // VxVector and VxMatrix count from 1, the arrays from 0.
    origin[i] = centre[i + 1];
    direction[i] = R[i + 1][1] * cam[0] + R[i + 1][2] * cam[1] + R[i + 1][3] * cam[2];
  }
}

ImageMap<VxBgra> VxSceneRenderPhoto(const VxPhoto& photo, const VxSceneSurface& surface, int width, int height) {
  ImageMap<VxBgra> image(width, height, false);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      double sum[3] = {};
      for (int s = 0; s < 4; ++s) {
        const double dx = s % 2 ? 0.25 : -0.25, dy = s / 2 ? 0.25 : -0.25;
        double o[3], d[3], t;
        // Rows run down but digitizer y runs up: with height 100, row 0 and dy = -0.25 give y =
        // 100.25.
        VxScenePixelRay(photo, c + dx, height - (r + dy), o, d);
        // A missed ray keeps this grey, so pixels on an outline blend with the background.
        VxBgra colour{40, 40, 40, 255};
        surface.Hit(o, d, t, colour);
        sum[0] += colour.b;
        sum[1] += colour.g;
        sum[2] += colour.r;
      }
      VxBgra& p = image.At(c, r);
      p.b = static_cast<std::uint8_t>(std::lround(sum[0] / 4));
      p.g = static_cast<std::uint8_t>(std::lround(sum[1] / 4));
      p.r = static_cast<std::uint8_t>(std::lround(sum[2] / 4));
      p.a = 255;
    }
  return image;
}
