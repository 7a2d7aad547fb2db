#pragma once
// Synthetic scenes for the orientation, forward-intersection and measuring
// tests, in the system's own conventions: object units metres, image units
// millimetres, R the project matrix (camera to object frame, VxRotAOR.h),
// a ray of a corrected image point (x, y) has the direction R (x, y, -c).
//
// A scene is the truth: one camera (camera constant, principal point, the
// system's radial distortion, a digital frame of pixels), oriented photos and
// object points. KitProject turns it into a VxProject as a project read from
// its file holds it: digital photos with a pixel frame (pixels to
// millimetres about the image centre), the camera in the camera list and in
// every photo, the image measurements as the camera measures them (the exact
// projection with the distortion put on by VxCamera::InvAdjust, plus seeded
// noise), also in the project's image-measurement list, and the object
// points. The truth stays beside the project, so tests may perturb, spoil
// or drop what the project holds and still compare with it.
//
// Noise comes from kavrin_test::Noise (a seeded std::mt19937_64), so every
// platform sees the same numbers.

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/project/VxProject.h"

namespace orient_test {

struct KitCamera {
  unsigned int id = 1;
  double c = 24.0;                      // camera constant, mm
  double xh = 0.0, yh = 0.0;            // principal point, mm
  double a1 = 0.0, a2 = 0.0, r0 = 8.0;  // radial distortion
  int width = 6000, height = 4000;      // pixels
  double pixel = 0.004;                 // pixel size, mm
};

struct KitPhoto {
  unsigned int id = 0;
  double X0[3] = {};    // projection centre
  double R[3][3] = {};  // camera to object frame
};

struct KitPoint {
  unsigned int id = 0;
  double X[3] = {};
};

struct KitScene {
  KitCamera camera;
  std::vector<KitPhoto> photos;
  std::vector<KitPoint> points;

  const KitPhoto* FindPhoto(unsigned int id) const;
  const KitPoint* FindPoint(unsigned int id) const;
};

// The photo at `from` looking at `to`, its image y axis towards `up` as far
// as possible, then turned by `kappa` (radians) about the viewing axis.
KitPhoto LookAt(unsigned int id, const double from[3], const double to[3], double kappa = 0.0,
                const double up[3] = nullptr);

// Stereo pairs of two photos (ids 1 and 2) 10 m in front of a box of
// points (ids from 1), with a base of 2 m unless said otherwise.
enum class PairKind {
  Normal,         // parallel axes, base across the view
  Convergent,     // both axes towards the middle of the box, the second phi 20 gon
  ForwardMotion,  // the second photo 2 m further along the common axis
  Kappa100,       // normal, the second photo turned by 100 gon about its axis
  Kappa200,
  Kappa300,
  SamePlace  // two shots from one place, the second turned by 10 gon
};
KitScene StereoPair(PairKind kind, int points, uint64_t seed, const KitCamera& camera = KitCamera());
// photos photos (ids from 1) on a line 15 m in front of a wall 20 m wide
// and 10 m high with up to 1 m of relief, looking at it; points ids from 1.
KitScene Facade(int photos, int points, uint64_t seed, const KitCamera& camera = KitCamera());
// The same with every point on the plane of the wall (y = 0).
KitScene PlanarSet(int photos, int points, uint64_t seed, const KitCamera& camera = KitCamera());

struct KitOptions {
  double noisePixels = 0.0;  // image noise (sigma) in pixels
  uint64_t seed = 1;
  bool objectPoints = true;  // the scene's points in the project's point list
};

class KitProject {
 public:
  KitProject(const KitScene& scene, const KitOptions& options = KitOptions());

  VxProject& Project() { return *m_pProject; }
  VxProject* operator->() { return m_pProject.get(); }
  const KitScene& Truth() const { return m_Truth; }
  VxPhoto* Photo(unsigned int id) { return m_pProject->FindPhoto(id); }

  // The image measurement of a point in a photo without noise (the camera
  // as the photo's); false when the point lies behind it or outside the
  // frame.
  bool Measure(const KitPhoto& photo, const double X[3], double& x, double& y) const;

  // --- spoiling what the project holds (the truth stays)
  // Every photo's centre and angles moved by seeded noise.
  void PerturbPhotos(double sigmaPosition, double sigmaAngle, uint64_t seed);
  // Moves the image measurement of the point in the photo by `pixels`
  // along x (in the photo's image measurements and the project's list).
  bool AddGrossError(unsigned int photoId, unsigned int pointId, double pixels);
  // Gives a fraction of the photo's image measurements each other's ids
  // (a cyclic shift among a seeded choice); returns how many changed.
  int MismatchIds(unsigned int photoId, double fraction, uint64_t seed);
  // A point measured in that photo only (exact measurement; the point
  // joins the truth and, with object points, the project).
  bool AddSingleRayPoint(unsigned int photoId, unsigned int pointId, const double X[3]);

  // Every oriented photo's measurement list: copies of its image
  // measurements corrected for distortion (BikoToCorrBiko), with photo id
  // and owner set, and its measurement index built. The form in which the
  // forward intersection of one point reads them.
  void FillMeasurements();

 private:
  void AddPhoto(const KitPhoto& photo);
  VxPhoto* NewPhoto(const KitPhoto& photo) const;

  KitScene m_Truth;
  KitOptions m_Options;
  std::unique_ptr<VxProject> m_pProject;
};

// The kit camera with the sample project's principal point and radial
// distortion (xh 0.012, yh -0.008, a1 -1.2e-4, a2 2e-7).
KitCamera DistortedKitCamera();

// The camera of the kit as the project holds it.
VxCamera MakeKitCamera(const KitCamera& camera);

}  // namespace orient_test
