#pragma once
// A point of the data model used as a 2D position (for instance the screen
// position of a photo), with a keyword text form of its own: X and Y.

#include "core/model/VxPoint.h"

#include <iosfwd>

class VxReaderObject;

class VxPosition : public VxPoint {
 public:
  VxPosition() = default;
  // X and Y set, every other field zero.
  VxPosition(double x, double y) : VxPoint(0, x, y) {}
  VxPosition(const VxPosition& other) = default;
  VxPosition& operator=(const VxPosition& other) = default;

  // Two numbers, X and Y.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;
};
