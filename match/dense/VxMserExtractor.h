#pragma once
// Linear-time extraction of maximally stable extremal regions (MSER) of a
// byte image: the image is flooded from its darkest pixels upward, keeping
// the boundary pixels in one stack per grey level and the growing regions
// in a stack of their own; the finished component tree is searched for
// regions whose area changes little over delta grey levels.
//
// Regions are dark: connected sets of pixels all at most their level. The
// bright regions of an image are the dark regions of its inverse.

#include <cstddef>
#include <cstdint>
#include <vector>

// A region of the component tree; the links are indices into the pool.
struct VxMserRegion {
  static constexpr int kNone = -1;

  int level = 0;
  // Index x + y * width of the pixel where the region began.
  int pixel = 0;
  int area = 0;
  // Sum x, sum y, sum x^2, sum xy, sum y^2 of its pixels.
  double moments[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  // (area of the largest ancestor within delta levels - area) / area;
  // +infinity until computed.
  double variation = 0.0;
  bool stable = false;
  int parent = kNone;
  int child = kNone;
  int next = kNone;
};

class VxMserExtractor {
 public:
  // eight: 8-connected pixels, else 4-connected. The areas are fractions of
  // the image area.
  VxMserExtractor(bool eight, int delta, double minArea, double maxArea, double maxVariation, double minDiversity);

  // Appends the stable regions of the width x height bytes (row after row)
  // to regions, without links.
  void Extract(const unsigned char* bytes, int width, int height, std::vector<VxMserRegion>& regions);

  // Records the last extraction took from the pool.
  std::size_t GetLastPoolRecords() const { return m_LastPoolRecords; }

 private:
  // A boundary pixel and the next of its edges to explore.
  struct Boundary {
    std::int32_t pixel;
    std::int32_t edge;
  };

  int NewRegion(int level, int pixel);
  void Merge(int parent, int child);
  void ProcessStack(int level, int pixel, std::vector<int>& stack);
  void ComputeVariation(int region);
  bool NoMoreStableBelow(int region, double variation, int maxChildArea) const;
  void Save(int region, std::vector<VxMserRegion>& regions);

  bool m_Eight;
  int m_Delta;
  double m_MinArea;
  double m_MaxArea;
  double m_MaxVariation;
  double m_MinDiversity;
  // The size bounds of the current extraction, in pixels.
  int m_MinPixels = 0;
  int m_MaxPixels = 0;
  std::vector<VxMserRegion> m_Pool;
  std::size_t m_LastPoolRecords = 0;
};
