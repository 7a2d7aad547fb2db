#pragma once
// The columns of the orthophoto list and the rows of the orthophoto
// details as data and plain functions: header, alignment and width sample
// per column code, cell texts, sort orders, the detail rows. The list
// controls only bind these.

#include "gui/images/VxPhotoListColumns.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <string>
#include <utility>
#include <vector>

class VxOrthoPhoto;

// Column codes of the orthophoto list (0 ends a format list).
enum eVxOrthoPhotoDispFormat : int {
  VxOrthoDispEnd = 0,
  VxOrthoDispId = 1,
  VxOrthoDispFile = 2,
  VxOrthoDispComment = 3,
  VxOrthoDispScale = 4,
  VxOrthoDispRegion = 5,
  VxOrthoDispPlanes = 6,
  VxOrthoDispPixelSize = 7,
};

// The longest text a cell shows (in characters).
constexpr std::size_t kVxOrthoCellChars = 259;

VxListColumnSpec VxOrthoColumnOf(int code);
// GetPixelSize is not const: the photo is taken as it is.
std::string VxOrthoCellText(VxOrthoPhoto& photo, int code);
// -1, 0 or 1 by the code's order; 0 for codes outside 1 … 7.
int VxOrthoSortCompare(int code, VxOrthoPhoto& a, VxOrthoPhoto& b);
// Only the comment is edited in place.
bool VxOrthoEditable(int code);

// The rows (property, value) of the details of an orthophoto: statistics,
// sizes and, when it was made from photos' rectification planes, one row
// per source plane after a heading.
std::vector<std::pair<std::string, std::string>> VxOrthoDetailRows(VxOrthoPhoto& photo);
// The row of the editable comment and its value column.
constexpr int kVxOrthoCommentRow = 1;

// The texts of these lists in the module "VexaGUI".
std::vector<VxResourceString> VxOrthoStrings();
