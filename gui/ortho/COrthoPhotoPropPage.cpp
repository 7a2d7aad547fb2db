/*
 * Hosts the details list on a property page and refills it when the page opens or its photo
 * changes, fitting the columns after the rows exist.
 */
#include "gui/ortho/COrthoPhotoPropPage.h"

#include "gui/ortho/COrthoPhotoDetailsCtrl.h"

#include <QVBoxLayout>

COrthoPhotoPropPage::COrthoPhotoPropPage(QWidget* parent)
    : CPhotoPropPage(649, QStringLiteral("Allgemein"), parent), m_pDetails(new COrthoPhotoDetailsCtrl(this)) {
  m_pDetails->setObjectName(QStringLiteral("1726"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pDetails);
}

COrthoPhotoPropPage::~COrthoPhotoPropPage() = default;

std::unique_ptr<CPhotoPropPage> COrthoPhotoPropPage::CreateObject() { return std::make_unique<COrthoPhotoPropPage>(); }

void COrthoPhotoPropPage::Fill() {
  // SetPhoto only appends, so without this the previous photo's rows would remain above the new
  // ones.
  m_pDetails->DeleteRows();
  m_pDetails->SetPhoto(GetPhoto());
}

void COrthoPhotoPropPage::FitColumns() {
  m_pDetails->FitColumnsToContent();
  m_pDetails->OptimizeColumn(-1);
}

void COrthoPhotoPropPage::OnInitDialog() {
  Fill();
  m_pDetails->DoInitialUpdate();
  FitColumns();
}

void COrthoPhotoPropPage::OnPhotoChanged() {
  Fill();
  m_pDetails->RebuildList(0);
  FitColumns();
}
