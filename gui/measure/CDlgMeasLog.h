#pragma once
// "Messprotokoll": the project's measurement log in a list (time, measuring
// mode, plane, X, Y, Z and the accuracies of the intersection modes).
// Selecting an entry puts that measurement back as the current one; the
// complete log can be read from the log file once per dialog; selected
// points can be copied into the project's object points, and the logged
// points saved as a coordinate file. At most one log dialog exists.

#include "core/base/VxStandardNotifier.h"
#include "core/base/VxUnits.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;
class VxLogItem;
class VxLogItemList;
class VxMeasureGUI;
class VxProject;

// The flag of a log entry chosen in the list.
constexpr int kVxLogItemSelected = 1;

// One cell of the log list: column 0 … 8, coordinate and accuracy unit of
// the project.
QString VxMeasureLogCellText(const VxLogItem& item, int column, eVxUnit unit, eVxUnit accuracy);
// The header of a column with its unit label; empty past the last column.
QString VxMeasureLogHeaderText(int column, eVxUnit unit, eVxUnit accuracy);
// The text of a measuring mode (100 … 104); empty for others.
QString VxMeasureLogModeText(int mode);

class CMeasureLogListCtrl : public CListCtrlEx, public VxObserver {
  Q_OBJECT

 public:
  explicit CMeasureLogListCtrl(VxLogItemList* list = nullptr, QWidget* parent = nullptr);
  ~CMeasureLogListCtrl() override;

  void SetLogList(VxLogItemList* list);
  VxLogItemList* GetLogList() const { return m_pList; }
  void SetUnits(eVxUnit unit, eVxUnit accuracy) {
    m_Unit = unit;
    m_Accuracy = accuracy;
  }
  VxLogItem* GetItemLogItem(int row) const;
  // The entry selected last; null when none (or when it left the list).
  VxLogItem* GetLastSelected() const;
  int UserDataCount() const;

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;
  int SupportSortAtColumn(int column) override;
  int SortCompare(int column, const void* a, const void* b) override;
  void Notify(VxNotifyEvent* event) override;

 private:
  VxLogItemList* m_pList = nullptr;
  VxLogItem* m_pLastSelected = nullptr;
  eVxUnit m_Unit = VxUnitMeter;
  eVxUnit m_Accuracy = VxUnitMillimeter;
};

class CDlgMeasLog : public QDialog, public VxObserver {
  Q_OBJECT

 public:
  // Opens the log of the measuring object's project, unless a log dialog
  // is open already (or there is no project). Returns the dialog opened,
  // null otherwise.
  static CDlgMeasLog* Open(VxMeasureGUI* measure);
  static bool IsOpen();

  CDlgMeasLog(VxMeasureGUI* measure, VxProject* project, QWidget* parent = nullptr);
  ~CDlgMeasLog() override;

  CMeasureLogListCtrl* List() const { return m_pList; }
  QCheckBox* FullLogCheck() const { return m_pFull; }
  QPushButton* TransferButton() const { return m_pTransfer; }
  QPushButton* SaveButton() const { return m_pSave; }

  // Reads the complete log from the log file in place of the entries;
  // false (with a message, the entries kept) when the file is missing or
  // broken.
  bool ShowFullLog();
  // Copies the selected entries' points into the project's object points,
  // numbered from the next thousand above the project's free number;
  // returns how many.
  int TransferSelected();
  // Asks for a coordinate file and writes the logged points; true when
  // written.
  bool SaveAs();

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  VxMeasureGUI* m_pMeasure;
  VxProject* m_pProject;
  CMeasureLogListCtrl* m_pList = nullptr;
  QCheckBox* m_pFull = nullptr;
  QPushButton* m_pTransfer = nullptr;
  QPushButton* m_pSave = nullptr;
};
