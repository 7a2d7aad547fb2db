/*
 * Runs the dense cloud computation on its own thread, blocks the caller until it ends and gathers
 * the summary.
 */
#include "compute/autoorient/VxRunHdCloud.h"

#include "compute/autoorient/VxCalcHdPointCloud.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPointCloud.h"
#include "match/maps/VxAutoMeasureComm.h"

VxHdCloudSummary VxRunHdCloud(VxProject& project, VxMsgTarget* progress, VxAutoMeasureComm* comm) {
  VxHdCloudSummary summary;
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();
  // The list may already hold clouds, so a new one is recognised by a last entry that differs
  // after the run.
  const VxPointCloud* lastBefore = clouds.GetList().Last();

  VxCalcHdPointCloud computation;
  computation.SetComm(comm);
  computation.SetProject(&project);
  summary.usablePhotos = static_cast<int>(computation.GetPhotos().size());
  computation.StartCalcThread(progress);
  computation.Wait();
  // Read after Wait, when the worker has finished with these values.
  summary.preparedCopies = static_cast<int>(computation.GetScaledPhotos().size());
  summary.cancelled = computation.GetComm().m_Cancel != 0;
  summary.seconds = computation.GetTimeRun().Value();

  const VxPointCloud* last = clouds.GetList().Last();
  if (last && last != lastBefore) {
    summary.cloudName = last->GetName().chars();
    summary.cloudPoints = last->Count();
  }
  return summary;
}
