// The plane mosaic of rectified images: grouping of parallel planes, plane
// order, default size and scale, the single-plane bitmap scale, the order of
// an orthophoto's planes, and the chain photo pixel -> mosaic -> output
// against the resampling matrices of a real façade pair.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "compute/rectify/VxDigitalVxsp.h"
#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

using namespace rectify_test;

std::vector<unsigned int> PlaneIds(VxVxspMosaik& mosaik) {
  std::vector<unsigned int> ids;
  for (VxRectPlane* plane = mosaik.First(); plane; plane = plane->Next())
    ids.push_back(plane->GetPhotoId() * 100 + plane->GetVxspId());
  return ids;
}

TEST(VxDigitalVxspGroups, TheLargestGroupOfParallelPlanesStays) {
  struct Case {
    const char* what;
    std::vector<double> tilts;  // degrees, one plane per photo (ids 1, 2, ...)
    int groups;
    std::vector<unsigned int> kept;
  };
  const Case cases[] = {
      {"B tilted by 20 degrees between two parallel planes", {0, 20, 0}, 2, {101, 301}},
      {"two groups of one: the first plane's group", {0, 20}, 2, {101}},
      {"a tie of two and two: the first plane's group", {0, 20, 20, 0}, 2, {101, 401}},
      {"the larger group after a plane of its own", {20, 0, 0}, 2, {201, 301}},
      {"5 degree steps chain into one group", {0, 5, 10}, 1, {101, 201, 301}},
      {"a normal facing the other way is antiparallel", {0, 180}, 2, {101}},
  };
  for (const Case& c : cases) {
    SyntheticPlanes s;
    for (size_t i = 0; i < c.tilts.size(); ++i) s.AddPlane(s.AddPhoto(unsigned(i + 1)), c.tilts[i]);
    s.digital.CollectPlanes();
    EXPECT_EQ(s.digital.CountGroups(), c.groups) << c.what;
    EXPECT_TRUE(s.digital.BuildPlaneMosaik()) << c.what;
    EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), c.kept) << c.what;
    EXPECT_EQ(s.digital.GetSelPlanes(), int(c.kept.size())) << c.what;
  }
}

TEST(VxDigitalVxspGroups, PlaneAngleAndCounts) {
  SyntheticPlanes s;
  VxPhoto* one = s.AddPhoto(1);
  VxPhoto* two = s.AddPhoto(2);
  // Planes 1 unit above the object's origin: none is the identity.
  s.AddPlane(one, 0, 0.01, 0.0, 0.0, 1.0);
  s.AddPlane(one, 1, 0.01, 0.0, 0.0, 1.0);
  s.AddPlane(two, 2, 0.01, 0.0, 0.0, 1.0);
  VxVxspTrafo* inactive = s.AddPlane(two, 3, 0.01, 0.0, 0.0, 1.0);
  inactive->SetActive(false);
  // A trafo by distances: its plane is its own system (identity).
  VxVxspTrafo* unconnected = s.AddPlane(s.AddPhoto(3), 0, 0.01);
  VxMatrix identity(4, 4);
  identity.SetIdent();
  unconnected->SetTransMat(identity);
  s.AddPlane(one, 0.5, 0.01, 0.0, 0.0, 1.0);  // collected with photo 1's others

  ASSERT_TRUE(s.digital.BuildPlaneMosaik());
  EXPECT_EQ(s.digital.GetSelPlanes(), 5);
  EXPECT_EQ(s.digital.GetSelPhotos(), 3);  // photos 1 1 1 2 3
  EXPECT_EQ(s.digital.GetUnconnected(), 1);
  EXPECT_TRUE(s.digital.IsNbrNotConnOk());
  EXPECT_TRUE(s.digital.CanCalcVxsp());

  VxRectPlane* first = s.digital.GetMosaik().First();
  EXPECT_NEAR(s.digital.CalcPlaneAngle(first, first->Next()), std::numbers::pi / 180.0, 1e-12);
  EXPECT_EQ(s.digital.CalcPlaneAngle(first, first), 0.0);
  EXPECT_EQ(s.digital.CalcPlaneAngle(nullptr, first), 0.0);
  EXPECT_NEAR(s.digital.SetMaxAngleDeg(12.5), 12.5, 0.0);
  EXPECT_NEAR(s.digital.GetMaxAngleDeg(), 12.5, 1e-12);

  // An empty selection builds an empty mosaic.
  for (VxPhoto* p = s.project.GetPhotoList()->First(); p; p = p->Next()) p->ClearFlag(VxPhoto::CheckActive);
  EXPECT_TRUE(s.digital.BuildPlaneMosaik());
  EXPECT_FALSE(s.digital.CanCalcVxsp());
  EXPECT_FALSE(s.digital.GetMosaik().UpdateAllMinMax());
}

TEST(VxVxspMosaik, PlaneOrder) {
  SyntheticPlanes s;
  for (unsigned int id = 1; id <= 3; ++id) s.AddPlane(s.AddPhoto(id), 0);
  s.digital.BuildPlaneMosaik();
  VxVxspMosaik& m = s.digital.GetMosaik();
  auto plane = [&m](unsigned int photo) { return m.FindPlane(photo, 1); };
  struct Step {
    const char* what;
    std::function<VxRectPlane*()> move;
    std::vector<unsigned int> order;
  };
  const Step steps[] = {
      {"up on the first goes to the end", [&] { return s.digital.UpPlane(plane(1)); }, {201, 301, 101}},
      {"up on the last", [&] { return s.digital.UpPlane(plane(1)); }, {201, 101, 301}},
      {"up with null moves the first", [&] { return s.digital.UpPlane(nullptr); }, {101, 301, 201}},
      {"down on the last goes to the front", [&] { return s.digital.DownPlane(plane(2)); }, {201, 101, 301}},
      {"down with null moves the last", [&] { return s.digital.DownPlane(nullptr); }, {301, 201, 101}},
      {"down on the first", [&] { return s.digital.DownPlane(plane(3)); }, {201, 301, 101}},
      {"top", [&] { return s.digital.TopPlane(plane(1)); }, {101, 201, 301}},
      {"bottom", [&] { return s.digital.BottomPlane(plane(1)); }, {201, 301, 101}},
      {"top of null does nothing", [&] { return s.digital.TopPlane(nullptr); }, {201, 301, 101}},
  };
  for (const Step& step : steps) {
    step.move();
    EXPECT_EQ(PlaneIds(m), step.order) << step.what;
  }
  EXPECT_EQ(m.FindPlane(4, 1), nullptr);

  // The saved mosaic is a deep copy.
  s.digital.SaveMosaik();
  s.digital.TopPlane(plane(3));
  s.digital.RestoreMosaik();
  EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), (std::vector<unsigned int>{201, 301, 101}));
}

TEST(VxDigitalVxspSize, DefaultSizeKeepsTheDensityOfTheLargestPlane) {
  SyntheticPlanes s;
  // 1000 x 500 pixels of 0.01 units: 10 x 5 units.
  s.AddPlane(s.AddPhoto(1, 1001, 501), 0, 0.01);
  s.digital.BuildPlaneMosaik();
  EXPECT_EQ(s.digital.GetDefaultBitmapX(), 1000);
  EXPECT_EQ(s.digital.GetDefaultBitmapY(), 500);
  EXPECT_NEAR(s.digital.GetMosaik().Width(), 10.0, 1e-12);

  // A second, smaller plane of coarser pixels beside it widens the mosaic
  // at the first one's density.
  s.AddPlane(s.AddPhoto(2, 201, 101), 0, 0.05, 10.0, 0.0, 0.0);
  s.digital.BuildPlaneMosaik();
  EXPECT_NEAR(s.digital.GetMosaik().Width(), 20.0, 1e-12);
  EXPECT_EQ(s.digital.GetDefaultBitmapX(), 2000);
  EXPECT_EQ(s.digital.GetDefaultBitmapY(), 500);
  s.digital.BitmapScale() = 25.0;
  EXPECT_EQ(s.digital.GetBitmapX(), 500);
  EXPECT_EQ(s.digital.GetBitmapY(), 125);
  EXPECT_EQ(s.digital.GetBitMapSize(), 500 * 125 * 3);

  // 64 bits: 100,000 x 50,000 pixels at 24 bits.
  s.digital.SetDefaultBitmapSize(100000, 50000);
  s.digital.BitmapScale() = 100.0;
  EXPECT_EQ(s.digital.GetBitMapSize(), std::int64_t(100000) * 50000 * 3);
}

TEST(VxDigitalVxspSize, ScaleInBothAspectBranches) {
  struct Case {
    const char* what;
    VxSize size;
    bool extend;
    double scale, maxY;
  };
  // The mosaic is 10 x 5 units.
  const Case cases[] = {
      {"output taller than the mosaic", {100, 100}, false, 10.0, 5.0},
      {"output taller, extended", {100, 100}, true, 10.0, 10.0},
      {"output wider than the mosaic", {400, 100}, false, 20.0, 5.0},
      {"output wider, extend changes nothing", {400, 100}, true, 20.0, 5.0},
      {"a size of 0 counts as 1", {0, 0}, false, 0.1, 5.0},
  };
  for (const Case& c : cases) {
    SyntheticPlanes s;
    s.AddPlane(s.AddPhoto(1, 1001, 501), 0, 0.01);
    s.digital.BuildPlaneMosaik();
    EXPECT_TRUE(s.digital.CalcVxspScale(c.size, c.extend)) << c.what;
    EXPECT_NEAR(s.digital.GetScale(), c.scale, 1e-12) << c.what;
    EXPECT_NEAR(s.digital.GetMosaik().GetMax().Y, c.maxY, 1e-12) << c.what;
  }
  SyntheticPlanes empty;
  EXPECT_FALSE(empty.digital.CalcVxspScale(VxSize{100, 100}, false));
  EXPECT_EQ(empty.digital.GetScale(), 1.0);
}

TEST(VxDigitalVxspSize, SinglePlaneBitmapScaleFromThePixelSize) {
  struct Case {
    double pixelSize;
    double percent;
  };
  // 10 units over 1000 default pixels: 0.01 units per pixel at 100 %.
  const Case cases[] = {{0.0, 100.0}, {0.02, 50.0}, {2.0, 2.0}, {0.5, 2.0}, {0.0005, 1000.0}};
  for (const Case& c : cases) {
    SyntheticPlanes s;
    s.digital.makeNothing = true;
    VxPhoto* photo = s.AddPhoto(1, 1001, 501);
    s.AddPlane(photo, 0, 0.01);
    VxVxspTrafo* other = s.AddPlane(s.AddPhoto(2), 0);
    delete s.digital.DoCalcSinglePlane(1u, 1u, c.pixelSize);
    EXPECT_NEAR(s.digital.BitmapScale(), c.percent, 1e-9) << c.pixelSize;
    // Only the chosen photo and trafo are selected and active.
    EXPECT_FALSE(other->IsActive());
    EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), std::vector<unsigned int>{101});

    // The photo form leaves the project's flags alone.
    delete s.digital.DoCalcSinglePlane(s.project.FindPhoto(2), 1u, c.pixelSize);
    EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), std::vector<unsigned int>{201});
    EXPECT_FALSE(other->IsActive());
    EXPECT_EQ(s.digital.GetSinglePhoto(), s.project.FindPhoto(2));
  }
  SyntheticPlanes s;
  s.AddPlane(s.AddPhoto(1), 0);
  EXPECT_EQ(s.digital.DoCalcSinglePlane(1u, 7u, 0.0), nullptr);
  EXPECT_EQ(s.digital.DoCalcSinglePlane(s.project.FindPhoto(1), 7u, 0.0), nullptr);
  EXPECT_EQ(s.digital.DoCalcSinglePlane(nullptr, 1u, 0.0), nullptr);
}

TEST(VxDigitalVxspOrtho, PlanesInTheOrderTheOrthophotoLists) {
  SyntheticPlanes s;
  VxPhoto* p1 = s.AddPhoto(1);
  VxPhoto* p2 = s.AddPhoto(2);
  VxPhoto* p3 = s.AddPhoto(3);
  s.AddPlane(p1, 0);
  s.AddPlane(p1, 0);
  s.AddPlane(p2, 0);
  s.AddPlane(p3, 0);
  s.AddPlane(p3, 0);
  p2->ClearFlag(VxPhoto::CheckActive);
  s.digital.BuildPlaneMosaik();
  ASSERT_EQ(PlaneIds(s.digital.GetMosaik()), (std::vector<unsigned int>{101, 102, 301, 302}));

  VxOrthoPhoto ortho(1);
  ortho.SetMaxAngle(4.0);
  VxVxspPlaneInfo info;
  info.GetPhoto().SetId(3);
  info.GetVxspTrafo().SetId(2);
  ortho.VxspPlaneList()->Add(info);
  info.GetPhoto().SetId(1);
  info.GetVxspTrafo().SetId(1);
  ortho.VxspPlaneList()->Add(info);
  info.GetVxspTrafo().SetId(2);
  ortho.VxspPlaneList()->Add(info);
  info.GetPhoto().SetId(2);  // photo 2: every trafo inactive but this one
  info.GetVxspTrafo().SetId(1);
  ortho.VxspPlaneList()->Add(info);
  // Photo 3's trafo 1 is not listed: it becomes inactive.
  ASSERT_TRUE(s.digital.BuildPlaneMosaik(&ortho));
  EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), (std::vector<unsigned int>{302, 101, 102, 201}));
  EXPECT_NEAR(s.digital.GetMaxAngleDeg(), 4.0, 1e-12);
  EXPECT_TRUE(p2->IsFlagSet(VxPhoto::CheckActive));
  EXPECT_FALSE(p3->FindVxspTrafo(1)->IsActive());

  // Planes the list does not name come last, in their order.
  VxOrthoPhoto partly(2);
  info.GetPhoto().SetId(3);
  info.GetVxspTrafo().SetId(2);
  partly.VxspPlaneList()->Add(info);
  info.GetPhoto().SetId(1);
  info.GetVxspTrafo().SetId(0);  // photo 1 is listed ...
  partly.VxspPlaneList()->Add(info);
  p1->FindVxspTrafo(1)->SetId(0);  // ... by a trafo id of 0
  ASSERT_TRUE(s.digital.BuildPlaneMosaik(&partly));
  EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), (std::vector<unsigned int>{302, 100}));
  EXPECT_TRUE(s.digital.BuildPlaneMosaik(nullptr));
}

TEST(VxDigitalVxspMatrices, APlaneWithoutInverseIsLeftOut) {
  SyntheticPlanes s;
  s.AddPlane(s.AddPhoto(1), 0);
  VxVxspTrafo* flat = s.AddPlane(s.AddPhoto(2), 0, 0.01, 5.0);
  s.digital.BuildPlaneMosaik();
  ASSERT_EQ(s.digital.GetSelPlanes(), 2);
  flat->GetVxspMat()[2][2] = 0.0;  // every image point on one line
  s.digital.CalcVxspMatrixes(VxSize{500, 500}, false);
  EXPECT_EQ(PlaneIds(s.digital.GetMosaik()), std::vector<unsigned int>{101});
  EXPECT_EQ(s.digital.GetSelPlanes(), 1);
}

// For random pixels of both photos of the façade: pixel -> image -> plane
// -> mosaic -> output, and back through the resampling matrix; the mosaic
// coordinates are the first plane's axes in the object.
TEST(VxDigitalVxspMatrices, ChainAndResamplingAgree) {
  FacadePair pair;
  ASSERT_TRUE(pair.digital.BuildPlaneMosaik());
  ASSERT_EQ(pair.digital.GetSelPlanes(), 2);

  // The mosaic frame in the object before the matrices change the borders.
  VxRectPlane* first = pair.digital.GetMosaik().First();
  const MosaicFrame frame(*first);

  pair.digital.CalcVxspMatrixes(VxSize{1200, 900}, false);
  VxMatrix toOutput(pair.digital.GetMatrix());
  toOutput.Invert();

  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> ux(0.0, 299.0), uy(0.0, 199.0);
  double worstPixel = 0.0, worstObject = 0.0;
  for (VxRectPlane* plane = first; plane; plane = plane->Next()) {
    const VxPhoto* photo = plane->GetPhoto();
    for (int i = 0; i < 200; ++i) {
      const VxPoint pixel(0, ux(random), uy(random));
      VxPoint image(pixel);
      photo->ConvertBiko(&image, PixelToBiko);
      VxPoint object;
      plane->GetVxspTrafo()->Transform(&image, &object);
      VxPoint mosaic(image);
      plane->GetVxspMat().PTrans2D(&mosaic);
      plane->GetConnectMat().PTrans2D(&mosaic);
      // The mosaic point lies where the trafo puts the image point.
      const VxPoint placed = frame.Object(mosaic.X, mosaic.Y);
      worstObject = std::max(worstObject, std::hypot(placed.X - object.X, placed.Y - object.Y, placed.Z - object.Z));
      VxPoint output(mosaic);
      toOutput.PTrans2D(&output);
      VxPoint back(output);
      plane->GetMosaicMat().PTrans2D(&back);
      worstPixel = std::max(worstPixel, std::hypot(back.X - pixel.X, back.Y - pixel.Y));
    }
  }
  EXPECT_LT(worstPixel, 1e-9);
  EXPECT_LT(worstObject, 1e-9 * pair.scene.Size());
}

}  // namespace

namespace {

// The dialog hook records what the computation set up around it.
class DialogRenderer : public PixelMosaicRenderer {
 public:
  using PixelMosaicRenderer::PixelMosaicRenderer;
  bool answer = false;
  int controlsInDialog = -1;
  bool digitizerInDialog = true;
  int photos = 0;

  bool DlgSelectPhotoAndPlane() override {
    controlsInDialog = GetMeasure()->VxMeasureControlStack::Count();
    digitizerInDialog = GetMeasure()->IsDigitizerEnabled();
    return answer;
  }
  VxOrthoPhoto* CalcVxspPhoto(bool openWindow) override {
    ++photos;
    return PixelMosaicRenderer::CalcVxspPhoto(openWindow);
  }
};

TEST(VxDigitalVxspDialog, DoDigitalRunsTheDialogOnItsOwnControl) {
  for (bool answer : {false, true}) {
    SyntheticPlanes s;
    s.AddPlane(s.AddPhoto(1, 101, 51), 0);
    DialogRenderer digital(&s.measure);
    digital.answer = answer;
    digital.BuildPlaneMosaik();
    s.measure.EnableDigitizer();
    const int controls = s.measure.VxMeasureControlStack::Count();
    EXPECT_TRUE(digital.DoDigital());
    EXPECT_EQ(digital.controlsInDialog, controls + 1);
    EXPECT_FALSE(digital.digitizerInDialog);
    EXPECT_EQ(s.measure.VxMeasureControlStack::Count(), controls);
    EXPECT_EQ(digital.photos, answer ? 1 : 0);
  }
  DialogRenderer alone(nullptr);
  EXPECT_FALSE(alone.DoDigital());
}

}  // namespace
