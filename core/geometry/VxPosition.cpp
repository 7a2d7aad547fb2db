/*
 * Reads and writes a point through the base class's text routines with a fixed column table of X
 * and Y, shared by both directions.
 */
#include "core/geometry/VxPosition.h"

#include <ostream>

namespace {

const TVxFormatTable<eVxPointRWMask>& ColumnsXY() {
  static const eVxPointRWMask codes[] = {VxRWX, VxRWY, VxRWEnd};
  static const TVxFormatTable<eVxPointRWMask> table(codes);
  return table;
}

}  // namespace

int VxPosition::Read(VxReaderObject* reader) { return VxPoint::Read(reader, ColumnsXY()); }

std::ostream& VxPosition::Write(std::ostream& os) const { return VxPoint::Write(os, ColumnsXY()); }
