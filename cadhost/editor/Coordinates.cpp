// Coordinate systems of the editor: the document's UCS, acedTrans between
// WCS, UCS, the view (DCS) and entity systems (ECS), acdbUcs2Ecs.
#include <cmath>

#include "cadhost/arx/aced.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbtext.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/Editor.h"

namespace cadhost {

namespace {

// The normal of an entity's own coordinate system; the world z axis for
// kinds drawn in world coordinates.
AcGeVector3d entityNormal(const AcDbEntity& e) {
  // The cast gives null for an entity of another kind, so the tests run on until one fits.
  if (const auto* c = AcDbCircle::cast(&e)) return c->normal();
  if (const auto* a = AcDbArc::cast(&e)) return a->normal();
  if (const auto* p = AcDbPolyline::cast(&e)) return p->normal();
  if (const auto* p = AcDb2dPolyline::cast(&e)) return p->normal();
  if (const auto* t = AcDbText::cast(&e)) return t->normal();
  if (const auto* b = AcDbBlockReference::cast(&e)) return b->normal();
  return AcGeVector3d::kZAxis;
}

// The view's system: z towards the camera, y along the up vector, origin
// at the target.
AcGeMatrix3d viewToWorld(const ViewportRecord& view) {
  AcGeVector3d z = view.position - view.target;
  // A camera that sits on its target has no direction; looking down the world z axis stands in for
  // it.
  z = z.isZeroLength() ? AcGeVector3d::kZAxis : z.normal();
  AcGeVector3d x = view.up.crossProduct(z);
  // An up vector that is zero or parallel to the line of sight gives no x axis, so a perpendicular
  // is taken instead.
  if (x.isZeroLength()) x = z.perpVector();
  x.normalize();
  // Taking y from z and x keeps the axes at right angles even when the up vector is tilted. A
  // camera at (0, 0, 10) over the origin with up (0, 1, 0) gives x = (1, 0, 0) and y = (0, 1, 0).
  const AcGeVector3d y = z.crossProduct(x);
  return AcGeMatrix3d().setCoordSystem(view.target, x, y, z);
}

// The system a resbuf of acedTrans names, as its matrix to the world.
bool systemToWorld(const Editor& editor, const resbuf* rb, AcGeMatrix3d& toWorld) {
  if (!rb) return false;
  switch (rb->restype) {
    case RTSHORT:
      switch (rb->resval.rint) {
        case 0: toWorld = AcGeMatrix3d::kIdentity; return true;
        case 1: toWorld = editor.ucs(); return true;
        case 2: toWorld = viewToWorld(editor.viewport()); return true;
        default: return false;
      }
    case RTENAME: {
      AcDbObjectId id;
      acdbGetObjectId(id, rb->resval.rlname);
      const auto* entity = AcDbEntity::cast(ObjectAccess::find(static_cast<std::uint64_t>(id.asOldId())));
      // The name must lead to an entity; an object of another kind has no system here.
      if (!entity) return false;
      toWorld = AcGeMatrix3d::planeToWorld(entityNormal(*entity));
      return true;
    }
    case RT3DPOINT: {
      const AcGeVector3d n(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
      // The normal may have any length except zero, since it is scaled to one below.
      if (n.isZeroLength()) return false;
      toWorld = AcGeMatrix3d::planeToWorld(n.normal());
      return true;
    }
    default: return false;
  }
}

void convert(const AcGeMatrix3d& m, const ads_point in, int displacement, ads_point out) {
  // The result is gathered here first, so in and out may be the same array.
  double r[3];
  // A displacement is a direction and leaves out the translation in column 3. With a pure shift of
  // (5, 0, 0), the point (1, 2, 3) becomes (6, 2, 3) but the displacement stays (1, 2, 3).
  for (int i = 0; i < 3; ++i)
    r[i] = m.entry[i][0] * in[0] + m.entry[i][1] * in[1] + m.entry[i][2] * in[2] + (displacement ? 0.0 : m.entry[i][3]);
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}

// Unit, perpendicular, right-handed axes and an affine last row.
bool isCoordinateSystem(const AcGeMatrix3d& m) {
  constexpr double tol = 1e-9;
  AcGeVector3d axis[3];
  for (int c = 0; c < 3; ++c) axis[c].set(m.entry[0][c], m.entry[1][c], m.entry[2][c]);
  // Comparing each axis with the next, (c + 1) % 3, covers the pairs 0-1, 1-2 and 2-0.
  for (int c = 0; c < 3; ++c)
    if (std::fabs(axis[c].length() - 1) > tol || std::fabs(axis[c].dotProduct(axis[(c + 1) % 3])) > tol) return false;
  // For unit axes at right angles this product is close to 1 or -1; a negative one means a
  // mirrored system. The last row is compared exactly, without the tolerance.
  return axis[0].crossProduct(axis[1]).dotProduct(axis[2]) > 0 && m.entry[3][0] == 0 && m.entry[3][1] == 0 &&
         m.entry[3][2] == 0 && m.entry[3][3] == 1;
}

}  // namespace

}  // namespace cadhost

using cadhost::currentEditor;
using cadhost::Editor;

Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs) {
  Editor* editor = currentEditor();
  if (!editor) return Acad::eNoDatabase;
  ucs = editor->ucs();
  return Acad::eOk;
}

Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs) {
  Editor* editor = currentEditor();
  if (!editor) return Acad::eNoDatabase;
  // A refused matrix leaves the current UCS in force.
  if (!cadhost::isCoordinateSystem(ucs)) return Acad::eInvalidInput;
  editor->setUcs(ucs);
  return Acad::eOk;
}

bool acdbUcsMatrix(AcGeMatrix3d& ucs, AcDbDatabase* database) {
  Editor* editor = currentEditor();
  if (!editor) return false;
  if (!database) database = acdbHostApplicationServices()->workingDatabase();
  // The UCS belongs to the editor's own drawing; any other database gets the identity, and the
  // call still succeeds.
  ucs = database == &editor->host().drawing() ? editor->ucs() : AcGeMatrix3d::kIdentity;
  return true;
}

int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result) {
  Editor* editor = currentEditor();
  AcGeMatrix3d fromWorld, toWorld;
  if (!editor || !point || !result || !cadhost::systemToWorld(*editor, from, fromWorld) ||
      !cadhost::systemToWorld(*editor, to, toWorld))
    return RTERROR;
  // The product works from right to left: out of the source system into the world, then into the
  // target system. From a UCS with its origin at (10, 0, 0) and world axes, the point (1, 0, 0)
  // arrives in the world as (11, 0, 0). The result is written only when both systems are known.
  cadhost::convert(toWorld.inverse() * fromWorld, point, displacement, result);
  return RTNORM;
}

int acdbUcs2Ecs(const ads_point point, ads_point result, const ads_point normal, int displacement) {
  resbuf from{};
  from.restype = RTSHORT;
  // Number 1 is the current UCS in systemToWorld.
  from.resval.rint = 1;
  resbuf to{};
  to.restype = RT3DPOINT;
  // A missing normal becomes the zero vector, which systemToWorld refuses, so the caller gets
  // RTERROR.
  for (int i = 0; i < 3; ++i) to.resval.rpoint[i] = normal ? normal[i] : 0.0;
  return acedTrans(point, &from, &to, displacement, result);
}
