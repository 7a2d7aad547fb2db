/*
 * Builds keypoint files from a known scene, so the true partner of a keypoint is known without
 * detecting or matching anything. The constructor draws one descriptor per scene point, then
 * projects the points into each photo, fills the three levels and writes the file through Rename.
 * Each level's keypoints run parallel to a list of point ids, and PointOf, IndexOf and TrueMatches
 * answer from these lists. Their indices fit a loaded file only while it keeps the order in which
 * the keypoints were made.
 */
#include "compute/autoorient/tests/support/FeatureWorld.h"

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <stdexcept>

namespace autoorient_test {

namespace {

// Rounds to the nearest integer and limits it to 0 ... 255: 203.6 becomes 204, -3.2 becomes 0.
std::int16_t Clamp(double v) { return static_cast<std::int16_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Elements stop at 200, which leaves room for 55 of added noise before Clamp cuts it off.
std::vector<std::int16_t> RandomDescriptor(kavrin_test::Noise& noise) {
  std::vector<std::int16_t> d(128);
  for (std::int16_t& e : d) e = Clamp(noise.Uniform(0.0, 200.0));
  return d;
}

}  // namespace

FeatureWorld::FeatureWorld(const orient_test::KitScene& scene, const std::string& folder,
                           const FeatureWorldOptions& options)
    : m_Kit(scene), m_Options(options) {
  kavrin_test::Noise noise(options.seed);
  for (const orient_test::KitPoint& point : scene.points) m_Descriptors[point.id] = RandomDescriptor(noise);
  for (const orient_test::KitPhoto& photo : scene.photos) {
    PhotoFeatures& features = m_Photos[photo.id];
    MakeFeatures(photo, features);
    Rename(photo.id, folder, "img_" + std::to_string(photo.id) + ".jpg");
  }
}

void FeatureWorld::MakeFeatures(const orient_test::KitPhoto& photo, PhotoFeatures& out) {
  const orient_test::KitCamera& camera = m_Kit.Truth().camera;
  // Seeded with the photo's id as well (seed 1, photo 3: 7922), so a photo's keypoints do not
  // depend on the order in which photos are made.
  kavrin_test::Noise noise(m_Options.seed * 7919 + photo.id);
  std::vector<KeypointN> keypoints;
  std::vector<unsigned int> points;
  for (const orient_test::KitPoint& point : m_Kit.Truth().points) {
    double x, y;
    if (!m_Kit.Measure(photo, point.X, x, y)) continue;
    KeypointN kp;
    // Pixels (y up) about the frame: the measurement (m_X - 0.5, m_Y + 0.5)
    // is the projection.
    kp.m_X = x / camera.pixel + (camera.width - 1) / 2.0 + 0.5;
    // In a 1024 x 768 frame a projection at x = y = 0 gets m_X 512 and m_Y 383; the measurement is
    // then 511.5, 383.5, the middle of the frame.
    kp.m_Y = y / camera.pixel + (camera.height - 1) / 2.0 - 0.5;
    kp.m_Scale = 2.0 + noise.Uniform(0.0, 3.0);
    kp.m_Angle = noise.Uniform(0.0, 6.0);
    for (std::int16_t e : m_Descriptors.at(point.id))
      kp.m_Descriptor.push_back(Clamp(e + noise.Uniform(-m_Options.descriptorNoise, m_Options.descriptorNoise)));
    keypoints.push_back(kp);
    points.push_back(point.id);
  }
  for (int i = 0; i < m_Options.distractors; ++i) {
    KeypointN kp;
    kp.m_X = std::floor(noise.Uniform(1.0, camera.width - 2.0)) + 0.25;
    kp.m_Y = std::floor(noise.Uniform(1.0, camera.height - 2.0)) + 0.75;
    kp.m_Scale = 2.0;
    kp.m_Descriptor = RandomDescriptor(noise);
    keypoints.push_back(kp);
    points.push_back(0);
  }
  // A seeded order, so that indices differ between photos.
  kavrin_test::Noise levelNoise(m_Options.seed * 104729 + photo.id);
  // Draws from its own generator, so switching levelNoise on changes neither the level-2 keypoints
  // nor their order.
  const auto changeLevel = [&](KeypointN& copy) {
    if (m_Options.levelNoise > 0)
      for (std::int16_t& e : copy.m_Descriptor)
        e = Clamp(e + levelNoise.Uniform(-m_Options.levelNoise, m_Options.levelNoise));
  };
  std::vector<std::size_t> order(keypoints.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Swaps from the back; the modulo keeps the index below i should the draw come out as i itself.
  for (std::size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[static_cast<std::size_t>(noise.Uniform(0.0, static_cast<double>(i))) % i]);
  for (std::size_t k = 0; k < order.size(); ++k) {
    KeypointN kp = keypoints[order[k]];
    // The id is the level-2 index, and the copies inherit it. Level 1 has the same index k, level
    // 0 has k / 2.
    kp.m_Id = static_cast<std::int32_t>(k);
    out.features.m_Levels[2].push_back(kp);
    out.points[2].push_back(points[order[k]]);
    KeypointN copy = kp;
    copy.m_Scale *= 0.6;
    changeLevel(copy);
    out.features.m_Levels[1].push_back(copy);
    out.points[1].push_back(points[order[k]]);
    if (k % 2 == 0) {
      // Works on the level-1 copy, so scale and noise build up: a scale of 3.0 becomes 1.8, then
      // 1.08, and a level-0 element can differ from level 2 by twice levelNoise.
      copy.m_Scale *= 0.6;
      changeLevel(copy);
      out.features.m_Levels[0].push_back(copy);
      out.points[0].push_back(points[order[k]]);
    }
  }
}

const VxImgFeatures& FeatureWorld::Written(unsigned int photoId) const { return m_Photos.at(photoId).features; }

unsigned int FeatureWorld::PointOf(unsigned int photoId, int level, std::size_t index) const {
  const std::vector<unsigned int>& points = m_Photos.at(photoId).points[level];
  return index < points.size() ? points[index] : 0;
}

// Point 0 is refused explicitly, since the search would otherwise return the first distractor.
int FeatureWorld::IndexOf(unsigned int photoId, unsigned int pointId, int level) const {
  const std::vector<unsigned int>& points = m_Photos.at(photoId).points[level];
  const auto it = std::find(points.begin(), points.end(), pointId);
  return pointId == 0 || it == points.end() ? -1 : static_cast<int>(it - points.begin());
}

// The name must be set before writing, because the keypoint path is derived from the photo. The
// features must exist by then too, which is why the constructor calls MakeFeatures first.
void FeatureWorld::Rename(unsigned int photoId, const std::string& folder, const std::string& name) {
  VxPhoto* photo = Photo(photoId);
  std::filesystem::create_directories(folder);
  photo->SetName(VxMakeFilename(folder.c_str(), name.c_str()));
  if (!WriteKeypoints(photoId)) throw std::runtime_error("keypoint file not written: " + VxKeypointFilePath(photo));
}

bool FeatureWorld::WriteKeypoints(unsigned int photoId) {
  return m_Photos.at(photoId).features.Write(VxKeypointFilePath(Photo(photoId)));
}

std::vector<KpMatchListEntry> FeatureWorld::TrueMatches(unsigned int photoId1, unsigned int photoId2, int level) {
  return TrueMatches(Photo(photoId1), Photo(photoId2), level);
}

std::vector<KpMatchListEntry> FeatureWorld::TrueMatches(VxPhoto* photo1, VxPhoto* photo2, int level) {
  std::vector<KpMatchListEntry> matches;
  // The indices looked up below come from the world's own lists, so reordering or removing
  // keypoints through Edit would pair the wrong ones here.
  VxAttributeImgFeature* a = VxAttributeImgFeature::FindOrLoad(photo1, VxImgFeatures::kAllLevels, true);
  VxAttributeImgFeature* b = VxAttributeImgFeature::FindOrLoad(photo2, VxImgFeatures::kAllLevels, true);
  if (!a || !b) return matches;
  // Working copies must carry the ids of the world's photos; an unknown id makes the lookup throw.
  const unsigned int photoId1 = photo1->GetId(), photoId2 = photo2->GetId();
  for (const orient_test::KitPoint& point : m_Kit.Truth().points) {
    // At level 0 both photos must have kept the point: at shuffled places 4 and 7 it is lost,
    // since only even places are copied.
    const int i = IndexOf(photoId1, point.id, level), j = IndexOf(photoId2, point.id, level);
    if (i < 0 || j < 0) continue;
    matches.emplace_back(a->GetFeatures().GetKp(level, static_cast<std::size_t>(i)),
                         b->GetFeatures().GetKp(level, static_cast<std::size_t>(j)), 0.0, 1.0, false);
  }
  return matches;
}

}  // namespace autoorient_test
