/*
 * Holds copies of what Take reads from a project until Restore writes them back, with the project
 * pointer doubling as the mark that a backup exists. Photos are matched by id, panoramas and
 * stations by their place in the list. Restore ends in Forget, so a later Take starts afresh;
 * until then the project has to stay alive, since it is reached through the kept pointer.
 */
#include "gui/framework/settings/VxManipulationBackup.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxSpheron.h"
#include "core/model/VxZarerUruzPano.h"

void VxManipulationBackup::Take(VxProject* project) {
  if (!project || IsTaken()) return;
  m_pProject = project;
  m_Coo = *project->GetCooList();
  m_Imo = *project->GetImoList();
  m_Cameras = *project->GetCameraList();
  m_Photos.clear();
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
    PhotoState& state = m_Photos[photo->GetId()];
    state.imo = *photo->GetImoList();
    state.oriented = photo->HasAOR();
    state.file = photo->GetName();
  }
  m_PanoramaFiles.clear();
  for (VxZarerUruzPano* pano = project->GetPanoramaList()->First(); pano; pano = pano->Next())
    m_PanoramaFiles.push_back(pano->GetName());
  m_SpheronFiles.clear();
  for (VxSpheron* station = project->GetSpheronList()->First(); station; station = station->Next())
    m_SpheronFiles.emplace_back(station->GetFilePhoto1(), station->GetFilePhoto2());
  m_bDirty = project->IsDirty();
}

void VxManipulationBackup::Restore() {
  VxProject* project = m_pProject;
  if (!project) return;
  *project->GetCooList() = m_Coo;
  *project->GetImoList() = m_Imo;
  *project->GetCameraList() = m_Cameras;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
    const auto kept = m_Photos.find(photo->GetId());
    // A photo whose id was not kept is left as it is.
    if (kept == m_Photos.end()) continue;
    *photo->GetImoList() = kept->second.imo;
    photo->SetHasAOR(kept->second.oriented);
    photo->SetName(kept->second.file);
  }
  // Sent after the loop, so that observers find measurements, orientation and names put back
  // together.
  project->GetPhotoList()->NotifyChanged(nullptr, nullptr);
  std::size_t index = 0;
  // The bound guards the index: with three kept names and four panoramas the fourth keeps its
  // name.
  for (VxZarerUruzPano* pano = project->GetPanoramaList()->First(); pano && index < m_PanoramaFiles.size();
       pano = pano->Next())
    pano->SetName(m_PanoramaFiles[index++]);
  project->GetPanoramaList()->NotifyChanged(nullptr, nullptr);
  index = 0;
  for (VxSpheron* station = project->GetSpheronList()->First(); station && index < m_SpheronFiles.size();
       station = station->Next(), ++index) {
    station->SetFilePhoto1(m_SpheronFiles[index].first);
    station->SetFilePhoto2(m_SpheronFiles[index].second);
  }
  // Comes after the setters and notifications, so that a dirty mark they may leave gives way to
  // the kept one.
  project->SetDirty(m_bDirty);
  Forget();
}

void VxManipulationBackup::Forget() {
  m_pProject = nullptr;
  m_Coo.Destroy();
  m_Imo.Destroy();
  m_Cameras.Destroy();
  m_Photos.clear();
  m_PanoramaFiles.clear();
  m_SpheronFiles.clear();
}
