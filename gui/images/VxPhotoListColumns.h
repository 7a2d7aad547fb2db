#pragma once
// The columns of the photo and Spheron lists as data and pure functions:
// header text number, width sample, alignment, cell text and sort order by
// column code. The list widgets only ask these.

#include "core/base/VxUnits.h"
#include "core/model/TVxFormatTable.h"

#include <string>

class VxCamera;
class VxPhoto;
class VxSpheron;

enum eVxPhotoDispFormat : int {
  VxPhotoDispEnd = 0,
  VxPhotoDispId = 1,
  VxPhotoDispPath = 2,
  VxPhotoDispFileName = 3,
  VxPhotoDispComment = 4,
  VxPhotoDispState = 5,
  VxPhotoDispLayer = 6,
  VxPhotoDispKappa = 7,
  VxPhotoDispOriented = 8,
  VxPhotoDispX = 9,
  VxPhotoDispY = 10,
  VxPhotoDispZ = 11,
  VxPhotoDispOmega = 12,
  VxPhotoDispPhi = 13,
  VxPhotoDispKappaAOR = 14,
  VxPhotoDispScale = 15,
  VxPhotoDispType = 16,
  VxPhotoDispDigitizer = 17,
  VxPhotoDispRegion = 18,
  VxPhotoDispCameraId = 19,
  VxPhotoDispCameraName = 20,
  VxPhotoDispCameraFocal = 21,
  VxPhotoDispCameraIdName = 22,
  VxPhotoDispCameraIdFocal = 23,
  VxPhotoDispConstant = 24,
  VxPhotoDispXh = 25,
  VxPhotoDispYh = 26,
  VxPhotoDispR0 = 27,
  VxPhotoDispA1 = 28,
  VxPhotoDispA2 = 29,
  VxPhotoDispReseauFile = 30,
  VxPhotoDispReseauTrafo = 31,
  VxPhotoDispPlanes = 32,
  VxPhotoDispPage = 33,
  VxPhotoDispImoCount = 34,
  VxPhotoDispMeasureCount = 35,
  VxPhotoDispSelected = 36,
  VxPhotoDispAccept = 37,
  VxPhotoDispReject = 38,
  VxPhotoDispAverage = 39,
};

enum eVxSpheronDispFormat : int {
  VxSpheronDispEnd = 0,
  VxSpheronDispId = 1,
  VxSpheronDispComment = 2,
  VxSpheronDispFile1 = 3,
  VxSpheronDispFile2 = 4,
  VxSpheronDispOriented = 5,
};

// A list's header, sample and alignment of one column code. stringId 0: the
// code has no column.
struct VxListColumnSpec {
  unsigned stringId = 0;
  std::string sample;  // empty: the header text itself
  int align = 0;       // 0 left, 1 right
};

// The texts of the lists by number (German unless a language pack has them).
using VxTextById = std::string (*)(unsigned id);

VxListColumnSpec VxPhotoColumnOf(int code);
VxListColumnSpec VxSpheronColumnOf(int code);
// The header suffix of a length unit ("[mm]" …, "??" for an unknown one,
// "" for none).
std::string VxUnitHeaderSuffix(eVxUnit unit);

// What the photo cells need besides the photo: texts, the column table for
// display units and the angle unit.
struct VxPhotoCellContext {
  VxTextById text = nullptr;
  const TVxFormatTable<eVxPhotoDispFormat>* format = nullptr;
  int column = 0;
  eVxAngleUnit angleUnit = VxAngleRadian;
};

// The cell text; false for a code without a column. Check-box cells give
// the marker "@C".
bool VxPhotoCellText(const VxPhoto& photo, int code, const VxPhotoCellContext& context, std::string& text);
int VxPhotoSortCompare(int code, const VxPhoto* a, const VxPhoto* b);
bool VxSpheronCellText(const VxSpheron& spheron, int code, VxTextById text, std::string& out);
int VxSpheronSortCompare(int code, const VxSpheron* a, const VxSpheron* b);

// A camera as text: "name" or "id - name", with " %.2fmm" of the camera
// constant unless the name holds "mm".
std::string VxCameraText(const VxCamera& camera, bool withId, bool withFocal);
// The leading decimal number of a text (blanks and ':' skipped); 0 when it
// does not start with a digit.
unsigned VxLeadingId(const std::string& text);

// The flag of a check column (36 … 39), 0 for other codes.
int VxPhotoCheckFlag(int code);
// Toggles the column's flag. True when the change is to be announced:
// accept, reject or average became set (the other two are cleared then).
bool VxPhotoToggleCheck(VxPhoto& photo, int code);

// The chooser entries: "[:: ]id - path" and "id: file1 - file2".
std::string VxPhotoEntryText(const VxPhoto& photo);
std::string VxSpheronEntryText(const VxSpheron& spheron);
// The id of a photo chooser entry (":" and blanks removed, then the leading
// number).
unsigned VxPhotoEntryId(const std::string& text);
