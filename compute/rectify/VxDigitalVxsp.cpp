// Building the plane mosaic of a rectified image and its output matrices
// (VxDigitalVxsp.h).

#include "compute/rectify/VxDigitalVxsp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxLogger.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

// The image of a plane point (x, y, 0) under a 4 x 4 plane-to-object matrix.
VxPoint PlaneToObject(const VxMatrix& transMat, double x, double y) {
  VxPoint p(0, x, y, 0.0);
  // PTrans3D changes the point in place, so the plane point is also the result.
  transMat.PTrans3D(&p);
  return p;
}

// VxVector counts its elements from 1.
double Dot(const VxVector& v, double x, double y, double z) { return v[1] * x + v[2] * y + v[3] * z; }

bool IsFinite(const VxMatrix& m) {
  const double* d = m.Data();
  return std::all_of(d, d + m.GetZeilen() * m.GetSpalten(), [](double v) { return std::isfinite(v); });
}

}  // namespace

VxDigitalVxsp::VxDigitalVxsp(VxMeasure* measure) : m_pMeasure(measure) {}

VxDigitalVxsp::~VxDigitalVxsp() = default;

double VxDigitalVxsp::GetMaxAngleDeg() const { return m_dMaxAngle * 180.0 / std::numbers::pi; }

double VxDigitalVxsp::SetMaxAngleDeg(double degrees) {
  m_dMaxAngle = degrees * std::numbers::pi / 180.0;
  return degrees;
}

// Null without a measuring context. The list getters below dereference the result unchecked, so
// test GetProject() first, as CollectPlanes does.
VxProject* VxDigitalVxsp::GetProject() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

VxPhotoList* VxDigitalVxsp::GetPhotoList() const { return GetProject()->GetPhotoList(); }

VxOrthoPhotoList* VxDigitalVxsp::GetOrthoPhotoList() const { return GetProject()->GetOrthoPhotoList(); }

VxReseaufileList* VxDigitalVxsp::GetReseaufileList() const { return GetProject()->GetReseaufileList(); }

void VxDigitalVxsp::EmptyMosaik() {
  m_Mosaik.Destroy();
  m_nUnconnected = 0;
}

// --- collecting and grouping

void VxDigitalVxsp::CollectPlanes() {
  EmptyMosaik();
  if (!GetProject()) return;
  for (VxPhoto* photo = GetPhotoList()->First(); photo; photo = photo->Next()) {
    if (!photo->IsFlagSet(VxPhoto::CheckActive)) continue;
    for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next()) {
      if (trafo->IsActive()) m_Mosaik.Add(new VxRectPlane(photo, trafo));
      // An identity matrix marks a plane without a link to object space, as DoCalcTrafoByDist
      // leaves it.
      if (trafo->GetTransMat().IsIdent()) ++m_nUnconnected;
    }
  }
}

void VxDigitalVxsp::CountPlanes() {
  m_nSelPlanes = m_Mosaik.Count();
  m_nSelPhotos = 0;
  const VxPhoto* last = nullptr;
  for (const VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next()) {
    // Counts a photo at each change from the previous plane's photo, which relies on the planes of
    // one photo standing together, as CollectPlanes adds them.
    if (plane == m_Mosaik.First() || plane->GetPhoto() != last) ++m_nSelPhotos;
    last = plane->GetPhoto();
  }
}

bool VxDigitalVxsp::CalcNormVect(VxRectPlane* plane) {
  if (!plane || !plane->GetVxspTrafo()) return false;
  return ::CalcNormVect(&plane->GetNormal(), plane->GetVxspTrafo()->GetTransMat());
}

double VxDigitalVxsp::CalcPlaneAngle(const VxRectPlane* a, const VxRectPlane* b) const {
  if (!a || !b) return 0.0;
  VxVector na(const_cast<VxRectPlane*>(a)->GetNormal());
  VxVector nb(const_cast<VxRectPlane*>(b)->GetNormal());
  // A plane without a normal is parallel to nothing.
  if (na.Abs() == 0.0 || nb.Abs() == 0.0) return std::numbers::pi / 2.0;
  // Both are local copies, so the lengths of the planes' own normals stay as they are.
  na.Normalize();
  nb.Normalize();
  const double cosine = na * nb;
  // Rounding can push the cosine of two unit vectors just past 1 or -1, where acos gives NaN.
  // Opposite normals give pi, so planes facing opposite ways do not count as parallel.
  if (cosine >= 1.0) return 0.0;
  return std::acos(std::max(cosine, -1.0));
}

// Sets the normals first, since the angles need them, then compares each plane with its
// predecessor and, failing that, with the earlier planes from the front. With a limit of 9 degrees
// and tilts of 0, 20 and 1 degrees about one axis, the groups are 1, 2 and 1: the third plane
// misses the second but matches the first. An empty mosaic gives 1.
int VxDigitalVxsp::CountGroups() {
  for (VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next()) {
    plane->SetGroup(1);
    CalcNormVect(plane);
  }
  int groups = 1;
  for (VxRectPlane* p = m_Mosaik.First(); p && p->Next(); p = p->Next()) {
    VxRectPlane* q = p->Next();
    if (CalcPlaneAngle(p, q) < m_dMaxAngle) {
      q->SetGroup(p->GetGroup());
      continue;
    }
    const VxRectPlane* match = nullptr;
    for (const VxRectPlane* r = m_Mosaik.First(); r != q; r = r->Next())
      if (CalcPlaneAngle(r, q) < m_dMaxAngle) {
        match = r;
        break;
      }
    q->SetGroup(match ? match->GetGroup() : ++groups);
  }
  return groups;
}

void VxDigitalVxsp::ReduceGroups(int groups) {
  if (groups <= 1) return;
  std::map<int, int> members;
  for (const VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next()) ++members[plane->GetGroup()];
  // The map runs in ascending group order: on a tie the lower number stays.
  int winner = 0, most = 0;
  for (const auto& [group, count] : members)
    if (count > most) {
      winner = group;
      most = count;
    }
  for (VxRectPlane* plane = m_Mosaik.First(); plane;) {
    // The successor is read before the plane may be deleted.
    VxRectPlane* next = plane->Next();
    if (plane->GetGroup() != winner) delete m_Mosaik.Subtract(plane);
    plane = next;
  }
}

void VxDigitalVxsp::GetMostParallelPlanes() { ReduceGroups(CountGroups()); }

// --- placing the planes in one plane system

void VxDigitalVxsp::CalcMosaikConnectMatrixes() {
  VxRectPlane* first = m_Mosaik.First();
  if (!first || !first->GetVxspTrafo()) return;
  const VxPoint o = PlaneToObject(first->GetVxspTrafo()->GetTransMat(), 0.0, 0.0);
  VxVector ex(3), ey(3);
  // The axes come from the first plane's normal alone, not from its own x axis, so the first plane
  // gets a rotation like the others. Its normal must already be set, which CountGroups does.
  CalcArbitaryAlg(&ex, &ey, first->GetNormal());
  for (VxRectPlane* q = first; q; q = q->Next()) {
    const VxMatrix& transMat = q->GetVxspTrafo()->GetTransMat();
    const VxPoint p0 = PlaneToObject(transMat, 0.0, 0.0);
    const VxPoint p1 = PlaneToObject(transMat, 1.0, 0.0);
    const double tx = Dot(ex, p0.X - o.X, p0.Y - o.Y, p0.Z - o.Z);
    const double ty = Dot(ey, p0.X - o.X, p0.Y - o.Y, p0.Z - o.Z);
    const double c = Dot(ex, p1.X - p0.X, p1.Y - p0.Y, p1.Z - p0.Z);
    const double s = Dot(ey, p1.X - p0.X, p1.Y - p0.Y, p1.Z - p0.Z);
    // c and s are the plane's x direction seen in the common axes. Dividing by their length leaves
    // a pure rotation, without the shortening by a remaining tilt: c = 3, s = 4 gives a = 5 and
    // the cosine and sine 0.6 and 0.8.
    const double a = std::sqrt(c * c + s * s);
    VxMatrix& connect = q->GetConnectMat();
    connect.SetIdent();
    connect[1][1] = c / a;
    connect[1][2] = -s / a;
    connect[2][1] = s / a;
    connect[2][2] = c / a;
    connect[1][3] = tx;
    connect[2][3] = ty;
    // Until CalcVxspMatrixes replaces it, this matrix leads to mosaic units, not to output pixels.
    q->GetMosaicMat() = connect * q->GetVxspMat();
  }
}

void VxDigitalVxsp::CalcPlaneRanges() {
  VxRectPlane* reference = nullptr;
  for (VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next()) {
    plane->CalcVxspBorder();
    if (!reference || int(plane->PixelRect().Width()) > int(reference->PixelRect().Width()) ||
        int(plane->PixelRect().Height()) > int(reference->PixelRect().Height()))
      reference = plane;
  }
  if (!reference) return;
  double pw = int(reference->PixelRect().Width()), ph = int(reference->PixelRect().Height());
  double bw = reference->Width(), bh = reference->Height();
  m_Mosaik.UpdateAllMinMax();
  double W = std::fabs(m_Mosaik.Width()), H = std::fabs(m_Mosaik.Height());
  // A zero extent becomes 1, so the divisions below stay defined.
  for (double* v : {&W, &H, &bw, &bh})
    if (*v == 0.0) *v = 1.0;
  if (pw == 0.0) pw = 1.0;
  if (ph == 0.0) ph = 1.0;
  // The longer side of the reference plane gives the pixel density, and the mosaic's aspect gives
  // the other side. A reference of 4 x 3 units with 2000 x 1500 pixels has 500 pixels per unit, so
  // a mosaic of 10 x 5 units becomes 5000 x 2500.
  if (bw < bh) {
    m_nDefaultBitmapY = int(H / bh * ph);
    m_nDefaultBitmapX = int(m_nDefaultBitmapY / (H / W));
  } else {
    m_nDefaultBitmapX = int(W / bw * pw);
    m_nDefaultBitmapY = int(H / W * m_nDefaultBitmapX);
  }
  // The conversion to int can cut a very narrow side down to 0.
  m_nDefaultBitmapX = std::max(m_nDefaultBitmapX, 1);
  m_nDefaultBitmapY = std::max(m_nDefaultBitmapY, 1);
}

// The order matters: grouping sets the normals and decides which plane is first and so carries the
// common system, the extent is taken from the placed planes, and the counts cover only what is
// left.
void VxDigitalVxsp::FinishMosaik() {
  GetMostParallelPlanes();
  CalcMosaikConnectMatrixes();
  CalcPlaneRanges();
  CountPlanes();
}

// --- building

bool VxDigitalVxsp::BuildPlaneMosaik() {
  CollectPlanes();
  FinishMosaik();
  return true;
}

bool VxDigitalVxsp::BuildPlaneMosaik(unsigned int photoId, unsigned int trafoId) {
  bool found = false;
  if (GetProject())
    for (VxPhoto* photo = GetPhotoList()->First(); photo; photo = photo->Next()) {
      const bool chosen = photo->GetId() == photoId;
      if (chosen)
        photo->SetFlag(VxPhoto::CheckActive);
      else
        photo->ClearFlag(VxPhoto::CheckActive);
      for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next()) {
        // The trafo id is compared only within the chosen photo; trafos of the other photos are
        // switched off.
        const bool active = chosen && trafo->GetId() == trafoId;
        trafo->SetActive(active);
        found = found || active;
      }
    }
  BuildPlaneMosaik();
  return found;
}

bool VxDigitalVxsp::BuildPlaneMosaik(VxOrthoPhoto* ortho) {
  if (!ortho) return true;
  // Must come before the build, because the grouping reads this limit.
  SetMaxAngleDeg(ortho->GetMaxAngle());
  const VxVxspPlaneInfoList& infos = *ortho->VxspPlaneList();
  if (GetProject()) {
    for (VxPhoto* photo = GetPhotoList()->First(); photo; photo = photo->Next()) {
      const bool listed = infos.FindPlane(photo->GetId(), 0u) != nullptr;
      if (listed)
        photo->SetFlag(VxPhoto::CheckActive);
      else
        photo->ClearFlag(VxPhoto::CheckActive);
      if (listed)
        for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next())
          trafo->SetActive(infos.FindPlane(photo->GetId(), trafo->GetId()) != nullptr);
    }
    GetPhotoList()->NotifyChanged(nullptr, nullptr);
  }
  // An observing dialog may have rebuilt already; building here makes the
  // order below work on the new selection without one.
  BuildPlaneMosaik();

  VxVxspMosaik previous;
  m_Mosaik.MoveTo(&previous);
  // Listed planes move over in list order and the rest follow: a mosaic A, B, C with the list C, A
  // becomes C, A, B. Listed planes that the grouping dropped are not found and are skipped. The
  // connect matrices are already made, so the reordering moves no plane.
  for (const VxVxspPlaneInfo* info = infos.First(); info; info = info->Next())
    if (VxRectPlane* plane = previous.FindPlane(info->GetPhotoId(), info->GetVxspId()))
      m_Mosaik.Add(previous.Subtract(plane));
  previous.MoveTo(&m_Mosaik);
  return true;
}

// --- output matrices

bool VxDigitalVxsp::CalcVxspScale(const VxSize& size, bool extend) {
  const double w = size.cx == 0 ? 1.0 : size.cx;
  const double h = size.cy == 0 ? 1.0 : size.cy;
  const double W = std::fabs(m_Mosaik.GetMax().X - m_Mosaik.GetMin().X);
  const double H = std::fabs(m_Mosaik.GetMax().Y - m_Mosaik.GetMin().Y);
  m_dScale = 1.0;
  if (W == 0.0 || H == 0.0) return false;
  // The tighter side sets the scale, so the whole mosaic fits. A 10 x 5 mosaic in 1000 x 1000
  // pixels gets scale 100 and fills 500 rows, or with extend grows to 10 x 10 and fills them all.
  // In 1000 x 400 pixels the height decides: scale 80, 800 columns used.
  if (h / w > H / W) {
    m_dScale = w / W;
    if (extend) m_Mosaik.GetMax().Y = m_Mosaik.GetMin().Y + (m_Mosaik.GetMax().X - m_Mosaik.GetMin().X) * h / w;
  } else {
    m_dScale = h / H;
  }
  return true;
}

bool VxDigitalVxsp::CalcVxspMatrixes(VxSize size, bool extend) {
  // Has to run first: it sets m_dScale and may raise the mosaic's maximum, both of which are used
  // below.
  const bool scaled = CalcVxspScale(size, extend);
  VxMatrix shift(3, 3), scale(3, 3);
  shift.SetIdent();
  shift[1][3] = -m_Mosaik.GetMin().X;
  shift[2][3] = -m_Mosaik.GetMin().Y;
  scale.SetIdent();
  scale[1][1] = m_dScale;
  scale[2][2] = m_dScale;
  // The shift acts first, then the scale: with the minimum at (2, 3) and scale 100, the point (4,
  // 5) lands on (200, 200).
  m_Matrix = scale * shift;

  for (VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next()) {
    // Borders and extent are converted in place from mosaic units to output pixels, so a second
    // call needs a rebuilt or restored mosaic.
    Transform2D(&plane->GetPointList(), m_Matrix);
    plane->UpdateMinMax();
  }
  m_Matrix.PTrans2D(&m_Mosaik.GetMin());
  m_Matrix.PTrans2D(&m_Mosaik.GetMax());

  for (VxRectPlane* plane = m_Mosaik.First(); plane;) {
    VxRectPlane* next = plane->Next();
    // Read from right to left: photo pixel to image coordinates, to the trafo's plane, to the
    // mosaic, to the output pixel. Inverted, it gives the photo pixel for an output pixel, which
    // is what filling needs.
    VxMatrix resample = m_Matrix * plane->GetConnectMat() * plane->GetVxspMat() * plane->GetInvBikoMat();
    int status = 0;
    resample.Invert(&status);
    // The entries are tested as well as the status, because a NaN or infinity from an earlier
    // division would spoil the resampling.
    if (status != 0 || !IsFinite(resample)) {
      VxApplicationLogger::Log(2, "Rectified image: plane %u of photo %u cannot be resampled and is left out",
                               plane->GetVxspId(), plane->GetPhotoId());
      delete m_Mosaik.Subtract(plane);
    } else {
      plane->GetMosaicMat() = resample;
    }
    plane = next;
  }
  // Planes may have been removed above, so the counts are taken again.
  CountPlanes();
  // Inverted last, because the steps above need the direction from mosaic to output.
  m_Matrix.Invert();
  return scaled;
}
