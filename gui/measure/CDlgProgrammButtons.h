#pragma once
// "Tasten programmieren": assigns keys and digitizer buttons to the
// digitizer button commands. The user selects a command and presses the key
// or puck button for it; the code goes into the button table of the
// digitizer that delivered the press. OK saves the tables of the measuring
// object's digitizers, Cancel restores the saved ones; either ends the
// programming mode.
//
// Modeless and created once by VxMeasureGUI::StartProgrammButtons; every
// change of the measuring mode reaches OnMeasureModeChanged, which shows the
// dialog in the programming mode (1) only and hides it otherwise. Codes are
// the Windows key codes the digitizers deliver. Controls carry their numbers
// as object names. GUI thread.

#include "compute/rectify/VxButtonCommandInterpreter.h"
#include "core/base/Link.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <QDialog>
#include <QString>

#include <memory>

class CWinPosSize;
class QCheckBox;
class VxMeasureGUI;

// The name of a command (1..19; empty for others) and the text of a code:
// "Num '%d'" for 96..105, "Alpha '%c'" for 97..122 and 65..90, else "(%d)".
QString VxDigiButtonCommandName(int command);
QString VxDigiButtonCodeText(int code);

// The list of a button table: one row per entry in table order, command
// name and code.
class CProgButtonListCtrl : public CListCtrlEx {
  Q_OBJECT

 public:
  explicit CProgButtonListCtrl(QWidget* parent = nullptr);

  // The table shown (not owned); null shows nothing.
  void SetInterpreter(VxButtonCommandInterpreter* interpreter) { m_pInterpreter = interpreter; }
  VxButtonCommandInterpreter* GetInterpreter() const { return m_pInterpreter; }
  // The selected row (0-based), -1 for none; selects a single row.
  int SelectedRow() const;
  void SelectRow(int row);
  // The texts of a row (tests and the dialog).
  QString RowText(int row, int column);

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;

 private:
  VxButtonCommandInterpreter* m_pInterpreter = nullptr;
};

class CDlgProgrammButtons : public QDialog, public LinkHdl {
  Q_OBJECT

 public:
  explicit CDlgProgrammButtons(QWidget* parent = nullptr);
  ~CDlgProgrammButtons() override;

  // The measuring object whose controls and digitizers the dialog serves.
  void SetOwner(VxMeasureGUI* owner) { m_pOwner = owner; }
  VxMeasureGUI* GetOwner() const { return m_pOwner; }
  // Builds the window (hidden until the programming mode starts).
  bool Create();
  // Shown in the programming mode (with the press handler installed in the
  // current control and the digitizers enabled), hidden otherwise.
  void OnMeasureModeChanged();

  CProgButtonListCtrl* List() const { return m_pList; }
  // The press handler (the measure link of the programming control).
  int LnkHdlButtonPressed(void* measure);
  // "Rücksetzen": the shown table back to its defaults, the row kept.
  void OnReset();

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Ends the programming mode.
  void PopProgrammingControl();

  std::unique_ptr<CWinPosSize> m_pPlace;
  VxButtonCommandInterpreter m_DefaultTable;
  CProgButtonListCtrl* m_pList = nullptr;
  QCheckBox* m_pSelectNext = nullptr;
  VxMeasureGUI* m_pOwner = nullptr;
  bool m_bCreated = false;
};
