#pragma once
// A synthetic feature world for the automatic orientation's tests: the
// photos of a scene-kit scene (orient_test::KitProject) with image paths in
// a folder and a keypoint file beside each, as the detector would have
// written them, but without any image.
//
// Level 2 of a photo holds the projection of every scene point the photo
// sees, plus distractors at seeded places, in a seeded order. Levels 1
// and 0 are scaled copies of level 2 (level 1 of every keypoint, level 0 of
// every second one) at the same places, so reading the file links them to
// their level-2 keypoints. Every scene point has one seeded descriptor;
// each photo sees it with seeded noise. Distractors have descriptors of
// their own.
//
// Keypoint positions are chosen so that a match turned into image
// measurements (x - 0.5, y + 0.5, pixel to image coordinates) lies exactly
// on the kit's noise-free projection.
//
//   orient_test::KitScene scene = orient_test::Facade(4, 60, 7);
//   autoorient_test::FeatureWorld world(scene, folder);
//   VxPhoto* a = world.Photo(1);
//   std::vector<KpMatchListEntry> truth = world.TrueMatches(1, 2, eKpLevel2);

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "match/features/VxFeatureCorrelation.h"
#include "match/features/VxImgFeatures.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VxPhoto;

namespace autoorient_test {

struct FeatureWorldOptions {
  int distractors = 25;          // per photo, in level 2
  double descriptorNoise = 6.0;  // largest change of an element per photo
  // Largest further change of an element in the level-1 and level-0 copies
  // (0: the copies carry the level-2 descriptor). Detected levels are
  // computed on reduced images; their descriptors differ from level 2's.
  double levelNoise = 0.0;
  std::uint64_t seed = 1;
};

class FeatureWorld {
 public:
  // Names each photo folder/img_<id>.jpg and writes its keypoint file.
  FeatureWorld(const orient_test::KitScene& scene, const std::string& folder,
               const FeatureWorldOptions& options = FeatureWorldOptions());

  orient_test::KitProject& Kit() { return m_Kit; }
  VxProject& Project() { return m_Kit.Project(); }
  VxPhoto* Photo(unsigned int id) { return m_Kit.Photo(id); }

  // The keypoints as written to the photo's file.
  const VxImgFeatures& Written(unsigned int photoId) const;
  // The scene point of a keypoint of the written set (0: a distractor).
  unsigned int PointOf(unsigned int photoId, int level, std::size_t index) const;
  // The level's index of the point's keypoint in the photo; -1 when the
  // photo does not see the point (or level 0 left it out).
  int IndexOf(unsigned int photoId, unsigned int pointId, int level) const;

  // Moves the photo's image path to folder/name (the keypoint file is
  // written there too).
  void Rename(unsigned int photoId, const std::string& folder, const std::string& name);
  // Writes the photo's keypoint file again (after Rename or a change of
  // Written's levels through Edit).
  bool WriteKeypoints(unsigned int photoId);
  VxImgFeatures& Edit(unsigned int photoId) { return m_Photos.at(photoId).features; }

  // The true matches of two photos at a level: the keypoints of the points
  // both see, from the photos' feature attributes (loaded with descriptors
  // when missing), in ascending point order; distances 0 and 1, unused.
  std::vector<KpMatchListEntry> TrueMatches(unsigned int photoId1, unsigned int photoId2, int level);
  // The same between two copies of the world's photos (working photos),
  // from their own feature attributes.
  std::vector<KpMatchListEntry> TrueMatches(VxPhoto* photo1, VxPhoto* photo2, int level);

 private:
  struct PhotoFeatures {
    VxImgFeatures features;
    // Per level: the scene point of each keypoint (0: distractor).
    std::vector<unsigned int> points[3];
  };
  void MakeFeatures(const orient_test::KitPhoto& photo, PhotoFeatures& out);

  orient_test::KitProject m_Kit;
  FeatureWorldOptions m_Options;
  std::map<unsigned int, std::vector<std::int16_t>> m_Descriptors;  // per scene point
  std::map<unsigned int, PhotoFeatures> m_Photos;
};

}  // namespace autoorient_test
