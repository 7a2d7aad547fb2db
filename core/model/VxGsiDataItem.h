#pragma once
// GSI lines: the word format in which Leica surveying instruments record
// their measurements. A line is a sequence of words; each word is a
// two-digit word index (WI), information characters, a unit digit at the
// sixth position, a sign and 8 (GSI-8) or 16 (GSI-16) data digits.
//
// GsiLineItemizer splits a line into words; VxGsiDataItem decodes the words
// it knows: the point number (WI 11), horizontal circle (21), vertical angle
// (22), slope distance (31), easting, northing and height of the target (81,
// 82, 83) and an instrument error ("@" word). Every other word, and every
// word beginning with "?", is ignored.

#include <cstdint>

#include "core/base/String.h"
#include "core/base/VxUnits.h"

// The unit digit of a value word: what the last data digit counts.
enum eGsiUnit : int32_t {
  GsiUnitMillimeter = 0,           // 1 mm
  GsiUnitFoot1000 = 1,             // 1/1000 ft
  GsiUnitGon = 2,                  // 0.00001 gon (400 gon a full circle)
  GsiUnitDegree = 3,               // 0.00001 decimal degree
  GsiUnitDegreeSexagesimal = 4,    // DDDMMSSs, the last digit 0.1"
  GsiUnitMil = 5,                  // 0.0001 mil (6400 mil a full circle)
  GsiUnitTenthMillimeter = 6,      // 1/10 mm
  GsiUnitFoot10000 = 7,            // 1/10000 ft
  GsiUnitHundredthMillimeter = 8,  // 1/100 mm
  GsiUnitNotSet = 100
};

// Data bits of the words found in a line.
enum : int32_t {
  GsiBitPointNumber = 0x01,      // WI 11
  GsiBitVerticalAngle = 0x02,    // WI 22
  GsiBitHorizontalAngle = 0x04,  // WI 21
  GsiBitSlopeDistance = 0x08,    // WI 31
  GsiBitEasting = 0x10,          // WI 81
  GsiBitNorthing = 0x20,         // WI 82
  GsiBitHeight = 0x40,           // WI 83
  GsiBitErrorMessage = 0x400     // "@" word
};

// Splits one line into words. The line is copied (at most 1499 characters)
// and cut at its first CR or LF. Characters: CR and LF end the line, blank
// and '*' separate words, digits, '?' and '@' start a word, '!' starts the
// last word of the line (the rest of the line), anything else is passed
// over between words. The first word runs to the next separator; every
// further word keeps its first 15 characters whatever they are and runs on
// to the next separator or the end of the line.
class GsiLineItemizer {
 public:
  static constexpr int MaxLineLength = 1499;

  explicit GsiLineItemizer(const char* line);
  virtual ~GsiLineItemizer();

  // The first word, or null when the line has none. Words are
  // NUL-terminated texts inside the itemizer, valid while it lives.
  const char* FirstWord();
  // The word after the previous one, or null when there is none.
  const char* NextWord();

 private:
  const char* WordAt(int start, bool first);

  char m_Line[MaxLineLength + 1];
  int m_nLength = 0;
  int m_nStart = 0;  // start of the current word
  int m_nEnd = 0;    // end of the current word (its terminating NUL)
  bool m_bLast = false;
};

class VxGsiDataItem {
 public:
  // Empty item: data bits 0, texts empty, numbers 0, unit codes not set.
  VxGsiDataItem();
  // An empty item, then InterpretGSIMessage(line).
  explicit VxGsiDataItem(const char* line);
  VxGsiDataItem(const VxGsiDataItem&) = default;
  VxGsiDataItem& operator=(const VxGsiDataItem&) = default;
  virtual ~VxGsiDataItem();

  // Decodes the words of the line into the item; they add to what the item
  // holds already. Null does nothing.
  void InterpretGSIMessage(const char* line);

  bool IsAnyDataSet() const { return m_nDataBits != 0; }
  int MaskData(int bits) const { return m_nDataBits & bits; }
  bool IsErrorMessage() const { return (m_nDataBits & GsiBitErrorMessage) != 0; }
  void SetBMData(int bits) { m_nDataBits = bits; }
  void AddBmData(int bits) { m_nDataBits |= bits; }

  // The value of a distance or coordinate word (bit 0x08, 0x10, 0x20 or
  // 0x40) in the unit: the raw count converted into metres by its unit
  // digit (a digit outside 0 ... 8 leaves it unscaled), then into unit.
  // 0 when the word is missing or carries an angle unit (2 ... 5).
  double GetData(int wordBit, eVxUnit unit) const;
  // The value of an angle word (bit 0x02 or 0x04, or any value word with
  // an angle unit) in the angle unit: gon, decimal degrees, sexagesimal
  // DDDMMSSs and mil are converted into radians, then into unit. 0 when
  // the word is missing or carries a distance unit.
  double GetData(int wordBit, eVxAngleUnit unit) const;

  int GetDataBits() const { return m_nDataBits; }
  // The WI 11 data without leading zeros.
  const String& GetPointText() const { return m_sPointText; }
  // The digits of the point text as a decimal number; 0 without a WI 11
  // word, and 0 when the number exceeds the int range.
  int GetPointNumber() const { return m_nPointNumber; }
  int GetErrorNumber() const { return m_nErrorNumber; }

 protected:
  // For one of the bits 0x02, 0x04, 0x08, 0x10, 0x20, 0x40 that is set:
  // the word's raw value and unit code, true; otherwise false and the
  // outputs untouched.
  bool GetDataAndUnit(double& raw, eGsiUnit& unit, int wordBit) const;

 private:
  void InterpretWord(const char* word);
  // The value pair of a word bit; null for any other bit.
  double* RawOf(int wordBit);
  eGsiUnit* UnitOf(int wordBit);

  int m_nDataBits = 0;
  String m_sPointText;
  int m_nPointNumber = 0;
  // Raw value and unit of WI 31, 22, 21, 81, 82, 83, in this order.
  double m_dSlopeDistance = 0;
  eGsiUnit m_SlopeDistanceUnit = GsiUnitNotSet;
  double m_dVerticalAngle = 0;
  eGsiUnit m_VerticalAngleUnit = GsiUnitNotSet;
  double m_dHorizontalAngle = 0;
  eGsiUnit m_HorizontalAngleUnit = GsiUnitNotSet;
  double m_dEasting = 0;
  eGsiUnit m_EastingUnit = GsiUnitNotSet;
  double m_dNorthing = 0;
  eGsiUnit m_NorthingUnit = GsiUnitNotSet;
  double m_dHeight = 0;
  eGsiUnit m_HeightUnit = GsiUnitNotSet;
  int m_nErrorNumber = 0;
};
