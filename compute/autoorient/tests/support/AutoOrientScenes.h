#pragma once
// Named scenes for the automatic orientation's end-to-end runs: a recipe per
// scene (what is photographed, how many photos in which arrangement, the
// image size, camera and file kind), seeded, and the scene it builds: the
// true cameras (scene kit), the textured surface they see, the photo file
// names and the bounding box of the object.
//
// Every camera has a principal distance of 24 mm and a sensor 24 mm wide
// (pixel size 24 mm / width). Textures are scaled to about 4 pixels per
// cell at the usual distance, so every image size sees the same detail.
//
//   const SceneRecipe* recipe = FindSceneRecipe("ring24");
//   BuiltScene scene = BuildScene(*recipe);   // scene.kit, scene.surface, scene.files, scene.Extent()

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/orient/tests/support/OrientSceneKit.h"

namespace autoorient_test {

enum class SceneKind {
  BoxRing,      // a textured box 10 x 6 x 4 m, photos on a ring, 30 degrees down
  Facade,       // a wall 20 x 10 m with blocks 0.1 ... 0.5 m deep, two strips
  TerrainGrid,  // a height field photographed from above in strips (60 % / 30 % overlap)
  Plane         // a flat textured plane 10 x 10 m, convergent photos
};

struct SceneRecipe {
  std::string name;
  SceneKind kind = SceneKind::BoxRing;
  int photos = 0;
  int strips = 1;              // terrain grids and façades: strips of photos / strips
  int width = 0, height = 0;   // pixels
  bool distorted = false;      // a1, a2 and a principal-point offset (the run gets the camera file)
  bool tiff = false;           // TIFF files instead of JPEG
  bool gps = false;            // GPS positions in the EXIF data
  bool shuffledNames = false;  // file numbers in a seeded order, not the order of the photos
  bool gated = true;           // held to the registration and accuracy targets
  double stepDegrees = 0;      // box rings: angle between neighbouring photos (0: spread over the full circle)
  double pixelsPerCell = 4.0;  // texture cell size in pixels at the photos' distance
  std::uint64_t seed = 1;
  // The scene generator's named scene instead (VxMakeNamedScene); the
  // fields above then only describe it.
  std::string generatorScene;
};

struct BuiltScene {
  orient_test::KitScene kit;  // camera and photos (ids 1 ... n), no points
  std::shared_ptr<matching_test::Surface> surface;
  std::vector<std::string> files;    // file name of photo id i + 1, without folder
  double low[3] = {}, high[3] = {};  // the object's bounding box, metres

  double Extent() const;  // its diagonal
};

// The named scenes: ring8 (the small check: the scene generator's ring of 8
// photos of 1024 x 768 around a box on textured ground), ring24, ring24d,
// facade30, facade8d (8 photos of 1600 x 1200, distorted), grid48gps, planar16, big500, tiff12 (an arc of 12 photos 15
// degrees apart: 30 degrees apart, photos on either side of the box's corners
// share almost no features), and the box ring in small (1024 x 768, quick to
// correlate): boxring12 (as tiff12), boxring24 (as ring24).
const std::vector<SceneRecipe>& SceneRecipes();
// Null for an unknown name.
const SceneRecipe* FindSceneRecipe(const std::string& name);

BuiltScene BuildScene(const SceneRecipe& recipe);

// Every parameter of the recipe as one line of text: a rendered scene whose
// stored line equals it is the same scene.
std::string DescribeRecipe(const SceneRecipe& recipe);

}  // namespace autoorient_test
