#include "compute/autoorient/VxAutoModelOrientationBase.h"

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientGlobal.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/project/VxProject.h"

VxAutoModelOrientationBase::VxAutoModelOrientationBase(VxProject* project, VxAutoOrientContext* context)
    : VxOrientProjectUpdate(project), VxModelOrientation(project), m_pContext(context) {
  m_OriCache.SetImoList(&m_RelorRejectedImos);
}

VxAutoModelOrientationBase::VxAutoModelOrientationBase(const VxAutoModelOrientationBase& other)
    : VxAORData(other),
      VxTrafo3dData(other),
      VxOrientProjectUpdate(other),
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
  m_OriCache.SetImoList(&m_RelorRejectedImos);
  return *this;
}

VxAutoModelOrientationBase::~VxAutoModelOrientationBase() = default;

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
  if (sigma == 0.0) sigma = MeanPhotoSigma();
  project->CopyPhotoImoToImo(true);

  // The driver reports no progress and writes no log of its own here.
  VxAutoOrientGlobal global(project, 1.2 * sigma, &m_RelorRejectedImos, m_pContext);
  global.m_bDoubleRemoval = doubleRemoval;
  global.m_FlagLokalSystem = 1;
  global.m_CameraKalibId = 0;
  global.m_SubProjectPhotoId = photoId;
  const bool ok = global.DoAutoGlobalOrientation();

  m_Sigma0 = global.GetResult().m_dSigma0;
  m_GlobalQuality = global.GetGlobalQuality();
  m_NbrObjPoints = 0;
  for (VxPoint* point = project->GetCooList()->First(); point; point = point->Next(), ++m_NbrObjPoints)
    point->SetFlag(kGlobalPointFlag);
  m_NbrOriented = static_cast<unsigned int>(VxCountOrientedPhotos(project));
  return ok;
}

void VxAutoModelOrientationBase::Reset() {
  if (VxProject* project = GetProject())
    for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->m_RelorNeighbours.clear();
  m_RelorRejectedImos.Destroy();
  m_RejectedImos.Destroy();
  m_NbrOriented = 0;
  m_NbrObjPoints = 0;
}
