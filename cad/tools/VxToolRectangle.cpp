/*
 * Asks for three points, completes them to a rectangle and appends it as a face or as a closed 3D
 * polyline. The point list carries the data through the whole command: the prompts fill it, the
 * rectangle class checks it and supplies the fourth corner, and the drawing step reads it. If the
 * check fails, the user chooses what becomes of the three points, and cancelling that question
 * appends nothing.
 */
#include "cad/tools/VxToolRectangle.h"

#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbpolyline.h"
#include "core/base/VxFormatText.h"
#include "core/geometry/VxCadRectangle.h"
#include "core/model/VxPointList.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

// |cos| of the corner angle below which three points make a rectangle.
constexpr double kRectangleTolerance = 0.1;

std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

bool Append(AcDbEntity* entity) {
  if (!entity) return false;
  AcDbConnector connector;
  return connector.AppendToModelSpace(entity, true);
}

// The points of the list as a face (3 or 4 corners) or a closed simple 3D
// polyline.
void AppendPolygon(const VxPointList& points, bool face) {
  if (face) {
    std::vector<VxPoint3d> corners;
    for (int i = 0; i < points.Count(); ++i) {
      const VxPoint* p = points.Get(i);
      corners.emplace_back(p->X, p->Y, p->Z);
    }
    Append(AcDbCreateFaceFromPolygon(corners));
  } else {
    Append(AcDbCreate3dPolyline(&points, AcDb::k3dSimplePoly, true));
  }
}

}  // namespace

void VxRectangle(bool face) {
  CResourceDll guard(VexaToolResources());
  VxPointList points;
  AcGePoint3d previous;
  for (int i = 1; i <= 3; ++i) {
    const std::string prompt = VxFormatText(Text(7042).c_str(), i);
    const AcGePoint3d base = AcEdWcsToUcs(previous);
    AcGePoint3d point;
    if (!AcEdGetPoint(prompt.c_str(), point, i > 1 ? &base : nullptr)) return;
    acutPrintf(" %.3f %.3f %.3f", point.x, point.y, point.z);
    points.Add(new VxPoint(static_cast<unsigned>(i), point.x, point.y, point.z));
    previous = point;
  }
  const VxCadRectangle rectangle(&points, kRectangleTolerance);
  if (rectangle.IsOk()) {
    // The computed corner goes to the end of the list, so the outline runs through points 1, 2, 3
    // and 4 and then back to 1.
    points.Add(new VxPoint(rectangle.GetResult()));
    AppendPolygon(points, face);
    return;
  }
  int choice = 0;
  if (!AcEdGetKeywordIndex(choice, Text(7038).c_str(), Text(7039).c_str())) return;
  // Index 0 stores three separate point entities. Any other choice draws the outline with the
  // three corners at hand, a triangle, as no fourth was added.
  if (choice == 0) {
    for (int i = 0; i < points.Count(); ++i) {
      const VxPoint* p = points.Get(i);
      Append(new AcDbPoint(AcGePoint3d(p->X, p->Y, p->Z)));
    }
  } else {
    AppendPolygon(points, face);
  }
}

void VxRectanglePlane() { VxRectangle(true); }
void VxRectanglePoly() { VxRectangle(false); }

}  // namespace vexatools
