#pragma once
// The photo property sheet's page "Manipulation": overlays of the photo
// (image coordinate system, principal point, zero-distortion circle, photo
// number), the exterior orientation and camera taken from another oriented
// photo, and the sensor rescaled by two factors with a preview.

#include "core/model/VxPhoto.h"
#include "gui/images/properties/CPhotoPropPage.h"

class CPhotoComboBox;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CPhotoPropPageManipulation : public CPhotoPropPage {
  Q_OBJECT

 public:
  explicit CPhotoPropPageManipulation(QWidget* parent = nullptr);
  ~CPhotoPropPageManipulation() override;

  CPhotoComboBox* PhotoCombo() const { return m_pCombo; }
  QString ResultText() const;

 protected:
  void OnInitDialog() override;
  void OnPhotoChanged() override;

 private:
  void Refresh();
  void OnOverlay(int control, bool on);
  void OnComboChanged();
  void OnTakeOrientation();
  void OnFactorChanged();
  void OnRescale();
  void ReadFactors();

  VxPhotoList m_Photos;  // copies of the oriented photos, for the combo box
  CPhotoComboBox* m_pCombo;
  double m_FactorX = 1.0;
  double m_FactorY = 1.0;
  QLineEdit* m_pFactorX;
  QLineEdit* m_pFactorY;
  QPlainTextEdit* m_pResult;
  QPushButton* m_pTake;
  QCheckBox* m_pAxes;
  QCheckBox* m_pPrincipal;
  QCheckBox* m_pZero;
  QCheckBox* m_pNumber;
};
