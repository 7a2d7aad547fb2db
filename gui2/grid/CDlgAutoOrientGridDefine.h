#pragma once
// CDlgAutoOrientGridDefine ("Streifen editieren"): the photo strips of a
// project entered into a table, one row per strip, one column per position
// along the strips, each cell a photo id. The table is a QTableWidget whose
// headers show the row numbers and the column letters; rows can be dragged
// by their header and are read back in the order shown. The logic lives in
// VxPhotoGridTable.
//
// The caller names the orientation (or the two projects) before running
// it: the user's project gives the photo count, the grid to start from and
// receives the grid on OK; the working project's photos fill the "Von
// Photo" and "Bis Photo" choosers, and an id that is none of them is shown
// red. Cancel leaves the user's grid as it was.
//
// Enter and Escape while a cell is edited end the edit, not the dialog.

#include "gui2/grid/VxPhotoGridTable.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>
#include <QString>

class CPhotoComboBox;
class CThumbnailCtrl;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class VxOrientAutoBase;
class VxProject;

class CDlgAutoOrientGridDefine : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  explicit CDlgAutoOrientGridDefine(QWidget* parent = nullptr);
  ~CDlgAutoOrientGridDefine() override;

  // The user's project of the orientation's measuring object and its
  // working project.
  void SetOrientAuto(VxOrientAutoBase* orient);
  // Fills the dialog: the table sized from the user's photo count, then
  // the user's grid when it has one; the choosers list the working photos.
  void SetProjects(VxProject* userProject, VxProject* workingProject);

  VxPhotoGridTable& Table();
  // The commands behind the buttons, without their file dialogs.
  void AddStrip();
  bool SaveGridFile(const QString& path);
  bool LoadGridFile(const QString& path);
  // The grid commands: copy, cut and paste (tab-separated lines from the
  // focus cell).
  void Copy();
  void Cut();
  void Paste();

  QTableWidget* Grid() const { return m_pTable; }
  // A cell editor is open.
  bool IsEditing() const;

 public slots:
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  // The table widget and the model, both ways; rows in the order shown.
  void TableToModel();
  void ModelToTable();
  void ControlsToModel();
  void ModelToControls();
  void OnSizeEdited();
  void OnCellChanged(int row, int column);
  void ShowPhoto(unsigned id);
  void OnSave();
  void OnLoad();
  // The bounding block of the selection in the order shown; false without.
  bool SelectedBlock(unsigned& firstRow, unsigned& firstColumn, unsigned& lastRow, unsigned& lastColumn) const;

  VxPhotoGridTable m_Model;
  VxProject* m_pUserProject = nullptr;
  VxProject* m_pWorkingProject = nullptr;
  bool m_bInitialised = false;
  bool m_bSyncing = false;

  QTableWidget* m_pTable = nullptr;
  QSpinBox* m_pStrips = nullptr;
  QSpinBox* m_pLength = nullptr;
  QSpinBox* m_pXOverlap = nullptr;
  QSpinBox* m_pYOverlap = nullptr;
  CPhotoComboBox* m_pFrom = nullptr;
  CPhotoComboBox* m_pTo = nullptr;
  QCheckBox* m_pRing = nullptr;
  CThumbnailCtrl* m_pThumbnail = nullptr;
};
