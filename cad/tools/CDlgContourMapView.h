#pragma once
// The Qt view of the contour dialog "Höhenlinien erzeugen" over its model:
// the selection's figures, the direction boxes (OK only with faces and a
// direction), the spacing by distance or count (each edit recomputes the
// other value), the origin and the polyline kind; "Objekte selektieren"
// ends the dialog with 0.

#include <memory>

class QDialog;
class QWidget;

namespace vexatools {

class CDlgContourMap;

std::unique_ptr<QDialog> MakeContourMapView(CDlgContourMap& model, QWidget* parent);

}  // namespace vexatools
