#include "compute/orient/VxEpipolar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/VxRelativeOrientation.h"
#include "compute/project/VxProject.h"
#include "core/geometry/VxLine2d.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr int kLineSteps = 10;  // the line has kLineSteps + 1 points

// The first pair of the points that lies farthest apart, the one with the
// smaller X first. With two points these are the two.
void PickLineEnds(const std::vector<VxPoint>& points, VxPoint& a, VxPoint& b) {
  double best = -1;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      const double d = points[i].DistanceSq(points[j]);
      if (d > best) {
        best = d;
        a = points[i];
        b = points[j];
      }
    }
  if (a.X > b.X) std::swap(a, b);
}

// The cut of the line through p and q with the rectangle's edges that lies
// on the rectangle and nearest to p (the first edge wins ties); p when none.
// A cut lies on its edge's line: its coordinate across the edge is set to the
// edge's, so that rounding cannot put a cut on the border outside it.
void MoveOntoBorder(VxPoint& p, const VxPoint& q, double w, double h) {
  const VxLine2d edges[4] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, 0, 0, h}};
  const VxLine2d line(p.X, p.Y, q.X, q.Y);
  double best = -1;
  VxPoint2d nearest;
  for (int e = 0; e < 4; ++e) {
    VxPoint2d cut;
    if (!line.interSect(edges[e], cut)) continue;
    if (e % 2 == 0)
      cut.y = edges[e].start.y;
    else
      cut.x = edges[e].start.x;
    if (cut.x < 0 || cut.x > w || cut.y < 0 || cut.y > h) continue;
    const double d = (cut.x - p.X) * (cut.x - p.X) + (cut.y - p.Y) * (cut.y - p.Y);
    if (best < 0 || d < best) {
      best = d;
      nearest = cut;
    }
  }
  if (best >= 0) {
    p.X = nearest.x;
    p.Y = nearest.y;
  }
}

// The local system of three model points: the first is the origin, the
// direction to the second the x axis, the third lies in the xy plane, and the
// first two are 1.0 apart.
VxLokalSystem ModelSystem(unsigned int first, unsigned int second, unsigned int third) {
  VxLokalSystem system;
  system.m_nFirstId = first;
  system.m_nOriginId = first;
  system.m_nSecondId = second;
  system.m_nThirdId = third;
  system.m_Distance[0] = VxLokalSystem::Distance{first, second, 1.0};
  return system;
}

// The transformation of the model points into a local system of the first
// three usable points: the first three, else the first two with each later
// point in list order, then later pairs. Once two distinct points have no
// third point off their line, no triple is usable.
bool CalcModelLokalSystem(VxTrafo3d& trafo, const VxPointList& model) {
  std::vector<const VxPoint*> points;
  for (const VxPoint* p = model.First(); p; p = p->Next()) points.push_back(p);
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (points[i]->DistanceSq(*points[j]) == 0) continue;
      for (size_t k = j + 1; k < n; ++k)
        if (trafo.CalcByLocalSystem(ModelSystem(points[i]->GetId(), points[j]->GetId(), points[k]->GetId()), &model, 0,
                                    0.1))
          return true;
      return false;
    }
  return false;
}

}  // namespace

VxEpipolar::VxEpipolar(VxProject* project) : m_pProject(project) {}

VxEpipolar::~VxEpipolar() = default;

VxRegion VxEpipolar::ProjectionRegion(const VxPhoto& photo) const {
  const VxReseauFile* reseau = m_pProject ? m_pProject->GetReseaufileList()->FindReseauFile(&photo) : nullptr;
  VxRegion region = reseau ? reseau->GetPhotoRegion() : photo.GetBikoRegion();
  region += 1.0;
  return region;
}

void VxEpipolar::CalcEpiPoint(VxPhoto* source, unsigned int id, bool useMeasurement) {
  if (!source || !m_pPlanes) return;
  for (int k = 0; k < 4; ++k) {
    VxPoint cut;
    if (source->CalcSip(&cut, m_pPlanes[k], id, useMeasurement)) m_EdgePoints[k] = cut;
  }
}

void VxEpipolar::CalcEpiPoint(VxPhoto* source, const VxPoint* imagePoint) {
  if (!source || !imagePoint || !m_pPlanes) return;
  for (int k = 0; k < 4; ++k) source->CalcSipNoErrorCheck(&m_EdgePoints[k], m_pPlanes[k], imagePoint);
}

void VxEpipolar::CalcEpiPolar(VxPhoto* source, VxPhoto* target, unsigned int id, bool useMeasurement) {
  if (!target || !target->CalcFieldOfViewPlanes()) return;
  m_pPlanes = target->GetFieldOfView().Planes;
  CalcEpiPoint(source, id, useMeasurement);
  m_Line.Destroy();

  const VxRegion region = ProjectionRegion(*target);
  std::vector<VxPoint> inside;
  for (const VxPoint& edge : m_EdgePoints) {
    VxPoint projected(edge);
    target->ConvertBiko(&projected, ObjectToCorrBiko);
    if (region.Overlap(projected)) inside.push_back(projected);
  }
  if (inside.size() < 2) return;
  VxPoint a, b;
  PickLineEnds(inside, a, b);
  for (int i = 0; i <= kLineSteps; ++i) {
    const double t = static_cast<double>(i) / kLineSteps;
    m_Line.Add(new VxPoint(static_cast<unsigned int>(i + 1), a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), 0.0));
  }
  target->ConvertList(&m_Line, CorrBikoToPixel);
  FitEpipolarIntoImage(target);
}

VxPhoto* VxEpipolar::CalcEpiPolar(VxPhoto* photo, unsigned int id, const VxRelativeOrientation& relor) {
  const VxPoint* measurement = photo ? photo->GetImoList()->Find(id) : nullptr;
  if (!measurement || !relor.IsRelorValid()) return nullptr;
  const bool fromLeft = photo == relor.GetPhotoLeft();
  if (!fromLeft && photo != relor.GetPhotoRight()) return nullptr;
  VxPhoto* other = fromLeft ? relor.GetPhotoRight() : relor.GetPhotoLeft();
  VxPhoto left, right;
  if (!other || !CalcRelorEpipolarParam(left, right, relor)) return nullptr;
  VxPhoto& source = fromLeft ? left : right;
  VxPhoto& target = fromLeft ? right : left;
  source.AddImo(*measurement, NoBikoConversion);
  CalcEpiPolar(&source, &target, id, false);
  m_pPlanes = nullptr;  // they belonged to the copy
  return other;
}

bool VxEpipolar::CalcRelorEpipolarParam(VxPhoto& left, VxPhoto& right, const VxRelativeOrientation& relor) {
  const VxPhoto* pairLeft = relor.GetPhotoLeft();
  const VxPhoto* pairRight = relor.GetPhotoRight();
  if (!pairLeft || !pairRight) return false;
  left = *pairLeft;
  right = *pairRight;
  VxModelOrientation model;
  if (!CalcModelLokalSystem(model, *relor.GetModellList())) return false;
  const VxRelorStartvalue& base = relor.GetStartValue();
  model.ModelCalcAor(relor.GetR1(), 0.0, 0.0, 0.0);
  model.UpdatePhoto(&left, VxUpdateTakeNew);
  model.ModelCalcAor(relor.GetR2(), base.GetBx(), base.GetBy(), base.GetBz());
  model.UpdatePhoto(&right, VxUpdateTakeNew);
  left.SetHasAOR(true);
  right.SetHasAOR(true);
  return true;
}

void VxEpipolar::FitEpipolarIntoImage(VxPhoto* target) {
  if (!target) return;
  const VxPoint& corner = target->GetDigiRegion().GetUR();
  const double w = corner.X, h = corner.Y;
  VxPoint* first = m_Line.First();
  VxPoint* last = m_Line.Last();
  if (first && first != last) {
    MoveOntoBorder(*first, *first->Next(), w, h);
    MoveOntoBorder(*last, *last->Previous(), w, h);
  }
  for (VxPoint* p = m_Line.First(); p && p->Next(); p = p->Next()) p->Dx = p->DistanceSq(*p->Next());
}

void VxEpipolar::CalcEpiPolarTarget(VxPhoto* photo, const VxPoint& objectPoint) {
  m_TargetOutline.Destroy();
  if (!photo || !photo->HasAOR()) return;
  m_TargetCenter = objectPoint;
  photo->ConvertBiko(&m_TargetCenter, ObjectToPixel);
  VxPoint at(objectPoint);
  photo->ConvertBiko(&at, ObjectToBiko);

  const VxRegion& region = photo->GetBikoRegion();
  const double diagonal = std::hypot(region.Width(), region.Height());
  const double d = std::max(diagonal, 5.0) / 48.0 * 0.25;
  // A square of half-width 2d with an inward notch of depth d in each side.
  static const double kOutline[17][2] = {{-2, -2}, {-1, -2}, {0, -1}, {1, -2},  {2, -2}, {2, -1},
                                         {1, 0},   {2, 1},   {2, 2},  {1, 2},   {0, 1},  {-1, 2},
                                         {-2, 2},  {-2, 1},  {-1, 0}, {-2, -1}, {-2, -2}};
  unsigned int id = 1;
  for (const auto& offset : kOutline)
    m_TargetOutline.Add(new VxPoint(id++, at.X + offset[0] * d, at.Y + offset[1] * d, 0.0));
  photo->ConvertList(&m_TargetOutline, BikoToPixel);
}
