#pragma once
// "Punktmessung": collects object points measured by multi-photo
// intersection into a list of its own, numbers and names them as they
// arrive, and finally moves them into the project's object points or saves
// them as a coordinate file. Modeless; it lives while the user measures:
// SetMeasGui pushes a multi-photo measuring context onto the measuring
// object, and whichever way the dialog ends (OK, Escape, the context's
// terminate request, the program's end) the context is popped and the
// high-level measuring modes are disabled exactly once, after the
// measuring object's own notification has returned. The dialog deletes
// itself.

#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"
#include "core/model/VxPointList.h"

#include <QDialog>
#include <QString>

#include <memory>

class CCoordListCtrl;
class CHistoryCombo;
class CPointNumberSpin;
class CWinPosSize;
class QPushButton;
class VxMeasureGUI;

class CDlgPointMeasure : public QDialog, public LinkHdl {
  Q_OBJECT

 public:
  explicit CDlgPointMeasure(QWidget* parent = nullptr);
  ~CDlgPointMeasure() override;

  // Pushes the multi-photo context and enables the digitizers and the
  // high-level measuring modes. Before DoModeless.
  void SetMeasGui(VxMeasureGUI* measure);
  // Shows the dialog; 1.
  int DoModeless();

  // The context's links.
  int LinkHdlResult(void* measure);
  int LinkHdlMeasId(void* control);
  int LinkHdlTerminate(void* control);
  int LinkHdlFunction(void* measure);

  // ---- for tests and the owner
  VxPointList& Points() { return m_Points; }
  bool IsUnsaved() const { return m_bUnsaved; }
  bool IsEnding() const { return m_bEnding; }
  CPointNumberSpin* NumberSpin() const { return m_pNumber; }
  CHistoryCombo* NameCombo() const { return m_pName; }
  CCoordListCtrl* List() const { return m_pList; }
  QPushButton* ColumnsButton() const { return m_pColumns; }
  QPushButton* SaveButton() const { return m_pSave; }
  QPushButton* MergeButton() const { return m_pMerge; }
  QPushButton* OkButton() const { return m_pOk; }
  // Moves the points into the project's object points, numbered on from
  // the next thousand above the project's free number.
  void MergeIntoProject();
  // Asks for a coordinate file and writes the points in the list's
  // columns; true when written.
  bool SaveAs();
  // Runs the column dialog on the own list (modal).
  void ChooseColumns();
  // The program ends (the application's aboutToQuit): the measurement ends
  // at once, while the measuring object still exists.
  void OnProgramEnd();

 protected:
  void accept() override;  // OK: asks while points are unsaved
  void reject() override;  // Escape: ends without asking

 private:
  // Closes the window and schedules the deletion; the context goes in the
  // destructor.
  void End();
  // Pops the context and disables the high-level modes, once.
  void Finish();
  void ShowNextNumber(unsigned id);
  void FitColumns();

  VxMeasureGUI* m_pMeasure = nullptr;
  VxMeasureControlOwner m_Control;
  VxPointList m_Points;
  bool m_bUnsaved = false;
  bool m_bHistory = false;
  bool m_bEnding = false;
  bool m_bFinished = false;
  bool m_bInitialized = false;
  CCoordListCtrl* m_pList = nullptr;
  CPointNumberSpin* m_pNumber = nullptr;
  CHistoryCombo* m_pName = nullptr;
  QPushButton* m_pColumns = nullptr;
  QPushButton* m_pSave = nullptr;
  QPushButton* m_pMerge = nullptr;
  QPushButton* m_pOk = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
