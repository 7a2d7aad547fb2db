#pragma once
// "Stempel messen und einfügen": the label of a two-point command, written
// with the stamp tokens, and three sliders that put the text between the
// two measured points per axis (0 at the first, 100 at the second). Its
// buttons open the command list on the label, choose a ready-made or saved
// text ("&Texte...") and save the label as a user text ("&Speichern").
//
// The dialog lives on the heap and deletes itself when its window closes.
// OK and Cancel (Enter outside the label, Escape, the close box) tell the
// bridge first (UserCanceledDialog); every end, also the bridge's own
// DestroyDlg and the end of the program, takes the label into the bridge,
// closes an open command list, saves the window's place and tells the bridge
// that the window is gone.
//
// "Stempeltexte": the fixed and the user's texts; choosing one puts it
// into the stamp dialog's label at once, Cancel brings back the label as it
// was. User texts can be deleted, fixed ones cannot.

#include "gui/cad/VxCadLabelDialogRules.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/cad/VxCadSampleLabels.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

#include <memory>
#include <vector>

class CVxPointTextRichEditCtrl;
class DlgCadStempelBridge;
class QListWidget;
class QPushButton;
class QSlider;
struct VxStempelBridgeGuard;

class CDlgCADStempel : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  CDlgCADStempel(std::shared_ptr<VxStempelBridgeGuard> guard, QWidget* parent = nullptr);
  ~CDlgCADStempel() override;

  // The bridge, while it lives.
  DlgCadStempelBridge* Bridge() const;
  // The label field's text into the label (the whole field re-coloured
  // first), and the label into the bridge.
  VxCadPointTextTokenSequenz& TakeLabel();
  // Another label (tokens and flag) into the label, the field and the
  // bridge.
  void ApplyLabel(const VxCadPointTextTokenSequenz& label);
  const VxCadPointTextTokenSequenz& Label() const { return m_Sequenz; }

  // Slider positions, 0 to 100.
  int SliderX() const;
  int SliderY() const;
  int SliderZ() const;

  // Whether the dialog answers the CAD host's keep-focus request with yes.
  static bool KeepsFocus();

  // Ends the window on the bridge's request (no UserCanceledDialog): at
  // once, or after the running handler returns.
  void DestroyByBridge();
  bool IsEnding() const { return m_bEnding; }

  // The buttons.
  void OnCommands();
  void OnTexts();
  void OnSave();

  CVxPointTextRichEditCtrl* GetField() const { return m_pField; }
  QSlider* GetSlider(int id) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnInitDialog();
  // The user ends the dialog (OK or Cancel).
  void EndByUser();
  void End();
  void EndWork();

  std::shared_ptr<VxStempelBridgeGuard> m_pGuard;
  VxCadPointTextTokenSequenz m_Sequenz;
  CVxPointTextRichEditCtrl* m_pField = nullptr;
  QSlider* m_pX = nullptr;
  QSlider* m_pY = nullptr;
  QSlider* m_pZ = nullptr;
  bool m_bInit = false;
  bool m_bShown = false;
  bool m_bEnding = false;
  bool m_bEndWorkDone = false;
  int m_nBusy = 0;
};

class CDlgCADStempelTextManager : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  explicit CDlgCADStempelTextManager(QWidget* parent = nullptr);
  ~CDlgCADStempelTextManager() override;

  // The stamp dialog that takes the chosen texts; set before the run.
  CDlgCADStempel* m_pOwner = nullptr;

  QListWidget* GetList() const { return m_pList; }
  QPushButton* GetDeleteButton() const { return m_pDelete; }
  const std::vector<VxStempelTextRow>& Rows() const { return m_Rows; }

  void FillList();
  void OnSelChange();
  void OnDelete();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QListWidget* m_pList;
  QPushButton* m_pDelete;
  VxCadStempelSampleLables m_Samples;
  std::vector<VxStempelTextRow> m_Rows;
  bool m_bShown = false;
};
