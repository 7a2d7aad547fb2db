#pragma once
// "Bestehende Objektkoordinaten aktualisieren": the points of an import
// whose numbers the point list already has, beside the existing ones, with
// their differences and a 3-D view. Per point the user takes the new
// coordinates ("Akkzept"), keeps the existing ones ("Cancel", the start)
// or takes the mean of both ("Median"); the three ticks exclude each other.
// OK sorts the conflicting points into the update object's result lists and
// runs its second step; Cancel touches no list to update.

#include "core/model/VxPointList.h"

#include <QDialog>

#include <memory>

class CCoordListCtrl;
class CGLCoordCtrl;
class CWinPosSize;
class QModelIndex;
class QPushButton;
class VxCooListUpdateHelper;

class CDlgCoordUpdate : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgCoordUpdate(VxCooListUpdateHelper* helper, QWidget* parent = nullptr);
  ~CDlgCoordUpdate() override;

  // Restores the place, fills the lists and the 3-D view (before exec).
  void OnInitDialog();
  int exec() override;

  const VxPointList& ExistingPoints() const { return m_Existing; }
  CCoordListCtrl* ExistingList() const { return m_pExisting; }
  CCoordListCtrl* NewList() const { return m_pNew; }
  CGLCoordCtrl* View() const { return m_pView; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

 protected:
  void done(int result) override;

 private:
  void OnOk();
  void Detach();
  // Selects in to the line of the point with the number of from's current
  // line.
  void Follow(CCoordListCtrl* from, const QModelIndex& current, CCoordListCtrl* to);

  VxCooListUpdateHelper* m_pHelper;
  VxPointList m_Existing;
  bool m_bInitialized = false;
  bool m_bFollowing = false;
  CCoordListCtrl* m_pExisting = nullptr;
  CCoordListCtrl* m_pNew = nullptr;
  CGLCoordCtrl* m_pView = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};

// The modal dialog over the prepared update object (parent: the active
// window); its result, QDialog::Rejected without an update object.
int VxRunCoordUpdate(VxCooListUpdateHelper* helper);
