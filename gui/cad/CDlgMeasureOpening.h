#pragma once
// The modeless dialogs of measuring openings in a façade photo for the
// drawing: "Türen messen und hinzufügen" (CDlgMeasureDoor) and "Fenster
// messen und hinzufügen" (CDlgMeasureWindow). They measure nothing
// themselves: a CAD command, the controller (AcUiMeasureOpeningBase), binds
// their number fields to its own doubles and is told which dimension the
// user measures next. The dialogs keep the height equal to top minus
// bottom, offer the measuring side, a door's hinge side, a layer combo and
// the label of the opening.
//
// Each dialog is a process-wide singleton reached through the static
// functions of CDlgMeasureDoorSingleton and CDlgMeasureWindowSingleton;
// every function but IsDlg and DlgDestroyed creates the dialog when none
// exists. GUI thread only.

#include <QDialog>

class AcUiMeasureOpeningBase;
class CVxPointTextRichEditCtrl;
class CWinPosSize;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class VxCadPointTextTokenSequenz;

class CDlgMeasureOpening : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Door, Window };
  explicit CDlgMeasureOpening(Kind kind);
  ~CDlgMeasureOpening() override;

  Kind GetKind() const { return m_eKind; }
  void SetController(AcUiMeasureOpeningBase* controller) { m_pController = controller; }
  AcUiMeasureOpeningBase* GetController() const { return m_pController; }
  // Binds a number field to the caller's double (null: the internal zero).
  void EditWidth(double* value);
  void EditTop(double* value);
  void EditBottom(double* value);
  void EditA(double* value);
  void EditB(double* value);
  void EditC(double* value);
  // Nonzero: the fields into the numbers; zero: the numbers into the
  // fields ("%.3f").
  bool UpdateData(int save);
  // Height = top - bottom, from the fields, written back.
  void OnChangeEditTop();
  // Height typed: top = bottom + height.
  void OnChangeEditHeight();
  // Enabling and ticks from the controller's state; nothing without one.
  void EnableControls();
  QComboBox* GetLayerCombobox() const { return m_pLayers; }
  int SetStempelSequenz(VxCadPointTextTokenSequenz* sequenz);
  int GetStempelSequenz(VxCadPointTextTokenSequenz* sequenz, bool recolour);
  double Height() const { return m_dHeight; }
  CVxPointTextRichEditCtrl* LabelEditor() const { return m_pLabelEditor; }
  // Closes the label format dialog, saves the position and deletes the dialog.
  void Destroy();

  // "Schliessen" and Cancel only tell the controller.
  void accept() override;
  void reject() override;

 private:
  QLineEdit* NumberEdit(int id);
  QCheckBox* Check(int id, const QString& text);
  QPushButton* SideButton(int id, const QString& text);
  void OnDimensionCheck(int id, bool checked);
  void OnSideButton(int id, bool checked);
  void OnHinge(bool left, bool checked);
  void OnLabelCheck(bool checked);

  Kind m_eKind;
  AcUiMeasureOpeningBase* m_pController = nullptr;
  double m_dZero = 0;
  double m_dHeight = 0;
  double* m_pWidth = &m_dZero;
  double* m_pTop = &m_dZero;
  double* m_pBottom = &m_dZero;
  double* m_pA = &m_dZero;
  double* m_pB = &m_dZero;
  double* m_pC = &m_dZero;
  QLineEdit *m_pEditWidth = nullptr, *m_pEditTop = nullptr, *m_pEditHeight = nullptr, *m_pEditBottom = nullptr;
  QLineEdit *m_pEditA = nullptr, *m_pEditB = nullptr, *m_pEditC = nullptr;
  QCheckBox *m_pCheckWidth = nullptr, *m_pCheckTop = nullptr, *m_pCheckBottom = nullptr;
  QCheckBox *m_pHingeLeft = nullptr, *m_pHingeRight = nullptr, *m_pLabel = nullptr;
  QPushButton *m_pLeft = nullptr, *m_pMiddle = nullptr, *m_pRight = nullptr, *m_pFormat = nullptr;
  QComboBox* m_pLayers = nullptr;
  CVxPointTextRichEditCtrl* m_pLabelEditor = nullptr;
  CWinPosSize* m_pWinPos = nullptr;
};

using CDlgMeasureDoor = CDlgMeasureOpening;
using CDlgMeasureWindow = CDlgMeasureOpening;

// The static functions of one of the two dialogs.
template <CDlgMeasureOpening::Kind K>
class CDlgMeasureOpeningSingleton {
 public:
  static CDlgMeasureOpening* Dlg();
  static bool IsDlg();
  static void DlgDestroyed();
  static void SetController(AcUiMeasureOpeningBase* controller) { Dlg()->SetController(controller); }
  static void EditWidth(double* value) { Dlg()->EditWidth(value); }
  static void EditTop(double* value) { Dlg()->EditTop(value); }
  static void EditBottom(double* value) { Dlg()->EditBottom(value); }
  static bool UpdateData(int save) { return Dlg()->UpdateData(save); }
  static void OnChangeEditTop() { Dlg()->OnChangeEditTop(); }
  static void EnableControls() { Dlg()->EnableControls(); }
  static QComboBox* GetLayerCombobox() { return Dlg()->GetLayerCombobox(); }
  static int SetStempelSequenz(VxCadPointTextTokenSequenz* sequenz) { return Dlg()->SetStempelSequenz(sequenz); }
  static int GetStempelSequenz(VxCadPointTextTokenSequenz* sequenz, bool recolour) {
    return Dlg()->GetStempelSequenz(sequenz, recolour);
  }
  static void DestroyWindow() { Dlg()->Destroy(); }
};

class CDlgMeasureDoorSingleton : public CDlgMeasureOpeningSingleton<CDlgMeasureOpening::Kind::Door> {};

class CDlgMeasureWindowSingleton : public CDlgMeasureOpeningSingleton<CDlgMeasureOpening::Kind::Window> {
 public:
  static void EditA(double* value) { Dlg()->EditA(value); }
  static void EditB(double* value) { Dlg()->EditB(value); }
  static void EditC(double* value) { Dlg()->EditC(value); }
};
