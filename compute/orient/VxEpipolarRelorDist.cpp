/*
 * Measures how far a right image point lies from the epipolar line of its left partner. Prepare
 * fills the photo copies, planes, region and transformation that the distances read, and sets its
 * flag last. CalcDistance assigns the two points to their photos and corrects them on request;
 * CalcEpiPolarDist then cuts the left ray with the right photo's side planes, projects the cuts
 * and measures against the line through them.
 */
#include "compute/orient/VxEpipolarRelorDist.h"

#include <limits>

#include "compute/orient/VxRelativeOrientation.h"
#include "core/geometry/VxLine3d.h"

namespace {

constexpr double kNoDistance = std::numeric_limits<double>::max();

// Whether the two rays come closest in front of both projection centres
// (rays that meet behind a camera cannot belong to one object point).
// Parallel rays meet at infinity, which counts as in front.
bool MeetInFront(const VxLine3d& a, const VxLine3d& b) {
  // The formulas below need directions of length 1. With w = (-1, 0, 0), d1 = (0.6, 0, 0.8) and d2
  // = (-0.6, 0, 0.8), cosine is 0.28 and both parameters are 0.768 / 0.9216 = 0.83, so the rays
  // meet in front.
  const VxVector3d& d1 = a.getDirection();
  const VxVector3d& d2 = b.getDirection();
  const VxVector3d w = a.getStart() - b.getStart();
  const double cosine = d1 * d2, p = d1 * w, q = d2 * w;
  const double denominator = 1.0 - cosine * cosine;
  // Written negated so that a NaN also returns here, before the division.
  if (!(denominator > 1e-15)) return true;
  const double alongA = (cosine * q - p) / denominator;
  const double alongB = (q - cosine * p) / denominator;
  return alongA > 0 && alongB > 0;
}

}  // namespace

VxEpipolarRelorDist::VxEpipolarRelorDist(VxProject* project, const VxRelativeOrientation* relor, bool swap)
    : VxEpipolar(project), m_pRelor(relor), m_bSwap(swap) {
  Prepare();
}

VxEpipolarRelorDist::~VxEpipolarRelorDist() = default;

bool VxEpipolarRelorDist::Prepare() {
  m_bPrepared = false;
  m_pPlanes = nullptr;
  if (!m_pRelor || !CalcRelorEpipolarParam(m_Left, m_Right, *m_pRelor) || !m_Right.CalcFieldOfViewPlanes())
    return false;
  // Points into m_Right, so the planes must be computed first and the copy must stay in place.
  m_pPlanes = m_Right.GetFieldOfView().Planes;
  m_Region = ProjectionRegion(m_Right);
  m_Transform.Set(&m_Right, ObjectToCorrBiko, false);
  m_bPrepared = true;
  return true;
}

double VxEpipolarRelorDist::CalcDistance(const VxPoint* a, const VxPoint* b, bool correctDistortion) const {
  if (!a || !b) return kNoDistance;
  const VxPoint* l = m_bSwap ? b : a;
  const VxPoint* r = m_bSwap ? a : b;
  // Plain copies of the coordinates (names are not needed).
  VxPoint left(l->GetId(), l->X, l->Y, 0.0), right(r->GetId(), r->X, r->Y, 0.0);
  if (correctDistortion) {
    m_Left.ConvertBiko(&left, BikoToCorrBiko);
    m_Right.ConvertBiko(&right, BikoToCorrBiko);
  }
  return CalcEpiPolarDist(left, right);
}

double VxEpipolarRelorDist::CalcEpiPolarDist(const VxPoint& left, const VxPoint& right) const {
  if (!m_bPrepared) return kNoDistance;
  VxPoint3d ends[2];
  int inside = 0;
  for (int k = 0; k < 4; ++k) {
    VxPoint cut;
    m_Left.CalcSipNoErrorCheck(&cut, m_pPlanes[k], &left);
    m_Transform.Transform(&cut);
    if (!m_Region.Overlap(cut)) continue;
    // A line through a corner can cut two adjacent planes there and a third at the far edge;
    // returning here also keeps ends within its two elements.
    if (inside == 2) return kNoDistance;
    ends[inside++] = VxPoint3d(cut.X, cut.Y, 0.0);
  }
  // Two coinciding cuts, as at a merely touched corner, give no direction for a line.
  if (inside != 2 || ends[0].Distance(ends[1]) == 0) return kNoDistance;
  VxLine3d rayLeft, rayRight;
  m_Left.CalcRay(rayLeft, &left);
  m_Right.CalcRay(rayRight, &right);
  if (!MeetInFront(rayLeft, rayRight)) return kNoDistance;
  // Both ends and the point have Z = 0, so this is a distance within the image plane.
  return VxLine3d(ends[0], ends[1]).getNormDistance(VxPoint3d(right.X, right.Y, 0.0));
}
