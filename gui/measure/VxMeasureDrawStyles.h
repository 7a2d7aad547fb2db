#pragma once
// The draw styles of the measuring object by their entry number. The styles
// themselves live in the one style table of the photo overlays
// (VxDrawStyles), whose measurement colours the colour settings replace;
// this is only the measuring object's view of it.
//
//   | entry | used for                                   | type, size |
//   | 1     | image measurement                          | 5, 3       |
//   | 2     | image measurement with flag bit 0          | 5, 3       |
//   | 3     | back-projected object point of entry 1     | 5, 3       |
//   | 4     | measurement of the running measuring mode  | 5, 3       |
//   | 5     | suggestion                                 | 3, 6       |
//   | 6     | photo overlays (principal point)           | 6, 4       |
//   | 7     | epipolar lines (a line style)              |            |

#include "gui/common/VxDrawStyles.h"

namespace VxMeasureDrawStyles {

enum Entry : int {
  ImageMeasurement = 1,
  FlaggedImageMeasurement = 2,
  BackProjectedPoint = 3,
  Measurement = 4,
  Suggestion = 5,
  PhotoOverlay = 6,
  EpipolarLines = 7,
};

// The symbol style of entries 1 to 6; null for any other entry.
const VxDrawSymbolStyle* Symbol(int entry);
// Entry 7.
VxDrawLineStyle EpipolarLine();

}  // namespace VxMeasureDrawStyles
