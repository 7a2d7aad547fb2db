#pragma once
// The editor's view and user coordinate system as a drawing file keeps
// them: the active viewport (target, view direction, field height and
// aspect, twist) and the UCS (origin and axes, in the active viewport and
// the header variables $UCSORG, $UCSXDIR, $UCSYDIR).

#include "cadhost/arx/acge.h"

namespace cadhost::dxf {

struct DrawingView {
  AcGePoint3d position{0, 0, 1};
  AcGePoint3d target{0, 0, 0};
  AcGeVector3d up{0, 1, 0};
  double width = 100;
  double height = 100;
  AcGePoint3d ucsOrigin{0, 0, 0};
  AcGeVector3d ucsX{1, 0, 0};
  AcGeVector3d ucsY{0, 1, 0};
};

// The twist of the view about its direction: the angle from the up vector
// the direction has by the arbitrary-axis rule to the view's up vector.
double viewTwist(const DrawingView& view);
// The up vector of a view direction turned by the twist.
AcGeVector3d upOfTwist(const AcGeVector3d& direction, double twist);

}  // namespace cadhost::dxf
