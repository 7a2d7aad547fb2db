// The single-photo orientation: against OpenCV's iterative PnP, its design
// rows and redundancy numbers, its start values, the two attempts, the
// photo update and the protocol, and the sample project's photos.

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/orient/tests/ResectionTestSupport.h"
#include "compute/orient/tests/support/OpenCvCameras.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// std::remainder maps the angle to [-pi, pi], so two angles that differ by a full turn compare as
// equal: 6.28 becomes about -0.003, not a difference of 6.28.
double Wrap(double angle) { return std::remainder(angle, 2.0 * M_PI); }

// OpenCV's iterative PnP of the photo's corrected image points, started
// from the given parameters; the result in the project's convention.
struct Pose {
  // The projection centre in project coordinates, X, Y, Z.
  double X0[3];
  // Radians. The order here is omega, phi, kappa, while the adjustment's unknowns put phi before
  // omega; the comparison below has to reorder them.
  double omega, phi, kappa;
};

// Runs on the point list that the resection has built, so CreatePointList or DoEinbildOrientierung
// must have run before. The start is converted into OpenCV's convention, refined there and
// converted back, so both solvers begin at the same parameters.
Pose OpenCvResection(const VxSinglePhotoOrientation& resection, const VxPointList& controls, double c,
                     const VxEinbildOrStartwerte& start) {
  // Both arrays are filled in one loop because solvePnP pairs object and image points by index.
  std::vector<cv::Point3d> object;
  std::vector<cv::Point2d> image;
  for (const VxPoint* p = resection.GetImagePoints().First(); p; p = p->Next()) {
    // The result is used without a null test: every image point's id must exist among the control
    // points.
    const VxPoint* X = controls.Find(p->GetId());
    object.emplace_back(X->X, X->Y, X->Z);
    image.push_back(ToOpenCvImagePoint(*p));
  }
  KitPhoto guess;
  // The start carries angles, but the conversion to an OpenCV camera works on a rotation matrix,
  // so the matrix is built first.
  VxRotFromOmegaPhiKappa(start.m_dOmega, start.m_dPhi, start.m_dKappa, guess.R);
  guess.X0[0] = start.m_Pos.X;
  guess.X0[1] = start.m_Pos.Y;
  guess.X0[2] = start.m_Pos.Z;
  const OpenCvCamera cam = ToOpenCv(guess, c);
  // rvec and tvec carry the start into solvePnP and the result out of it.
  cv::Vec3d rvec, tvec = cam.t;
  cv::Rodrigues(cam.R, rvec);
  // No distortion is passed because the image points are already corrected. The true makes rvec
  // and tvec the start; without it OpenCV would derive its own start, which for non-planar points
  // needs at least six of them and would rule out the four-point case.
  cv::solvePnP(object, image, cam.K, cv::noArray(), rvec, tvec, true, cv::SOLVEPNP_ITERATIVE);
  cv::Matx33d Rcv;
  cv::Rodrigues(rvec, Rcv);
  // R_cv = F R^T, t = -R_cv X0.
  const cv::Matx33d F(1, 0, 0, 0, -1, 0, 0, 0, -1);
  // Solved for R from the relation above: transposing gives R_cv^T = R F, and F is its own
  // inverse, so R = R_cv^T F.
  const cv::Matx33d R = Rcv.t() * F;
  // The inverse of t = -R_cv X0; the transpose serves as the inverse because R_cv is a rotation.
  const cv::Vec3d X0 = -(Rcv.t() * tvec);
  Pose pose;
  double r[3][3];
  for (int i = 0; i < 3; ++i) {
    pose.X0[i] = X0[i];
    for (int j = 0; j < 3; ++j) r[i][j] = R(i, j);
  }
  VxOmegaPhiKappaFromRot(r, &pose.omega, &pose.phi, &pose.kappa);
  return pose;
}

// Text for the failure trace. Any value other than the first two yields "kappa 100", so a new view
// needs its own branch here.
const char* ViewName(ResectionView view) {
  return view == ResectionView::NearNadir    ? "near nadir"
         : view == ResectionView::Convergent ? "convergent"
                                             : "kappa 100";
}

// Runs every combination of three views, three point counts and two noise levels: 18 adjustments,
// each compared with OpenCV parameter by parameter.
TEST(SinglePhotoOrientation, AgreesWithOpenCvIterativePnp) {
  for (ResectionView view : {ResectionView::NearNadir, ResectionView::Convergent, ResectionView::Kappa100})
    for (int points : {4, 6, 50})
      for (double noise : {0.0, 0.25}) {  // 0.25 pixels: 1 micrometre
        SCOPED_TRACE(testing::Message() << ViewName(view) << ", " << points << " points, noise " << noise);
        KitOptions options;
        options.noisePixels = noise;
        options.seed = 7;
        ResectionFixture f(ResectionScene(view, points, 3), options);
        TestResection& resection = f.resection;
        // Kept in its own variable because the adjustment overwrites the start values in the
        // resection, and OpenCV must later begin from the same ones.
        const VxEinbildOrStartwerte start = PerturbedStart(f.Truth(), 5.0, 0.05);
        resection.GetStartwerte() = start;
        // The argument true keeps the start values set above instead of computing new ones from
        // the points.
        ASSERT_TRUE(resection.DoEinbildOrientierung(true));
        // One start message and one Ok mean that the first attempt converged; a second attempt
        // would add another pair.
        ASSERT_EQ(resection.messages, std::vector<eOrientStat>({MsgOrientCalc, Ok}));
        EXPECT_EQ(resection.GetImagePoints().Count(), points);

        const Pose cv = OpenCvResection(resection, *f.kit->GetCooList(), f.kit.Truth().camera.c, start);
        const VxEinbildOrStartwerte& v = resection.GetStartwerte();
        // In the order of the unknowns, X, Y, Z, phi, omega, kappa, so that index i also selects
        // the matching diagonal element of Qxx.
        const double ours[6] = {v.m_Pos.X, v.m_Pos.Y, v.m_Pos.Z, v.m_dPhi, v.m_dOmega, v.m_dKappa};
        const double theirs[6] = {cv.X0[0], cv.X0[1], cv.X0[2], cv.phi, cv.omega, cv.kappa};
        // The matrix counts from 1, hence q[i + 1][i + 1] for parameter i.
        const VxMatrix& q = resection.GetQxx();
        const double s0 = resection.GetSigma0();
        for (int i = 0; i < 6; ++i) {
          // The three coordinates are subtracted directly; the angles are wrapped, since the two
          // solvers may return values a full turn apart.
          const double d = i < 3 ? ours[i] - theirs[i] : Wrap(ours[i] - theirs[i]);
          // Exact data: within the last, unapplied correction.
          const double bound = noise == 0 ? 1e-5 : 3.0 * s0 * std::sqrt(q[i + 1][i + 1]);
          // With noise the bound is three standard deviations, sigma0 * sqrt(q_ii), so it adapts
          // to the geometry. Four points leave a redundancy of only 2 * 4 - 6 = 2, while fifty
          // leave 94.
          EXPECT_LE(std::fabs(d), bound) << "parameter " << i;
        }
        // The photo got the new orientation.
        EXPECT_TRUE(f.Photo()->HasAOR());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.Photo()->GetPosAOR()[i + 1], ours[i], 1e-12);
      }
}

// Calls the steps of the adjustment one by one at the true orientation and compares the analytic
// design rows with numeric derivatives; then a complete noisy adjustment checks the redundancy
// numbers and sigma0.
TEST(SinglePhotoOrientation, DesignRowsAreTheDerivativesAndRedundancySums) {
  for (ResectionView view : {ResectionView::NearNadir, ResectionView::Convergent, ResectionView::Kappa100}) {
    SCOPED_TRACE(ViewName(view));
    KitProject kit(ResectionScene(view, 12, 5));
    const KitPhoto& truth = kit.Truth().photos[0];
    const double c = kit.Truth().camera.c;
    TestResection resection(&kit.Project());
    // Photo and control points have to be set before CreatePointList, which pairs the measurements
    // with them.
    resection.SetPhoto(kit.Photo(1));
    resection.SetControlPoints(kit->GetCooList());
    ASSERT_EQ(resection.CreatePointList(), 12);
    // With both perturbations zero this is the true orientation, where the projection of a
    // noise-free point must reproduce its measurement.
    VxEinbildOrStartwerte at = PerturbedStart(truth, 0.0, 0.0);
    resection.SetState(c, at);

    // Central differences of the projection by X0, Y0, Z0, phi, omega,
    // kappa.
    const double steps[6] = {1e-5, 1e-5, 1e-5, 1e-7, 1e-7, 1e-7};
    for (const VxPoint* image = resection.GetImagePoints().First(); image; image = image->Next()) {
      VxPoint* X = kit->GetCooList()->Find(image->GetId());
      VxPoint measured(*image);
      // The design values are read from elements 1 to 6, one for each unknown.
      VxVector rowX(7), rowY(7);
      // CalcBiko leaves its result in the resection, where GetProjectedPoint reads it; it must run
      // again after each change of state.
      resection.CalcBiko(X);
      EXPECT_NEAR(resection.GetProjectedPoint().X, measured.X, 1e-9);
      resection.CalcAK_X(rowX, X, &measured);
      resection.CalcAK_Y(rowY, X, &measured);
      for (int k = 0; k < 6; ++k) {
        double xy[2][2];
        // Side 0 is the positive step and side 1 the negative one, so xy[0] - xy[1] spans two
        // steps.
        for (int side = 0; side < 2; ++side) {
          // A fresh copy for each side, so exactly one parameter differs from the state under test
          // and no step accumulates.
          VxEinbildOrStartwerte moved = at;
          const double h = side == 0 ? steps[k] : -steps[k];
          // Maps the unknown's index to its member. Phi comes before omega, and a swap here would
          // compare the derivatives of the wrong angles.
          double* p[6] = {&moved.m_Pos.X, &moved.m_Pos.Y,  &moved.m_Pos.Z,
                          &moved.m_dPhi,  &moved.m_dOmega, &moved.m_dKappa};
          *p[k] += h;
          resection.SetState(c, moved);
          resection.CalcBiko(X);
          xy[side][0] = resection.GetProjectedPoint().X;
          xy[side][1] = resection.GetProjectedPoint().Y;
        }
        // Back to the unmoved state; otherwise the next point's projection and design rows would
        // be computed at the last shifted parameters.
        resection.SetState(c, at);
        // The symmetric quotient cancels the second-order term, which leaves an error small enough
        // for the tolerance below.
        const double dx = (xy[0][0] - xy[1][0]) / (2 * steps[k]);
        const double dy = (xy[0][1] - xy[1][1]) / (2 * steps[k]);
        // Relative above 1 and absolute below it: a derivative of 24 may differ by 2.4e-5, one of
        // 0.01 by 1e-6. A purely relative bound would fail for derivatives near zero.
        EXPECT_NEAR(rowX[k + 1], dx, 1e-6 * std::max(1.0, std::fabs(dx))) << "x, unknown " << k;
        EXPECT_NEAR(rowY[k + 1], dy, 1e-6 * std::max(1.0, std::fabs(dy))) << "y, unknown " << k;
      }
    }
  }

  // The redundancy numbers of a noisy adjustment sum to 2n - 6.
  KitOptions options;
  // Noise is needed here: with exact data the residuals vanish, and sigma0 would offer nothing to
  // compare.
  options.noisePixels = 0.5;
  ResectionFixture f(ResectionScene(ResectionView::Convergent, 9, 11), options);
  TestResection& resection = f.resection;
  resection.GetStartwerte() = PerturbedStart(f.Truth(), 5.0, 0.05);
  ASSERT_TRUE(resection.DoEinbildOrientierung(true));
  double sum = 0, vv = 0;
  int used = 0;
  // Reads the photo's own measurements rather than the resection's point list, because the
  // adjustment must write residuals and redundancy numbers back to them.
  for (const VxPoint* p = f.Photo()->FirstImo(); p; p = p->Next()) {
    ASSERT_TRUE(p->IsFlagSet(VxImoFlagSinglePhoto));
    // With redundancy left, a redundancy number lies strictly between 0, an uncontrolled
    // observation, and 1, a fully controlled one.
    EXPECT_GT(p->Redu1, 0.0);
    EXPECT_LT(p->Redu1, 1.0);
    sum += p->Redu1 + p->Redu2;
    vv += p->Dx * p->Dx + p->Dy * p->Dy;
    ++used;
  }
  // Confirms that the loop saw all nine points; the expected sum below depends on that number.
  EXPECT_EQ(used, 9);
  // Nine points give 18 observations for 6 unknowns, so the sum is 12.
  EXPECT_NEAR(sum, 2 * 9 - 6, 1e-9);
  // sigma0 from the residuals written on the measurements.
  EXPECT_NEAR(resection.GetSigma0(), std::sqrt(vv / (2 * 9 - 6)), 1e-6 * resection.GetSigma0());
  EXPECT_GT(resection.GetSigma0(), 0.0);
}

// A point of photo 1 that appears at (x, y) mm in its image at the given
// depth.
KitPoint PointSeenAt(const KitScene& scene, unsigned int id, double x, double y, double depth) {
  const KitPhoto& photo = scene.photos[0];
  const double c = scene.camera.c;
  // The third coordinate is negative because the camera looks along its negative z axis.
  const double cam[3] = {x * depth / c, y * depth / c, -depth};
  KitPoint p;
  p.id = id;
  // From camera to project coordinates: X = X0 + R * cam.
  for (int r = 0; r < 3; ++r)
    p.X[r] = photo.X0[r] + photo.R[r][0] * cam[0] + photo.R[r][1] * cam[1] + photo.R[r][2] * cam[2];
  return p;
}

// Orientation of the photo within tol of the truth.
void ExpectTruth(const VxEinbildOrStartwerte& v, const KitPhoto& truth, double tol) {
  EXPECT_NEAR(v.m_Pos.X, truth.X0[0], tol);
  EXPECT_NEAR(v.m_Pos.Y, truth.X0[1], tol);
  EXPECT_NEAR(v.m_Pos.Z, truth.X0[2], tol);
  double omega, phi, kappa;
  // The truth is stored as a matrix, so its angles are extracted first and the differences
  // wrapped.
  VxOmegaPhiKappaFromRot(truth.R, &omega, &phi, &kappa);
  EXPECT_NEAR(Wrap(v.m_dOmega - omega), 0.0, tol);
  EXPECT_NEAR(Wrap(v.m_dPhi - phi), 0.0, tol);
  EXPECT_NEAR(Wrap(v.m_dKappa - kappa), 0.0, tol);
}

// A small vector type of its own, so that the expected start values are computed without the
// geometry classes used by the project.
struct Vec3 {
  double v[3];
  double operator[](int i) const { return v[i]; }
  Vec3 operator-(const Vec3& b) const { return {{v[0] - b[0], v[1] - b[1], v[2] - b[2]}}; }
  Vec3 operator*(double f) const { return {{v[0] * f, v[1] * f, v[2] * f}}; }
  double Dot(const Vec3& b) const { return v[0] * b[0] + v[1] * b[1] + v[2] * b[2]; }
  Vec3 Cross(const Vec3& b) const {
    return {{v[1] * b[2] - v[2] * b[1], v[2] * b[0] - v[0] * b[2], v[0] * b[1] - v[1] * b[0]}};
  }
  // Needs a vector of non-zero length, as it divides by it.
  Vec3 Unit() const { return *this * (1.0 / std::sqrt(Dot(*this))); }
};

Vec3 Of(const VxPoint& p) { return {{p.X, p.Y, p.Z}}; }

// The frame of three points: columns u along b - a, w towards c, u x w.
void Frame(const Vec3& a, const Vec3& b, const Vec3& c, double m[3][3]) {
  const Vec3 u = (b - a).Unit();
  const Vec3 t = c - a;
  const Vec3 w = (t - u * u.Dot(t)).Unit();
  const Vec3 n = u.Cross(w);
  for (int i = 0; i < 3; ++i) {
    m[i][0] = u[i];
    m[i][1] = w[i];
    m[i][2] = n[i];
  }
}

// Repeats the computation of the start values independently: the same three corners, one frame in
// the image and one in object space, and the transformation between them.
TEST(SinglePhotoOrientation, StartValuesFromThreeCorners) {
  KitProject kit(ResectionScene(ResectionView::NearNadir, 8, 13));
  TestResection resection(&kit.Project());
  resection.SetPhoto(kit.Photo(1));
  resection.SetControlPoints(kit->GetCooList());
  ASSERT_EQ(resection.CreatePointList(), 8);
  ASSERT_TRUE(resection.CalcStartwerte());

  // The corners: lowest-left, else lowest-right, else highest-left.
  const VxPoint *A = resection.GetImagePoints().First(), *B = A, *C = A;
  // Each point is compared with the corners found so far and can take just one role, so the choice
  // depends on the order of the list and of the conditions. Both have to match the code under
  // test.
  for (const VxPoint* p = A; p; p = p->Next()) {
    if (p->X <= A->X && p->Y <= A->Y)
      A = p;
    else if (p->X >= B->X && p->Y <= B->Y)
      B = p;
    else if (p->X <= C->X && p->Y >= C->Y)
      C = p;
  }
  // Two equal corners would give a frame without a direction, so the test stops here instead of
  // comparing NaN values.
  ASSERT_TRUE(A != B && B != C && A != C);
  const VxPointList& coo = *kit->GetCooList();
  const Vec3 a = Of(*coo.Find(A->GetId())), b = Of(*coo.Find(B->GetId())), c = Of(*coo.Find(C->GetId()));
  double image[3][3], object[3][3];
  Frame(Of(*A), Of(*B), Of(*C), image);
  Frame(a, b, c, object);
  // T = Tr(-A) M_img M_obj^T Tr(a): p -> M (p + a) - A.
  double M[3][3] = {};
  // Both frames have orthonormal columns, so the transpose undoes the object frame: M turns object
  // directions into image directions.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) M[i][j] += image[i][k] * object[j][k];
  // The unit normal of the object triangle. The expected centre is the transformation T applied to
  // this vector, M (n + a) - A.
  const Vec3 n = (b - a).Unit().Cross((c - a).Unit()).Unit();
  const Vec3 An = Of(*A);
  const VxEinbildOrStartwerte& v = resection.GetStartwerte();
  const double centre[3] = {v.m_Pos.X, v.m_Pos.Y, v.m_Pos.Z};
  for (int i = 0; i < 3; ++i) {
    double h = -An[i];
    for (int k = 0; k < 3; ++k) h += M[i][k] * (n[k] + a[k]);
    EXPECT_NEAR(centre[i], h, 1e-9) << i;
  }
  // M[1][2] holds -sin(omega). Since asin stays within a quarter turn, cos(omega) is not negative,
  // and dividing by it keeps the quadrant that atan2 finds for phi and kappa.
  const double omega = std::asin(-M[1][2]), co = std::cos(omega);
  EXPECT_NEAR(v.m_dOmega, omega, 1e-12);
  EXPECT_NEAR(v.m_dPhi, std::atan2(M[0][2] / co, M[2][2] / co), 1e-12);
  EXPECT_NEAR(v.m_dKappa, std::atan2(M[1][0] / co, M[1][1] / co), 1e-12);
}

// When no three distinct corners are found, CalcStartwerte must report failure and leave the
// parameters alone, so that the orientation can still use what the caller had set.
TEST(SinglePhotoOrientation, CornerChoiceWithoutThreeDifferentPointsKeepsTheParameters) {
  // The first point is the lowest and the leftmost: it stays A, B and C.
  KitScene scene = ResectionScene(ResectionView::NearNadir, 0, 1);
  // Each row is x, y and depth. Against the first row (-10, -7), every later point has a larger x
  // and a larger y, so none of the three corner conditions holds.
  const double image[][3] = {{-10, -7, 19}, {5, -3, 21}, {-3, 5, 18}, {8, 6, 22}, {2, 1, 20}, {-6, 2, 17}};
  unsigned int id = 1;
  // Ids are given in row order, starting from 1.
  for (const auto& xyd : image) scene.points.push_back(PointSeenAt(scene, id++, xyd[0], xyd[1], xyd[2]));
  ResectionFixture f(scene);
  TestResection& resection = f.resection;
  const VxEinbildOrStartwerte start = PerturbedStart(f.Truth(), 5.0, 0.05);
  resection.GetStartwerte() = start;
  ASSERT_EQ(resection.CreatePointList(), 6);
  EXPECT_FALSE(resection.CalcStartwerte());
  // Compared exactly: the values must be untouched, not merely close.
  EXPECT_EQ(resection.GetStartwerte().m_Pos.X, start.m_Pos.X);
  EXPECT_EQ(resection.GetStartwerte().m_dKappa, start.m_dKappa);
  // The orientation without keepStart then starts from them.
  ASSERT_TRUE(resection.DoEinbildOrientierung(false));
  EXPECT_EQ(resection.messages, std::vector<eOrientStat>({MsgOrientCalc, Ok}));
  ExpectTruth(resection.GetStartwerte(), f.Truth(), 1e-5);
}

// The test sets no start values; false makes the orientation compute them from the corners, and
// they must be good enough for the first attempt.
TEST(SinglePhotoOrientation, NearNadirPhotoFromItsOwnStartValues) {
  ResectionFixture f(ResectionScene(ResectionView::NearNadir, 12, 3));
  ASSERT_TRUE(f.resection.DoEinbildOrientierung(false));
  EXPECT_EQ(f.resection.messages, std::vector<eOrientStat>({MsgOrientCalc, Ok}));
  ExpectTruth(f.resection.GetStartwerte(), f.Truth(), 1e-5);
}

TEST(SinglePhotoOrientation, TheSecondAttemptStartsFromZeroAngles) {
  // The true centre with omega 100 gon: the first attempt does not
  // converge, the second from zero angles and its centre does.
  ResectionFixture f(ResectionScene(ResectionView::NearNadir, 12, 3));
  // Zero perturbation gives the true parameters; only omega is spoilt afterwards.
  VxEinbildOrStartwerte start = PerturbedStart(f.Truth(), 0.0, 0.0);
  start.SetOmega(100.0);
  f.resection.GetStartwerte() = start;
  ASSERT_TRUE(f.resection.DoEinbildOrientierung(true));
  // Two attempts, each with its start message and its outcome. Only the order no convergence, then
  // Ok shows that the second attempt made the difference.
  EXPECT_EQ(f.resection.messages, std::vector<eOrientStat>({MsgOrientCalc, ErrorNoConvergence, MsgOrientCalc, Ok}));
  ExpectTruth(f.resection.GetStartwerte(), f.Truth(), 1e-5);
}

// Runs two failing cases and one success through the same checks: the return value, the messages,
// the photo, the project's dirty flag and the protocol must all agree.
TEST(SinglePhotoOrientation, FailuresAndTheUpdateOfAnUnorientedPhoto) {
  struct Case {
    const char* name;
    int points;
    bool collinear;  // every point on one line: a singular system
    // Also the expected value of HasAOR, IsDirty and Protocolled, since a failed orientation must
    // change neither the photo nor the project and writes no protocol.
    bool result;
    std::vector<eOrientStat> messages;
  };
  // Three points give six equations for six unknowns and no redundancy, so they are refused before
  // any solution. A failure of the first attempt always brings a second start message, even though
  // more attempts cannot add points.
  const Case cases[] = {
      {"three points",
       3,
       false,
       false,
       {MsgOrientCalc, ErrorLessThanMinEinorPoint, MsgOrientCalc, ErrorLessThanMinEinorPoint}},
      {"both attempts fail", 6, true, false, {MsgOrientCalc, ErrorNoConvergence, MsgOrientCalc, ErrorNoConvergence}},
      {"unoriented photo", 6, false, true, {MsgOrientCalc, Ok}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    KitScene scene = ResectionScene(ResectionView::Convergent, t.points, 17);
    // Equal steps in x and y at one common depth keep the points on a straight line in space too,
    // not just in the image.
    if (t.collinear)
      for (int i = 0; i < t.points; ++i)
        scene.points[i] = PointSeenAt(scene, i + 1, -8.0 + 3.0 * i, -5.0 + 2.0 * i, 20.0);
    ResectionFixture f(scene);
    TestResection& resection = f.resection;
    VxPhoto* photo = f.Photo();
    // A known position, so that the failing cases can show that it was not overwritten.
    photo->SetPosAOR(0.0, 0.0, 0.0);
    resection.GetStartwerte() = PerturbedStart(f.Truth(), 5.0, 0.05);
    EXPECT_EQ(resection.DoEinbildOrientierung(true), t.result);
    EXPECT_EQ(resection.messages, t.messages);
    EXPECT_EQ(photo->HasAOR(), t.result);
    EXPECT_EQ(f.kit->IsDirty(), t.result);
    EXPECT_EQ(f.Protocolled(), t.result);
    if (t.result) {
      ExpectTruth(resection.GetStartwerte(), f.Truth(), 1e-5);
      EXPECT_NEAR(photo->GetPosAOR()[3], f.Truth().X0[2], 1e-5);
      // A photo without an orientation has nothing to be reconciled with, so the result is taken
      // without asking.
      EXPECT_EQ(resection.photoUpdateAsked, 0);
    } else {
      // The second attempt starts from zero angles and the first
      // one's centre; afterwards zero angles and the second one's
      // centre are left for a later keepStart.
      const std::vector<VxEinbildOrStartwerte>& at = resection.paramsAtMessage;
      // Must stop the test if the size differs, because the elements up to index 3 are read below.
      ASSERT_EQ(at.size(), 4u);
      const VxEinbildOrStartwerte& left = resection.GetStartwerte();
      // Both the second start and the state left behind must have angles of exactly zero.
      for (const VxEinbildOrStartwerte* v : {&at[2], &left}) {
        EXPECT_EQ(v->m_dOmega, 0.0);
        EXPECT_EQ(v->m_dPhi, 0.0);
        EXPECT_EQ(v->m_dKappa, 0.0);
      }
      // The second attempt begins at the centre where the first one stopped, not at the centre the
      // caller gave.
      EXPECT_EQ(at[2].m_Pos.X, at[1].m_Pos.X);
      EXPECT_EQ(at[2].m_Pos.Z, at[1].m_Pos.Z);
      EXPECT_EQ(resection.GetStartwerte().m_Pos.Y, at[3].m_Pos.Y);
      EXPECT_EQ(photo->GetPosAOR()[1], 0.0);
      EXPECT_FALSE(resection.IsEinborValid());
    }
  }
}

// Separates the requirements: the adjustment needs a photo and points, while the complete
// orientation also needs a project that it can update.
TEST(SinglePhotoOrientation, WithoutPhotoOrProject) {
  TestResection resection;
  EXPECT_FALSE(resection.EinbildOrientierung());
  EXPECT_EQ(resection.messages, std::vector<eOrientStat>({ErrorInvalidPhoto}));
  EXPECT_EQ(resection.GetEinborStat(), ErrorInvalidPhoto);
  // A photo and control points, but no project to update.
  KitProject kit(ResectionScene(ResectionView::NearNadir, 6, 1));
  resection.SetPhoto(kit.Photo(1));
  resection.SetControlPoints(kit->GetCooList());
  resection.GetStartwerte() = PerturbedStart(kit.Truth().photos[0], 5.0, 0.05);
  EXPECT_FALSE(resection.DoEinbildOrientierung(true));
  // A single message: without a project there is no second attempt.
  EXPECT_EQ(resection.messages.size(), 1u);
  // The adjustment itself needs none.
  ASSERT_EQ(resection.CreatePointList(), 6);
  EXPECT_TRUE(resection.EinbildOrientierung());
  EXPECT_TRUE(resection.IsEinborValid());
}

// Covers a photo that already has an orientation. A small difference is averaged, while a large
// one is put to the hook, whose answer decides.
TEST(SinglePhotoOrientation, PhotoUpdateWithinAndOutsideTheTolerance) {
  struct Case {
    const char* name;
    double offset;  // of the photo's own centre along X
    int accept;     // the hook's answer (with mode "take the new one")
    bool result;
    // The photo's remaining distance from the true X: 0.3 averaged with 0 gives 0.15, a refusal
    // keeps 5.0, and acceptance leaves 0.
    double expectedOffset;
    int asked;
  };
  const Case cases[] = {
      {"within: the mean", 0.3, 0, true, 0.15, 0},
      {"outside, refused", 5.0, 0, false, 5.0, 1},
      {"outside, the new one", 5.0, 1, true, 0.0, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ResectionFixture f(ResectionScene(ResectionView::NearNadir, 8, 21));
    const KitPhoto& truth = f.Truth();
    VxPhoto* photo = f.Photo();
    // Marks the photo as oriented, so that its centre, shifted along X below, takes part in the
    // comparison with the new one.
    photo->SetHasAOR(true);
    photo->SetPosAOR(truth.X0[0] + t.offset, truth.X0[1], truth.X0[2]);
    // The rotation is not shifted, so the mean, the refusal and the new value must all reproduce
    // it.
    const VxMatrix rotation = photo->GetRotAOR();
    TestResection& resection = f.resection;
    resection.acceptUpdate = t.accept;
    resection.GetStartwerte() = PerturbedStart(truth, 5.0, 0.05);
    EXPECT_EQ(resection.DoEinbildOrientierung(true), t.result);
    EXPECT_EQ(resection.photoUpdateAsked, t.asked);
    // Also true after a refusal: the adjustment itself succeeded, and only the photo update did
    // not happen.
    EXPECT_TRUE(resection.IsEinborValid());
    EXPECT_NEAR(photo->GetPosAOR()[1], truth.X0[0] + t.expectedOffset, 1e-5);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i][j], rotation[i][j], 1e-5);
    EXPECT_EQ(f.Protocolled(), t.result);
  }
}

// Fills in measurements and state by hand and writes the protocol without an adjustment, so the
// text can be compared character by character.
TEST(SinglePhotoOrientation, Protocol) {
  ResectionFixture f(ResectionScene(ResectionView::NearNadir, 0, 1));
  VxPhoto* photo = f.Photo();
  // Columns: id, Dx, Dy, Redu1, Redu2. The row of zeros shows that a used point is listed even if
  // all its values are zero.
  const double rows[][5] = {{5, 0.001, -0.002, 0.75, 0.5}, {6, 1, 1, 1, 1}, {12, 0, 0, 0, 0}};
  for (const auto& r : rows) {
    // The values are set through the returned pointer, so they land on the measurement in the
    // photo's list.
    VxPoint* p = photo->GetImoList()->Add(VxPoint(static_cast<unsigned int>(r[0]), 1.5, 2.5));
    p->Dx = r[1];
    p->Dy = r[2];
    p->Redu1 = r[3];
    p->Redu2 = r[4];
    if (r[0] != 6)  // not used: not listed
      p->SetFlag(VxImoFlagSinglePhoto);
  }
  TestResection& resection = f.resection;
  VxEinbildOrStartwerte v;
  v.m_Pos = VxPoint(0, 1012.5, 1987.25, 401.75);
  // The setters take gon and the protocol prints gon, so 2.5 must come back as 2.5 although the
  // member holds radians.
  v.SetOmega(2.5);
  v.SetPhi(-1.25);
  v.SetKappa(100.125);
  resection.SetState(24.0, v);
  resection.SetSigma0(0.0012);
  resection.WriteEinorLogFile();
  const std::string text = f.Log();
  const size_t start = text.find("SINGLE PICTURE ORIENTATION");
  // Without this stop, substr would throw on npos instead of reporting a missing title.
  ASSERT_NE(start, std::string::npos);
  // Compares up to the end of the log, so nothing may follow the two blank lines. In the table the
  // id column is 11 characters wide and the others 25.
  EXPECT_EQ(text.substr(start),
            "SINGLE PICTURE ORIENTATION\n"
            "Photo : 1 - kit.jpg\n"
            "Camera: 1 - kit camera\n"
            "\n"
            "X:            1012.5   Y:           1987.25   Z:            401.75\n"
            "omega:           2.5   phi:           -1.25   kappa:       100.125\n"
            "Sigma0:        0.0012\n"
            "\n"
            "\n"
            "          #                       dx                       dy                     Redu"
            "                    Redu2\n"
            "          5                    0.001                   -0.002                     0.75"
            "                      0.5\n"
            "         12                        0                        0                        0"
            "                        0\n"
            "\n"
            "\n");
}

TEST(SinglePhotoOrientation, SampleProjectPhotosAreResectedBack) {
  // Works on a copy, so that whatever the project writes beside its files does not reach the
  // sample folder.
  projecttest::TempFolder folder;
  const std::string sample = std::string(VEXA_SOURCE_DIR) + "/examples/small-block";
  for (const auto& entry : std::filesystem::directory_iterator(sample))
    std::filesystem::copy_file(entry.path(), folder.Path(entry.path().filename().string()));
  // Two separate reads of the same project: stored keeps the reference orientations while project
  // is changed.
  VxProject stored, project;
  ASSERT_EQ(stored.Read(folder.Path("small-block.pro").c_str()), 1);
  ASSERT_EQ(project.Read(folder.Path("small-block.pro").c_str()), 1);
  int oriented = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    SCOPED_TRACE(testing::Message() << "photo " << photo->GetId());
    const VxPhoto& truth = *stored.FindPhoto(photo->GetId());
    // Perturbed by 5 gon and 0.5 m, no longer oriented.
    double omega, phi, kappa, x, y, z;
    truth.GetRotAOR(&omega, &phi, &kappa);
    truth.GetPosAOR(&x, &y, &z);
    // 5 gon is about 0.079 radians; the signs alternate so that the errors do not all point the
    // same way.
    photo->SetRotAOR(omega + 5 * kGonToRad, phi - 5 * kGonToRad, kappa + 5 * kGonToRad);
    photo->SetPosAOR(x + 0.5, y - 0.5, z + 0.5);
    // Without this the result would be reconciled with the perturbed position instead of replacing
    // it.
    photo->SetHasAOR(false);
    TestResection resection(&project);
    resection.SetPhoto(photo);
    resection.SetControlPoints(project.GetCooList());
    VxEinbildOrStartwerte start;
    start.m_Pos = VxPoint(0, x + 0.5, y - 0.5, z + 0.5);
    // The angles are read back from the photo, so the start equals the perturbed orientation
    // stored there.
    photo->GetRotAOR(&start.m_dOmega, &start.m_dPhi, &start.m_dKappa);
    resection.GetStartwerte() = start;
    ASSERT_TRUE(resection.DoEinbildOrientierung(true));
    EXPECT_EQ(resection.GetImagePoints().Count(), 12);
    ASSERT_TRUE(photo->HasAOR());
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(photo->GetPosAOR()[i], truth.GetPosAOR()[i], 1e-4) << i;
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i][j], truth.GetRotAOR()[i][j], 1e-5) << i << j;
    }
    ++oriented;
  }
  // Guards against a loop that ran over too few photos or none and therefore checked nothing.
  EXPECT_EQ(oriented, 4);
}

}  // namespace
}  // namespace orient_test
