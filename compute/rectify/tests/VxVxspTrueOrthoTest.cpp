// True orthophoto planes: the choice of photo per face, the counters by face
// kind and outcome, the face's trafo, the margin, the colouring position,
// the marker texts and the project-wide selection and deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxVxspTrueOrtho.h"
#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxTriangulatePolygon.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

using namespace rectify_test;

// Photo 1 near and oblique, photo 2 farther and square on: the face's image
// is larger in photo 2, photo 1 is nearer.
struct TrueOrthoScene {
  PlaneScene scene;
  VxMeasure measure;
  // Takes the address of measure, so it is declared after it.
  VxVxspTrueOrtho ortho{&measure};

  explicit TrueOrthoScene(const std::vector<PlaneSceneOptions::Station>& stations = {{-12.0, 5.0, 15.0},
                                                                                     {0.0, 5.0, 20.0}},
                          const orient_test::KitCamera& camera = SmallPinholeCamera())
      : scene(Options(stations, camera)) {
    // The project must be set first: the flag call below marks the photos of that project which
    // may receive a plane.
    measure.SetProject(&scene.Project());
    ortho.SetPhotoFlagGuiCheckAktive();
  }
  // Detaches the project, which belongs to the scene, before any member is destroyed.
  ~TrueOrthoScene() { measure.SetProject(nullptr); }

  // Static because the constructor calls it in its initialiser list, before the scene exists.
  static PlaneSceneOptions Options(const std::vector<PlaneSceneOptions::Station>& stations,
                                   const orient_test::KitCamera& camera) {
    PlaneSceneOptions o = TiltedFacade(0.3, 0.2);
    o.camera = camera;
    o.stations = stations;
    return o;
  }

  // The face of the façade points (a, b).
  VxPointList Face(const std::vector<std::pair<double, double>>& corners) const {
    // Corners are numbered 1, 2, ... in the order given.
    VxPointList face;
    unsigned int id = 1;
    for (const auto& [a, b] : corners) face.Add(scene.At(a, b, id++));
    return face;
  }
  // The plane's coefficients as they stand; the vector is not normalised here.
  VxVector Normal() const {
    const VxPlane plane = scene.Plane();
    return VxVector(plane.A(), plane.B(), plane.C());
  }
  // Puts the rarely used arguments last with defaults, and passes the façade's own normal for each
  // face, including faces whose corners define no plane.
  bool Create(const VxPointList& face, double grow = 0.0, bool byDistance = false, const char* comment = nullptr,
              bool distortion = false) {
    return ortho.CreateVxspPlane(face, Normal(), comment, grow, distortion, byDistance);
  }
  // Walks the photo's whole list, so trafos of other origin may be present without being counted.
  int TrueOrthoPlanes(unsigned int photoId) {
    int n = 0;
    for (const VxVxspTrafo* t = scene.Photo(photoId)->FirstVxspTrafo(); t; t = t->Next())
      n += VxVxspTrueOrtho::IsTrueOrthoPlane(t) ? 1 : 0;
    return n;
  }
  // Holds after successes and failures alike: points put into a photo's measure list while a plane
  // is computed must be gone again.
  bool AllMeasureListsEmpty() {
    for (VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next())
      if (p->CountMeasure() != 0) return false;
    return true;
  }
};

// Faces in façade coordinates (a, b), inside the view of photo 2 as the default scene sets it up.
// The quadrangle has no pair of parallel sides, so its trafo is not tested on a rectangle alone.
const std::vector<std::pair<double, double>> kTriangle = {{-1.0, 4.0}, {1.0, 4.0}, {0.0, 6.0}};
const std::vector<std::pair<double, double>> kQuadrangle = {{-1.0, 4.0}, {1.0, 4.5}, {1.5, 6.0}, {-1.0, 6.0}};

TEST(VxVxspTrueOrtho, WhichPhotoAFaceGoesTo) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> corners;
    bool byDistance;
    bool made;
    unsigned int photo;  // 0: none
    int noPhoto;
  };
  // One corner outside is enough to refuse a face: a = 40 rules out both photos although the other
  // two corners are in view. Two points also count as "no photo found", not as an invalid plane.
  const Case cases[] = {
      {"the larger image", kTriangle, false, true, 2, 0},
      {"the nearer photo", kTriangle, true, true, 1, 0},
      {"a corner outside every photo", {{-1.0, 4.0}, {40.0, 4.0}, {0.0, 6.0}}, false, false, 0, 1},
      {"a face of two points", {{-1.0, 4.0}, {1.0, 4.0}}, false, false, 0, 1},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so that counters and trafo lists start empty.
    TrueOrthoScene s;
    EXPECT_EQ(s.Create(s.Face(c.corners), 0.0, c.byDistance), c.made) << c.what;
    EXPECT_EQ(s.TrueOrthoPlanes(1), c.photo == 1 ? 1 : 0) << c.what;
    EXPECT_EQ(s.TrueOrthoPlanes(2), c.photo == 2 ? 1 : 0) << c.what;
    EXPECT_EQ(s.ortho.GetTextureNoPhotoFound(), c.noPhoto) << c.what;
    EXPECT_TRUE(s.AllMeasureListsEmpty()) << c.what;
  }

  // A face just in front of photo 1 but outside its view (it looks past
  // the face to the middle): photo 2 takes it, even by distance.
  TrueOrthoScene s;
  EXPECT_TRUE(s.Create(s.Face({{-9.8, 4.0}, {-9.0, 4.0}, {-9.4, 5.0}}), 0.0, true));
  EXPECT_EQ(s.TrueOrthoPlanes(2), 1);
}

TEST(VxVxspTrueOrtho, CountersPerFaceKind) {
  TrueOrthoScene s;
  using T = VxVxspTrueOrtho;
  EXPECT_TRUE(s.Create(s.Face(kTriangle)));
  EXPECT_TRUE(s.Create(s.Face(kQuadrangle)));
  // Five corners: anything above four is counted as Polygon.
  EXPECT_TRUE(s.Create(s.Face({{-2.0, 3.0}, {0.0, 2.5}, {2.0, 3.0}, {2.0, 6.0}, {-2.0, 6.0}})));
  // 1 cm across at 20 m: well below 5 pixels.
  EXPECT_FALSE(s.Create(s.Face({{0.0, 5.0}, {0.01, 5.0}, {0.0, 5.01}})));
  // The same tiny size with four corners, to show that TooSmall is kept apart by face kind.
  EXPECT_FALSE(s.Create(s.Face({{0.0, 5.0}, {0.01, 5.0}, {0.01, 5.01}, {0.0, 5.01}})));
  // Corners on one line: no plane.
  EXPECT_FALSE(s.Create(s.Face({{-1.0, 4.0}, {0.0, 4.0}, {1.0, 4.0}})));

  EXPECT_EQ(s.ortho.GetCount(T::Triangle, T::PlaneMade), 1);
  EXPECT_EQ(s.ortho.GetCount(T::Quadrangle, T::PlaneMade), 1);
  EXPECT_EQ(s.ortho.GetCount(T::Polygon, T::PlaneMade), 1);
  EXPECT_EQ(s.ortho.GetCount(T::Triangle, T::TooSmall), 1);
  EXPECT_EQ(s.ortho.GetCount(T::Quadrangle, T::TooSmall), 1);
  EXPECT_EQ(s.ortho.GetCount(T::Triangle, T::Invalid3dPlane), 1);
  // The totals run over the face kinds: three planes made (1 + 1 + 1), two too small (1 + 1) and
  // one invalid, which accounts for all six faces.
  EXPECT_EQ(s.ortho.GetTextureCount(), 3);
  EXPECT_EQ(s.ortho.GetToSmallTextureCount(), 2);
  EXPECT_EQ(s.ortho.GetInvalid3dPlanes(), 1);
  EXPECT_EQ(s.ortho.GetInvalidVxspPlanes(), 0);
  EXPECT_EQ(s.TrueOrthoPlanes(1) + s.TrueOrthoPlanes(2), 3);
  EXPECT_TRUE(s.AllMeasureListsEmpty());
  // The face's pass points never stay in the project.
  EXPECT_EQ(s.scene.Project().GetCooList()->Count(), 12);
}

TEST(VxVxspTrueOrtho, TheTrafoMapsTheCornersImagesOntoTheCorners) {
  // A pinhole camera, and a distorted one with compensation (its inverse
  // correction leaves about 1e-8 mm in an image point).
  orient_test::KitCamera distorted = SmallPinholeCamera();
  distorted.a1 = -1.2e-4;
  distorted.a2 = 2.0e-7;
  struct Case {
    orient_test::KitCamera camera;
    bool distortion;
    double tolerance;  // metres
  };
  for (const Case& c : {Case{SmallPinholeCamera(), false, 1e-9}, Case{distorted, true, 1e-8}})
    for (const auto& corners : {kTriangle, kQuadrangle}) {
      // A new scene per combination makes the new plane the last trafo of photo 2 and keeps the
      // number in its name at 0.
      TrueOrthoScene s({{-12.0, 5.0, 15.0}, {0.0, 5.0, 20.0}}, c.camera);
      const VxPointList face = s.Face(corners);
      ASSERT_TRUE(s.Create(face, 0.0, false, "roof", c.distortion));
      VxPhoto* photo = s.scene.Photo(2);
      const VxVxspTrafo* trafo = photo->LastVxspTrafo();
      // The number is the count of planes made before this one, so the first gets 0.
      EXPECT_STREQ(trafo->GetName().chars(), "roof TrueOrtho 0");
      EXPECT_TRUE(trafo->IsActive());
      // With no margin the region holds corners and midpoints: 6 points for the triangle, 8 for
      // the quadrangle.
      EXPECT_EQ(trafo->CompensateDistortion(), c.distortion);
      // The region: the corners and the edge midpoints, numbered from 1.
      EXPECT_EQ(trafo->GetRegion().Count(), 2 * face.Count());
      EXPECT_EQ(trafo->GetRegion().First()->GetId(), 1u);
      for (const VxPoint* corner = face.First(); corner; corner = corner->Next()) {
        // A copy, because ConvertBiko overwrites the point in place and the corner itself is
        // needed for the comparison. The route is object to image through the photo, then back
        // through the trafo.
        VxPoint image(*corner), object;
        photo->ConvertBiko(&image, ObjectToBiko);
        trafo->Transform(&image, &object);
        EXPECT_LT(std::hypot(object.X - corner->X, object.Y - corner->Y, object.Z - corner->Z), c.tolerance)
            << face.Count() << " corners, corner " << corner->GetId();
      }
    }
}

// The margin is given in pixels and applied in image coordinates: each corner moves away from the
// centre by grow times the pixel size, along its own direction. Distance and angle from the centre
// are therefore checked separately.
TEST(VxVxspTrueOrtho, GrowMovesTheCornersOutward) {
  TrueOrthoScene s;
  const VxPointList face = s.Face(kQuadrangle);
  ASSERT_TRUE(s.Create(face, 2.0));
  VxPhoto* photo = s.scene.Photo(2);
  const VxPolygon& region = photo->LastVxspTrafo()->GetRegion();
  // With a margin the region holds the four corners alone; without one it would also have the edge
  // midpoints, 8 points in all.
  ASSERT_EQ(region.Count(), 4);
  VxPolygon corners(VXPolygonMode2d);
  for (const VxPoint* p = face.First(); p; p = p->Next()) {
    VxPoint image(*p);
    photo->ConvertBiko(&image, ObjectToBiko);
    corners.AddPoint(image);
  }
  const VxPoint centre = corners.Center();
  const double margin = 2.0 * photo->GetPixelSize();
  // With a pixel size of zero the comparison below would hold without any growth.
  ASSERT_GT(margin, 0.0);
  const VxPoint* grown = region.First();
  // Both lists are walked in step, which relies on the region keeping the order of the face's
  // corners.
  for (const VxPoint* c = corners.First(); c; c = c->Next(), grown = grown->Next()) {
    EXPECT_NEAR(std::hypot(grown->X - centre.X, grown->Y - centre.Y),
                std::hypot(c->X - centre.X, c->Y - centre.Y) + margin, 1e-9);
    EXPECT_NEAR(std::atan2(grown->Y - centre.Y, grown->X - centre.X), std::atan2(c->Y - centre.Y, c->X - centre.X),
                1e-9);
  }
}

TEST(VxVxspTrueOrtho, ColouringPosition) {
  // Two photos from one place: equal shares, the project's first wins.
  TrueOrthoScene s({{0.0, 5.0, 20.0}, {0.0, 5.0, 20.0}});
  const VxPointList face = s.Face(kTriangle);
  unsigned int photoId = 0;
  double x = 0.0, y = 0.0;
  ASSERT_TRUE(s.ortho.GetBestPhotoForColorize(face, s.Normal(), photoId, x, y));
  EXPECT_EQ(photoId, 1u);
  // The expected position is the face's centre of gravity projected into the chosen photo, in
  // pixels. The comparison is exact, so the tested code has to take the same steps.
  VxPoint centre = VxCalcGravitycenter(face);
  s.scene.Photo(1)->ConvertBiko(&centre, ObjectToPixel);
  EXPECT_EQ(x, centre.X);
  EXPECT_EQ(y, centre.Y);

  // Nearer photo 2 now has the larger image.
  TrueOrthoScene t({{0.0, 5.0, 30.0}, {0.0, 5.0, 20.0}});
  // The face from scene s serves here too, since both scenes share the same façade and differ only
  // in their stations.
  ASSERT_TRUE(t.ortho.GetBestPhotoForColorize(face, t.Normal(), photoId, x, y));
  EXPECT_EQ(photoId, 2u);
  EXPECT_FALSE(
      t.ortho.GetBestPhotoForColorize(t.Face({{-1.0, 4.0}, {40.0, 4.0}, {0.0, 6.0}}), t.Normal(), photoId, x, y));
  // Counts the one refused request; the successful one before it adds nothing.
  EXPECT_EQ(t.ortho.GetTextureNoPhotoFound(), 1);
}

TEST(VxVxspTrueOrtho, MarkerTexts) {
  TrueOrthoScene s;
  // Four rows (b = 1, 3, 5, 7) of three triangles (a = -6, -2, 2) make 12 planes, a count of two
  // digits for the texts below.
  for (double b = 1.0; b < 9.0; b += 2.0)
    for (double a = -6.0; a < 6.0; a += 4.0) ASSERT_TRUE(s.Create(s.Face({{a, b}, {a + 2.0, b}, {a + 1.0, b + 1.5}})));
  ASSERT_EQ(s.ortho.GetTextureCount(), 12);
  struct Case {
    const char* text;
    bool withCount;
    const char* want;
  };
  // Without a text the marker stands alone, with no leading blank.
  const Case cases[] = {
      {"façade", true, "façade TrueOrtho 12"},
      {nullptr, true, "TrueOrtho 12"},
      {"façade", false, "façade TrueOrtho"},
      {nullptr, false, "TrueOrtho"},
  };
  for (const Case& c : cases) EXPECT_STREQ(s.ortho.GetVxspComment(c.text, c.withCount).chars(), c.want);
  EXPECT_FALSE(VxVxspTrueOrtho::IsTrueOrthoPlane(nullptr));
}

// Counts notifications of whatever kind, to tell one event for a whole deletion from one per
// deleted entry.
class ChangeCounter : public VxObserver {
 public:
  int events = 0;

 protected:
  void Notify(VxNotifyEvent* /*event*/) override { ++events; }
};

TEST(VxVxspTrueOrtho, SelectDeselectDelete) {
  TrueOrthoScene s;
  VxPhoto* one = s.scene.Photo(1);
  VxPhoto* two = s.scene.Photo(2);
  VxVxspTrafo other;
  // A name without the marker: this trafo stands for the user's own planes, which selection and
  // deletion must tell apart.
  other.SetName("door");
  other.SetActive(true);
  one->AddVxspTrafo(other, true);
  ASSERT_TRUE(s.Create(s.Face(kTriangle)));  // into photo 2
  // Added after Create, so in photo 2 the true ortho plane is first and "door" last; the checks
  // below depend on this order.
  two->AddVxspTrafo(other, true);
  VxOrthoPhotoList* orthos = s.scene.Project().GetOrthoPhotoList();
  // The marker at the start with a number, no marker, and the marker at the end after a text: the
  // first and third are to be deleted.
  for (const char* comment : {"TrueOrtho 1", "mosaic", "roof TrueOrtho"}) {
    auto* o = new VxOrthoPhoto(orthos->GetFreeId(1));
    o->SetComment(comment);
    orthos->Add(o);
  }

  // Selection is exclusive: "door" is switched off in both photos, and photo 1, which has no true
  // ortho plane, loses its flag.
  s.ortho.SelectPlanes();
  EXPECT_FALSE(one->IsFlagSet(VxPhoto::CheckActive));
  EXPECT_TRUE(two->IsFlagSet(VxPhoto::CheckActive));
  EXPECT_FALSE(one->FirstVxspTrafo()->IsActive());
  EXPECT_TRUE(two->FirstVxspTrafo()->IsActive());
  EXPECT_FALSE(two->LastVxspTrafo()->IsActive());

  // Switched on again to show that deselecting touches true ortho planes only. The photo's flag
  // also stays set.
  two->LastVxspTrafo()->SetActive(true);
  s.ortho.DeselectPlanes();
  EXPECT_FALSE(two->FirstVxspTrafo()->IsActive());
  EXPECT_TRUE(two->LastVxspTrafo()->IsActive());
  EXPECT_TRUE(two->IsFlagSet(VxPhoto::CheckActive));

  ChangeCounter counter;
  orthos->AddObserver(&counter);
  s.ortho.DeletePlanes();
  // Two orthophotos go, but observers hear of it once.
  EXPECT_EQ(counter.events, 1);
  // The counter is destroyed before the project's list, so it must be taken off first.
  orthos->RemoveObserver(&counter);
  EXPECT_EQ(s.TrueOrthoPlanes(1) + s.TrueOrthoPlanes(2), 0);
  EXPECT_STREQ(one->FirstVxspTrafo()->GetName().chars(), "door");
  EXPECT_STREQ(two->FirstVxspTrafo()->GetName().chars(), "door");
  ASSERT_EQ(orthos->Count(), 1);
  EXPECT_STREQ(orthos->First()->GetComment().chars(), "mosaic");

  // Only oriented digital photos serve.
  one->SetHasAOR(false);
  s.ortho.SetPhotoFlagGuiCheckAktive();
  EXPECT_FALSE(one->IsFlagSet(VxPhoto::CheckActive));
  EXPECT_TRUE(two->IsFlagSet(VxPhoto::CheckActive));
}

}  // namespace
