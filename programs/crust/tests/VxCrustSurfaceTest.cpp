// The surfaces of the first step: closed bodies by Poisson, open surfaces by
// ball pivoting, in the working space of the vertex file.

#include <gtest/gtest.h>

#include <thread>

#include "platform/registry/CRegistry.h"
#include "programs/crust/VxCrustOrientation.h"
#include "programs/crust/surface/VxCrustSurface.h"
#include "programs/crust/tests/CrustTestSupport.h"

using namespace crusttest;

namespace {

// One body with its known truth. The size sets the distance limit of the test, the volume scales
// the check of the signed volume.
struct ClosedCase {
  const char* name;
  std::vector<VxCrustPoint> points;
  double size;                                // the body's extent
  double volume;                              // its true volume
  double (*distance)(const VxCrustPoint& p);  // from its true surface
};

// Unsigned, so points inside and outside count alike: (0, 0, 396) and (0, 0, 404) both give 4.
double FromSphere(const VxCrustPoint& p) { return std::abs(std::hypot(p[0], p[1], p[2]) - 400.0); }

// The cube reaches from -400 to 400 on each axis. Outside, the excesses over 400 add up as
// squares: (403, 404, 0) gives the root of 9 + 16, which is 5. Inside, the nearest face counts:
// (390, 0, 0) gives 10.
double FromCube(const VxCrustPoint& p) {
  double outside = 0.0, inside = 1e300;
  for (double c : p) {
    outside += std::pow(std::max(std::abs(c) - 400.0, 0.0), 2);
    inside = std::min(inside, 400.0 - std::abs(c));
  }
  return outside > 0.0 ? std::sqrt(outside) : inside;
}

VxCrustSurfaceOptions Options(bool closed, const std::vector<VxCrustPoint>& surface, int threads = 2) {
  VxCrustSurfaceOptions options;
  options.closed = closed;
  // The box comes from the surface samples, which need not be all the points handed to the mesher;
  // the open test below relies on that.
  options.box = BoxOf(surface);
  options.threads = threads;
  return options;
}

}  // namespace

TEST(VxCrustSurface, ClosedBodiesGiveClosedOutwardMeshesNearTheTruth) {
  const ClosedCase cases[] = {
      {"sphere", SpherePoints(4000, 400.0), 800.0, 4.0 / 3.0 * M_PI * 400.0 * 400.0 * 400.0, FromSphere},
      {"cube", CubePoints(40, 400.0), 800.0, 800.0 * 800.0 * 800.0, FromCube},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.name);
    VxCrustMesh mesh;
    std::string error;
    ASSERT_TRUE(VxMakeCrustSurface(c.points, Options(true, c.points), mesh, error)) << error;
    const std::array<size_t, 3> sharing = EdgeSharing(mesh);
    EXPECT_EQ(sharing[0], 0u);  // no border
    EXPECT_EQ(sharing[2], 0u);  // no fin
    // Has to come before the next two checks: the signed volume follows the winding, so a mesh
    // wound inwards would give a ratio near -1 instead of 1.
    VxOrientCrustMesh(mesh);
    EXPECT_TRUE(IsConsistentlyOriented(mesh));
    // The volume is taken over a list of triangle indices, here the whole mesh.
    std::vector<size_t> all(mesh.triangles.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_NEAR(VxSignedVolume(mesh, all) / c.volume, 1.0, 0.03);
    // Hausdorff distance within 1 % of the size both ways: from the mesh to
    // the surface, and from the samples (the cube's sharp edges and corners
    // among them) to the mesh.
    const double limit = 0.01 * c.size;
    // Both bodies have a size of 800, so the limit is 8. This direction measures the mesh vertices
    // only, not the inside of the triangles.
    double worst = 0.0;
    for (const VxCrustPoint& v : mesh.vertices) worst = std::max(worst, c.distance(v));
    EXPECT_LT(worst, limit);
    const DistanceToMesh toMesh(mesh, std::max(2.0 * limit, LongestEdge(mesh)));
    // Starts again for the other direction, which finds samples the mesh passes by at a distance;
    // the vertices alone would not show a missing part.
    worst = 0.0;
    for (const VxCrustPoint& p : c.points) worst = std::max(worst, toMesh.Distance(p));
    EXPECT_LT(worst, limit);
  }
}

TEST(VxCrustSurface, OpenSurfacesCoverTheirSamplesWithShortEdges) {
  struct OpenCase {
    const char* name;
    std::vector<VxCrustPoint> points;
  };
  const OpenCase cases[] = {
      {"plane", GridPoints(60, [](double, double) { return 0.0; })},
      {"terrain", GridPoints(60, Terrain)},
  };
  // The nominal distance of neighbouring samples, about 13.3, which allows edges of up to about
  // 53.3 below.
  const double spacing = 800.0 / 60.0;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The mesher gets the samples and the base rectangle, but the box in its options is that of
    // the samples alone.
    std::vector<VxCrustPoint> withBase = c.points;
    const std::vector<VxCrustPoint> base = BaseRectangle(BoxOf(c.points), 40.0);
    withBase.insert(withBase.end(), base.begin(), base.end());
    VxCrustMesh mesh;
    std::string error;
    ASSERT_TRUE(VxMakeCrustSurface(withBase, Options(false, c.points), mesh, error)) << error;
    // The base rectangle is left out; (nearly) every sample is used.
    for (const VxCrustPoint& v : mesh.vertices) EXPECT_GT(v[2], -100.0);
    // Multiplies before dividing, as these are integers: 3600 samples would need more than 3564
    // vertices.
    EXPECT_GT(mesh.vertices.size(), c.points.size() * 99 / 100);
    EXPECT_LT(LongestEdge(mesh), 4.0 * spacing);
    // Borders are not checked, since an open surface has them. The orientation is checked on the
    // mesh as returned, without the orienting step the closed bodies go through.
    EXPECT_EQ(EdgeSharing(mesh)[2], 0u);
    EXPECT_TRUE(IsConsistentlyOriented(mesh));
    // The plane's triangles cover the square the samples span.
    if (std::string(c.name) == "plane") {
      // Only a flat surface has the area of its box seen from above; the slopes of a terrain would
      // add to it.
      const VxBoundingBox3d box = BoxOf(c.points);
      EXPECT_NEAR(Area(mesh) / (box.GetXSize() * box.GetYSize()), 1.0, 0.01);
    }
  }
}

TEST(VxCrustSurface, ThreadCountDoesNotChangeTheSurface) {
  const std::vector<VxCrustPoint> terrain = GridPoints(40, Terrain);
  const std::vector<VxCrustPoint> sphere = SpherePoints(2000, 400.0);
  VxCrustMesh open1, open3, closed1, closed3;
  std::string error;
  ASSERT_TRUE(VxMakeCrustSurface(terrain, Options(false, terrain, 1), open1, error)) << error;
  ASSERT_TRUE(VxMakeCrustSurface(terrain, Options(false, terrain, 3), open3, error)) << error;
  // The open surface has to agree triangle by triangle, in the same order; the closed one below
  // only in its numbers of triangles and vertices.
  EXPECT_EQ(open1.triangles, open3.triangles);
  ASSERT_TRUE(VxMakeCrustSurface(sphere, Options(true, sphere, 1), closed1, error)) << error;
  ASSERT_TRUE(VxMakeCrustSurface(sphere, Options(true, sphere, 3), closed3, error)) << error;
  EXPECT_EQ(closed1.triangles.size(), closed3.triangles.size());
  EXPECT_EQ(closed1.vertices.size(), closed3.vertices.size());
}

TEST(VxCrustSurface, TooFewOrCoincidentPointsAreRefused) {
  const std::vector<std::vector<VxCrustPoint>> cases = {
      {},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
  };
  for (bool closed : {false, true})
    for (const std::vector<VxCrustPoint>& points : cases) {
      // The box keeps its default here, so the refusal is tested without any extent given.
      VxCrustSurfaceOptions options;
      options.closed = closed;
      VxCrustMesh mesh;
      // A new string for each call, so that a reason left by the case before cannot pass for this
      // one.
      std::string error;
      EXPECT_FALSE(VxMakeCrustSurface(points, options, mesh, error));
      EXPECT_FALSE(error.empty());
    }
}

TEST(VxCrustSurface, ThreadCountComesFromTheSettings) {
  TempFolder store;
  // Points the registry at the temporary folder before the first read, so the count starts from an
  // empty store.
  setenv("VEXA_REGISTRY_DIR", store.Path().c_str(), 1);
  // hardware_concurrency may return 0 when the number is unknown, hence at least 1.
  const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  EXPECT_EQ(VxCrustThreadCount(), processors);  // not set
  // The count is held between 1 and the number of processors. With 8 processors "2" gives 2 and
  // "100000" gives 8; with a single one "2" gives 1, which is why the expectation uses min.
  const struct {
    const char* text;
    int threads;
  } cases[] = {{"1", 1}, {"2", std::min(2, processors)}, {"100000", processors}, {"0", 1}, {"-3", 1}};
  for (const auto& c : cases) {
    // Each pass overwrites the same value, so the count must be read anew at each call; a value
    // kept from the first call would fail here.
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER)
                    .SaveKey("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings", "NbrCPU", c.text));
    EXPECT_EQ(VxCrustThreadCount(), c.threads) << c.text;
  }
  unsetenv("VEXA_REGISTRY_DIR");
}
