#pragma once
// CDlgErgMess ("Ergänzungsmessung"): the supplementary measurement in
// photos that are oriented already. The user chooses a point number and
// clicks the point in the photo windows; after every measurement the
// window shows the point intersected forward, its accuracies, its image
// measurements with their residuals and thumbnails of the photos that
// should see it. Changing the number (or OK) stores the point left behind
// when it is accurate enough.
//
// The window is modeless, made on the heap and deletes itself once closed.
// It is also the completion measuring client (VxCompletionMeasure): while
// it is attached, its measure control lies on the measuring object's stack
// and the control's links reach the overrides below. The control leaves
// the stack exactly once, in the destructor, whichever way the window ends
// (OK, Cancel, the close box, the stack's end request, the program's end).
// Controls carry their resource ids as object names.

#include "compute/orient/VxCompletionMeasure.h"
#include "gui/rectify/CDlgModelessMeasure.h"

#include <QString>

class CCoordListCtrl;
class CHistoryCombo;
class CPhotoThumbNailControl;
class CStaticEx;
class CVxCoordEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class VxProject;
class VxSpinArrows;
struct VxThumbnailClick;

class CDlgErgMess : public CDlgModelessMeasure, public VxCompletionMeasure {
  Q_OBJECT

 public:
  explicit CDlgErgMess(QWidget* parent = nullptr);
  ~CDlgErgMess() override;

  // Initialises the controls from the measuring object (attached before
  // through SetMeasureClass) and shows the window; 1.
  int DoModeless();

  // ---- the completion measuring's part
  void DisplayData() override;
  int NotifyMeasId(unsigned int id) override;
  int HideDialog() override;
  int ShowDialog() override;
  // Cancel with its question; 0.
  int TerminateDialog() override;
  bool CanRunAutoMeasure() override;
  void ShowLoadPhotoButtonId(unsigned int photoId) override;
  void ShowDeleteButton(bool show) override;
  void ShowRenumberButton(bool show) override;

  // The combo's text as name of the current object point.
  void SetCurrentNameFromHistoryCombo();

  // ---- handlers (the controls call them)
  void OnChangeEditPointnumber();
  // delta < 0: one up, else one down.
  void OnDeltaposSpinPointnumber(int delta);
  void OnButtonDelete();
  void OnButtonRenumber();
  void OnButtonLoadPic();
  void OnCheckAutomeasure();
  // 1 when the click was ignored (its photo is gone), else 0.
  int OnTnbLClicked(const VxThumbnailClick& click);
  void OnCbnSelchangeComboName();
  void OnCbnEditchangeComboName();
  void OnBnClickedButtonRenumberAll();
  void accept() override;  // OK
  void reject() override;  // Cancel

  // ---- state, for the tests
  unsigned int GetPointNumber() const { return m_nPointNumber; }
  unsigned int GetLoadPhotoId() const { return m_nLoadPhotoId; }
  bool IsNamePending() const { return m_bNamePending; }
  bool IsAutoMeasure() const { return m_bAutoMeasure; }
  CCoordListCtrl* List() const { return m_pList; }
  CPhotoThumbNailControl* Strip() const { return m_pStrip; }
  CHistoryCombo* NameCombo() const { return m_pName; }
  CVxCoordEdit* AccuracyField() const { return m_pAccuracy; }
  CVxCoordEdit* CoordinateField() const { return m_pCoordinate; }
  CStaticEx* AccuracyLabel() const { return m_pAccuracyLabel; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void OnEndWork() override;

 private:
  class Busy;
  void BuildLayout();
  void OnInitDialog();
  VxProject* Project() const;
  // Adds the combo's text to the name history and stores it, when a name
  // is pending.
  void StoreNameHistory();
  // Steps 1 to 3 of a number change: the history, the edit read, the
  // point left behind stored.
  void LeavePoint();
  void WritePointNumber();
  // Every photo's image measurements as symbols, without object points.
  void ShowImoSymbols();
  // The Vx list's columns fitted to their contents (when the list exists).
  void FitColumns();
  // The measurement of the list's selection: its photo and number.
  bool SelectedImo(unsigned int& photoId, unsigned int& imoId) const;

  QString m_strLoadCaption;
  unsigned int m_nLoadPhotoId = 0;
  unsigned int m_nLastFlashedId = 0;
  bool m_bAutoMeasure = false;
  bool m_bNamePending = false;
  unsigned int m_nPointNumber = 1;
  bool m_bInitialized = false;
  int m_nBusy = 0;
  bool m_bEndPending = false;
  bool m_bAsking = false;

  CCoordListCtrl* m_pList = nullptr;
  CVxCoordEdit* m_pAccuracy = nullptr;
  CVxCoordEdit* m_pCoordinate = nullptr;
  QLineEdit* m_pNumber = nullptr;
  VxSpinArrows* m_pSpin = nullptr;
  CHistoryCombo* m_pName = nullptr;
  CStaticEx* m_pAccuracyLabel = nullptr;
  CPhotoThumbNailControl* m_pStrip = nullptr;
  QCheckBox* m_pAuto = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pRenumber = nullptr;
  QPushButton* m_pRenumberAll = nullptr;
  QPushButton* m_pLoad = nullptr;
};
