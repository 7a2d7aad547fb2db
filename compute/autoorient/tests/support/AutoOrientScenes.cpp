#include "compute/autoorient/tests/support/AutoOrientScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "compute/autoorient/tests/support/RenderedScene.h"

namespace autoorient_test {

namespace {

constexpr double kPrincipalDistance = 24.0;  // mm
constexpr double kSensorWidth = 24.0;        // mm

// Seeded numbers in [0, 1) that every platform draws alike (SplitMix64).
class Uniform {
 public:
  explicit Uniform(std::uint64_t seed) : m_State(seed) {}
  double operator()(double low, double high) {
    std::uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return low + (high - low) * double(z >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t m_State;
};

orient_test::KitCamera CameraOf(const SceneRecipe& recipe) {
  orient_test::KitCamera camera;
  camera.c = kPrincipalDistance;
  camera.width = recipe.width;
  camera.height = recipe.height;
  camera.pixel = kSensorWidth / recipe.width;
  if (recipe.distorted) {
    const orient_test::KitCamera distorted = orient_test::DistortedKitCamera();
    camera.a1 = distorted.a1;
    camera.a2 = distorted.a2;
    camera.r0 = distorted.r0;
    camera.xh = 0.08;
    camera.yh = -0.05;
  }
  return camera;
}

// The texture cell that spans about the recipe's pixels per cell at the distance.
double CellAt(const SceneRecipe& recipe, const orient_test::KitCamera& camera, double distance) {
  return recipe.pixelsPerCell * distance * camera.pixel / camera.c;
}

void SetBox(BuiltScene& out, const double low[3], const double high[3]) {
  std::copy(low, low + 3, out.low);
  std::copy(high, high + 3, out.high);
}

// Photos on a ring of radius 16 m around the box, 30 degrees down onto its
// middle.
void BoxRing(const SceneRecipe& recipe, BuiltScene& out) {
  const double low[3] = {-5.0, -3.0, 0.0}, high[3] = {5.0, 3.0, 4.0};
  const double radius = 16.0, target[3] = {0.0, 0.0, 2.0};
  const double lift = radius * std::tan(M_PI / 6);
  const double step = recipe.stepDegrees > 0 ? recipe.stepDegrees * M_PI / 180 : 2 * M_PI / recipe.photos;
  for (int i = 0; i < recipe.photos; ++i) {
    const double a = step * i;
    const double from[3] = {radius * std::cos(a), radius * std::sin(a), target[2] + lift};
    out.kit.photos.push_back(orient_test::LookAt(static_cast<unsigned int>(i + 1), from, target));
  }
  out.surface =
      std::make_shared<TexturedBox>(low, high, CellAt(recipe, out.kit.camera, std::hypot(radius, lift)), recipe.seed);
  SetBox(out, low, high);
}

// A wall 20 m wide and 10 m high (its face at y = 0) with blocks in front
// of it, and two strips of photos 12 m in front: one at 2.5 m looking a
// little up, one at 7.5 m looking a little down.
void Facade(const SceneRecipe& recipe, BuiltScene& out) {
  Uniform uniform(recipe.seed);
  const double distance = 12.0;
  const double cell = CellAt(recipe, out.kit.camera, distance);
  auto surfaces = std::make_shared<SurfaceSet>();
  const double wallLow[3] = {-10.0, 0.0, 0.0}, wallHigh[3] = {10.0, 0.3, 10.0};
  surfaces->Add(std::make_shared<TexturedBox>(wallLow, wallHigh, cell, recipe.seed));
  double deepest = 0;
  for (int i = 0; i < 24; ++i) {
    const double w = uniform(0.5, 2.5), h = uniform(0.5, 2.5), depth = uniform(0.1, 0.5);
    const double x = uniform(-10.0, 10.0 - w), z = uniform(0.0, 10.0 - h);
    const double low[3] = {x, -depth, z}, high[3] = {x + w, 0.0, z + h};
    surfaces->Add(std::make_shared<TexturedBox>(low, high, cell, recipe.seed + 100 + i));
    deepest = std::max(deepest, depth);
  }
  const int perStrip = recipe.photos / recipe.strips;
  unsigned int id = 1;
  for (int strip = 0; strip < recipe.strips; ++strip) {
    const double z = strip % 2 ? 7.5 : 2.5, aim = strip % 2 ? 6.0 : 4.0;
    for (int i = 0; i < perStrip; ++i) {
      const double x = -8.4 + 16.8 * i / std::max(1, perStrip - 1);
      const double from[3] = {x, -distance, z}, to[3] = {x, 0.0, aim};
      out.kit.photos.push_back(orient_test::LookAt(id++, from, to));
    }
  }
  out.surface = surfaces;
  const double low[3] = {-10.0, -deepest, 0.0};
  SetBox(out, low, wallHigh);
}

// Strips along x, 60 m above a height field with 4 m of relief; the image's
// long side across the strips. Bases: 40 % of the footprint along a strip,
// 70 % across.
void TerrainGrid(const SceneRecipe& recipe, BuiltScene& out) {
  const orient_test::KitCamera& camera = out.kit.camera;
  const double flying = 60.0, amplitude = 4.0;
  const double across = flying * kSensorWidth / camera.c;
  const double along = flying * camera.height * camera.pixel / camera.c;
  const double base = 0.4 * along, spacing = 0.7 * across;
  const int perStrip = recipe.photos / recipe.strips;
  const double up[3] = {1.0, 0.0, 0.0};
  unsigned int id = 1;
  for (int strip = 0; strip < recipe.strips; ++strip)
    for (int i = 0; i < perStrip; ++i) {
      const double from[3] = {i * base, strip * spacing, flying}, to[3] = {i * base, strip * spacing, 0.0};
      out.kit.photos.push_back(orient_test::LookAt(id++, from, to, 0.0, up));
    }
  // The field reaches past every footprint.
  const double x0 = -0.6 * along, x1 = (perStrip - 1) * base + 0.6 * along;
  const double y0 = -0.6 * across, y1 = (recipe.strips - 1) * spacing + 0.6 * across;
  out.surface =
      std::make_shared<HeightField>(x0, x1, y0, y1, 0.0, amplitude, 60.0, CellAt(recipe, camera, flying), recipe.seed);
  const double low[3] = {x0, y0, -amplitude}, high[3] = {x1, y1, amplitude};
  SetBox(out, low, high);
}

// A plane 10 x 10 m (the top of a slab 5 cm thick) and photos on a ring of
// radius 8 m, 8 m up, all aimed at its middle.
void Plane(const SceneRecipe& recipe, BuiltScene& out) {
  const double low[3] = {-5.0, -5.0, -0.05}, high[3] = {5.0, 5.0, 0.0};
  const double radius = 8.0, target[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < recipe.photos; ++i) {
    const double a = 2 * M_PI * i / recipe.photos;
    const double from[3] = {radius * std::cos(a), radius * std::sin(a), 8.0};
    out.kit.photos.push_back(orient_test::LookAt(static_cast<unsigned int>(i + 1), from, target));
  }
  out.surface =
      std::make_shared<TexturedBox>(low, high, CellAt(recipe, out.kit.camera, radius * std::sqrt(2.0)), recipe.seed);
  const double top[3] = {-5.0, -5.0, 0.0};
  SetBox(out, top, high);
}

// File numbers 1 ... n, or a seeded permutation of them.
std::vector<std::string> FileNames(const SceneRecipe& recipe) {
  std::vector<int> numbers(recipe.photos);
  std::iota(numbers.begin(), numbers.end(), 1);
  if (recipe.shuffledNames) {
    Uniform uniform(recipe.seed * 31 + 7);
    for (int i = recipe.photos - 1; i > 0; --i) std::swap(numbers[i], numbers[static_cast<int>(uniform(0.0, i + 1.0))]);
  }
  std::vector<std::string> names;
  for (const int number : numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "DSC_%04d.%s", number, recipe.tiff ? "tif" : "jpg");
    names.push_back(name);
  }
  return names;
}

std::vector<SceneRecipe> MakeRecipes() {
  const auto box = [](const char* name, int photos, int width, int height) {
    SceneRecipe r;
    r.name = name;
    r.kind = SceneKind::BoxRing;
    r.photos = photos;
    r.width = width;
    r.height = height;
    return r;
  };
  const auto grid = [](const char* name, int strips, int perStrip, int width, int height) {
    SceneRecipe r;
    r.name = name;
    r.kind = SceneKind::TerrainGrid;
    r.photos = strips * perStrip;
    r.strips = strips;
    r.width = width;
    r.height = height;
    r.gps = true;
    // Seen straight down, the field fills every photo with texture at one
    // scale; cells of 4 px would give about 180,000 features per 3000 x 2000
    // photo, four times the box ring's, and pair correlation costs grow with
    // the product of two photos' feature counts.
    r.pixelsPerCell = 8.0;
    return r;
  };
  std::vector<SceneRecipe> recipes;
  recipes.push_back(box("ring8", 8, 1024, 768));
  recipes.back().generatorScene = "ring";
  recipes.push_back(box("ring24", 24, 3000, 2000));
  recipes.push_back(box("ring24d", 24, 3000, 2000));
  recipes.back().distorted = true;
  SceneRecipe facade;
  facade.name = "facade30";
  facade.kind = SceneKind::Facade;
  facade.photos = 30;
  facade.strips = 2;
  facade.width = 4000;
  facade.height = 3000;
  facade.shuffledNames = true;
  recipes.push_back(facade);
  // A small façade of a camera with about 17 px of radial distortion in
  // the corners: the scene of the road to a calibrated result (vxorient
  // with the EXIF camera, then a bundle adjustment that calibrates it).
  SceneRecipe facade8 = facade;
  facade8.name = "facade8d";
  facade8.photos = 8;
  facade8.width = 1600;
  facade8.height = 1200;
  facade8.distorted = true;
  recipes.push_back(facade8);
  recipes.push_back(grid("grid48gps", 6, 8, 3000, 2000));
  SceneRecipe plane;
  plane.name = "planar16";
  plane.kind = SceneKind::Plane;
  plane.photos = 16;
  plane.width = 2000;
  plane.height = 1500;
  plane.gated = false;
  recipes.push_back(plane);
  recipes.push_back(grid("big500", 20, 25, 1600, 1200));
  recipes.push_back(box("tiff12", 12, 2000, 1500));
  recipes.back().tiff = true;
  recipes.back().stepDegrees = 15;
  recipes.push_back(box("boxring12", 12, 1024, 768));
  recipes.back().stepDegrees = 15;
  recipes.back().gated = false;  // a quick preview: small photos give coarser positions
  recipes.push_back(box("boxring24", 24, 1024, 768));
  return recipes;
}

const char* KindName(SceneKind kind) {
  switch (kind) {
    case SceneKind::BoxRing: return "box-ring";
    case SceneKind::Facade: return "facade";
    case SceneKind::TerrainGrid: return "terrain-grid";
    case SceneKind::Plane: return "plane";
  }
  return "?";
}

}  // namespace

double BuiltScene::Extent() const { return std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]); }

const std::vector<SceneRecipe>& SceneRecipes() {
  static const std::vector<SceneRecipe> recipes = MakeRecipes();
  return recipes;
}

const SceneRecipe* FindSceneRecipe(const std::string& name) {
  for (const SceneRecipe& recipe : SceneRecipes())
    if (recipe.name == name) return &recipe;
  return nullptr;
}

BuiltScene BuildScene(const SceneRecipe& recipe) {
  BuiltScene out;
  out.kit.camera = CameraOf(recipe);
  switch (recipe.kind) {
    case SceneKind::BoxRing: BoxRing(recipe, out); break;
    case SceneKind::Facade: Facade(recipe, out); break;
    case SceneKind::TerrainGrid: TerrainGrid(recipe, out); break;
    case SceneKind::Plane: Plane(recipe, out); break;
  }
  out.files = FileNames(recipe);
  return out;
}

std::string DescribeRecipe(const SceneRecipe& recipe) {
  char text[256];
  std::snprintf(text, sizeof text,
                "layout 1 scene %s kind %s photos %d strips %d size %dx%d distorted %d tiff %d gps %d shuffled %d seed "
                "%llu generator %s",
                recipe.name.c_str(), KindName(recipe.kind), recipe.photos, recipe.strips, recipe.width, recipe.height,
                recipe.distorted, recipe.tiff, recipe.gps, recipe.shuffledNames,
                static_cast<unsigned long long>(recipe.seed),
                recipe.generatorScene.empty() ? "-" : recipe.generatorScene.c_str());
  std::string description = text;
  // Only arcs name their step, so the full rings keep the renders made before arcs existed.
  if (recipe.stepDegrees > 0) description += " step " + std::to_string(recipe.stepDegrees);
  // Likewise only a texture other than the first one names its cell.
  if (recipe.pixelsPerCell != SceneRecipe{}.pixelsPerCell)
    description += " cell " + std::to_string(recipe.pixelsPerCell);
  return description;
}

}  // namespace autoorient_test
