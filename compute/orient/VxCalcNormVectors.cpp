/*
 * Turns the viewing directions of the oriented photos into one unit normal per object point, in
 * two passes. The first pass sums the axes of the photos that measured a point and adds each
 * result to a running mean. The second runs only when some point was left at zero, and fills those
 * points with that mean. The box grows in both passes, so in the end it covers every object point.
 */
#include "compute/orient/VxCalcNormVectors.h"

#include <cmath>
#include <map>
#include <vector>

#include "compute/project/VxProject.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxSortHelper.h"
#include "core/model/VxPhoto.h"

namespace {

// v / |v|, or (0, 0, 0) when the length is 0 or not finite.
void Normalise(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const bool usable = std::isfinite(length) && length > 0;
  for (int i = 0; i < 3; ++i) v[i] = usable ? v[i] / length : 0.0;
}

void SetNormal(VxPoint* p, const double n[3]) {
  p->DirX = static_cast<float>(n[0]);
  p->DirY = static_cast<float>(n[1]);
  p->DirZ = static_cast<float>(n[2]);
}

}  // namespace

VxCalcNormVectors::VxCalcNormVectors() { m_Box.Reset(); }

VxCalcNormVectors::VxCalcNormVectors(VxProject* project) : VxCalcNormVectors() { Calculate(project); }

bool VxCalcNormVectors::Calculate(VxProject* project) {
  VxProfiler profiler("VxCalcNormVectors::VxCalcNormVectors");
  m_Box.Reset();
  m_nMissing = 0;
  if (!project) return false;

  // Built once, so that each object point needs a single lookup instead of a search through all
  // photos. An id measured twice in one photo enters that photo twice, and its axis then counts
  // double.
  std::map<unsigned int, std::vector<unsigned int>> seenIn;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    for (VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) seenIn[imo->GetId()].push_back(photo->GetId());
  }
  VxSortHelper<VxPhoto> photos(project->GetPhotoList());
  photos.Build();

  double meanNormal[3] = {0, 0, 0};
  int cancelled = 0;  // points whose viewing axes sum to zero
  VxPointList* points = project->GetCooList();
  for (VxPoint* p = points->First(); p; p = p->Next()) {
    const auto entry = seenIn.find(p->GetId());
    double normal[3] = {0, 0, 0};
    if (entry == seenIn.end()) {
      SetNormal(p, normal);
      ++m_nMissing;
      continue;
    }
    for (unsigned int photoId : entry->second) {
      if (const VxPhoto* photo = photos.Find(photoId)) {
        const VxMatrix& r = photo->GetRotAOR();
        // Matrix indices start at 1, so this adds the third column of R. Two photos with the axes
        // (0, 0, 1) and (1, 0, 0) sum to (1, 0, 1), which Normalise turns into about (0.707, 0,
        // 0.707).
        for (int i = 0; i < 3; ++i) normal[i] += r[i + 1][3];
      }
    }
    Normalise(normal);
    SetNormal(p, normal);
    if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) ++cancelled;
    // The normal is added after normalising, so a point seen in ten photos weighs no more in the
    // mean than one seen in two.
    for (int i = 0; i < 3; ++i) meanNormal[i] += normal[i];
    m_Box.Update(p->X, p->Y, p->Z);
  }

  // Zero normals were stored as exact zeros, so the exact comparison below finds them. When no
  // point has a usable normal the mean is zero too: the normals stay (0, 0, 0), but the box still
  // takes in the points.
  if (m_nMissing > 0 || cancelled > 0) {
    Normalise(meanNormal);
    for (VxPoint* p = points->First(); p; p = p->Next()) {
      if (p->DirX == 0.0f && p->DirY == 0.0f && p->DirZ == 0.0f) {
        SetNormal(p, meanNormal);
        m_Box.Update(p->X, p->Y, p->Z);
      }
    }
  }
  return true;
}
