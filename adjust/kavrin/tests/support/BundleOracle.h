#pragma once
// A dense Gauss-Newton bundle adjuster with exactly the engine's model,
// for checking the engine. It reads the five input files with its own small
// parser (so it sees the same rounded numbers), builds every observation row
// from the model's formulas without engine code, forms the normal equations
// densely and solves them with Eigen's LLT.
//
// Unknowns, in this order: six per photo record (omega, phi, kappa, X0, Y0,
// Z0), three per point of the point file (control and border points too),
// then the switched-on calibration unknowns (c, xh, yh, K1, K2, packed).
// Coordinates are reduced by the block mass centre as the engine does.

#include <string>
#include <vector>

namespace kavrin_test {

// Engine layout of one error-equation row: columns 1-6 photo, 7 misclosure,
// 8-10 point, 11.. calibration (index 0 = column 1).
struct OracleRow {
  double col[25] = {};
};

struct OracleReport {
  std::vector<double> corrections;  // in unknown order
  double ll = 0.0;                  // [ll], image and geodetic misclosures
  double llImage = 0.0;             // [ll] of the image coordinates alone
  double vv = 0.0;                  // [ll] - b^T x
  int imageCount = 0, controlCount = 0, calibCount = 0, pointUnknowns = 0;
  int ncal = 0, nbld = 0;
  int f = 0;                      // redundancy
  double sigma0 = 0.0, ml = 0.0;  // ml from the image misclosures, as the engine reports it
  bool solved = false;
  std::vector<double> normal;  // dense normal matrix, column by column, when asked for
};

class BundleOracle {
 public:
  struct Obs {
    int record = 0;  // photo or distance record
    double x = 0.0, y = 0.0;
  };
  struct Photo {
    std::string name;  // 12 characters as in the record
    int record = 0;
    bool cal = false;
    double r0 = 0.0, c = 0.0;
    double x0[3] = {}, angles[3] = {}, m[9] = {}, d[9] = {};
  };
  struct Point {
    std::string name;
    int code = 0;   // control code without the border flag
    int group = 0;  // weight-group index, 0 = none
    bool border = false;
    double xyz[3] = {};
    std::vector<Obs> obs;  // image observations and distance lines
  };
  struct Dist {
    int record = 0, type = 0;
    int a = -1, b = -1;  // point indices
    double observed = 0.0, sigma = 0.0;
  };

  // Reads the files of dir. False with a message on a file it cannot read.
  bool Load(const std::string& dir, std::string* error = nullptr);

  // The two rows of the k-th line of point i at the current values; zero
  // rows for a line on a distance record. False when the record is unknown.
  bool ImageRows(int point, int k, OracleRow& rx, OracleRow& ry) const;

  // The row of distance j: the coefficients g of point B (point A has -g)
  // and the weighted misclosure. False when the observation is skipped.
  bool GeodeticRow(int j, double g[3], double& wl) const;

  // The normal equations at the current values: the entries of the normal
  // matrix as triplets (duplicates add up), the right-hand side, and the
  // counts and [ll] in the report.
  struct NormalEquations {
    std::vector<int> row, col;
    std::vector<double> value;
    std::vector<double> rhs;
  };
  void BuildNormal(NormalEquations& ne, OracleReport& rep) const;

  // One Gauss-Newton step at the current values; applies the corrections
  // (control coordinates stay) unless `apply` is false. The normal matrix is
  // kept in the report when asked for (small blocks only).
  OracleReport Iterate(bool apply = true, bool keepNormal = false);

  // Index helpers into the unknown vector.
  int PhotoUnknown(int record) const { return 6 * (record - 1); }
  int PointUnknown(int point) const { return 6 * nbld_ + 3 * point; }
  int CalibUnknown(int k) const { return 6 * nbld_ + 3 * static_cast<int>(points_.size()) + k; }
  int UnknownCount() const { return CalibUnknown(ncal_); }

  // Current values. Point coordinates are reduced by the mass centre.
  std::vector<Photo> photos_;  // by record number - 1
  std::vector<Point> points_;  // in file order
  std::vector<Dist> dists_;
  double mss_[3] = {};
  int nbld_ = 0, nsap_ = 0, ncal_ = 0;
  double sebi_ = 0.005, seo_[3] = {0.05, 0.05, 0.05};
  double calk_ = -1.0, calh_ = -1.0, calr_ = -1.0;
  bool onK_ = false, onH_ = false, onR_ = false;
  int wgCode_[16] = {};
  double wgF_[16][3] = {};
  // Calibration state.
  double c_ = 0.0, xh_ = 0.0, yh_ = 0.0, k1_ = 0.0, k2_ = 0.0, r0_ = 14.0;

  const Photo* FindPhoto(int record) const;
  int FindPoint(const std::string& name) const;
};

}  // namespace kavrin_test
