#pragma once
// "Entzerrungsebenen verknüpfen": ties a rectification plane defined without
// object coordinates to the project's coordinate system. The user marks
// object points and measures the same points on the plane in the photo; the
// connection editor pairs them and computes the plane-to-object
// transformation, and the dialog shows its two point lists and whether it
// has a transformation. OK writes it into the plane; Cancel leaves the plane
// stored as it is. Modeless; it deletes itself.

#include "compute/rectify/VxVxspConnectHelper.h"
#include "gui/rectify/CDlgModelessMeasure.h"

#include <QString>

class CCoordListCtrl;
class CDlgModelessMeasure;
class CStaticEx;
class QPushButton;
class VxMeasureGUI;

// The status line: empty with a transformation, else the request for three
// points.
QString VxConnectStatusText(bool connected);

// After a plane dialog stored a plane defined without object coordinates:
// asks whether to tie it to the coordinate system and, unless the answer is
// No, hands the dialog's measuring input over to a new connection dialog
// for the photo's plane. The connection dialog; null when none was opened.
CDlgModelessMeasure* VxOfferPlaneConnection(CDlgModelessMeasure* from, VxMeasureGUI* measure, VxPhoto* photo,
                                            VxVxspTrafo* plane);
// The question asked.
QString VxPlaneConnectionQuestion();

class CDlgConnect : public CDlgModelessMeasure {
  Q_OBJECT

 public:
  explicit CDlgConnect(QWidget* parent = nullptr);
  ~CDlgConnect() override;

  // The editor on the photo's plane: pushes the connect control (before
  // DoModeless).
  void Init(VxMeasureGUI* measure, VxPhoto* photo, VxVxspTrafo* plane);
  VxVxspConnectHelper& Helper() { return m_Helper; }
  // Fills the lists and shows the dialog; 1.
  int DoModeless();

  // Called by the editor after every change; 1.
  int ShowConnectStatus(void* helper);

  CCoordListCtrl* ObjectList() const { return m_pObjects; }
  CCoordListCtrl* PlaneList() const { return m_pPlanePoints; }
  CStaticEx* Status() const { return m_pStatus; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

 protected:
  void accept() override;
  void reject() override;

 private:
  void FitColumns(CCoordListCtrl* list);

  VxMeasureGUI* m_pMeasureGui = nullptr;
  VxVxspConnectHelper m_Helper;
  CCoordListCtrl* m_pObjects = nullptr;
  CCoordListCtrl* m_pPlanePoints = nullptr;
  CStaticEx* m_pStatus = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
};
