// The planes of a rectified image in drawing order (VxVxspMosaik.h).

#include "compute/rectify/VxVxspMosaik.h"

#include <algorithm>

VxVxspMosaik::VxVxspMosaik(const VxVxspMosaik& other)
    : TVxListHeader<VxRectPlane>(other), m_Min(other.m_Min), m_Max(other.m_Max) {}

VxVxspMosaik& VxVxspMosaik::operator=(const VxVxspMosaik& other) {
  if (this == &other) return *this;
  TVxListHeader<VxRectPlane>::operator=(other);
  m_Min = other.m_Min;
  m_Max = other.m_Max;
  return *this;
}

VxVxspMosaik::~VxVxspMosaik() = default;

// Overwrites the old extent, so it has to come before the UpdateMinMax calls that only grow it.
void VxVxspMosaik::InitMinMax(VxRectPlane* plane) {
  if (!plane) return;
  m_Min = plane->GetMin();
  m_Max = plane->GetMax();
}

void VxVxspMosaik::UpdateMinMax(VxRectPlane* plane) {
  if (!plane) return;
  const VxPoint& lo = plane->GetMin();
  const VxPoint& hi = plane->GetMax();
  m_Min.X = std::min(m_Min.X, lo.X);
  m_Min.Y = std::min(m_Min.Y, lo.Y);
  m_Min.Z = std::min(m_Min.Z, lo.Z);
  m_Max.X = std::max(m_Max.X, hi.X);
  m_Max.Y = std::max(m_Max.Y, hi.Y);
  m_Max.Z = std::max(m_Max.Z, hi.Z);
}

bool VxVxspMosaik::UpdateAllMinMax() {
  VxRectPlane* plane = First();
  if (!plane) return false;
  // Starting from the first plane instead of the stored extent lets the result shrink after planes
  // were moved or removed.
  InitMinMax(plane);
  for (plane = plane->Next(); plane; plane = plane->Next()) UpdateMinMax(plane);
  return true;
}

// The search runs from the front, so where planes overlap the one that covers the others is found.
VxRectPlane* VxVxspMosaik::GetPlane(VxPoint& point) const {
  for (VxRectPlane* plane = First(); plane; plane = plane->Next())
    if (plane->Overlap(point)) return plane;
  return nullptr;
}

VxRectPlane* VxVxspMosaik::FindPlane(unsigned int photoId, unsigned int trafoId) const {
  for (VxRectPlane* plane = First(); plane; plane = plane->Next())
    if (plane->GetPhotoId() == photoId && plane->GetVxspId() == trafoId) return plane;
  return nullptr;
}

// With planes A B C, moving B gives B A C, and moving A wraps it round to B C A.
VxRectPlane* VxVxspMosaik::UpPlane(VxRectPlane* plane) {
  if (!plane) plane = First();
  if (!plane || !Exist(plane)) return nullptr;
  // The neighbour is read while the plane is still linked; null means the plane was first.
  VxRectPlane* before = plane->Previous();
  Subtract(plane);
  if (before)
    Insert(before, plane);
  else
    Add(plane);
  return plane;
}

// With A B C D, moving B inserts it before D, giving A C B D; C has no plane after its neighbour
// and is appended, giving A B D C; D wraps round to the front.
VxRectPlane* VxVxspMosaik::DownPlane(VxRectPlane* plane) {
  if (!plane) plane = Last();
  if (!plane || !Exist(plane)) return nullptr;
  VxRectPlane* after = plane->Next();
  Subtract(plane);
  if (!after)
    InsertFirst(plane);
  else if (VxRectPlane* afterNext = after->Next())
    Insert(afterNext, plane);
  else
    Add(plane);
  return plane;
}

VxRectPlane* VxVxspMosaik::TopPlane(VxRectPlane* plane) {
  // A plane that is not in this list is refused before Subtract could unlink it.
  if (!plane || !Exist(plane)) return nullptr;
  Subtract(plane);
  InsertFirst(plane);
  return plane;
}

VxRectPlane* VxVxspMosaik::BottomPlane(VxRectPlane* plane) {
  if (!plane || !Exist(plane)) return nullptr;
  Subtract(plane);
  Add(plane);
  return plane;
}
