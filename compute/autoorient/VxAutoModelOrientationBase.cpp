/*
 * Fits one relative orientation at a time into a growing block and adjusts the block as a whole.
 * AddModelToBlock takes the current pair's model, carries it onto the block's object points, has
 * PlaceModelPhoto write both photos and lets IsPlacedPairSound judge the outcome.
 * RunGlobalOrientation hands the project to VxAutoOrientGlobal and refreshes sigma, quality and
 * counts from it. Measurements taken out of photos collect in two lists, one of them shared by
 * pointer with the orientation cache.
 */
#include "compute/autoorient/VxAutoModelOrientationBase.h"

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientGlobal.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/project/VxProject.h"

#include <cmath>

VxAutoModelOrientationBase::VxAutoModelOrientationBase(VxProject* project, VxAutoOrientContext* context)
    : VxOrientProjectUpdate(project), VxModelOrientation(project), m_pContext(context) {
  m_OriCache.SetImoList(&m_RelorRejectedImos);
}

// The first, second and third bases named here are not direct bases, so they are virtual ones that
// this constructor must copy itself when it builds the complete object. Left out, they would be
// default constructed and lose the other object's state.
VxAutoModelOrientationBase::VxAutoModelOrientationBase(const VxAutoModelOrientationBase& other)
    : VxAORData(other),
      VxOrientProjectUpdate(other),
      VxTrafo3dData(other),
      VxModelOrientation(other),
      m_OriCache(other.m_OriCache),
      m_RelorRejectedImos(other.m_RelorRejectedImos),
      m_RejectedImos(other.m_RejectedImos),
      m_MaxPixelError(other.m_MaxPixelError),
      m_Sigma0(other.m_Sigma0),
      m_Sigma0b(other.m_Sigma0b),
      m_GlobalQuality(other.m_GlobalQuality),
      m_NbrObjPoints(other.m_NbrObjPoints),
      m_NbrOriented(other.m_NbrOriented),
      m_NbrModelPhotos(other.m_NbrModelPhotos),
      m_pContext(other.m_pContext) {
  // The copied cache may still point at the other object's list, so it is set to this object's
  // own.
  m_OriCache.SetImoList(&m_RelorRejectedImos);
}

VxAutoModelOrientationBase& VxAutoModelOrientationBase::operator=(const VxAutoModelOrientationBase& other) {
  if (this == &other) return *this;
  VxModelOrientation::operator=(other);
  m_OriCache = other.m_OriCache;
  m_RelorRejectedImos = other.m_RelorRejectedImos;
  m_RejectedImos = other.m_RejectedImos;
  m_MaxPixelError = other.m_MaxPixelError;
  m_Sigma0 = other.m_Sigma0;
  m_Sigma0b = other.m_Sigma0b;
  m_GlobalQuality = other.m_GlobalQuality;
  m_NbrObjPoints = other.m_NbrObjPoints;
  m_NbrOriented = other.m_NbrOriented;
  m_NbrModelPhotos = other.m_NbrModelPhotos;
  m_pContext = other.m_pContext;
  // Must follow the assignment of m_OriCache, which could bring the other object's list pointer
  // along.
  m_OriCache.SetImoList(&m_RelorRejectedImos);
  return *this;
}

VxAutoModelOrientationBase::~VxAutoModelOrientationBase() = default;

// Needs a valid project. Pixel sizes 0.004 and 0.006 with a factor of 2 give 0.005 * 2 = 0.01; a
// project without photos takes PhotoSigma's value for no photo instead of dividing by zero.
double VxAutoModelOrientationBase::MeanPhotoSigma() {
  VxProject* project = GetProject();
  double sum = 0.0;
  int n = 0;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next(), ++n) sum += photo->GetPixelSize();
  return n ? sum / n * m_MaxPixelError : PhotoSigma(nullptr, m_MaxPixelError);
}

void VxAutoModelOrientationBase::Post(unsigned int message, unsigned int wParam, unsigned int lParam) {
  if (m_pContext) m_pContext->Post(message, wParam, lParam);
}

bool VxAutoModelOrientationBase::IsCancelled() const { return m_pContext && m_pContext->IsCancelled(); }

bool VxAutoModelOrientationBase::RunGlobalOrientation(double sigma, bool doubleRemoval, unsigned int photoId) {
  VxProject* project = GetProject();
  if (!project) return false;
  // Exactly 0 asks for the default. A mean sigma of 0.005 reaches the driver below as 1.2 * 0.005
  // = 0.006.
  if (sigma == 0.0) sigma = MeanPhotoSigma();
  project->CopyPhotoImoToImo(true);

  // The driver reports no progress and writes no log of its own here.
  VxAutoOrientGlobal global(project, 1.2 * sigma, &m_RelorRejectedImos, m_pContext);
  global.m_bDoubleRemoval = doubleRemoval;
  global.m_FlagLokalSystem = 1;
  global.m_CameraKalibId = 0;
  global.m_SubProjectPhotoId = photoId;
  global.m_bReleaseCopies = true;
  const bool ok = global.DoAutoGlobalOrientation();

  // Sigma, quality and counts are taken over even when the run failed, so callers must go by the
  // return value and not by these members.
  m_Sigma0 = global.GetResult().m_dSigma0;
  m_GlobalQuality = global.GetGlobalQuality();
  m_NbrObjPoints = 0;
  for (VxPoint* point = project->GetCooList()->First(); point; point = point->Next(), ++m_NbrObjPoints)
    point->SetFlag(kGlobalPointFlag);
  m_NbrOriented = static_cast<unsigned int>(VxCountOrientedPhotos(project));
  return ok;
}

namespace {

const double kQuarterPi = 0.25 * 3.14159265358979323846;

// Settings of the block transformation: residual limit (a share of the
// control points' extent), blending weight, points needed, extra points
// and subset size of the random search.
constexpr double kBlockMaxResidual = 0.1;
constexpr double kBlockWeight = 0.8;
constexpr int kBlockMinPoints = 4;
constexpr int kBlockExtraPoints = 3;
constexpr int kBlockExtraSubset = 2;

// An empty list gives the zero vector.
VxVector CentreOfGravity(const VxPointList& points) {
  VxVector sum(0, 0, 0);
  int n = 0;
  for (const VxPoint* p = points.First(); p; p = p->Next(), ++n) sum = sum + VxVector(p->X, p->Y, p->Z);
  return n ? sum * (1.0 / n) : sum;
}

VxVector ProjectionCentre(VxPhoto* photo) {
  double x = 0, y = 0, z = 0;
  photo->GetPosAOR(&x, &y, &z);
  return VxVector(x, y, z);
}

}  // namespace

bool VxAutoModelOrientationBase::DefineLokalSystemFromModel() {
  return IsProjectValid() && DefineLokalSystemFromPoints(GetLokalSystem(), *GetModellList(), 10.0);
}

// ModelCalcAor leaves its result in this object's own orientation data, from where UpdatePhoto
// writes it to the photo. The call therefore overwrites that data.
void VxAutoModelOrientationBase::PlaceModelPhoto(VxPhoto* photo, const VxMatrix& modelRotation, double bx, double by,
                                                 double bz) {
  ModelCalcAor(modelRotation, bx, by, bz);
  UpdatePhoto(photo, VxUpdateTakeNew);
  photo->SetHasAOR(true);
  GetPhotoList()->NotifyChanged(photo, nullptr);
}

// Two checks: the photos may differ by at most 45 degrees in attitude, and the rays from the
// model's centre to the two projection centres must meet at less than 45 degrees. The centre is
// computed in model coordinates, so it first goes through the transformation this object currently
// holds; the photos must already be placed with the same one.
bool VxAutoModelOrientationBase::IsPlacedPairSound(VxPhoto* left, VxPhoto* right) {
  if (left->CalcAngle(*right) > kQuarterPi || !left->IsLookingInSameDirection(*right)) return false;
  VxPointList centre;
  const VxVector g = CentreOfGravity(*GetModellList());
  centre.Add(new VxPoint(0u, g[1], g[2], g[3]));
  InPlaceTransform(&centre);
  const VxVector c(centre.First()->X, centre.First()->Y, centre.First()->Z);
  return VectorAngle(ProjectionCentre(left) - c, ProjectionCentre(right) - c) < kQuarterPi;
}

bool VxAutoModelOrientationBase::AddModelToBlock() {
  VxPhoto* left = GetPhotoLeft();
  VxPhoto* right = GetPhotoRight();
  if (!IsProjectValid() || !left || !right) return false;
  // Tested in the model system before anything changes, so a refusal here leaves the block
  // untouched.
  if (std::fabs(GetR1().CalcAngle(GetR2())) > kQuarterPi || !GetR1().IsLookingInSameDirection(GetR2())) return false;
  // Without object points there is nothing to fit onto, so this model defines the system and the
  // later checks are skipped.
  if (GetCooList()->IsEmpty()) {
    DefineLokalSystemFromModel();
    return OrientByLokalSystem();
  }

  VxPointList all, rejected, further;
  if (RobustCalcByControlPointsAndTransform(&all, &rejected, &further, *GetCooList(), *GetModellList(),
                                            kBlockMaxResidual, false, kBlockWeight, kBlockMinPoints, false,
                                            kBlockExtraPoints, kBlockExtraSubset) != 0)
    return false;
  // Measurements of model points off the block leave both photos.
  for (const VxPoint* p = rejected.First(); p; p = p->Next())
    for (VxPhoto* photo : {left, right})
      if (VxPoint* imo = photo->GetImoList()->Find(p->GetId())) m_RejectedImos.Add(photo->GetImoList()->Subtract(imo));
  // The old points served as control for the transformation, so they can go only after it
  // succeeded. The two result lists then take their place.
  GetCooList()->Destroy();
  all.MoveTo(GetCooList());
  further.MoveTo(GetCooList());

  // Placing the left photo overwrites the orientation data, which the right photo's placement
  // needs as it was. The left photo sits at the model's origin, the right one at the end of the
  // base.
  const VxAORData saved = *this;
  PlaceModelPhoto(left, GetR1(), 0.0, 0.0, 0.0);
  static_cast<VxAORData&>(*this) = saved;
  const VxRelorStartvalue& base = GetStartValue();
  PlaceModelPhoto(right, GetR2(), base.GetBx(), base.GetBy(), base.GetBz());
  // A false from here comes after points, measurements and both photos have changed; undoing that
  // is up to the caller.
  return IsPlacedPairSound(left, right);
}

// Sigma, quality, the orientation cache, object points and the photos' orientations stay as they
// are.
void VxAutoModelOrientationBase::Reset() {
  if (VxProject* project = GetProject())
    for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->m_RelorNeighbours.clear();
  m_RelorRejectedImos.Destroy();
  m_RejectedImos.Destroy();
  m_NbrOriented = 0;
  m_NbrObjPoints = 0;
}
