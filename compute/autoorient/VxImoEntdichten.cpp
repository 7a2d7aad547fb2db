/*
 * Thins a photo's measurements in its constructor: it empties the list into groups by image count,
 * then refills it from the highest count down until each grid field is full. What finds no room
 * goes to m_RemovedImos.
 */
#include "compute/autoorient/VxImoEntdichten.h"

#include <map>
#include <vector>

VxImoEntdichten::VxImoEntdichten(VxPhoto* photo, int nx, int ny, int maxPerField) : VxPhotoRegionTiles(photo, nx, ny) {
  if (!photo || nx < 1 || ny < 1) return;
  // Computed in double, so large grids do not overflow int; 12 x 12 fields of 20 give 4320.
  const long long limit = static_cast<long long>(nx * static_cast<double>(ny) * maxPerField * 1.5);
  if (photo->CountImo() <= limit) return;
  VxPointList* imos = photo->GetImoList();
  // The measurements by image count, each group in list order.
  std::map<int, std::vector<VxPoint*>> groups;
  while (VxPoint* p = imos->First()) {
    imos->Subtract(p);
    groups[p->NImo].push_back(p);
  }
  // Put back before counting starts, so these measurements take no room in their fields.
  if (auto two = groups.find(2); two != groups.end()) {
    for (VxPoint* p : two->second) imos->Add(p);
    groups.erase(two);
  }
  std::vector<int> counts(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
  for (auto group = groups.rbegin(); group != groups.rend(); ++group)
    for (VxPoint* p : group->second) {
      int ix = 0, iy = 0;
      GetFieldIndex(ix, iy, p);
      if (++counts[static_cast<std::size_t>(iy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix)] <=
          maxPerField)
        imos->Add(p);
      else
        m_RemovedImos.Add(p);
    }
}

VxImoEntdichten::~VxImoEntdichten() = default;
