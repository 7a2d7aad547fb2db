/*
 * Implements the point record: copying, ordering, arithmetic, control codes, and table input and
 * output driven by a column mask. Two readers fill the same fields. The keyword reader pulls typed
 * tokens from a parser and leaves errors to it, while the line reader cuts a writable text into
 * tokens and converts them with lenient helpers that saturate or give 0. Both hand number-or-name
 * columns to SetAlphaId. Write and the header operator walk the mask in the same order, so one
 * layout gives the labels and the values beneath them.
 */
#include "core/model/VxPoint.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxNumberText.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxVector.h"

VxPoint::VxPoint(unsigned int id, double x, double y, double z, short controlFlags)
    : VxListnode(id), ControlFlags(controlFlags), X(x), Y(y), Z(z) {}

VxPoint::VxPoint(VxReaderObject* reader, const TVxFormatTable<eVxPointRWMask>& mask) : VxPoint() { Read(reader, mask); }

// The bases start out empty instead of being copied, which leaves the new point in no list. The
// assignment then brings over id, name, flags and fields, so a field added to the class has to be
// added to operator= to be copied at all.
VxPoint::VxPoint(const VxPoint& other) : VxListnode(), VxFlag() { *this = other; }

VxPoint& VxPoint::operator=(const VxPoint& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);  // id and name; the links stay
  VxFlag::operator=(other);
  PhotoId = other.PhotoId;
  CameraId = other.CameraId;
  ControlFlags = other.ControlFlags;
  OwnerPhoto = other.OwnerPhoto;
  X = other.X;
  Y = other.Y;
  Z = other.Z;
  Dx = other.Dx;
  Dy = other.Dy;
  Dz = other.Dz;
  Redu1 = other.Redu1;
  Redu2 = other.Redu2;
  Redu3 = other.Redu3;
  DirX = other.DirX;
  DirY = other.DirY;
  DirZ = other.DirZ;
  Mark = other.Mark;
  NImo = other.NImo;
  Color = other.Color;
  return *this;
}

VxPoint::~VxPoint() = default;

void VxPoint::init() {
  PhotoId = 0;
  CameraId = 0;
  ControlFlags = 0;
  OwnerPhoto = nullptr;
  X = Y = Z = 0;
  Dx = Dy = Dz = 0;
  Redu1 = Redu2 = Redu3 = 0;
  DirX = DirY = DirZ = 0;
  Mark = 0;
  NImo = 0;
  Color = 0;
}

bool VxPoint::operator==(const VxPoint& p) const { return X == p.X && Y == p.Y && Z == p.Z; }

// Tests this point before moving on, unlike Next(mask), which begins with the neighbour. A loop
// therefore starts with First(mask) and continues with Next(mask).
VxPoint* VxPoint::First(int mask) { return IsFlagSet(mask) ? this : Next(mask); }

VxPoint* VxPoint::Next(int mask) const {
  VxPoint* p = Next();
  while (p && !p->IsFlagSet(mask)) p = p->Next();
  return p;
}

VxPoint* VxPoint::Previous(int mask) const {
  VxPoint* p = Previous();
  while (p && !p->IsFlagSet(mask)) p = p->Previous();
  return p;
}

// Leaves out the square root. Squares sort in the same order as the distances themselves, so this
// is enough for finding the nearest point.
double VxPoint::DistanceSq(const VxPoint& p) const {
  const double dx = X - p.X;
  const double dy = Y - p.Y;
  const double dz = Z - p.Z;
  return dx * dx + dy * dy + dz * dz;
}

// A null point gives the same 0 as a point at the same place, so a caller that must tell the two
// apart has to test the pointer itself.
double VxPoint::DistanceSq(const VxPoint* p) const { return p ? DistanceSq(*p) : 0.0; }

double VxPoint::Distance(const VxPoint& p) const { return std::sqrt(DistanceSq(p)); }

double VxPoint::Distance(const VxPoint* p) const { return p ? Distance(*p) : 0.0; }

void VxPoint::DbgPrintf(const char* title) const {
  // Leaves before any text is put together, so calls in long loops cost little while debug output
  // is off.
  if (!VxIsDebugOutputActive()) return;
  const int id = static_cast<int>(GetId());
  if (title)
    dbgprintf("%s: %d-%s %s %.4f %.4f %.4f  %.4f %.4f %.4f ", title, id, GetName().chars(), GetControlFlagsAsXYZ(), X,
              Y, Z, Dx, Dy, Dz);
  else
    dbgprintf("%d-%s %s %.4f %.4f %.4f  %.4f %.4f %.4f ", id, GetName().chars(), GetControlFlagsAsXYZ(), X, Y, Z, Dx,
              Dy, Dz);
}

// --- control flags --------------------------------------------------------

int VxPoint::SetAsControlFlag(int code) {
  // The code is searched as decimal text, so the order and repetition of digits do not matter: 31
  // gives 1 | 4 = 5, and 123 gives 7. Sixteen bytes hold any 32-bit number with its sign and the
  // ending zero.
  char text[16];
  std::snprintf(text, sizeof text, "%d", code);
  short flags = 0;
  if (std::strchr(text, '1')) flags |= 1;
  if (std::strchr(text, '2')) flags |= 2;
  if (std::strchr(text, '3')) flags |= 4;
  ControlFlags = flags;
  return ControlFlags;
}

int VxPoint::SetAsControlFlag(const char* text) {
  short flags = 0;
  // Characters that are not listed are passed over, so the fixed-width texts of
  // GetControlCodeAsXYZ and GetControlCodeAs123 read back to the same bits: "X Z" gives 1 | 4 = 5
  // and " N " gives 0. Null skips the loop and leaves 0.
  for (const char* c = text; c && *c; ++c) {
    switch (*c) {
      case '1':
      case 'X':
      case 'x': flags |= 1; break;
      case '2':
      case 'Y':
      case 'y': flags |= 2; break;
      case '3':
      case 'Z':
      case 'z': flags |= 4; break;
      default: break;
    }
  }
  ControlFlags = flags;
  return ControlFlags;
}

const char* VxPoint::GetControlCodeAsXYZ(int code) {
  static const char* const texts[8] = {" N ", "X  ", " Y ", "XY ", "  Z", "X Z", " YZ", "XYZ"};
  // The mask keeps the index within 0 to 7 for every code, also a negative one or one with higher
  // bits: 13 & 7 is 5, which gives "X Z".
  return texts[code & 7];
}

const char* VxPoint::GetControlCodeAs123(int code) {
  static const char* const texts[8] = {"  0", "  1", "  2", " 12", "  3", " 13", " 23", "123"};
  return texts[code & 7];
}

int VxPoint::Compare(const VxListnode* other) const {
  if (!other) return 0;
  // The cast is unchecked, so a list that sorts through this method must hold only VxPoint nodes.
  const VxPoint* o = static_cast<const VxPoint*>(other);
  const uint32_t mine = PhotoId + GetId();
  const uint32_t theirs = o->PhotoId + o->GetId();
  // The subtraction is done unsigned, where wrapping is well defined, and only the result is read
  // as signed. PhotoId 2 with Id 5 against PhotoId 0 with Id 9 gives 7 - 9 = -2, so this point
  // sorts first.
  return static_cast<int32_t>(mine - theirs);
}

VxPoint VxPoint::operator+(const VxPoint& b) const {
  // Starting from a copy of the left operand carries its id, name, flags and remaining fields into
  // the result; the right operand adds only its six numbers.
  VxPoint r(*this);
  r.X += b.X;
  r.Y += b.Y;
  r.Z += b.Z;
  r.Dx += b.Dx;
  r.Dy += b.Dy;
  r.Dz += b.Dz;
  return r;
}

VxPoint VxPoint::operator-(const VxPoint& b) const {
  VxPoint r(*this);
  r.X -= b.X;
  r.Y -= b.Y;
  r.Z -= b.Z;
  r.Dx -= b.Dx;
  r.Dy -= b.Dy;
  r.Dz -= b.Dz;
  return r;
}

VxPoint VxPoint::operator%(const VxPoint& b) const {
  VxPoint r(*this);
  r.X = (X + b.X) * 0.5;
  r.Y = (Y + b.Y) * 0.5;
  r.Z = (Z + b.Z) * 0.5;
  r.Dx = (Dx + b.Dx) * 0.5;
  r.Dy = (Dy + b.Dy) * 0.5;
  r.Dz = (Dz + b.Dz) * 0.5;
  return r;
}

VxPoint VxPoint::operator*(double f) const {
  VxPoint r(*this);
  r.X *= f;
  r.Y *= f;
  r.Z *= f;
  return r;
}

VxPoint VxPoint::operator/(double d) const {
  VxPoint r(*this);
  r.X /= d;
  r.Y /= d;
  r.Z /= d;
  return r;
}

VxVector VxPoint::GetAsVector() const { return VxVector(X, Y, Z); }

void MultiplyVxPoint(VxPoint* p, double factor) {
  if (!p) return;
  p->X *= factor;
  p->Y *= factor;
  p->Z *= factor;
}

// The ratio goes through the common base of the unit factors: with 1000 for from and 10 for to,
// the coordinates are multiplied by 100. Dx, Dy and Dz keep their values, and a null point is
// ignored by MultiplyVxPoint.
void ConvertUnit(VxPoint* p, eVxUnit from, eVxUnit to) { MultiplyVxPoint(p, GetUnitFactor(from) / GetUnitFactor(to)); }

// --- columns ------------------------------------------------------------

namespace {

// The all-digit form of code 3: the value of a non-empty text of ASCII
// digits, saturating at the largest id; false for any other text.
bool AllDigitsValue(const char* text, unsigned int* value) {
  if (!text || !*text) return false;
  uint64_t v = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    // Once the value has passed the 32-bit limit it no longer grows, so the 64-bit sum cannot
    // overflow however long the text is. The loop still runs on, because a later letter must make
    // the whole text a name: "99999999999x" returns false, while "4294967296" gives 4294967295.
    if (v <= UINT32_MAX) v = v * 10 + static_cast<unsigned>(*c - '0');
  }
  *value = v > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(v);
  return true;
}

// An integer the way the C conversion reads one: leading white space, a
// sign, the digits up to the first other character; 0 without digits.
// Saturates far outside the 32-bit range.
long long LineInteger(const char* text) {
  const char* c = text;
  while (*c == ' ' || (*c >= '\t' && *c <= '\r')) ++c;
  bool negative = false;
  // Steps over the sign in either case and remembers only whether it was a minus.
  if (*c == '+' || *c == '-') negative = *c++ == '-';
  long long v = 0;
  // Digits beyond 2^40 are passed over without being added, which keeps the value far from
  // overflow and still well outside 32 bits, so the callers' clamps take effect. " -12.7" gives
  // -12, because the loop ends at the point.
  for (; *c >= '0' && *c <= '9'; ++c)
    if (v < (1LL << 40)) v = v * 10 + (*c - '0');
  return negative ? -v : v;
}

int LineInt(const char* text) {
  const long long v = LineInteger(text);
  // Clamping comes before the narrowing cast, so "3000000000" reads as 2147483647 and not as a
  // negative number.
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

// Unsigned fields (ids) read exactly up to 4,294,967,295 and saturate above;
// a negative value wraps as the C conversion's int would.
unsigned int LineUnsigned(const char* text) {
  const long long v = LineInteger(text);
  if (v >= 0) return v > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(v);
  // The value is first clamped to the int range and then converted modulo 2^32: "-1" gives
  // 4294967295, and "-5000000000" becomes -2147483648 and then 2147483648.
  return static_cast<unsigned int>(v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

// A decimal number in the "C" locale whatever the thread's locale; 0 when
// nothing parses.
double LineDouble(const char* text) {
  // The locale object is created once, at the first call, and kept for the life of the program,
  // since making one for each number would be slow. If it cannot be created, the conversion falls
  // back to the current locale, whose decimal separator may differ.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

// Tokens that a column can never take: a block brace or the end of input.
// Asking the parser for another type raises its status for them.
void RejectStructuralToken(VxParser& parser) {
  const eVxTokentype type = parser.GetToken().GetType();
  if (type == VxTokenBlockBegin || type == VxTokenBlockEnd || type == VxTokenEOF)
    parser.GetToken(VxTokenString);  // throws
}

// Text written without quotes (code 7): a line end would split the line.
std::string OneLine(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

void VxPoint::SetAlphaId(const char* text, bool zeroIsName) {
  unsigned int value = 0;
  // A numeric text changes only the id and leaves the old name in place; leading zeros are lost,
  // so "0042" gives id 42. With zeroIsName, "0" and "000" both go on to the name branch below.
  if (AllDigitsValue(text, &value) && !(zeroIsName && value == 0)) {
    SetId(value);
    return;
  }
  SetName(String(text ? text : ""));
  SetId(static_cast<unsigned int>(GetIdFromAlphaNumericString(text ? text : "")));
}

int VxPoint::Read(VxReaderObject* reader, const TVxFormatTable<eVxPointRWMask>& mask) {
  if (!reader) return 0;
  const VxStreamParser sp = reader->GetStreamParser();
  // Uses the default for advanceAfterLast, so the parser ends on the token behind the row.
  return Read(*sp.GetParser(), *sp.GetStream(), mask);
}

// This list must match the cases of the keyword Read. A code missing here is skipped there and its
// field is never filled; a code listed here without a case there would use up a token and store
// nothing.
bool VxPoint::ColumnTakesToken(eVxPointRWMask code) {
  switch (code) {
    case VxRWId:
    case VxRWName:
    case VxRWAlphaId:
    case VxRWFlag:
    case VxRWControlText:
    case VxRWControlCode:
    case VxRWPP:
    case VxRWDs:
    case VxRWPhotoId:
    case VxRWCameraId:
    case VxRWX:
    case VxRWY:
    case VxRWZ:
    case VxRWDx:
    case VxRWSx:
    case VxRWDy:
    case VxRWSy:
    case VxRWDz:
    case VxRWSz:
    case VxRWRedu1:
    case VxRWResidualX:
    case VxRWRedu2:
    case VxRWResidualY:
    case VxRWRedu3:
    case VxRWResidualZ:
    case VxRWColor:
    case VxRWNImo:
    case VxRWDirX:
    case VxRWDirY:
    case VxRWDirZ:
    case VxRWSkip: return true;
    default: return false;
  }
}

bool VxPoint::HasFiniteValues(const TVxFormatTable<eVxPointRWMask>& mask) const {
  for (int i = 0; i < mask.Size(); ++i) {
    // Starts at 0 for each column, so columns without a real value, such as ids, names and codes,
    // pass the test. The float directions widen to double, which keeps a NaN or an infinity
    // visible.
    double v = 0.0;
    switch (mask[i]) {
      case VxRWX: v = X; break;
      case VxRWY: v = Y; break;
      case VxRWZ: v = Z; break;
      case VxRWDx:
      case VxRWSx: v = Dx; break;
      case VxRWDy:
      case VxRWSy: v = Dy; break;
      case VxRWDz:
      case VxRWSz: v = Dz; break;
      case VxRWRedu1:
      case VxRWResidualX: v = Redu1; break;
      case VxRWRedu2:
      case VxRWResidualY: v = Redu2; break;
      case VxRWRedu3:
      case VxRWResidualZ: v = Redu3; break;
      case VxRWDirX: v = DirX; break;
      case VxRWDirY: v = DirY; break;
      case VxRWDirZ: v = DirZ; break;
      default: break;
    }
    if (!std::isfinite(v)) return false;
  }
  return true;
}

int VxPoint::Read(VxParser& parser, std::istream& is, const TVxFormatTable<eVxPointRWMask>& mask,
                  bool advanceAfterLast) {
  // Found in a pass of its own, because the mask may end with columns that take nothing: for Id,
  // X, Zero the last token belongs to index 1, not 2.
  int last = -1;  // the last column that takes a token
  for (int i = 0; i < mask.Size(); ++i)
    if (ColumnTakesToken(mask[i])) last = i;
  for (int i = 0; i < mask.Size(); ++i) {
    if (!ColumnTakesToken(mask[i])) continue;
    switch (mask[i]) {
      case VxRWId: SetId(parser.GetTokenUnsigned()); break;
      case VxRWName: SetName(String(parser.GetTokenString())); break;
      case VxRWAlphaId:
        RejectStructuralToken(parser);
        // The token is taken whatever its type, so that a number and a name both work, which is
        // why the structural tokens have to be rejected first. With false, an all-zero text here
        // gives id 0 and no name.
        SetAlphaId(parser.GetToken().GetString(), false);
        break;
      case VxRWFlag:
        // All bits are cleared first, so none from an earlier read of the same point survive.
        ClearFlag(~0);
        SetFlag(parser.GetTokenInt());
        break;
      // The same number means different things in this column and the next: 3 read as text code
      // fixes Z (bit 4), while 3 read as control flags is stored as it is and fixes X and Y.
      case VxRWControlText: SetAsControlFlag(parser.GetTokenInt()); break;
      case VxRWControlCode: ControlFlags = static_cast<short>(parser.GetTokenInt()); break;
      case VxRWPP:
      case VxRWDs:
        parser.GetTokenNumber();  // discarded
        break;
      case VxRWPhotoId: PhotoId = parser.GetTokenUnsigned(); break;
      case VxRWCameraId: CameraId = parser.GetTokenUnsigned(); break;
      case VxRWX: X = parser.GetTokenNumber(); break;
      case VxRWY: Y = parser.GetTokenNumber(); break;
      case VxRWZ: Z = parser.GetTokenNumber(); break;
      case VxRWDx:
      case VxRWSx: Dx = parser.GetTokenNumber(); break;
      case VxRWDy:
      case VxRWSy: Dy = parser.GetTokenNumber(); break;
      case VxRWDz:
      case VxRWSz: Dz = parser.GetTokenNumber(); break;
      case VxRWRedu1:
      case VxRWResidualX: Redu1 = parser.GetTokenNumber(); break;
      case VxRWRedu2:
      case VxRWResidualY: Redu2 = parser.GetTokenNumber(); break;
      case VxRWRedu3:
      case VxRWResidualZ: Redu3 = parser.GetTokenNumber(); break;
      case VxRWColor: Color = parser.GetTokenInt(); break;
      case VxRWNImo: NImo = static_cast<short>(parser.GetTokenInt()); break;
      case VxRWDirX: DirX = static_cast<float>(parser.GetTokenNumber()); break;
      case VxRWDirY: DirY = static_cast<float>(parser.GetTokenNumber()); break;
      case VxRWDirZ: DirZ = static_cast<float>(parser.GetTokenNumber()); break;
      case VxRWSkip:
        RejectStructuralToken(parser);  // any other token is passed over
        break;
      default: break;
    }
    // Columns that take no token never get here, so the parser moves on exactly once for each
    // value read. Advancing after the last column already fetches the first token of whatever
    // follows the row.
    if (i != last || advanceAfterLast) parser.Advance(is);
  }
  return 1;
}

int VxPoint::Read(char* line, const TVxFormatTable<eVxPointRWMask>& mask) {
  if (!line) return 0;
  static const char separators[] = " \t;,";
  int used = 0;
  char* token = strstok(line, separators, '"');
  // The column index moves with the token, so an unused token still shifts the rest by one. With
  // five tokens and three columns the result is 3; with two tokens it is 2 and the third field
  // keeps its old value. The token fetched after the last column is not counted.
  for (int i = 0; i < mask.Size() && token; ++i, token = strstok(nullptr, separators, '"')) {
    ++used;
    switch (mask[i]) {
      case VxRWId: SetId(LineUnsigned(token)); break;
      case VxRWName: SetName(String(token)); break;
      // Differs from the keyword form: "0" becomes the name here, and the id is derived from that
      // text.
      case VxRWAlphaId: SetAlphaId(token, true); break;
      case VxRWFlag:
        ClearFlag(~0);
        SetFlag(LineInt(token));
        break;
      // Goes to the text overload, so both "12" and "XY" set bits 1 and 2.
      case VxRWControlText: SetAsControlFlag(token); break;
      case VxRWControlCode: ControlFlags = static_cast<short>(LineInt(token)); break;
      case VxRWPhotoId: PhotoId = LineUnsigned(token); break;
      case VxRWCameraId: CameraId = LineUnsigned(token); break;
      case VxRWX: X = LineDouble(token); break;
      case VxRWY: Y = LineDouble(token); break;
      case VxRWZ: Z = LineDouble(token); break;
      case VxRWDx:
      case VxRWSx: Dx = LineDouble(token); break;
      case VxRWDy:
      case VxRWSy: Dy = LineDouble(token); break;
      case VxRWDz:
      case VxRWSz: Dz = LineDouble(token); break;
      case VxRWRedu1:
      case VxRWResidualX: Redu1 = LineDouble(token); break;
      case VxRWRedu2:
      case VxRWResidualY: Redu2 = LineDouble(token); break;
      case VxRWRedu3:
      case VxRWResidualZ: Redu3 = LineDouble(token); break;
      case VxRWColor: Color = LineInt(token); break;
      case VxRWNImo: NImo = static_cast<short>(LineInt(token)); break;
      case VxRWDirX: DirX = static_cast<float>(LineDouble(token)); break;
      case VxRWDirY: DirY = static_cast<float>(LineDouble(token)); break;
      case VxRWDirZ: DirZ = static_cast<float>(LineDouble(token)); break;
      default: break;  // the token of this column is ignored
    }
  }
  return used;
}

std::ostream& VxPoint::Write(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& mask) const {
  os << p16;
  for (int i = 0; i < mask.Size(); ++i) {
    switch (mask[i]) {
      case VxRWId: os << w8 << GetId(); break;
      case VxRWName: os << w16 << left << ('"' + VxQuotableText(GetName().chars()) + '"'); break;
      case VxRWFlag: os << w16 << GetFlag(); break;
      case VxRWControlText: os << w4 << GetControlFlagsAs123(); break;
      case VxRWControlCode: os << w4 << ControlFlags; break;
      case VxRWPP: os << w8 << OneLine(GetName().chars()); break;
      case VxRWPhotoId: os << w8 << PhotoId; break;
      case VxRWCameraId: os << w8 << CameraId; break;
      case VxRWX: os << w16 << X; break;
      case VxRWY: os << w16 << Y; break;
      case VxRWZ: os << w16 << Z; break;
      case VxRWDx:
      case VxRWSx: os << w19 << Dx; break;
      case VxRWDy:
      case VxRWSy: os << w19 << Dy; break;
      case VxRWDz:
      case VxRWSz: os << w19 << Dz; break;
      // The length is worked out on writing and has no field of its own, which is why the readers
      // drop or ignore this column. Offsets of 1, 2 and 2 give 3.
      case VxRWDs: os << w19 << std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz); break;
      case VxRWRedu1:
      case VxRWResidualX: os << w19 << Redu1; break;
      case VxRWRedu2:
      case VxRWResidualY: os << w19 << Redu2; break;
      case VxRWRedu3:
      case VxRWResidualZ: os << w19 << Redu3; break;
      case VxRWColor: os << w16 << Color; break;
      case VxRWNImo: os << w8 << NImo; break;
      case VxRWDirX: os << w16 << DirX; break;
      case VxRWDirY: os << w16 << DirY; break;
      case VxRWDirZ: os << w16 << DirZ; break;
      // A constant filler that stands for no field, so the keyword reader takes no token for it.
      case VxRWZero: os << w6 << 0; break;
      // Codes that only steer reading, such as VxRWAlphaId and VxRWSkip, end here and leave no gap
      // in the row.
      default: break;
    }
  }
  return os;
}

namespace {

// One label of the header line. The width is a stream manipulator kept as a function pointer, so
// inserting it into a stream calls it just before the text is written.
struct HeaderText {
  eVxPointRWMask code;
  std::ostream& (*width)(std::ostream&);
  const char* text;
};

// Header texts and widths; the flag and colour headers keep the narrower
// width w8 although their values are written with w16 (existing files and
// their readers know the header this way).
const HeaderText kHeaders[] = {
    {VxRWId, w8, "#"},
    {VxRWName, w16, "Name"},
    {VxRWFlag, w8, "Flag"},
    {VxRWControlText, w4, "Code"},
    {VxRWControlCode, w4, "Code"},
    {VxRWPP, w8, "PP"},
    {VxRWPhotoId, w8, "Photo"},
    {VxRWCameraId, w8, "Camera"},
    {VxRWX, w16, "   X"},
    {VxRWY, w16, "   Y"},
    {VxRWZ, w16, "   Z"},
    {VxRWDx, w19, "  dx"},
    {VxRWDy, w19, "  dy"},
    {VxRWDz, w19, "  dz"},
    {VxRWDs, w19, "  dS"},
    {VxRWRedu1, w19, "Redu"},
    {VxRWRedu2, w19, "Redu2"},
    {VxRWRedu3, w19, "Redu3"},
    {VxRWColor, w8, " Color"},
    {VxRWNImo, w8, " nImo"},
    {VxRWDirX, w16, " vx"},
    {VxRWDirY, w16, " vy"},
    {VxRWDirZ, w16, " vz"},
    {VxRWResidualX, w19, "Residual x"},
    {VxRWResidualY, w19, "Residual y"},
    {VxRWResidualZ, w19, "Residual z"},
    {VxRWSx, w19, "  Sx"},
    {VxRWSy, w19, "  Sy"},
    {VxRWSz, w19, "  Sz"},
};

}  // namespace

std::ostream& operator<<(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& table) {
  for (int i = 0; i < table.Size(); ++i) {
    for (const HeaderText& h : kHeaders) {
      // The first row with the code is used, so each code should appear once in the table. A code
      // without a row runs through the search and writes nothing.
      if (h.code == table[i]) {
        os << h.width << h.text;
        break;
      }
    }
  }
  return os;
}
