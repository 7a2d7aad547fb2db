/*
 * Lets the user pick one camera from a combo box and hands it to the caller once OK is pressed.
 */
#include "gui/measure/camera/CDlgSelectCamera.h"

#include "gui/measure/camera/CCameraComboBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgSelectCamera::CDlgSelectCamera(QWidget* parent) : QDialog(parent), m_pCombo(new CCameraComboBox(this)) {
  setObjectName(QStringLiteral("993"));
  setWindowTitle(QStringLiteral("Kamera auswählen"));
  m_pCombo->setObjectName(QStringLiteral("2032"));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Wählen Sie eine Kamera aus:"), this));
  layout->addWidget(m_pCombo);
  layout->addWidget(buttons);
  m_pCombo->SetApplicationCameraList(true);
}

CDlgSelectCamera::~CDlgSelectCamera() = default;

// The selection is read before the base class ends the dialog. Cancel goes through reject instead,
// so m_pCamera then stays null and the caller sees no camera.
void CDlgSelectCamera::accept() {
  m_pCamera = m_pCombo->GetSelCamera();
  QDialog::accept();
}
