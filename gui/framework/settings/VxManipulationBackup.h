#pragma once
// What the buttons of the settings sheet's "Manipulation" page change in
// the project, kept from the moment before the first of them acts, so that
// cancelling the sheet can put it back: the object points, the image
// measurements of the project and of every photo, which photos are
// oriented, the image files of the photos, panoramas and Spheron stations,
// the camera list and the dirty flag.
// No widgets; GUI thread.

#include "core/base/String.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPointList.h"

#include <map>
#include <utility>
#include <vector>

class VxProject;

class VxManipulationBackup {
 public:
  // Keeps the project's state, once: later calls (also for another project)
  // keep the first until Restore or Forget.
  void Take(VxProject* project);
  bool IsTaken() const { return m_pProject != nullptr; }
  // Puts the kept state back into the project and forgets it; nothing
  // when none was kept.
  void Restore();
  void Forget();

 private:
  struct PhotoState {
    VxPointList imo;
    bool oriented = false;
    String file;
  };

  VxProject* m_pProject = nullptr;
  VxPointList m_Coo;
  VxPointList m_Imo;
  VxCameraList m_Cameras;
  std::map<unsigned int, PhotoState> m_Photos;  // by photo id
  // The page neither adds nor removes these: kept in list order.
  std::vector<String> m_PanoramaFiles;
  std::vector<std::pair<String, String>> m_SpheronFiles;
  bool m_bDirty = false;
};
