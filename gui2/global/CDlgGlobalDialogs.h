#pragma once
// The dialogs of a global orientation that VXBundleAdjustGUI's hooks open:
// the photo selection, the points whose forward intersection failed, the
// local coordinate system, the additional observations with the tolerance
// warning, the result and the camera calibration result. Each works
// directly on the driver's working project and lists; controls carry their
// resource ids as object names; arrow pairs ("spins") are named by their id
// with ".up" and ".down" buttons.

#include "compute/autoorient/VxIdMap.h"
#include "compute/orient/VxKalibCameraQualityInfo.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxLokalSystem.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class CAobListCtrl;
class CCameraComboBox;
class CCoordListCtrl;
class CGLPhotoCtrl;
class CGradientStatic;
class CPhotoListCtrl;
class CStaticEx;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class VXBundleAdjustGUI;
class VxBundleAOB;
class VxMeasure;
class VxPoint;

// Two arrows beside a field; up steps by −1, down by +1 (the sign the
// dialogs' walking rules read).
class VxSpinArrows : public QWidget {
  Q_OBJECT
 public:
  VxSpinArrows(const QString& id, QWidget* parent);
  QToolButton* Up() const { return m_pUp; }
  QToolButton* Down() const { return m_pDown; }
 signals:
  void stepped(int step);

 private:
  QToolButton* m_pUp;
  QToolButton* m_pDown;
};

class CDlgGlobalSelectPhoto : public QDialog, public VxObserver, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgGlobalSelectPhoto(VXBundleAdjustGUI* driver, QWidget* parent = nullptr);
  ~CDlgGlobalSelectPhoto() override;
  void accept() override;
  void UpdateKalibControls();
  // The file column narrowed so that the other columns fit the list.
  void FitPathColumn();

 protected:
  void Notify(VxNotifyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // False when a given value is not a number (refused, the dialog stays).
  bool UpdateData(bool save);
  void CountSelected();

  CCameraComboBox* m_pCamera = nullptr;
  CPhotoListCtrl* m_pPhotos = nullptr;
  QLabel* m_pCount = nullptr;
  QLabel* m_pSelected = nullptr;
  QCheckBox* m_pLokal = nullptr;
  QCheckBox* m_pAob = nullptr;
  QCheckBox* m_pKalib = nullptr;
  QGroupBox* m_pGroup = nullptr;
  QCheckBox* m_pSwitch[3] = {};
  QLineEdit* m_pGiven[3] = {};
  int m_bLokalSystem = 0;
  int m_bAob = 0;
  double m_dGiven[3] = {0, 0, 0};
  VXBundleAdjustGUI* m_pDriver;
  int m_nSelected = 0;
};

class CDlgGlobalInvalidCoo : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgGlobalInvalidCoo(VXBundleAdjustGUI* driver, QWidget* parent = nullptr);
  ~CDlgGlobalInvalidCoo() override;
  void done(int result) override;
  CCoordListCtrl* List() const { return m_pList; }

 private:
  CCoordListCtrl* m_pList = nullptr;
  VXBundleAdjustGUI* m_pDriver;
};

class CDlgGlobalDefineLokalSystem : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgGlobalDefineLokalSystem(VXBundleAdjustGUI* driver, QWidget* parent = nullptr);
  ~CDlgGlobalDefineLokalSystem() override;
  VxLokalSystem m_LokalSystem;
  // Opening: to be called once the definition is set (the hook does).
  void Init();
  void done(int result) override;
  void Validate();
  void OnSpin(int which, int step);
  void SuggestFirstPoints();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // False when a shift is not a number (refused, the dialog stays).
  bool UpdateData(bool save);
  // The four point ids alone (while they are typed or walked).
  void ExchangeIds(bool save);
  void UpdateAxisButtons();
  void UpdatePlaneButtons();
  void UpdateLabels();
  void UpdateIdColours();
  unsigned int* IdOf(int which);

  VXBundleAdjustGUI* m_pDriver;
  VxIdMap<VxPoint> m_IdMap;
  QString m_AxisPattern;
  QString m_PlanePattern;
  CStaticEx* m_pMessage = nullptr;
  QLabel* m_pAxisLabel = nullptr;
  QLabel* m_pPlaneLabel = nullptr;
  QRadioButton* m_pAxis[3] = {};
  QRadioButton* m_pPlane[3] = {};  // XY, XZ, YZ
  QLineEdit* m_pIds[4] = {};       // start, positive direction, plane, origin
  QLineEdit* m_pShift[3] = {};
  QPushButton* m_pOk = nullptr;
  bool m_bFilling = false;
};

class CDlgWarningAobScale : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgWarningAobScale(QWidget* parent = nullptr);
};

class CDlgGlobalDefAob : public QDialog, public CWinPosSize, public VxObserver {
  Q_OBJECT
 public:
  explicit CDlgGlobalDefAob(VXBundleAdjustGUI* driver, QWidget* parent = nullptr);
  ~CDlgGlobalDefAob() override;
  void accept() override;
  void FillFromSelection();
  void OnSpin(int which, int step);
  void OnProposal();
  CAobListCtrl* List() const { return m_pList; }
  // How the tolerance warning is asked (the tests script it); by default it
  // runs CDlgWarningAobScale.
  static void SetWarningRunner(int (*runner)(QWidget* parent));

 protected:
  void Notify(VxNotifyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void UpdateData(bool save);
  void UpdateProposal();
  void Announce(VxBundleAOB* aob);
  VxBundleAOB* Selected() const;
  void OnKind(int kind);
  void OnActive();

  VXBundleAdjustGUI* m_pDriver;
  CAobListCtrl* m_pList = nullptr;
  unsigned int m_nPoint1 = 0;
  unsigned int m_nPoint2 = 0;
  double m_dDistance = 0;
  double m_dSigma = 0;
  double m_dProposal = 0;
  QLineEdit* m_pPoint[2] = {};
  QLineEdit* m_pDistance = nullptr;
  QLineEdit* m_pSigma = nullptr;
  QPushButton* m_pProposal = nullptr;
  QRadioButton* m_pKind[4] = {};
  QCheckBox* m_pActive = nullptr;
  bool m_bFilling = false;
};

class CDlgGlobalResult : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgGlobalResult(VXBundleAdjustGUI* driver, QWidget* parent = nullptr);
  ~CDlgGlobalResult() override;
  int m_nRecompute = 0;
  int m_nFocus = 0;
  double GetPixelSize() const { return m_dPixelSize; }
  void UpdateButtons();
  void DeleteShown();
  void DeleteSelected();
  void OnSpin(int step);
  void OnThresholdEdited();
  void done(int result) override;
  // Where a measurement chosen in the list is shown: the application's
  // measuring object, unless a test gives its own.
  static void SetMeasureSource(VxMeasure* (*source)());

 private:
  class ListObserver;
  void FillInformation();
  void UpdateData(bool save);
  void OnListNotified(int which, VxNotifyEvent* event);

  VXBundleAdjustGUI* m_pDriver;
  ListObserver* m_pObservers[3] = {};
  CGradientStatic* m_pBars[3] = {};  // precision, total precision, stability
  CStaticEx* m_pInfo = nullptr;
  CCoordListCtrl* m_pControl = nullptr;
  CAobListCtrl* m_pAob = nullptr;
  CCoordListCtrl* m_pImos = nullptr;
  double m_dPixelSize = 1.0;
  QLabel* m_pTexts[5] = {};  // 4241 total, 4242 iterations, 4249 unknowns, 4237 precision, 4349 informations
  QLineEdit* m_pThreshold = nullptr;
  QPushButton* m_pKamera = nullptr;
  QPushButton* m_pDeleteSelected = nullptr;
  QPushButton* m_pRecompute = nullptr;
  bool m_bSymbolsShown = false;
  static VxMeasure* (*s_MeasureSource)();
};

class CDlgGlobalResultKamera : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgGlobalResultKamera(VXBundleAdjustGUI* driver, QWidget* parent = nullptr);
  ~CDlgGlobalResultKamera() override;
  void done(int result) override;
  // The calibration line into the clipboard as text.
  void CopyLine();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 public:
  CGLPhotoCtrl* PhotoCtrl() const { return m_pPhoto; }
  const VxKalibCameraQualityInfo& Quality() const { return m_Quality; }

 private:
  VXBundleAdjustGUI* m_pDriver;
  VxKalibCameraQualityInfo m_Quality;
  CGLPhotoCtrl* m_pPhoto = nullptr;
};
