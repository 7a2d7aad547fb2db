#pragma once
// The orthophoto from meshes: the meshes and the photos that colour them
// (page "Aus Vermaschungen und Bildern"), the projection plane, the pixel
// size and its unit, the resulting image size; OK computes the orthophoto
// with the dialog's VexaCalcOrthoPhoto. Opening makes every mesh and every
// oriented digital photo active (on Cancel too); the texts shown on opening
// are those of the meshes active before.

#include "core/base/VxStandardNotifier.h"
#include "imaging/ortho/VexaCalcOrthoPhoto.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QAbstractSpinBox>
#include <QDialog>

#include <functional>

class CMeshListCtrl;
class CPhotoListCtrl;
class CSipListComboBox;
class CThumbnailCtrl;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class VxOrthoPhoto;
class VxProject;

// An observer that calls a function on every notification and forgets its
// notifier when that is destroyed.
class VxCallObserver : public VxObserver {
 public:
  explicit VxCallObserver(std::function<void()> call) : m_call(std::move(call)) {}

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  std::function<void()> m_call;
};

// Arrows only: each click is one step, reported with the delta of a
// spin control whose up arrow counts down (up: −1, down: +1).
class CVxStepSpin : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit CVxStepSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;
  QSize sizeHint() const override;

 signals:
  void deltaPos(int delta);

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class CDlgPointCloudOrthoPhoto;

class CPagePtCloudOPhotoMesh : public QWidget {
  Q_OBJECT
 public:
  explicit CPagePtCloudOPhotoMesh(CDlgPointCloudOrthoPhoto* owner, QWidget* parent = nullptr);
  ~CPagePtCloudOPhotoMesh() override;

  void OnInitDialog();
  void UpdateAreaText();

  CMeshListCtrl* MeshList() const { return m_pMeshList; }
  CPhotoListCtrl* PhotoList() const { return m_pPhotoList; }
  CThumbnailCtrl* Thumbnail() const { return m_pThumbnail; }
  QLineEdit* AreaText() const { return m_pArea; }

 private:
  void SetAllPhotos(bool select);
  void ShowLastSelectedPhoto();

  CDlgPointCloudOrthoPhoto* m_pOwner;
  CMeshListCtrl* m_pMeshList;
  CThumbnailCtrl* m_pThumbnail;
  CPhotoListCtrl* m_pPhotoList;
  VxCallObserver m_PhotoObserver;
  VxCallObserver m_MeshObserver;
  QLineEdit* m_pArea;
  QRadioButton* m_pNearest;
  QRadioButton* m_pFarthest;
};

class CDlgPointCloudOrthoPhoto : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgPointCloudOrthoPhoto(QWidget* parent = nullptr);
  ~CDlgPointCloudOrthoPhoto() override;

  VexaCalcOrthoPhoto& Calc() { return m_calc; }
  // Builds the controls from the computation object (call after its
  // SetProject and m_calledFromCad).
  void OnInitDialog();
  // The result text and the OK button from the current boxes and values.
  void UpdateDisplay();

  QString ResultText() const;
  bool IsOkEnabled() const;
  QTabWidget* Tabs() const { return m_pTab; }
  CPagePtCloudOPhotoMesh* Page() const { return m_pPage; }
  QLineEdit* PixelSizeEdit() const { return m_pPixelSize; }
  CVxStepSpin* PixelSizeSpin() const { return m_pSpin; }
  QCheckBox* ColorAdjustBox() const { return m_pColorAdjust; }
  QCheckBox* InsertIntoCadBox() const { return m_pInsertIntoCad; }
  QRadioButton* PlaneButton(int plane) const { return m_pPlane[plane]; }
  CSipListComboBox* SipCombo() const { return m_pSip; }
  QComboBox* UnitCombo() const { return m_pUnit; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  void OnPlane(int plane);
  void OnUserPlane();
  void OnSipChanged();
  void OnSpin(int delta);
  void OnPixelSizeEdited();
  void OnTabChanged();
  // The pixel size edit's value into the computation object; false for a
  // text that is no number.
  bool TakePixelSize();
  void ShowPixelSize();

  VexaCalcOrthoPhoto m_calc;
  CWinPosSize m_WinPos;
  QTabWidget* m_pTab;
  CSipListComboBox* m_pSip;
  QComboBox* m_pUnit;
  QLineEdit* m_pResult;
  CPagePtCloudOPhotoMesh* m_pPage = nullptr;  // created on opening, owned by the tab
  QRadioButton* m_pPlane[4];
  QLineEdit* m_pPixelSize;
  CVxStepSpin* m_pSpin;
  QCheckBox* m_pColorAdjust;
  QCheckBox* m_pInsertIntoCad;
  QDialogButtonBox* m_pButtons;
  double m_W = 1.0;
  double m_H = 1.0;
};

// The modal dialog on a project; the orthophoto when it ends with OK and
// one was made, else null. Only a CAD host passes calledFromCad.
VxOrthoPhoto* VxRunMeshOrthoPhotoDialog(VxProject* project, bool calledFromCad, QWidget* parent);

// Fills the launcher slots of the orthophoto dialogs.
void VxRegisterOrthoDialogs();
