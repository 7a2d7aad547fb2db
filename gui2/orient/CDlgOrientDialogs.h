#pragma once
// The dialogs through which the orientations ask the user: start values of
// a relative and of a single-photo orientation, the image rotation, the
// result of a model orientation, the update of an oriented photo, the
// choice and the change of the coordinate system, the local coordinate
// system and the search for point errors. Each takes what it shows (a start
// value set, a model orientation, an update record, a point list, a
// comparison); controls carry their resource ids as object names, arrow
// pairs their id with ".up" and ".down" buttons.

#include "compute/autoorient/VxIdMap.h"
#include "compute/orient/VxChangeCoordSystem.h"
#include "compute/orient/VxCompareCooImo.h"
#include "core/base/VxStandardNotifier.h"
#include "core/base/VxUnits.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>
#include <QString>

class CCoordListCtrl;
class CGLCoordCtrl;
class CGLPhotoCtrl;
class CStaticEx;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VxEinbildOrStartwerte;
class VxMeasure;
class VxModelOrientation;
class VxPointList;
class VxRelorStartvalue;
struct VxPhotoUpdateInfo;

class CDlgRelorStartvalue : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgRelorStartvalue(VxRelorStartvalue* startValue, QWidget* parent = nullptr);
  ~CDlgRelorStartvalue() override;
  // Reads the fields (a text that is not a number keeps the dialog open and
  // changes nothing), writes the start values and closes.
  void accept() override;
  void done(int result) override;

 private:
  VxRelorStartvalue* m_pStartValue;
  // kappa 1, omega 1, phi 1, kappa 2, omega 2, phi 2, bx, by, bz
  double m_Values[9] = {};
  QLineEdit* m_pEdits[9] = {};
};

class CDlgEinorStartvalue : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgEinorStartvalue(VxEinbildOrStartwerte* startValue, QWidget* parent = nullptr);
  ~CDlgEinorStartvalue() override;
  void accept() override;
  void done(int result) override;

 private:
  VxEinbildOrStartwerte* m_pStartValue;
  // kappa, omega, phi, X, Y, Z
  double m_Values[6] = {};
  QLineEdit* m_pEdits[6] = {};
};

class CDlgOrientKappa : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgOrientKappa(QWidget* parent = nullptr);
  ~CDlgOrientKappa() override;
  QString m_PhotoLeft;
  QString m_PhotoRight;
  int m_RotationLeft = 0;
  int m_RotationRight = 0;
  // Shows the texts and ticks the buttons of the rotations; the caller sets
  // the members first.
  void Init();
  void done(int result) override;

 private:
  void Tick();

  QLabel* m_pLeft = nullptr;
  QLabel* m_pRight = nullptr;
  QRadioButton* m_pButtons[2][4] = {};
};

class CDlgAbsorResult : public QDialog, public CWinPosSize, public LinkHdl {
  Q_OBJECT
 public:
  CDlgAbsorResult(VxModelOrientation* orientation, VxMeasure* measure, QWidget* parent = nullptr);
  ~CDlgAbsorResult() override;
  void done(int result) override;
  void OnToleranceEdited();
  void OnSpin(int step);
  void OnAllPoints();
  void OnNumbers();
  void OnRenumber();
  CCoordListCtrl* List() const { return m_pList; }
  CGLCoordCtrl* View() const { return m_pView; }

 private:
  void UpdateTexts();
  void ShowTolerance();
  void Recompute();
  eVxUnit Unit() const;

  VxModelOrientation* m_pOrientation;
  VxMeasure* m_pMeasure;
  CCoordListCtrl* m_pList = nullptr;
  CGLCoordCtrl* m_pView = nullptr;
  QLabel* m_pRms[3] = {};
  QLineEdit* m_pTolerance = nullptr;
  QCheckBox* m_pAll = nullptr;
  QCheckBox* m_pNumbers = nullptr;
};

class CDlgUpdatePhotoAor : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgUpdatePhotoAor(VxPhotoUpdateInfo* info, QWidget* parent = nullptr);
  ~CDlgUpdatePhotoAor() override;
  void done(int result) override;

 private:
  void Decide(int decision);

  VxPhotoUpdateInfo* m_pInfo;
};

// The project has no object points yet: load a coordinate file or go on
// with a local system. The caller looks at the project afterwards, not at
// the result.
class CDlgSelectCoordSystem : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgSelectCoordSystem(VxMeasure* measure, QWidget* parent = nullptr);
  ~CDlgSelectCoordSystem() override;
  void done(int result) override;
  void OnLoadFile();

 private:
  VxMeasure* m_pMeasure;
};

class CDlgOrientNewCoordsystem : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgOrientNewCoordsystem(QWidget* parent = nullptr);
  ~CDlgOrientNewCoordsystem() override;
  // The caller hands the project to it before the dialog runs and
  // transforms with it after OK.
  VxChangeCoordSystem m_ChangeCoordSystem;
  QString m_FileName;
  // Asks about control points (any answer but Yes cancels), binds the lists
  // and computes; runs the dialog.
  int exec() override;
  void done(int result) override;
  void Recompute();
  void OnLoadFile();
  void OnRenumber();
  bool WasRefused() const { return m_bRefused; }
  // The opening (exec runs it; once only).
  void Init();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class ListObserver;
  void OnObjectPointsNotified();

  CStaticEx* m_pResult = nullptr;
  CCoordListCtrl* m_pObjectPoints = nullptr;
  CCoordListCtrl* m_pFilePoints = nullptr;
  CCoordListCtrl* m_pNewPoints = nullptr;
  QLineEdit* m_pFile = nullptr;
  QPushButton* m_pRenumber = nullptr;
  QPushButton* m_pOk = nullptr;
  ListObserver* m_pObservers[2] = {};
  bool m_bRefused = false;
  bool m_bInitialised = false;
};

class CDlgDefineLokalSystem : public QDialog, public CWinPosSize {
  Q_OBJECT
 public:
  // points: the model point list (re-sorted by id when the dialog opens);
  // unit: the project's unit, where the unit box starts.
  CDlgDefineLokalSystem(VxPointList* points, eVxUnit unit, QWidget* parent = nullptr);
  ~CDlgDefineLokalSystem() override;
  VxLokalSystem m_LokalSystem;
  eVxUnit m_Unit;
  // Opening: to be called once the definition is set.
  void Init();
  void accept() override;
  void done(int result) override;
  void Validate();
  // Spins: which 0 … 9 is the point-id field (start, direction, plane,
  // origin, then start and end of the three distances).
  void OnSpin(int which, int step);
  void SuggestFirstPoints();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool UpdateData(bool save);
  void UpdateAxisButtons();
  void UpdatePlaneButtons();
  void UpdateLabels();
  void UpdateIdColours();
  unsigned int* IdOf(int which);

  VxPointList* m_pPoints;
  VxIdMap<VxPoint> m_IdMap;
  QString m_AxisPattern;
  QString m_PlanePattern;
  CStaticEx* m_pMessage = nullptr;
  QLabel* m_pAxisLabel = nullptr;
  QLabel* m_pPlaneLabel = nullptr;
  QRadioButton* m_pAxis[3] = {};
  QRadioButton* m_pPlane[3] = {};  // XY, XZ, YZ
  QLineEdit* m_pIds[10] = {};
  QLineEdit* m_pShift[3] = {};
  QLineEdit* m_pLength[3] = {};
  QComboBox* m_pUnit = nullptr;
  QPushButton* m_pOk = nullptr;
  bool m_bFilling = false;
  bool m_bStrict = false;  // OK: refuse a shift or length that is not a number
};

class CDlgCompareCooImo : public QDialog, public VxObserver, public CWinPosSize {
  Q_OBJECT
 public:
  explicit CDlgCompareCooImo(QWidget* parent = nullptr);
  ~CDlgCompareCooImo() override;
  // The caller runs the comparison before the dialog opens.
  VxCompareCooImo m_Compare;
  VxPhoto m_ShowPhoto;
  // Binds the list, the display photo and the view; the caller calls it
  // once the comparison is done.
  void Init();
  void done(int result) override;
  CCoordListCtrl* List() const { return m_pList; }
  CGLPhotoCtrl* View() const { return m_pView; }

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  void Redraw();

  CCoordListCtrl* m_pList = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  QCheckBox* m_pNumbers = nullptr;
  QCheckBox* m_pDeviations = nullptr;
  int m_bClosing = 0;
};
