#pragma once
// The script chooser "VEXAMETrIC 10 Skripte": lists the "*.py" files of a
// folder list, shows the first lines of the selected one and hands its name
// to the caller, who runs it when the dialog ends with Accepted
// ("Ausführen"). The folder list and the last chosen script are kept in the
// settings (VexaScriptPath, VexaLastScript). Exported for hosts; controls
// carry their numbers as object names.

#include <QDialog>
#include <QString>

#include <deque>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class CDlgScriptManager : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgScriptManager(QWidget* parent = nullptr);
  ~CDlgScriptManager() override;

  QString GetSelectedSriptNameFull() const { return m_SelectedFull; }
  QString GetSelectedScriptNameNoExt() const { return m_SelectedNoExt; }
  // The folder with its trailing "/".
  QString GetSelectedScriptPath() const;

  // The folder list as now searched; the scripts found.
  QString FolderList() const { return m_FolderList; }
  const std::deque<QString>& Scripts() const { return m_Scripts; }
  QString Information() const { return m_Information; }

  // Button 1912: asks for a folder and appends it to the list.
  void OnBrowseFolder();
  // Selection change of the script list.
  void OnSelectScript(int index);

 public slots:
  void accept() override;

 private:
  void OnInitDialog();
  void ScanFolders();
  void FillList();
  // Texts to the controls, and back.
  void UpdateControls();
  void ReadControls();

  QListWidget* m_pList = nullptr;
  QLineEdit* m_pFolders = nullptr;
  QLineEdit* m_pName = nullptr;
  QPlainTextEdit* m_pInfo = nullptr;

  QString m_FolderList;
  QString m_SelectedNoExt;
  QString m_SelectedFull;
  QString m_Information;
  QString m_LastScript;
  std::deque<QString> m_Scripts;
};
