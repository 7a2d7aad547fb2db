/*
 * Builds the 256-entry colour table at compile time and converts between table indices and packed
 * red, green and blue values. AcCmColor keeps a method with either an index or a true colour, and
 * its getters go through the table when the other form is asked for. The table is constant, so
 * lookups share no changing state.
 */
#include "cadhost/arx/dbcolor.h"

#include <array>

namespace {
// The standard colour table. 1 to 9 are named colours; 10 to 249 are 24
// hues (15 degrees apart, from red) with five brightness levels each, every
// level at full and at half saturation; 250 to 255 are greys.
constexpr std::array<Adesk::UInt32, 256> makePalette() {
  std::array<Adesk::UInt32, 256> p{};
  constexpr Adesk::UInt32 named[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                       0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) p[i] = named[i];
  constexpr double brightness[5] = {255, 204, 153, 127, 76};
  for (int i = 10; i < 250; ++i) {
    // Ten indices make up one hue and four hues one sector. Index 31 has hue 2, variant 1, sector
    // 0 and f 0.5, so its channels are 1, 0.5 and 0.
    const int hue = (i - 10) / 10, variant = (i - 10) % 10;
    const int sector = hue / 4;
    const double f = (hue % 4) / 4.0;
    double c[3] = {0, 0, 0};  // the hue's channels at full saturation, 0 to 1
    switch (sector) {
      case 0: c[0] = 1, c[1] = f; break;
      case 1: c[0] = 1 - f, c[1] = 1; break;
      case 2: c[1] = 1, c[2] = f; break;
      case 3: c[1] = 1 - f, c[2] = 1; break;
      case 4: c[0] = f, c[2] = 1; break;
      default: c[0] = 1, c[2] = 1 - f; break;
    }
    const double v = brightness[variant / 2];
    const bool pastel = variant % 2 == 1;
    Adesk::UInt32 rgb = 0;
    for (double channel : c) {
      // Half saturation lifts the channels towards 1 without changing the brightest. Index 31
      // becomes 1, 0.75 and 0.5, and after the cast cuts off the fractions the packed value is
      // 0xFFBF7F.
      const double level = pastel ? 0.5 + 0.5 * channel : channel;
      rgb = (rgb << 8) | static_cast<Adesk::UInt32>(v * level);
    }
    p[i] = rgb;
  }
  constexpr Adesk::UInt32 greys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) p[250 + i] = greys[i] * 0x010101u;
  return p;
}
constexpr std::array<Adesk::UInt32, 256> kPalette = makePalette();
}  // namespace

Adesk::UInt32 AcCmEntityColor::lookUpRGB(Adesk::UInt8 aci) noexcept { return kPalette[aci]; }

Adesk::UInt8 AcCmEntityColor::lookUpACI(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) noexcept {
  int best = 1;
  // A negative distance marks that nothing has been compared yet, so index 1 is taken first.
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    const long dr = static_cast<long>((kPalette[i] >> 16) & 0xFF) - red;
    const long dg = static_cast<long>((kPalette[i] >> 8) & 0xFF) - green;
    const long db = static_cast<long>(kPalette[i] & 0xFF) - blue;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lower index on a tie: pure white matches 7 and 255 alike and
    // gives 7.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<Adesk::UInt8>(best);
}

bool AcCmColor::setColorIndex(Adesk::UInt16 index) noexcept {
  if (index == 256)
    setByLayer();
  else if (index == 0)
    setByBlock();
  else if (index < 256) {
    mMethod = AcCmEntityColor::kByACI;
    mIndex = index;
    // operator== compares all the fields, so the one this method does not use is cleared to keep
    // equal colours equal. setRGB clears mIndex for the same reason.
    mRGB = 0;
  } else
    return false;
  return true;
}

Adesk::UInt16 AcCmColor::colorIndex() const noexcept {
  switch (mMethod) {
    case AcCmEntityColor::kByLayer: return 256;
    case AcCmEntityColor::kByBlock: return 0;
    case AcCmEntityColor::kByColor:
      return AcCmEntityColor::lookUpACI(static_cast<Adesk::UInt8>(mRGB >> 16), static_cast<Adesk::UInt8>(mRGB >> 8),
                                        static_cast<Adesk::UInt8>(mRGB));
    default: return mIndex;
  }
}

void AcCmColor::setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) noexcept {
  mMethod = AcCmEntityColor::kByColor;
  mIndex = 0;
  mRGB = (Adesk::UInt32(red) << 16) | (Adesk::UInt32(green) << 8) | blue;
}

Adesk::UInt32 AcCmColor::rgb() const noexcept {
  switch (mMethod) {
    case AcCmEntityColor::kByColor: return mRGB;
    case AcCmEntityColor::kByACI: return AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(mIndex));
    default: return 0xFFFFFF;
  }
}
