/*
 * Builds faces from point lists and answers the inside test by asking the faces in order until one
 * contains the point.
 */
#include "core/geometry/VxFace2dContainer.h"

bool VxFace2dContainer::AddFace(const VxPointList& list) {
  const int count = list.Count();
  if (count != 3 && count != 4) return false;
  VxVector2d c[4];
  int k = 0;
  for (const VxPoint* p = list.First(); p && k < 4; p = p->Next()) c[k++].set(p->X, p->Y);
  // Corners are stored only when the walk delivered as many points as Count() promised.
  if (k != count) return false;
  if (count == 3)
    m_Faces.emplace_back(c[0], c[1], c[2]);
  else
    m_Faces.emplace_back(c[0], c[1], c[2], c[3]);
  return true;
}

bool VxFace2dContainer::isInside(const VxPoint2d& p) const {
  for (const VxFace2d& f : m_Faces)
    if (f.isInside(p)) return true;
  return false;
}
