#pragma once
// Synthetic surfaces of rendered scenes: what a ray meets and the colour
// there. Textures are band-limited value noise with colour patches, seeded,
// so every platform renders the same pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "match/maps/VxBgra.h"

// What a ray meets: the ray parameter and the colour there.
class VxSceneSurface {
 public:
  virtual ~VxSceneSurface() = default;
  // True when the ray o + t d (t > 0) meets the surface; t and colour then
  // hold the nearest hit.
  virtual bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const = 0;
};

// Band-limited colour texture: three octaves of value noise plus colour
// patches of `cell` × 6 units.
VxBgra VxScenePatchTexture(double a, double b, double cell, std::uint64_t seed);

// An axis-parallel box, each face textured in its own plane coordinates.
class VxSceneTexturedBox : public VxSceneSurface {
 public:
  VxSceneTexturedBox(const double low[3], const double high[3], double cell, std::uint64_t seed);
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;

 private:
  double m_Low[3], m_High[3];
  double m_Cell;
  std::uint64_t m_Seed;
};

// A height field z = base + relief over a rectangle of x and y (a relief
// plane when the relief is smooth), found by marching the ray.
class VxSceneHeightField : public VxSceneSurface {
 public:
  VxSceneHeightField(double x0, double x1, double y0, double y1, double base, double amplitude, double wavelength,
                     double cell, std::uint64_t seed);
  double Height(double x, double y) const;
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;

 private:
  double m_X0, m_X1, m_Y0, m_Y1, m_Base, m_Amplitude, m_Wavelength, m_Cell;
  std::uint64_t m_Seed;
};

// Surfaces together: the nearest hit wins.
class VxSceneSurfaceSet : public VxSceneSurface {
 public:
  void Add(std::shared_ptr<VxSceneSurface> surface) { m_Surfaces.push_back(std::move(surface)); }
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;

 private:
  std::vector<std::shared_ptr<VxSceneSurface>> m_Surfaces;
};
