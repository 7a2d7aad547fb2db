#pragma once
// The page "Allgemein" of an orthophoto in the photo property sheet: the
// orthophoto's details, its comment editable.

#include "gui/images/properties/CPhotoPropPage.h"

class COrthoPhotoDetailsCtrl;

class COrthoPhotoPropPage : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit COrthoPhotoPropPage(QWidget* parent = nullptr);
  ~COrthoPhotoPropPage() override;

  // The factory the property sheet finds under "COrthoPhotoPropPage".
  static std::unique_ptr<CPhotoPropPage> CreateObject();
  COrthoPhotoDetailsCtrl* GetDetailsCtrl() const { return m_pDetails; }

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  void Fill();
  // The columns to their contents, then together to the list's width.
  void FitColumns();
  COrthoPhotoDetailsCtrl* m_pDetails;
};
