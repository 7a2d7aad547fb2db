/*
 * Turns a text line of GSI words into raw numbers with unit codes, and converts them on request.
 * GsiLineItemizer copies the line and cuts it into words; InterpretWord stores each known word and
 * sets its data bit. The GetData functions look up that bit first, then scale the raw count by its
 * unit code to metres or radians and convert to the wanted unit. Conversion waits until the query,
 * so the stored values stay as recorded.
 */
#include "core/model/VxGsiDataItem.h"

#include <locale.h>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

enum : unsigned char { ClassNone = 0, ClassEndOfLine = 1, ClassSeparator = 2, ClassWordStart = 4, ClassEndOfData = 8 };

// Characters not listed keep class 0 and start or end nothing. '!' carries two bits: the search
// finds it as a word start, and the second bit then makes it the last word.
struct CharClasses {
  unsigned char c[256] = {};
  CharClasses() {
    c[static_cast<unsigned char>('\r')] = ClassEndOfLine;
    c[static_cast<unsigned char>('\n')] = ClassEndOfLine;
    c[static_cast<unsigned char>(' ')] = ClassSeparator;
    c[static_cast<unsigned char>('*')] = ClassSeparator;
    for (char d = '0'; d <= '9'; ++d) c[static_cast<unsigned char>(d)] = ClassWordStart;
    c[static_cast<unsigned char>('?')] = ClassWordStart;
    c[static_cast<unsigned char>('@')] = ClassWordStart;
    c[static_cast<unsigned char>('!')] = ClassWordStart | ClassEndOfData;
  }
};

unsigned char ClassOf(char ch) {
  static const CharClasses classes;  // built once
  // char may be signed; without the cast, a byte above 127 would give a negative index.
  return classes.c[static_cast<unsigned char>(ch)];
}

// The decimal number of at most n characters of text (sign and digits, the C
// conversion's way: it stops at the first other character).
double NumberOf(const char* text, int n) {
  // Copying the field keeps the conversion from running into characters behind it. The longest
  // field passed is 17 characters, a sign and 16 digits.
  char buffer[32];
  if (n > static_cast<int>(sizeof buffer) - 1) n = static_cast<int>(sizeof buffer) - 1;
  int i = 0;
  for (; i < n && text[i]; ++i) buffer[i] = text[i];
  buffer[i] = '\0';
  // The "C" locale keeps the point as decimal separator whatever locale the program has set. It is
  // created once and kept.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? strtod_l(buffer, nullptr, c) : std::strtod(buffer, nullptr);
}

// The digits at the start of at most n characters, as a number (0 without).
int SmallNumberOf(const char* text, int n) {
  int v = 0;
  for (int i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
  return v;
}

}  // namespace

// --- line splitter --------------------------------------------------------

GsiLineItemizer::GsiLineItemizer(const char* line) {
  m_Line[0] = '\0';
  if (line) {
    int n = 0;
    while (n < MaxLineLength && line[n] != '\0' && !(ClassOf(line[n]) & ClassEndOfLine)) {
      m_Line[n] = line[n];
      ++n;
    }
    m_Line[n] = '\0';
    m_nLength = n;
  }
}

GsiLineItemizer::~GsiLineItemizer() = default;

const char* GsiLineItemizer::FirstWord() {
  m_bLast = false;
  return WordAt(0, true);
}

const char* GsiLineItemizer::NextWord() {
  if (m_bLast || m_nEnd >= m_nLength) return nullptr;
  // m_nEnd is the NUL written over the separator, so the search resumes one behind it. FirstWord
  // must have run before.
  return WordAt(m_nEnd + 1, false);
}

const char* GsiLineItemizer::WordAt(int start, bool first) {
  int i = start;
  while (i < m_nLength && !(ClassOf(m_Line[i]) & ClassWordStart)) ++i;
  // No further word: m_bLast makes later NextWord calls return null.
  if (i >= m_nLength) {
    m_nStart = m_nEnd = m_nLength;
    m_bLast = true;
    return nullptr;
  }
  m_nStart = i;
  if (ClassOf(m_Line[i]) & ClassEndOfData) {
    // The rest of the line is the last word.
    m_nEnd = m_nLength;
    m_bLast = true;
    return m_Line + i;
  }
  // Every word after the first keeps its first 15 characters.
  int j = first ? i + 1 : i + 15;
  // Fifteen characters are a whole GSI-8 word, 7 in front and 8 of data, so a blank inside its
  // data does not cut it. A short word at the end of the line would put j behind the text.
  if (j > m_nLength) j = m_nLength;
  while (j < m_nLength && !(ClassOf(m_Line[j]) & ClassSeparator)) ++j;
  m_Line[j] = '\0';
  m_nEnd = j;
  return m_Line + i;
}

// --- decoded line ---------------------------------------------------------

VxGsiDataItem::VxGsiDataItem() = default;

VxGsiDataItem::VxGsiDataItem(const char* line) { InterpretGSIMessage(line); }

VxGsiDataItem::~VxGsiDataItem() = default;

void VxGsiDataItem::InterpretGSIMessage(const char* line) {
  if (!line) return;
  GsiLineItemizer words(line);
  // A word index that occurs twice leaves the value of its later word.
  for (const char* w = words.FirstWord(); w; w = words.NextWord()) InterpretWord(w);
}

// RawOf and UnitOf must cover the same bits: InterpretWord dereferences both results without a
// test, so a new value word needs a case in each.
double* VxGsiDataItem::RawOf(int wordBit) {
  switch (wordBit) {
    case GsiBitSlopeDistance: return &m_dSlopeDistance;
    case GsiBitVerticalAngle: return &m_dVerticalAngle;
    case GsiBitHorizontalAngle: return &m_dHorizontalAngle;
    case GsiBitEasting: return &m_dEasting;
    case GsiBitNorthing: return &m_dNorthing;
    case GsiBitHeight: return &m_dHeight;
    default: return nullptr;
  }
}

eGsiUnit* VxGsiDataItem::UnitOf(int wordBit) {
  switch (wordBit) {
    case GsiBitSlopeDistance: return &m_SlopeDistanceUnit;
    case GsiBitVerticalAngle: return &m_VerticalAngleUnit;
    case GsiBitHorizontalAngle: return &m_HorizontalAngleUnit;
    case GsiBitEasting: return &m_EastingUnit;
    case GsiBitNorthing: return &m_NorthingUnit;
    case GsiBitHeight: return &m_HeightUnit;
    default: return nullptr;
  }
}

void VxGsiDataItem::InterpretWord(const char* word) {
  const int length = static_cast<int>(std::strlen(word));
  if (length == 0 || word[0] == '?') return;
  if (word[0] == '@') {
    // "@" and a letter, then the error number at positions 3 to 5.
    m_nErrorNumber = length > 2 ? SmallNumberOf(word + 2, 3) : 0;
    m_nDataBits |= GsiBitErrorMessage;
    return;
  }
  // The first two digits select the word. One starting with '!' gives 0 here and is ignored by the
  // default case.
  const int wi = SmallNumberOf(word, 2);
  int bit = 0;
  switch (wi) {
    case 11: {
      // Data from position 8, at most 16 characters, leading zeros dropped.
      const char* data = length > 7 ? word + 7 : word + length;
      int n = static_cast<int>(std::strlen(data));
      if (n > 16) n = 16;
      // "110001+00000012" gives the text "12". Data of zeros alone gives an empty text and number
      // 0, but the data bit is still set.
      while (n > 0 && *data == '0') {
        ++data;
        --n;
      }
      m_sPointText = String(data, n);
      // The digits of the text, in order; a number beyond the int range
      // gives 0 (the text still names the point).
      long long number = 0;
      // At most 16 digits are gathered, which long long holds. Other characters are skipped, so
      // "P12-3" gives 123.
      for (int i = 0; i < n; ++i)
        if (data[i] >= '0' && data[i] <= '9') number = number * 10 + (data[i] - '0');
      m_nPointNumber = number > INT_MAX ? 0 : static_cast<int>(number);
      m_nDataBits |= GsiBitPointNumber;
      return;
    }
    case 21: bit = GsiBitHorizontalAngle; break;
    case 22: bit = GsiBitVerticalAngle; break;
    case 31: bit = GsiBitSlopeDistance; break;
    case 81: bit = GsiBitEasting; break;
    case 82: bit = GsiBitNorthing; break;
    case 83: bit = GsiBitHeight; break;
    default: return;
  }
  if (length < 7) return;  // no room for a sign and data
  // The signed data from position 7 to 15 (GSI-8) or to 23 (GSI-16).
  const int last = length <= 15 ? 15 : 23;
  // For "81..40+00012345", 15 characters long, end is 15: the nine characters from the sign on
  // give 12345, and the unit digit 0 before the sign says millimetres.
  const int end = length < last ? length : last;
  *RawOf(bit) = NumberOf(word + 6, end - 6);
  *UnitOf(bit) = static_cast<eGsiUnit>(word[5] - '0');
  m_nDataBits |= bit;
}

bool VxGsiDataItem::GetDataAndUnit(double& raw, eGsiUnit& unit, int wordBit) const {
  if (!(m_nDataBits & wordBit)) return false;
  // The cast lets a const item use RawOf and UnitOf; the pointers are only read through.
  VxGsiDataItem* self = const_cast<VxGsiDataItem*>(this);
  const double* r = self->RawOf(wordBit);
  const eGsiUnit* u = self->UnitOf(wordBit);
  // A bit without a value pair, such as the point number, or a combination of several bits ends
  // here even when set.
  if (!r || !u) return false;
  raw = *r;
  unit = *u;
  return true;
}

double VxGsiDataItem::GetData(int wordBit, eVxUnit unit) const {
  double raw = 0;
  eGsiUnit code = GsiUnitNotSet;
  if (!GetDataAndUnit(raw, code, wordBit)) return 0;
  double metres = raw;
  // A raw 12345 in millimetres becomes 12.345 m; 10000 in 1/1000 ft is 10 ft, or 3.048 m.
  switch (code) {
    case GsiUnitMillimeter: metres = raw / 1000; break;
    case GsiUnitFoot1000: metres = raw / 1000 * 0.3048; break;
    case GsiUnitTenthMillimeter: metres = raw / 10000; break;
    case GsiUnitFoot10000: metres = raw / 10000 * 0.3048; break;
    case GsiUnitHundredthMillimeter: metres = raw / 100000; break;
    case GsiUnitGon:
    case GsiUnitDegree:
    case GsiUnitDegreeSexagesimal:
    case GsiUnitMil: return 0;  // an angle is no length
    default: break;             // no unit: the raw count
  }
  ConvertUnit(&metres, VxUnitMeter, unit);
  return metres;
}

double VxGsiDataItem::GetData(int wordBit, eVxAngleUnit unit) const {
  double raw = 0;
  eGsiUnit code = GsiUnitNotSet;
  if (!GetDataAndUnit(raw, code, wordBit)) return 0;
  double radians = 0;
  switch (code) {
    // 100 gon is recorded as 10000000 and gives pi/2.
    case GsiUnitGon: radians = raw * 1e-5 * kPi / 200; break;
    case GsiUnitDegree: radians = raw * 1e-5 * kPi / 180; break;
    case GsiUnitDegreeSexagesimal: {
      // DDDMMSSs: split the digits first, then convert.
      const double a = std::fabs(raw);
      // llround has no defined result beyond the long long range; written as a negation, the test
      // also stops NaN.
      if (!(a < 9e18)) return 0;
      const long long v = std::llround(a);
      // 12030450 splits into 450 tenths of a second, 30 minutes and 120 degrees: 120 + 0.5 +
      // 0.0125 = 120.5125 degrees.
      const double tenthSeconds = static_cast<double>(v % 1000);
      const double minutes = static_cast<double>((v / 1000) % 100);
      const double degrees = static_cast<double>(v / 100000);
      const double value = degrees + minutes / 60 + tenthSeconds / 36000;
      // The digits were split without their sign; it comes back here for the whole angle.
      radians = (raw < 0 ? -value : value) * kPi / 180;
      break;
    }
    case GsiUnitMil: radians = raw * 1e-4 * 2 * kPi / 6400; break;
    // An unknown unit digit also gives 0 here, while the distance version passes the raw count on.
    default: return 0;  // a length is no angle
  }
  return ConvertAngle(radians, VxAngleRadian, unit);
}
