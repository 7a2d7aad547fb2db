/*
 * Finds a 3D similarity transformation from control points or from photo centres and carries the
 * object points and photo orientations through it. The control-point route has two stages: the
 * calculation works on a private copy of the old points and leaves the project alone, then the
 * apply step moves the result in once, guarded by m_bPending. The photo-position route calculates
 * and applies in one call. Both move the photos with TransformPhotos, which uses the
 * transformation held in this object's own base, so it must run after a successful calculation.
 */
#include "compute/orient/VxChangeCoordSystem.h"

#include <cmath>
#include <set>

#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxRand.h"
#include "core/base/VxSortHelper.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxPhoto.h"

namespace {

// Height jitter for positions that all share one height (a plane of
// centres leaves the tilt of the block undetermined).
constexpr double kEqualHeightJitter = 0.05;
// More photos with a position than this are needed.
constexpr int kMinPositions = 5;

}  // namespace

VxChangeCoordSystem::VxChangeCoordSystem(VxProject* project)
    : VxOrientProjectUpdate(project), VxModelOrientation(project) {
  // The bases already have the project; this call takes the copy of its object points on which
  // CalcNewCoordSystem works.
  SetProject(project);
}

VxChangeCoordSystem::VxChangeCoordSystem(const VxChangeCoordSystem& other) = default;
VxChangeCoordSystem& VxChangeCoordSystem::operator=(const VxChangeCoordSystem& other) = default;
VxChangeCoordSystem::~VxChangeCoordSystem() = default;

VxProject* VxChangeCoordSystem::SetProject(VxProject* project) {
  VxVirtualProject::SetProject(project);
  // A null project only changes the handle: the copied old points and a pending result stay as
  // they are.
  if (project) {
    m_OldPoints.Destroy();
    project->GetCooList()->CopyTo(&m_OldPoints);
    m_bPending = false;
  }
  return project;
}

bool VxChangeCoordSystem::HasProjectControlPoints() { return IsProjectValid() && GetCooList()->HasControlPoints(); }

int VxChangeCoordSystem::ReadControlPoints(const char* path) {
  if (!path || VxDetectVexaFiles(path).IsValidVexaFile() != VexaFileCoo) return 0;
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  m_ControlPoints.Destroy();
  return m_ControlPoints.ReadFile(path, TVxFormatTable<eVxPointRWMask>(kColumns));
}

void VxChangeCoordSystem::SetAsControlPoints(const VxPointList& points) {
  m_ControlPoints.Destroy();
  points.CopyTo(&m_ControlPoints);
}

int VxChangeCoordSystem::CalcNewCoordSystem(int minPoints) {
  m_TransformedPoints.Destroy();
  // A failed calculation may have written some parameters: keep the last
  // good ones.
  const VxTrafo3dData saved = *this;
  m_bValid = CalcByControlPoints(&m_ControlPoints, &m_OldPoints, minPoints, false);
  if (!m_bValid) {
    static_cast<VxTrafo3dData&>(*this) = saved;
    m_bPending = false;
    return 0;
  }
  Transform(m_TransformedPoints, m_OldPoints, static_cast<const VxPointList*>(nullptr), true);
  m_TransformedPoints.RemoveControlInformation();
  m_Residual = VxPoint();

  // The index refers to the points in m_TransformedPoints themselves, so the changes made through
  // t below land in the result list.
  VxSortHelper<VxPoint> transformed(&m_TransformedPoints);
  transformed.Build();
  VxPointList unmatched;
  double sum[3] = {};
  int count = 0;
  for (const VxPoint* c = m_ControlPoints.First(); c; c = c->Next()) {
    VxPoint* t = transformed.Find(c->GetId());
    if (!t) {
      // Control points without a partner wait in a list of their own until the loop is over, so
      // that the list under the index does not change while it is being searched.
      unmatched.Add(*c);
      continue;
    }
    // The residuals must be taken before the control coordinates overwrite X, Y and Z, or they
    // would come out as zero. A transformed X of 10.02 against a control X of 10.00 leaves Dx =
    // 0.02 and X = 10.00. Only axes flagged as control are replaced: a point that controls height
    // alone keeps its transformed X and Y.
    t->Dx = t->X - c->X;
    t->Dy = t->Y - c->Y;
    t->Dz = t->Z - c->Z;
    sum[0] += t->Dx * t->Dx;
    sum[1] += t->Dy * t->Dy;
    sum[2] += t->Dz * t->Dz;
    if (c->IsXControlPoint()) t->X = c->X;
    if (c->IsYControlPoint()) t->Y = c->Y;
    if (c->IsZControlPoint()) t->Z = c->Z;
    t->SetControlFlags(static_cast<short>(c->GetControlFlags()));
    ++count;
  }
  if (count > 0) {
    // Root mean square over the matched points only: Dx values of 3 and 4 give sqrt(25 / 2), about
    // 3.54. Without a match the residual point keeps its reset state, and the division by zero is
    // avoided.
    m_Residual.Dx = std::sqrt(sum[0] / count);
    m_Residual.Dy = std::sqrt(sum[1] / count);
    m_Residual.Dz = std::sqrt(sum[2] / count);
  }
  unmatched.MoveTo(&m_TransformedPoints);
  m_bPending = true;
  return 1;
}

int VxChangeCoordSystem::TransformToNewCoordSystem() {
  // Without a computed result the transformed points are empty and the
  // record holds no transformation: applying them would empty the
  // project's points and collapse every photo.
  if (!m_bPending || !IsProjectValid()) return 0;
  // The moves below use the result up, so the flag is cleared at once and a second call returns 0.
  m_bPending = false;
  VxPointList old;
  GetCooList()->MoveTo(&old);
  m_TransformedPoints.MoveTo(GetCooList());
  VxSortHelper<VxPoint> oldIndex(&old);
  oldIndex.Build();
  for (VxPoint* p = GetCooList()->First(); p; p = p->Next())
    if (const VxPoint* o = oldIndex.Find(p->GetId())) {
      // All flags are cleared before the old ones are set, so that none from the calculation
      // remain mixed in.
      p->ClearFlag(~0);
      p->SetFlag(o->GetFlag());
      p->Color = o->Color;
    }
  TransformPhotos();
  RenumberProjectImos();
  for (VxBundleAOB* aob = GetProject()->GetAobList()->First(); aob; aob = aob->Next()) aob->SetActive(false);
  GetCooList()->NotifyChanged(nullptr, nullptr);
  SetDirty(true);
  return 1;
}

void VxChangeCoordSystem::TransformPhotos() {
  // ModelCalcAor leaves its result in m_PosAOR and m_RotAOR of this object. Restoring the record
  // before each photo keeps the result of one photo from becoming input for the next. The cast
  // assigns the orientation base alone.
  const VxAORData record = *this;
  for (VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next()) {
    static_cast<VxAORData&>(*this) = record;
    const VxVector& centre = photo->GetPosAOR();
    ModelCalcAor(photo->GetRotAOR(), centre[1], centre[2], centre[3]);
    photo->SetPosAOR(m_PosAOR);
    photo->SetRotAOR(m_RotAOR);
  }
  GetPhotoList()->NotifyChanged(nullptr, nullptr);
}

bool VxChangeCoordSystem::CalcAndTransformToAorPos(const VxPointList& positions) {
  if (!IsProjectValid()) return false;
  // The index only reads the list.
  VxSortHelper<VxPoint> byId(const_cast<VxPointList*>(&positions));
  byId.Build();
  m_ControlPoints.Destroy();
  VxPointList oldCentres;
  std::set<double> heights;
  // Old centres and new positions are collected in pairs, so a photo without a position adds to
  // neither list. The heights are compared exactly: a single differing Z already makes the jitter
  // below unnecessary.
  for (const VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next()) {
    const VxPoint* position = byId.Find(photo->GetId());
    if (!position) continue;
    VxPoint centre;
    photo->GetAOR(&centre, true);
    oldCentres.Add(centre);
    heights.insert(position->Z);
    m_ControlPoints.Add(*position);
  }
  // Five pairs are refused and six are accepted. Up to this point, and through the robust
  // calculation below, a return leaves the project as it was; only the control points of this
  // object are replaced.
  if (oldCentres.Count() <= kMinPositions) return false;
  if (heights.size() == 1)
    for (VxPoint* c = m_ControlPoints.First(); c; c = c->Next())
      c->Z += VxRand() / static_cast<double>(VX_RAND_MAX) * kEqualHeightJitter;
  VxPointList good, bad, badControls;
  const eTrafo3DStatus status = RobustCalcByControlPointsAndTransform(&good, &bad, &badControls, m_ControlPoints,
                                                                      oldCentres, 0.1, false, 0.8, 4, false, 3, 2);
  if (status != Trafo3dStatusOk) return false;
  const VxMatrix m = GetAsMatrix();
  m.DbgPrintf("Transformation");
  for (VxPoint* p = GetCooList()->First(); p; p = p->Next()) {
    m.PTrans3D(p);
    // The differences are lengths and take the scale alone, not the shift: with a scale of 2, a Dx
    // of 0.01 becomes 0.02.
    p->Dx *= m_dScale;
    p->Dy *= m_dScale;
    p->Dz *= m_dScale;
  }
  GetCooList()->NotifyChanged(nullptr, nullptr);
  TransformPhotos();
  SetDirty(true);
  return true;
}

void VxChangeCoordSystem::RenumberImo(unsigned int oldId, unsigned int newId) {
  m_Renumbering.emplace_back(oldId, newId);
}

void VxChangeCoordSystem::RenumberProjectImos() {
  if (!IsProjectValid()) return;
  // The pairs run in table order over ids that earlier pairs may have changed, so they can chain.
  // With (1, 2) followed by (2, 3), a measurement 1 in a photo that has no 2 of its own ends up as
  // 3.
  for (const auto& [oldId, newId] : m_Renumbering)
    for (VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next())
      if (VxPoint* imo = photo->GetImoList()->Find(oldId, 0)) imo->SetId(newId);
  // A photo's id index would still know the measurements by their old ids.
  for (VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next())
    if (photo->GetSortHelperImo()->GetList()) photo->SetImoSorted();
  // This comes last because it copies the photos' measurements with the ids that were just set.
  CopyPhotoImoToImo();
}
