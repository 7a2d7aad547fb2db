// Randomised Hough transform for ellipses.
#include "match/targets/ellipse/VxHoughEllipseDetector.h"

#include "core/base/VxPathHelpers.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "match/features/VxDetectFeaturePoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Chain limits: more than 12 pixels and extents above 8 in x and y.
constexpr int kMinChainPixels = 12;
constexpr int kMinChainExtent = 8;
constexpr int kMaxPasses = 6;
constexpr double kSampleTolerance = 2.0;
constexpr double kInlierTolerance = 1.55;
constexpr double kMinMinorAxis = 5.5;
constexpr double kMinPerimeterCover = 0.61;
constexpr int kRefineRounds = 2;

// Boxes in the detector's convention have their centre on the half-pixel
// grid (pixel x covers x ... x + 1): a pixel is tested at its centre.
bool IsPixelOnEllipse(const VxEllipseBox& e, const VxPoint2f& pixel, double tolerance) {
  return e.IsPointOnEllipse(pixel.x + 0.5f, pixel.y + 0.5f, tolerance);
}

int DetectionThreads() { return std::max(1, VxDetectFeaturePoints::GetNbrCPU()); }

}  // namespace

VxHoughEllipseDetector::VxHoughEllipseDetector(const ImageMap<unsigned char>& edges) { m_edgeImage.CopyFrom(edges); }

VxHoughEllipseDetector::VxHoughEllipseDetector(ImageMap<VxBgra>* image) { DetectEllipses(image); }

VxHoughEllipseDetector::~VxHoughEllipseDetector() = default;

void VxHoughEllipseDetector::NotifyProgress(int) {}

void VxHoughEllipseDetector::DetectEllipses(ImageMap<VxBgra>* image) {
  VxSrand(m_seed);
  m_image = image;
  m_ellipses.clear();
  NotifyProgress(20);
  CreateEdgeImage();
  if (!m_dbgEdgeImageFilename.empty()) DbgSaveEdgeImage(m_dbgEdgeImageFilename);
  NotifyProgress(30);
  if (m_image && !m_image->IsEmpty()) m_subPixelEdge.SetImage(*m_image);
  RandomHoughTransform();
  m_subPixelEdge.Clear();
  NotifyProgress(40);
}

bool VxHoughEllipseDetector::CreateEdgeImage() {
  const int threads = DetectionThreads();
  m_edgeImage.m_markRegions = true;
  if (m_image && !m_image->IsEmpty()) {
    m_edgeImage.CreateFromImage(*m_image, m_greyRegions, threads);
  } else {
    m_edgeImage.Create(0, 0, false);
    m_edgeImage.m_edgeCount = 0;
  }
  m_edgeImage.KeepInsideRegions(m_edgeRegions, threads);
  m_edgeImage.ExtractChains(kMinChainPixels, kMinChainExtent, kMinChainExtent);
  return true;
}

std::size_t VxHoughEllipseDetector::ChainPixelCount() const {
  std::size_t n = 0;
  for (const VxEdgeChain& chain : m_edgeImage.m_chains) n += chain.size();
  return n;
}

void VxHoughEllipseDetector::RandomHoughTransform() {
  m_ellipses.clear();
  MakeChainBounds();
  const double start = static_cast<double>(ChainPixelCount());
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    RandomHoughTransformStep();
    if (static_cast<double>(ChainPixelCount()) < 0.1 * start) break;
  }
}

int VxHoughEllipseDetector::SampleCount(std::size_t n) {
  return static_cast<int>(std::ceil(3.5 * static_cast<double>(n)));
}

int VxHoughEllipseDetector::PixelDistanceSq(VxPixelIndex a, VxPixelIndex b, int width) {
  const VxPixelIndex dx = a % width - b % width, dy = a / width - b / width;
  return static_cast<int>(dx * dx + dy * dy);
}

VxPoint2f VxHoughEllipseDetector::PointOf(VxPixelIndex index) const {
  const int w = m_edgeImage.GetWidth();
  return {static_cast<float>(index % w), static_cast<float>(index / w)};
}

void VxHoughEllipseDetector::MakeChainBounds() {
  const VxPixelIndex w = std::max(1, m_edgeImage.GetWidth());
  m_chainBounds.clear();
  m_chainBounds.reserve(m_edgeImage.m_chains.size());
  for (const VxEdgeChain& chain : m_edgeImage.m_chains) {
    ChainBounds b{w, std::numeric_limits<VxPixelIndex>::max(), -1, -1};
    for (VxPixelIndex i : chain) {
      const VxPixelIndex x = i % w, y = i / w;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
    m_chainBounds.push_back(b);
  }
}

bool VxHoughEllipseDetector::ChainReaches(std::size_t c, double xMin, double yMin, double xMax, double yMax) const {
  // Pixels are tested at their centres (x + 0.5, y + 0.5), bounds included.
  const ChainBounds& b = m_chainBounds[c];
  return static_cast<double>(b.x1) + 0.5 >= xMin && static_cast<double>(b.x0) + 0.5 <= xMax &&
         static_cast<double>(b.y1) + 0.5 >= yMin && static_cast<double>(b.y0) + 0.5 <= yMax;
}

void VxHoughEllipseDetector::RandomHoughTransformStep() {
  if (m_chainBounds.size() != m_edgeImage.m_chains.size()) MakeChainBounds();
  const int w = m_edgeImage.GetWidth();
  std::vector<VxPoint2f> sample(6), points;
  std::array<unsigned int, 6> positions{};
  // Per chain: the centre key of every accepted sample and its six pixels;
  // only the winner's voters are gathered into a set.
  std::vector<VxPixelIndex> keys, pixels;
  // Chains can shrink while the loop runs (an accepted ellipse takes its
  // pixels off every chain), so each is looked at by index.
  for (std::size_t c = 0; c < m_edgeImage.m_chains.size(); ++c) {
    const std::size_t n = m_edgeImage.m_chains[c].size();
    if (n <= static_cast<std::size_t>(kMinChainPixels)) continue;
    VoteMap votes;
    keys.clear();
    pixels.clear();
    const std::vector<VxPixelIndex> v(m_edgeImage.m_chains[c].begin(), m_edgeImage.m_chains[c].end());
    points.resize(n);
    for (std::size_t k = 0; k < n; ++k) points[k] = PointOf(v[k]);
    const int samples = SampleCount(n);
    for (int s = 0; s < samples; ++s) {
      DrawSample(static_cast<unsigned int>(n), positions);
      for (std::size_t k = 0; k < 6; ++k) sample[k] = points[positions[k]];
      const VxBox2D box = VxFitSampleEllipse(sample);
      if (!IsEllipseInsideImage(box)) continue;
      // Most samples of noise leave the ellipse's bounding square, which
      // needs none of its trigonometry: the test on the foci only follows.
      double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
      VxEllipseBox::BoundingSquare(box, xMin, yMin, xMax, yMax);
      if (!std::all_of(sample.begin(), sample.end(), [&](const VxPoint2f& p) {
            const float x = p.x + 0.5f, y = p.y + 0.5f;
            return !(x < xMin || x > xMax || y < yMin || y > yMax);
          }))
        continue;
      const VxEllipseBox ellipse(box, false);
      if (!std::all_of(sample.begin(), sample.end(),
                       [&](const VxPoint2f& p) { return IsPixelOnEllipse(ellipse, p, kSampleTolerance); }))
        continue;
      const VxPixelIndex key =
          static_cast<VxPixelIndex>(std::trunc(box.cy)) * w + static_cast<VxPixelIndex>(std::trunc(box.cx));
      ++votes[key];
      keys.push_back(key);
      for (unsigned int position : positions) pixels.push_back(v[position]);
    }
    const auto winner = IsEllipseDetected(votes);
    if (winner == votes.end()) continue;
    std::set<VxPixelIndex> voters;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (keys[k] == winner->first) voters.insert(pixels.begin() + 6 * k, pixels.begin() + 6 * (k + 1));
    FineScanEllipse(voters);
  }
}

void VxHoughEllipseDetector::DrawSample(unsigned int n, std::array<unsigned int, 6>& positions) {
  // Six distinct positions, ascending, drawn as a fresh random index
  // generator draws a subset (VxGenerateRandomIndex::DrawSubset): the same
  // draws of the thread's sequence, without the generator's sets. The
  // thread's generator (VxRand) is stepped here on a copy of its state.
  std::uint32_t state = VxRandState();
  const auto next = [&state]() -> std::uint64_t {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFFu;
  };
  // VxGenerateRandomIndex::DrawIndex: 15 bits per number drawn, a draw at
  // or above the largest multiple of n below the range is drawn again.
  const int numbers = VxGenerateRandomIndex::DrawsPerNumber(n);
  const std::uint64_t range = std::uint64_t{1} << (15 * numbers), limit = range - range % n;
  const auto drawIndex = [&]() -> unsigned int {
    for (;;) {
      std::uint64_t r = 0;
      for (int i = 0; i < numbers; ++i) r = (r << 15) | next();
      if (r < limit) return static_cast<unsigned int>(r % n);
    }
  };
  int count = 0;
  const auto drawn = [&](unsigned int p) {
    for (int k = 0; k < count; ++k)
      if (positions[static_cast<std::size_t>(k)] == p) return true;
    return false;
  };
  for (int draws = 0; count < 6; ++draws) {
    if (draws == VxGenerateRandomIndex::kMaxDrawsPerSubset) {
      for (unsigned int i = 0; count < 6; ++i)
        if (!drawn(i)) positions[static_cast<std::size_t>(count++)] = i;
      break;
    }
    const unsigned int p = drawIndex();
    if (!drawn(p)) positions[static_cast<std::size_t>(count++)] = p;
  }
  VxSrand(state);
  // Insertion sort of the six (distinct) positions.
  for (std::size_t i = 1; i < positions.size(); ++i)
    for (std::size_t k = i; k > 0 && positions[k] < positions[k - 1]; --k) std::swap(positions[k], positions[k - 1]);
}

VxHoughEllipseDetector::VoteMap::const_iterator VxHoughEllipseDetector::IsEllipseDetected(const VoteMap& votes) const {
  if (votes.empty()) return votes.end();
  if (votes.size() == 1) return votes.begin()->second >= 3 ? votes.begin() : votes.end();
  // The ranking: counts, largest first, each count with the centre of the
  // smallest index that has it.
  std::map<int, VoteMap::const_iterator, std::greater<int>> ranking;
  for (auto it = votes.begin(); it != votes.end(); ++it) ranking.emplace(it->second, it);
  const auto best = ranking.begin()->second;
  const int w = std::max(1, m_edgeImage.GetWidth());
  int sum = 0, farther = 0;
  bool fartherSeen = false;
  for (const auto& [count, it] : ranking) {
    if (PixelDistanceSq(best->first, it->first, w) <= 2) {
      sum += count;
    } else if (!fartherSeen) {
      farther = count;
      fartherSeen = true;
    }
  }
  return sum >= 3 && sum > 1.5 * farther ? best : votes.end();
}

bool VxHoughEllipseDetector::FineScanEllipse(const std::set<VxPixelIndex>& voters) {
  std::vector<VxPoint2f> points;
  points.reserve(voters.size());
  for (VxPixelIndex i : voters) points.push_back(PointOf(i));
  const VxEllipseBox e(VxFitEllipse(points), false);
  if (std::min(e.Box().width, e.Box().height) <= kMinMinorAxis) return false;
  std::vector<VxPoint2f> inliers;
  std::set<VxPixelIndex> inlierIndices;
  CollectInliers(e, inliers, inlierIndices);
  if (static_cast<double>(inliers.size()) < kMinPerimeterCover * e.Perimeter()) return true;
  // The voters are a few dozen pixels: their fit can lie so far off that the
  // narrow band misses part of the edge on one side. The refit to the
  // inliers is taken as the band of a second collection, whose refit is
  // stored (without further checks).
  VxBox2D refit = VxFitEllipse(inliers);
  std::vector<VxPoint2f> band = std::move(inliers);
  for (int round = 0; round < kRefineRounds; ++round) {
    std::vector<VxPoint2f> more;
    CollectInliers(VxEllipseBox(refit, false), more, inlierIndices);
    if (more.size() < 6) break;
    refit = VxFitEllipse(more);
    band = std::move(more);
  }
  m_ellipses.push_back(SubPixelFit(band, refit));
  // Only chains that reach the inliers' bounds can hold them.
  const int w = std::max(1, m_edgeImage.GetWidth());
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (VxPixelIndex i : inlierIndices) {
    x0 = std::min(x0, static_cast<double>(i % w) + 0.5);
    x1 = std::max(x1, static_cast<double>(i % w) + 0.5);
    y0 = std::min(y0, static_cast<double>(i / w) + 0.5);
    y1 = std::max(y1, static_cast<double>(i / w) + 0.5);
  }
  for (std::size_t c = 0; c < m_edgeImage.m_chains.size(); ++c)
    if (ChainReaches(c, x0, y0, x1, y1))
      for (VxPixelIndex i : inlierIndices) m_edgeImage.m_chains[c].erase(i);
  return true;
}

VxBox2D VxHoughEllipseDetector::SubPixelFit(const std::vector<VxPoint2f>& band, const VxBox2D& pixelFit) const {
  if (m_subPixelEdge.IsEmpty()) return pixelFit;
  std::vector<VxPoint2f> edges;
  edges.reserve(band.size());
  for (const VxPoint2f& p : band) {
    VxPoint2f fine;
    if (m_subPixelEdge.Refine(static_cast<int>(p.x), static_cast<int>(p.y), fine)) edges.push_back(fine);
  }
  // Too few crossings refined (an outline at the border, a faint edge): the
  // fit to the pixels stands.
  if (edges.size() < 6 || 2 * edges.size() < band.size()) return pixelFit;
  const VxBox2D fine = VxFitEllipse(edges);
  return fine.width > 0.0f && fine.height > 0.0f ? fine : pixelFit;
}

void VxHoughEllipseDetector::CollectInliers(const VxEllipseBox& e, std::vector<VxPoint2f>& points,
                                            std::set<VxPixelIndex>& indices) const {
  for (std::size_t c = 0; c < m_edgeImage.m_chains.size(); ++c) {
    // A pixel outside the ellipse's bounding square is never on it.
    if (c < m_chainBounds.size() && !ChainReaches(c, e.XMin(), e.YMin(), e.XMax(), e.YMax())) continue;
    const VxEdgeChain& chain = m_edgeImage.m_chains[c];
    for (VxPixelIndex i : chain) {
      const VxPoint2f p = PointOf(i);
      if (!IsPixelOnEllipse(e, p, kInlierTolerance)) continue;
      points.push_back(p);
      indices.insert(i);
    }
  }
}

bool VxHoughEllipseDetector::IsEllipseInsideImage(const VxBox2D& box) const {
  const double w = m_edgeImage.GetWidth(), h = m_edgeImage.GetHeight();
  const double limit = std::max(0.25 * w, 0.25 * h);
  const double cx = std::trunc(box.cx), cy = std::trunc(box.cy);
  return cx >= 0.0 && cx <= w && cy >= 0.0 && cy <= h && box.width >= 5.0 && box.width <= limit && box.height >= 5.0 &&
         box.height <= limit;
}

void VxHoughEllipseDetector::SuperImposeDetecedEllipses() {
  if (!m_image || m_image->IsEmpty()) return;
  const VxBgra red{0, 0, 255, 255}, blue{255, 0, 0, 255}, green{0, 255, 0, 255};
  const int w = m_image->GetWidth(), h = m_image->GetHeight();
  auto paint = [&](double x, double y, const VxBgra& colour) {
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0 || x >= w || y >= h) return;
    m_image->At(static_cast<int>(x), static_cast<int>(y)) = colour;
  };
  for (const VxBox2D& box : m_ellipses) {
    const VxEllipseBox e(box, false);
    std::vector<VxPoint2d> outline;
    e.SampleOutline(0.0, 360.0, outline, 9);
    for (const VxPoint2d& p : outline)
      if (p.x > 0.0 && p.y > 0.0) paint(p.x, p.y, red);
    const double cx = box.cx, cy = box.cy;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {0, 0}, {1, 0}, {0, -1}, {0, 1}}) paint(cx + dx, cy + dy, red);
    paint(e.Vertex(0).x, e.Vertex(0).y, blue);
    paint(e.Vertex(2).x, e.Vertex(2).y, blue);
    paint(e.Vertex(1).x, e.Vertex(1).y, green);
    paint(e.Vertex(3).x, e.Vertex(3).y, green);
    paint(e.Focus(0).x, e.Focus(0).y, red);
    paint(e.Focus(1).x, e.Focus(1).y, red);
  }
}

void VxHoughEllipseDetector::SetDbgEdgeImageFilename(const std::string& name) {
  if (name.empty()) {
    m_dbgEdgeImageFilename.clear();
    return;
  }
  String path(name.c_str());
  VxChangeFileExtension(path, "pgm");
  m_dbgEdgeImageFilename = path.chars();
}

bool VxHoughEllipseDetector::DbgSaveEdgeImage(const std::string& name) const {
  return m_edgeImage.SaveAsPGM(name, true);
}

bool VxHoughEllipseDetector::DbgSaveEdgeImage2(const std::string& name) const {
  ImageMap<unsigned char> chains;
  m_edgeImage.RenderChains(chains);
  chains.SetMaxValue(255);
  return chains.SaveAsPGM(name, true);
}
