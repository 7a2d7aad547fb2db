#pragma once
// The settings' camera chooser on the camera GUI's combo box: entries
// "3 - Wide 24mm" that follow the camera list.

#include "gui/framework/settings/VxSettingsSlots.h"

#include <QMetaObject>

class CCameraComboBox;

class VxCameraComboChoice : public VxCameraChoice {
 public:
  explicit VxCameraComboChoice(QWidget* parent);
  ~VxCameraComboChoice() override;
  QWidget* Widget() override;
  void SetCameraList(const VxCameraList* cameras) override;
  void SelectCamera(unsigned int id) override;
  unsigned int SelectedCameraId() const override;
  void SetChangeHandler(std::function<void()> handler) override;

 private:
  CCameraComboBox* m_pCombo;
  std::function<void()> m_Handler;
  QMetaObject::Connection m_Connection;
};
