#pragma once
// A drawing element superimposed on the photos as the 3D view of the
// project window draws it: a closed line through its vertices in object
// coordinates, in the element's colour (its own, or the shared setting it
// follows, already resolved by the provider).

#include "core/geometry/VxPoint3d.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <vector>

struct VxCadSuperimposedItem {
  std::vector<VxPoint3d> vertices;
  COLORREF colour = 0;
};
