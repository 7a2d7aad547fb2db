/*
 * Shows the image measurements of the page's photo in a coordinate list that fills the whole page.
 * OnInitDialog sets list, columns, units and accuracy before DoInitialUpdate builds the view;
 * OnPhotoChanged later swaps only the list and rebuilds. Both end in FitColumns, since new
 * contents need new widths.
 */
#include "gui/measure/CPhotoPropPageImo.h"

#include "core/model/VxPhoto.h"
#include "gui/measure/CCoordListCtrl.h"

#include <QVBoxLayout>

CPhotoPropPageImo::CPhotoPropPageImo(QWidget* parent)
    : CPhotoPropPage(1375, QStringLiteral("Bildmessungen"), parent), m_pList(new CCoordListCtrl(nullptr, this)) {
  m_pList->setObjectName(QStringLiteral("1719"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
}

CPhotoPropPageImo::~CPhotoPropPageImo() = default;

void CPhotoPropPageImo::OnInitDialog() {
  static const eVxPointRWMask columns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};
  // Without a photo the control gets a null list, here and in OnPhotoChanged.
  m_pList->SetCoordList(GetPhoto() != nullptr ? GetPhoto()->GetImoList() : nullptr, false);
  m_pList->SetFormat(columns);
  m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  // Image measurements are good to a fraction of a micrometre: positions to
  // 0.1 µm, residuals to 0.01 µm, whatever the column's width.
  m_pList->SetAccuracyUnit(VxUnitMicrometer);
  m_pList->DoInitialUpdate();
  FitColumns();
}

// Contents come first; OptimizeColumn then starts from those widths.
void CPhotoPropPageImo::FitColumns() {
  m_pList->FitColumnsToContent();
  m_pList->OptimizeColumn(-1);
}

void CPhotoPropPageImo::OnPhotoChanged() {
  m_pList->SetCoordList(GetPhoto() != nullptr ? GetPhoto()->GetImoList() : nullptr, false);
  m_pList->RebuildList(0);
  FitColumns();
}
