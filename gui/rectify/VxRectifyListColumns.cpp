/*
 * Turns rectification planes, definition lines, their constraints and spatial planes into list
 * cells, and takes edited cell text back into the first three. Every function switches on a column
 * code or index, or converts a single value, and nothing is kept between calls. The header, cell,
 * order and edit functions of one list must agree on what a column means, so a new column needs a
 * case in each of them and a header text in the table at the end. Unknown columns fall through to
 * an empty text, an equal comparison or a refused edit.
 */
#include "gui/rectify/VxRectifyListColumns.h"

#include "core/base/VxFormatText.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxVxspParallelDef.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxGUIModule.h"
#include "gui/images/VxImageListStrings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// A cell with this text stands for a check box; for the plane list VxVxspCheckFlag then names the
// flag behind it.
const char* const kCheckBox = "@C";
// Width sample of twenty digits for the columns that hold free text.
const char* const kTwentyNines = "99999999999999999999";

// Three-way comparison that needs only operator<. It works for flags as well (false sorts before
// true), and values of which neither is smaller count as equal.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// "-" for the marker value, else the number with the decimals.
std::string Length(double value, double none, int decimals) {
  // The marker is compared exactly. Plane areas and perimeters use -1, so a true 0 is printed
  // there; definition lines use 0.
  return value == none ? std::string("-") : VxFormatText("%.*f", decimals, value);
}

// Limits only what is shown; the name in the model keeps its full length.
std::string Cut(const String& name) {
  std::string text(static_cast<const char*>(name));
  VxUtf8Cut(text, kVxRectifyCellChars);
  return text;
}

// The text must not be null, which both callers check first. The cast is needed because isspace is
// undefined for negative values, which bytes of UTF-8 letters have where char is signed.
const char* SkipBlanks(const char* text) {
  while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

}  // namespace

int VxDecimalsForWidth(int widthPixels, int averageCharWidth) {
  // Whole-number division, then the limits: 100 pixels at 6 per character give 16 and so 13
  // decimals; 30 pixels give 5, raised to 7, and so 4 decimals. The result therefore lies between
  // 4 and 16.
  const int average = averageCharWidth > 0 ? averageCharWidth : 6;
  return std::clamp(widthPixels / average, 7, 19) - 3;
}

int VxLeadingInt(const char* text) {
  if (text == nullptr) return 0;
  text = SkipBlanks(text);
  const bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Stopping here keeps a long row of digits from overflowing value. The limit is one above
    // INT_MAX so that the digits of INT_MIN still pass: "-2147483648" is read completely and
    // negated.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  // "99999999999" leaves the loop after ten digits with 9999999999 and is clamped to INT_MAX. A
  // sign without digits gives 0.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double VxLeadingDouble(const char* text) {
  if (text == nullptr) return 0.0;
  text = SkipBlanks(text);
  // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
  if (*text == '+') ++text;
  double value = 0.0;
  const char* end = text + std::char_traits<char>::length(text);
  // from_chars ignores the locale and stops at the first character that does not fit: "2.5 m"
  // gives 2.5, while "2,5" gives 2.
  const auto result = std::from_chars(text, end, value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return 0.0;
  return value;  // out of range leaves from_chars' value untouched: 0
}

// ---------------------------------------------------------------- planes

VxListColumnSpec VxVxspColumnOf(int code) {
  // The first value is the id of the header text in VxRectifyStrings, for example 743 for "Nr.".
  switch (code) {
    case VxVxspDispId: return {743, "", 1};
    case VxVxspDispComment: return {742, kTwentyNines, 0};
    case VxVxspDispDistortion: return {741, "", 0};
    case VxVxspDispCamera: return {1131, "", 0};
    case VxVxspDispActive: return {738, "", 1};
    case VxVxspDispRegion: return {744, "", 1};
    case VxVxspDispArea: return {936, "", 1};
    case VxVxspDispLength: return {937, "", 1};
    default: return {};
  }
}

// The decimals matter for area and perimeter only; a caller gets them from the column width
// through VxDecimalsForWidth.
std::string VxVxspCellText(const VxVxspTrafo& plane, int code, int decimals) {
  switch (code) {
    case VxVxspDispId: return VxFormatText("%d", static_cast<int>(plane.GetId()));
    case VxVxspDispComment: return Cut(plane.GetName());
    case VxVxspDispDistortion: return VxGuiText(plane.GetDistortCameraFlag() ? 746 : 745);
    case VxVxspDispCamera: {
      // This asks whether the plane compensates the distortion, a different query from the flag
      // shown in the distortion column. Without compensation no camera is named.
      if (!plane.CompensateDistortion()) return "-";
      const VxCamera& camera = plane.GetDistortCameraParam();
      return Cut(
          String(VxFormatText("%d - %s", static_cast<int>(camera.GetId()), static_cast<const char*>(camera.GetName()))
                     .c_str()));
    }
    case VxVxspDispActive:
    case VxVxspDispRegion: return kCheckBox;
    case VxVxspDispArea: return Length(plane.Area(), -1.0, decimals);
    case VxVxspDispLength: return Length(plane.Length(), -1.0, decimals);
    default: return {};
  }
}

// Compares the model's values and not the cell texts, so number 10 comes after 9. Planes whose
// area or perimeter is -1, shown as "-", sort before those with a real value.
int VxVxspSortCompare(int code, const VxVxspTrafo& a, const VxVxspTrafo& b) {
  switch (code) {
    case VxVxspDispId: return Sign(a.GetId(), b.GetId());
    case VxVxspDispComment: {
      const int order = compare(a.GetName(), b.GetName());
      // Reduces the string comparison to -1, 0 or 1, whatever size of number it returns.
      return Sign(order, 0);
    }
    case VxVxspDispDistortion: return Sign(a.GetDistortCameraFlag(), b.GetDistortCameraFlag());
    // Orders by the camera's number, also for planes whose cell shows "-".
    case VxVxspDispCamera: return Sign(a.GetDistortCameraParam().GetId(), b.GetDistortCameraParam().GetId());
    case VxVxspDispActive: return Sign(a.IsActive(), b.IsActive());
    case VxVxspDispRegion: return Sign(a.IsRegionActive(), b.IsRegionActive());
    case VxVxspDispArea: return Sign(a.Area(), b.Area());
    case VxVxspDispLength: return Sign(a.Length(), b.Length());
    default: return 0;
  }
}

// Opens more columns for editing than VxVxspApplyEdit stores, so the caller has to go by that
// function's result.
VxCellEdit VxVxspEditOf(int code) {
  switch (code) {
    case VxVxspDispComment:
    case VxVxspDispArea:
    case VxVxspDispLength: return VxCellEdit::Text;
    default: return VxCellEdit::None;
  }
}

bool VxVxspApplyEdit(VxVxspTrafo& plane, int code, const char* text) {
  if (code != VxVxspDispComment || text == nullptr) return false;
  // The text is stored uncut, and an empty one is stored too. The result is true even if the name
  // was the same before.
  plane.SetName(String(text));
  return true;
}

// The codes with a flag here must be the ones for which VxVxspCellText returns the check-box text.
int VxVxspCheckFlag(int code) {
  switch (code) {
    case VxVxspDispActive: return VxVxspTrafo::FlagActive;
    case VxVxspDispRegion: return VxVxspTrafo::FlagRegionActive;
    default: return 0;
  }
}

// ---------------------------------------------------------------- lines

VxListColumnSpec VxDefLineColumnOf(int column) {
  switch (column) {
    case 0: return {1091, "", 1};
    case 1: return {1092, "", 0};
    case 2: return {1093, "", 0};
    case 3: return {1094, "", 1};
    case 4: return {1095, "", 1};
    case 5: return {1103, "", 1};
    default: return {};
  }
}

// A length or residual of exactly 0 counts as not given and shows "-".
std::string VxDefLineCellText(const VxVxspDefLine& line, int column, int decimals) {
  switch (column) {
    case 0: return VxFormatText("%d", static_cast<int>(line.GetId()));
    case 1: return VxFormatText("%d", static_cast<int>(line.pointId1));
    case 2: return VxFormatText("%d", static_cast<int>(line.pointId2));
    case 3: return Length(line.length, 0.0, decimals);
    case 4: return kCheckBox;
    case 5: return Length(line.residual, 0.0, decimals);
    default: return {};
  }
}

int VxDefLineSortCompare(int column, const VxVxspDefLine& a, const VxVxspDefLine& b) {
  switch (column) {
    case 0: return Sign(a.GetId(), b.GetId());
    case 1: return Sign(a.pointId1, b.pointId1);
    case 2: return Sign(a.pointId2, b.pointId2);
    case 3: return Sign(a.length, b.length);
    case 4: return Sign(a.xAxis, b.xAxis);
    case 5: return Sign(a.residual, b.residual);
    default: return 0;
  }
}

// Columns 1 to 3 are the ones VxDefLineApplyEdit stores; the two ranges have to change together.
VxCellEdit VxDefLineEditOf(int column) { return column >= 1 && column <= 3 ? VxCellEdit::Text : VxCellEdit::None; }

bool VxDefLineApplyEdit(VxVxspDefLine& line, int column, const char* text) {
  if (text == nullptr) return false;
  switch (column) {
    case 1: line.pointId1 = static_cast<unsigned>(VxLeadingInt(text)); return true;
    case 2: line.pointId2 = static_cast<unsigned>(VxLeadingInt(text)); return true;
    // "-2.5" is stored as 2.5. Text without a number, such as "abc", stores 0, and the cell then
    // shows "-".
    case 3: line.length = std::fabs(VxLeadingDouble(text)); return true;
    default: return false;
  }
}

void VxToggleXAxis(VxVxspDefLineList& lines, VxVxspDefLine& clicked) {
  if (clicked.xAxis != 0) {
    clicked.xAxis = 0;
    return;
  }
  // The walk also clears the clicked line if it is in the list, so its own mark has to be set
  // after the loop.
  for (VxVxspDefLine* line = lines.First(); line != nullptr; line = line->Next()) line->xAxis = 0;
  clicked.xAxis = 1;
}

// ---------------------------------------------------------------- constraints

std::string GetVxspConstraintString(int type, double value) {
  // Only types 4 and 5 use the value; the other sentences are fixed.
  switch (type) {
    case 1: return VxGuiText(1107);
    case 2: return VxGuiText(1108);
    case 3: return VxGuiText(1109);
    case 4:
      // The value is in radians: pi / 2 is put in place of %1 as "90.0°".
      return VxGUIModule()
          .String(1110)
          .arg(QString::fromStdString(VxFormatText("%.1f°", value * 180.0 / std::numbers::pi)))
          .toStdString();
    case 5: return VxGUIModule().String(1111).arg(QString::fromStdString(VxFormatText("%.2f", value))).toStdString();
    default: return {};
  }
}

VxListColumnSpec VxConstraintColumnOf(int column) {
  switch (column) {
    case 0: return {1097, "*******", 0};
    case 1: return {1098, "*******", 0};
    case 2: return {1112, "****************************", 0};
    default: return {};
  }
}

std::string VxConstraintCellText(const VxVxspDefLineConstraint& constraint, int column) {
  switch (column) {
    case 0: return VxFormatText("%d", static_cast<int>(constraint.lineId1));
    case 1: return VxFormatText("%d", static_cast<int>(constraint.lineId2));
    case 2: return GetVxspConstraintString(constraint.constraint, constraint.value);
    default: return {};
  }
}

// The property column has no order of its own; its rows compare as equal.
int VxConstraintSortCompare(int column, const VxVxspDefLineConstraint& a, const VxVxspDefLineConstraint& b) {
  switch (column) {
    case 0: return Sign(a.lineId1, b.lineId1);
    case 1: return Sign(a.lineId2, b.lineId2);
    default: return 0;
  }
}

VxCellEdit VxConstraintEditOf(int column) { return column == 0 || column == 1 ? VxCellEdit::Text : VxCellEdit::None; }

bool VxConstraintApplyEdit(VxVxspDefLineConstraint& constraint, int column, const char* text) {
  if (text == nullptr) return false;
  switch (column) {
    case 0: constraint.lineId1 = static_cast<unsigned>(VxLeadingInt(text)); return true;
    case 1: constraint.lineId2 = static_cast<unsigned>(VxLeadingInt(text)); return true;
    default: return false;
  }
}

// Types 4 and 5 can be displayed by GetVxspConstraintString but are not offered. The order here
// must match the two conversions below.
std::vector<int> VxOfferedConstraintTypes() { return {1, 2, 3}; }

// Entries count from 0, so type 3 is entry 2 and VxConstraintEntryType(2) gives 3 again. Types 4
// and 5 do not survive the round trip: they give entry 0, which reads back as type 1.
int VxConstraintTypeEntry(int type) { return type == 2 ? 1 : type == 3 ? 2 : 0; }

int VxConstraintEntryType(int entry) { return entry == 1 ? 2 : entry == 2 ? 3 : 1; }

// ---------------------------------------------------------------- spatial planes

VxListColumnSpec VxSipColumnOf(int code) {
  switch (code) {
    case VxSipDispId: return {919, "", 1};
    case VxSipDispName: return {920, kTwentyNines, 0};
    case VxSipDispActive: return {918, "", 0};
    case VxSipDispParameters: return {922, "", 0};
    default: return {};
  }
}

std::string VxSipCellText(const VxPlane& plane, int code) {
  switch (code) {
    case VxSipDispId: return VxFormatText("%d", static_cast<int>(plane.GetId()));
    case VxSipDispName: return Cut(plane.GetName());
    case VxSipDispActive: return kCheckBox;
    // The hyphen is fixed text between C and D and not a sign: a D of -2.5 ends the cell with "-
    // -2.500000".
    case VxSipDispParameters: return VxFormatText("%f %f %f - %f", plane.A(), plane.B(), plane.C(), plane.D());
    default: return {};
  }
}

int VxSipSortCompare(int code, const VxPlane& a, const VxPlane& b) {
  switch (code) {
    case VxSipDispId: return Sign(a.GetId(), b.GetId());
    case VxSipDispName: return Sign(compare(a.GetName(), b.GetName()), 0);
    // The comparison with 0 makes all non-zero states equal, so active planes stay one group.
    case VxSipDispActive: return Sign(a.IsActive() != 0, b.IsActive() != 0);
    // Of the four parameters only D decides the order.
    case VxSipDispParameters: return Sign(a.D(), b.D());
    default: return 0;
  }
}

std::string VxSipComboText(const VxPlane& plane) {
  return VxFormatText("%d - %s", static_cast<int>(plane.GetId()), static_cast<const char*>(plane.GetName()));
}

// ---------------------------------------------------------------- texts

std::vector<VxResourceString> VxRectifyStrings() {
  using S = VxTextStyle;
  // The ids tie these texts to the column functions and the sentences above, so an id may only
  // change in both places. Numbered texts carry a %1 that the caller fills with arg.
  return {
      // The rectification plane list.
      {738, "Aktiv", S::Plain},
      {741, "Verzeichnungskorrektur", S::Plain},
      {742, "Kommentar", S::Plain},
      {743, "Nr.", S::Plain},
      {744, "Begrenzung", S::Plain},
      {745, "unkorrigiert", S::Plain},
      {746, "korrigiert", S::Plain},
      {936, "Fläche", S::Plain},
      {937, "Umfang", S::Plain},
      {1131, "Kamera", S::Plain},
      // The definition lines and their constraints.
      {1091, "Linie", S::Plain},
      {1092, "Von", S::Plain},
      {1093, "Nach", S::Plain},
      {1094, "Länge", S::Plain},
      {1095, "X Achse", S::Plain},
      {1097, "Linie 1", S::Plain},
      {1098, "Linie 2", S::Plain},
      {1103, "Abweichung", S::Plain},
      {1107, "Die Linien sind parallel", S::Plain},
      {1108, "Die Linien stehen senkrecht aufeinander", S::Plain},
      {1109, "Die Linien sind gleich lang", S::Plain},
      {1110, "Die Linien umschließen einen Winkel von %1", S::Numbered},
      {1111, "Das Längenverhältnis der Linien ist %1", S::Numbered},
      {1112, "Eigenschaft", S::Plain},
      // The spatial plane list.
      {918, "Aktiv", S::Plain},
      {919, "Nr.", S::Plain},
      {920, "Name", S::Plain},
      {922, "Ebenenparameter", S::Plain},
  };
}
