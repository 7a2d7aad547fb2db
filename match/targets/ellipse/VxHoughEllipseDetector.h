#pragma once
// Ellipse detection by a randomised Hough transform over edge chains: random
// six-pixel samples of a chain are fitted with an ellipse, each fit that
// passes the checks votes for its centre pixel, the best-supported centre is
// confirmed by a fit to its voters and refined against the edge pixels of
// the whole image, and accepted when enough of its perimeter is covered.
// The accepted ellipse is fitted to sub-pixel edge positions of its pixels
// (VxSubPixelEdge.h) when the detector has the image.
//
// Results are boxes in the detector's convention (VxEllipseBox.h) in pixel
// coordinates with rows from the top, the centre on the half-pixel grid
// (pixel x covers x ... x + 1). The random draws use the calling thread's
// generator, seeded at the start of every detection, so one image gives the
// same ellipses on any thread.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/ellipse/VxEdgeChainImage.h"
#include "match/targets/ellipse/VxEllipseBox.h"
#include "match/targets/ellipse/VxEllipseFit.h"
#include "match/targets/ellipse/VxSubPixelEdge.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class VxHoughEllipseDetector {
 public:
  // Centre pixel index to votes.
  using VoteMap = std::map<VxPixelIndex, int>;

  VxHoughEllipseDetector() = default;
  // The edge map given directly (0 or 255); no image.
  explicit VxHoughEllipseDetector(const ImageMap<unsigned char>& edges);
  // Detects at once.
  explicit VxHoughEllipseDetector(ImageMap<VxBgra>* image);
  VxHoughEllipseDetector(const VxHoughEllipseDetector&) = default;
  VxHoughEllipseDetector& operator=(const VxHoughEllipseDetector&) = default;
  virtual ~VxHoughEllipseDetector();

  // Progress 20, edge map, progress 30, transform, progress 40. The image is
  // not owned and must outlive the call; null gives no ellipses.
  void DetectEllipses(ImageMap<VxBgra>* image);
  bool CreateEdgeImage();
  void RandomHoughTransform();
  void RandomHoughTransformStep();
  // The winning centre of the votes, or end().
  VoteMap::const_iterator IsEllipseDetected(const VoteMap& votes) const;
  // Fits the voters and, when enough edge pixels lie on the fit, stores the
  // refitted ellipse and takes its pixels off the chains. False when the
  // voter fit is too small.
  bool FineScanEllipse(const std::set<VxPixelIndex>& voters);
  bool IsEllipseInsideImage(const VxBox2D& box) const;
  // Paints every ellipse into the image: outline and centre cross red, the
  // major axis ends blue, the minor axis ends green, the foci red.
  void SuperImposeDetecedEllipses();

  // Six distinct positions of a chain of n >= 6 pixels, ascending: the
  // subset that a fresh VxGenerateRandomIndex draws with the same numbers.
  static void DrawSample(unsigned int n, std::array<unsigned int, 6>& positions);
  // Number of samples drawn from a chain of n pixels: ceil(3.5 n).
  static int SampleCount(std::size_t n);
  // The squared pixel distance of two indices of a map of the given width.
  static int PixelDistanceSq(VxPixelIndex a, VxPixelIndex b, int width);

  // The edge map is written there (as ".pgm") after edge detection.
  void SetDbgEdgeImageFilename(const std::string& name);
  bool DbgSaveEdgeImage(const std::string& name) const;
  // The pixels of all chains.
  bool DbgSaveEdgeImage2(const std::string& name) const;

  // The seed of the random draws of every detection (1 unless set).
  void SetRandomSeed(unsigned int seed) { m_seed = seed; }

  const std::vector<VxBox2D>& GetEllipses() const { return m_ellipses; }
  VxEdgeChainImage& EdgeImage() { return m_edgeImage; }
  const VxEdgeChainImage& EdgeImage() const { return m_edgeImage; }

  virtual void NotifyProgress(int percent);

  ImageMap<VxBgra>* m_image = nullptr;
  VxEdgeChainImage m_edgeImage;
  std::vector<VxBox2D> m_ellipses;
  std::string m_dbgEdgeImageFilename;
  std::vector<VxBoundingBox2d> m_edgeRegions;
  std::vector<VxBoundingBox2d> m_greyRegions;

 private:
  std::size_t ChainPixelCount() const;
  // The chain pixels on the ellipse (tolerance 1.55), appended.
  void CollectInliers(const VxEllipseBox& e, std::vector<VxPoint2f>& points, std::set<VxPixelIndex>& indices) const;
  VxPoint2f PointOf(VxPixelIndex index) const;
  // The fit to the sub-pixel edge positions of the band's pixels (points of
  // the fitter's frame), or the pixel fit when too few of them refine.
  VxBox2D SubPixelFit(const std::vector<VxPoint2f>& band, const VxBox2D& pixelFit) const;

  // The pixel bounds of each chain (as extracted; a chain only loses
  // pixels later, so they stay bounds): the searches along an ellipse look
  // only at chains that reach its bounding square.
  struct ChainBounds {
    VxPixelIndex x0, y0, x1, y1;
  };
  void MakeChainBounds();
  // Whether chain c may hold a pixel whose centre lies in the square.
  bool ChainReaches(std::size_t c, double xMin, double yMin, double xMax, double yMax) const;

  // The grey image while the transform runs: the stored ellipses are fitted
  // to sub-pixel edge positions.
  VxSubPixelEdge m_subPixelEdge;
  unsigned int m_seed = 1;
  std::vector<ChainBounds> m_chainBounds;
};
