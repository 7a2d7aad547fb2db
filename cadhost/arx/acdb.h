#pragma once
// Object ids, handles and the enumerations of the drawing database.
//
// An AcDbObjectId is 64 bits: the drawing's serial number in the high 32 bits
// and the object's serial number in that drawing (from 1) in the low 32 bits.
// Neither is ever reused in a process, so an id never names a second object;
// the low 32 bits alone tell the objects of one drawing apart.
// A handle is the object's persistent number in its drawing, written as
// upper-case hexadecimal; new objects get handles from 0x20 on.

#include <cstddef>
#include <functional>

#include "cadhost/arx/AcArray.h"
#include "cadhost/arx/acadstrc.h"
#include "cadhost/arx/adesk.h"
#include "cadhost/arx/adsdef.h"

class AcDbDatabase;
class AcRxClass;

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum Visibility { kVisible = 0, kInvisible = 1 };

// Group codes of the drawing format used in result-buffer chains.
enum DxfCode {
  kDxfInvalid = -9999,
  kDxfXDataStart = -3,
  kDxfHeaderId = -2,
  kDxfEnd = -1,
  kDxfStart = 0,
  kDxfText = 1,
  kDxfXRefPath = 1,
  kDxfShapeName = 2,
  kDxfBlockName = 2,
  kDxfAttributeTag = 2,
  kDxfSymbolTableName = 2,
  kDxfHandle = 5,
  kDxfLinetypeName = 6,
  kDxfTextStyleName = 7,
  kDxfLayerName = 8,
  kDxfXCoord = 10,
  kDxfYCoord = 20,
  kDxfZCoord = 30,
  kDxfElevation = 38,
  kDxfThickness = 39,
  kDxfReal = 40,
  kDxfTxtSize = 40,
  kDxfAngle = 50,
  kDxfVisibility = 60,
  kDxfColor = 62,
  kDxfInt16 = 70,
  kDxfInt32 = 90,
  kDxfSubclass = 100,
  kDxfNormalX = 210,
  kDxfSoftPointerId = 330,
  kDxfHardPointerId = 340,
  kDxfSoftOwnershipId = 350,
  kDxfHardOwnershipId = 360,
  kDxfXTextString = 300,
  kDxfInt64 = 160,
  kDxfComment = 999,
  kDxfXdAsciiString = 1000,
  kDxfRegAppName = 1001,
  kDxfXdControlString = 1002,
  kDxfXdLayerName = 1003,
  kDxfXdBinaryChunk = 1004,
  kDxfXdHandle = 1005,
  kDxfXdXCoord = 1010,
  kDxfXdWorldXCoord = 1011,
  kDxfXdWorldXDisp = 1012,
  kDxfXdWorldXDir = 1013,
  kDxfXdReal = 1040,
  kDxfXdDist = 1041,
  kDxfXdScale = 1042,
  kDxfXdInteger16 = 1070,
  kDxfXdInteger32 = 1071,
};
}  // namespace AcDb

// The names of the two layout blocks.
#define ACDB_MODEL_SPACE ACRX_T("*Model_Space")
#define ACDB_PAPER_SPACE ACRX_T("*Paper_Space")

class AcDbHandle {
 public:
  constexpr AcDbHandle() noexcept = default;
  constexpr AcDbHandle(Adesk::UInt64 value) noexcept : mValue(value) {}
  // Parses upper- or lower-case hexadecimal; anything else gives the null handle.
  explicit AcDbHandle(const ACHAR* hex) noexcept;

  bool isNull() const noexcept { return mValue == 0; }
  Adesk::UInt64 value() const noexcept { return mValue; }
  // Upper-case hexadecimal without leading zeros into buf (at least 17
  // characters); "0" for the null handle.
  bool getIntoAsciiBuffer(ACHAR* buf, std::size_t bufLen = 17) const noexcept;
  AcDbHandle& operator++() noexcept {
    ++mValue;
    return *this;
  }
  bool operator==(const AcDbHandle& h) const noexcept { return mValue == h.mValue; }
  bool operator!=(const AcDbHandle& h) const noexcept { return mValue != h.mValue; }
  bool operator<(const AcDbHandle& h) const noexcept { return mValue < h.mValue; }

 private:
  Adesk::UInt64 mValue = 0;
};

class AcDbObjectId {
 public:
  constexpr AcDbObjectId() noexcept = default;
  static const AcDbObjectId kNull;

  bool isNull() const noexcept { return mValue == 0; }
  // The id names an object of a live drawing (erased or not).
  bool isValid() const noexcept;
  bool isErased() const noexcept;
  // The drawing of the object, or null.
  AcDbDatabase* database() const noexcept;
  // The object's handle, or the null handle.
  AcDbHandle handle() const noexcept;
  // The runtime class of the object, or null.
  AcRxClass* objectClass() const noexcept;

  // The 64-bit value; its low 32 bits tell the objects of one drawing apart.
  Adesk::IntDbId asOldId() const noexcept { return static_cast<Adesk::IntDbId>(mValue); }
  AcDbObjectId& setFromOldId(Adesk::IntDbId value) noexcept {
    mValue = static_cast<Adesk::UInt64>(value);
    return *this;
  }

  bool operator==(const AcDbObjectId& id) const noexcept { return mValue == id.mValue; }
  bool operator!=(const AcDbObjectId& id) const noexcept { return mValue != id.mValue; }
  bool operator<(const AcDbObjectId& id) const noexcept { return mValue < id.mValue; }

 private:
  Adesk::UInt64 mValue = 0;
};
inline const AcDbObjectId AcDbObjectId::kNull{};

template <>
struct std::hash<AcDbObjectId> {
  std::size_t operator()(const AcDbObjectId& id) const noexcept { return std::hash<Adesk::IntDbId>()(id.asOldId()); }
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;

// Entity names of the command-line interface hold the object id in their
// first word.
Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
