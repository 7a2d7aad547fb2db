#pragma once
// "Objektpunkte exportieren": the project's object points as a CSV file with
// up to ten columns of the user's choice. The list shows exactly the chosen
// columns and writes the file on OK; the column choice is kept per user, the
// separator starts each time from the user's list separator. A file that
// cannot be written is reported and the dialog stays open with its name.
#include "gui/export/VxExportCooColumns.h"

#include <QDialog>
#include <QString>

#include <array>

class CCoordListCtrl;
class QComboBox;
class QLineEdit;
class VxProject;

class CDlgExportCoo : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgExportCoo(QWidget* parent = nullptr);
  ~CDlgExportCoo() override;

  // Not owned; set before the run.
  VxProject* m_pProject = nullptr;
  QString m_FileName;

  // Builds the dialog's state (exec does it too).
  void OnInitDialog();
  int exec() override;

  QComboBox* GetColumnBox(int column) const { return m_pColumns[column]; }
  QComboBox* GetSeparatorBox() const { return m_pSeparator; }
  QLineEdit* GetFileField() const { return m_pFileField; }
  CCoordListCtrl* GetList() const { return m_pList; }
  const VxExportCooColumnList& GetColumnList() const { return m_Columns; }

  void OnBrowse();

 public slots:
  void accept() override;

 private:
  void OnColumnChanged(int column);
  void OnSeparatorChanged();
  void ApplyFormat();

  QComboBox* m_pSeparator = nullptr;
  std::array<QComboBox*, kExportCooColumns> m_pColumns{};
  CCoordListCtrl* m_pList = nullptr;
  QLineEdit* m_pFileField = nullptr;
  VxExportCooColumnList m_Columns = VxExportCooDefaultColumns();
  bool m_bInitDone = false;
};

// Runs the dialog modally over the project's object points; true after a
// written file.
bool DoDlgExportCoo(VxProject* project, QWidget* parent = nullptr);
