/*
 * Checks the step from parsed HeXML image records to oriented photos. SetPhotoFromTpsImage takes
 * one image of a loaded job, the job itself and the project's camera list, and fills the photo's
 * position, rotation and camera. Its result tells where the camera came from: 0 for the list, 1
 * for a generic camera, 2 when calibration data is missing. The tests compare the rotations with
 * matrices written out by hand. Other tests cover the lookup helpers, the grouping of images by
 * setup and the file search that ignores case.
 */
#include "compute/project/VxHeXMLImport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "compute/project/tests/HeXMLTestDocs.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"

using namespace hexml_test;

namespace {

using M3 = std::array<std::array<double, 3>, 3>;
using V3 = std::array<double, 3>;
// Gon per radian, about 63.66; dividing by it turns gon into radians, so 50 gon give 0.785, which
// is pi / 4.
const double kRho = 200.0 / M_PI;
const double h = std::sqrt(0.5);

M3 Mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// The direction matrix written out: n from azimuth a and zenith angle b; the
// first axis perpendicular to n in the horizontal plane (or, for n close to
// the vertical, in the x-z plane), the second n x first; columns -ax, ay, -n.
M3 Direction(double a, double b) {
  const V3 n = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
  // The switch needs both horizontal parts below 1/64. For a vertical n the usual axis (-n[1],
  // n[0], 0) has length zero and dividing by la would fail, while the other axis has a length
  // close to 1 there.
  V3 ax = (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) ? V3{n[2], 0, -n[0]} : V3{-n[1], n[0], 0};
  const double la = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
  for (double& v : ax) v /= la;
  V3 ay = {n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2], n[0] * ax[1] - n[1] * ax[0]};
  const double lb = std::sqrt(ay[0] * ay[0] + ay[1] * ay[1] + ay[2] * ay[2]);
  for (double& v : ay) v /= lb;
  M3 m;
  for (int i = 0; i < 3; ++i) m[i] = {-ax[i], ay[i], -n[i]};
  return m;
}

// GetElem counts from 1, the expected array from 0. The size assertions keep the loops inside the
// matrix, but they end just this helper, so the calling test carries on after a wrong size.
void ExpectMatrix(const VxMatrix& m, const M3& e, double tol = 1e-12) {
  ASSERT_EQ(m.GetZeilen(), 3);
  ASSERT_EQ(m.GetSpalten(), 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.GetElem(i + 1, j + 1), e[i][j], tol) << "element " << i << "," << j;
}

TEST(HeXMLImportHelpers, DefinedValuesAndGenericRows) {
  for (double v : {999.0, 9999.0, 99999.0, 999999.0, 9999.0 + 5e-11}) EXPECT_FALSE(IsDefinedValue(v)) << v;
  for (double v : {0.0, -9999.0, 9999.5, 9999.0 + 1e-9, 998.0, 1e6}) EXPECT_TRUE(IsDefinedValue(v)) << v;

  struct Case {
    double c;
    double row;
  } cases[] = {
      {20.3, 20.30288559},   {20.5, 20.50093438},   {300.0, 150.0},      {0.0, 20.28549011},
      {20.294, 20.28549011}, {20.295, 20.30288559}, {21.2, 21.01152467}, {90.0, 150.0},
  };
  // The row with the nearest constant wins, however far away it is. The midpoint between
  // 20.28549011 and 20.30288559 is about 20.29419, so 20.294 takes the lower row and 20.295 the
  // upper; 90 is 60 away from 150 but 69 from 21.01152467.
  for (const Case& c : cases) EXPECT_EQ(FindGenericCameraRow(c.c).c, c.row) << c.c;
  EXPECT_EQ(FindGenericCameraRow(20.3).a1, -0.000967469906);
  EXPECT_EQ(FindGenericCameraRow(20.3).a2, -9.62945702e-06);
  EXPECT_EQ(FindGenericCameraRow(300).a1, 0.0);
}

TEST(HeXMLImportHelpers, InstrumentCameraBySerialAndConstant) {
  VxCameraList list;
  list.Add(new VxCamera(7, 20.5, 0, 0, 0, 0, 0, "other"));
  list.Add(new VxCamera(123456, 250, 0, 0, 0, 0, 0, "tele"));
  list.Add(new VxCamera(123456, 20.5, 0, 0, 0, 0, 0, "ovc"));
  list.Add(new VxCamera(123456, 100, 0, 0, 0, 0, 0, "ovc2"));
  ASSERT_NE(FindInstrumentCamera(list, 123456, false), nullptr);
  // The constant decides as well as the serial number: the 250 camera stands earlier in the list,
  // yet the call with false passes over it and takes 20.5. Serial number 7 has just a 20.5 camera,
  // so asking for it with true finds nothing.
  EXPECT_STREQ(FindInstrumentCamera(list, 123456, false)->GetName().chars(), "ovc");
  EXPECT_STREQ(FindInstrumentCamera(list, 123456, true)->GetName().chars(), "tele");
  EXPECT_EQ(FindInstrumentCamera(list, 7, true), nullptr);
  EXPECT_EQ(FindInstrumentCamera(list, 8, false), nullptr);
}

TEST(HeXMLImportHelpers, DirectionMatrix) {
  // Horizontal view to the north-east: columns (h, -h, 0), (0, 0, 1), (-h, -h, 0).
  VxMatrix m;
  CalcRotFromDirection(m, M_PI / 4, M_PI / 2);
  ExpectMatrix(m, M3{{{h, 0, -h}, {-h, 0, -h}, {0, 1, 0}}});
  // Near the zenith the first axis comes from the y axis: n = (0, 0, 1) gives
  // ax = (1, 0, 0), ay = (0, 1, 0).
  VxMatrix z(3, 3);
  CalcRotFromDirection(z, 0.3, 0.0);
  ExpectMatrix(z, M3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}});
  // A general direction against the written-out rule; the result is a rotation.
  VxMatrix g(3, 3);
  CalcRotFromDirection(g, 1.2, 2.0);
  ExpectMatrix(g, Direction(1.2, 2.0));
  // ax, ay and n form a right-handed system, and turning the signs of two columns keeps the
  // determinant at +1. A value of -1 would mean a mirrored image.
  EXPECT_NEAR(g.Det(), 1.0, 1e-12);
}

// Each test gets its own fixture, so the camera list starts empty. A failed assertion in SetUp
// skips the test body, which lets the tests index images 0 to 2 unchecked.
struct TpsImageTest : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(job.Load(dir.Write("job.xml", JobDocument()).c_str(), false));
    ASSERT_EQ(job.tpsImages.size(), 3u);
  }
  ScratchDir dir;
  VxHeXML job;
  VxCameraList cameras;
};

TEST_F(TpsImageTest, OverviewCameraFirstFace) {
  VxPhoto photo(1, "IMG1.jpg");
  EXPECT_EQ(SetPhotoFromTpsImage(photo, job.tpsImages[0], job, cameras), 1);
  EXPECT_TRUE(photo.HasAOR());
  const VxVector& o = photo.GetPosAOR();
  EXPECT_EQ(o[1], 1000.0);
  EXPECT_EQ(o[2], 5000.0);
  EXPECT_EQ(o[3], 401.6);
  // hz 50 gon, V 100 gon: looking horizontally to the north-east; the
  // inclinations do not enter the overview camera.
  ExpectMatrix(photo.GetRotAOR(), M3{{{h, 0, -h}, {-h, 0, -h}, {0, 1, 0}}});

  const VxCamera& cam = photo.GetCamera();
  EXPECT_EQ(cam.GetId(), 0u);
  EXPECT_STREQ(cam.GetName().chars(), "MS50 #123456 generisch.");
  EXPECT_TRUE(cam.IsTs15());
  // The job's 0.0203 m become 20.3 mm. The constant stays the image's own; the nearest generic
  // row, 20.30288559, supplies the distortion terms a1 and a2 but not c.
  EXPECT_DOUBLE_EQ(cam.c, 20.3);
  EXPECT_DOUBLE_EQ(cam.cZori, 20.3);
  EXPECT_EQ(cam.a1, -0.000967469906);
  EXPECT_EQ(cam.a2, -9.62945702e-06);
  EXPECT_EQ(cam.r0, 0.0);
  EXPECT_EQ(cam.xh, 0.0);
  // ((1280.5 - 2560 / 2), (1920 / 2 - 960.5)) pixels of 0.0022 mm.
  EXPECT_NEAR(cam.xhZori, 0.0011, 1e-15);
  EXPECT_NEAR(cam.yhZori, -0.0011, 1e-15);
}

TEST_F(TpsImageTest, OverviewCameraSecondFaceMovesTheCentre) {
  VxPhoto photo(2, "IMG2.jpg");
  EXPECT_EQ(SetPhotoFromTpsImage(photo, job.tpsImages[1], job, cameras), 1);
  // hz 250, V 300 gon (t = -1) look the same way as IMG1.
  const M3 r = {{{h, 0, -h}, {-h, 0, -h}, {0, 1, 0}}};
  ExpectMatrix(photo.GetRotAOR(), r);
  // e = (0, -0.04, 0.05); D(a, V) e + D(a, -V) e with a = 5 pi / 2 - hz.
  const M3 r2 = {{{-h, 0, h}, {h, 0, h}, {0, 1, 0}}};
  ExpectMatrix(
      [&] {
        VxMatrix m;
        CalcRotFromDirection(m, 5 * M_PI / 2 - 250 / kRho, -300 / kRho);
        return m;
      }(),
      r2);
  const V3 e = {0, -0.04, 0.05};
  // The first two rows of r and r2 cancel, and the third rows add up to (0, 2, 0). That leaves a
  // pure height shift of 2 * -0.04 = -0.08, taking 401.7 to 401.62.
  V3 shift{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) shift[i] += (r[i][k] + r2[i][k]) * e[k];
  EXPECT_NEAR(shift[0], 0.0, 1e-15);
  EXPECT_NEAR(shift[2], -0.08, 1e-15);
  const VxVector& o = photo.GetPosAOR();
  EXPECT_NEAR(o[1], 1000.1 + shift[0], 1e-9);
  EXPECT_NEAR(o[2], 5000.1 + shift[1], 1e-9);
  EXPECT_NEAR(o[3], 401.7 + shift[2], 1e-9);
  EXPECT_NEAR(o[3], 401.62, 1e-9);
  // The principal point offsets turn with the face.
  EXPECT_NEAR(photo.GetCamera().xhZori, -0.0011, 1e-15);
  EXPECT_NEAR(photo.GetCamera().yhZori, 0.0011, 1e-15);
}

TEST_F(TpsImageTest, TelescopeCameraWithInclinations) {
  VxPhoto photo(3, "IMG3.jpg");
  EXPECT_EQ(SetPhotoFromTpsImage(photo, job.tpsImages[2], job, cameras), 1);
  const double hz = 10 / kRho, V = 99 / kRho, il = 0.004 / kRho, ic = -0.005 / kRho;
  // The cross inclination also turns the horizontal direction, more so for steeper sights. Here V
  // is 1 gon above the horizon, so the change is tan(-0.0157) * -7.85e-5, about 1.2e-6 rad.
  const double hz2 = hz + std::tan(V - M_PI / 2) * ic;
  const M3 rx = {{{1, 0, 0}, {0, std::cos(-il), -std::sin(-il)}, {0, std::sin(-il), std::cos(-il)}}};
  const M3 rz = {{{std::cos(ic), -std::sin(ic), 0}, {std::sin(ic), std::cos(ic), 0}, {0, 0, 1}}};
  const M3 expected = Mul(Mul(Direction(5 * M_PI / 2 - hz2, V - il), rx), rz);
  ExpectMatrix(photo.GetRotAOR(), expected);
  // Without inclinations the rotation would differ visibly.
  EXPECT_GT(std::fabs(expected[2][0] - Direction(5 * M_PI / 2 - hz, V)[2][0]), 1e-6);
  const VxVector& o = photo.GetPosAOR();
  EXPECT_EQ(o[3], 401.6);
  const VxCamera& cam = photo.GetCamera();
  EXPECT_DOUBLE_EQ(cam.c, 300.0);
  EXPECT_EQ(cam.a1, 0.0);  // row 150.0
  EXPECT_EQ(cam.a2, 0.0);
  EXPECT_EQ(cam.xhZori, 0.0);
  EXPECT_EQ(cam.yhZori, 0.0);
}

TEST_F(TpsImageTest, ProjectCamerasOfTheInstrument) {
  cameras.Add(new VxCamera(123456, 20.5, 0.01, 0.02, 1e-4, 2e-6, 5, "MS50 OVC"));
  cameras.Add(new VxCamera(123456, 250, 0, 0, 0, 0, 0, "MS50 TELE"));
  VxPhoto p1(1, "IMG1.jpg"), p3(3, "IMG3.jpg");
  EXPECT_EQ(SetPhotoFromTpsImage(p1, job.tpsImages[0], job, cameras), 0);
  EXPECT_EQ(SetPhotoFromTpsImage(p3, job.tpsImages[2], job, cameras), 0);
  // The image's own constant and principal point come through the Zori fields.
  EXPECT_EQ(p1.GetCamera().GetId(), 123456u);
  EXPECT_STREQ(p1.GetCamera().GetName().chars(), "MS50 OVC");
  EXPECT_DOUBLE_EQ(p1.GetCamera().c, 20.3);
  // With a project camera the two constants differ: c is the image's 20.3, cZori the 20.5 of the
  // list's camera. A generic camera has 20.3 in both.
  EXPECT_EQ(p1.GetCamera().cZori, 20.5);
  EXPECT_EQ(p1.GetCamera().a1, 1e-4);
  EXPECT_EQ(p1.GetCamera().xh, 0.01);
  EXPECT_NEAR(p1.GetCamera().xhZori, 0.0011, 1e-15);
  EXPECT_STREQ(p3.GetCamera().GetName().chars(), "MS50 TELE");
  EXPECT_DOUBLE_EQ(p3.GetCamera().c, 300.0);
  EXPECT_EQ(p3.GetCamera().cZori, 250.0);
  // The list's cameras themselves are untouched.
  EXPECT_EQ(cameras.First()->c, 20.5);
  EXPECT_FALSE(cameras.First()->IsTs15());
}

TEST_F(TpsImageTest, MissingCalibrationLeavesThePhoto) {
  // Each pass starts from a fresh copy of the first image and breaks one of its three references.
  // The photo must keep its initial zeros, so no partly set orientation is left behind.
  for (int which = 0; which < 3; ++which) {
    VxHeXMLTPSImage img = job.tpsImages[0];
    (which == 0 ? img.cameraCalib : which == 1 ? img.interiorOrient : img.chipWindow) = "nope";
    VxPhoto photo(1, "IMG1.jpg");
    EXPECT_EQ(SetPhotoFromTpsImage(photo, img, job, cameras), 2);
    EXPECT_FALSE(photo.HasAOR());
    EXPECT_EQ(photo.GetPosAOR()[1], 0.0);
    EXPECT_EQ(photo.GetCamera().c, 0.0);
  }
}

TEST_F(TpsImageTest, GenericCameraNameWithoutQuotes) {
  JobVariant v;
  v.model = "TS&quot;16&quot; R";
  VxHeXML quoted;
  ASSERT_TRUE(quoted.Load(dir.Write("q.xml", JobDocument(v)).c_str(), false));
  VxPhoto photo(1, "x.jpg");
  EXPECT_EQ(SetPhotoFromTpsImage(photo, quoted.tpsImages[0], quoted, cameras), 1);
  // Each quote in the model turns into a blank. The second one stands before an existing blank,
  // which is why two blanks precede the R.
  EXPECT_STREQ(photo.GetCamera().GetName().chars(), "TS 16  R #123456 generisch.");
}

TEST_F(TpsImageTest, SetupsOfTheJob) {
  JobVariant v;
  v.extraSetups = R"(    <InstrumentSetup id="S2" uniqueID="S2">
      <RawObservation targetPntRef="A7"/>
      <RawObservation targetPntRef="404"/>
      <TPSImage uniqueID="T1"/>
      <TPSImage uniqueID="T9"/>
    </InstrumentSetup>
)";
  VxHeXML two;
  ASSERT_TRUE(two.Load(dir.Write("two.xml", JobDocument(v)).c_str(), false));
  const std::vector<VxTpsSetup> setups = CollectTpsSetups(two);
  ASSERT_EQ(setups.size(), 2u);
  EXPECT_EQ(setups[0].setupId, "S1");
  EXPECT_EQ(setups[0].imageIds, (std::set<std::string>{"T1", "T2", "T3"}));
  EXPECT_EQ(setups[0].targetNames, (std::set<std::string>{"101"}));
  ASSERT_EQ(setups[0].points.size(), 1u);
  EXPECT_EQ(setups[0].points[0].point.GetId(), 101u);
  EXPECT_EQ(setups[1].points.size(), 1u);  // A7; 404 is no control point
  EXPECT_EQ(setups[1].points[0].idName.name, "A7");
  // T1 is in both: the first setup wins.
  EXPECT_EQ(FindTpsSetupOfImage(setups, "T1"), &setups[0]);
  EXPECT_EQ(FindTpsSetupOfImage(setups, "T9"), &setups[1]);
  EXPECT_EQ(FindTpsSetupOfImage(setups, "t1"), nullptr);
}

TEST(HeXMLImportHelpers, FileNamesIgnoringCase) {
  ScratchDir dir;
  // These two names are separate files only on a file system that distinguishes case; elsewhere
  // the second write would hit the first file and leave one candidate.
  dir.Write("Images/IMG1.JPG", "");
  dir.Write("Images/img1.Jpg", "");
  dir.Write("IMG2.jpg", "");
  const std::string folder = dir.path.string() + "/";
  EXPECT_EQ(VxFindFileIgnoringCase(folder + "IMG2.jpg"), folder + "IMG2.jpg");
  EXPECT_EQ(VxFindFileIgnoringCase(folder + "img2.JPG"), folder + "IMG2.jpg");
  // Several candidates: the first in name order.
  EXPECT_EQ(VxFindFileIgnoringCase(folder + "Images/IMG1.jpg"), folder + "Images/IMG1.JPG");
  EXPECT_EQ(VxFindFileIgnoringCase(folder + "images/IMG1.jpg"), "");  // folders must match
  EXPECT_EQ(VxFindFileIgnoringCase(folder + "IMG3.jpg"), "");
  EXPECT_EQ(VxFindFileIgnoringCase(""), "");
  EXPECT_EQ(VxFindFileIgnoringCase(folder + "missing/x.jpg"), "");
}

}  // namespace
