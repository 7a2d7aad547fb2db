#pragma once
// "Räumliche Ebene definieren": a spatial plane through marked object
// points, with its two constructions "Senkrechte Ebene durch 2 Punkte
// festlegen" and "Parallelebene zu bestehender Ebene festlegen". Modeless
// and resizable; it deletes itself, and an open construction ends before it.
// What they do is in VxDefineSip; the dialogs show it and pass the edits on.
//
// CDlgDefineSip asks for its points and planes through four virtual
// operations; CDlgDefineSipVexa answers them from a project handle.

#include "core/base/VxUnits.h"
#include "gui/rectify/CDlgModelessMeasure.h"
#include "gui/rectify/VxDefineSip.h"

#include <functional>
#include <memory>

class CCoordListCtrl;
class CDlgDefineNormalSip;
class CDlgDefineParallelSip;
class CGLCoordCtrl;
class CSipListComboBox;
class CStaticEx;
class CWinPosSize;
class GlCoordPainterSettings;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VxVirtualProject;

class CDlgDefineSip : public CDlgModelessMeasure, public VxDefineSip::Source {
  Q_OBJECT

 public:
  explicit CDlgDefineSip(QWidget* parent = nullptr, int modal = 0);
  ~CDlgDefineSip() override;

  // Clears the marks, shows the window; 1.
  int DoModeless();
  // Runs once when the dialog has ended, on every way.
  void SetEndLink(std::function<void()> onEnd) { m_OnEnd = std::move(onEnd); }
  VxDefineSip& Definition() { return m_Definition; }

  // The columns X, Y, Z and the residual in this unit (none: as stored).
  void SetDisplayUnit(eVxUnit unit) { m_nUnit = unit; }

  // ---- the controls' actions
  void OnSelectionLeft();
  // "&Parallelebene festlegen..." and "&Senkrechte Ebene festlegen...".
  CDlgDefineParallelSip* OnParallel();
  CDlgDefineNormalSip* OnNormal();
  // Buttons back and refitting resumed (false: off) while a construction
  // is open.
  void EnableParallelAndNormalButton(bool on);
  void ConstructionEnded(QDialog* construction);

  // ---- for tests
  CGLCoordCtrl* CoordView() const { return m_p3d; }
  CCoordListCtrl* ObjectList() const { return m_pObjects; }
  QLineEdit* SelectionField() const { return m_pSelection; }
  QLineEdit* NameField() const { return m_pName; }
  CStaticEx* Status() const { return m_pStatus; }
  QPushButton* ParallelButton() const { return m_pParallel; }
  QPushButton* NormalButton() const { return m_pNormal; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }
  QDialog* Construction() const { return m_pConstruction; }
  static GlCoordPainterSettings& SharedViewSettings();

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void OnEndWork() override;
  void BeginProjectSave() override;
  void EndProjectSave() override;

 private:
  void BuildControls();
  void Refresh();
  void KeepViewSettings();
  void DetachViews();

  VxDefineSip m_Definition{*this};
  std::unique_ptr<VxDefineSip::SaveGuard> m_pSaving;
  std::function<void()> m_OnEnd;
  eVxUnit m_nUnit = VxUnitNone;
  bool m_bEnded = false;
  bool m_bSelectionEdited = false;
  QDialog* m_pConstruction = nullptr;
  CGLCoordCtrl* m_p3d = nullptr;
  CCoordListCtrl* m_pObjects = nullptr;
  QLineEdit* m_pSelection = nullptr;
  QLineEdit* m_pName = nullptr;
  QPushButton* m_pParallel = nullptr;
  QPushButton* m_pNormal = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  CStaticEx* m_pStatus = nullptr;
};

// The dialog over a project handle: the handle's project's lists (or those
// of the project the handle holds itself), its unit, its modified mark.
class CDlgDefineSipVexa : public CDlgDefineSip {
  Q_OBJECT

 public:
  explicit CDlgDefineSipVexa(VxVirtualProject* handle, QWidget* parent = nullptr);
  ~CDlgDefineSipVexa() override;

  VxPointList* GetCooList() override;
  VxPlaneList* GetSipList() override;
  VxPhotoList* GetPhotoList() override;
  void SetProjectDirty() override;

 private:
  VxVirtualProject* m_pHandle;
};

// "Senkrechte Ebene durch 2 Punkte festlegen".
class CDlgDefineNormalSip : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgDefineNormalSip(CDlgDefineSip* parent);
  ~CDlgDefineNormalSip() override;
  VxNormalSip& Construction() { return *m_pConstruction; }

  void OnCoordinatePlane(int kind);
  void OnExistingPlane();
  void OnPointEdited(int index);
  void OnPointStep(int index, int qtSteps);

  QRadioButton* Radio(int id) const;
  CSipListComboBox* PlaneCombo() const { return m_pPlanes; }
  QLineEdit* PointField(int index) const { return m_pPoints[index]; }

  void accept() override;
  void reject() override;

 private:
  void Refresh();

  CDlgDefineSip* m_pParent;
  std::unique_ptr<VxNormalSip> m_pConstruction;
  std::unique_ptr<CWinPosSize> m_pPlace;
  CSipListComboBox* m_pPlanes = nullptr;
  QLineEdit* m_pPoints[2] = {nullptr, nullptr};
};

// "Parallelebene zu bestehender Ebene festlegen".
class CDlgDefineParallelSip : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgDefineParallelSip(CDlgDefineSip* parent);
  ~CDlgDefineParallelSip() override;
  VxParallelSip& Construction() { return *m_pConstruction; }

  void OnCoordinatePlane(int kind);
  void OnExistingPlane();
  void OnOffsetEdited();
  void OnOffsetStep(int qtSteps);
  void OnThroughEdited();
  void OnThroughStep(int qtSteps);

  QRadioButton* Radio(int id) const;
  CSipListComboBox* PlaneCombo() const { return m_pPlanes; }
  QLineEdit* OffsetField() const { return m_pOffset; }
  QLineEdit* ThroughField() const { return m_pThrough; }

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();

  CDlgDefineSip* m_pParent;
  std::unique_ptr<VxParallelSip> m_pConstruction;
  std::unique_ptr<CWinPosSize> m_pPlace;
  CSipListComboBox* m_pPlanes = nullptr;
  QLineEdit* m_pOffset = nullptr;
  QLineEdit* m_pThrough = nullptr;
};
