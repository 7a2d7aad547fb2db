/*
 * Holds the one set of draw styles that the painting code shares. Symbol getters hand out pointers
 * to objects that live as long as the process, while line getters build a fresh value at each
 * call. The setters therefore act in two ways: a symbol colour changes behind pointers already
 * given out, but a plane outline colour reaches only lines built afterwards. Nothing is locked, so
 * setters and readers must share one thread.
 */
#include "gui/common/VxDrawStyles.h"

namespace {

// Types 0/4, 1/5 and 2/6 differ only in the label and so share a size; type 8 falls to 0.
int DefaultSize(unsigned int type) {
  switch (type) {
    case 0:
    case 4: return 8;
    case 1:
    case 5: return 3;
    case 2:
    case 6: return 4;
    case 3:
    case 7: return 6;
    default: return 0;
  }
}

// Changed by the colour settings (below).
VxDrawSymbolStyle sImageMeasurement(5, -1, RGB(0, 255, 0), RGB(255, 0, 0));
const VxDrawSymbolStyle kImageMeasurementFlagged(5, -1, RGB(255, 255, 0), RGB(255, 255, 0));
const VxDrawSymbolStyle kBackProjectedPoint(5, -1, RGB(16, 255, 255), RGB(255, 0, 0));
VxDrawSymbolStyle sMeasuredPoint(5, -1, RGB(32, 32, 255), RGB(255, 0, 0));
const VxDrawSymbolStyle kSuggestion(3, -1, RGB(255, 48, 48), RGB(255, 0, 0));
const VxDrawSymbolStyle kPrincipalPoint(6, -1, RGB(255, 0, 255), RGB(255, 0, 255));
VxDrawSymbolStyle sPlanePassPoint(6, -1, RGB(64, 255, 64), RGB(0, 255, 0));
// The explicit 4 replaces the default radius of 3 that type 1 would get.
const VxDrawSymbolStyle kPlaneOutlineStart(1, 4, RGB(240, 32, 32), RGB(0, 255, 0));
COLORREF sPlaneOutlineColour = RGB(240, 32, 32);

}  // namespace

// Only -1 asks for the default: type 5 with -1 becomes 3, while an explicit 0 stays 0.
VxDrawSymbolStyle::VxDrawSymbolStyle(unsigned int t, int s, COLORREF c, COLORREF text)
    : type(t), size(s == -1 ? DefaultSize(t) : s), colour(c), textColour(text) {}

namespace VxDrawStyles {

const VxDrawSymbolStyle* ImageMeasurement() { return &sImageMeasurement; }
const VxDrawSymbolStyle* ImageMeasurementFlagged() { return &kImageMeasurementFlagged; }
const VxDrawSymbolStyle* BackProjectedPoint() { return &kBackProjectedPoint; }
const VxDrawSymbolStyle* MeasuredPoint() { return &sMeasuredPoint; }
const VxDrawSymbolStyle* Suggestion() { return &kSuggestion; }
const VxDrawSymbolStyle* PrincipalPoint() { return &kPrincipalPoint; }
const VxDrawSymbolStyle* PhotoId() {
  static const VxDrawSymbolStyle style(8, -1, RGB(221, 221, 0), RGB(221, 221, 0));
  return &style;
}
const VxDrawSymbolStyle* PlanePassPoint() { return &sPlanePassPoint; }
const VxDrawSymbolStyle* PlaneOutlineStart() { return &kPlaneOutlineStart; }

VxDrawLineStyle EpipolarLine() { return {1, 1, RGB(0, 255, 255), RGB(255, 0, 0)}; }
VxDrawLineStyle ImageAxes() { return {1, 1, RGB(255, 255, 16), RGB(255, 0, 0)}; }
VxDrawLineStyle DistortionZero() { return {1, 1, RGB(255, 255, 48), RGB(255, 0, 0)}; }
VxDrawLineStyle PlaneOutline() { return {1, 0, sPlaneOutlineColour, RGB(255, 0, 0)}; }
VxDrawLineStyle PlaneDefinitionLine() { return {2, 0, RGB(64, 255, 64), RGB(64, 255, 64)}; }
VxDrawLineStyle PlaneConstraintLine() { return {1, 0, RGB(64, 255, 64), RGB(64, 255, 64)}; }

// Assigns into the existing objects, which keeps pointers from ImageMeasurement and MeasuredPoint
// valid; the flagged style is constant and stays yellow.
void SetMeasurementColours(COLORREF imo, COLORREF imoText, COLORREF meas, COLORREF measText) {
  sImageMeasurement.colour = imo;
  sImageMeasurement.textColour = imoText;
  sMeasuredPoint.colour = meas;
  sMeasuredPoint.textColour = measText;
}

void SetPlaneColours(COLORREF point, COLORREF pointText, COLORREF outline) {
  sPlanePassPoint.colour = point;
  sPlanePassPoint.textColour = pointText;
  sPlaneOutlineColour = outline;
}

}  // namespace VxDrawStyles
