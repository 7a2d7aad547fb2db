#pragma once
// How well an automatic orientation found the photos of a scene whose truth
// is known: the oriented projection centres are mapped onto the true ones by
// the least-squares similarity (7 parameters, closed form), whose residuals
// give the position error; the similarity's rotation turns each oriented
// camera into the true frame for its rotation error. Nothing is trimmed, so
// a single bad photo shows. The reprojection error is recomputed from the
// project's own orientations, cameras, points and image measurements.
//
//   std::vector<PhotoPose> truth = ...;                       // from the truth file
//   PoseComparison c = ComparePoses(truth, OrientedPoses(project));
//   ReprojectionStats r = Reprojection(project);

#include <array>
#include <string>
#include <vector>

class VxProject;

namespace autoorient_test {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<std::array<double, 3>, 3>;

// One photo's exterior orientation, keyed by its file name without folder.
struct PhotoPose {
  std::string file;
  Vec3 X0{};  // projection centre
  Mat3 R{};   // camera to object frame
};

// to = t + scale * R * from.
struct Similarity {
  double scale = 1.0;
  Mat3 R{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Vec3 t{};

  Vec3 Apply(const Vec3& from) const;
};

// The least-squares similarity that maps `from` onto `to` (equal sizes,
// matched by index), a proper rotation. False with fewer than three points
// or when `from` lies on a line.
bool FitSimilarity(const std::vector<Vec3>& from, const std::vector<Vec3>& to, Similarity& out);

// The angle of the rotation a^T b in mgon.
double RotationAngleMgon(const Mat3& a, const Mat3& b);

struct PoseComparison {
  int truePhotos = 0;       // photos of the truth
  int orientedPhotos = 0;   // oriented photos found in the truth
  int unknownPhotos = 0;    // oriented photos the truth does not name
  bool fitted = false;      // the similarity could be computed
  Similarity similarity;    // oriented frame onto the true one
  double positionRmse = 0;  // object units, over every oriented photo
  double positionMax = 0;   // the largest residual
  double rotationMedianMgon = 0;
  double rotationMaxMgon = 0;
  std::string worstRotationFile;

  double Registration() const { return truePhotos ? double(orientedPhotos) / truePhotos : 0.0; }
};

// Compares the oriented photos with the truth by file name.
PoseComparison ComparePoses(const std::vector<PhotoPose>& truth, const std::vector<PhotoPose>& oriented);

// The photos of the project that have an exterior orientation.
std::vector<PhotoPose> OrientedPoses(const VxProject& project);

struct ReprojectionStats {
  long observations = 0;  // image measurements of oriented photos whose point has coordinates
  long points = 0;        // distinct points among them
  double rmsPixels = 0;   // root mean square of the residual lengths
  double meanTrack = 0;   // observations per point
};

// Residuals in pixels between each image measurement of an oriented photo
// and the projection of its point (the photo's camera, distortion included).
ReprojectionStats Reprojection(const VxProject& project);

}  // namespace autoorient_test
