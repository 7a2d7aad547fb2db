#pragma once
// Plane, pixel size and colour adjustment for an orthophoto whose extent the
// caller knows (the CAD host's orthophoto of drawing faces). The caller's
// pixel size (in project units) and plane change on OK only.

#include "core/base/VxUnits.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "imaging/ortho/VexaCalcOrthoPhoto.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

class CVxStepSpin;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

class CDlgFlatOrthoPixelSize : public QDialog {
  Q_OBJECT
 public:
  CDlgFlatOrthoPixelSize(eVxUnit projectUnit, const VxBoundingBox3d& world, const VxBoundingBox3d& plane,
                         double* pixelSize, eVexaOrthoProjectPlane* projectPlane, QWidget* parent = nullptr);
  ~CDlgFlatOrthoPixelSize() override;

  void OnInitDialog();
  void UpdateDisplay();

  QLineEdit* AreaText() const { return m_pArea; }
  QLineEdit* ResultText() const { return m_pResult; }
  QLineEdit* PixelSizeEdit() const { return m_pPixelSize; }
  CVxStepSpin* PixelSizeSpin() const { return m_pSpin; }
  QRadioButton* PlaneButton(int plane) const { return m_pPlane[plane]; }
  QComboBox* UnitCombo() const { return m_pUnit; }
  QCheckBox* ColorAdjustBox() const { return m_pColorAdjust; }
  bool IsOkEnabled() const;

 public slots:
  void accept() override;

 private:
  bool TakePixelSize();

  CWinPosSize m_WinPos;
  QLineEdit* m_pArea;
  QLineEdit* m_pResult;
  VxBoundingBox3d m_world;
  VxBoundingBox3d m_planeBox;
  double m_pixelSize;
  double m_W = 1.0;
  double m_H = 1.0;
  eVxUnit m_projectUnit;
  double* m_pCallerPixelSize;
  eVexaOrthoProjectPlane* m_pCallerPlane;
  int m_plane;
  QComboBox* m_pUnit;
  int m_colorAdjust = 1;
  QRadioButton* m_pPlane[4];
  QLineEdit* m_pPixelSize;
  CVxStepSpin* m_pSpin;
  QCheckBox* m_pColorAdjust;
  QDialogButtonBox* m_pButtons;
};

// The modal result (1 OK, 2 Cancel); with OK the pixel size and the plane
// are written back and "OrthoPhotoColorAdj" holds the colour adjustment.
int DoDlgFlatOrthoPixel(eVxUnit projectUnit, const VxBoundingBox3d& world, const VxBoundingBox3d& plane,
                        double* pixelSize, eVexaOrthoProjectPlane* projectPlane, QWidget* parent = nullptr);
