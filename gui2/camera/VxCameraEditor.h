#pragma once
// What the camera editor does to a project, without its window: new
// cameras, the camera list rebuilt from the photos, an edited camera handed
// to the photos of its number, and the camera file written. Every action
// works at once on the project; nothing is undone afterwards.

#include "core/base/String.h"

#include <string>

class VxCamera;
class VxProject;
class VxReseauFile;

class VxCameraEditor {
 public:
  explicit VxCameraEditor(VxProject* project = nullptr) : m_pProject(project) {}

  void SetProject(VxProject* project) { m_pProject = project; }
  VxProject* GetProject() const { return m_pProject; }

  // The reference radius of a new camera for that réseau file: a third of
  // its diagonal, truncated; 1 without a file.
  static double R0For(VxReseauFile* reseau);

  // Adds a camera numbered the highest number in use plus one (1 on an
  // empty list), every parameter 0 but R0, named after the réseau file when
  // one is given. The camera in the list; null without a project.
  VxCamera* NewCamera(double r0, const VxReseauFile* reseau);

  // Empties the camera list and fills it with the camera of every photo
  // whose camera number is not 0 and not in the list yet, in photo order.
  // False without a project.
  bool GenerateFromPhotos();

  // Gives a copy of camera to every photo whose camera has its number;
  // other photos keep theirs. The number of photos changed.
  int AssignToPhotos(const VxCamera& camera);

  // Writes the camera list to path (the format follows the cameras). On
  // success path becomes the default camera file of the process; on
  // failure the default stays and reason receives the system's words.
  // False also without a project.
  bool Save(const String& path, std::string* reason = nullptr);

 private:
  VxProject* m_pProject = nullptr;
};
