// The réseau transformations of a photo: quadrants and the photo angle, the
// estimates of every type with their residuals, the inverse polynomial and
// the protocol in the project's log file.

#include "compute/rectify/VxCalcReseauTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/rectify/tests/support/ReseauScene.h"
#include "core/geometry/VxMatrix.h"

namespace {

using measure_test::MakeReseauProject;
using measure_test::ReseauIds;

VxPoint P(unsigned int id, double x, double y) { return VxPoint(id, x, y); }

TEST(VxCalcReseauTrafo, QuadrantsAnglesAndRefusedTypes) {
  struct Quadrant {
    double x, y;
    int quadrant;
  };
  // Quadrants count counter-clockwise from the upper right. A zero difference counts as positive,
  // which puts the last three rows into quadrant 0.
  const Quadrant quadrants[] = {{1, 1, 0}, {-1, 1, 1}, {-1, -1, 2}, {1, -1, 3}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  for (const Quadrant& q : quadrants)
    EXPECT_EQ(VxCalcReseauTrafo::CalcRelPos(P(0, 0, 0), P(0, q.x, q.y)), q.quadrant) << q.x << " " << q.y;

  VxPointList reference;
  reference.Add(new VxPoint(1, 0, 0));
  reference.Add(new VxPoint(2, -10, 10));
  VxReseauFile file;
  file.GetCrossList() = reference;
  VxCalcReseauTrafo calc;
  calc.SetReseauData(VxReseauDataDesc(), &file);
  struct Angle {
    const char* name;
    std::vector<VxPoint> measured;
    int angle;
  };
  // The expected angle is the measured quadrant minus the calibrated one, in quarter turns modulo
  // 4. Calibrated, point 2 lies up and left of point 1, quadrant 1; in the first row it is
  // measured in quadrant 0, and 0 - 1 gives 3. In the third row (0, 0) lies down and left of (5,
  // 5), quadrant 2, which gives 1. Without a pair of points known to both lists the angle is 0.
  const Angle angles[] = {
      {"m 0, r 1", {P(1, 0, 0), P(2, 10, 10)}, 3},
      {"m 1, r 1", {P(1, 0, 0), P(2, -3, 7)}, 0},
      {"m 2, r 1", {P(1, 5, 5), P(2, 0, 0)}, 1},
      {"one point", {P(1, 0, 0)}, 0},
      {"no calibrated partner", {P(1, 0, 0), P(9, 10, 10)}, 0},
  };
  for (const Angle& a : angles) {
    VxPointList measured;
    for (const VxPoint& p : a.measured) measured.Add(new VxPoint(p));
    EXPECT_EQ(calc.CalcPhotoAngle(&measured), a.angle) << a.name;
  }

  // Types outside 1 ... 4 are refused; without a file everything is.
  VxPointList four;
  // Points are chained through their own Next(), so a second list needs copies of them.
  for (const VxPoint* p = file.GetCrossList().First(); p; p = p->Next()) four.Add(new VxPoint(*p));
  // This overload for lists refuses VxTrafo2DNone, whereas the overload for photos takes it as a
  // request for the suggested type.
  for (eVxTrafo2DType type : {VxTrafo2DNone, VxTrafo2DInvHelmert})
    EXPECT_FALSE(calc.CalcReseautrafo(&four, type)) << type;
  // The list holds two points, whose four coordinates just determine the four parameters of a
  // Helmert transformation.
  EXPECT_TRUE(calc.CalcReseautrafo(&four, VxTrafo2DHelmert));
  VxCalcReseauTrafo noFile;
  EXPECT_FALSE(noFile.CalcReseautrafo(&four, VxTrafo2DHelmert));
  VxPhoto photo(1);
  EXPECT_EQ(noFile.SuggestReseautrafo(&photo), VxTrafo2DNone);
  EXPECT_FALSE(noFile.CalcReseautrafo(&photo, false, VxTrafo2DNone));
  EXPECT_EQ(photo.GetReseauMainTrafo().GetType(), VxTrafo2DNone);
}

// The grid measured through a known transformation of each type, with
// 2 µm of noise.
class ReseauEstimateTest : public ::testing::Test {
 protected:
  // Residual figures set by the test.
  struct Calculator : VxCalcReseauTrafo {
    using VxCalcReseauTrafo::VxCalcReseauTrafo;
    // Has to be called after the estimate, which sets the same two figures.
    void SetResiduals(double x, double y) {
      m_dResidualX = x;
      m_dResidualY = y;
    }
  };

  VxPhoto* Photo() { return project->FindPhoto(ReseauIds::GridPhoto); }
  const VxReseauFile& Grid() { return *project->GetReseaufileList()->First(); }

  // The truth maps calibrated (réseau) positions to measured ones.
  void Measure(const VxTrafo2d& truth, double sigma, int crosses = 25) {
    // The fixed seed repeats the same noise on each call, so the limits in sigma are tested on the
    // same draws from run to run. Another standard library may draw other values, because the
    // algorithm of normal_distribution is not prescribed.
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0.0, sigma);
    // Clears the crosses of the previous type when a test measures several times.
    Photo()->DestroyMeasure();
    int n = 0;
    for (const VxPoint* c = Grid().GetCrossList().First(); c && n < crosses; c = c->Next(), ++n) {
      VxPoint m(*c);
      truth.Transform(&m);
      m.X += noise(random);
      m.Y += noise(random);
      Photo()->AddMeasure(m, NoBikoConversion);
    }
  }

  // Must stay declared before calc, which is built from this pointer and has to be destroyed
  // first.
  std::unique_ptr<VxProject> project = MakeReseauProject();
  Calculator calc{project.get()};
};

// Measured = calibrated turned by about 90 degrees, scaled, shifted and, as
// the type allows, sheared and bent.
VxTrafo2d MakeTrafo(eVxTrafo2DType type) {
  VxMatrix m(3, 3);
  if (type == VxTrafo2DHelmert) {
    // Both rows have the length hypot(0.01, 1.001), about 1.00105, and are perpendicular: one
    // rotation and one scale, as a Helmert transformation requires.
    const double h[9] = {0.01, -1.001, 120.0, 1.001, 0.01, 115.0, 0, 0, 1};
    m.Set(h, 3, 3);
  } else if (type == VxTrafo2DAffin) {
    // The rows now differ in length and are not perpendicular, so no Helmert transformation could
    // reproduce them.
    const double a[9] = {0.01, -0.998, 120.0, 1.002, 0.02, 115.0, 0, 0, 1};
    m.Set(a, 3, 3);
  } else {
    // The last row makes the denominator vary with the position: 1 - 0.004 - 0.002 = 0.994 at
    // cross 1 (-20, 20) and 1.006 at cross 25 (20, -20).
    const double p[9] = {0.01, -0.998, 120.0, 1.002, 0.02, 115.0, 2e-4, -1e-4, 1};
    m.Set(p, 3, 3);
  }
  VxTrafo2d t;
  t.SetFromMatrix(m, type);
  return t;
}

TEST_F(ReseauEstimateTest, EveryTypeRecoversItsTransformationWithinTheNoise) {
  const double sigma = 0.002;
  for (eVxTrafo2DType type : {VxTrafo2DHelmert, VxTrafo2DAffin, VxTrafo2DProjektiv}) {
    SCOPED_TRACE(VxTrafo2d::GetTrafoName(type));
    const VxTrafo2d truth = MakeTrafo(type);
    Measure(truth, sigma);
    // Pre: measured -> calibrated, the photo's scale from the Helmert.
    ASSERT_TRUE(calc.CalcReseautrafo(Photo(), type == VxTrafo2DHelmert, type));
    // The second argument of the call above chose where the result is stored: true for the
    // pre-transformation, false for the main one.
    const VxTrafo2d& result = type == VxTrafo2DHelmert ? Photo()->GetReseauPreTrafo()
                                                       : static_cast<const VxTrafo2d&>(Photo()->GetReseauMainTrafo());
    EXPECT_EQ(result.GetType(), type);
    // Every measured cross maps back onto its calibrated position.
    double worst = 0.0;
    unsigned int worstId = 0;
    for (const VxPoint* m = Photo()->FirstMeasure(); m; m = m->Next()) {
      VxPoint back(*m);
      result.Transform(&back);
      const VxPoint* c = Grid().GetCrossList().Find(m->GetId(), 0);
      EXPECT_NEAR(back.X, c->X, 4 * sigma);
      EXPECT_NEAR(back.Y, c->Y, 4 * sigma);
      // Fixes the sign of the residuals: transformed minus calibrated, in réseau coordinates.
      EXPECT_NEAR(m->Dx, back.X - c->X, 1e-12) << "residuals on the crosses";
      const double d = std::hypot(back.X - c->X, back.Y - c->Y);
      if (d > worst) worst = d, worstId = m->GetId();
    }
    // GetMaxError() gives the number of the worst cross, not its distance, so the loop above
    // tracks both.
    EXPECT_EQ(calc.GetMaxError(), worstId);
    // The lower limit, 0.0004, catches a figure that was left at zero; the upper one is 0.003.
    EXPECT_GT(calc.GetResidualX(), 0.2 * sigma);
    EXPECT_LT(calc.GetResidualX(), 1.5 * sigma);
    EXPECT_LT(calc.GetResidualY(), 1.5 * sigma);
    if (type == VxTrafo2DHelmert) {
      // Measured millimetres per calibrated millimetre.
      EXPECT_NEAR(Photo()->GetScale(), std::hypot(0.01, 1.001), 1e-5);
    } else {
      EXPECT_EQ(std::string(Photo()->GetReseauData().GetName().chars()), "grid.res");
    }
  }
}

TEST_F(ReseauEstimateTest, PolynomialWithItsInverseAndAFailedEstimate) {
  const double sigma = 0.002;
  // Crosses in réseau coordinates after the pre-transformation: close to
  // their calibrated positions, sheared a little and gently bent.
  Photo()->DestroyMeasure();
  std::mt19937_64 random(3);
  std::normal_distribution<double> noise(0.0, sigma);
  for (const VxPoint* c = Grid().GetCrossList().First(); c; c = c->Next()) {
    VxPoint m(*c);
    // At cross 25 (20, -20) the shear moves X by -0.2 and the bend by +0.08, in all -0.12; Y moves
    // by -0.1 + 0.04 = -0.06. The bend in X is forty times the noise.
    m.X += 0.01 * c->Y + 2e-4 * c->X * c->X + noise(random);
    m.Y += -0.005 * c->X - 1e-4 * c->X * c->Y + noise(random);
    Photo()->AddMeasure(m, NoBikoConversion);
  }
  // Type 0: the suggestion (25 crosses over the whole grid: polynomial).
  ASSERT_TRUE(calc.CalcReseautrafo(Photo(), false, VxTrafo2DNone));
  EXPECT_EQ(Photo()->GetReseauMainTrafo().GetType(), VxTrafo2DPolynom);
  EXPECT_LT(calc.GetResidualX(), 1.5 * sigma);

  ASSERT_TRUE(calc.CalcInvPolynomTrafo(Photo()));
  // The inverse maps calibrated to measured, against the direction of the estimate, so the two
  // lists change roles for it. Both pointers must be back in place afterwards, or a later estimate
  // with this calculator would run the wrong way.
  EXPECT_EQ(calc.GetPPList(), &project->GetReseaufileList()->First()->GetCrossList()) << "lists left exchanged";
  EXPECT_EQ(calc.GetActList(), Photo()->GetMeasureList());
  for (const VxPoint* m = Photo()->FirstMeasure(); m; m = m->Next()) {
    VxPoint mapped(*Grid().GetCrossList().Find(m->GetId(), 0));
    Photo()->GetReseauPolyInv().Transform(&mapped);
    EXPECT_NEAR(mapped.X, m->X, 4 * sigma);
    EXPECT_NEAR(mapped.Y, m->Y, 4 * sigma);
  }

  // Too few crosses: false, the photo keeps its transformations.
  const VxReseauTrafo before = Photo()->GetReseauMainTrafo();
  // Two crosses give four equations for the six parameters of an affine transformation.
  Photo()->DestroyMeasure();
  Photo()->AddMeasure(P(1, 1.0, 1.0), NoBikoConversion);
  Photo()->AddMeasure(P(2, 2.0, 1.0), NoBikoConversion);
  EXPECT_FALSE(calc.CalcReseautrafo(Photo(), false, VxTrafo2DAffin));
  // The earlier state was taken as a copy; a reference would compare the photo with itself.
  EXPECT_EQ(Photo()->GetReseauMainTrafo().GetType(), before.GetType());
  EXPECT_EQ(Photo()->GetReseauMainTrafo().GetCoefficient(1), before.GetCoefficient(1));
}

TEST_F(ReseauEstimateTest, AngleOfAPhotoBecomesItsRotation) {
  Photo()->AddMeasure(P(1, -20, -20), NoBikoConversion);  // cross 1 (-20, 20) turned by a quarter
  Photo()->AddMeasure(P(25, 20, 20), NoBikoConversion);   // cross 25 (20, -20)
  // From cross 1 to cross 25 the calibrated direction is (40, -40), quadrant 3, and the measured
  // one (40, 40), quadrant 0. The difference 0 - 3 is 1 modulo 4.
  EXPECT_EQ(calc.CalcPhotoAngle(Photo(), nullptr), 1);
  EXPECT_EQ(Photo()->GetRotation(), 1);
  EXPECT_EQ(calc.GetReseauFile(), project->GetReseaufileList()->First());
}

// --- the protocol

class ReseauProtocolTest : public ReseauEstimateTest {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("vexa-reseau-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder);
    // The log's place follows from the project file name: site.pro leads to site.log in the same
    // folder. The name must therefore be set before a test writes a protocol.
    project->SetProjectFilename((folder / "site.pro").string().c_str());
  }
  // Runs after a failed assertion as well, and also removes the directory that the test puts in
  // the log's place.
  void TearDown() override { std::filesystem::remove_all(folder); }
  // A log that cannot be opened yields an empty text, which the caller notices by the absent
  // heading.
  std::string LogText() {
    std::ifstream in(folder / "site.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path folder;
};

TEST_F(ReseauProtocolTest, ProtocolInTheProjectsLogFile) {
  Photo()->SetScale(0.5);
  // The crosses are added out of order, while the protocol is expected to list them as 7, 9, 17,
  // 19.
  for (unsigned int id : {19u, 7u, 17u, 9u}) Photo()->AddMeasure(*Grid().GetCrossList().Find(id, 0), NoBikoConversion);
  ASSERT_TRUE(calc.CalcReseautrafo(Photo(), false, VxTrafo2DAffin));
  // Residuals of our own choosing, so that the text is exact.
  calc.SetResiduals(0.00125, 0.0025);
  // The values make dS easy to follow: cross 7 has dy = 0, so dS equals dx, and cross 9 has
  // hypot(0.00125, 0.0025) = 0.002795. They must be set after the estimate, which writes its own
  // residuals to the crosses.
  for (VxPoint* p = Photo()->FirstMeasure(); p; p = p->Next()) {
    p->Dx = p->GetId() == 7 ? 0.00375 : -0.00125;
    p->Dy = p->GetId() == 9 ? -0.0025 : 0.0;
  }
  calc.WriteReseauLogFile(Photo());
  const std::string text = LogText();
  const size_t start = text.find("RÉSEAU MAINTRAFO\n");
  ASSERT_NE(start, std::string::npos) << text;
  const std::string expected =
      "RÉSEAU MAINTRAFO\n"
      "Photo       : 1 - grid photo\n"
      "Scale       : 0.5\n"
      "Trafo       : Affin\n"
      "Reseaufile  : grid.res\n"
      "dX, dY      : 0.00125, 0.0025\n"
      "\n"
      "          #                     X                     Y                       dx                       dy       "
      "                dS\n"
      "          7                   -10                    10                  0.00375                        0       "
      "           0.00375\n"
      "          9                    10                    10                 -0.00125                  -0.0025     "
      "0.002795084971874737\n"
      "         17                   -10                   -10                 -0.00125                        0       "
      "           0.00125\n"
      "         19                    10                   -10                 -0.00125                        0       "
      "           0.00125\n"
      "\n\n";
  // The comparison runs from the first heading to the end of the file. Text before it is ignored,
  // but a second protocol block would fail the test.
  EXPECT_EQ(text.substr(start), expected);

  // A log file that cannot be written loses only the protocol.
  std::filesystem::remove(folder / "site.log");
  // A directory of that name cannot be opened as a file, whatever rights the user has. The log
  // file has to be removed first, because a directory cannot be created over it.
  std::filesystem::create_directories(folder / "site.log");
  calc.WriteReseauLogFile(Photo());
  EXPECT_EQ(Photo()->GetReseauMainTrafo().GetType(), VxTrafo2DAffin);
}

}  // namespace
