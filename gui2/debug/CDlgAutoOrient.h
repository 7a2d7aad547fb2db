#pragma once
// The automatic orientation's developer dialog ("Bilder automatisch
// orientieren") and its test dialog: modeless tools for single steps of the
// automatic orientation on two chosen photos, experimental image and point
// cloud tools, the camera parameter export and the point file with normals.
// Each exists at most once per process (CDlgAutoOrientSingleton,
// CDlgAutoTestSingleton): OK, Cancel and the close button only hide it, so
// its photos, typed values and feature trees survive; it goes when the
// program's event loop ends. The handlers run on the GUI thread under the
// wait cursor; most show nothing, their results go into the project, the
// photo windows, the debug output or files.

#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/VxOrientAutoGPSHelper.h"
#include "compute/matching/VexaDenseProject.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

#include <map>

class CPhotoComboBox;
class CPhotoListCtrl;
class CSipListComboBox;
class CVxCoordEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class VxMeasureGUI;
class VxPhoto;

class CDlgAutoOrient : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  explicit CDlgAutoOrient(QWidget* parent = nullptr);
  ~CDlgAutoOrient() override;

  // The measuring object's project into the combos and fields.
  void InitDialog();
  // Controls to members (save) or back; false after the message of a
  // refused value (the button's action then does not run).
  bool UpdateData(bool save);
  void accept() override { hide(); }
  void reject() override { hide(); }

  VxOrientAuto& OrientAuto() { return m_OrientAuto; }
  QPushButton* Button(int id) const;
  QWidget* Control(int id) const;
  CPhotoComboBox* PhotoCombo(int id) const;

  unsigned int m_NbrThreads = 8;
  double m_Scale = 0.25;
  int m_Value1 = 100, m_Value2 = 100;
  int m_RandomPixels = 111;
  double m_Scale2 = 0.25;
  int m_NumberOffset = 0;
  int m_bCalcPhotoId_CommonImo = 0;
  int m_bCalcNpImoPt = 0;
  int m_RobustValue = 0;

 private:
  void AddButton(int id, const char* caption, void (CDlgAutoOrient::*handler)(), const char* timer = nullptr);
  VxProject* Project() const;
  VxPhoto* PhotoA() const;
  VxPhoto* PhotoB() const;
  // Handlers, by button.
  void CreateTreeSmall();
  void MatchTreeSmall();
  void CreateMatch();
  void CreateTreeNormal();
  void MatchTreeNormal();
  void ReleaseTree();
  void Match1();
  void Match2();
  void LoadFeatures();
  void LoadFeaturesNoDesc();
  void Gps();
  void GpsPairs();
  void GpsTransform();
  void Normals();
  void RemoveVws();
  void RobustVws();
  void PhotoCloud();
  void TargetDetector();
  void MserDetector();
  void CapExport();
  void Panoramas();
  void SelftestDepthMap();
  void CooToOrigin();
  void ScalePhotos();
  void PinholeImages();
  void ColourCloud();
  void Beep100();
  void Epipolar();
  void InvCamera();
  void ColourBalance();
  void HistogramMatch();
  void HistogramMatch2();
  void EdgeRight();
  void ViewPlanes();
  void BinPoints();
  void MoveClouds();
  void MoveSelectedPhotos();
  void PartialGlobal();
  void OffsetIds();
  void ExifCameras();

  std::map<int, QWidget*> m_Controls;
  CPhotoComboBox* m_pPhotoA = nullptr;
  CPhotoComboBox* m_pPhotoB = nullptr;
  CPhotoComboBox* m_pPhotoGps = nullptr;
  CSipListComboBox* m_pPlanes = nullptr;
  CVxCoordEdit* m_pOffset = nullptr;
  VxOrientAutoGPSHelper m_Gps;
  VxOrientAuto m_OrientAuto;
};

// The one developer dialog of the process.
class CDlgAutoOrientSingleton {
 public:
  virtual ~CDlgAutoOrientSingleton();
  // Creates and shows it, or shows the hidden one again; either way its
  // automatic orientation gets the measuring object.
  static CDlgAutoOrient* Dlg(QWidget* parent = nullptr);
  static bool IsRunning();
  static void DestroyWindow();

 protected:
  static void DialogDestroyed();

 private:
  CDlgAutoOrientSingleton() = default;
  static CDlgAutoOrient* m_pDlg;
  friend class CDlgAutoOrient;
};

// The test dialog ("Dialog"): dense matching of three photos, test photos
// and clouds, a sub-project around one photo. It takes the project once,
// when it is created.
class CDlgAutoTest : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  explicit CDlgAutoTest(QWidget* parent = nullptr);
  ~CDlgAutoTest() override;

  void InitDialog();
  bool UpdateData(bool save);
  void accept() override { hide(); }
  void reject() override { hide(); }

  VexaDenseProject& DenseProject() { return m_DenseProject; }
  CPhotoComboBox* PhotoCombo(int index) const { return m_pPhotos[index]; }
  CPhotoListCtrl* PhotoList() const { return m_pList; }
  QPushButton* Button(int id) const;

  double m_Scale = 0.2;
  int m_bMerge = 1;
  double m_Noise = 0.01;

 private:
  void PinholePhotos();
  void SimpleHd();
  void SubProject();
  void Fake();
  void CooToCloud();

  VexaDenseProject m_DenseProject;
  CPhotoComboBox* m_pPhotos[3] = {};
  CPhotoListCtrl* m_pList = nullptr;
  QLineEdit* m_pScale = nullptr;
  QLineEdit* m_pNoise = nullptr;
  QCheckBox* m_pMerge = nullptr;
  std::map<int, QPushButton*> m_Buttons;
};

class CDlgAutoTestSingleton {
 public:
  virtual ~CDlgAutoTestSingleton();
  static CDlgAutoTest* Dlg(QWidget* parent = nullptr);
  static bool IsRunning();
  static void DestroyWindow();

 protected:
  static void DialogDestroyed();

 private:
  CDlgAutoTestSingleton() = default;
  static CDlgAutoTest* m_pDlg;
  friend class CDlgAutoTest;
};

// The entry behind Vx10's Ctrl + 36522: with Shift held the test dialog,
// otherwise the developer dialog; a new one gets the parent (the main
// window).
bool VxRunAutoOrientDebugDialogs(bool shift, QWidget* parent);
