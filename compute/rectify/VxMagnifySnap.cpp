// The magnifier's snapping.

#include "compute/rectify/VxMagnifySnap.h"

#include <limits>

namespace {

// Finds the drawn point nearest to a centre by keeping a running minimum of squared distances. The
// largest double marks the state without a candidate, so a new centre restarts the search while
// the old snap point's coordinates stay in place.
constexpr double kNoCandidate = std::numeric_limits<double>::max();

}  // namespace

VxMagnifySnap::VxMagnifySnap() : m_dBestDistanceSq(kNoCandidate) {}

void VxMagnifySnap::SetCenter(const VxPoint& center) {
  m_Center = center;
  SetInvalid();
}

void VxMagnifySnap::SetCenter(double x, double y) {
  m_Center.X = x;
  m_Center.Y = y;
  SetInvalid();
}

void VxMagnifySnap::Update(const VxPoint& point) {
  if (!m_bEnabled || !m_bCollecting) return;
  const double distanceSq = point.DistanceSq(m_Center);
  // Of two equally near points the one offered first stays.
  if (distanceSq < m_dBestDistanceSq) {
    m_SnapPoint = point;
    m_dBestDistanceSq = distanceSq;
  }
}

void VxMagnifySnap::Update(unsigned int id, double x, double y) { Update(VxPoint(id, x, y, 0.0)); }

bool VxMagnifySnap::IsValid() const { return m_dBestDistanceSq != kNoCandidate; }

void VxMagnifySnap::SetInvalid() { m_dBestDistanceSq = kNoCandidate; }

VxMagnifySnap& GetMagnifySnap() {
  static VxMagnifySnap instance;
  return instance;
}
