/*
 * Maps the entry numbers of the measuring object to the shared overlay styles, without keeping a
 * style of its own.
 */
#include "gui/measure/VxMeasureDrawStyles.h"

namespace VxMeasureDrawStyles {

const VxDrawSymbolStyle* Symbol(int entry) {
  switch (entry) {
    case ImageMeasurement: return VxDrawStyles::ImageMeasurement();
    case FlaggedImageMeasurement: return VxDrawStyles::ImageMeasurementFlagged();
    case BackProjectedPoint: return VxDrawStyles::BackProjectedPoint();
    case Measurement: return VxDrawStyles::MeasuredPoint();
    case Suggestion: return VxDrawStyles::Suggestion();
    case PhotoOverlay: return VxDrawStyles::PrincipalPoint();
    // The epipolar entry 7 also ends here, because it is a line style and has its own function.
    default: return nullptr;
  }
}

VxDrawLineStyle EpipolarLine() { return VxDrawStyles::EpipolarLine(); }

}  // namespace VxMeasureDrawStyles
