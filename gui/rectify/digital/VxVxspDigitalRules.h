#pragma once
// The figures of the digital rectification dialogs as plain functions: the
// information texts and time estimate of the rectification dialog, its
// size and angle steps, the bound of the size percentage, and the DPI and
// scale calculator.

#include "core/base/VxUnits.h"

#include <cstdint>
#include <string>

// The unit in brackets ("[mm]" ... "[in]"), empty for none, "??" for a
// value outside the table.
std::string VxVxspUnitText(eVxUnit unit);

// The texts of the rectification dialog's information block.
struct VxVxspDigitalTexts {
  std::string planes;     // "%d" selected planes
  std::string photos;     // "%d" selected photos
  std::string speed;      // "%.1f" pixels per second
  std::string object;     // "%.3f * %.3f %s" object width and height
  std::string pixels;     // "%d * %d" result width and height
  std::string onePixel;   // "%.6f %s" object size of one pixel
  std::string megabytes;  // "%.3f" of the result's bytes
  std::string estimate;   // the time estimate
};

// What the texts are made of.
struct VxVxspDigitalFigures {
  double percent = 100.0;  // BitmapScale
  int defaultX = 200, defaultY = 150;
  int bitsPerPixel = 24;
  int selPhotos = 0, selPlanes = 0;
  double pixelPerSec = 1.0;
  double width = 0.0, height = 0.0;  // the mosaic's object extent
  eVxUnit unit = VxUnitNone;
};

VxVxspDigitalTexts VxMakeVxspDigitalTexts(const VxVxspDigitalFigures& figures);

// The estimate for w x h pixels (0 counts as 1) at the speed: seconds
// "%.0f sec" up to 60, "%d min %.0f sec" up to 20 whole minutes, then "-".
std::string VxVxspTimeEstimate(int w, int h, double pixelPerSec);

// The size percentage bounded to what can be had: not below 0 (a value
// that is not a number gives 0) and not beyond the percentage whose image
// of 3 bytes per pixel fits availableBytes, nor one whose width or height
// leaves the int range.
double VxBoundBitmapScale(double percent, int defaultX, int defaultY, std::uint64_t availableBytes);
// The bound with the memory this machine has available now.
double VxBoundBitmapScale(double percent, int defaultX, int defaultY);

// The leading number of a text ("12.5%" gives 12.5); 0 without one.
double VxLeadingNumber(const std::string& text);

// One spin step of the size: +1 for a negative delta (the up arrow), -1
// otherwise; 1 or less becomes 1.
double VxStepVxspSize(double percent, int delta);
// One spin step of the angle, kept within 0 and 180 degrees.
double VxStepVxspAngle(double degrees, int delta);

// The DPI and scale calculator.
struct VxVxspDpiFigures {
  std::string printed;    // "%.1f * %.1f [cm]"
  std::string pixels;     // "%.0f * %.0f"
  std::string megabytes;  // "%.3f"
  double percent = 0.0;
};

// DPI below 1 counts as 1, a scale of 0 as 1, a default width of 0 as 1;
// width and height are in unit; bitmapBytes is the result's byte size at
// the current percentage.
VxVxspDpiFigures VxCalcVxspDpiFigures(int dpi, double scale, double width, double height, eVxUnit unit, int defaultX,
                                      std::int64_t bitmapBytes);
