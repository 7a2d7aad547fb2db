// The application's measuring object.

#include "gui/measure/VxMeasureGUI.h"

VxMeasureGUI::VxMeasureGUI(VxProject* project, int flags) : VxMeasure(project), m_nStartFlags(flags) {}

VxMeasureGUI::~VxMeasureGUI() = default;
