#pragma once
// The texts of the measuring engine's errors and warnings, by the error
// code of the measure control (VxMeasure::eMeasError). Photos are named by
// their display strings.

#include <QString>

class VxMeasureControl;
class VxProject;

struct VxMeasureMessage {
  QString text;
  bool known = true;  // false: the code has no text of its own
};

// Codes 2 to 6 and 8 to 10; any other code gives the "unknown error" text.
// The photo that code 3 expected is looked up in project.
VxMeasureMessage VxMeasureErrorMessage(const VxMeasureControl& control, const VxProject* project);
// Codes 7 and 11 (questions); any other code gives the "unknown warning"
// text.
VxMeasureMessage VxMeasureWarningMessage(const VxMeasureControl& control);
