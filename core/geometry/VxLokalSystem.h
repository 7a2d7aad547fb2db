#pragma once
// VxLokalSystem: a project's object coordinate system defined through model
// points instead of control points. The origin point receives the origin
// coordinates; the direction from the first to the second definition point
// becomes the axis of the axis mode; the third definition point fixes the
// coordinate plane of the plane mode; up to three measured distances between
// model points fix the scale. VxTrafo3d::CalcByLocalSystem turns a definition
// into a similarity transformation.

#include <cstdint>
#include <iosfwd>

#include "core/base/Link.h"
#include "core/geometry/VxTrafo3d.h"

class VxParser;
class VxPointList;
class VxReaderObject;

class VxLokalSystem : public LinkHdl {
 public:
  enum : int32_t { AxisX = 1, AxisY = 2, AxisZ = 3 };
  enum : int32_t { PlaneXY = 4, PlaneYZ = 5, PlaneXZ = 6 };

  // A measured distance; defined when either id is nonzero.
  struct Distance {
    unsigned int m_nPointA = 0;
    unsigned int m_nPointB = 0;
    double m_dLength = 0;
  };

  VxLokalSystem() = default;
  VxLokalSystem(const VxLokalSystem&) = default;
  VxLokalSystem& operator=(const VxLokalSystem&) = default;
  virtual ~VxLokalSystem();

  // Whether id is the first, second or third definition point.
  bool IsUsedInDef(unsigned int id) const;
  // Proposes the first three points of the list: the first becomes the
  // first definition point and the origin point, the second the second, the
  // third the third. True with three points or more; with fewer the ids are
  // set as far as points exist. False for a null list. Modes, origin
  // coordinates and distances stay.
  bool Suggest(const VxPointList* points);
  // Replaces a plane mode that does not contain the axis of the axis mode:
  // X with YZ and Y with XZ get XY, Z with XY gets YZ.
  void AdjustPlanebyAxisMode();
  // Checks the definition and on failure writes the first fault found into
  // status: 3 a distance from a point to itself, 4 definition points not
  // distinct, 6 a distance of length 0, 2 a definition or origin point (or,
  // with requireScale, a distance point) missing from the list (checked
  // only with a list), 6 no distance although requireScale. On success the
  // status is left alone. The modes are not checked.
  bool IsValid(eTrafo3DStatus& status, const VxPointList* points, bool requireScale) const;

  // Reads the eighteen values behind the keyword: axis mode, first and
  // second definition id, plane mode, third definition id, origin id (int
  // tokens), origin X, Y, Z (numbers), then per distance the two ids and the
  // length. The first value is current on entry; the reader advances
  // between the values and leaves the last one current, as a handler of a
  // keyword without a block does. A wrong token raises the parser status;
  // the values read before it stay. Returns 1.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);
  // Writes the values in the same order on six lines; the second line ends
  // with a blank, the last one without a line end (the caller writes the
  // keyword before and the line end after).
  std::ostream& Write(std::ostream& os) const;

  int32_t m_nAxisMode = AxisX;  // axis from the first to the second point
  unsigned int m_nFirstId = 0;
  unsigned int m_nSecondId = 0;
  int32_t m_nPlaneMode = PlaneXY;  // plane that holds the three points
  unsigned int m_nThirdId = 0;
  unsigned int m_nOriginId = 0;
  double m_dOriginX = 0;
  double m_dOriginY = 0;
  double m_dOriginZ = 0;
  Distance m_Distance[3];
};
