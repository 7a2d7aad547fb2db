#pragma once
// Colours of entities and layers: by layer, by block, a true colour (red,
// green, blue) or an index into the standard 256-entry colour table (ACI).
// Index 0 means by block and 256 by layer.

#include "cadhost/arx/adesk.h"

namespace AcCmEntityColor {
enum ColorMethod : Adesk::UInt8 {
  kByLayer = 0xC0,
  kByBlock = 0xC1,
  kByColor = 0xC2,
  kByACI = 0xC3,
  kByPen = 0xC4,
  kForeground = 0xC5,
  kNone = 0xC8,
};
// Red, green and blue of an index 0 to 255 of the standard table, packed as
// 0x00RRGGBB (index 0 is black).
Adesk::UInt32 lookUpRGB(Adesk::UInt8 aci) noexcept;
// The index 1 to 255 whose colour is nearest (squared distance, the lowest
// index on ties).
Adesk::UInt8 lookUpACI(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) noexcept;
}  // namespace AcCmEntityColor

class AcCmColor {
 public:
  // By layer.
  constexpr AcCmColor() noexcept = default;

  AcCmEntityColor::ColorMethod colorMethod() const noexcept { return mMethod; }
  bool isByLayer() const noexcept { return mMethod == AcCmEntityColor::kByLayer; }
  bool isByBlock() const noexcept { return mMethod == AcCmEntityColor::kByBlock; }
  bool isByColor() const noexcept { return mMethod == AcCmEntityColor::kByColor; }
  bool isByACI() const noexcept { return mMethod == AcCmEntityColor::kByACI; }
  void setByLayer() noexcept { *this = AcCmColor(); }
  void setByBlock() noexcept { mMethod = AcCmEntityColor::kByBlock, mIndex = 0, mRGB = 0; }

  // 0 by block, 256 by layer, 1 to 255 an index; anything else changes
  // nothing and returns false.
  bool setColorIndex(Adesk::UInt16 index) noexcept;
  // 256 by layer, 0 by block, the index, or for a true colour the nearest index.
  Adesk::UInt16 colorIndex() const noexcept;
  // A true colour.
  void setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) noexcept;
  // The colour's red, green and blue; by layer and by block give white.
  Adesk::UInt8 red() const noexcept { return static_cast<Adesk::UInt8>(rgb() >> 16); }
  Adesk::UInt8 green() const noexcept { return static_cast<Adesk::UInt8>(rgb() >> 8); }
  Adesk::UInt8 blue() const noexcept { return static_cast<Adesk::UInt8>(rgb()); }

  bool operator==(const AcCmColor& c) const noexcept {
    return mMethod == c.mMethod && mIndex == c.mIndex && mRGB == c.mRGB;
  }
  bool operator!=(const AcCmColor& c) const noexcept { return !(*this == c); }

 private:
  Adesk::UInt32 rgb() const noexcept;

  AcCmEntityColor::ColorMethod mMethod = AcCmEntityColor::kByLayer;
  Adesk::UInt16 mIndex = 256;
  Adesk::UInt32 mRGB = 0;
};
