#pragma once
// The digital rectification dialog ("Vxsp Digitale Entzerrung"): the user
// picks the photos and their planes, sets the size, the largest angle
// between joined planes, smoothing and the background, watches the
// schematic of the arrangement or a real preview, and confirms. It keeps no
// copy of the settings: it edits the rectification object it is given and
// the selection marks of the project's photos and planes; Cancel keeps
// what it changed. Without an OpenGL platform the photo view is a
// placeholder.

#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

#include <string>

class CGLPhotoCtrl;
class CPhotoListCtrl;
class CThumbnailCtrl;
class CVxspListCtrl;
class CVxspPreviewCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VxDigitalVxspGUI;
class VxPhoto;

class CDlgVxspDigital : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgVxspDigital(QWidget* parent = nullptr);
  ~CDlgVxspDigital() override;

  // The rectification object (not owned); set before OnInitDialog.
  void SetDigitalVxsp(VxDigitalVxspGUI* digital) { m_pDigital = digital; }
  VxDigitalVxspGUI* GetDigitalVxsp() const { return m_pDigital; }
  void OnInitDialog();

  // Shows a photo's planes, view and thumbnail; null changes nothing.
  void SetActPhoto(VxPhoto* photo);
  // The angle, the size percentage and the eight texts from the
  // rectification object.
  void SetVxspInfo();
  // The size edit's leading number as the size percentage.
  double GetEditSize();
  // The size percentage into the size edit ("%.4f%%").
  void DisplayEditSize();
  void ShowGenericPreview();
  void ShowVxspDataAndSchematicPreview();
  // The real preview ("&Voransicht").
  void ShowVxspPreview();
  int LnkHdlPhotoObserver(void*);
  int LnkHdlVxspObserver(void*);
  // The values into the controls.
  void ValuesToControls();
  // The size percentage as the dialog holds it (the calculator writes it).
  double& SizePercent() { return m_sizePercent; }

  // Controls (tests).
  CPhotoListCtrl* PhotoList() const { return m_pPhotos; }
  CVxspListCtrl* PlaneList() const { return m_pPlanes; }
  CVxspPreviewCtrl* Preview() const { return m_pPreview; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }
  CThumbnailCtrl* Thumbnail() const { return m_pThumbnail; }
  QLineEdit* SizeEdit() const { return m_pSize; }
  QLineEdit* AngleEdit() const { return m_pAngle; }
  CVxStepSpin* SizeSpin() const { return m_pSizeSpin; }
  CVxStepSpin* AngleSpin() const { return m_pAngleSpin; }
  QCheckBox* AntialiasBox() const { return m_pAntialias; }
  // The static of a control id (1862, 1861, 1867, 1866, 1849, 1879, 1875,
  // 1872); null for another id.
  QLabel* Text(int id) const;

 public slots:
  void accept() override;
  void reject() override;

 private:
  void OnChangeEditSize();
  void OnDeltaposSpinSize(int delta);
  void OnChangeEditAngle();
  void OnDeltaposSpinAngle(int delta);
  void OnCheckAntialias();
  void OnButtonUp();
  void OnButtonDown();
  void OnButtonColor();
  void OnButtonMosaik();
  void OnButtonDpi();
  void OnButtonOldOrthophoto();
  // Reads the angle edit (a text without a number leaves the angle).
  void ControlsToValues();
  // Writes an edit without its own change handler running.
  void WriteEdit(QLineEdit* edit, const QString& text);
  // The bounded size percentage onto the rectification object.
  void SetBitmapScale(double percent);

  VxDigitalVxspGUI* m_pDigital = nullptr;
  CWinPosSize m_WinPos;
  VxCallObserver m_PhotoObserver;
  VxCallObserver m_VxspObserver;
  CPhotoListCtrl* m_pPhotos;
  CVxspListCtrl* m_pPlanes;
  CGLPhotoCtrl* m_pView = nullptr;  // null without OpenGL
  CThumbnailCtrl* m_pThumbnail;
  CVxspPreviewCtrl* m_pPreview;
  QLineEdit* m_pSize;
  CVxStepSpin* m_pSizeSpin;
  QLineEdit* m_pAngle;
  CVxStepSpin* m_pAngleSpin;
  QCheckBox* m_pAntialias;
  QLabel* m_pTexts[8];
  double m_maxAngle = 0.0;
  double m_sizePercent = 0.0;
  std::string m_texts[8];
  bool m_bBusy = false;
};

// Fills the slot DoDlgVxspDigital with the modal dialog (true on OK).
void VxRegisterDigitalVxspDialogs();
