#pragma once
// A textured plane for detection and matching runs: a scene defined
// everywhere in the plane, a homography, and the scene rendered through it
// (rows top-down, pixel centres at integers).

#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace vxtest {

// A textured scene defined everywhere in the plane: value noise of several
// octaves under random discs and rectangles with one-pixel soft edges.
class Scene {
 public:
  Scene(double width, double height, unsigned seed) {
    VxSrand(seed);
    const int count = static_cast<int>(width * height / 1500.0);
    m_BucketsX = static_cast<int>(width / kBucket) + 3;
    m_BucketsY = static_cast<int>(height / kBucket) + 3;
    m_Buckets.resize(static_cast<std::size_t>(m_BucketsX) * m_BucketsY);
    for (int i = 0; i < count; ++i) {
      Shape s;
      s.cx = Uniform() * width;
      s.cy = Uniform() * height;
      s.size = 3.0 + 40.0 * std::pow(Uniform(), 2.0);
      s.aspect = 0.3 + 0.7 * Uniform();
      s.angle = Uniform() * M_PI;
      s.grey = 20.0 + 215.0 * Uniform();
      s.disc = Uniform() < 0.5;
      m_Shapes.push_back(s);
      const double r = s.size + 2.0;
      for (int by = Bucket(s.cy - r); by <= Bucket(s.cy + r); ++by)
        for (int bx = Bucket(s.cx - r); bx <= Bucket(s.cx + r); ++bx)
          if (bx >= 0 && by >= 0 && bx < m_BucketsX && by < m_BucketsY)
            m_Buckets[static_cast<std::size_t>(by) * m_BucketsX + bx].push_back(i);
    }
  }

  // Grey value 0..255 at (x, y).
  double Value(double x, double y) const {
    double v = 128.0 + 50.0 * Noise(x, y, 40.0) + 25.0 * Noise(x, y, 13.0) + 12.0 * Noise(x, y, 4.0);
    const int bx = Bucket(x), by = Bucket(y);
    if (bx < 0 || by < 0 || bx >= m_BucketsX || by >= m_BucketsY) return v;
    for (int i : m_Buckets[static_cast<std::size_t>(by) * m_BucketsX + bx]) {
      const Shape& s = m_Shapes[static_cast<std::size_t>(i)];
      const double dx = x - s.cx, dy = y - s.cy;
      const double u = std::cos(s.angle) * dx + std::sin(s.angle) * dy;
      const double w = (-std::sin(s.angle) * dx + std::cos(s.angle) * dy) / s.aspect;
      const double d = s.disc ? std::hypot(u, w) - s.size : std::max(std::fabs(u), std::fabs(w)) - s.size;
      const double cover = std::clamp(0.5 - d, 0.0, 1.0);
      v += cover * (s.grey - v);
    }
    return v;
  }

 private:
  struct Shape {
    double cx, cy, size, aspect, angle, grey;
    bool disc;
  };
  static constexpr double kBucket = 64.0;

  static double Uniform() { return VxRand() / double(VX_RAND_MAX); }
  static int Bucket(double v) { return static_cast<int>(std::floor(v / kBucket)) + 1; }

  // Value noise in -1..1 with lattice period p, bilinear between hashed
  // lattice values.
  static double Noise(double x, double y, double p) {
    const double fx = x / p, fy = y / p;
    const double ix = std::floor(fx), iy = std::floor(fy);
    const double tx = fx - ix, ty = fy - iy;
    auto lattice = [p](double a, double b) {
      std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) * 73856093) ^
                        static_cast<std::uint64_t>(static_cast<std::int64_t>(b) * 19349663) ^
                        static_cast<std::uint64_t>(p * 1000.0);
      h ^= h >> 33;
      h *= 0xff51afd7ed558ccdull;
      h ^= h >> 33;
      return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
    };
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy) + sx * (lattice(ix + 1, iy) - lattice(ix, iy));
    const double b = lattice(ix, iy + 1) + sx * (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1));
    return a + sy * (b - a);
  }

  std::vector<Shape> m_Shapes;
  std::vector<std::vector<int>> m_Buckets;
  int m_BucketsX = 0, m_BucketsY = 0;
};

// A 2D projective map in row-down pixel coordinates (pixel centres at
// integers).
struct Homography {
  double h[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  void Apply(double x, double y, double& u, double& v) const {
    const double w = h[6] * x + h[7] * y + h[8];
    u = (h[0] * x + h[1] * y + h[2]) / w;
    v = (h[3] * x + h[4] * y + h[5]) / w;
  }
  Homography Inverse() const {
    Homography r;
    const double* a = h;
    const double det =
        a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
    r.h[0] = (a[4] * a[8] - a[5] * a[7]) / det;
    r.h[1] = (a[2] * a[7] - a[1] * a[8]) / det;
    r.h[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    r.h[3] = (a[5] * a[6] - a[3] * a[8]) / det;
    r.h[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    r.h[5] = (a[2] * a[3] - a[0] * a[5]) / det;
    r.h[6] = (a[3] * a[7] - a[4] * a[6]) / det;
    r.h[7] = (a[1] * a[6] - a[0] * a[7]) / det;
    r.h[8] = (a[0] * a[4] - a[1] * a[3]) / det;
    return r;
  }
  // sqrt of the Jacobian determinant at (x, y): the local scale.
  double Scale(double x, double y) const {
    double u0, v0, u1, v1, u2, v2;
    Apply(x, y, u0, v0);
    Apply(x + 1e-3, y, u1, v1);
    Apply(x, y + 1e-3, u2, v2);
    return std::sqrt(std::fabs((u1 - u0) * (v2 - v0) - (u2 - u0) * (v1 - v0))) / 1e-3;
  }
  // Similarity about the centre (cx, cy): rotation (radians) and scale.
  static Homography Similarity(double angle, double scale, double cx, double cy) {
    Homography r;
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    r.h[0] = c;
    r.h[1] = -s;
    r.h[2] = cx - c * cx + s * cy;
    r.h[3] = s;
    r.h[4] = c;
    r.h[5] = cy - s * cx - c * cy;
    return r;
  }
};

// Pixel (x, y) of the image shows the scene at (x + ox, y + oy) mapped by
// the inverse of the homography, as grey BGRA pixels.
inline void RenderScene(const Scene& scene, const Homography& toImage, double ox, double oy, ImageMap<VxBgra>& image,
                        int w, int h) {
  image.Create(w, h, false);
  const Homography back = toImage.Inverse();
  VxParallelFor(static_cast<int>(std::thread::hardware_concurrency()), h, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
    for (std::ptrdiff_t y = b; y < e; ++y)
      for (int x = 0; x < w; ++x) {
        double u, v;
        back.Apply(x, static_cast<double>(y), u, v);
        const auto g = static_cast<std::uint8_t>(std::clamp(std::lround(scene.Value(u + ox, v + oy)), 0L, 255L));
        image.At(x, static_cast<int>(y)) = VxBgra{g, g, g, 255};
      }
  });
}

}  // namespace vxtest
