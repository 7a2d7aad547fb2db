#include "match/dense/VxMserExtractor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>

namespace {

constexpr int kLevels = 256;
// Above every grey level: the level of the bottom region and of an empty
// boundary.
constexpr int kAboveAll = kLevels;

// Neighbour order: with 8 connections right, upper right, up, upper left,
// left, lower left, down, lower right; with 4 right, down, left, up.
constexpr int kDx8[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy8[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kDx4[4] = {1, 0, -1, 0};
constexpr int kDy4[4] = {0, 1, 0, -1};

int PixelBound(double pixels) { return pixels >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(pixels); }

}  // namespace

VxMserExtractor::VxMserExtractor(bool eight, int delta, double minArea, double maxArea, double maxVariation,
                                 double minDiversity)
    : m_Eight(eight),
      m_Delta(delta),
      m_MinArea(minArea),
      m_MaxArea(maxArea),
      m_MaxVariation(maxVariation),
      m_MinDiversity(minDiversity) {}

void VxMserExtractor::Extract(const unsigned char* bytes, int width, int height, std::vector<VxMserRegion>& regions) {
  m_LastPoolRecords = 0;
  if (!bytes || width <= 0 || height <= 0) return;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Pixel indices are ints.
  if (pixels > static_cast<std::size_t>(INT_MAX)) return;
  m_MinPixels = PixelBound(width * m_MinArea * height);
  m_MaxPixels = PixelBound(width * m_MaxArea * height);

  const int edges = m_Eight ? 8 : 4;
  const int* dxs = m_Eight ? kDx8 : kDx4;
  const int* dys = m_Eight ? kDy8 : kDy4;
  std::vector<unsigned char> accessible(pixels, 0);
  std::array<std::vector<Boundary>, kLevels> boundary;
  m_Pool.clear();
  m_Pool.reserve(256);
  std::vector<int> stack;
  stack.push_back(NewRegion(kAboveAll, 0));
  int priority = kAboveAll;

  int current = 0, edge = 0, level = bytes[0];
  accessible[0] = 1;
  stack.push_back(NewRegion(level, current));
  for (;;) {
    // Explore the edges of the current pixel; a lower neighbour becomes the
    // current pixel and starts a region of its own.
    const int x = current % width, y = current / width;
    bool descended = false;
    for (; edge < edges; ++edge) {
      const int nx = x + dxs[edge], ny = y + dys[edge];
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      const int neighbour = ny * width + nx;
      if (accessible[static_cast<std::size_t>(neighbour)]) continue;
      accessible[static_cast<std::size_t>(neighbour)] = 1;
      const int neighbourLevel = bytes[neighbour];
      if (neighbourLevel >= level) {
        boundary[static_cast<std::size_t>(neighbourLevel)].push_back(Boundary{neighbour, 0});
        priority = std::min(priority, neighbourLevel);
      } else {
        boundary[static_cast<std::size_t>(level)].push_back(Boundary{current, edge + 1});
        priority = std::min(priority, level);
        current = neighbour;
        edge = 0;
        level = neighbourLevel;
        stack.push_back(NewRegion(level, current));
        descended = true;
        break;
      }
    }
    if (descended) continue;

    VxMserRegion& top = m_Pool[static_cast<std::size_t>(stack.back())];
    const double px = x, py = y;
    ++top.area;
    top.moments[0] += px;
    top.moments[1] += py;
    top.moments[2] += px * px;
    top.moments[3] += px * py;
    top.moments[4] += py * py;

    if (priority == kAboveAll) {
      // Every pixel is in: the top of the stack is the root of the tree.
      ComputeVariation(stack.back());
      Save(stack.back(), regions);
      break;
    }
    std::vector<Boundary>& lowest = boundary[static_cast<std::size_t>(priority)];
    const Boundary next = lowest.back();
    lowest.pop_back();
    while (priority < kAboveAll && boundary[static_cast<std::size_t>(priority)].empty()) ++priority;
    current = next.pixel;
    edge = next.edge;
    const int nextLevel = bytes[current];
    if (nextLevel != level) {
      level = nextLevel;
      ProcessStack(level, current, stack);
    }
  }
  m_LastPoolRecords = m_Pool.size();
  m_Pool.clear();
}

int VxMserExtractor::NewRegion(int level, int pixel) {
  VxMserRegion region;
  region.level = level;
  region.pixel = pixel;
  region.variation = std::numeric_limits<double>::infinity();
  m_Pool.push_back(region);
  return static_cast<int>(m_Pool.size() - 1);
}

void VxMserExtractor::Merge(int parent, int child) {
  VxMserRegion& p = m_Pool[static_cast<std::size_t>(parent)];
  VxMserRegion& c = m_Pool[static_cast<std::size_t>(child)];
  p.area += c.area;
  for (int i = 0; i < 5; ++i) p.moments[i] += c.moments[i];
  c.parent = parent;
  c.next = p.child;
  p.child = child;
}

void VxMserExtractor::ProcessStack(int level, int pixel, std::vector<int>& stack) {
  // The regions below the new level are closed: each goes into the next
  // region of the stack, or into a new region of the new level when the
  // stack's next region lies above it.
  do {
    const int top = stack.back();
    stack.pop_back();
    if (level < m_Pool[static_cast<std::size_t>(stack.back())].level) {
      const int region = NewRegion(level, pixel);
      stack.push_back(region);
      Merge(region, top);
      return;
    }
    Merge(stack.back(), top);
  } while (level > m_Pool[static_cast<std::size_t>(stack.back())].level);
}

// Regions are visited before their children; a child lies at least one
// level below its parent, so the recursion is at most 257 deep.
void VxMserExtractor::ComputeVariation(int index) {
  VxMserRegion& region = m_Pool[static_cast<std::size_t>(index)];
  int reached = index;
  for (int up = region.parent;
       up != VxMserRegion::kNone && m_Pool[static_cast<std::size_t>(up)].level <= region.level + m_Delta;
       up = m_Pool[static_cast<std::size_t>(up)].parent)
    reached = up;
  region.variation = static_cast<double>(m_Pool[static_cast<std::size_t>(reached)].area - region.area) / region.area;
  const bool mayBeStable = (region.parent == VxMserRegion::kNone ||
                            region.variation <= m_Pool[static_cast<std::size_t>(region.parent)].variation) &&
                           region.area >= m_MinPixels && region.area <= m_MaxPixels &&
                           region.variation <= m_MaxVariation;
  for (int child = region.child; child != VxMserRegion::kNone; child = m_Pool[static_cast<std::size_t>(child)].next) {
    ComputeVariation(child);
    if (mayBeStable && region.variation < m_Pool[static_cast<std::size_t>(child)].variation) region.stable = true;
  }
  if (region.child == VxMserRegion::kNone && mayBeStable) region.stable = true;
}

bool VxMserExtractor::NoMoreStableBelow(int index, double variation, int maxChildArea) const {
  const VxMserRegion& region = m_Pool[static_cast<std::size_t>(index)];
  if (region.area <= maxChildArea) return true;
  if (region.stable && region.variation < variation) return false;
  for (int child = region.child; child != VxMserRegion::kNone; child = m_Pool[static_cast<std::size_t>(child)].next)
    if (!NoMoreStableBelow(child, variation, maxChildArea)) return false;
  return true;
}

void VxMserExtractor::Save(int index, std::vector<VxMserRegion>& regions) {
  VxMserRegion& region = m_Pool[static_cast<std::size_t>(index)];
  if (region.stable) {
    // A stable ancestor of little more area, or a stable descendant of not
    // much less, that varies less wins over this region.
    const int minParentArea = static_cast<int>(region.area / (1.0 - m_MinDiversity) + 0.5);
    for (int up = region.parent; up != VxMserRegion::kNone && m_Pool[static_cast<std::size_t>(up)].area < minParentArea;
         up = m_Pool[static_cast<std::size_t>(up)].parent) {
      const VxMserRegion& ancestor = m_Pool[static_cast<std::size_t>(up)];
      if (ancestor.stable && ancestor.variation <= region.variation) {
        region.stable = false;
        break;
      }
    }
    if (region.stable) {
      const int maxChildArea = static_cast<int>(region.area * (1.0 - m_MinDiversity) + 0.5);
      if (!NoMoreStableBelow(index, region.variation, maxChildArea)) region.stable = false;
    }
    if (region.stable) {
      VxMserRegion copy = region;
      copy.parent = copy.child = copy.next = VxMserRegion::kNone;
      regions.push_back(copy);
    }
  }
  for (int child = region.child; child != VxMserRegion::kNone; child = m_Pool[static_cast<std::size_t>(child)].next)
    Save(child, regions);
}
