/*
 * Turns an image into a list of circles in one pass: grey conversion, edge detection, one vote
 * search per selected diameter, then suppression between diameters. The constructors do all of it,
 * so the circle list is filled once construction ends. The static methods work apart from any
 * object on two process-wide bit masks, the current and the saved selection. An object copies the
 * selection into m_Selected at the start, and later changes to the process-wide one do not reach
 * it.
 */
#include "match/targets/hough/ImgHoughCircle.h"

#include "match/targets/hough/HoughCircleAccumulator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One bit per table index, here the low 40 bits. FromBits masks with it, so higher bits cannot
// reach the bitset.
constexpr std::uint64_t kAllDiameters = (std::uint64_t{1} << VX_HOUGH_DIAMETER_COUNT) - 1;

std::atomic<std::uint64_t> g_selection{kAllDiameters};
std::atomic<std::uint64_t> g_savedSelection{kAllDiameters};

std::uint64_t ToBits(const VxCircleDiameterSelection& selection) { return selection.to_ullong(); }
VxCircleDiameterSelection FromBits(std::uint64_t bits) { return VxCircleDiameterSelection(bits & kAllDiameters); }

// Applies change to the process-wide selection as one atomic step and
// returns its result.
template <class Change>
bool ChangeSelection(Change change) {
  // A failed exchange reloads old with the current value, and change runs again on a fresh copy.
  // It may therefore run several times and should alter nothing but its argument. A false result
  // still stores the selection, then unchanged.
  std::uint64_t old = g_selection.load();
  for (;;) {
    VxCircleDiameterSelection selection = FromBits(old);
    const bool result = change(selection);
    if (g_selection.compare_exchange_weak(old, ToBits(selection))) return result;
  }
}

// Border rows and columns where the 2 x 2 gradient straddles the white frame.
void ClearFrameEdges(ImageMap<float>& edges) {
  // The lines cleared are the second from one side and the third from the other, for 100 rows 1
  // and 97. The range tests matter for tiny images: with h = 2 the second row index is -1.
  const int w = edges.GetWidth(), h = edges.GetHeight();
  for (int row : {1, h - 3})
    if (row >= 0 && row < h) std::fill_n(edges.Row(row), w, 0.0f);
  for (int col : {1, w - 3})
    if (col >= 0 && col < w)
      for (int row = 0; row < h; ++row) edges.At(col, row) = 0.0f;
}

}  // namespace

ImgHoughCircle::ImgHoughCircle(ImageMap<VxBgra>& image, std::int16_t detectMode, std::vector<CShortCircle>& circles)
    : ImgHoughCircle(image, detectMode, circles, GetCircleDiameterSelection()) {}

ImgHoughCircle::ImgHoughCircle(ImageMap<VxBgra>& image, std::int16_t detectMode, std::vector<CShortCircle>& circles,
                               const VxCircleDiameterSelection& selection) {
  // Has to precede DetectCircles, which searches only the diameters in m_Selected and finds
  // nothing when it is empty.
  SelectDiameters(selection, detectMode);
  SetDefaultThresholds();
  DetectCircles(image, circles);
}

ImgHoughCircle::~ImgHoughCircle() = default;

void ImgHoughCircle::SelectDiameters(const VxCircleDiameterSelection& selection, int detectMode) {
  m_Selected.clear();
  // Walking the table upwards leaves m_Selected in ascending diameter order. Index 18, for
  // example, adds diameter 22 with threshold 25 in mode 0 and 21 in mode 3.
  for (int i = 0; i < VX_HOUGH_DIAMETER_COUNT; ++i)
    if (selection.test(static_cast<std::size_t>(i)))
      m_Selected.push_back({static_cast<std::int16_t>(VxHoughCircleDiameter(i)),
                            static_cast<std::int16_t>(VxHoughCircleThreshold(i, detectMode))});
}

void ImgHoughCircle::DetectCircles(ImageMap<VxBgra>& image, std::vector<CShortCircle>& circles) {
  // Cleared before the early returns, so no circles of an earlier run survive when nothing is
  // found.
  circles.clear();
  ImageMap<unsigned char> grey;
  GetGrayvalueImage(image, grey);
  // Tested after the grey conversion, so the caller's image goes through it even when no diameter
  // is selected.
  if (m_Selected.empty() || grey.IsEmpty()) return;
  ImageMap<float> edges;
  img_canny_edge_detect(grey, edges);
  ClearFrameEdges(edges);

  std::vector<HoughEdgePixel> edgePixels;
  for (int row = 0; row < m_Height; ++row)
    for (int col = 0; col < m_Width; ++col)
      if (edges.At(col, row) >= 246.0f) edgePixels.push_back({row, col});
  if (edgePixels.empty()) return;

  HoughCircleAccumulator plane(m_Width, m_Height);
  std::vector<std::vector<HoughCircleCandidate>> planes;
  planes.reserve(m_Selected.size());
  // planes[p] belongs to m_Selected[p]. The output loop takes the diameter from that position, so
  // both lists must keep the same order and length.
  for (const HoughCircleThreshhold& d : m_Selected) planes.push_back(plane.Find(edgePixels, d.diameter, d.threshold));
  HoughSuppressAcrossDiameters(planes);

  for (std::size_t p = 0; p < planes.size(); ++p)
    for (const HoughCircleCandidate& c : planes[p])
      if (c.count != 0)
        circles.push_back({static_cast<std::int16_t>(static_cast<int>(static_cast<float>(c.col) + m_Sigma)),
                           static_cast<std::int16_t>(static_cast<int>(static_cast<float>(c.row) + m_Sigma)),
                           m_Selected[p].diameter});
}

bool ImgHoughCircle::GetCircleDiameterDetectFlag(int index) {
  if (index < 0 || index >= VX_HOUGH_DIAMETER_COUNT) return false;
  return GetCircleDiameterSelection().test(static_cast<std::size_t>(index));
}

void ImgHoughCircle::SetCircleDiameterDetectFlag(int index, bool on) {
  if (index < 0 || index >= VX_HOUGH_DIAMETER_COUNT) return;
  ChangeSelection([&](VxCircleDiameterSelection& s) {
    s.set(static_cast<std::size_t>(index), on);
    return true;
  });
}

VxCircleDiameterSelection ImgHoughCircle::GetCircleDiameterSelection() { return FromBits(g_selection.load()); }

void ImgHoughCircle::SetCircleDiameterSelection(const VxCircleDiameterSelection& selection) {
  g_selection.store(ToBits(selection));
}

int ImgHoughCircle::GetMaxSelCircleDiameter() { return VxMaxSelectedCircleDiameter(GetCircleDiameterSelection()); }

// There is one saved slot, so a second save overwrites the first. Without an earlier save,
// restoring selects all diameters.
void ImgHoughCircle::SaveCirceDiameterDetectFlagArray() { g_savedSelection.store(g_selection.load()); }

void ImgHoughCircle::RestoreCirceDiameterDetectFlagArray() { g_selection.store(g_savedSelection.load()); }

void ImgHoughCircle::ClearCirceDiameterDetectFlagArray() { g_selection.store(0); }

bool ImgHoughCircle::SetCircleDiameter(int diameter, bool on) {
  // False means the diameter is outside the table's range. Going through ChangeSelection keeps a
  // simultaneous change to another flag from being lost.
  return ChangeSelection([&](VxCircleDiameterSelection& s) { return VxSelectCircleDiameter(s, diameter, on); });
}

std::string ImgHoughCircle::GetCircleDiameterSelectionText() {
  return VxCircleSelectionToText(GetCircleDiameterSelection());
}

void ImgHoughCircle::SetCircleDiameterSelectionText(std::string_view text) {
  SetCircleDiameterSelection(VxCircleSelectionFromText(text));
}
