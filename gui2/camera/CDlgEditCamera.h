#pragma once
// CDlgEditCamera ("Kamera editieren und speichern"): the project's cameras
// edited in place in their list, a new camera with the R0 of a réseau
// file, the camera list rebuilt from the photos, "-> Photos" (Ctrl: the
// selected camera's correction self test to the debug output instead),
// the distortion curves, and loading and saving camera files. Every
// button acts at once on the project or the file; OK and Cancel only
// close. A failed save shows its message and keeps the default camera
// file.

#include "gui2/camera/VxCameraEditor.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>
#include <QString>

class CCameraListCtrl;
class CReseauComboBox;
class QLineEdit;
class QPushButton;
class VxMeasureGUI;

class CDlgEditCamera : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  explicit CDlgEditCamera(QWidget* parent = nullptr);
  ~CDlgEditCamera() override;

  // The measuring object whose project the dialog edits; before it runs.
  void SetMeasure(VxMeasureGUI* measure);

  // The controls, for the tests.
  CCameraListCtrl* CameraList() const { return m_pCameras; }
  CReseauComboBox* ReseauCombo() const { return m_pReseau; }
  QLineEdit* R0Edit() const { return m_pR0; }
  QLineEdit* PathEdit() const { return m_pPath; }
  QPushButton* Button(int id) const;
  double GetR0() const { return m_dR0; }
  const QString& GetPath() const { return m_Path; }

  void OnButtonNew();
  void OnButtonSave();
  void OnButtonOpen();
  void OnButtonSaveas();
  void OnSelchangeComboReseau();
  void OnButtonGraph();
  void OnButtonAssign();
  void OnButtonMakeCamera();

 private:
  void BuildLayout();
  void OnInitDialog();
  // False when R0 is not a number (the field keeps the focus).
  bool UpdateData(bool save);
  void WriteCameraFile(const QString& path);

  VxMeasureGUI* m_pMeasure = nullptr;
  VxCameraEditor m_Editor;
  QString m_Path;
  double m_dR0 = 0;

  CCameraListCtrl* m_pCameras = nullptr;
  CReseauComboBox* m_pReseau = nullptr;
  QLineEdit* m_pR0 = nullptr;
  QLineEdit* m_pPath = nullptr;
  QPushButton* m_pButtons[8] = {};
};
