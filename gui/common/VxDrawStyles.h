#pragma once
// The styles of the draw items: symbol styles (shape, size, colours), shared
// by pointer and living in static tables for the whole process, and line
// styles, copied into each line. The display colour settings replace some
// colours (Set…Colours): a symbol shows its new colour at the next paint, a
// line once its item is built again. GUI thread only.

#include "mfcutil/gdi/VxColorRef.h"

// Shapes by type: 0 and 4 cross, 1 and 5 circle, 2 and 6 square, 3 circle
// with a second circle of half the radius (never offered to the snap), 7
// and 8 nothing. Types 4, 5, 6 and 8 carry the id as label.
struct VxDrawSymbolStyle {
  // size −1 takes the size of the type: 8 (0, 4), 3 (1, 5), 4 (2, 6),
  // 6 (3, 7), else 0.
  VxDrawSymbolStyle(unsigned int type, int size, COLORREF colour, COLORREF textColour);

  bool IsCross() const { return type == 0 || type == 4; }
  bool IsCircle() const { return type == 1 || type == 5 || type == 3; }
  bool IsSquare() const { return type == 2 || type == 6; }
  bool HasLabel() const { return type == 4 || type == 5 || type == 6 || type == 8; }

  unsigned int type;
  int size;  // half-width of the shape in pixels at zoom 1
  COLORREF colour;
  COLORREF textColour;
};

struct VxDrawLineStyle {
  int width = 1;  // pen width in pixels
  int flag = 0;   // kept, not read when drawing
  COLORREF colour = 0;
  COLORREF colour2 = 0;  // kept, not read when drawing
};

// The styles of the system's draw items.
namespace VxDrawStyles {
const VxDrawSymbolStyle* ImageMeasurement();
// An image measurement whose flag value 1 is set.
const VxDrawSymbolStyle* ImageMeasurementFlagged();
// The object point of an image measurement projected back into the photo.
const VxDrawSymbolStyle* BackProjectedPoint();
const VxDrawSymbolStyle* MeasuredPoint();
const VxDrawSymbolStyle* Suggestion();
const VxDrawSymbolStyle* PrincipalPoint();
const VxDrawSymbolStyle* PhotoId();
const VxDrawSymbolStyle* PlanePassPoint();
const VxDrawSymbolStyle* PlaneOutlineStart();

VxDrawLineStyle EpipolarLine();
VxDrawLineStyle ImageAxes();
VxDrawLineStyle DistortionZero();
VxDrawLineStyle PlaneOutline();
VxDrawLineStyle PlaneDefinitionLine();
VxDrawLineStyle PlaneConstraintLine();

// Symbol and text colours of the image-measurement and measured-point symbols.
void SetMeasurementColours(COLORREF imo, COLORREF imoText, COLORREF meas, COLORREF measText);
// Symbol and text colour of the plane pass points, colour of the plane outline.
void SetPlaneColours(COLORREF point, COLORREF pointText, COLORREF outline);
}  // namespace VxDrawStyles
