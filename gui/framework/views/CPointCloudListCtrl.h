#pragma once
// The project's point clouds as a list: number, name, active check box,
// origin, point count (with the selection), extents, the scan's
// resolutions and distances, and the display mode, which a drop-down
// changes in place (eVxPointCloudDispFormat 1 … 11).

#include "core/model/VxPointCloud.h"
#include "gui/framework/views/TVxModelListCtrl.h"

enum eVxPointCloudDispFormat : int {
  VxCloudListEnd = 0,
  VxCloudListId = 1,
  VxCloudListName = 2,
  VxCloudListActive = 3,
  VxCloudListOrigin = 4,
  VxCloudListPoints = 5,
  VxCloudListExtents = 6,
  VxCloudListResolutionHz = 7,
  VxCloudListResolutionV = 8,
  VxCloudListMinDistance = 9,
  VxCloudListMaxDistance = 10,
  VxCloudListDisplayMode = 11,
};

struct VxPointCloudListTraits {
  using Container = VxPointCloudContainer;
  using Element = VxPointCloud;
  using Code = eVxPointCloudDispFormat;
  static VxPointCloudList& List(VxPointCloudContainer& container) { return container.GetList(); }
  static VxModelListColumn Column(int code) { return VxPointCloudListColumn(code); }
  static std::string Text(const VxPointCloud& cloud, int code) { return VxPointCloudCellText(cloud, code); }
  static int Compare(int code, const VxPointCloud& a, const VxPointCloud& b) {
    return VxPointCloudSortCompare(code, a, b);
  }
  static void Delete(VxPointCloudContainer& container, VxPointCloud* cloud) { container.Delete(cloud); }
};

class CPointCloudListCtrl : public TVxModelListCtrl<VxPointCloudListTraits> {
  Q_OBJECT
 public:
  explicit CPointCloudListCtrl(QWidget* parent = nullptr);
  ~CPointCloudListCtrl() override;

 protected:
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int row, int column, QComboBox* combo) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
};
