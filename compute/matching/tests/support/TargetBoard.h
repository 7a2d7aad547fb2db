#pragma once
// A flat board of circular targets for the target detection's tests and
// benchmarks: plain dots and coded targets of both ring designs, seen by a
// distortion-free photo from in front, rendered with the pixel convention of
// the detector (a pixel's centre at the digitizer point (c, height - r)).
//
//   matching_test::TargetBoard board = matching_test::TargetBoard::Sample(20.0);
//   std::unique_ptr<VxPhoto> photo = matching_test::BoardPhoto(1, folder, matching_test::kBoardCamera);
//   services.SetImage(photo.get(), matching_test::RenderBoard(*photo, board, matching_test::kBoardCamera));

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "compute/matching/tests/support/MatchingScene.h"

namespace matching_test {

// One target: centre (a, b) in board units (metres), and the code ring (16
// or 12 cells, 0 for a plain dot) with the code-list entry it carries.
// rotation turns the ring's cells (degrees, as seen).
struct BoardTarget {
  double a = 0.0, b = 0.0;
  int cells = 0;
  int code = 0;
  double rotation = 0.0;
};

// A board in the plane through the origin spanned by (cos t, sin t, 0) and
// (0, 0, 1), its normal towards a camera on the -y axis: a is to the right
// and b up as the camera sees it. Targets have a dark dot of radius `dot`
// and their code ring at 2.0 ... 3.0 (16 cells) or 2.25 ... 3.75 (12 cells)
// dot radii, light around it to 4 radii; cells follow one another clockwise
// as seen, cell 0 starting at the target's right (turned by rotation).
struct TargetBoard : Surface {
  double tilt = 0.0;  // degrees about the vertical axis
  double dot = 0.035;
  std::uint8_t darkGrey = 30, lightGrey = 220;
  bool mirrored = false;  // cells counter-clockwise as seen: a target printed mirrored
  std::vector<BoardTarget> targets;
  // The index: targets by cell of 8 dot radii.
  std::vector<std::vector<int>> cells;
  double cellA0 = 0.0, cellB0 = 0.0;
  int cellsA = 0, cellsB = 0;

  // Three 16-cell and three 12-cell targets and two plain dots.
  static TargetBoard Sample(double tilt);

  // Sorts the targets into cells for ValueAt (call after the targets are
  // set; boards of many targets render much faster).
  void Index();
  double ValueAt(double a, double b) const;
  void Axes(double A[3], double B[3]) const;
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;
  // The object point of board coordinates.
  void PointAt(double a, double b, double X[3]) const;
};

// The camera of the board photos: 640 x 480 pixels of 10 µm, c 24 mm.
inline const MatchCamera kBoardCamera{640, 480, 24.0, 0.01};

// A photo 10 m in front of the board looking at its centre, named
// folder/board<id>.jpg.
std::unique_ptr<VxPhoto> BoardPhoto(unsigned int id, const std::filesystem::path& folder,
                                    const MatchCamera& camera = kBoardCamera);

// Each pixel the mean of samples x samples rays.
ImageMap<VxBgra> RenderBoard(const VxPhoto& photo, const TargetBoard& board, const MatchCamera& camera = kBoardCamera,
                             int samples = 4);

// The centre of the ellipse that the target's dot makes in the photo (image
// millimetres): the conic through 24 projected outline points.
bool DotEllipseCentre(const VxPhoto& photo, const TargetBoard& board, const BoardTarget& t, double& u0, double& v0,
                      const MatchCamera& camera = kBoardCamera);

}  // namespace matching_test
