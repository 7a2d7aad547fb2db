#pragma once
// "Messfenster": the small modeless window beside every interactive
// measurement of an object point. It shows the point as measured (raw) and
// as processed (projected onto a plane and rounded), the image
// measurements of the current point with their residuals, the point error
// with a quality bar, and the buttons that accept, cancel or clean up the
// measurement. A collapsible right-hand panel holds the processing
// settings.
//
// One window per process, owned by the measuring object, which shows and
// hides it and calls it when the result, the measuring mode or the project
// changes. The window reads and writes only the measuring object's result
// and a few project data; it computes nothing itself. It has no close
// button and stays on Escape.

#include "core/base/VxUnits.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QString>

#include <functional>
#include <memory>

class CCoordListCtrl;
class CGradientStatic;
class CStaticEx;
class CVxCoordEdit;
class CWinPosSize;
class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class VxMeasureGUI;
class VxPlaneChoice;
class VxProject;

// The status line of the point error.
struct VxMeasureErrorStatus {
  QString text;
  bool red = false;
  bool barOn = false;
  double marker = -1.0;  // fraction of the bar's width; < 0: the marker stays
};

// The step after one arrow click: up or down by a tenth of the step's
// decade (never finer than 0.001), never below 0; a step of 0 or less
// counts as 0.001.
double VxRoundStepAfterSpin(double step, bool up);
// The point error text: sigma0 in the accuracy unit ("%.5f" and the unit's
// label), followed by dx, dy, dz ("%.4f", same unit) when any is not 0.
QString VxMeasureErrorText(double sigma0, double dx, double dy, double dz, eVxUnit coordinateUnit,
                           eVxUnit accuracyUnit);
// The status of a context type: the intersection types (102, 103, 6) judge
// the error against the threshold (a threshold of 0 counts as 1e-6): above
// it red with the marker at the right end, otherwise black with the marker
// at error / threshold. Every other type: black "--", bar off.
VxMeasureErrorStatus VxMeasureErrorStatusOf(int type, double error, double threshold, const QString& errorText);
// The unit label of the window: "" for none, "[mm]" …, "??" for others.
QString VxMeasureUnitLabel(int unit);
// The mode text of the window's caption for a context type; empty for the
// types that hide the window (0 … 9, 11) and for unknown types.
QString VxMeasureModeText(int type, const VxProject* project);
// Whether the window shows for a context type.
bool VxMeasureControlShownFor(int type);

// A rounding step edit: typed text and arrow clicks are handed to the
// window, which does the arithmetic and rewrites the edits.
class CRoundStepSpin : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit CRoundStepSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;
  QLineEdit* Edit() const { return lineEdit(); }
  std::function<void(int)> onStep;

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class CDlgMeasureControl : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgMeasureControl(VxMeasureGUI* measure, QWidget* parent = nullptr);
  ~CDlgMeasureControl() override;

  // ---- called by the measuring object
  // Shows the window and refreshes the result's display.
  void Display3D();
  // The caption for the current context type; hides the window for the
  // types without a point.
  void UpdateTitle();
  // The title, the plane choice, the mode controls and the rounding edits.
  void ProjectHasChanged();

  // ---- the parts (for the owner and tests)
  void RefreshDisplay();
  void RefreshModeControls();
  void FillPlaneCombo();
  bool IsPanelShown() const { return m_bPanelShown; }
  void TogglePanel();
  QString BaseCaption() const { return m_strBaseCaption; }
  QString StatusText() const;
  COLORREF StatusTextColor() const;
  CGradientStatic* QualityBar() const { return m_pBar; }
  CVxCoordEdit* RawEdit() const { return m_pRawEdit; }
  CVxCoordEdit* ProcessedEdit() const { return m_pProcessedEdit; }
  CCoordListCtrl* ImageList() const { return m_pList; }
  CRoundStepSpin* RoundSpin(int axis) const { return m_pRound[axis]; }
  QCheckBox* AllSameCheck() const { return m_pAllSame; }
  QCheckBox* ProjectCheck() const { return m_pProject; }
  QCheckBox* RoundingCheck() const { return m_pRounding; }
  QRadioButton* RawRadio() const { return m_pRawRadio; }
  QRadioButton* ProcessedRadio() const { return m_pProcessedRadio; }
  QPushButton* PanelButton() const { return m_pPanelButton; }
  QPushButton* AcceptButton() const { return m_pAccept; }
  QPushButton* CancelButton() const { return m_pCancel; }
  QPushButton* DeleteButton() const { return m_pDelete; }
  QPushButton* MenuButton() const { return m_pMenu; }
  QWidget* Panel() const { return m_pPanel; }
  QComboBox* PlaneCombo() const;

  // The measuring menu beside the window; the host puts it in at start-up
  // (called with the window and the menu's top-left corner).
  static void SetMenuOpener(std::function<void(QWidget*, QPoint)> opener);

 protected:
  void reject() override {}  // Escape keeps the window
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnRawEdited();
  void OnProcessMode(int mode);
  void OnProjectCheck();
  void OnRoundingCheck();
  void OnPlaneChosen();
  void OnRoundEdited(int axis);
  void OnRoundSpin(int axis, int steps);
  void OnDelete();
  void OnAccept();
  void OnCancel();
  void OnMenu();
  void StoreRoundSteps();
  void WriteRoundEdits();
  void SetBarColours(bool on);
  void SetPanel(bool shown);
  VxProject* Project() const;

  VxMeasureGUI* m_pMeasure;
  std::unique_ptr<CWinPosSize> m_pPlace;
  QString m_strBaseCaption;
  bool m_bPanelShown = true;
  bool m_bUpdating = false;
  QRadioButton* m_pRawRadio = nullptr;
  QRadioButton* m_pProcessedRadio = nullptr;
  CVxCoordEdit* m_pRawEdit = nullptr;
  CVxCoordEdit* m_pProcessedEdit = nullptr;
  CCoordListCtrl* m_pList = nullptr;
  CStaticEx* m_pStatus = nullptr;
  CGradientStatic* m_pBar = nullptr;
  QPushButton* m_pPanelButton = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pMenu = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pAccept = nullptr;
  QWidget* m_pPanel = nullptr;
  QFrame* m_pSeparator = nullptr;
  std::unique_ptr<VxPlaneChoice> m_pPlanes;
  QCheckBox* m_pProject = nullptr;
  QCheckBox* m_pRounding = nullptr;
  CRoundStepSpin* m_pRound[3] = {nullptr, nullptr, nullptr};
  QCheckBox* m_pAllSame = nullptr;
};
