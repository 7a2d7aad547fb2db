/*
 * Computes a flat grey board of coded and plain dots, together with the photos, images and
 * expected dot centres that belong to it. A sample ray from ImageRay goes to Hit, which meets the
 * tilted plane, turns the point into board coordinates and asks ValueAt for the grey there.
 * RenderBoard averages such samples into pixels in parallel and only reads the board. PointAt goes
 * the other way, and DotEllipseCentre uses it to project a dot's outline into the photo. Index is
 * optional, but must run again after targets or dot change, because ValueAt relies on a filled
 * index.
 */
#include "compute/matching/tests/support/TargetBoard.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "compute/project/VxPhotoPixelFrame.h"
#include "core/base/VxParallelFor.h"
#include "match/targets/rings/VxRingCodeLists.h"

namespace matching_test {

// Leaves the index empty, so ValueAt walks through all the targets unless Index is called.
TargetBoard TargetBoard::Sample(double tilt) {
  TargetBoard board;
  board.tilt = tilt;
  board.targets = {{-0.3, 0.25, 16, 17}, {0.0, 0.25, 16, 333}, {0.3, 0.25, 16, 800}, {-0.3, -0.05, 12, 23},
                   {0.0, -0.05, 12, 48}, {0.3, -0.05, 12, 2},  {-0.15, -0.32, 0, 0}, {0.15, -0.32, 0, 0}};
  return board;
}

void TargetBoard::Index() {
  cells.clear();
  if (targets.empty()) return;
  double a0 = targets[0].a, a1 = a0, b0 = targets[0].b, b1 = b0;
  for (const BoardTarget& t : targets) {
    a0 = std::min(a0, t.a);
    a1 = std::max(a1, t.a);
    b0 = std::min(b0, t.b);
    b1 = std::max(b1, t.b);
  }
  const double size = 8.0 * dot;
  // One cell of margin keeps the quotients below positive, so the casts round down. For a single
  // target at a = 0 with dot 0.035, size is 0.28 and cellA0 is -0.28; the target spans -0.14 to
  // 0.14, quotients 0.5 to 1.5, and enters columns 0 and 1 of 3.
  cellA0 = a0 - size;
  cellB0 = b0 - size;
  cellsA = static_cast<int>((a1 - cellA0) / size) + 2;
  cellsB = static_cast<int>((b1 - cellB0) / size) + 2;
  cells.assign(static_cast<std::size_t>(cellsA * cellsB), {});
  for (int k = 0; k < static_cast<int>(targets.size()); ++k) {
    const BoardTarget& t = targets[static_cast<std::size_t>(k)];
    // A target reaches 4 dot radii: into the cells around its own.
    const int i0 = static_cast<int>((t.a - 4 * dot - cellA0) / size),
              i1 = static_cast<int>((t.a + 4 * dot - cellA0) / size);
    const int j0 = static_cast<int>((t.b - 4 * dot - cellB0) / size),
              j1 = static_cast<int>((t.b + 4 * dot - cellB0) / size);
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) cells[static_cast<std::size_t>(j * cellsA + i)].push_back(k);
  }
}

// The first target within 4 dot radii decides the grey, so targets should lie at least 8 radii
// apart. With an index only the list of the point's cell is searched, and a point off the grid is
// plain background.
double TargetBoard::ValueAt(double a, double b) const {
  constexpr double kPi = std::numbers::pi;
  const std::vector<int>* near = nullptr;
  if (!cells.empty()) {
    const double size = 8.0 * dot;
    const int i = static_cast<int>(std::floor((a - cellA0) / size)),
              j = static_cast<int>(std::floor((b - cellB0) / size));
    if (i < 0 || j < 0 || i >= cellsA || j >= cellsB) return lightGrey;
    near = &cells[static_cast<std::size_t>(j * cellsA + i)];
  }
  const std::size_t count = near ? near->size() : targets.size();
  for (std::size_t n = 0; n < count; ++n) {
    const BoardTarget& t = targets[near ? static_cast<std::size_t>((*near)[n]) : n];
    // Offsets in hundredths of the dot radius: the dot ends at 100, and a 16-cell ring runs from
    // 200 to 300.
    const double u = (a - t.a) / dot * 100.0, v = (b - t.b) / dot * 100.0;
    const double r2 = u * u + v * v;
    if (r2 > 400.0 * 400.0) continue;
    if (r2 < 100.0 * 100.0) return darkGrey;
    if (t.cells == 0) return lightGrey;
    const double inner = t.cells == 12 ? 225.0 : 200.0, outer = t.cells == 12 ? 375.0 : 300.0;
    if (r2 < inner * inner || r2 >= outer * outer) return lightGrey;
    // Clockwise as seen: the angle falls in (a, b), which has b up.
    double angle = (mirrored ? 1.0 : -1.0) * std::atan2(v, u) - t.rotation * kPi / 180.0;
    // fmod keeps the sign, so one added turn is enough to bring the angle into range.
    angle = std::fmod(angle, 2.0 * kPi);
    if (angle < 0) angle += 2.0 * kPi;
    // A 16-cell ring has 22.5 degrees per cell: a point 100 degrees clockwise from the right is in
    // cell 4, and with rotation 45 it is in cell 2. The limit catches a tiny negative angle that
    // rounds up to a full turn.
    const int cell = std::min(static_cast<int>(angle / (2.0 * kPi / t.cells)), t.cells - 1);
    const auto index = static_cast<std::size_t>(t.code);
    const std::uint8_t dark = t.cells == 16 ? VxRingCodeList16()[index][static_cast<std::size_t>(cell)]
                                            : VxRingCodeList12()[index][static_cast<std::size_t>(cell)];
    return dark ? darkGrey : lightGrey;
  }
  return lightGrey;
}

void TargetBoard::Axes(double A[3], double B[3]) const {
  const double t = tilt * std::numbers::pi / 180.0;
  A[0] = std::cos(t);
  A[1] = std::sin(t);
  A[2] = 0.0;
  B[0] = 0.0;
  B[1] = 0.0;
  B[2] = 1.0;
}

// The plane passes through the origin, so t needs no plane offset. A and B are perpendicular unit
// vectors, which makes the dot products with the hit point its board coordinates. The board has no
// edge: beyond the targets it is light grey.
bool TargetBoard::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  double A[3], B[3];
  Axes(A, B);
  const double n[3] = {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
  const double den = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
  if (std::fabs(den) < 1e-12) return false;
  t = -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]) / den;
  if (t <= 0) return false;
  const double p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
  const double a = p[0] * A[0] + p[1] * A[1] + p[2] * A[2], b = p[0] * B[0] + p[1] * B[1] + p[2] * B[2];
  const auto g = static_cast<std::uint8_t>(ValueAt(a, b));
  colour = VxBgra{g, g, g, 255};
  return true;
}

void TargetBoard::PointAt(double a, double b, double X[3]) const {
  double A[3], B[3];
  Axes(A, B);
  for (int i = 0; i < 3; ++i) X[i] = a * A[i] + b * B[i];
}

// With the default camera and no tilt, a dot of radius 0.035 m appears 0.035 * 24 / 10 = 0.084 mm
// large in radius, or 8.4 pixels.
std::unique_ptr<VxPhoto> BoardPhoto(unsigned int id, const std::filesystem::path& folder, const MatchCamera& camera) {
  const double from[3] = {0.0, -10.0, 0.0}, to[3] = {0.0, 0.0, 0.0};
  std::unique_ptr<VxPhoto> photo = MakePhoto(id, from, to, camera);
  photo->SetName(String((folder / ("board" + std::to_string(id) + ".jpg")).string().c_str()));
  return photo;
}

ImageMap<VxBgra> RenderBoard(const VxPhoto& photo, const TargetBoard& board, const MatchCamera& camera, int samples) {
  ImageMap<VxBgra> image(camera.width, camera.height, false);
  const int h = camera.height;
  // An iteration writes only the pixels of its own row r, so rows can be rendered at the same time
  // without a lock.
  VxParallelFor(VxGetParallelCount(), h, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t r = begin; r < end; ++r)
      for (int x = 0; x < camera.width; ++x) {
        double sum = 0.0;
        for (int j = 0; j < samples; ++j)
          for (int i = 0; i < samples; ++i) {
            VxPoint p(0, 0.0, 0.0);
            // Samples lie at the middles of a samples x samples grid over the pixel's area: with 4
            // the offsets are 0.125, 0.375, 0.625 and 0.875. samples must be at least 1.
            VxPixelAreaToDigitizer(x + (i + 0.5) / samples, static_cast<double>(r) + (j + 0.5) / samples, h, p.X, p.Y);
            photo.ConvertBiko(&p, PixelToBiko);
            double o[3], d[3], t;
            ImageRay(photo, p.X, p.Y, o, d);
            VxBgra c{board.lightGrey, board.lightGrey, board.lightGrey, 255};
            board.Hit(o, d, t, c);
            // Board and background are grey, so one channel stands for all three.
            sum += c.g;
          }
        const auto g = static_cast<std::uint8_t>(std::lround(sum / (samples * samples)));
        image.At(x, static_cast<int>(r)) = VxBgra{g, g, g, 255};
      }
  });
  return image;
}

// Fits the outline because under perspective the centre of the ellipse is in general not the image
// of the dot's centre. Returns false, with u0 and v0 untouched, as soon as one outline point falls
// outside the frame.
bool DotEllipseCentre(const VxPhoto& photo, const TargetBoard& board, const BoardTarget& t, double& u0, double& v0,
                      const MatchCamera& camera) {
  // Least squares of a u^2 + b uv + c v^2 + d u + e v = 1 over 24 points.
  double M[5][6] = {};
  for (int k = 0; k < 24; ++k) {
    const double ang = k * 2.0 * std::numbers::pi / 24;
    double X[3];
    board.PointAt(t.a + board.dot * std::cos(ang), t.b + board.dot * std::sin(ang), X);
    double u, v;
    if (!ProjectToImage(photo, X, camera, u, v)) return false;
    // The last entry is the right-hand side, so M collects the normal equations and their
    // right-hand side in one 5 x 6 array.
    const double row[6] = {u * u, u * v, v * v, u, v, 1.0};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 6; ++j) M[i][j] += row[i] * row[j];
  }
  // Gauss-Jordan elimination with the largest pivot of the column. Rows above the pivot are
  // cleared too, so the unknowns can be read off the diagonal without back substitution.
  for (int i = 0; i < 5; ++i) {
    int p = i;
    for (int k = i + 1; k < 5; ++k)
      if (std::fabs(M[k][i]) > std::fabs(M[p][i])) p = k;
    for (int j = 0; j < 6; ++j) std::swap(M[i][j], M[p][j]);
    for (int k = 0; k < 5; ++k) {
      if (k == i) continue;
      const double f = M[k][i] / M[i][i];
      for (int j = 0; j < 6; ++j) M[k][j] -= f * M[i][j];
    }
  }
  const double a = M[0][5] / M[0][0], b = M[1][5] / M[1][1], c = M[2][5] / M[2][2], d = M[3][5] / M[3][3],
               e = M[4][5] / M[4][4];
  // The centre is where both derivatives vanish: 2a u + b v + d = 0 and b u + 2c v + e = 0. A unit
  // circle about (2, 0) has a = c = -1/3, d = 4/3 and b = e = 0, so den is 4/9 and u0 is (8/9) /
  // (4/9) = 2.
  const double den = 4 * a * c - b * b;
  u0 = (b * e - 2 * c * d) / den;
  v0 = (b * d - 2 * a * e) / den;
  return true;
}

}  // namespace matching_test
