#pragma once
// The photo property sheet's page "Bildmessungen": the photo's image
// measurements (number, X, Y in mm, dx, dy in µm), following the list.

#include "gui/images/properties/CPhotoPropPage.h"

class CCoordListCtrl;

class CPhotoPropPageImo : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageImo(QWidget* parent = nullptr);
  ~CPhotoPropPageImo() override;

  CCoordListCtrl* ListCtrl() const { return m_pList; }

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  // The columns to their contents, then together to the list's width.
  void FitColumns();
  CCoordListCtrl* m_pList;
};
