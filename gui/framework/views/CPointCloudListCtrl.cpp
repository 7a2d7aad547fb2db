/*
 * Lets the user change a cloud's display mode through a drop-down in its cell; the other columns
 * get no editor here. Starting, filling and ending the edit each repeat the test for a valid row
 * and the mode column.
 */
#include "gui/framework/views/CPointCloudListCtrl.h"

#include <QComboBox>

CPointCloudListCtrl::CPointCloudListCtrl(QWidget* parent) : TVxModelListCtrl<VxPointCloudListTraits>(parent) {}

CPointCloudListCtrl::~CPointCloudListCtrl() = default;

CListCtrlEx::eInplaceEdit CPointCloudListCtrl::NotifyInplaceEditStart(int row, int column) {
  return GetElement(row) != nullptr && m_Format[column] == VxCloudListDisplayMode ? eComboBox : eNoEdit;
}

int CPointCloudListCtrl::InplaceEditFillComboBox(int row, int column, QComboBox* combo) {
  const VxPointCloud* cloud = GetElement(row);
  if (cloud == nullptr || combo == nullptr || m_Format[column] != VxCloudListDisplayMode) return 0;
  for (int mode = 0; mode <= 2; ++mode)
    combo->addItem(QString::fromStdString(VxModelListText(VxCloudModeTextId(mode))));
  // A mode outside 0 … 2 selects nothing; choosing an entry repairs it.
  combo->setCurrentIndex(cloud->GetColorMode() >= 0 && cloud->GetColorMode() <= 2 ? cloud->GetColorMode() : -1);
  return 1;
}

// The entry comes back as text and is mapped to a mode number; a negative result leaves the mode
// alone. Null text changes nothing, and neither views nor list are told.
int CPointCloudListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxPointCloud* cloud = GetElement(row);
  if (cloud == nullptr || m_Format[column] != VxCloudListDisplayMode) return 0;
  if (text == nullptr) return 1;
  const int mode = VxCloudModeOfText(text);
  if (mode >= 0) cloud->SetColorMode(mode);
  TellChanged(cloud);
  ChangeUserData(cloud);
  return 1;
}
