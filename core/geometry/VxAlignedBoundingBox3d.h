#pragma once
// VxAlignedBoundingBox3d: a VxBoundingBox3d kept in the coordinate frame of an
// affine map, that is an oriented box in world terms. map takes world
// coordinates into the box frame; inverse takes them back and is always map
// inverted by VxAffinMap3d::Invert (a copy of map when map is singular).
// Sizes and bounds are in box-frame units.

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"

class VxAlignedBoundingBox3d {
 public:
  // Empty box, both maps the identity.
  VxAlignedBoundingBox3d() noexcept = default;
  // map := m, inverse := m inverted, box empty.
  explicit VxAlignedBoundingBox3d(const VxAffinMap3d& m) noexcept { SetMap(m); }

  void SetMap(const VxAffinMap3d& m) noexcept;
  // Empties the box; the maps stay.
  void InitBox() noexcept { box.Reset(); }

  // Adds the point mapped by map (with the point's own w).
  void Update(const VxPoint3d& p) noexcept { box.Update(map.Transform(p)); }
  // Whether the mapped point lies in the box (all bounds inclusive).
  bool IsInBox(const VxPoint3d& p) const noexcept { return box.IsInBox(map.Transform(p)); }
  // Corner i in world coordinates (w 1): 0 to 3 are (xmin, ymin, zmin),
  // (xmax, ymin, zmin), (xmax, ymax, zmin), (xmin, ymax, zmin); 4 to 7 the
  // same with zmax. Any other i gives the box-frame origin mapped to world.
  VxPoint3d GetPoint(int i) const noexcept;

  double GetWidth() const noexcept { return box.GetWidth(); }
  double GetHeight() const noexcept { return box.GetHeight(); }
  double GetDepth() const noexcept { return box.GetDepth(); }
  double GetXSize() const noexcept { return box.GetXSize(); }
  double GetYSize() const noexcept { return box.GetYSize(); }
  double GetZSize() const noexcept { return box.GetZSize(); }
  double GetMax() const noexcept { return box.GetMax(); }
  double GetMin() const noexcept { return box.GetMin(); }
  double GetVol() const noexcept { return box.GetVol(); }
  bool IsValid() const noexcept { return box.IsValid(); }

  VxBoundingBox3d& Box() noexcept { return box; }
  const VxBoundingBox3d& Box() const noexcept { return box; }

  // The caller's message (when not empty) as one debug text, then the
  // lower and the upper corner mapped to world and their differences:
  // "VxAlignedBoundingBox3d min: %f %f %f", "VxAlignedBoundingBox3d max:
  // %f %f %f", "  dx: %f, dy: %f, dz: %f".
  [[gnu::format(printf, 2, 3)]] void Dbgprintf(const char* format, ...) const;

 private:
  VxBoundingBox3d box;
  VxAffinMap3d map;
  VxAffinMap3d inverse;
};
