#pragma once
// The texts of cameras in the camera GUI as plain functions: the combo box
// entry, the leading id of an entry, the camera info text, and the columns
// of the camera list (header, width sample, alignment, cell text, sorting
// and in-place editing by column code). The controls only ask these.

#include "mfcutil/resources/VxResourceModule.h"

#include <string>
#include <vector>

class VxCamera;

// The columns of the camera list; 0 ends a column list.
enum eVxCameraDispFormat : int {
  VxCameraDispEnd = 0,
  VxCameraDispId = 1,
  VxCameraDispName = 2,
  VxCameraDispModel = 3,
  VxCameraDispC = 4,
  VxCameraDispCV = 5,
  VxCameraDispXh = 6,
  VxCameraDispYh = 7,
  VxCameraDispXhV = 8,
  VxCameraDispYhV = 9,
  VxCameraDispR0 = 10,
  VxCameraDispRmax = 11,
  VxCameraDispA1 = 12,
  VxCameraDispA2 = 13,
  VxCameraDispA3 = 14,
  VxCameraDispC1 = 15,
  VxCameraDispC2 = 16,
  VxCameraDispB1 = 17,
  VxCameraDispB2 = 18,
};

struct VxCameraColumn {
  unsigned text = 0;             // header string; 0: the code has no column
  const char* sample = nullptr;  // width sample; null: the header itself
  int align = 1;                 // 0 left, 1 right
  bool editable = false;
};

// "%d - %s" (id, name) when the name holds "mm", else "%d - %s %.2fmm"
// (id, name, C); at most 255 characters.
std::string VxCameraComboText(const VxCamera& camera);
// The leading integer of an entry ("12 - Wide" gives 12); 0 without one.
unsigned VxLeadingCameraId(const std::string& text);
// The lines of the camera info by model (any other model: line 1 only).
// The text is used as it stands: a name holding "%" stays as it is.
std::string VxCameraInfoText(const VxCamera& camera);

VxCameraColumn VxCameraListColumn(int code);
// The cell text of a column code; "" for a code without a column.
std::string VxCameraCellText(const VxCamera& camera, int code);
// -1, 0 or 1 (ids and models: their difference); 0 for codes without one.
int VxCameraSortCompare(int code, const VxCamera& a, const VxCamera& b);
// Writes an edited cell into the camera: id and model as integers, the name
// as text, C as its absolute value, the other numbers as they read (a text
// that is no number gives 0). False for a code that is not editable.
bool VxCameraApplyEdit(VxCamera& camera, int code, const char* text);

// The texts of the camera and réseau controls, the observation list and
// the distortion dialog in the module "VexaGUI".
std::vector<VxResourceString> VxCameraStrings();
// A text of the module as UTF-8.
std::string VxCameraGuiText(unsigned id);
