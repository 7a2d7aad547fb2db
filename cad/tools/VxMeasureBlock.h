#pragma once
// Block references inserted by two measured points: the insertion point and
// a point on the block's X axis, each optionally moved perpendicularly onto
// the nearest curve of the drawing. A modeless dialog beside the drawing
// offers the drawing's blocks with a preview and the snap options; the
// loop goes on until the insertion prompt is cancelled.
//
// The options live under the tools plug-in's settings key as strings
// ("VexaToolsBlockSnapOrigin", "VexaToolsBlockSnapXAxis" as "%d",
// "VexaToolsBlockDistOrigin", "VexaToolsBlockDistXAxis" as "%g", in the C
// locale): read when the dialog opens, written when it goes. A maximum
// distance of 0 means no limit.

#include <string>
#include <vector>

#include "cadhost/arx/acge.h"
#include "cadhost/arx/dbmain.h"

class QComboBox;
class QWidget;

namespace vexatools {

class AcUiMeasureBlock;

// The block dialog's state (7021, "Block einmessen"); its window exists
// only where there are widgets.
class CDlgBlockInsert {
 public:
  CDlgBlockInsert();
  virtual ~CDlgBlockInsert();
  CDlgBlockInsert(const CDlgBlockInsert&) = delete;
  CDlgBlockInsert& operator=(const CDlgBlockInsert&) = delete;

  // The drawing's blocks (layout and anonymous blocks left out), the first
  // one selected; returns their number.
  int FillBlockList();
  const std::vector<std::string>& BlockNames() const noexcept { return m_Blocks; }
  int GetSelection() const noexcept { return m_Selection; }
  void SetSelection(int index);
  std::string GetSelBlockName() const;
  // Enter or Escape: the running command is cancelled when a measure
  // object is bound.
  void CancelCommand() const;
  void Bind(AcUiMeasureBlock* measure) noexcept { m_pMeasure = measure; }
  AcUiMeasureBlock* Measure() const noexcept { return m_pMeasure; }
  QWidget* Window() const noexcept { return m_pWindow; }
  QComboBox* Combo() const noexcept { return m_pCombo; }
  // Refreshes the window's controls from the state.
  void Refresh();

  int m_SnapOrigin = 1;
  int m_SnapXAxis = 1;
  double m_DistOrigin = 0.1;
  double m_DistXAxis = 0.1;

 private:
  void Load();
  void Save() const;
  void MakeWindow();

  std::vector<std::string> m_Blocks;
  int m_Selection = -1;
  AcUiMeasureBlock* m_pMeasure = nullptr;
  QWidget* m_pWindow = nullptr;
  QComboBox* m_pCombo = nullptr;
};

class CDlgBlockInsertSingleton {
 public:
  // The dialog, made (and shown where there are widgets) when there is
  // none; binds the measure object when one is given.
  static CDlgBlockInsert* Dlg(AcUiMeasureBlock* measure = nullptr);
  static void DestroyDlg();
  static std::string GetSelBlockName();
  // The block list control; null where there are no widgets.
  static QComboBox* GetBlockCombobox();
  static bool IsDlg() noexcept { return m_pDlg != nullptr; }

 protected:
  static void DlgDestroyed() noexcept { m_pDlg = nullptr; }

 private:
  static CDlgBlockInsert* m_pDlg;
};

class AcUiMeasureBlock {
 public:
  AcUiMeasureBlock() = default;
  virtual ~AcUiMeasureBlock();

  // The insertion loop.
  void Run();

  // The curve of model space (line, arc, spline, polylines on thawed,
  // visible layers) nearest to the point whose foot lies on the curve
  // itself, not on its extension; false when there is none.
  static bool FindNearestCurve(const AcGePoint3d& point, AcDbObjectId& curve, AcGePoint3d& nearest, double& distance);
  // The point moved onto the nearest curve when snapping is on and the
  // curve lies within the maximum distance (0: any distance).
  static AcGePoint3d Snap(const AcGePoint3d& point, bool snap, double maxDistance);
  // The block frame at p with its x axis towards q: y from world Y when x
  // is (nearly) vertical, else from world Z.
  static AcGeMatrix3d BlockFrame(const AcGePoint3d& p, const AcGePoint3d& q);
};

void VxMeasureBlock();

}  // namespace vexatools
