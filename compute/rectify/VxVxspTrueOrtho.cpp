// The rectification planes of a true orthophoto (VxVxspTrueOrtho.h).

#include "compute/rectify/VxVxspTrueOrtho.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "compute/rectify/VxMeasure.h"
#include "core/geometry/VxPolygon.h"
#include "core/geometry/VxRegion.h"
#include "core/geometry/VxTriangulatePolygon.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"

namespace {

// The plane computation with its measure generation open to the face work.
class FaceTrafo : public VxCalcVxspTrafo {
 public:
  using VxCalcVxspTrafo::GenerateMeasures;
};

// Finds the marker anywhere in the text, case-sensitively, so a name typed by hand that contains
// it matches as well.
bool HasMarker(const String& text) { return std::strstr(text.chars(), VxVxspTrueOrtho::Marker) != nullptr; }

// Every face point's image coordinates in the photo when all lie inside its
// image region; false otherwise.
bool FaceInPhoto(const VxPointList& face, const VxPhoto& photo, VxPointList& image) {
  // Sorting works on this local copy, not on the photo's own region.
  VxRegion region(photo.GetBikoRegion());
  region.Sort();
  for (const VxPoint* p = face.First(); p; p = p->Next()) {
    // A copy is converted, so the face stays in object coordinates. On failure image keeps the
    // points added so far, and CollectPhotos drops that list.
    VxPoint q(*p);
    if (!photo.ConvertBiko(&q, ObjectToBiko) || !region.Overlap(&q)) return false;
    image.Add(q);
  }
  return true;
}

// The pass points of a face: the corners of a polygon, or each corner of a
// triangle or quadrangle followed by the midpoint to the next one; ids
// counting up to 4294967294.
VxPointList PassPoints(const VxPointList& face) {
  VxPointList pass;
  const int k = face.Count();
  for (const VxPoint* p = face.First(); p; p = p->Next()) {
    pass.Add(*p);
    // The last corner pairs with the first. Corners therefore sit at the even positions 0, 2, 4
    // ..., which MakePlane relies on when it picks them out again.
    if (k == 3 || k == 4) pass.Add(*p % *(p->Next() ? p->Next() : face.First()));
  }
  // A triangle has 6 pass points, so the ids run from 4294967289 to 4294967294.
  pass.Renumber(4294967295u - unsigned(pass.Count()), nullptr, 1);
  return pass;
}

}  // namespace

VxVxspTrueOrtho::VxVxspTrueOrtho(VxMeasure* measure) : m_pMeasure(measure) {}

VxVxspTrueOrtho::~VxVxspTrueOrtho() = default;

VxProject* VxVxspTrueOrtho::Project() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

int VxVxspTrueOrtho::Sum(eOutcome outcome) const {
  return m_Counters[Triangle][outcome] + m_Counters[Quadrangle][outcome] + m_Counters[Polygon][outcome];
}

// Every count other than 3 or 4 lands in Polygon; MakePlane turns away faces of fewer than three
// points before it counts.
void VxVxspTrueOrtho::Count(int facePoints, eOutcome outcome) {
  const eFaceKind kind = facePoints == 3 ? Triangle : facePoints == 4 ? Quadrangle : Polygon;
  ++m_Counters[kind][outcome];
}

// --- candidates

unsigned long long VxVxspTrueOrtho::CollectPhotos(const VxPointList& face, const VxVector& normal) {
  // Cleared before the early return, so no candidate of the previous face survives.
  m_Candidates.clear();
  VxProject* project = Project();
  if (!project || face.Count() == 0) return 0;
  const VxPoint centre = VxCalcGravitycenter(face);
  VxVector n(normal);
  n.Normalize();
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
    if (!photo->IsDigital() || !photo->IsFlagSet(VxPhoto::CheckActive) || !photo->IsInPhotoView(centre, true)) continue;
    VxPointList image;
    if (!FaceInPhoto(face, *photo, image)) continue;
    VxTrueOrthoCand candidate;
    candidate.photo = photo;
    const VxVector& o = photo->GetPosAOR();
    candidate.distance = std::hypot(centre.X - o[1], centre.Y - o[2], centre.Z - o[3]);
    // The viewing axis is the camera's negative z axis, turned into object space.
    VxVector axis = photo->GetRotAOR() * VxVector(0.0, 0.0, -1.0);
    axis.Normalize();
    // Rounding can push the product of two unit vectors slightly past 1, where acos would give
    // NaN.
    double angle = std::acos(std::clamp(n * axis, -1.0, 1.0));
    // Folds the angle so that the direction of the face normal does not matter: 150 degrees
    // becomes 30.
    if (angle > std::numbers::pi / 2.0) angle = std::numbers::pi - angle;
    candidate.angle = angle;
    VxRegion region(photo->GetBikoRegion());
    region.Sort();
    const double regionArea = region.Width() * region.Height();
    const VxPolygon outline(&image);
    // The absolute value drops the sign of the outline's area. An image area of 20 in a region of
    // 100 gives 0.2; an empty region gives 0 instead of a division by zero.
    candidate.coverage = regionArea > 0.0 ? std::fabs(outline.Area(true)) / regionArea : 0.0;
    m_Candidates.push_back(candidate);
  }
  return m_Candidates.size();
}

void VxVxspTrueOrtho::SortPhotos() {
  std::stable_sort(m_Candidates.begin(), m_Candidates.end(),
                   [](const VxTrueOrthoCand& a, const VxTrueOrthoCand& b) { return a.coverage > b.coverage; });
}

void VxVxspTrueOrtho::SortPhotosByDistance() {
  std::stable_sort(m_Candidates.begin(), m_Candidates.end(),
                   [](const VxTrueOrthoCand& a, const VxTrueOrthoCand& b) { return a.distance < b.distance; });
}

// --- one face

bool VxVxspTrueOrtho::CreateVxspPlane(const VxPointList& face, const VxVector& normal, const char* comment, double grow,
                                      bool distortion, bool byDistance) {
  if (CollectPhotos(face, normal) > 0) {
    if (byDistance)
      SortPhotosByDistance();
    else
      SortPhotos();
    // The callback may remove or reorder candidates, so the list is tested again afterwards. If it
    // was emptied, the face is counted as having no photo.
    CreateVxspPlaneCallback();
    if (!m_Candidates.empty()) {
      const int used = MakePlane(face, comment, grow, distortion);
      ClearAllPhotoMeasures();
      return used != 0;
    }
  }
  ++m_nNoPhotoFound;
  ClearAllPhotoMeasures();
  return false;
}

// Fits the plane in object space, projects the pass points into the photo, computes the trafo from
// them, cuts it to the face and adds it if it is large enough. Each failure is counted and returns
// 0.
int VxVxspTrueOrtho::MakePlane(const VxPointList& face, const char* comment, double grow, bool distortion) {
  const int k = face.Count();
  if (k <= 2 || m_Candidates.empty()) {
    ++m_nNoPhotoFound;
    return 0;
  }
  VxPointList pass = PassPoints(face);
  FaceTrafo trafo;
  trafo.SetFitReferencePoints(true);
  // This comes before the photo is touched, so a face without a valid plane leaves the photo's
  // measurements alone.
  if (!trafo.CalcPlaneFromFilteredPoints(&pass, true, false)) {
    Count(k, Invalid3dPlane);
    return 0;
  }

  VxPhoto* photo = m_Candidates.front().photo;
  trafo.SetDistortCameraFlag(distortion);
  if (distortion) trafo.SetDistortCameraParam(photo->GetCamera());
  // Old measurements must go first, otherwise they would mix with the pass points generated next.
  // The trafo calculation then works on those generated points.
  photo->DestroyMeasure();
  trafo.GenerateMeasures(photo, false);
  trafo.GetGenCooMeasures();
  trafo.CalcTrafoByPoints();
  if (trafo.GetStatus() != CalcVxspOk) {
    Count(k, InvalidVxspPlane);
    photo->DestroyMeasure();
    return 0;
  }

  // The face's outline in the photo: the corners (every other measured
  // point of a triangle or quadrangle that grows), renumbered from 1.
  VxPolygon& region = trafo.GetRegion();
  // This is a reference into the trafo, so the edits below shape the region that is later added to
  // the photo.
  region = VxPolygon(VXPolygonMode2d);
  // Growing moves each point outwards from the centre by the same length, which would push edge
  // midpoints out of line. In a square with corner (10, 10) and midpoint (10, 0), a margin of 1
  // moves them to about (10.7, 10.7) and (11, 0), a bulge.
  const bool cornersOnly = (k == 3 || k == 4) && grow != 0.0;
  int index = 0;
  for (const VxPoint* p = trafo.GetBikoList().GetPointList().First(); p; p = p->Next(), ++index)
    if (!cornersOnly || index % 2 == 0) region.AddPoint(*p);
  region.GetPointList().Renumber(1, nullptr, 1);
  region.UpdateMinMax();
  if (grow != 0.0) {
    const VxPoint centre = region.Center();
    // Converts pixels to image units: 2 pixels of size 0.005 give 0.01.
    const double margin = grow * photo->GetPixelSize();
    for (VxPoint* p = region.GetPointList().First(); p; p = p->Next()) {
      const double dx = p->X - centre.X, dy = p->Y - centre.Y;
      const double length = std::hypot(dx, dy);
      // A point on the centre has no direction and stays, which also avoids dividing by zero. An
      // offset of (3, 4) has length 5, so a margin of 1 adds (0.6, 0.8).
      if (length > 0.0) {
        p->X += dx / length * margin;
        p->Y += dy / length * margin;
      }
    }
    region.UpdateMinMax();
  }

  // Measured after growing, so the margin counts towards the minimum size.
  if (trafo.GetOriginalPixelArea(photo) >= m_nMinSize && trafo.Area() > 0.0) {
    // The name is built before this plane is counted, so with the comment "Wall" the first plane
    // is called "Wall TrueOrtho 0".
    trafo.SetName(GetVxspComment(comment, true));
    VxVxspTrafo* added = photo->AddVxspTrafo(static_cast<const VxVxspTrafo&>(trafo), true);
    // Activates the trafo that the photo returned, not the local one, which ends with this method.
    added->SetActive(true);
    Count(k, PlaneMade);
    return pass.Count();
  }
  Count(k, TooSmall);
  photo->DestroyMeasure();
  return 0;
}

bool VxVxspTrueOrtho::GetBestPhotoForColorize(const VxPointList& face, const VxVector& normal, unsigned int& photoId,
                                              double& x, double& y) {
  // Ranks by coverage only, and the callback may change the choice here too. The three output
  // values are written only when a photo is found.
  if (CollectPhotos(face, normal) > 0) {
    SortPhotos();
    CreateVxspPlaneCallback();
    if (!m_Candidates.empty()) {
      const VxPhoto* photo = m_Candidates.front().photo;
      photoId = photo->GetId();
      VxPoint centre = VxCalcGravitycenter(face);
      // The conversion replaces the object coordinates in centre with pixel coordinates.
      photo->ConvertBiko(&centre, ObjectToPixel);
      x = centre.X;
      y = centre.Y;
      ClearAllPhotoMeasures();
      return true;
    }
  }
  ++m_nNoPhotoFound;
  ClearAllPhotoMeasures();
  return false;
}

// --- names and the project's planes

String VxVxspTrueOrtho::GetVxspComment(const char* text, bool withCount) const {
  String result;
  if (text) {
    result += text;
    result += " ";
  }
  result += Marker;
  if (withCount) {
    result += " ";
    result += std::to_string(GetTextureCount()).c_str();
  }
  return result;
}

bool VxVxspTrueOrtho::IsTrueOrthoPlane(const VxVxspTrafo* trafo) { return trafo && HasMarker(trafo->GetName()); }

void VxVxspTrueOrtho::SelectPlanes() {
  if (!Project()) return;
  for (VxPhoto* photo = Project()->GetPhotoList()->First(); photo; photo = photo->Next()) {
    // The loop does not stop at the first match, because every trafo needs its active state set.
    bool any = false;
    for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next()) {
      const bool mine = IsTrueOrthoPlane(trafo);
      trafo->SetActive(mine);
      any = any || mine;
    }
    if (any)
      photo->SetFlag(VxPhoto::CheckActive);
    else
      photo->ClearFlag(VxPhoto::CheckActive);
  }
}

void VxVxspTrueOrtho::DeselectPlanes() {
  if (!Project()) return;
  for (VxPhoto* photo = Project()->GetPhotoList()->First(); photo; photo = photo->Next())
    for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next())
      if (IsTrueOrthoPlane(trafo)) trafo->SetActive(false);
}

void VxVxspTrueOrtho::DeletePlanes() {
  if (!Project()) return;
  for (VxPhoto* photo = Project()->GetPhotoList()->First(); photo; photo = photo->Next())
    for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo;) {
      // The successor is read first, since trafo may be deleted in the next step.
      VxVxspTrafo* next = trafo->Next();
      if (IsTrueOrthoPlane(trafo)) delete photo->GetVxspList()->Subtract(trafo);
      trafo = next;
    }
  VxOrthoPhotoList* orthos = Project()->GetOrthoPhotoList();
  // Notification is off while orthophotos are removed and on again before the single call at the
  // end, so listeners do not see the list half cleared.
  orthos->SetNotify(false);
  for (VxOrthoPhoto* ortho = orthos->First(); ortho;) {
    VxOrthoPhoto* next = ortho->Next();
    if (HasMarker(ortho->GetComment())) delete orthos->Subtract(ortho);
    ortho = next;
  }
  orthos->SetNotify(true);
  orthos->NotifyChanged(nullptr, nullptr);
}

// Sets the flag that CollectPhotos tests, so running this before the faces lets all oriented
// digital photos compete; it replaces the user's own selection.
void VxVxspTrueOrtho::SetPhotoFlagGuiCheckAktive() {
  if (!Project()) return;
  VxPhotoList* photos = Project()->GetPhotoList();
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next())
    if (photo->IsDigital() && photo->HasAOR())
      photo->SetFlag(VxPhoto::CheckActive);
    else
      photo->ClearFlag(VxPhoto::CheckActive);
  photos->NotifyChanged(nullptr, nullptr);
}

void VxVxspTrueOrtho::ClearAllPhotoMeasures() {
  if (!Project()) return;
  for (VxPhoto* photo = Project()->GetPhotoList()->First(); photo; photo = photo->Next()) {
    // The points are deleted before the index is rebuilt, so the new index is built from the
    // emptied list.
    photo->DestroyMeasure();
    // An id index of the list would keep pointers to the deleted points.
    if (photo->GetSortHelperMeasure()->GetList()) photo->GetSortHelperMeasure()->Build();
  }
}
