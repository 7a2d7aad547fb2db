#pragma once
// The Qt view of the surface dialog "Oberfläche erzeugen" over its model.

#include <memory>

class QDialog;
class QWidget;

namespace vexatools {

class CDlgTriangulation;

std::unique_ptr<QDialog> MakeTriangulationView(CDlgTriangulation& model, QWidget* parent);

}  // namespace vexatools
