/*
 * Lists the points of one cloud without an object per row: the row data is the point's 1-based
 * index disguised as a pointer. PointOf turns it back into a point and checks it against the
 * cloud, and text, selection and sorting all go through it. Row selection is written into the
 * points themselves, which is what deletion works from.
 */
#include "gui/framework/views/CPointCloudPointListCtrl.h"

#include "core/model/VxPointCloud.h"
#include "gui/framework/views/VxModelListColumns.h"
#include "gui/images/VxPhotoListColumns.h"

#include <QFontMetrics>

#include <cstdint>

namespace {

// The value must never be dereferenced. Counting starts at 1 because index 0 would be a null
// pointer, which means no row.
void* RowData(uint64_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index)); }
uint64_t IndexOf(const void* object) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)); }

}  // namespace

CPointCloudPointListCtrl::CPointCloudPointListCtrl(QWidget* parent) : CListCtrlEx(parent) {}

CPointCloudPointListCtrl::~CPointCloudPointListCtrl() = default;

void CPointCloudPointListCtrl::SetPointCloud(VxPointCloud* cloud) {
  m_pCloud = cloud;
  if (IsInitialUpdateDone()) RebuildList(0);
}

void CPointCloudPointListCtrl::SetUnit(eVxUnit unit) {
  for (int i = 0; i < 6; ++i) m_Format.AddUnitEntry(unit, unit);
}

// Index 1 is element 0 and index Count() the last one. The row names a position, not a point, so
// after a deletion it may stand for another point or for none.
const VxScanPoint3d* CPointCloudPointListCtrl::PointOf(const void* object) const {
  const uint64_t index = IndexOf(object);
  if (m_pCloud == nullptr || index == 0 || index > m_pCloud->Count()) return nullptr;
  return &(*m_pCloud)[index - 1];
}

void* CPointCloudPointListCtrl::FirstUserData() {
  return m_pCloud != nullptr && m_pCloud->Count() > 0 ? RowData(1) : nullptr;
}

void* CPointCloudPointListCtrl::GetNextUserData(void* object) {
  const uint64_t next = IndexOf(object) + 1;
  return m_pCloud != nullptr && next <= m_pCloud->Count() ? RowData(next) : nullptr;
}

int CPointCloudPointListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  const char* title = VxCloudPointColumnTitle(column);
  if (title == nullptr) return 0;
  const QFontMetrics metrics = fontMetrics();
  text = title;
  format = 0;
  // Room for ten digits and three letters, measured in the current font; a unit suffix widens the
  // column further.
  width = metrics.horizontalAdvance(QStringLiteral("9999999999")) + metrics.horizontalAdvance(QStringLiteral("XXX"));
  const eVxUnit unit = m_Format.GetUnit(column);
  if (unit != VxUnitNone) {
    const std::string suffix = " " + VxUnitHeaderSuffix(unit);
    text += suffix;
    width += metrics.horizontalAdvance(QString::fromStdString(suffix));
  }
  return 1;
}

int CPointCloudPointListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  const VxScanPoint3d* point = PointOf(object);
  if (point == nullptr || VxCloudPointColumnTitle(column) == nullptr) return 0;
  // The first three columns show more decimals as they get wider: 9 characters give 6 decimals.
  // The others stay at 3.
  const int decimals = column <= 2 ? GetColumnWidthInCharUnits(column, 6, 19) - 3 : 3;
  text = VxCloudPointCellText(*point, column, decimals);
  return 1;
}

void CPointCloudPointListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo) {
  if (PointOf(object) == nullptr) return;
  (*m_pCloud)[IndexOf(object) - 1].SetSelected(info == eSelected);
}

int CPointCloudPointListCtrl::DisplayChecked(int, int, const VxListDrawItem*) { return 0; }

int CPointCloudPointListCtrl::NotifyRowDeleted(int) {
  // Every selected point goes, not only the rows passed.
  if (m_pCloud != nullptr) m_pCloud->DeleteSelected();
  return 1;
}

int CPointCloudPointListCtrl::SupportSortAtColumn(int) { return 1; }

// Rows that no longer resolve to a point compare as equal.
int CPointCloudPointListCtrl::SortCompare(int column, const void* a, const void* b) {
  const VxScanPoint3d* pa = PointOf(a);
  const VxScanPoint3d* pb = PointOf(b);
  return pa != nullptr && pb != nullptr ? VxCloudPointSortCompare(column, *pa, *pb) : 0;
}
