#pragma once
// Dialog 19 of the installer: the plug-in folder with its module list, the
// CAD programs found, the two check boxes and "Registrieren!". The logic
// is VxPlugInstaller's; the dialog shows it, asks the migration question
// (VxAskYesNo) and shows the result in a message box.

#include "cad/setup/VxPlugInstaller.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CVxPlugInstallerDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 19 };

  // The folder shown first (the program's current folder for PlugInst).
  explicit CVxPlugInstallerDlg(const QString& folder, QWidget* parent = nullptr, VxPlugInstLog log = VxPlugInstLog(),
                               VxPlugInstaller::Clock clock = {});
  ~CVxPlugInstallerDlg() override;

  VxPlugInstaller& Model() { return m_Model; }

  // Shows the result of a registration; a message box unless replaced
  // (tests).
  std::function<void(const VxPlugInstResult& result)> m_ShowResult;

  // Button 1005: the folder dialog; on OK the chosen folder is listed.
  void OnChooseFolder();
  // Takes the check boxes, registers, shows the result.
  void OnRegister();

 private:
  void OnInitDialog();
  // The model's values into the controls.
  void ShowValues();

  VxPlugInstaller m_Model;
  QLabel* m_pHostLabel = nullptr;
  QLineEdit* m_pFolder = nullptr;
  QListWidget* m_pModules = nullptr;
  QListWidget* m_pHosts = nullptr;
  QCheckBox* m_pMigration = nullptr;
  QCheckBox* m_pPath = nullptr;
  QPushButton* m_pRegister = nullptr;
};

// The module list's tab stops in pixels for the dialog's font (105 and 215
// dialog units).
QList<qreal> VxModuleListTabStops(const QFont& font);
