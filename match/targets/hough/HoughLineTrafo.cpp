/*
 * Finds straight lines in an edge map by random voting, cuts them into supported segments and
 * picks a corner from their crossings. Run drives the steps in a fixed order, because they hand
 * data on through members: the edge points feed the search, the search leaves lines in normal
 * form, ExtractSegments clips those to the map, and IntersectLines reads the clipped lines. The
 * search shrinks the point list as lines are accepted, and UpdateBounds keeps the bounding box in
 * step with it.
 */
#include "match/targets/hough/HoughLineTrafo.h"

#include "core/base/VxDifftime.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxCad2LinesMatch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

std::atomic<bool> g_busy{false};

// Clears the busy flag when a run ends, also by an exception.
struct BusyRelease {
  ~BusyRelease() { g_busy.store(false); }
};

// Crossings on a border count up to this far outside it (rounding).
constexpr double kBorderSlack = 1e-6;

VxPoint3d Point3(const VxPoint2d& p) { return VxPoint3d(p.x, p.y, 0.0); }

// Where the lines through the two segments cross; false when they are
// parallel within 0.1 degree.
bool Crossing(const VxLine2d& a, const VxLine2d& b, VxPoint2d& at) {
  const VxCad2LinesMatch match(Point3(a.start), Point3(a.end), Point3(b.start), Point3(b.end), 0.0, 0.0, 0.1,
                               VxCad2LinesMatch::Space);
  if (!match.IsValid() || match.m_bParallel) return false;
  at = VxPoint2d(match.m_Match1.x, match.m_Match1.y);
  return true;
}

bool InsideClosed(const VxPoint2d& p, int width, int height) {
  return p.x >= -kBorderSlack && p.x <= width + kBorderSlack && p.y >= -kBorderSlack && p.y <= height + kBorderSlack;
}

double SquaredDistance(double ax, double ay, double bx, double by) {
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

}  // namespace

HoughResult::~HoughResult() = default;

VxLine2d HoughResult::ToLine() const {
  // (sin, -cos) is at right angles to the normal (cos, sin) and has length 1, so the two points
  // stay distinct even when rho is 0. For rho 10 and angle 0 the line runs from (10, 0) to (10,
  // -1), the vertical x = 10.
  const double px = m_Rho * std::cos(m_Angle), py = m_Rho * std::sin(m_Angle);
  return VxLine2d(px, py, px + std::sin(m_Angle), py - std::cos(m_Angle));
}

bool HoughResult::ClipToImage(int width, int height, VxLine2d& clipped) const {
  const VxLine2d line = ToLine();
  const VxLine2d borders[4] = {VxLine2d(0, 0, width, 0), VxLine2d(width, 0, width, height),
                               VxLine2d(width, height, 0, height), VxLine2d(0, height, 0, 0)};
  std::vector<VxPoint2d> kept;
  for (const VxLine2d& border : borders) {
    VxPoint2d at;
    if (!Crossing(line, border, at) || !InsideClosed(at, width, height)) continue;
    at.x = std::clamp(at.x, 0.0, static_cast<double>(width));
    at.y = std::clamp(at.y, 0.0, static_cast<double>(height));
    // A line through a corner meets two borders at the same place. Without this test that corner
    // could fill both ends, and the result would have no length.
    const bool known = std::any_of(kept.begin(), kept.end(),
                                   [&](const VxPoint2d& k) { return SquaredDistance(k.x, k.y, at.x, at.y) <= 0.25; });
    if (!known) kept.push_back(at);
  }
  if (kept.size() < 2) return false;
  clipped = VxLine2d(kept[0], kept[1]);
  return true;
}

void VxNormalFormOfPoints(const VxIntPt2d& a, const VxIntPt2d& b, double& rho, double& angle) {
  const VxIntPt2d& p = b.x < a.x ? b : a;
  const VxIntPt2d& q = b.x < a.x ? a : b;
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double length2 = dx * dx + dy * dy;
  // t is where the perpendicular from the origin meets p + t (q - p); equal points have no
  // direction and use p itself. For (0, 10) and (10, 0), t = 100 / 200 = 0.5, the foot is (5, 5),
  // rho about 7.07 and the angle 45 degrees.
  const double t = length2 > 0.0 ? -(p.x * dx + p.y * dy) / length2 : 0.0;
  const double fx = p.x + t * dx, fy = p.y + t * dy;
  rho = std::hypot(fx, fy);
  // With rho 0 the foot is the origin and carries no direction, so the angle comes from (-dy, dx),
  // the normal of the line.
  angle = rho == 0.0 ? std::atan2(dx, -dy) : std::atan2(fy, fx);
}

void VxListLinePixels(const VxLine2d& line, std::vector<VxIntPt2d>& pixels) {
  pixels.clear();
  VxPoint2d from = line.start, to = line.end;
  if (from.x > to.x) std::swap(from, to);
  int x = static_cast<int>(from.x), y = static_cast<int>(from.y);
  const int endX = static_cast<int>(to.x), endY = static_cast<int>(to.y);
  const int dx = static_cast<int>(to.x - from.x), dy = static_cast<int>(to.y - from.y);
  const int ady = std::abs(dy), sy = dy < 0 ? -1 : 1;
  // error holds the distance from the ideal line times 2 dx (2 ady in the steep branch), which
  // keeps the stepping in integers. A step follows once it passes half a pixel: with dx = 4 and
  // ady = 1 it runs 2, 4, 6, so y changes at the third column and error falls to -2.
  int error = 0;
  pixels.emplace_back(x, y);
  if (ady <= dx) {
    while (x < endX) {
      ++x;
      error += 2 * ady;
      if (error > dx) {
        y += sy;
        error -= 2 * dx;
      }
      pixels.emplace_back(x, y);
    }
  } else {
    while (y != endY) {
      y += sy;
      error += 2 * dx;
      if (error > ady) {
        ++x;
        error -= 2 * ady;
      }
      pixels.emplace_back(x, y);
    }
  }
}

HoughLineTrafo::HoughLineTrafo() = default;
HoughLineTrafo::~HoughLineTrafo() = default;

void HoughLineTrafo::SetUp(int nbrLines, int minLineLength, bool findNearestCorner) {
  m_NbrLines = nbrLines;
  m_MinLineLength = minLineLength;
  m_FindNearestCorner = findNearestCorner;
}

void HoughLineTrafo::SetResolution(double distance, double angleDegrees) {
  m_DistanceResolution = distance;
  m_AngleResolution = angleDegrees;
}

bool HoughLineTrafo::IsBusy() { return g_busy.load(); }

void HoughLineTrafo::Run(const ImageMap<unsigned char>& edgeMap, int pixelCount) {
  // The exchange reads and sets the flag in one step, so two threads cannot both see it free. The
  // release object is built after this test: were it built before, a run turned away here would
  // clear the flag of the run still working.
  if (g_busy.exchange(true)) return;
  const BusyRelease release;
  VxSrand(1);
  if (!CollectEdgePoints(edgeMap, pixelCount)) return;
  InitAccumulator(edgeMap.GetWidth(), edgeMap.GetHeight());
  FindLines();
  ExtractSegments(edgeMap);
  IntersectLines();
}

bool HoughLineTrafo::CollectEdgePoints(const ImageMap<unsigned char>& edgeMap, int pixelCount) {
  if (pixelCount <= 0) {
    pixelCount = 0;
    for (std::size_t i = 0; i < edgeMap.CellCount(); ++i) pixelCount += edgeMap[i] != 0;
    if (pixelCount == 0) return false;
  }
  m_EdgePoints.clear();
  m_EdgePoints.reserve(static_cast<std::size_t>(pixelCount) + 1);
  for (int row = 0; row < edgeMap.GetHeight(); ++row)
    for (int col = 0; col < edgeMap.GetWidth(); ++col)
      if (edgeMap.At(col, row) != 0) m_EdgePoints.emplace_back(col, row);
  UpdateBounds();
  return true;
}

void HoughLineTrafo::InitAccumulator(int width, int height) {
  m_Width = width;
  m_Height = height;
  m_Accumulator.clear();
  // The diagonal bounds rho, so this is the number of distance cells per angle, the stride of the
  // accumulator key. For 640 x 480 at 0.5 pixel it is 800 / 0.5 = 1600.
  m_RhoCells = static_cast<int>(std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height) /
                                m_DistanceResolution);
  m_ThetaCells = static_cast<int>(360.0 / m_AngleResolution);
}

void HoughLineTrafo::FindLines() {
  // A minimum length of 50 asks for 200 votes. The product must fit 16 bits, so lengths up to
  // 16383 are usable.
  m_VoteThreshold = static_cast<std::uint16_t>(m_MinLineLength * 4);
  const long long threshold = m_VoteThreshold;
  const long long limit =
      static_cast<long long>(m_EdgePoints.size()) * threshold * static_cast<long long>(m_NbrLines) / 5;
  VxDifftime stopwatch;
  for (long long iteration = 0; iteration < limit; ++iteration) {
    const long long remaining = static_cast<long long>(m_EdgePoints.size());
    if (remaining <= 2 * threshold) break;
    if (remaining <= 3 * threshold && static_cast<long long>(m_FoundLines.size()) >= m_NbrLines) break;
    // After a line is accepted, the votes cast so far may stem from points that have just been
    // removed, so voting starts afresh.
    if (TryRandomLine()) m_Accumulator.clear();
    if (stopwatch.CurrentValue() > 0.4) break;
  }
}

bool HoughLineTrafo::TryRandomLine() {
  std::size_t first = 0, second = 0;
  if (!PickPointPair(first, second)) return false;
  double rho = 0.0, angle = 0.0;
  VxNormalFormOfPoints(m_EdgePoints[first], m_EdgePoints[second], rho, angle);
  // Both indices are cut to whole cells and packed into one key. Rho 7.07 and 45 degrees give 14
  // and 90, at stride 1600 the key 14 + 90 x 1600 = 144014. Negative angles can give negative
  // keys, which the map holds too; a new key starts at 0 votes.
  const int distanceIndex = static_cast<int>(rho / m_DistanceResolution);
  const int angleIndex = static_cast<int>(angle / std::numbers::pi * 180.0 / m_AngleResolution);
  std::uint16_t& votes = m_Accumulator[distanceIndex + angleIndex * m_RhoCells];
  ++votes;
  if (votes < m_VoteThreshold) return false;
  // The accepted line takes rho and angle of the pair that cast the last vote, not the middle of
  // the cell.
  const HoughResult found(rho, angle);
  RemoveLinePoints(found);
  m_FoundLines.push_back(found);
  return true;
}

bool HoughLineTrafo::PickPointPair(std::size_t& first, std::size_t& second) {
  const std::size_t n = m_EdgePoints.size();
  if (n < 2) return false;
  // No pair can be sqrt(7) apart when the bounding box is smaller.
  const long long spanX = m_MaxX - m_MinX, spanY = m_MaxY - m_MinY;
  if (spanX * spanX + spanY * spanY < 7) return false;
  auto draw = [n] {
    const long long i = static_cast<long long>(VxRand() / 32767.0 * static_cast<double>(n));
    return static_cast<std::size_t>(std::clamp<long long>(i, 0, static_cast<long long>(n) - 1));
  };
  for (int attempt = 0; attempt < 10000; ++attempt) {
    first = draw();
    second = draw();
    const long long dx = m_EdgePoints[first].x - m_EdgePoints[second].x;
    const long long dy = m_EdgePoints[first].y - m_EdgePoints[second].y;
    // Points close together fix the direction badly. Offsets (2, 1) give 5 and are drawn again,
    // (2, 2) give 8 and pass.
    if (dx * dx + dy * dy >= 7) return true;
  }
  return false;
}

void HoughLineTrafo::RemoveLinePoints(const HoughResult& line) {
  const VxLine2d l = line.ToLine();
  std::erase_if(m_EdgePoints, [&l](const VxIntPt2d& p) {
    double offset = 0.0;
    l.DistanceFromP1(static_cast<double>(p.x), static_cast<double>(p.y), &offset);
    return std::fabs(offset) <= 0.5;
  });
  // PickPointPair relies on these bounds to give up early rather than spend 10000 draws on a small
  // remnant.
  UpdateBounds();
}

void HoughLineTrafo::UpdateBounds() {
  m_MinX = m_MinY = 0;
  m_MaxX = m_MaxY = -1;
  if (m_EdgePoints.empty()) return;
  m_MinX = m_MaxX = m_EdgePoints.front().x;
  m_MinY = m_MaxY = m_EdgePoints.front().y;
  for (const VxIntPt2d& p : m_EdgePoints) {
    m_MinX = std::min(m_MinX, p.x);
    m_MaxX = std::max(m_MaxX, p.x);
    m_MinY = std::min(m_MinY, p.y);
    m_MaxY = std::max(m_MaxY, p.y);
  }
}

// The window reaches two cells back and one forward. A clipped line may touch x = width, one past
// the last column; the limits then still leave the columns width - 2 and width - 1 to search.
bool HoughLineTrafo::IsSupported(const ImageMap<unsigned char>& edgeMap, int x, int y) const {
  for (int row = std::max(0, y - 2); row <= std::min(y + 1, edgeMap.GetHeight() - 1); ++row)
    for (int col = std::max(0, x - 2); col <= std::min(x + 1, edgeMap.GetWidth() - 1); ++col)
      if (edgeMap.At(col, row) != 0) return true;
  return false;
}

void HoughLineTrafo::AddSegment(const VxIntPt2d& from, const VxIntPt2d& to) {
  const VxLine2d segment(from.x, from.y, to.x, to.y);
  if (segment.length() > 5.0) m_Segments.push_back(segment);
}

int HoughLineTrafo::ExtractSegments(const ImageMap<unsigned char>& edgeMap) {
  m_Lines.clear();
  m_Segments.clear();
  std::vector<VxIntPt2d> pixels;
  for (const HoughResult& found : m_FoundLines) {
    VxLine2d clipped;
    if (!found.ClipToImage(m_Width, m_Height, clipped)) continue;
    VxListLinePixels(clipped, pixels);
    m_Lines.push_back(clipped);
    // A segment runs from its first supported pixel to the first
    // unsupported one; one still open at the end of the line ends at its
    // last supported pixel (an edge that reaches the border).
    bool open = false;
    VxIntPt2d start, last;
    for (const VxIntPt2d& p : pixels) {
      if (IsSupported(edgeMap, p.x, p.y)) {
        if (!open) start = p;
        open = true;
        last = p;
      } else if (open) {
        AddSegment(start, p);
        open = false;
      }
    }
    if (open) AddSegment(start, last);
  }
  return static_cast<int>(m_Segments.size());
}

// The corner keeps its previous value when no two lines cross inside the map; the return value 0
// tells the caller.
int HoughLineTrafo::IntersectLines() {
  m_Intersections.clear();
  for (std::size_t i = 0; i < m_Lines.size(); ++i)
    for (std::size_t j = i + 1; j < m_Lines.size(); ++j) {
      VxPoint2d at;
      if (Crossing(m_Lines[i], m_Lines[j], at) && at.x >= 0.0 && at.x <= m_Width && at.y >= 0.0 && at.y <= m_Height)
        m_Intersections.emplace_back(at.x, at.y);
    }
  if (m_Intersections.empty()) return 0;
  // The intersection nearest the middle (the first of equal distances).
  const double midX = m_Width / 2, midY = m_Height / 2;
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < m_Intersections.size(); ++i)
    if (SquaredDistance(m_Intersections[i].first, m_Intersections[i].second, midX, midY) <
        SquaredDistance(m_Intersections[nearest].first, m_Intersections[nearest].second, midX, midY))
      nearest = i;
  m_CornerX = m_Intersections[nearest].first;
  m_CornerY = m_Intersections[nearest].second;
  if (!m_FindNearestCorner) {
    double sumX = 0.0, sumY = 0.0;
    int n = 0;
    for (const auto& [x, y] : m_Intersections)
      if (SquaredDistance(x, y, m_CornerX, m_CornerY) <= 25.0) {
        sumX += x;
        sumY += y;
        ++n;
      }
    // n is at least 1, because the nearest intersection is at distance 0 from itself. With (100,
    // 100) nearest, (103, 104) is at squared distance 25 and counts, (110, 100) does not, and the
    // corner is (101.5, 102).
    m_CornerX = sumX / n;
    m_CornerY = sumY / n;
  }
  return static_cast<int>(m_Intersections.size());
}
