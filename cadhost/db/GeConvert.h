#pragma once
// Conversions between the CAD interface's AcGe values and the core's 3D
// types. Both matrices multiply column vectors with the translation in the
// last column, so entries copy one to one.

#include "cadhost/arx/acge.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxPoint3d.h"

namespace cadhost {
VxPoint3d ToVx(const AcGePoint3d& p) noexcept;
VxVector3d ToVx(const AcGeVector3d& v) noexcept;
VxAffinMap3d ToVx(const AcGeMatrix3d& m) noexcept;
AcGePoint3d ToAcGe(const VxPoint3d& p) noexcept;
AcGeVector3d ToAcGe(const VxVector3d& v) noexcept;
AcGeMatrix3d ToAcGe(const VxAffinMap3d& m) noexcept;
}  // namespace cadhost
