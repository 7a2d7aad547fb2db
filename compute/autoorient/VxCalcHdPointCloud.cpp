#include "compute/autoorient/VxCalcHdPointCloud.h"

#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "match/maps/VxBgraView.h"

#include <algorithm>
#include <cmath>

std::size_t VxFlagValidDepths(VxAttributeDepthMap& map) {
  const ImageMap<float>& depth = map.GetDepth();
  ImageMap<unsigned char>& flags = map.GetFlags();
  if (flags.CellCount() != depth.CellCount()) return 0;
  std::size_t flagged = 0;
  for (std::size_t i = 0; i < depth.CellCount(); ++i) {
    if (depth[i] == 0.0f || (flags[i] & VxAttributeDepthMap::DepthFlagEdge)) continue;
    flags[i] |= VxAttributeDepthMap::DepthFlagValid;
    ++flagged;
  }
  return flagged;
}

VxCalcHdPointCloud::VxCalcHdPointCloud() : m_pOwnClouds(std::make_unique<VxPointCloudContainer>()) { m_TimeRun.Stop(); }

VxCalcHdPointCloud::~VxCalcHdPointCloud() {
  m_Worker.RequestCancel();
  if (m_bActive) GetComm().m_Cancel = 1;
  Wait();
  DeleteScaledPhotos();
}

void VxCalcHdPointCloud::DeleteScaledPhotos() {
  for (VxPhoto* copy : m_ScaledPhotos) delete copy;
  m_ScaledPhotos.clear();
}

bool VxCalcHdPointCloud::IsUsable(const VxPhoto& photo) {
  return photo.HasAOR() && photo.IsDigital() && photo.ExistFile() && !photo.IsZoriPanorama();
}

bool VxCalcHdPointCloud::SetProject(VxProject* project) {
  if (!project || m_bActive) return false;
  Wait();
  m_pProject = project;
  DeleteScaledPhotos();
  // A second call starts over instead of listing the photos twice.
  m_Photos.clear();
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next())
    if (IsUsable(*photo)) m_Photos.push_back(photo);
  project->CopyImoToPhoto(true);
  return m_Photos.size() >= 3;
}

int VxCalcHdPointCloud::TransferClouds() {
  if (!m_pProject || m_bActive) return 0;
  return m_pProject->GetPointCloudContainer().TakeClouds(*m_pOwnClouds);
}

void VxCalcHdPointCloud::SetComm(VxAutoMeasureComm* comm) { m_pComm = comm; }

VxAutoMeasureComm& VxCalcHdPointCloud::GetComm() const { return m_pComm ? *m_pComm : GetMeasureComm(); }

bool VxCalcHdPointCloud::IsCancelled() const { return m_Worker.CancelRequested() || GetComm().m_Cancel != 0; }

int VxCalcHdPointCloud::StartCalcThread(VxMsgTarget* page) {
  std::lock_guard<std::mutex> lock(m_StartMutex);
  // The page can be left and entered again before the worker has ended: the
  // vectors of this object are never used by two runs at once.
  if (m_bActive) return 0;
  m_Worker.Join();
  GetComm().SetHWnd(page);
  m_bActive = true;
  m_Worker.Start([this] { CalcHdPointCloudThread(this); });
  return 1;
}

void VxCalcHdPointCloud::Wait() {
  std::lock_guard<std::mutex> lock(m_StartMutex);
  m_Worker.Join();
}

int VxCalcHdPointCloud::CalcHdPointCloudThread(VxCalcHdPointCloud* self) {
  VxProfiler profiler("CalcHdPointCloudThread");
  // The cancel flag was cleared when the page was named; clearing it here
  // again would lose a stop asked for before the worker got going.
  VxAutoMeasureComm& comm = self->GetComm();
  comm.m_Running = 1;
  self->m_TimeRun.Start();
  self->CalcHdCloud();
  self->m_TimeRun.Stop();
  comm.m_Running = 0;
  self->m_bActive = false;
  return 1;
}

void VxCalcHdPointCloud::CalcHdCloud() {
  VxProfiler profiler("VxCalcHdPointCloud::CalcHdCloud()");
  if (!IsCancelled()) PrepareImages();
  if (!IsCancelled()) DbgTest2Photos();
}

double VxCalcHdPointCloud::GetScaleFactor(const VxPhoto* photo) {
  if (!photo) return 1.0;
  const VxRegion& region = photo->GetDigiRegion();
  double side = std::max(std::fabs(region.Right() - region.Left()), std::fabs(region.Top() - region.Bottom()));
  double factor = 1.0;
  // A side that is no number stays as it is instead of looping for ever.
  while (side > kMaxSide && std::isfinite(side)) {
    factor /= 2.0;
    side /= 2.0;
  }
  return factor;
}

void VxCalcHdPointCloud::PrepareImages() {
  VxProfiler profiler("VxCalcHdPointCloud::PrepareImages()");
  if (!m_pProject) return;
  VxAutoMeasureComm& comm = GetComm();
  for (VxPhoto* photo : m_Photos) {
    comm.Send(kMsgPhoto, photo->GetId(), 0);
    if (VxPhoto* copy = PrepareImage(*photo)) m_ScaledPhotos.push_back(copy);
    comm.Send(kMsgPhoto, 0, 0);
    if (IsCancelled()) break;
  }
}

VxPhoto* VxCalcHdPointCloud::PrepareImage(VxPhoto& photo) {
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  VxPhoto* copy = services.CopyAndScalePhoto(&photo, GetScaleFactor(&photo), false);
  if (!copy) {
    VxApplicationLogger::Log(2, "Dense point cloud: no image of photo %u", photo.GetId());
    return nullptr;
  }
  // The user's photo keeps its measurements; image coordinates do not
  // change with the pixel size, so the copies hold as they are.
  for (const VxPoint* imo = photo.FirstImo(); imo; imo = imo->Next()) copy->AddImoFast(*imo, NoBikoConversion);

  VxAttributeHdMeasure* dense = VxAttributeHdMeasure::Create(copy);
  VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(copy);
  bool loaded = false;
  if (const ImageMap<VxBgra>* image = services.FindOrLoadImage(copy, loaded)) {
    dense->Compute(VxBgraView(*image), false, false, true);
    if (loaded) services.ReleaseImage(copy);
  }
  // The edge flags go in before the depths, and the depths that are not on
  // an edge are marked usable, so that the cloud takes the meshes' surface
  // without the pixels along the image's edges.
  if (map->CreateClearDepthImage(true)) {
    map->ComputeDepthFlagEdgePixel();
    map->Compute(&m_pProject->GetMeshContainer());
    VxFlagValidDepths(*map);
  }
  return copy;
}

void VxCalcHdPointCloud::DbgTest2Photos() {
  VxProfiler profiler("VxCalcHdPointCloud::DbgTest2Photos");
  if (m_ScaledPhotos.size() < 2 || !m_pProject) return;
  if (VxAttributeDepthMap* map = VxAttributeDepthMap::Find(m_ScaledPhotos.front()))
    map->CreateColouredCloud(m_bAddToProject ? &m_pProject->GetPointCloudContainer() : m_pOwnClouds.get());
}
