#pragma once
// A measurement of the magnifier at a position of a photo (image pixels, y
// upwards): the snap point found while drawing replaces the position; Delete
// removes the suggestion there; a panorama measures in the tile photo under
// the position (nothing outside every tile); an orthophoto sends the object
// point of the position (nothing when it has none); every other photo sends
// the image point with the key code. Nothing without photo or digitizer.

class VxDigitizerSink;
class VxPhoto;

struct VxMagnifierMeasurement {
  int key = 0;  // Windows key number; 0 for a left click
  double x = 0;
  double y = 0;
  bool suggestion = false;
  bool remove = false;
};

// What was sent (for the caller's redraw and tests).
enum class VxMagnifierSent { Nothing, Sent2D, Sent3D, Deleted };

VxMagnifierSent VxMagnifierMeasure(VxPhoto* photo, const VxMagnifierMeasurement& m, VxDigitizerSink* digitizer);
