#pragma once
// The modeless window "Automatisch messen": the settings of the automatic
// target search (tab "Zielmarken": circle targets with their detection
// strength and the circle sizes; tab "Ecken": corners from lines) and what
// the last search saw (the clip around the search point with the circles,
// regions and lines found, the figures and the scan time). While it is open
// the on-screen digitizer measures targets automatically and a resting
// magnifier scans the target under it.
//
// The window exists at most once and is reached through the static
// functions of CDlgTargetscannerSingleton. Its settings outlive it (static
// state) and are kept in the registry under "…\Settings":
// "TargetScannerMode", "LineScanNbrLines" (4), "LineScanMinLength" (8),
// "FindNearestCorner" (1) and "HoughCircleChecker" (the process-wide circle
// size selection of the circle transform, "1" detect, "0" filter out).
// Closing the window removes every suggestion symbol from the photos.

#include "match/targets/scanner/VxTargetScanner.h"
#include "mfcutil/checkers/CCheckersCtrl.h"

#include <QDialog>
#include <QSpinBox>
#include <QWidget>

#include <memory>

class CWinPosSize;
class CXTabCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class VxTargetScanDialog;

// The settings that outlive the window, and their registry values.
struct VxTargetScannerState {
  static int m_eScanMode;        // eScanMode: 0 circles, 1 corners, 2 colour area
  static int m_iDetectMode;      // 0 ... VxTargetScanner::GetMaxDetectMode()
  static int m_bContrastAdjust;  // high sensitivity
  static int m_nNbrLines;        // corners: number of lines
  static int m_nMinLineLength;   // corners: minimum line length in pixels
  static int m_bFindNearestCorner;

  // The corner values over their defaults (4, 8, 1); a value that is not a
  // number reads as 0.
  static void ReadCornerValues();
  static void WriteCornerValues();
  // "TargetScannerMode" (missing: 0).
  static void ReadScanMode();
  static void WriteScanMode();
  // The settings for the scanner with a clip of that size.
  static VxTargetScanSettings Settings(int clipWidth, int clipHeight);
};

// The clip of the last search with what was found in it (positions in the
// clip's y-up frame): circles red, regions dark blue, lines orange, raw
// lines red-orange.
class CHoughVexaGmImageCtrl : public QWidget {
 public:
  static constexpr int kClipSize = 160;

  explicit CHoughVexaGmImageCtrl(QWidget* parent = nullptr);
  // A white clip of the control's size.
  void InitVexaGmImage();
  void ClearDrawEntities();
  void SetReport(const VxTargetScanReport& report);
  const VxTargetScanReport& Report() const { return m_Report; }
  VxTargetScanReport& Report() { return m_Report; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VxTargetScanReport m_Report;
};

// One cell per circle size of the circle transform: state 9 detect, 0
// filter out; a click toggles a size. Reads "HoughCircleChecker" when it
// starts and writes it when it goes.
class CHoughCircleChecker : public CCheckersCtrl {
 public:
  explicit CHoughCircleChecker(QWidget* parent = nullptr);
  ~CHoughCircleChecker() override;

  static void ReadFromRegistry();
  static void SaveToRegistry();

 protected:
  void OnInitCtrl() override;
  void OnUninitCtrl() override;
  bool OnLeftClick(bool doubleClick, unsigned flags, QPoint point, int item, uint8_t state, intptr_t value) override;
  bool OnGetToolTipText(int item, uint8_t state, intptr_t value, QString& text) const override;

 private:
  void FillCells();
};

// A spin edit whose typed value is clamped (typedMin ... typedMax) when the
// edit ends, while its arrows only keep stepFloor.
class CTargetscannerSpin : public QSpinBox {
 public:
  CTargetscannerSpin(int stepFloor, int typedMin, int typedMax, QWidget* parent = nullptr);
  void stepBy(int steps) override;
  // The typed value after clamping.
  int ClampTyped(int value) const;
  QLineEdit* Edit() const { return lineEdit(); }

 private:
  int m_nStepFloor;
  int m_nTypedMin;
  int m_nTypedMax;
};

class CPageTargetscannerEllipse : public QWidget {
 public:
  explicit CPageTargetscannerEllipse(QWidget* parent = nullptr);
  // Mode 0 when the box is ticked, 2 when not.
  void TakeScanMode();
  void SetUserInfo(int circles, int diameter);

  QSlider* Slider() const { return m_pSlider; }
  QCheckBox* EllipseCheck() const { return m_pCheck; }
  CHoughCircleChecker* Checker() const { return m_pChecker; }
  QLabel* TargetsLabel() const { return m_pTargets; }
  QLabel* DiameterLabel() const { return m_pDiameter; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void EnableForMode();

  QSlider* m_pSlider = nullptr;
  QCheckBox* m_pCheck = nullptr;
  CHoughCircleChecker* m_pChecker = nullptr;
  QLabel* m_pTargets = nullptr;
  QLabel* m_pDiameter = nullptr;
};

class CPageTargetscannerCorner : public QWidget {
 public:
  explicit CPageTargetscannerCorner(QWidget* parent = nullptr);
  void SetUserInfo(int rawLines, int lines);

  CTargetscannerSpin* LinesEdit() const { return m_pLines; }
  CTargetscannerSpin* MinLengthEdit() const { return m_pMinLength; }
  QCheckBox* NearestCheck() const { return m_pNearest; }
  QLabel* LinesLabel() const { return m_pFound; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CTargetscannerSpin* m_pLines = nullptr;
  CTargetscannerSpin* m_pMinLength = nullptr;
  QCheckBox* m_pNearest = nullptr;
  QLabel* m_pFound = nullptr;
};

class CDlgToolTargetscanner : public QDialog {
 public:
  explicit CDlgToolTargetscanner(QWidget* parent = nullptr);
  ~CDlgToolTargetscanner() override;

  void ShowReport(const VxTargetScanReport& report);
  void SetScanTime(double seconds);
  // Flips the high sensitivity, ticks its box; the new state.
  bool ToggleContrastAdjust();

  CXTabCtrl* Tabs() const { return m_pTabs; }
  CHoughVexaGmImageCtrl* ImageCtrl() const { return m_pImage; }
  QCheckBox* ContrastCheck() const { return m_pContrast; }
  QLabel* ScanTimeLabel() const { return m_pScanTime; }
  CPageTargetscannerEllipse* EllipsePage() const { return m_pEllipse; }
  CPageTargetscannerCorner* CornerPage() const { return m_pCorner; }

 private:
  std::unique_ptr<CWinPosSize> m_pPlace;
  CXTabCtrl* m_pTabs = nullptr;
  CHoughVexaGmImageCtrl* m_pImage = nullptr;
  QCheckBox* m_pContrast = nullptr;
  QLabel* m_pScanTime = nullptr;
  CPageTargetscannerEllipse* m_pEllipse = nullptr;
  CPageTargetscannerCorner* m_pCorner = nullptr;
};

// The one window. Every function except IsDlgRunning, DestroyWindow,
// DlgDestroyed and Dialog opens it first when it is closed.
class CDlgTargetscannerSingleton {
 public:
  // The window, created without parent and shown when none exists.
  static CDlgToolTargetscanner* Dlg();
  static bool IsDlgRunning();
  static void DestroyWindow();
  // The window is gone: every photo loses its suggestions.
  static void DlgDestroyed();

  static int GetScanMode();
  static int GetDetectMode();
  static bool GetContrastAdjust();
  static bool ToggleContrastAdjust();
  static int GetNbrLines();
  static int GetMinLineLenght();
  static bool GetFindNearestCorner();
  static void SetScanTime(double seconds);
  static void SetUserInfo(int circles, int diameter);
  static void ClearAllHoughEntities();
  static void RedrawImages();

  // The window as the image views see it (VxTargetScanDialog): its queries
  // never open it, only Dlg does.
  static VxTargetScanDialog* Dialog();

 private:
  friend class CDlgToolTargetscanner;
  static CDlgToolTargetscanner* m_pDlg;
};
