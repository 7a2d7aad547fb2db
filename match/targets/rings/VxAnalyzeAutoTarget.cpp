/*
 * Decides from grey samples on concentric circles whether a target is present and which code it
 * carries. Analyse runs the steps in a fixed order: a threshold from two histograms, a refined
 * centre, checks of dot and light ring, both code readings, then a geometry check. SampleRing
 * overwrites the shared samples and counts, so each result must be used before the next ring is
 * sampled. Centre, scale and threshold must be set before SampleRing is called.
 */
#include "match/targets/rings/VxAnalyzeAutoTarget.h"

#include "core/base/VxFormatText.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Radii in target units.
constexpr double kDotCheck = 50.0;
constexpr double kRefineHalfSize = 120.0;
constexpr double kLightRing = 162.5;
constexpr double kDesign16Check = 208.0;
constexpr double kCode16 = 250.0;
constexpr double kCode12 = 300.0;
constexpr double kDesign12Check = 308.0;
constexpr double kHalfWidth = 455.0;

// How far (in cells) a run of equal samples may be off a whole number of
// cells for the cells read from the ring to count.
constexpr double kRunTolerance = 0.35;

// Calls fn(angle) for angles from 0 in steps of 1 / R while below 2 pi.
template <class Fn>
void ForEachAngle(double radiusPixels, Fn fn) {
  // One step is about one pixel of arc, so a radius of 20 pixels gives 126 samples. The radius
  // must be positive, as a negative one would never end the loop.
  const double step = 1.0 / radiusPixels;
  for (double angle = 0.0; angle < kTwoPi; angle += step) fn(angle);
}

}  // namespace

VxAnalyzeAutoTarget::VxAnalyzeAutoTarget(const ImageMap<unsigned char>& grey) : m_Image(grey) { Analyse(); }

VxAnalyzeAutoTarget::~VxAnalyzeAutoTarget() = default;

void VxAnalyzeAutoTarget::SetMessage(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  m_Message = VxVFormatText(fmt, args);
  va_end(args);
  m_HasMessage = true;
}

void VxAnalyzeAutoTarget::SetVerdict(const VxRingVerdict& verdict) {
  if (!verdict.hasMessage) return;
  m_Message = verdict.message;
  m_HasMessage = true;
}

// The lower limit is -1 because positions between -1 and 0 truncate to index 0. The negated
// condition also rejects NaN. On false, value is left untouched.
bool VxAnalyzeAutoTarget::GreyAt(double x, double y, int& value) const {
  // Positions are truncated toward zero, as the pixel index of a position.
  if (!(x > -1.0 && y > -1.0 && x < m_Image.GetWidth() && y < m_Image.GetHeight())) return false;
  value = m_Image.At(static_cast<int>(x), static_cast<int>(y));
  return true;
}

void VxAnalyzeAutoTarget::Analyse() {
  m_Code = 0;
  InitGeometry();
  VxImageHistogram dark, light;
  SampleRingHistogram(dark, kDotCheck);
  SampleRingHistogram(light, kLightRing);
  // Only grey values holding more than a tenth of the samples survive, so a few stray pixels do
  // not widen the band measured next. Of 200 samples, a value needs at least 21.
  dark.CutBelowPercent(10.0);
  light.CutBelowPercent(10.0);

  const int darkBand = dark.GetMaxValue() - dark.GetMinValue(), lightBand = light.GetMaxValue() - light.GetMinValue();
  if (darkBand > 35 || lightBand > 35) {
    SetMessage("Color Bandwidht > black %d white %d", darkBand, lightBand);
    return;
  }
  // A histogram emptied by the cut has mean -1, so an empty light ring fails the test black >=
  // white.
  const double black = dark.GetMean(), white = light.GetMean(), diff = std::fabs(white - black);
  if (black >= white || diff < 6.0) {
    SetMessage("No Target (Color Diff) > black %f white %f diff %f", black, white, diff);
    return;
  }
  // Halfway between the two means: black 40 and white 200 give 120.
  m_Threshold = static_cast<std::uint8_t>(static_cast<int>(black + diff / 2.0));
  // Needs the threshold just set. The rings sampled from here on use the refined centre, while the
  // histograms used the image centre.
  RefineCenter();
  m_CenterX = m_RefinedX;
  m_CenterY = m_RefinedY;

  // Averages from 30 to 70 units, well inside the dot's radius of 100, so a small centre error
  // does not reach its edge. The light ring is likewise read from 142.5 to 182.5, between the dot
  // and the code rings.
  SampleRing(kDotCheck, -20.0, 20.0);
  const int n = static_cast<int>(m_Samples.size());
  if (m_DarkCount < 0.8 * n) {
    SetMessage(" No Target :  Black %d / %d TH %d", m_DarkCount, n, m_Threshold);
    return;
  }
  SampleRing(kLightRing, -20.0, 20.0);
  if (m_LightCount < 0.9 * static_cast<double>(m_Samples.size())) {
    SetMessage(" No Target :  White %d / %d", m_LightCount, static_cast<int>(m_Samples.size()));
    return;
  }
  // Provisional: the last statement decides again from the code and the ring geometry.
  m_bTarget = true;
  // Covers 237.5 to 270 units, inside the 16-cell ring of 200 to 300. The 12-cell reading below
  // covers 275 to 340, inside 225 to 375.
  SampleRing(kCode16, -12.5, 20.0);
  m_HasCodeRing = m_LightCount < 0.95 * static_cast<double>(m_Samples.size());
  const int code16 = DecodeRing16();
  SampleRing(kCode12, -25.0, 40.0);
  m_HasCodeRing = m_HasCodeRing || m_LightCount < 0.85 * static_cast<double>(m_Samples.size());
  const int code12 = DecodeRing12();
  // Samples new rings, so it has to follow both decodings. It is needed only when both gave a
  // code.
  const int design = code16 != 0 && code12 != 0 ? CheckRingDesign() : 0;
  m_Code = CombineCodes(code16, code12, design);
  // A reading is only a code when the ring has the geometry of its design:
  // blobs of a code ring taken for a dot, and a 12-cell ring read as 16
  // cells, give words of the list too.
  const int cells = m_Code != 0 && m_Code == code16 && (code12 == 0 || design == 2) ? 16 : 12;
  if (m_Code != 0 && !RingFitsDesign(cells)) {
    m_RejectedCode = m_Code;
    m_Code = 0;
  }
  // Without a code a target is a plain dot, or a coded one whose ring is
  // there but not legible: either way its surroundings have the geometry of
  // a design. A blob of dark code cells taken for a dot has not.
  m_bTarget = m_Code != 0 || RingFitsDesign(16) || RingFitsDesign(12);
}

bool VxAnalyzeAutoTarget::RingFitsDesign(int cells) {
  // For 16 cells the samples lie at 170 and 325 units for light and at 225, 250 and 275 for dark.
  // For 12 cells they lie at 180 and 412.5, and at 262.5, 300 and 337.5.
  const double inner = cells == 16 ? 200.0 : 225.0, outer = cells == 16 ? 300.0 : 375.0;
  const double width = outer - inner;
  auto share = [this](double radius, bool dark) {
    SampleRing(radius, -1.0, 1.0);
    // At least 1, so that an empty sample list cannot divide by zero.
    const double n = static_cast<double>(std::max<std::size_t>(m_Samples.size(), 1));
    return (dark ? m_DarkCount : m_LightCount) / n;
  };
  const double in = share(inner - 0.3 * width, false), out = share(outer + 0.25 * width, false);
  const double middle = share(inner + 0.5 * width, true);
  const double q1 = share(inner + 0.25 * width, true), q3 = share(outer - 0.25 * width, true);
  if (in < 0.9 || out < 0.9) return false;
  // Compares dark shares rather than demanding a minimum, so a plain dot passes with all three at
  // 0.
  return std::fabs(q1 - middle) <= 0.15 && std::fabs(q3 - middle) <= 0.15;
}

// A single reading is taken without asking the design. Two readings with design 0 give no code, as
// nothing favours either.
int VxAnalyzeAutoTarget::CombineCodes(int code16, int code12, int design) {
  if (code16 == 0) return code12;
  if (code12 == 0) return code16;
  if (design == 1) return code12;
  if (design == 2) return code16;
  return 0;
}

void VxAnalyzeAutoTarget::InitGeometry() {
  // A 200 x 200 image gives centre (100.5, 101) and scale 100.5 / 455, about 0.221, so the dot's
  // radius is about 22 pixels. The scale comes from the width alone.
  m_CenterX = (m_Image.GetWidth() + 1) / 2.0;
  m_CenterY = (m_Image.GetHeight() + 2) / 2.0;
  m_Scale = m_CenterX / kHalfWidth;
}

void VxAnalyzeAutoTarget::SampleRingHistogram(VxImageHistogram& histogram, double radius) const {
  const double r = radius * m_Scale;
  ForEachAngle(r, [&](double angle) {
    int value = 0;
    if (GreyAt(m_CenterX + r * std::cos(angle), m_CenterY + r * std::sin(angle), value))
      histogram.Add(static_cast<std::uint8_t>(value));
  });
}

void VxAnalyzeAutoTarget::RefineCenter() {
  // The square contains the whole dot with a margin of 20 units. Its corners are about 170 units
  // out, short of the code rings, so dark cells do not pull the mean when the centre is roughly
  // right.
  const double h = kRefineHalfSize * m_Scale;
  double sumX = 0.0, sumY = 0.0;
  long long n = 0;
  for (double x = m_CenterX - h; x < m_CenterX + h; x += 1.0)
    for (double y = m_CenterY - h; y < m_CenterY + h; y += 1.0) {
      int value = 0;
      if (GreyAt(x, y, value) && value < m_Threshold) {
        sumX += x;
        sumY += y;
        ++n;
      }
    }
  // Kept apart from m_CenterX and m_CenterY, which bound the loops above; Analyse copies the
  // result over.
  m_RefinedX = n > 0 ? sumX / static_cast<double>(n) : 0.0;
  m_RefinedY = n > 0 ? sumY / static_cast<double>(n) : 0.0;
}

void VxAnalyzeAutoTarget::SampleRing(double radius, double innerOffset, double outerOffset) {
  m_Samples.clear();
  m_DarkCount = m_LightCount = 0;
  const double r = radius * m_Scale;
  // The signs of the offsets are ignored. The minimum of 0.55 pixel gives at least five positions
  // per sample, from -0.55 to 0.45, even at a small scale.
  const double inner = -std::max(std::fabs(innerOffset) * m_Scale, 0.55);
  const double outer = std::max(std::fabs(outerOffset) * m_Scale, 0.55);
  ForEachAngle(r, [&](double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    double sum = 0.0;
    int n = 0;
    for (double t = inner; t <= outer; t += 0.25) {
      int value = 0;
      if (GreyAt(m_CenterX + (r + t) * c, m_CenterY + (r + t) * s, value)) {
        sum += value;
        ++n;
      }
    }
    // A sample wholly outside the image has n = 0 and counts as light, as does a mean equal to the
    // threshold. Each angle adds one sample and one count, so both counts add up to the sample
    // number.
    const bool dark = n > 0 && m_Threshold > sum / n;
    ++(dark ? m_DarkCount : m_LightCount);
    m_Samples.push_back(dark ? 1 : 0);
  });
}

void VxAnalyzeAutoTarget::CleanIsolatedSamples() { VxCleanIsolatedSamples(m_Samples); }

bool VxAnalyzeAutoTarget::ReadCells(int cells, double lightShare, const char* prefix, std::vector<std::uint8_t>& out) {
  const double n = static_cast<double>(m_Samples.size());
  // 16 cells need more than 64 samples and 12 cells more than 48. This return leaves the earlier
  // message in place.
  if (n / cells <= 4.0) return false;
  if (m_LightCount >= lightShare * n) {
    SetMessage("%sTarget Id: 0  Alles weiss", prefix);
    return false;
  }
  if (m_DarkCount >= 0.9 * n) {
    SetMessage("%sTarget Id: 0  Alles schwarz", prefix);
    return false;
  }
  // Cleaning comes after the share tests, whose counts describe the raw samples. The cleaned
  // samples stay in m_Samples for LegibleCode to compare with the cells.
  CleanIsolatedSamples();
  out = VxReadRingCells(m_Samples, cells);
  return true;
}

int VxAnalyzeAutoTarget::DecodeRing16() {
  std::vector<std::uint8_t> cells;
  if (!ReadCells(VX_RING16_CELLS, 0.95, "2 ", cells)) return 0;
  VxRingWord16 word{};
  // The array has a fixed size and the copy does not check it, so the cells read must not exceed
  // it.
  std::copy(cells.begin(), cells.end(), word.begin());
  const VxRingVerdict verdict = VxDecodeCells16(word);
  SetVerdict(verdict);
  return LegibleCode(verdict.code, cells);
}

int VxAnalyzeAutoTarget::DecodeRing12() {
  std::vector<std::uint8_t> cells;
  // The light limit of 0.85 equals the one Analyse uses for m_HasCodeRing on this ring; for 16
  // cells both are 0.95.
  if (!ReadCells(VX_RING12_CELLS, 0.85, "", cells)) return 0;
  VxRingWord12 word{};
  std::copy(cells.begin(), cells.end(), word.begin());
  const VxRingVerdict verdict = VxDecodeCells12(word);
  SetVerdict(verdict);
  return LegibleCode(verdict.code, cells);
}

int VxAnalyzeAutoTarget::LegibleCode(int code, const std::vector<std::uint8_t>& cells) {
  // Must run before another ring is sampled, as it compares the cells with the samples they came
  // from.
  if (code == 0 || VxCellsFollowSampleRuns(m_Samples, cells, kRunTolerance)) return code;
  m_IllegibleCode = code;
  return 0;
}

int VxAnalyzeAutoTarget::CheckRingDesign() {
  SampleRing(kDesign16Check, -1.0, 1.0);
  // 208 units lies within the 16-cell ring but inside the inner edge of the 12-cell ring at 225,
  // while 308 lies within the 12-cell ring but beyond the 16-cell ring's end at 300. Light only at
  // 308 therefore points to 16 cells, light only at 208 to 12.
  const bool light208 = m_LightCount >= 0.95 * static_cast<double>(m_Samples.size());
  SampleRing(kDesign12Check, -1.0, 1.0);
  const bool light308 = m_LightCount >= 0.95 * static_cast<double>(m_Samples.size());
  if (light208 && light308) return 0;
  if (light308) return 2;
  return 1;
}
