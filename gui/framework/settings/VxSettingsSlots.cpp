// The settings pages' slots and the plain camera chooser.

#include "gui/framework/settings/VxSettingsSlots.h"

#include "core/model/VxCameraList.h"

#include <QComboBox>

namespace VxLaunch {
// Defines the launchers through which the settings pages obtain a camera chooser and a point-label
// editor, plus a combo box version of the chooser. The combo box keeps each camera's id as item
// data, and its index changes reach the handler unless signals are blocked.
VxLauncher<VxCameraChoice*(QWidget* parent)> CreateCameraChoice("CreateCameraChoice");
VxLauncher<QWidget*(QWidget* parent, VxPointLabelSequence* sequence)> CreatePointLabelEditor("CreatePointLabelEditor");
}  // namespace VxLaunch

VxCameraChoice::~VxCameraChoice() = default;

VxPlainCameraChoice::VxPlainCameraChoice(QWidget* parent) : m_pCombo(new QComboBox(parent)) {
  QObject::connect(m_pCombo, &QComboBox::currentIndexChanged, m_pCombo, [this] {
    if (m_Handler) m_Handler();
  });
}

VxPlainCameraChoice::~VxPlainCameraChoice() = default;

QWidget* VxPlainCameraChoice::Widget() { return m_pCombo; }

void VxPlainCameraChoice::SetCameraList(const VxCameraList* cameras) {
  // Filling or clearing the list would otherwise look like a user's choice and call the handler.
  const QSignalBlocker block(m_pCombo);
  m_pCombo->clear();
  if (!cameras) return;
  for (const VxCamera* camera = cameras->First(); camera; camera = camera->Next()) {
    m_pCombo->addItem(QStringLiteral("%1 - %2").arg(camera->GetId()).arg(QString::fromUtf8(camera->GetName().chars())),
                      camera->GetId());
  }
  // Qt selects the first entry added to an empty combo box; this undoes it, so SelectedCameraId
  // gives 0.
  m_pCombo->setCurrentIndex(-1);
}

void VxPlainCameraChoice::SelectCamera(unsigned int id) {
  const QSignalBlocker block(m_pCombo);
  // An unknown id yields -1, which clears the selection.
  m_pCombo->setCurrentIndex(m_pCombo->findData(id));
}

unsigned int VxPlainCameraChoice::SelectedCameraId() const {
  return m_pCombo->currentIndex() < 0 ? 0 : m_pCombo->currentData().toUInt();
}

void VxPlainCameraChoice::SetChangeHandler(std::function<void()> handler) { m_Handler = std::move(handler); }
