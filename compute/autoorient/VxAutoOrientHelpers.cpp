/*
 * Stateless helpers for tolerances, random seeds, rejected measurements, the default local system
 * and angles. The seeds depend on nothing but their arguments, so a pair draws the same numbers
 * whatever the order in which pairs are processed.
 */
#include "compute/autoorient/VxAutoOrientHelpers.h"

#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

double PhotoSigma(VxPhoto* photo, double factor) { return (photo ? photo->GetPixelSize() : 5e-6) * factor; }

double PairSigma(VxPhoto* a, VxPhoto* b, double factor) { return (PhotoSigma(a, factor) + PhotoSigma(b, factor)) / 2; }

std::uint32_t PassSeed(std::uint32_t seed, unsigned int pass) {
  // The golden-ratio step keeps the seeds of neighbouring passes far apart.
  return seed + static_cast<std::uint32_t>(pass) * 0x9E3779B9u;
}

namespace {

// The finaliser of splitmix64: every input bit moves every output bit.
std::uint64_t Mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::uint32_t PairSeed(std::uint32_t seed, unsigned int pass, unsigned int id1, unsigned int id2) {
  if (id1 > id2) std::swap(id1, id2);
  // Seed and pass fill separate halves of the word, so they cannot overlap; they are mixed before
  // the ids, packed the same way, come in.
  std::uint64_t x = Mix64((std::uint64_t(seed) << 32) | pass);
  x = Mix64(x ^ ((std::uint64_t(id1) << 32) | id2));
  return static_cast<std::uint32_t>(x ^ (x >> 32));
}

void MoveRejectedImos(VxPointList* from, VxPointList* to) {
  if (!from || !to) return;
  while (VxPoint* p = from->First()) {
    // Stops at the first measurement without the flag; flagged ones behind it stay in the list.
    if (!p->IsFlagSet(0x400)) break;
    from->Subtract(p);
    to->Add(p);
  }
}

bool DefineLokalSystemFromPoints(VxLokalSystem& system, const VxPointList& points, double scale) {
  std::vector<const VxPoint*> left;
  // The lowest Z is not tracked, because all three corners lie at the highest one.
  double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0};
  double hi[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                  -std::numeric_limits<double>::max()};
  for (const VxPoint* p = points.First(); p; p = p->Next()) {
    left.push_back(p);
    lo[0] = std::min(lo[0], p->X);
    lo[1] = std::min(lo[1], p->Y);
    hi[0] = std::max(hi[0], p->X);
    hi[1] = std::max(hi[1], p->Y);
    hi[2] = std::max(hi[2], p->Z);
  }
  if (left.size() < 3) return false;
  const double corners[3][3] = {{lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}};
  const VxPoint* picked[3] = {};
  for (int c = 0; c < 3; ++c) {
    // Starts on a valid element, so there is something to pick even if no distance compares as
    // smaller. For a flat 10 by 8 rectangle from the origin the picks are (0, 0), (10, 0) and (10,
    // 8), with length 10.
    auto nearest = left.begin();
    double best = std::numeric_limits<double>::max();
    for (auto it = left.begin(); it != left.end(); ++it) {
      const double dx = (*it)->X - corners[c][0], dy = (*it)->Y - corners[c][1], dz = (*it)->Z - corners[c][2];
      const double d = dx * dx + dy * dy + dz * dz;
      if (d < best) {
        best = d;
        nearest = it;
      }
    }
    picked[c] = *nearest;
    left.erase(nearest);
  }
  system.m_nAxisMode = VxLokalSystem::AxisX;
  system.m_nFirstId = picked[0]->GetId();
  system.m_nSecondId = picked[1]->GetId();
  system.m_nPlaneMode = VxLokalSystem::PlaneXY;
  system.m_nThirdId = picked[2]->GetId();
  system.m_nOriginId = picked[0]->GetId();
  system.m_dOriginX = system.m_dOriginY = system.m_dOriginZ = 0.0;
  double length = scale;
  if (length == 0.0) {
    length = picked[0]->Distance(*picked[1]);
    if (length < 0.1) length = 1.0;
  }
  system.m_Distance[0] = {picked[0]->GetId(), picked[1]->GetId(), length};
  system.m_Distance[1] = system.m_Distance[2] = VxLokalSystem::Distance();
  return true;
}

double VectorAngle(const VxVector& a, const VxVector& b) {
  VxVector na(a), nb(b);
  na.Normalize();
  nb.Normalize();
  const double dot = na * nb;
  // Rounding can push the product slightly beyond 1 or -1, where acos returns not a number; both
  // ends are therefore caught.
  return dot >= 1.0 ? 0.0 : std::acos(std::max(-1.0, dot));
}
