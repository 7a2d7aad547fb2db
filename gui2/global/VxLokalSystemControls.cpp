/*
 * Sets the colours, texts and states of widgets that the caller owns, deriving them from a
 * VxLokalSystem and keeping nothing between calls.
 */
#include "gui2/global/VxLokalSystemControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

#include "core/geometry/VxLokalSystem.h"
#include "gui2/global/VxGlobalDialogLogic.h"
#include "gui2/orient/VxOrientDialogLogic.h"

void VxColourPointIdField(QLineEdit* field, bool known) {
  // Works on a copy of the field's palette, so that just the text colour changes and the other
  // roles stay.
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, known ? Qt::black : Qt::red);
  field->setPalette(palette);
}

void VxShowLokalSystemCaptions(QLabel* axis, const QString& axisPattern, QLabel* plane, const QString& planePattern,
                               const VxLokalSystem& system) {
  axis->setText(QString(axisPattern).replace(QStringLiteral("%1"), VxGlobalSetupRules::AxisName(system.m_nAxisMode)));
  plane->setText(
      QString(planePattern).replace(QStringLiteral("%1"), VxGlobalSetupRules::PlaneName(system.m_nPlaneMode)));
}

// planes must point to three buttons in the order XY, XZ, YZ; the axis mode decides which are
// enabled, the plane mode which is checked.
void VxShowLokalSystemPlanes(QRadioButton* const* planes, const VxLokalSystem& system) {
  const VxOrientDialogRules::PlaneButtons enabled = VxOrientDialogRules::PlaneButtonsFor(system.m_nAxisMode);
  planes[0]->setEnabled(enabled.xy);
  planes[1]->setEnabled(enabled.xz);
  planes[2]->setEnabled(enabled.yz);
  planes[0]->setChecked(system.m_nPlaneMode == VxLokalSystem::PlaneXY);
  planes[1]->setChecked(system.m_nPlaneMode == VxLokalSystem::PlaneXZ);
  planes[2]->setChecked(system.m_nPlaneMode == VxLokalSystem::PlaneYZ);
}
