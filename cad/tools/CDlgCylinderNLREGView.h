#pragma once
// The Qt view of "Ausgeglichener Zylinder mit nichtlinearer Regression" over
// its model: the point list with X, Y, Z and the deviation, the selection
// button (ends the dialog for a new selection), the script to the
// clipboard, the five parameters, the deviations, the deviation vectors and
// "5. Zylinder zeichnen" (OK). The edits are taken over by the deviation
// button and by OK; a value that is no number keeps the dialog open with
// the edit focused.

#include <memory>

class QDialog;
class QWidget;

namespace vexatools {

class CDlgCylinderNLREG;

std::unique_ptr<QDialog> MakeCylinderNLREGView(CDlgCylinderNLREG& model, QWidget* parent);

}  // namespace vexatools
