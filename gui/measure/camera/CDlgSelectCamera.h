#pragma once
// "Kamera auswählen": a combo box of the measuring object's cameras with
// the default camera selected; OK keeps the selected camera (null when
// none), which points into that camera list.

#include <QDialog>

class CCameraComboBox;
class VxCamera;

class CDlgSelectCamera : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgSelectCamera(QWidget* parent = nullptr);
  ~CDlgSelectCamera() override;

  CCameraComboBox* ComboBox() const { return m_pCombo; }
  // After OK; null before or when no camera was selected.
  VxCamera* GetCamera() const { return m_pCamera; }

  void accept() override;

 private:
  CCameraComboBox* m_pCombo;
  VxCamera* m_pCamera = nullptr;
};
