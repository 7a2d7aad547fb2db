#include "gui/framework/settings/VxCameraComboChoice.h"

#include "gui/measure/camera/CCameraComboBox.h"

VxCameraComboChoice::VxCameraComboChoice(QWidget* parent) : m_pCombo(new CCameraComboBox(parent)) {
  m_Connection = QObject::connect(m_pCombo, &QComboBox::currentIndexChanged, m_pCombo, [this] {
    if (m_Handler) m_Handler();
  });
}

// The combo box may outlive the chooser (its parent deletes it).
VxCameraComboChoice::~VxCameraComboChoice() { QObject::disconnect(m_Connection); }

QWidget* VxCameraComboChoice::Widget() { return m_pCombo; }

void VxCameraComboChoice::SetCameraList(const VxCameraList* cameras) {
  // The combo box only reads the list; it observes it to follow changes.
  m_pCombo->SetCameraList(const_cast<VxCameraList*>(cameras));
}

void VxCameraComboChoice::SelectCamera(unsigned int id) { m_pCombo->SelectCamera(id); }

unsigned int VxCameraComboChoice::SelectedCameraId() const { return m_pCombo->GetSelCameraId(); }

void VxCameraComboChoice::SetChangeHandler(std::function<void()> handler) { m_Handler = std::move(handler); }
