#pragma once
// The points of one point cloud: coordinates (decimals by the column's
// width), accuracies, normal, flag word and colour in fixed columns; the
// coordinate and accuracy columns carry the unit given by SetUnit. Row
// data is the 1-based index of the point.

#include "core/model/TVxFormatTable.h"
#include "mfcutil/lists/CListCtrlEx.h"

class VxPointCloud;
class VxScanPoint3d;

// The fixed columns 0 … 10 (X, Y, Z, dx, dy, dz, nx, ny, nz, #, R G B).
enum eVxCloudPointColumn : int { VxCloudPointX = 0, VxCloudPointColour = 10 };

class CPointCloudPointListCtrl : public CListCtrlEx {
  Q_OBJECT
 public:
  explicit CPointCloudPointListCtrl(QWidget* parent = nullptr);
  ~CPointCloudPointListCtrl() override;

  void SetPointCloud(VxPointCloud* cloud);
  VxPointCloud* GetPointCloud() const { return m_pCloud; }
  // Columns 0 … 5 show the unit.
  void SetUnit(eVxUnit unit);

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyRowDeleted(int row) override;
  int SupportSortAtColumn(int column) override;
  int SortCompare(int column, const void* a, const void* b) override;

 private:
  // The point of 1-based row data; null outside the cloud.
  const VxScanPoint3d* PointOf(const void* object) const;

  VxPointCloud* m_pCloud = nullptr;
  // Only its unit pairs are used (SetUnit).
  TVxFormatTable<eVxCloudPointColumn> m_Format;
};
