#pragma once
// The columns of the mesh, point-cloud and cloud-point lists as data and
// plain functions: header text number, alignment and width sample per
// column code, cell texts, sort order. The list controls only ask these.

#include "mfcutil/resources/VxResourceModule.h"

#include <cstdint>
#include <string>
#include <vector>

class VxMesh;
class VxPointCloud;
class VxScanPoint3d;

struct VxModelListColumn {
  unsigned text = 0;             // 0: the code has no column
  int align = 0;                 // 0 left, 1 right
  const char* sample = nullptr;  // width sample; null: the header itself
  bool sortable = true;
};

// Codes 1 … 11 of the mesh list (eVxMeshListDispFormat).
VxModelListColumn VxMeshListColumn(int code);
// Codes 1 … 11 of the point-cloud list (eVxPointCloudDispFormat).
VxModelListColumn VxPointCloudListColumn(int code);

// A count in decimal with digit grouping (the locale's monetary thousands
// separator, "," when it has none).
std::string VxGroupedCount(uint64_t value);

// The cell text of a mesh or cloud in a column code; "@C" for the active
// check box. maxLength cuts the comment (code 11 of the mesh list) to the
// list's cell capacity.
std::string VxMeshCellText(const VxMesh& mesh, int code, size_t maxLength = 259);
std::string VxPointCloudCellText(const VxPointCloud& cloud, int code);
// -1, 0 or 1 by the code's sort rule; 0 for codes without one.
int VxMeshSortCompare(int code, const VxMesh& a, const VxMesh& b);
int VxPointCloudSortCompare(int code, const VxPointCloud& a, const VxPointCloud& b);

// The texts of the cloud's display modes 0, 1, 2; 0 for other modes.
unsigned VxCloudModeTextId(int mode);
// The mode whose text is given (searched 0, 1, 2); -1 when none matches.
int VxCloudModeOfText(const std::string& text);
uint64_t VxSelectedPointCount(const VxPointCloud& cloud);

// Cloud-point list: the title of columns 0 … 10 (null beyond), and a
// point's cell text; decimals apply to the coordinate columns 0 … 2.
const char* VxCloudPointColumnTitle(int column);
std::string VxCloudPointCellText(const VxScanPoint3d& point, int column, int decimals);
int VxCloudPointSortCompare(int column, const VxScanPoint3d& a, const VxScanPoint3d& b);

// The texts of these lists and of the local coordinate system view in the
// module "VexaGUI".
std::vector<VxResourceString> VxModelListStrings();
// A text of the module as UTF-8.
std::string VxModelListText(unsigned id);
