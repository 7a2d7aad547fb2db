#pragma once
// The edge map of the ellipse detector (0 or 255, rows from the top) and the
// chains of connected edge pixels cut from it.
//
// Edge map: grey copy of the image, optional clearing outside the grey
// regions and marking of bright pixels inside them, 5 x 5 Gaussian
// smoothing, Sobel gradient, non-maximum suppression and hysteresis tracing.
// Chains: 8-connected components of more than 12 and fewer than 1200 pixels
// whose extents exceed 8 pixels in x and y.

#include "core/geometry/VxBoundingBox2d.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxIntPt2d.h"

#include <cstdint>
#include <set>
#include <vector>

// Pixel index y * W + x.
using VxPixelIndex = std::int64_t;
// A chain: the indices of its pixels, ascending.
using VxEdgeChain = std::set<VxPixelIndex>;

// 5 x 5 Gaussian (weights / 159, truncated) into out for 2 <= x <= W-3 and
// 2 <= y <= H-3; out is (re)made in the input's size, the outer two rows and
// columns are 0. Rows run in parallel.
void GaussSmooth5x5(const ImageMap<unsigned char>& grey, ImageMap<unsigned char>& out, int threads = 1);
// The hysteresis thresholds: high so that at least a tenth of the non-zero
// pixels lie above it, low = trunc(0.8 x (high + the smallest non-zero
// value)). False (thresholds untouched) when no pixel is non-zero.
bool FindHysteresisThresholds(const ImageMap<unsigned char>& map, int& high, int& low);
// max x - min x > minX and max y - min y > minY.
bool HasMinExtent(const std::vector<VxIntPt2d>& points, int minX, int minY);
// Every pixel of the rectangle (trunc(x min) while x < x max, likewise y,
// clipped to the map) whose value is at least trunc(mean of the rectangle)
// becomes 255.
void MarkAboveMean(ImageMap<unsigned char>& map, const VxBoundingBox2d& rect);
// Clears every non-zero pixel that lies in none of the regions (bounds
// included); returns the number of non-zero pixels kept. Nothing changes for
// an empty region list.
int KeepInsideRegions(ImageMap<unsigned char>& map, const std::vector<VxBoundingBox2d>& regions, int threads = 1);

class VxEdgeChainImage : public ImageMap<unsigned char> {
 public:
  VxEdgeChainImage() : ImageMap<unsigned char>(true) {}
  VxEdgeChainImage(const VxEdgeChainImage& other)
      : ImageMap<unsigned char>(other, true),
        m_edgeCount(other.m_edgeCount),
        m_markRegions(other.m_markRegions),
        m_chains(other.m_chains) {}
  VxEdgeChainImage& operator=(const VxEdgeChainImage& other);
  ~VxEdgeChainImage() override;

  // Replaces the map by a copy of the cells (width, height, maximum value).
  void CopyFrom(const ImageMap<unsigned char>& map);

  // The edge map of the image: grey copy, regions (clear outside, mark
  // bright blobs inside when m_markRegions is set), ComputeEdges.
  void CreateFromImage(const ImageMap<VxBgra>& image, const std::vector<VxBoundingBox2d>& greyRegions, int threads);
  // Smoothing, gradient, suppression and hysteresis of the grey map.
  void ComputeEdges(const ImageMap<unsigned char>& grey, int threads);
  int KeepInsideRegions(const std::vector<VxBoundingBox2d>& regions, int threads);
  // Cuts the map into chains; the map then holds exactly their pixels.
  // Returns the number of chains.
  int ExtractChains(int minPixels, int minXExtent, int minYExtent);
  // out (made in the map's size): 255 on every chain pixel, 0 elsewhere.
  void RenderChains(ImageMap<unsigned char>& out) const;

  // Hysteresis tracing of the suppressed magnitudes s into this map.
  void TraceEdges(int high, int low, const ImageMap<unsigned char>& s);
  void TraceEdgePath(int x, int y, int low, const ImageMap<unsigned char>& s);
  // The connected pixels from (x, y) into points (at most the limit),
  // clearing them in this map, in the depth-first order of the nine offsets.
  void CollectComponent(int x, int y, std::vector<VxIntPt2d>& points);
  void CollectConnectedPixels(int x, int y, std::vector<VxIntPt2d>& points);

  // A component collects at most this many pixels; one that reaches it is dropped.
  static constexpr std::size_t kMaxChainPixels = 1200;

  int m_edgeCount = 0;
  bool m_markRegions = false;
  std::vector<VxEdgeChain> m_chains;
};
