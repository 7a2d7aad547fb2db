/*
 * Holds the arithmetic and the texts of the digital rectification dialogs, apart from any window.
 * The functions keep no state: figures go in, and formatted texts or bounded numbers come out.
 * Size percentages refer to the default bitmap size, so 100 means the default width and height.
 * Only the VxBoundBitmapScale overload without a byte count looks outside its arguments, at the
 * free physical memory.
 */
#include "gui/rectify/digital/VxVxspDigitalRules.h"

#include "core/base/VxMemoryStatus.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// The attribute lets the compiler check the arguments against the format. Text beyond 255
// characters is cut off.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

std::string VxVxspUnitText(eVxUnit unit) {
  switch (unit) {
    case VxUnitNone: return "";
    case VxUnitMillimeter: return "[mm]";
    case VxUnitCentimeter: return "[cm]";
    case VxUnitMeter: return "[m]";
    case VxUnitMicrometer: return "[µm]";
    case VxUnitFoot: return "[ft]";
    case VxUnitInch: return "[in]";
  }
  return "??";
}

// The speed is cut to a whole number, and one that is not finite or is below 1 in size counts as
// 1000000 pixels per second. At 100000 pixels per second, 4000 by 3125 pixels take 125 seconds,
// shown as "2 min 5 sec". Exactly 60 stays "60 sec", and from 21 minutes on only a dash is shown.
std::string VxVxspTimeEstimate(int w, int h, double pixelPerSec) {
  long long speed = 0;
  if (std::fabs(pixelPerSec) >= 9e18)
    speed = LLONG_MAX;  // beyond counting: no time at all
  else if (std::isfinite(pixelPerSec))
    speed = static_cast<long long>(pixelPerSec);
  if (speed == 0) speed = 1000000;
  // Widened before the multiplication, as the product of two int sides can exceed the int range.
  const long long pixels = static_cast<long long>(std::max(w, 1)) * std::max(h, 1);
  const double t = std::fabs(static_cast<double>(pixels / speed));
  if (t > 60) {
    const int minutes = static_cast<int>(t / 60);
    if (minutes <= 20) return Format("%d min %.0f sec", minutes, t - 60.0 * minutes);
    return "-";
  }
  return Format("%.0f sec", t);
}

VxVxspDigitalTexts VxMakeVxspDigitalTexts(const VxVxspDigitalFigures& f) {
  const int w = static_cast<int>(f.defaultX * f.percent / 100.0);
  const int h = static_cast<int>(f.defaultY * f.percent / 100.0);
  // A side that shrinks to 0 is still shown as 0, but the pixel size and the time estimate use 1,
  // which avoids a division by zero.
  const int w1 = w != 0 ? w : 1, h1 = h != 0 ? h : 1;
  const std::string unit = VxVxspUnitText(f.unit);
  const std::int64_t bytes = static_cast<std::int64_t>(h) * w * f.bitsPerPixel / 8;
  VxVxspDigitalTexts t;
  t.planes = Format("%d", f.selPlanes);
  t.photos = Format("%d", f.selPhotos);
  t.speed = Format("%.1f", f.pixelPerSec);
  t.object = Format("%.3f * %.3f %s", f.width, f.height, unit.c_str());
  t.pixels = Format("%d * %d", w, h);
  t.onePixel = Format("%.6f %s", f.width / w1, unit.c_str());
  t.megabytes = Format("%.3f", static_cast<double>(bytes) / 1000000.0);
  t.estimate = VxVxspTimeEstimate(w1, h1, f.pixelPerSec);
  return t;
}

double VxBoundBitmapScale(double percent, int defaultX, int defaultY, std::uint64_t availableBytes) {
  // Written as a negation so that NaN, for which each comparison is false, ends here too.
  if (!(percent > 0)) return 0.0;  // negative, zero or not a number
  const double x = std::max(defaultX, 0), y = std::max(defaultY, 0);
  // Each side within the int range.
  const double side = std::max(x, y);
  double bound = side > 0 ? 100.0 * INT_MAX / side : percent;
  // width x height x 3 bytes within the memory.
  if (x > 0 && y > 0) bound = std::min(bound, 100.0 * std::sqrt(static_cast<double>(availableBytes) / (3.0 * x * y)));
  return std::min(percent, bound);
}

double VxBoundBitmapScale(double percent, int defaultX, int defaultY) {
  const CMemoryStatus memory;
  return VxBoundBitmapScale(percent, defaultX, defaultY, memory.m_Status.dwAvailPhys);
}

// Reads the number at the start and ignores the rest, so "12.5%" gives 12.5. Text without a
// leading number gives 0.
double VxLeadingNumber(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  // Only digits, a sign, a point and an exponent: "inf" and "nan" are no
  // numbers here.
  std::size_t end = start;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  const std::size_t digitsFrom = end;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
  if (end == digitsFrom) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t exponentFrom = e;
    while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
    // The exponent counts only if digits follow it; "3e" is read as 3.
    if (e > exponentFrom) end = e;
  }
  // from_chars accepts a leading minus but no plus, so the plus is skipped.
  const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
  double value = 0.0;
  const auto result = std::from_chars(first, text.data() + end, value);
  if (result.ec == std::errc::result_out_of_range) return text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
  return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// A negative delta raises the size by one percentage point, another lowers it, however large it
// is. The result is at least 1: from 1.5 a step down gives 1, not 0.5.
double VxStepVxspSize(double percent, int delta) {
  const double stepped = percent + (delta < 0 ? 1.0 : -1.0);
  return stepped <= 1.0 ? 1.0 : stepped;
}

// Steps like the size, but between 0 and 180 degrees: 179.5 raised gives 180.
double VxStepVxspAngle(double degrees, int delta) { return std::clamp(degrees + (delta < 0 ? 1.0 : -1.0), 0.0, 180.0); }

VxVxspDpiFigures VxCalcVxspDpiFigures(int dpi, double scale, double width, double height, eVxUnit unit, int defaultX,
                                      std::int64_t bitmapBytes) {
  const double d = dpi < 1 ? 1 : dpi;
  const double s = scale == 0 ? 1 : scale;
  double w = width, h = height;
  ConvertUnit(&w, unit, VxUnitCentimeter);
  ConvertUnit(&h, unit, VxUnitCentimeter);
  const double pw = w / s, ph = h / s;
  VxVxspDpiFigures f;
  f.printed = Format("%.1f * %.1f [cm]", pw, ph);
  f.pixels = Format("%.0f * %.0f", pw * d / 2.54, ph * d / 2.54);
  // The width alone decides the percentage. A 10 m wide mosaic at scale 25 prints 40 cm wide; at
  // 300 dpi that is 40 * 300 / 2.54, about 4724 pixels, and with a default width of 200 about 2362
  // percent.
  f.percent = (pw * d / 2.54) / (defaultX != 0 ? defaultX : 1) * 100.0;
  f.megabytes = Format("%.3f", static_cast<double>(bitmapBytes) * f.percent / 1000000.0 / 100.0);
  return f;
}
