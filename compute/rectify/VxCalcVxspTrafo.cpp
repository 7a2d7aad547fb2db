// Generating the measures of a plane rectification by points and the
// computation by points: reference triple, plane system, projective
// estimate.

#include "compute/rectify/VxCalcVxspTrafo.h"

#include <cmath>

#include "compute/rectify/VxPlaneFrame.h"
#include "core/model/VxPhoto.h"

namespace {

// The first point of a quadrant that lies farthest from / nearest to the
// centroid of the image points.
struct QuadrantExtremes {
  // Both pointers point into the caller's list and stay null for a quadrant without points.
  const VxPoint* farthest = nullptr;
  const VxPoint* nearest = nullptr;
  double farthestDistance = 0.0;
  double nearestDistance = 0.0;
};

// Q0: x' >= 0, y' >= 0; Q1: x' < 0, y' > 0; Q2: x' < 0, y' <= 0;
// Q3: x' >= 0, y' < 0 (offsets from the centroid).
int Quadrant(double dx, double dy) {
  // Every offset falls into exactly one quadrant: the centroid itself into 0, (-1, 0) into 2 and
  // (0, -1) into 3.
  if (dx >= 0.0) return dy >= 0.0 ? 0 : 3;
  return dy > 0.0 ? 1 : 2;
}

// Appends p to ids unless its id is there already.
void AddDistinct(const VxPoint* p, unsigned int ids[3], int& count) {
  // Empty quadrants pass null here, and a fourth id is dropped, so the caller only has to check
  // for a count below 3.
  if (!p || count >= 3) return;
  for (int i = 0; i < count; ++i)
    if (ids[i] == p->GetId()) return;
  ids[count++] = p->GetId();
}

// The camera looks along the negative third axis of the photo's rotation.
bool InFrontOfCamera(const VxPhoto& photo, const VxPoint& p) {
  const VxMatrix& R = photo.GetRotAOR();
  const VxVector& O = photo.GetPosAOR();
  // Projects the vector from the point to the camera position onto the third axis. With an
  // unrotated camera at height 10 over a point at height 0 the sum is 10, so the point lies in
  // front; a point at height 12 gives -2.
  return R[1][3] * (O[1] - p.X) + R[2][3] * (O[2] - p.Y) + R[3][3] * (O[3] - p.Z) > 0.0;
}

VxVector Coordinates(const VxPoint& p) { return VxVector(p.X, p.Y, p.Z); }

}  // namespace

VxCalcVxspTrafo::VxCalcVxspTrafo() { SetId(NoId); }

// Members are copied by hand here and in the assignment below, so a new member must be added to
// both.
VxCalcVxspTrafo::VxCalcVxspTrafo(const VxCalcVxspTrafo& other)
    : VxVxspTrafo(other),
      VxCalcPlane(other),
      m_pPhoto(other.m_pPhoto),
      m_nStatus(other.m_nStatus),
      m_Estimator(other.m_Estimator),
      m_bFitReferencePoints(other.m_bFitReferencePoints),
      m_GeneratedMeasures(other.m_GeneratedMeasures),
      m_GeneratedObjectMeasures(other.m_GeneratedObjectMeasures),
      m_Camera(other.m_Camera) {}

VxCalcVxspTrafo& VxCalcVxspTrafo::operator=(const VxCalcVxspTrafo& other) {
  if (this == &other) return *this;
  VxVxspTrafo::operator=(other);
  VxCalcPlane::operator=(other);
  m_pPhoto = other.m_pPhoto;
  m_nStatus = other.m_nStatus;
  m_Estimator = other.m_Estimator;
  m_bFitReferencePoints = other.m_bFitReferencePoints;
  m_GeneratedMeasures = other.m_GeneratedMeasures;
  m_GeneratedObjectMeasures = other.m_GeneratedObjectMeasures;
  m_Camera = other.m_Camera;
  return *this;
}

VxCalcVxspTrafo::~VxCalcVxspTrafo() = default;

// --- generated measures

int VxCalcVxspTrafo::GenerateMeasures(VxPhoto* photo, bool fromOtherSources) {
  // Cleared before the null check, so a call without a photo leaves no measures of an earlier one.
  m_GeneratedMeasures.Destroy();
  m_GeneratedObjectMeasures.Destroy();
  m_pPhoto = photo;
  if (!photo) return 0;
  m_GeneratedMeasures.SetNotify(false);
  m_GeneratedObjectMeasures.SetNotify(false);

  if (fromOtherSources) {
    FindCommonVxPointById(*photo->GetImoList(), m_UsedPoints, &m_GeneratedMeasures);
    for (const VxPoint* pass = m_UsedPoints.First(); pass; pass = pass->Next()) {
      // Ids stay unique: an image measurement goes before the trafos, and among these the first in
      // the photo's order that holds the point supplies it.
      if (m_GeneratedMeasures.Find(pass->GetId())) continue;
      for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next()) {
        if (const VxPoint* p = trafo->GetBikoList().GetPointList().Find(pass->GetId())) {
          m_GeneratedMeasures.Add(*p);
          break;
        }
      }
    }
  }
  // The photo's own measurements win over generated ones.
  for (const VxPoint* measure = photo->GetMeasureList()->First(); measure; measure = measure->Next()) {
    // Subtract only takes the point out of the list; the delete frees it.
    if (VxPoint* generated = m_GeneratedMeasures.Find(measure->GetId())) delete m_GeneratedMeasures.Subtract(generated);
    m_GeneratedMeasures.Add(*measure);
  }

  if (photo->HasAOR()) {
    // A point behind the camera would project to a mirrored position:
    // it does not project.
    for (const VxPoint* pass = m_UsedPoints.First(); pass; pass = pass->Next())
      if (!m_GeneratedMeasures.Find(pass->GetId()) && InFrontOfCamera(*photo, *pass))
        m_GeneratedObjectMeasures.Add(*pass);
    if (!m_GeneratedObjectMeasures.IsEmpty()) {
      photo->ConvertList(&m_GeneratedObjectMeasures, ObjectToPixel);
      VxPoint* p = m_GeneratedObjectMeasures.First();
      while (p) {
        VxPoint* next = p->Next();
        if (!std::isfinite(p->X) || !std::isfinite(p->Y)) delete m_GeneratedObjectMeasures.Subtract(p);
        p = next;
      }
    }
  }

  m_GeneratedMeasures.SetNotify(true);
  m_GeneratedObjectMeasures.SetNotify(true);
  return m_GeneratedMeasures.Count() + m_GeneratedObjectMeasures.Count();
}

bool VxCalcVxspTrafo::GetGenCooMeasures() {
  if (!m_pPhoto) return false;
  // The projected points are still pixels; they must become image coordinates before they join the
  // other measures.
  if (!m_GeneratedObjectMeasures.IsEmpty()) {
    m_pPhoto->ConvertList(&m_GeneratedObjectMeasures, PixelToBiko);
    m_GeneratedObjectMeasures.MoveTo(&m_GeneratedMeasures);
  }
  if (m_GeneratedMeasures.IsEmpty()) return false;
  ReplacePhotoMeasures(m_GeneratedMeasures);
  DisplayGeneratedMeasures();
  return true;
}

void VxCalcVxspTrafo::ReplacePhotoMeasures(const VxPointList& points) {
  VxPointList* measures = m_pPhoto->GetMeasureList();
  measures->SetNotify(false);
  // The old points go first, so the given list must not be the photo's own measurement list.
  measures->Destroy();
  measures->SetNotify(true);
  points.CopyTo(measures);
  // The photo's id index must not keep the deleted points.
  if (m_pPhoto->GetSortHelperMeasure()->GetList()) m_pPhoto->GetSortHelperMeasure()->Build();
}

bool VxCalcVxspTrafo::DoCalcTrafoByPoints(VxPhoto* photo, bool fromOtherSources) {
  if (GenerateMeasures(photo, fromOtherSources) == 0) return false;
  // Shows the projections while they are still a separate list in pixels; GetGenCooMeasures shows
  // the lists again after merging.
  DisplayGeneratedMeasures();
  GetGenCooMeasures();
  CalcTrafoByPoints();
  return true;
}

// --- the computation by points

bool VxCalcVxspTrafo::CalcTrafoByPoints() {
  // Holds for a missing photo and also for a missing reference triple further down.
  m_nStatus = CalcVxspNoPhoto;
  if (!m_pPhoto) return false;
  VxPointList* measures = m_pPhoto->GetMeasureList();
  VxPointList measured;
  FindCommonVxPointById(*measures, m_PointsInPlane, &measured);
  // A projective transformation of the plane has eight unknowns, and each point gives two
  // equations.
  if (measured.Count() < 4) {
    m_nStatus = CalcVxspTooLessPoints;
    return false;
  }

  VxPoint ref[3];
  const bool haveTriple = m_bFitReferencePoints ? FitReferenceTriple(ref) : FindReferenceTriple(measured, ref);
  VxMatrix objectToPlane;
  if (!haveTriple || !ObjectToPlaneSystem(ref, objectToPlane)) return false;

  // A copy is transformed, so the plane points keep their object coordinates for later
  // computations.
  VxPointList planeSystemPoints(m_PointsInPlane);
  Transform3D(&planeSystemPoints, objectToPlane);
  if (!EstimateProjective(planeSystemPoints)) {
    m_nStatus = CalcVxspTooLessPoints;
    return false;
  }

  VxMatrix planeToObject(objectToPlane);
  planeToObject.Invert();
  SetTransMat(planeToObject);
  VxMatrix rectification(3, 3);
  m_Estimator.BuildMatrix(&rectification);
  SetVxspMat(rectification);

  GetPPList() = VxPolygon(&m_UsedPoints, VXPolygonMode3dNumbered);
  GetBikoList() = VxPolygon(measures, VXPolygonMode2dNumbered);
  m_nStatus = CalcVxspOk;
  // Comes last so that listeners find matrices, lists and status complete.
  measures->NotifyChanged(nullptr, nullptr);
  return true;
}

bool VxCalcVxspTrafo::FindReferenceTriple(const VxPointList& measured, VxPoint ref[3]) {
  double cx = 0.0, cy = 0.0;
  int n = 0;
  for (const VxPoint* p = measured.First(); p; p = p->Next(), ++n) {
    cx += p->X;
    cy += p->Y;
  }
  // The caller's minimum of four points keeps n from being 0.
  cx /= n;
  cy /= n;

  QuadrantExtremes q[4];
  for (const VxPoint* p = measured.First(); p; p = p->Next()) {
    const double dx = p->X - cx, dy = p->Y - cy;
    const double d2 = dx * dx + dy * dy;
    QuadrantExtremes& e = q[Quadrant(dx, dy)];
    if (!e.farthest || d2 > e.farthestDistance) {
      e.farthest = p;
      e.farthestDistance = d2;
    }
    if (!e.nearest || d2 < e.nearestDistance) {
      e.nearest = p;
      e.nearestDistance = d2;
    }
  }

  unsigned int ids[3] = {};
  int count = 0;
  // With y upwards these are lower left, lower right and upper right. For corners (0, 0), (10, 0),
  // (10, 10) and (0, 10) the triple is the first three in this order, so the plane's x axis
  // follows the lower edge of the image.
  if (q[2].farthest && q[3].farthest && q[0].farthest) {
    for (int i : {2, 3, 0}) AddDistinct(q[i].farthest, ids, count);
  } else {
    // A quadrant with one point gives it as farthest and nearest: only
    // distinct points make a triple.
    for (const QuadrantExtremes& e : q) AddDistinct(e.farthest, ids, count);
    for (const QuadrantExtremes& e : q) AddDistinct(e.nearest, ids, count);
  }
  if (count < 3) return false;
  for (int i = 0; i < 3; ++i) {
    // The quadrants hold image coordinates; the plane system needs object coordinates, found under
    // the same id.
    const VxPoint* p = m_PointsInPlane.Find(ids[i]);
    if (!p) return false;
    ref[i] = *p;
  }
  return true;
}

bool VxCalcVxspTrafo::FitReferenceTriple(VxPoint ref[3]) {
  int position[3];
  if (!GetApproximationPoints(position[0], position[1], position[2])) return false;
  for (int i = 0; i < 3; ++i) {
    const VxPoint* p = m_PointsInPlane.Get(position[i]);
    if (!p) return false;
    ref[i] = *p;
  }
  return true;
}

bool VxCalcVxspTrafo::ObjectToPlaneSystem(const VxPoint ref[3], VxMatrix& objectToPlane) {
  VxMatrix rotation;
  if (!VxMakePlaneFrame(Coordinates(ref[0]), Coordinates(ref[1]), Coordinates(ref[2]), rotation)) return false;
  // The inverse is needed because the product below starts from object coordinates.
  rotation.Invert();
  VxPoint p1(ref[0]), p2(ref[1]);
  rotation.PTrans3D(&p1);
  rotation.PTrans3D(&p2);

  VxMatrix shift(4, 4);
  shift.SetIdent();
  shift[1][4] = -p1.X;
  shift[2][4] = -p1.Y;
  shift[3][4] = -p1.Z;

  // Turns p2 onto the positive x axis (the frame has it there already, up
  // to rounding).
  const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double s = -dy / length;
  // The root gives the cosine without its sign, so p2 must lie on the side of positive x, as the
  // frame provides.
  const double c = std::sqrt(1.0 - s * s);
  VxMatrix turn(4, 4);
  turn.SetIdent();
  turn[1][1] = c;
  turn[1][2] = dy / length;
  turn[2][1] = s;
  turn[2][2] = c;

  // Read from right to left: rotate into the plane's axes, move ref[0] to the origin, then turn
  // about it, which leaves the origin in place. Turning before the shift would move ref[0] off the
  // point the shift was made for.
  objectToPlane = turn * shift * rotation;
  return true;
}

bool VxCalcVxspTrafo::EstimateProjective(VxPointList& planeSystemPoints) {
  VxPointList* measures = m_pPhoto->GetMeasureList();
  m_Estimator.SetPPList(&planeSystemPoints);
  bool ok = false;
  if (CompensateDistortion()) {
    // Adjust changes the photo's own points, so a copy keeps the measured x and y.
    const VxPointList original(*measures);
    GetDistortCameraParam().Adjust(measures);
    ok = m_Estimator.CalcTrafoProjectiv(measures);
    // Must run before the coordinates are put back, since the residuals belong to the corrected
    // points.
    if (ok) m_Estimator.CalcResiduals(measures);
    const VxPoint* o = original.First();
    // Pairs both lists by position, so nothing in between may reorder or remove points. Only x and
    // y return; whatever else was written to the points stays.
    for (VxPoint* p = measures->First(); p && o; p = p->Next(), o = o->Next()) {
      p->X = o->X;
      p->Y = o->Y;
    }
  } else {
    ok = m_Estimator.CalcTrafoProjectiv(measures);
    if (ok) m_Estimator.CalcResiduals(measures);
  }
  // The plane-system points are local to the computation.
  m_Estimator.SetPPList(nullptr);
  return ok;
}
