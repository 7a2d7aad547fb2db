#pragma once
// "Konfiguration Serielles Tablet": edits the list of serial tablet
// descriptions in place (pick or name a tablet, its port settings, init
// string, data mask, size and key codes); OK stores the description, makes
// it the current tablet and writes the list to the registry. The tablet
// window "Tablet" draws the tablet surface, the photos placed on it and the
// puck's cross. Controls carry their numbers as object names.

#include "gui/measure/VxTabletManager.h"

#include <QDialog>

class CWinPosSize;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class CDlgSertabConfig : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgSertabConfig(QWidget* parent = nullptr);
  ~CDlgSertabConfig() override;

  // The list to edit (not owned); before the dialog runs.
  void SetList(SerialTabletConfigList* list);
  // Loads the named tablet into the controls when the list has one.
  void LoadTablet(const QString& name);
  // The one-step change of a key code (1..255, wrapping), as the spins do.
  void StepCode(int id, int step);
  // Button 1561: deletes the named tablet from the list (not the registry).
  void DeleteCurrent();
  void accept() override;

  // The texts of the combo entries.
  static QString BaudText(int baud);
  static QString DataText(int bits);
  static QString StopText(const wchar_t* text);
  static QString ParityText(const wchar_t* text);
  // "ASCII: 'A'" for a printable code, else "ASCII: '-'".
  static QString AsciiText(int code);

 private:
  void UpdateCodeLabels();
  int ReadCode(QLineEdit* edit) const;
  QComboBox* Combo(int id, bool editable);
  QLineEdit* Edit(int id);

  SerialTabletConfigList* m_pList = nullptr;
  QComboBox *m_pName, *m_pPort, *m_pBaud, *m_pData, *m_pStop, *m_pParity, *m_pHandshake;
  QLineEdit *m_pInit, *m_pMask, *m_pLength, *m_pWidth, *m_pKeys, *m_pNoKey, *m_pFirstKey;
  QLabel *m_pNoKeyLabel, *m_pFirstKeyLabel;
  CWinPosSize* m_pWinPos = nullptr;
};

class CDlgTabletWindow : public QDialog, public VxTabletWindowBase {
  Q_OBJECT
 public:
  explicit CDlgTabletWindow(QWidget* parent = nullptr);
  ~CDlgTabletWindow() override;
  static CDlgTabletWindow* CreateDlgTabletWindow(QWidget* parent);

  void SetTabletName(const wchar_t* name) override;
  void SetTabletInfo(const TabletInfo* info) override;
  void SetTabletData(const TabletData& data) override;
  void SetVxDigitizer(VxDigitizer* digitizer);
  void Redraw(bool erase) override;
  void Kill() override;

  // The tablet rectangle of the last drawing and its scale.
  QRect TabletRect() const { return m_TabletRect; }
  double Scale() const { return m_dScale; }
  // The layout for a client size: the tablet rectangle and the scale.
  void Layout(QSize client);
  QPoint ToWindow(double x, double y) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CWinPosSize* m_pWinPos = nullptr;
  TabletInfo m_Default;
  const TabletInfo* m_pInfo = &m_Default;
  TabletInfo m_Info;
  TabletData m_Current, m_Previous;
  VxDigitizer* m_pDigitizer = nullptr;
  QRect m_TabletRect;
  double m_dScale = 0;
};

// Puts both into the measuring GUI's slots.
void VxRegisterTabletDialogs();
