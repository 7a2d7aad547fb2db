#pragma once
// What the two dialogs that define a local system show alike: the point
// number fields coloured by whether the project knows the point, the axis
// and plane captions, and the plane buttons that the chosen axis allows.

#include <QString>

#include "compute/autoorient/VxIdMap.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class VxLokalSystem;
class VxPoint;

// Black for a number of a known point, red otherwise; idOf(i) is the
// number in field i.
template <class IdOf>
void VxColourPointIdFields(QLineEdit* const* fields, int count, const VxIdMap<VxPoint>& known, IdOf idOf);
void VxColourPointIdField(QLineEdit* field, bool known);

// The captions from their patterns ("%1" for the axis or plane name).
void VxShowLokalSystemCaptions(QLabel* axis, const QString& axisPattern, QLabel* plane, const QString& planePattern,
                               const VxLokalSystem& system);
// The buttons XY, XZ and YZ: enabled where the axis allows the plane, the
// system's plane checked.
void VxShowLokalSystemPlanes(QRadioButton* const* planes, const VxLokalSystem& system);

template <class IdOf>
void VxColourPointIdFields(QLineEdit* const* fields, int count, const VxIdMap<VxPoint>& known, IdOf idOf) {
  for (int i = 0; i < count; ++i) VxColourPointIdField(fields[i], known.Find(idOf(i)) != nullptr);
}
