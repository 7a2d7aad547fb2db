#pragma once
// The Qt view of the volume dialog "Volumenmodell erzeugen" over its model:
// the selection's figures, the plane radios (a radio resets the distance to
// the plane's default; the user XY plane is shown disabled), the distance
// and the concave flag; OK only with faces; "Objekte selektieren" ends the
// dialog for a new selection.

#include <memory>

class QDialog;
class QWidget;

namespace vexatools {

class CDlgVolumeModeler;

std::unique_ptr<QDialog> MakeVolumeModelerView(CDlgVolumeModeler& model, QWidget* parent);

}  // namespace vexatools
