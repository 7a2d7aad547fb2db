#pragma once
// The order of the planes in a digital rectification ("Entzerrungsebenen
// anordnen"): the arrangement's planes as a list, moved one place up or
// down, to the top or to the bottom. A plane nearer the front covers those
// behind it. Changes take effect at once; there is no Cancel.

#include "mfcutil/lists/CListCtrlEx.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

class CDlgVxspDigital;
class VxDigitalVxspGUI;
class VxRectPlane;

class CVxspPlaneListCtrl : public CListCtrlEx {
  Q_OBJECT
 public:
  explicit CVxspPlaneListCtrl(QWidget* parent = nullptr);
  ~CVxspPlaneListCtrl() override;

  void SetDigitalVxsp(VxDigitalVxspGUI* digital) { m_pDigital = digital; }
  // The plane of the row selected last; null after ClearSelPlane.
  VxRectPlane* GetSelPlane() const { return m_pSelPlane; }
  void ClearSelPlane() { m_pSelPlane = nullptr; }

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;

 private:
  VxDigitalVxspGUI* m_pDigital = nullptr;
  VxRectPlane* m_pSelPlane = nullptr;
};

class CDlgVxspDigitalMosaik : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgVxspDigitalMosaik(QWidget* parent = nullptr);
  ~CDlgVxspDigitalMosaik() override;

  // The rectification object and the rectification dialog (not owned).
  void SetDigitalVxsp(VxDigitalVxspGUI* digital, CDlgVxspDigital* owner);
  void OnInitDialog();

  CVxspPlaneListCtrl* PlaneList() const { return m_pPlanes; }
  // The four moves and the preview (the buttons' handlers).
  void OnButtonUp();
  void OnButtonDown();
  void OnButtonTop();
  void OnButtonBottom();
  void OnButtonPreview();

 public slots:
  void accept() override;
  void reject() override;

 private:
  // After a move: the schematic, the list rebuilt, no plane remembered.
  void AfterMove();

  CWinPosSize m_WinPos;
  CVxspPlaneListCtrl* m_pPlanes;
  VxDigitalVxspGUI* m_pDigital = nullptr;
  CDlgVxspDigital* m_pOwner = nullptr;
};
