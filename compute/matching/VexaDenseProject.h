#pragma once
// Material for dense point clouds from an oriented project.
//
// VexaDenseProject is a local working project: from a source project it
// copies the photos that can take part in dense matching (oriented, digital,
// image file present, not a panorama), the object points seen in at least
// three of them with their measurements, and counts for every pair of these
// photos the object points they share (VxPhoto::m_NeighbourCount).
//
//   VexaDenseProject dense(&project);            // collects at once
//   dense.GetLocalProject().GetPhotoList() ...   // the usable photos
//
// VexaFakeDense makes a dense-looking cloud without image matching, to try
// out the dense pipeline: scaled copies of the marked photos (flag 0x4),
// their depth maps from the project's meshes, optional noise, one coloured
// cloud per photo in the project's cloud container, optionally merged.
//
//   VexaFakeDense(&project, 0.2, 0.01, true);    // all work in the constructor
//
// Photo copies come from the photo services (VxMatchPhotoServices.h).
// Random noise comes from VxRand. Both run on the calling thread.

#include "compute/project/VxProject.h"

#include <memory>
#include <vector>

class VxPointCloud;

class VexaDenseProject : public VxProject {
 public:
  VexaDenseProject() = default;
  explicit VexaDenseProject(VxProject* source);
  VexaDenseProject(const VexaDenseProject& other) = default;
  VexaDenseProject& operator=(const VexaDenseProject& other) = default;
  ~VexaDenseProject() override = default;

  // Keeps the source, then CollectAorPhotos and CollectImosAndCoo (adding
  // to what the local project holds: meant for a fresh object).
  void SetProject(VxProject* source);
  // Copies the usable photos; the number of local photos.
  int CollectAorPhotos();
  // Copies the measurements and object points of points seen in at least 3
  // local photos and counts the neighbours; the number of local image
  // measurements.
  int CollectImosAndCoo();
  VxProject& GetLocalProject() { return *this; }
  VxProject* GetSourceProject() const { return m_pSourceProject; }
  // Not built yet: 0.
  int FindNeighbourImages() { return 0; }
  int CalcDense() { return 0; }
  // Adds a pinhole copy of every local photo to the source project with the
  // source list's free ids; one change notice for the list.
  void DbgCreatePinholePhotos(double scale);
  // Walks the local points, photos and neighbour tables; writes nothing.
  void DbgPrintfLocalProject();

 private:
  VxProject* m_pSourceProject = nullptr;
};

class VexaFakeDense {
 public:
  // Does the whole job (see above). A scale that is not a positive finite
  // number, or a noise that is negative or not finite, creates nothing
  // (level-2 log line).
  VexaFakeDense(VxProject* project, double scale, double noise, bool merge);
  VexaFakeDense(const VexaFakeDense&) = delete;
  VexaFakeDense& operator=(const VexaFakeDense&) = delete;
  // Deletes the photo copies with their images and depth maps; the clouds
  // stay in the project.
  ~VexaFakeDense();

  int GetPhotoCount() const { return static_cast<int>(m_Photos.size()); }
  VxPhoto* GetPhoto(int i) const { return m_Photos[static_cast<std::size_t>(i)].get(); }

 protected:
  int CollectPhotos();
  int CreateDepthMaps();
  int CreatePointCloud();
  int MergePointClouds();

 private:
  VxProject* m_pProject;
  double m_Scale;
  double m_Noise;
  std::vector<std::unique_ptr<VxPhoto>> m_Photos;
  std::vector<VxPointCloud*> m_Clouds;
};
