/*
 * Describes the columns of a point list and turns point attributes into text, sort order and
 * edits. A column code is the key throughout: kColumns gives its title, sample width and whether
 * it is numeric, and switches on the code pick the point's field. Numeric columns share
 * NumericValue for display and sorting, while other codes have their own cases in both. Edits come
 * back through VxCoordApplyEdit, which parses the text, checks ids against the list and reports
 * whether the point was changed. Nothing here notifies observers; that is left to the caller.
 */
#include "mfcutil/coordlist/VxCoordListColumns.h"

#include "core/base/VxFormatText.h"
#include "core/model/VxPointList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Marks a column without a sample text; the list control then measures the title itself for the
// width.
constexpr const char* kHeaderIsSample = nullptr;

// The numeric flag at the end sends a column through NumericValue for both text and sorting. A new
// numeric code therefore needs a case there, or it shows 0. The lookup takes the first row with a
// matching code, so codes must not repeat.
const VxCoordColumn kColumns[] = {
    {VxRWId, "Nr", 0, "9999999", false},
    {VxRWName, "Name", 0, "9999", false},
    {VxRWAlphaId, "Nr", 0, "9999999", false},
    {VxRWControlText, "Code", 1, kHeaderIsSample, false},
    {VxRWPP, "Code", 0, "999", false},
    {VxRWPhotoId, "Photo", 1, kHeaderIsSample, false},
    {VxRWCameraId, "Camera", 1, kHeaderIsSample, false},
    {VxRWX, "X", 1, "9999999", true},
    {VxRWY, "Y", 1, "9999999", true},
    {VxRWZ, "Z", 1, "9999999", true},
    {VxRWDx, "dx", 1, "9999999", true},
    {VxRWDy, "dy", 1, "9999999", true},
    {VxRWDz, "dz", 1, "9999999", true},
    {VxRWDs, "Sxyz", 1, kHeaderIsSample, true},
    {VxRWRedu1, "Redu", 1, kHeaderIsSample, true},
    {VxRWRedu2, "Redu 2", 1, kHeaderIsSample, true},
    {VxRWRedu3, "Redu 3", 1, kHeaderIsSample, true},
    {VxRWColor, "Color", 1, kHeaderIsSample, false},
    {VxRWUnused21, "Red", 1, kHeaderIsSample, false},
    {VxRWUnused22, "Green", 1, kHeaderIsSample, false},
    {VxRWUnused23, "Blue", 1, kHeaderIsSample, false},
    {VxRWNImo, "Imo", 1, kHeaderIsSample, false},
    {VxRWDirX, "vx", 1, kHeaderIsSample, false},
    {VxRWDirY, "vy", 1, kHeaderIsSample, false},
    {VxRWDirZ, "vz", 1, kHeaderIsSample, false},
    {VxRWResidualX, "Klaffung X", 1, kHeaderIsSample, true},
    {VxRWResidualY, "Klaffung Y", 1, kHeaderIsSample, true},
    {VxRWResidualZ, "Klaffung Z", 1, kHeaderIsSample, true},
    {VxRWSx, "Sx", 1, "9999999", true},
    {VxRWSy, "Sy", 1, "9999999", true},
    {VxRWSz, "Sz", 1, "9999999", true},
    {108, "Klaffung", 1, kHeaderIsSample, true},
    {VxCoordColStatusText, "Status", 0, "999999999999999999999999", false},
    {VxCoordColStatus, "Imo", 1, kHeaderIsSample, false},
    {VxCoordColAktiv, "Aktiv", 1, kHeaderIsSample, false},
    {VxCoordColAkkzept, "Akkzept", 1, kHeaderIsSample, false},
    {VxCoordColCancel, "Cancel", 1, kHeaderIsSample, false},
    {VxCoordColMedian, "Median", 1, kHeaderIsSample, false},
};

// Compares with < alone instead of subtracting, so large integers can't overflow and unsigned ids
// can't wrap. Values where neither is less count as equal, which includes a NaN against any
// number.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

double Length(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

// The numeric value a num. column shows, before the unit conversion.
double NumericValue(const VxPoint& p, int code) {
  // Several codes read the same field: the Dx and Sx columns both show p.Dx, and Redu1 also serves
  // as the X residual. Sxyz and code 108 are not stored but computed as the length of three
  // components.
  switch (code) {
    case VxRWX: return p.X;
    case VxRWY: return p.Y;
    case VxRWZ: return p.Z;
    case VxRWDx:
    case VxRWSx: return p.Dx;
    case VxRWDy:
    case VxRWSy: return p.Dy;
    case VxRWDz:
    case VxRWSz: return p.Dz;
    case VxRWDs: return Length(p.Dx, p.Dy, p.Dz);
    case VxRWRedu1:
    case VxRWResidualX: return p.Redu1;
    case VxRWRedu2:
    case VxRWResidualY: return p.Redu2;
    case VxRWRedu3:
    case VxRWResidualZ: return p.Redu3;
    case 108: return Length(p.Redu1, p.Redu2, p.Redu3);
    default: return 0;
  }
}

// These columns stay blank for a point without control flags, so that a stored 0 isn't taken for a
// measured result.
bool OnlyForControlPoints(int code) {
  return code == VxRWResidualX || code == VxRWResidualY || code == VxRWResidualZ || code == 108;
}

// Relies on the three codes being consecutive: they shift by 0, 8 and 16 bits, so red is the
// lowest byte. A colour of 0xFF8040 gives red 64, green 128 and blue 255.
int Channel(int color, int code) { return (color >> (8 * (code - VxRWUnused21))) & 0xFF; }

// Returns a direction component. Any code other than VxRWDirX and VxRWDirY yields DirZ, so callers
// must pass only the three direction codes.
float Residual(const VxPoint& p, int code) { return code == VxRWDirX ? p.DirX : code == VxRWDirY ? p.DirY : p.DirZ; }

bool HasLetter(const char* text) {
  // The bytes are read as unsigned because plain char may be signed, and then no byte would reach
  // 0x80. Counting those bytes as letters makes non-ASCII text a name instead of a number.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || *c >= 0x80) return true;
  return false;
}

// The leading integer of a text (blanks skipped); 0 when there is none.
long long IntegerOf(const char* text) { return std::strtoll(text, nullptr, 10); }

// A positive id that fits, else 0.
unsigned IdOf(const char* text) {
  // 0 serves as the mark for no valid id, which SetId refuses. \"12\" gives 12, while \"-3\", an
  // empty text and a number too large for unsigned give 0.
  const long long value = IntegerOf(text);
  return value > 0 && value <= std::numeric_limits<unsigned>::max() ? static_cast<unsigned>(value) : 0;
}

// The decimal value of a text with a point or a comma; 0 when it has none.
double DecimalOf(const char* text) {
  std::string s(text);
  // std::from_chars ignores the locale and accepts only a point, so a comma is replaced first:
  // \"12,5\" gives 12.5. It also takes neither leading blanks nor a plus sign, which is why they
  // are skipped by hand.
  std::replace(s.begin(), s.end(), ',', '.');
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == '+') ++begin;
  double value = 0;
  const auto result = std::from_chars(begin, s.c_str() + s.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

bool IdTakenByAnother(const VxPointList* list, const VxPoint& point, unsigned id) {
  if (list == nullptr) return false;
  // The point itself is left out by address, so confirming an edit with its own unchanged id is
  // not refused. The search runs through the list once for each edit.
  for (const VxPoint* p = list->First(); p != nullptr; p = p->Next())
    if (p != &point && p->GetId() == id) return true;
  return false;
}

VxCoordEditResult SetId(VxPoint& point, unsigned id, const VxPointList* list) {
  // The checks come before the write, so a refused id leaves the point untouched. Without a list
  // only the value 0 is refused.
  if (id == 0 || IdTakenByAnother(list, point, id)) return VxCoordEditResult::Refused;
  point.SetId(id);
  return VxCoordEditResult::Changed;
}

}  // namespace

VxCoordColumn VxCoordColumnOf(int code) {
  for (const VxCoordColumn& column : kColumns)
    if (column.code == code) return column;
  // An unknown code comes back with no title; callers test the header for null to recognise it.
  return VxCoordColumn{code};
}

const char* VxCoordUnitSuffix(eVxUnit unit) {
  switch (unit) {
    case VxUnitMicrometer: return "[µm]";
    case VxUnitMillimeter: return "[mm]";
    case VxUnitCentimeter: return "[cm]";
    case VxUnitMeter: return "[m]";
    case VxUnitFoot: return "[ft]";
    case VxUnitInch: return "[in]";
    default: return "";
  }
}

int VxCoordDecimalsForAccuracy(eVxUnit shown, eVxUnit accuracy) {
  // -1 tells the caller to take the decimals from the column width instead.
  if (shown == VxUnitNone || accuracy == VxUnitNone) return -1;
  const double ratio = GetUnitFactor(shown) / GetUnitFactor(accuracy);
  // One digit more than the ratio of the units needs: a ratio of 1000 gives 3 + 1 = 4, and a ratio
  // of 1 gives 1, which the clamp raises to 2. The small subtraction keeps a logarithm that lands
  // a hair above a whole number from being rounded up to the next digit.
  const int digits = static_cast<int>(std::ceil(std::log10(ratio) - 1e-9)) + 1;
  return std::clamp(digits, 2, 8);
}

int VxCoordDecimals(int widthPixels, int charWidthPixels) {
  // A column 80 pixels wide with 8-pixel characters holds 10 units and gets 7 decimals. The clamp
  // keeps the result between 3 and 16, and a character width of 0 takes the minimum instead of
  // dividing by it.
  const int units = charWidthPixels > 0 ? widthPixels / charWidthPixels : 6;
  return std::clamp(units, 6, 19) - 3;
}

std::string GetVwsStatusTextBase(int status) {
  switch (status) {
    case 1: return "Warning: Imo < 2";
    case 2: return "Warning: Sigma0!";
    case 3: return "Error: Konvergenz";
    case 4: return "Warning: Invalid Photo";
    case 5: return "Error: Control Point gaping";
    default: return {};
  }
}

bool VxCoordCellText(const VxPoint& p, int code, const VxCoordCellContext& context, std::string& text) {
  const VxCoordColumn column = VxCoordColumnOf(code);
  text.clear();
  if (column.header == nullptr) return false;
  if (column.numeric) {
    // Blank but still true: the column is known, there is just nothing to show. False is kept for
    // codes without a column.
    if (OnlyForControlPoints(code) && p.GetControlFlags() == 0) return true;
    double value = NumericValue(p, code);
    if (context.display != nullptr) value = context.display(context.displayContext, value);
    text = VxFormatText("%.*f", context.decimals, value);
    return true;
  }
  switch (code) {
    case VxRWId: text = VxFormatText("%u", p.GetId()); break;
    case VxRWName:
    case VxRWPP: text = p.GetName().chars(); break;
    case VxRWAlphaId:
      // The name takes precedence and the id stands in when it is empty. Editing this column keeps
      // to the same rule by clearing the name when a number is entered.
      text = p.GetName().empty() ? VxFormatText("%u", p.GetId()) : std::string(p.GetName().chars());
      break;
    case VxRWControlText: text = p.GetControlFlagsAsXYZ(); break;
    case VxRWPhotoId: text = VxFormatText("%u", p.PhotoId); break;
    case VxRWCameraId: text = VxFormatText("%u", p.CameraId); break;
    case VxRWColor: text = VxFormatText("%d", p.Color); break;
    case VxRWUnused21:
    case VxRWUnused22:
    case VxRWUnused23: text = VxFormatText("%d", Channel(p.Color, code)); break;
    case VxRWNImo:
      if (p.NImo != 0) text = VxFormatText("%d", p.NImo);
      break;
    case VxRWDirX:
    case VxRWDirY:
    case VxRWDirZ: text = VxFormatText("%.3f", static_cast<double>(Residual(p, code))); break;
    case VxCoordColStatusText: text = GetVwsStatusTextBase(p.Mark); break;
    case VxCoordColStatus: text = VxFormatText("%d", p.Mark); break;
    // Reached only by the four check-box codes, as the other non-numeric rows of kColumns have a
    // case above. A new non-numeric column without a case would get this text as well.
    default: text = "@C"; break;  // the check-box columns
  }
  return true;
}

int VxCoordSortCompare(int code, const VxPoint* a, const VxPoint* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Sorts by the stored numbers, not by the shown text, so 9.5 comes before 10.2 and rounding to
  // the column's decimals doesn't affect the order.
  if (VxCoordColumnOf(code).numeric) return Sign(NumericValue(*a, code), NumericValue(*b, code));
  switch (code) {
    case VxRWId:
    case VxRWAlphaId: return Sign(a->GetId(), b->GetId());
    case VxRWName: return Sign(std::strcmp(a->GetName().chars(), b->GetName().chars()), 0);
    case VxRWControlText:
    case VxRWPP: return Sign(a->GetControlFlags(), b->GetControlFlags());
    case VxRWPhotoId: return Sign(a->PhotoId, b->PhotoId);
    case VxRWCameraId: return Sign(a->CameraId, b->CameraId);
    case VxRWColor: return Sign(a->Color, b->Color);
    case VxRWUnused21:
    case VxRWUnused22:
    case VxRWUnused23: return Sign(Channel(a->Color, code), Channel(b->Color, code));
    case VxRWNImo: return Sign(a->NImo, b->NImo);
    case VxRWDirX:
    case VxRWDirY:
    case VxRWDirZ: return Sign(Residual(*a, code), Residual(*b, code));
    case VxCoordColStatusText: return Sign(a->GetFlag(), b->GetFlag());
    case VxCoordColStatus: return Sign(a->Mark, b->Mark);
    default: {
      const int flag = VxCoordCheckFlag(code);
      // Comparing with 0 reduces each flag to false or true, so unticked points sort before ticked
      // ones whatever bit the flag uses. A code without a flag leaves the points equal.
      return flag != 0 ? Sign(a->IsFlagSet(flag) != 0, b->IsFlagSet(flag) != 0) : 0;
    }
  }
}

// 0 means that the column has no check box. Toggling, sorting and the list control's display test
// rely on that value.
int VxCoordCheckFlag(int code) {
  switch (code) {
    case VxCoordColAktiv: return VxCoordFlagAktiv;
    case VxCoordColAkkzept: return VxCoordFlagAkkzept;
    case VxCoordColCancel: return VxCoordFlagCancel;
    case VxCoordColMedian: return VxCoordFlagMedian;
    default: return 0;
  }
}

bool VxCoordToggleCheck(VxPoint& point, int code) {
  const int flag = VxCoordCheckFlag(code);
  if (flag == 0) return false;
  point.ToggleFlag(flag);
  constexpr int exclusive = VxCoordFlagAkkzept | VxCoordFlagCancel | VxCoordFlagMedian;
  // Akkzept, Cancel and Median exclude each other: ticking Cancel on a point marked Akkzept clears
  // Akkzept. The test after the toggle limits this to ticking, so unticking one leaves the others
  // alone. Aktiv is independent of the three.
  if ((flag & exclusive) != 0 && point.IsFlagSet(flag)) point.ClearFlag(exclusive & ~flag);
  return true;
}

// 0 means no editing, and 2 is used only for the control code, whose choices
// InplaceEditFillComboBox supplies. A code listed here also needs a case in VxCoordApplyEdit, or
// its input is dropped as Unchanged.
int VxCoordEditKind(int code) {
  switch (code) {
    case VxRWId:
    case VxRWName:
    case VxRWAlphaId:
    case VxRWPP:
    case VxRWPhotoId:
    case VxRWCameraId:
    case VxRWX:
    case VxRWY:
    case VxRWZ:
    case VxRWDx:
    case VxRWDy:
    case VxRWDz: return 1;
    case VxRWControlText: return 2;
    default: return 0;
  }
}

VxCoordEditResult VxCoordApplyEdit(VxPoint& point, int code, const char* text, const VxPointList* list) {
  if (text == nullptr) return VxCoordEditResult::Refused;
  switch (code) {
    case VxRWId: return SetId(point, IdOf(text), list);
    case VxRWName:
    case VxRWPP: point.SetName(text); return VxCoordEditResult::Changed;
    case VxRWAlphaId:
      // Text with a letter becomes the name, and the point gets a free id from the list, or keeps
      // its own id when there is no list. Text without a letter is read as an id.
      if (HasLetter(text)) {
        point.SetName(text);
        point.SetId(list != nullptr ? list->GetFreeId(0) : point.GetId());
        return VxCoordEditResult::Changed;
      }
      // The id is tried first, so that a refused number returns before the name is cleared and the
      // point keeps both.
      if (SetId(point, IdOf(text), list) == VxCoordEditResult::Refused) return VxCoordEditResult::Refused;
      point.SetName("");
      return VxCoordEditResult::Changed;
    case VxRWControlText: point.SetAsControlFlag(text); return VxCoordEditResult::Changed;
    case VxRWPhotoId: point.PhotoId = static_cast<unsigned>(IntegerOf(text)); return VxCoordEditResult::Changed;
    case VxRWCameraId: point.CameraId = static_cast<unsigned>(IntegerOf(text)); return VxCoordEditResult::Changed;
    case VxRWX: point.X = DecimalOf(text); return VxCoordEditResult::Changed;
    case VxRWY: point.Y = DecimalOf(text); return VxCoordEditResult::Changed;
    case VxRWZ: point.Z = DecimalOf(text); return VxCoordEditResult::Changed;
    case VxRWDx: point.Dx = DecimalOf(text); return VxCoordEditResult::Changed;
    case VxRWDy: point.Dy = DecimalOf(text); return VxCoordEditResult::Changed;
    case VxRWDz: point.Dz = DecimalOf(text); return VxCoordEditResult::Changed;
    case VxRWDs:
    case VxRWRedu2:
    case VxRWRedu3: return VxCoordEditResult::Refused;
    default: return VxCoordEditResult::Unchanged;
  }
}

// The mask keeps the code within 0 to 7, so 8 gives the entry of 0.
const char* VxCoordControlEntry(int code) { return VxPoint::GetControlCodeAsXYZ(code & 7); }

int VxCoordControlEntryFor(const VxPoint& point) {
  const char* current = point.GetControlFlagsAsXYZ();
  const size_t length = std::strlen(current);
  // Entries 1 to 7 are tried before 0 and the first match wins. Only as many characters as the
  // point's own text has are compared, so an entry may be longer than it. -1 means that no entry
  // fits, and the combo box then keeps its current choice.
  for (int i = 1; i < 8; ++i)
    if (std::strncmp(VxCoordControlEntry(i), current, length) == 0) return i;
  return std::strncmp(VxCoordControlEntry(0), current, length) == 0 ? 0 : -1;
}
