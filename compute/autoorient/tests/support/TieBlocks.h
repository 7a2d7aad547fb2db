#pragma once
// Blocks of photos joined by tie measurements only, as the automatic
// orientation hands them to the model orientation: photos without exterior
// orientation, no object points, image measurements with noise, some
// missing and some carrying the id of another point of the same photo.
//
// The scenes are scene-kit scenes (orient_test::KitScene) with the layouts
// of real jobs:
// - Ring: photos around a column (a cylinder with relief), all looking at
//   its axis, `step` degrees apart;
// - Strip: photos in a line in front of a long wall, looking at it;
// - Grid: columns x rows of photos in front of a wall (a facade shot in
//   rows).
// A photo measures a point only when it sees the point's surface from the
// front (less than 70 degrees off its normal). The project's file lies in a
// temporary folder of the block, so its logs stay there.
//
//   autoorient_test::TieBlock block(autoorient_test::Ring(12, 30.0, 600, 3));
//   VxAutoRelorModel model(block.Pairs(30));
//   orientation.DoAutoOrientation(model);
//   EXPECT_LT(block.CentreRmse(), block.Extent() / 5000);

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxIdTable.h"

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace autoorient_test {

// A scene and the outward normal of the surface at each of its points (in
// the order of scene.points).
struct TieScene {
  orient_test::KitScene scene;
  std::vector<std::array<double, 3>> normals;
};

TieScene Ring(int photos, double stepDegrees, int points, std::uint64_t seed);
TieScene Strip(int photos, int points, std::uint64_t seed);
TieScene Grid(int columns, int rows, int points, std::uint64_t seed);

struct TieOptions {
  double noisePixels = 0.3;
  double wrongShare = 0.02;    // measurements given another point's id (per photo)
  double missingShare = 0.10;  // measurements left out (per photo)
  std::uint64_t seed = 11;
};

class TieBlock {
 public:
  explicit TieBlock(const TieScene& scene, const TieOptions& options = TieOptions());

  VxProject& Project() { return m_Kit.Project(); }
  orient_test::KitProject& Kit() { return m_Kit; }

  // Every pair of photos with at least minCommon common point ids.
  VxIdPairTable Pairs(int minCommon);
  // The measurements with a wrong id: (point id, photo id).
  const std::set<std::pair<unsigned int, unsigned int>>& Wrong() const { return m_Wrong; }
  // How many of them are still in their photos.
  int WrongLeft();
  // The oriented photos' projection centres against the true ones after
  // the similarity transformation that fits them best: root mean square of
  // the distances; -1 with fewer than 3 oriented photos.
  double CentreRmse();
  // The largest distance between two true projection centres.
  double Extent() const;
  int CountOriented();

 private:
  void Spoil(const TieScene& scene, const TieOptions& options);

  projecttest::TempFolder m_Folder;
  orient_test::KitProject m_Kit;
  std::set<std::pair<unsigned int, unsigned int>> m_Wrong;
};

}  // namespace autoorient_test
