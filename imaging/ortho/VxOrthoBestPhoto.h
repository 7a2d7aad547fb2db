#pragma once
// The photo that colours a point of a true orthophoto: the photos are
// prepared once (nothing of them changes while faces are rasterised), a
// face narrows them to the candidates that see one of its sample points,
// and every cell then takes the candidate with the smallest weighted
// squared distance to the face point whose image point lies more than 10
// pixels inside the photo's digitised region; of equal ones the later
// candidate. The weight grows with the angle between the photo's axis and
// the face normal: 1 + 0.5 |tan(angle)|.
//
//   std::vector<VxFlatOrthoPhoto> photos = VxPrepareFlatOrthoPhotos(transforms);
//   VxOrthoBestPhoto best(photos, samples, normal);
//   VxOrthoBestPhoto::Choice choice;
//   if (best.Choose(X, choice)) ...   // choice.photo, choice.x, choice.y
//
// Used by the orthophoto of meshes and the orthophoto of CAD faces.

#include "core/geometry/VxPoint3d.h"

#include <cstdint>
#include <memory>
#include <vector>

class VxBikoTransform;
class VxPhoto;
class VxProject;

// A photo as the rasterisers ask it.
struct VxFlatOrthoPhoto {
  const VxBikoTransform* transform = nullptr;  // object to pixel, rows from the bottom
  std::int32_t photoId = 0;
  bool usable = false;  // active and oriented
  double centre[3] = {};
  double axis[3] = {};                      // unit viewing axis
  double biko[4] = {};                      // image-coordinate region: left, bottom, right, top
  double digi[4] = {};                      // digitising region (pixels): left, bottom, right, top
  std::unique_ptr<VxBikoTransform> toBiko;  // object to image coordinates

  // VxPhoto::IsInPhotoView with the direction test.
  bool IsInView(const VxPoint3d& p) const;
};

// The object-to-pixel transforms of the project's photos that colour an
// orthophoto: oriented, digital and active (flag value 2), in list order.
std::vector<VxBikoTransform> VxFlatOrthoTransforms(const VxProject& project);

// One prepared photo per transform, in their order.
std::vector<VxFlatOrthoPhoto> VxPrepareFlatOrthoPhotos(const std::vector<VxBikoTransform>& transforms);

// Distance of the pixel point to the nearest border of the digitised region
// (left, bottom, right, top, taken to start at 0): x or W − x, y or H − y,
// whichever half the point lies in, the smaller of the two; 0 outside.
double GetBorderDistance(const double digi[4], double x, double y);
// The same in the photo's digitised region.
double GetBorderDistance(const VxPhoto& photo, double x, double y);

// The points of a face at which its candidates are looked for: the n
// corners, their centroid and the midpoints between the centroid and each
// corner.
std::vector<VxPoint3d> VxOrthoFaceSamples(const VxPoint3d* corners, std::size_t n);

class VxOrthoBestPhoto {
 public:
  struct Choice {
    const VxFlatOrthoPhoto* photo = nullptr;
    float x = 0.0f, y = 0.0f;  // pixel coordinates in that photo
  };

  VxOrthoBestPhoto() = default;
  // The photos that see one of the samples (in the photos' order) with
  // their weights for a face of that unit normal.
  VxOrthoBestPhoto(const std::vector<VxFlatOrthoPhoto>& photos, const std::vector<VxPoint3d>& samples,
                   const double normal[3]);

  bool Empty() const { return m_candidates.empty(); }
  std::size_t Count() const { return m_candidates.size(); }
  const VxFlatOrthoPhoto& Candidate(std::size_t k) const { return *m_candidates[k]; }
  double Weight(std::size_t k) const { return m_weights[k]; }

  // The best candidate for the face point X; false when none sees it more
  // than 10 pixels inside its region.
  bool Choose(const double X[3], Choice& choice);

 private:
  std::vector<const VxFlatOrthoPhoto*> m_candidates;
  std::vector<double> m_weights;
  std::vector<std::size_t> m_order;
  std::vector<double> m_scores;
};
