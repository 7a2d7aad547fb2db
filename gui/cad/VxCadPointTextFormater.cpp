/*
 * Builds a label by walking the token sequence once and appending what each token prints.
 * Formatting tokens print nothing but change the formatter's members, which then affect later
 * tokens and later calls. Literals go through LiteralText, values through NumberOf and the current
 * decimal places, and what remains through TextOf. User coordinates come from the virtual
 * GetPointInUcs, so a derived class decides the user system while the rest works unchanged.
 */
#include "gui/cad/VxCadPointTextFormater.h"

#include "core/base/TextConversion.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxPoint.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/common/VxTokenSequenceStore.h"
#include "mfcutil/helpers/VxMessageEscapes.h"

#include <cmath>

namespace {

// The points of one label: as given (world) and in the user system.
struct LabelPoints {
  // These are references, so the four points must outlive the struct; FormatText keeps the two
  // user points as locals for that.
  const VxPoint& world1;
  const VxPoint& world2;
  const VxPoint& user1;
  const VxPoint& user2;
};

// The caller's value of a door or window token (index 0 to 3), 0 when it
// gave none.
double CallerValue(const double* values, std::uint64_t count, std::uint64_t index) {
  // A short array is allowed: with two values given, indexes 2 and 3 yield 0 and are not read from
  // memory.
  return values != nullptr && index < count ? values[index] : 0.0;
}

// The spatial length of the three deviations: 3, 4 and 0 give 5.
double TotalDeviation(const VxPoint& p) { return std::sqrt(p.Dx * p.Dx + p.Dy * p.Dy + p.Dz * p.Dz); }

std::string PointNumber(const VxPoint& p) {
  // A point's name takes precedence over its id. Names are stored in code page 1252, while the
  // label is UTF-8.
  if (p.GetName().length() > 0) return VxCp1252ToUtf8(p.GetName().chars());
  return std::to_string(static_cast<int>(p.GetId()));
}

// The number a value token prints; false for the tokens that print text or
// nothing.
bool NumberOf(int code, const LabelPoints& p, const double* values, std::uint64_t count, double& number) {
  const bool second = code >= ePtTokPtNr2 && code <= ePtTokCodeXYZ2;
  const VxPoint& world = second ? p.world2 : p.world1;
  const VxPoint& user = second ? p.user2 : p.user1;
  // Second-point codes are shifted onto the first-point codes, so one switch serves both:
  // ePtTokWksZ2 is 20, and 20 - 13 = 7 is ePtTokWksZ. This holds only while both enum blocks list
  // their tokens in the same order.
  const int oneCode = second ? code - (ePtTokPtNr2 - ePtTokPtNr) : code;
  switch (oneCode) {
    case ePtTokBksX: number = user.X; return true;
    case ePtTokBksY: number = user.Y; return true;
    case ePtTokBksZ: number = user.Z; return true;
    case ePtTokWksX: number = world.X; return true;
    case ePtTokWksY: number = world.Y; return true;
    case ePtTokWksZ: number = world.Z; return true;
    case ePtTokDx: number = world.Dx; return true;
    case ePtTokDy: number = world.Dy; return true;
    case ePtTokDz: number = world.Dz; return true;
    case ePtTokDs: number = TotalDeviation(world); return true;
    default: break;
  }
  // Uses the unshifted code again, since these tokens belong to both points or to the caller's
  // values. The coordinate differences are absolute and taken in the world system, so swapping the
  // points changes nothing.
  switch (code) {
    case ePtTokDeltaX: number = std::fabs(p.world1.X - p.world2.X); return true;
    case ePtTokDeltaY: number = std::fabs(p.world1.Y - p.world2.Y); return true;
    case ePtTokDeltaZ: number = std::fabs(p.world1.Z - p.world2.Z); return true;
    case ePtTokDeltaS: number = p.world1.Distance(p.world2); return true;
    case ePtTokTuerbreite:
    case ePtTokFensterbreite: number = CallerValue(values, count, 0); return true;
    case ePtTokSchwellenhoehe:
    case ePtTokFensterbruestung: number = CallerValue(values, count, 1); return true;
    case ePtTokTuerhoehe:
    case ePtTokFensterhoehe: number = CallerValue(values, count, 2); return true;
    case ePtTokTuersturz:
    case ePtTokFenstersturz: number = CallerValue(values, count, 3); return true;
    case ePtTokTuerflaeche:
    // Area is height times width: values 0.9 and 2.0 at indexes 0 and 2 give 1.8. If either is
    // missing, the area is 0.
    case ePtTokFensterflaeche: number = CallerValue(values, count, 2) * CallerValue(values, count, 0); return true;
    default: return false;
  }
}

// The text a token prints other than a number: point numbers and control
// codes.
std::string TextOf(int code, const LabelPoints& p) {
  switch (code) {
    case ePtTokPtNr: return PointNumber(p.world1);
    case ePtTokPtNr2: return PointNumber(p.world2);
    case ePtTokCode123: return p.world1.GetControlFlagsAs123();
    case ePtTokCodeXYZ: return p.world1.GetControlFlagsAsXYZ();
    case ePtTokCode123_2: return p.world2.GetControlFlagsAs123();
    case ePtTokCodeXYZ2: return p.world2.GetControlFlagsAsXYZ();
    // Formatting tokens and unknown codes end up here and add nothing to the label.
    default: return std::string();
  }
}

// A typed literal as it enters the label: a typed CR LF and "%n" are "\n".
VxEscapedText LiteralText(std::string typed) {
  VxRemoveTokenSeparators(typed);
  // Erasing the CR leaves the LF at the same index, where the search continues: "A\r\nB" becomes
  // "A\nB". A lone CR stays.
  for (std::size_t at = typed.find("\r\n"); at != std::string::npos; at = typed.find("\r\n", at)) typed.erase(at, 1);
  return VxExpandMessageEscapes(typed, "\n");
}

}  // namespace

VxPoint VxCadPointTextFormater::GetPointInUcs(const VxPoint& point) { return point; }

std::string VxCadPointTextFormater::FormatText(const VxPoint& point1, const VxPoint& point2,
                                               const VxCadPointTextTokenSequenz& sequence, const double* values,
                                               std::uint64_t valueCount) {
  const VxPoint user1 = GetPointInUcs(point1);
  const VxPoint user2 = GetPointInUcs(point2);
  const LabelPoints points{point1, point2, user1, user2};
  std::string label;
  bool ended = false;  // a "%0" ended the label; formatting tokens still count
  for (int i = 0; i < sequence.Size(); ++i) {
    const VxCadPointTextToken& token = sequence[i];
    const int code = token.GetToken();
    // Formatting tokens are handled before the test of ended, so they still count after a "%0".
    // Decimal places apply from their token onwards: with ePtTokNK0 before X and ePtTokNK3 before
    // Y, 12.3456 prints as "12" for X and "12.346" for Y.
    if (code == ePtTokWieBKS)
      m_bWieBKS = true;
    else if (code == ePtTokWieAnsicht)
      m_bWieAnsicht = true;
    else if (code >= ePtTokNK0 && code <= ePtTokNK8)
      m_nDecimals = code - ePtTokNK0;
    if (ended) continue;
    if (code == ePtTokText) {
      const VxEscapedText literal = LiteralText(token.GetText());
      label += literal.text;
      ended = literal.ended;
      continue;
    }
    double number = 0;
    if (NumberOf(code, points, values, valueCount, number)) {
      // Without the C numeric locale, "%.*f" would print a comma under a locale that uses one.
      const VxCLocale numbers(LC_NUMERIC);
      label += VxFormatText("%.*f", m_nDecimals, number);
    } else {
      label += TextOf(code, points);
    }
  }
  // LiteralText has already cleaned each literal; this pass over the whole label also catches a
  // "##" from a point name or one formed where two tokens meet.
  VxRemoveTokenSeparators(label);
  return label;
}
