/*
 * Fits gammas and offsets that bring the colours of one image to those of another at given pixel
 * pairs. The pairs are collected first; CalcGammaAndRGBTransformation then samples both images
 * into two one-column helper images, and Compute fits one column to the other. For photos the
 * sampled images are their big thumbnails, and the pointers to them are kept in the object after
 * the first call. The result is in m_ColorAdjust, and m_Difference holds the channel sums that
 * steer both stages of the fit.
 */
#include "compute/matching/VxMatchImageApperance.h"

#include "compute/matching/VxMatchPhotoServices.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxImageAdjust.h"

#include <cmath>

namespace {

// The bisection starts with these bounds, so no fitted gamma leaves 0.1 ... 4.5.
constexpr double kGammaLow = 0.1;
constexpr double kGammaHigh = 4.5;
// Fifty halvings shrink the range of 4.4 to about 4e-15, so the bisection ends even if a
// difference never becomes exactly zero.
constexpr int kGammaSteps = 50;
// Each step moves an offset by at most one level, so a fitted offset stays within -20 ... 20.
constexpr int kOffsetSteps = 20;

// Per channel (red, green, blue): sum of target - reference.
void DifferenceSums(const ImageMap<VxBgra>& reference, const ImageMap<VxBgra>& target, double sums[3]) {
  sums[0] = sums[1] = sums[2] = 0.0;
  // Cells are compared by index, so the reference needs at least as many cells as the target.
  for (std::size_t i = 0; i < target.CellCount(); ++i) {
    sums[0] += static_cast<int>(target[i].r) - static_cast<int>(reference[i].r);
    sums[1] += static_cast<int>(target[i].g) - static_cast<int>(reference[i].g);
    sums[2] += static_cast<int>(target[i].b) - static_cast<int>(reference[i].b);
  }
}

// The pixel at position (x, y) (y counted up from the lower edge); false
// outside the image.
bool PixelAt(const ImageMap<VxBgra>& image, long long x, long long y, VxBgra& out) {
  // In an image 100 rows high, y = 100 is row 0 and y = 1 is row 99; y = 0 gives row 100 and is
  // rejected. The 64-bit type keeps the subtraction from overflowing.
  const long long row = static_cast<long long>(image.GetHeight()) - y;
  if (x < 0 || x >= image.GetWidth() || row < 0 || row >= image.GetHeight()) return false;
  out = image.At(static_cast<int>(x), static_cast<int>(row));
  return true;
}

int Sign(long long v) { return (v > 0) - (v < 0); }

}  // namespace

VxMatchImageApperance::VxMatchImageApperance(VxPhoto* first, VxPhoto* second)
    : m_pFirstPhoto(first), m_pSecondPhoto(second) {}

VxMatchImageApperance::VxMatchImageApperance(ImageMap<VxBgra>* first, ImageMap<VxBgra>* second)
    : m_pFirstImage(first), m_pSecondImage(second) {}

void VxMatchImageApperance::AddCommonPointPair(int x1, int y1, int x2, int y2) {
  m_Pairs.emplace_back(VxIntPt2d(x1, y1), VxIntPt2d(x2, y2));
}

void VxMatchImageApperance::AddCommonPointPair(const VxIntPt2dPair& pair) { m_Pairs.push_back(pair); }

void VxMatchImageApperance::AddCommonPointPairs(const std::vector<VxIntPt2dPair>& pairs) {
  m_Pairs.insert(m_Pairs.end(), pairs.begin(), pairs.end());
}

bool VxMatchImageApperance::CalcGammaAndRGBTransformation(int mode) {
  if (m_Pairs.empty()) return false;
  ImageMap<VxBgra> first, second;
  GenerateHelperImages(first, second);
  // The helper images are one column wide, so the height is the number of usable samples. Zero
  // also covers thumbnails that could not be had.
  const int n = first.GetHeight();
  if (n == 0) return false;
  // Compute takes the side to be kept as reference and the side to be changed as target, so the
  // helper images swap places with the mode.
  if (mode == eAdjustFirst)
    Compute(second, first, n);
  else if (mode == eAdjustSecond)
    Compute(first, second, n);
  if (!m_pFirstPhoto && !m_pSecondPhoto) {
    m_ColorAdjust.DbgPrintf("**Result ");
    dbgprintf("**Difference %f %f %f", m_Difference[0], m_Difference[1], m_Difference[2]);
  }
  return true;
}

bool VxMatchImageApperance::TakeThumbnails(double& firstScale, double& secondScale) {
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  ImageMap<VxBgra>* first = services.FindOrLoadBigThumbnail(m_pFirstPhoto);
  ImageMap<VxBgra>* second = services.FindOrLoadBigThumbnail(m_pSecondPhoto);
  // The members are set only when both thumbnails are there; a failure leaves the object as it
  // was.
  if (!first || !second) return false;
  m_pFirstImage = first;
  m_pSecondImage = second;
  firstScale = services.GetBigThumbnailScale(m_pFirstPhoto);
  secondScale = services.GetBigThumbnailScale(m_pSecondPhoto);
  return true;
}

void VxMatchImageApperance::GenerateHelperImages(ImageMap<VxBgra>& first, ImageMap<VxBgra>& second) {
  // Emptied first, so that each early return leaves height 0, which the caller takes as failure.
  first.Create(0, 0, false);
  second.Create(0, 0, false);
  double firstScale = 1.0, secondScale = 1.0;
  if (!m_pFirstImage || !m_pSecondImage) {
    // Photo pixels are scaled to the thumbnails.
    if (!m_pFirstPhoto || !m_pSecondPhoto || !TakeThumbnails(firstScale, secondScale)) return;
  } else if (m_pFirstPhoto && m_pSecondPhoto) {
    // The images are already known, as after an earlier call, but the pairs are still in photo
    // pixels and need the scales.
    VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
    firstScale = services.GetBigThumbnailScale(m_pFirstPhoto);
    secondScale = services.GetBigThumbnailScale(m_pSecondPhoto);
  }
  std::vector<VxBgra> a, b;
  a.reserve(m_Pairs.size());
  b.reserve(m_Pairs.size());
  for (const VxIntPt2dPair& pair : m_Pairs) {
    VxBgra p, q;
    // With a scale of 0.25 the position 1003 becomes 250.75 and then 250. Scaling comes before
    // PixelAt turns y into a row, since the row depends on the thumbnail's height.
    const auto scaled = [](int v, double scale) { return static_cast<long long>(std::trunc(v * scale)); };
    if (!PixelAt(*m_pFirstImage, scaled(pair.first.x, firstScale), scaled(pair.first.y, firstScale), p) ||
        !PixelAt(*m_pSecondImage, scaled(pair.second.x, secondScale), scaled(pair.second.y, secondScale), q))
      continue;
    // Both colours are stored or neither, so index i means the same pair in both columns.
    a.push_back(p);
    b.push_back(q);
  }
  if (a.empty()) return;
  first.Create(1, static_cast<int>(a.size()), false);
  second.Create(1, static_cast<int>(b.size()), false);
  for (std::size_t i = 0; i < a.size(); ++i) {
    first[i] = a[i];
    second[i] = b[i];
  }
}

// Bisects the gammas, fixes them in the target, then steps the offsets. For a target that is too
// dark, low becomes 1.0 and the gamma (1.0 + 4.5) / 2 = 2.75; if that is too bright, high becomes
// 2.75 and the next gamma is 1.875.
bool VxMatchImageApperance::Compute(ImageMap<VxBgra>& reference, ImageMap<VxBgra>& target, int n) {
  VxImgColorAdjust& adjust = m_ColorAdjust;
  // Starts from the identity, so a repeated call does not build on the previous result.
  adjust = VxImgColorAdjust();
  DifferenceSums(reference, target, m_Difference);
  double* gamma[3] = {&adjust.m_RedGamma, &adjust.m_GreenGamma, &adjust.m_BlueGamma};
  double low[3] = {kGammaLow, kGammaLow, kGammaLow}, high[3] = {kGammaHigh, kGammaHigh, kGammaHigh};
  bool settled[3] = {false, false, false};
  for (int step = 0; step < kGammaSteps; ++step) {
    for (int c = 0; c < 3; ++c) {
      if (settled[c]) continue;
      if (m_Difference[c] < 0.0)  // the target is darker: brighten
        low[c] = *gamma[c];
      else if (m_Difference[c] > 0.0)
        high[c] = *gamma[c];
      else {
        // An exact match keeps its gamma while the other channels go on.
        settled[c] = true;
        continue;
      }
      *gamma[c] = (low[c] + high[c]) / 2.0;
    }
    if (settled[0] && settled[1] && settled[2]) break;
    // Each trial starts from the unchanged target; applying gamma to the previous trial would
    // compound the steps.
    ImageMap<VxBgra> trial(target);
    VxContrastGamma(trial, adjust.m_RedGamma, adjust.m_GreenGamma, adjust.m_BlueGamma);
    DifferenceSums(reference, trial, m_Difference);
  }
  // The offsets are fitted on the target with its final gammas, as VxImgColorAdjust::Adjust
  // applies them.
  VxContrastGamma(target, adjust.m_RedGamma, adjust.m_GreenGamma, adjust.m_BlueGamma);
  DifferenceSums(reference, target, m_Difference);

  int* offset[3] = {&adjust.m_RedOffset, &adjust.m_GreenOffset, &adjust.m_BlueOffset};
  for (int step = 0; step < kOffsetSteps; ++step) {
    long long mean[3];
    // The cast cuts towards zero: a sum of -150 over 60 samples gives -2 and raises the offset by
    // one, while a sum of -50 gives 0 and leaves it.
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<long long>(m_Difference[c] / n);
    if (!mean[0] && !mean[1] && !mean[2]) break;
    for (int c = 0; c < 3; ++c) *offset[c] -= Sign(mean[c]);
    // The offsets are totals, so they too are applied to a fresh copy in each step.
    ImageMap<VxBgra> trial(target);
    VxModifyPixelValue(trial, adjust.m_RedOffset, adjust.m_GreenOffset, adjust.m_BlueOffset, 0);
    DifferenceSums(reference, trial, m_Difference);
  }
  return true;
}

void VxMatchImageApperance::DbgGenerateRandomCommonPixels(int count) {
  if (m_pFirstImage) {
    DbgGenerateRandomCommonPixels(m_pFirstImage->GetWidth(), m_pFirstImage->GetHeight(), count);
  } else if (m_pFirstPhoto) {
    const VxRegion& region = m_pFirstPhoto->GetDigiRegion();
    DbgGenerateRandomCommonPixels(static_cast<int>(region.Right() - region.Left()),
                                  static_cast<int>(region.Top() - region.Bottom()), count);
  }
}

void VxMatchImageApperance::DbgGenerateRandomCommonPixels(int width, int height, int count) {
  for (int i = 0; i < count; ++i) {
    // The product is formed in 64 bits before dividing: 16383 * 640 / 32767 gives 319. A draw of
    // 32767 would give x = width, which PixelAt leaves out.
    const int x = static_cast<int>(static_cast<long long>(VxRand()) * width / 32767);
    const int y = static_cast<int>(static_cast<long long>(VxRand()) * height / 32767);
    AddCommonPointPair(x, y, x, y);
  }
}

void VxMatchImageApperance::DbgMarkSamplePixels() {
  if (!m_pSecondImage) return;
  for (const VxIntPt2dPair& pair : m_Pairs) {
    // The same turn from y to row as in PixelAt, so the marked pixel is the one that was sampled.
    // Its opacity is kept.
    const long long row = static_cast<long long>(m_pSecondImage->GetHeight()) - pair.second.y;
    if (pair.second.x >= 0 && pair.second.x < m_pSecondImage->GetWidth() && row >= 0 &&
        row < m_pSecondImage->GetHeight())
      m_pSecondImage->At(pair.second.x, static_cast<int>(row)) =
          VxBgra{0, 0, 255, m_pSecondImage->At(pair.second.x, static_cast<int>(row)).a};
  }
}

// Changes the second image in place, and the random pairs stay in the object next to those added
// before.
void VxMatchImageApperance::DbgSelftest(int count) {
  if (!m_pFirstImage || !m_pSecondImage) return;
  DbgGenerateRandomCommonPixels(m_pFirstImage->GetWidth(), m_pFirstImage->GetHeight(), count);
  if (CalcGammaAndRGBTransformation(eAdjustSecond)) m_ColorAdjust.Adjust(*m_pSecondImage);
}
