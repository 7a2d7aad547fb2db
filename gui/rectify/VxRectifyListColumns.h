#pragma once
// The columns of the rectification plane list, the definition-line and
// constraint lists and the spatial plane list as data and plain functions:
// header, alignment and width sample per column, cell texts, sort orders,
// edit rules and the reading of edited numbers. The list controls only bind
// these.

#include "gui/images/VxPhotoListColumns.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <string>
#include <vector>

class VxPlane;
class VxVxspDefLine;
class VxVxspDefLineConstraint;
class VxVxspDefLineList;
class VxVxspTrafo;

// Column codes of the rectification plane list (0 ends a format list).
enum eVxVxspDispFormat : int {
  VxVxspDispEnd = 0,
  VxVxspDispId = 1,
  VxVxspDispComment = 2,
  VxVxspDispDistortion = 3,
  VxVxspDispCamera = 4,
  VxVxspDispActive = 5,
  VxVxspDispRegion = 6,
  VxVxspDispArea = 7,
  VxVxspDispLength = 8,
};

// Column codes of the spatial plane list (0 ends a format list).
enum eVxSipDispFormat : int {
  VxSipDispEnd = 0,
  VxSipDispId = 1,
  VxSipDispName = 2,
  VxSipDispActive = 3,
  VxSipDispParameters = 4,
};

// What a column's cell offers for editing in place.
enum class VxCellEdit { None, Text };

// The longest text a cell shows (in characters).
constexpr std::size_t kVxRectifyCellChars = 259;

// Decimals of a length column: its width in average character widths
// (averageCharWidth <= 0 counts as 6 pixels), limited to 7 … 19, minus 3.
int VxDecimalsForWidth(int widthPixels, int averageCharWidth);

// The leading number of an edited text in the C locale: blanks skipped, a
// sign, then digits; "abc" gives 0, "12abc" 12. Integers saturate at the
// limits of int.
int VxLeadingInt(const char* text);
double VxLeadingDouble(const char* text);

// ---- rectification planes of a photo

VxListColumnSpec VxVxspColumnOf(int code);
// "@C" for the two check-box columns.
std::string VxVxspCellText(const VxVxspTrafo& plane, int code, int decimals);
// -1, 0 or 1 by the code's order; 0 for codes outside 1 … 8.
int VxVxspSortCompare(int code, const VxVxspTrafo& a, const VxVxspTrafo& b);
VxCellEdit VxVxspEditOf(int code);
// Stores an edit of the comment; other codes keep the plane as it is
// (text typed into an area or perimeter cell is discarded). True when the
// plane changed.
bool VxVxspApplyEdit(VxVxspTrafo& plane, int code, const char* text);
// The flag a check-box column shows (0 for the other codes).
int VxVxspCheckFlag(int code);

// ---- definition lines (columns 0 … 5) and constraints (columns 0 … 2)

VxListColumnSpec VxDefLineColumnOf(int column);
std::string VxDefLineCellText(const VxVxspDefLine& line, int column, int decimals);
int VxDefLineSortCompare(int column, const VxVxspDefLine& a, const VxVxspDefLine& b);
VxCellEdit VxDefLineEditOf(int column);
// Point numbers (columns 1, 2) as integers, the length (3) as the absolute
// value of the number read; other columns refuse. True when stored.
bool VxDefLineApplyEdit(VxVxspDefLine& line, int column, const char* text);
// The x axis runs along at most one line: a click on the marked line clears
// its mark, a click on another line moves the mark there.
void VxToggleXAxis(VxVxspDefLineList& lines, VxVxspDefLine& clicked);

// The display text of a constraint: the sentence of its type, the angle of
// type 4 in degrees with one decimal, the ratio of type 5 with two; "" for
// other types.
std::string GetVxspConstraintString(int type, double value);
VxListColumnSpec VxConstraintColumnOf(int column);
std::string VxConstraintCellText(const VxVxspDefLineConstraint& constraint, int column);
int VxConstraintSortCompare(int column, const VxVxspDefLineConstraint& a, const VxVxspDefLineConstraint& b);
VxCellEdit VxConstraintEditOf(int column);
// Line numbers (columns 0, 1) as integers; the type is not editable.
bool VxConstraintApplyEdit(VxVxspDefLineConstraint& constraint, int column, const char* text);
// The types the constraint combo offers, in its order: parallel,
// perpendicular, equal length.
std::vector<int> VxOfferedConstraintTypes();
// The entry of a type in the combo (0 for types it does not offer), and the
// type of an entry (1 for the first entry and for none, -1).
int VxConstraintTypeEntry(int type);
int VxConstraintEntryType(int entry);

// ---- spatial planes

VxListColumnSpec VxSipColumnOf(int code);
std::string VxSipCellText(const VxPlane& plane, int code);
int VxSipSortCompare(int code, const VxPlane& a, const VxPlane& b);
// "%d - %s": the entry of a plane in the spatial plane combo.
std::string VxSipComboText(const VxPlane& plane);

// The texts of these lists in the module "VexaGUI".
std::vector<VxResourceString> VxRectifyStrings();
