#pragma once
// The columns of the coordinate list as data and pure functions: per point
// column code its header, alignment, width sample, cell text, sort order and
// edit rule. The list widget (CCoordListCtrlBase) only asks these.

#include "core/base/VxUnits.h"
#include "core/model/VxPoint.h"

#include <string>

class VxPointList;

// Codes of the list beyond those of point files: check boxes of the flag
// word, the forward-intersection status and its number.
enum eVxCoordListColumn : int {
  VxCoordColStatusText = 109,
  VxCoordColStatus = 110,
  VxCoordColAktiv = 111,
  VxCoordColAkkzept = 112,
  VxCoordColCancel = 113,
  VxCoordColMedian = 114,
};

// Flag bits of a point that the list reads or writes.
enum eVxCoordListFlag : int {
  VxCoordFlagSelected = 1,
  VxCoordFlagAktiv = 2,
  VxCoordFlagAkkzept = 4,
  VxCoordFlagCancel = 8,
  VxCoordFlagMedian = 16,
};

struct VxCoordColumn {
  int code = 0;
  const char* header = nullptr;  // null: the code has no column
  int align = 0;                 // 0 left, 1 right
  const char* sample = nullptr;  // width sample; null: the header itself
  bool numeric = false;          // printed with the column's decimals
};

// The column of a code; header null for a code the list does not show.
VxCoordColumn VxCoordColumnOf(int code);

// The short unit name "[mm]" … appended to a header; "" for no unit.
const char* VxCoordUnitSuffix(eVxUnit unit);

// Decimals of a numeric column: its width in character units, kept within
// 6 … 19, minus 3.
int VxCoordDecimals(int widthPixels, int charWidthPixels);
// Decimals of a numeric column shown in unit shown when the project's
// accuracy is given in unit accuracy: down to a tenth of the accuracy unit,
// at least 2, at most 8 (metres with millimetre accuracy: 4). -1 when
// either unit is none.
int VxCoordDecimalsForAccuracy(eVxUnit shown, eVxUnit accuracy);

// The text of a forward-intersection status; "" outside 1 … 5.
std::string GetVwsStatusTextBase(int status);

// How a cell shows its point: the decimals of numeric columns, and the
// conversion of a stored length into the column's display unit (none: as
// stored). Code 109 shows GetVwsStatusTextBase.
struct VxCoordCellContext {
  int decimals = 3;
  double (*display)(const void* context, double value) = nullptr;
  const void* displayContext = nullptr;
};

// The cell text of a point in a column; false when the code has no column.
// Check-box columns give the marker "@C".
bool VxCoordCellText(const VxPoint& point, int code, const VxCoordCellContext& context, std::string& text);

// -1, 0 or 1 by the column's sort key; 0 when either point is null.
int VxCoordSortCompare(int code, const VxPoint* a, const VxPoint* b);

// The flag of a check-box column (codes 111 … 114), 0 for other codes.
int VxCoordCheckFlag(int code);
// Toggles the column's flag; a set Akkzept, Cancel or Median clears the
// other two. False for a code without a check box.
bool VxCoordToggleCheck(VxPoint& point, int code);

// What an in-place edit of a cell offers: 0 none, 1 edit field, 2 drop-down
// list (as CListCtrlEx::eInplaceEdit).
int VxCoordEditKind(int code);

enum class VxCoordEditResult {
  Changed,    // the point took the text
  Unchanged,  // nothing to change (codes without an edit)
  Refused,    // the text cannot be taken (the point stays as it was)
};

// Applies an edited text to the point of list. Numbers are read in either
// decimal notation ("1.5" or "1,5"), as typed, without unit conversion. An id
// that another point of the list already has, or id 0, is refused; a text
// with a letter in code 3 becomes the name with the list's next free id.
VxCoordEditResult VxCoordApplyEdit(VxPoint& point, int code, const char* text, const VxPointList* list);

// The eight entries of the control-code drop-down (codes 0 … 7) and the
// index to select for a point's flags: the entry that begins with its
// letter code, searched from the second entry on, then the first.
const char* VxCoordControlEntry(int code);
int VxCoordControlEntryFor(const VxPoint& point);
