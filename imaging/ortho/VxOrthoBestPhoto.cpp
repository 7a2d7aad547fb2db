/*
 * Decides which photo colours a point of a face. Photo data is first copied into plain arrays, so
 * that the tests per face and per cell need few calls into the model. A face's sample points then
 * select the candidates and fix one weight for each, and every cell ranks these candidates by
 * weighted squared distance and takes the first whose image point is far enough from the border.
 * The results are linked by pointers: candidates point into the prepared photos, and those into
 * the transforms, so both vectors must stay in place while they are used.
 */
#include "imaging/ortho/VxOrthoBestPhoto.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kBorder = 10.0;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Normalise(double v[3]) {
  const double length = std::sqrt(Dot(v, v));
  if (!(length > 0.0) || !std::isfinite(length)) return;
  for (int k = 0; k < 3; ++k) v[k] /= length;
}

}  // namespace

bool VxFlatOrthoPhoto::IsInView(const VxPoint3d& p) const {
  if (!usable) return false;
  double x = p.x, y = p.y, z = p.z;
  toBiko->Transform(&x, &y, &z);
  if (x < biko[0] || x > biko[2] || y < biko[1] || y > biko[3]) return false;
  double d[3] = {centre[0] - p.x, centre[1] - p.y, centre[2] - p.z};
  Normalise(d);
  // The sum of two unit vectors has the length 2 cos(θ / 2), so the test accepts angles up to 120°
  // between the axis and the direction from the point to the centre: 0° gives 2, 120° gives 1,
  // 180° gives 0.
  const double s[3] = {axis[0] + d[0], axis[1] + d[1], axis[2] + d[2]};
  return std::sqrt(Dot(s, s)) >= 1.0;
}

std::vector<VxBikoTransform> VxFlatOrthoTransforms(const VxProject& project) {
  std::vector<VxBikoTransform> transforms;
  for (const VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next())
    if (photo->HasAOR() && photo->IsDigital() && photo->IsFlagSet(2))
      transforms.emplace_back(photo, ObjectToPixel, false);
  return transforms;
}

std::vector<VxFlatOrthoPhoto> VxPrepareFlatOrthoPhotos(const std::vector<VxBikoTransform>& transforms) {
  std::vector<VxFlatOrthoPhoto> photos(transforms.size());
  for (std::size_t k = 0; k < transforms.size(); ++k) {
    VxFlatOrthoPhoto& p = photos[k];
    const VxPhoto* photo = transforms[k].GetPhoto();
    p.transform = &transforms[k];
    p.photoId = std::int32_t(photo->GetId());
    p.usable = photo->IsActive() && photo->HasAOR();
    const VxVector& centre = photo->GetPosAOR();
    // VxVector and VxMatrix count from 1; the axis is the third column of the rotation.
    for (int c = 0; c < 3; ++c) p.centre[c] = centre[c + 1];
    const VxMatrix& R = photo->GetRotAOR();
    for (int c = 0; c < 3; ++c) p.axis[c] = R[c + 1][3];
    Normalise(p.axis);
    VxRegion biko = photo->GetBikoRegion();
    // The range tests need left ≤ right and bottom ≤ top, so the region is sorted before its edges
    // are read.
    biko.Sort();
    p.biko[0] = biko.Left(), p.biko[1] = biko.Bottom(), p.biko[2] = biko.Right(), p.biko[3] = biko.Top();
    VxRegion digi = photo->GetDigiRegion();
    digi.Sort();
    p.digi[0] = digi.Left(), p.digi[1] = digi.Bottom(), p.digi[2] = digi.Right(), p.digi[3] = digi.Top();
    p.toBiko = std::make_unique<VxBikoTransform>(photo, ObjectToBiko, false);
  }
  return photos;
}

// In a region from (0, 0) to (3000, 2000) the point (2990, 500) gives min(3000 − 2990, 500) = 10,
// which Choose rejects because it asks for more than 10. NaN coordinates fail the negated test and
// give 0.
double GetBorderDistance(const double digi[4], double x, double y) {
  if (!(x >= digi[0] && x <= digi[2] && y >= digi[1] && y <= digi[3])) return 0.0;
  const double w = (digi[2] - digi[0]) / 2.0, h = (digi[3] - digi[1]) / 2.0;
  return std::min(x < w ? x : 2.0 * w - x, y < h ? y : 2.0 * h - y);
}

std::vector<VxPoint3d> VxOrthoFaceSamples(const VxPoint3d* corners, std::size_t n) {
  std::vector<VxPoint3d> samples(corners, corners + n);
  // Without corners there is no centroid, and the division below would be by 0.
  if (n == 0) return samples;
  VxPoint3d g(0.0, 0.0, 0.0);
  for (std::size_t k = 0; k < n; ++k) g.x += corners[k].x, g.y += corners[k].y, g.z += corners[k].z;
  g.x /= double(n), g.y /= double(n), g.z /= double(n);
  samples.push_back(g);
  for (std::size_t k = 0; k < n; ++k)
    samples.emplace_back((g.x + corners[k].x) / 2, (g.y + corners[k].y) / 2, (g.z + corners[k].z) / 2);
  return samples;
}

double GetBorderDistance(const VxPhoto& photo, double x, double y) {
  VxRegion region = photo.GetDigiRegion();
  region.Sort();
  const double digi[4] = {region.Left(), region.Bottom(), region.Right(), region.Top()};
  return GetBorderDistance(digi, x, y);
}

VxOrthoBestPhoto::VxOrthoBestPhoto(const std::vector<VxFlatOrthoPhoto>& photos, const std::vector<VxPoint3d>& samples,
                                   const double normal[3]) {
  for (const VxFlatOrthoPhoto& photo : photos)
    for (const VxPoint3d& s : samples)
      if (photo.IsInView(s)) {
        m_candidates.push_back(&photo);
        // One visible sample is enough; stopping here also keeps a photo from entering twice.
        break;
      }
  for (const VxFlatOrthoPhoto* photo : m_candidates) {
    const double cosine = Dot(photo->axis, normal);
    double angle = 0.0;
    // Rounding can push the cosine slightly past ±1, where acos yields NaN; values from 1 up keep
    // the angle 0.
    if (cosine < 1.0) angle = std::acos(std::max(cosine, -1.0));
    // A tilt of 45° gives 1.5 and 60° about 1.87; through the absolute value 135° counts like 45°,
    // so the side the normal points to does not matter.
    m_weights.push_back(1.0 + 0.5 * std::fabs(std::tan(angle)));
  }
  m_order.resize(m_candidates.size());
  m_scores.resize(m_candidates.size());
}

// Writes into m_order and m_scores, so one object must not serve two threads at once. For example,
// weight 1.5 at distance 10 scores 150 and loses to weight 1 at distance 12 with 144. On failure
// only choice.photo is reset.
bool VxOrthoBestPhoto::Choose(const double X[3], Choice& choice) {
  // The candidates by score, of equal ones the later first; the first that
  // sees the point is the one (mostly the first tried, so that one
  // transformation into the photo suffices).
  const std::size_t n = m_candidates.size();
  for (std::size_t k = 0; k < n; ++k) {
    const VxFlatOrthoPhoto& photo = *m_candidates[k];
    const double D[3] = {photo.centre[0] - X[0], photo.centre[1] - X[1], photo.centre[2] - X[2]};
    const double score = m_weights[k] * Dot(D, D);
    // NaN would break the strict ordering that std::sort requires; as infinity it sorts last and
    // is skipped below.
    m_scores[k] = std::isnan(score) ? HUGE_VAL : score;
    m_order[k] = k;
  }
  std::sort(m_order.begin(), m_order.end(), [this](std::size_t a, std::size_t b) {
    return m_scores[a] < m_scores[b] || (m_scores[a] == m_scores[b] && a > b);
  });
  for (const std::size_t k : m_order) {
    // An infinite score never wins.
    if (!(m_scores[k] <= DBL_MAX)) continue;
    const VxFlatOrthoPhoto& photo = *m_candidates[k];
    double x = X[0], y = X[1], z = X[2];
    if (!photo.transform->Transform(&x, &y, &z)) continue;
    if (!(GetBorderDistance(photo.digi, x, y) > kBorder)) continue;
    choice.photo = &photo;
    choice.x = static_cast<float>(x);
    choice.y = static_cast<float>(y);
    return true;
  }
  choice.photo = nullptr;
  return false;
}
