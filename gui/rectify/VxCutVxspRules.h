#pragma once
// The state rules of the plane bounds dialog over its bounds editor: which
// buttons are enabled and what the information fields show.

#include <QString>

class VxPhoto;
class VxVxspTrafo;

struct VxCutVxspButtons {
  bool deleteBounds = false;    // "&Begrenzung löschen"
  bool deletePoint = false;     // "Punkt &löschen"
  bool deletePlane = false;     // "Ebene löschen"
  bool duplicate = false;       // "Ebene &Duplizieren"
  bool fromDefinition = false;  // "-> Aus &Ebenendef."
  bool loadImage = false;       // "B&ild laden"
  bool copyFrom = false;        // "Kopieren von ..."
};

// With a plane: deleting and duplicating it; deleting bounds and points
// when it has bounds, building them from the definition otherwise. Loading
// the image and copying bounds whenever a photo is current.
VxCutVxspButtons VxCutVxspEnabling(const VxPhoto* photo, const VxVxspTrafo* plane);

// One information field: its text and whether it is enabled.
struct VxCutVxspValue {
  QString text;
  bool enabled = false;
};
// A value as shown: "%.4f", or "-" (disabled) for -1.
VxCutVxspValue VxCutVxspShowValue(double value);
// Area and perimeter of the plane's bounds; "-" for both without a plane.
VxCutVxspValue VxCutVxspArea(const VxVxspTrafo* plane);
VxCutVxspValue VxCutVxspPerimeter(const VxVxspTrafo* plane);
