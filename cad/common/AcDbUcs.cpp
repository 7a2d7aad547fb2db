/*
 * Reads and sets the host's current UCS, converts points between it and the world, and reads the
 * camera of the current viewport. The UCS is state of the host, so a change made here also affects
 * later point conversions. Setting it from a plane ends in setting it from a normal, and both
 * forms of point conversion share one helper around acedTrans. View direction and twist are
 * computed from the camera that the reading function returns.
 */
#include "cad/common/AcDbUcs.h"

#include <cmath>

#include "cadhost/arx/aced.h"
#include "cadhost/arx/acgs.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/db/GeConvert.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPlane.h"

AcDbTemporaryWcs::AcDbTemporaryWcs() {
  // Saving has to come first: after the switch it would record the world system, and the
  // destructor would bring back that instead of the user's UCS.
  SaveUcs();
  AcDbSetWcs();
}

AcDbTemporaryWcs::~AcDbTemporaryWcs() { RestoreUcs(); }

void AcDbTemporaryWcs::SaveUcs() { acdbUcsMatrix(mSaved); }

void AcDbTemporaryWcs::RestoreUcs() { acedSetCurrentUCS(mSaved); }

bool AcDbTemporaryWcs::IsSavedUcsNotWorld() const { return !mSaved.isEqualTo(AcGeMatrix3d::kIdentity); }

void AcDbGetCurrentUcs(AcGeMatrix3d& ucs) { acedGetCurrentUCS(ucs); }

void AcDbSetCurrentUcs(const AcGeMatrix3d& ucs) { acedSetCurrentUCS(ucs); }

void AcDbSetWcs() { acedSetCurrentUCS(AcGeMatrix3d::kIdentity); }

AcGeVector3d AcDbGetUcsZAxis(AcGeVector3d& zAxis) {
  AcGeMatrix3d ucs;
  acdbUcsMatrix(ucs);
  // Subtracting the image of the origin removes the translation and leaves a direction: for an
  // unrotated UCS at (5, 0, 0) this is (5, 0, 1) - (5, 0, 0) = (0, 0, 1).
  zAxis = ucs * AcGePoint3d(0, 0, 1) - ucs * AcGePoint3d(0, 0, 0);
  return zAxis;
}

bool AcDbSetUcsFromNormal(const AcGePoint3d& origin, const AcGeVector3d& zAxis) {
  // The host takes unit axes only; a normal of any length stands for its
  // direction.
  const AcGeVector3d z = zAxis.normal();
  VxVector3d ax, ay;
  ArbAxisAlg(cadhost::ToVx(z), ax, ay);
  AcGeMatrix3d ucs;
  ucs.setCoordSystem(origin, cadhost::ToAcGe(ax), cadhost::ToAcGe(ay), z);
  acedSetCurrentUCS(ucs);
  return true;
}

bool AcDbSetUcsFromPlane(const VxPlane* plane) {
  if (!plane) return false;
  // The world origin's projection onto the plane; the plane's normal need
  // not be a unit vector.
  const AcGeVector3d normal(plane->A(), plane->B(), plane->C());
  if (normal.isZeroLength()) return false;
  const AcGePoint3d origin = AcGePoint3d::kOrigin - normal.normal() * plane->Dist(0, 0, 0);
  return AcDbSetUcsFromNormal(origin, normal);
}

void AcGeArbitraryAxis(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis) {
  constexpr double kLimit = 1.0 / 64.0;
  // Close to world Z the product Z x N would nearly vanish, so world Y is used there. The limit is
  // compared with the raw components, so the normal should be a unit vector. (0, 0, 1) gives x =
  // (1, 0, 0) and y = (0, 1, 0); (1, 0, 0) takes the other branch and gives x = (0, 1, 0) and y =
  // (0, 0, 1).
  if (std::fabs(normal.x) < kLimit && std::fabs(normal.y) < kLimit)
    xAxis = AcGeVector3d(0, 1, 0).crossProduct(normal);
  else
    xAxis = AcGeVector3d(0, 0, 1).crossProduct(normal);
  xAxis.normalize();
  yAxis = normal.crossProduct(xAxis);
  yAxis.normalize();
}

namespace {

AcGePoint3d translate(const AcGePoint3d& point, int from, int to) {
  resbuf rbFrom{}, rbTo{};
  rbFrom.restype = rbTo.restype = RTSHORT;
  rbFrom.resval.rint = static_cast<short>(from);
  rbTo.resval.rint = static_cast<short>(to);
  const ads_point in = {point.x, point.y, point.z};
  ads_point out = {point.x, point.y, point.z};
  // Code 0 is the world and 1 the UCS; the 0 after them marks a point rather than a displacement,
  // so the UCS origin counts. On failure the caller gets the point back unconverted.
  if (acedTrans(in, &rbFrom, &rbTo, 0, out) != RTNORM) return point;
  return {out[0], out[1], out[2]};
}

AcGePoint3d gUcsToWcsResult;
AcGePoint3d gWcsToUcsResult;

}  // namespace

const AcGePoint3d& AcEdUcsToWcs(const AcGePoint3d& point) {
  gUcsToWcsResult = translate(point, 1, 0);
  return gUcsToWcsResult;
}

const AcGePoint3d& AcEdWcsToUcs(const AcGePoint3d& point) {
  gWcsToUcsResult = translate(point, 0, 1);
  return gWcsToUcsResult;
}

void AcEdUcsToWcsInPlace(AcGePoint3d& point) { point = translate(point, 1, 0); }

void AcEdWcsToUcsInPlace(AcGePoint3d& point) { point = translate(point, 0, 1); }

double AcGeMatrixEdgeLength(const AcGeMatrix3d& matrix) {
  // The images of the unit cube's corners; the edge from (0,1,0) to (0,1,1).
  AcGePoint3d corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = matrix * AcGePoint3d(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  // Bit 0 of the index is x, bit 1 is y and bit 2 is z, so 2 is (0, 1, 0) and 6 is (0, 1, 1). A
  // matrix that only scales z by 3 gives 3.
  return corners[2].distanceTo(corners[6]);
}

bool AcGsGetCurrentViewParameters(AcGePoint3d* position, AcGePoint3d* target, AcGeVector3d* upVector,
                                  double* fieldWidth, double* fieldHeight) {
  int viewport = 0;
  resbuf* list = nullptr;
  if (acedVports(&list) == RTNORM) {
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
      if (rb->restype == RTSHORT) {
        viewport = rb->resval.rint;
        break;
      }
  }
  acutRelRb(list);
  AcGsManager* manager = acgsGetGsManager();
  if (!manager) return false;
  AcGsKernelDescriptor descriptor;
  descriptor.addRequirement(AcGsKernelDescriptor::k3DDrawing);
  AcGsGraphicsKernel* kernel = manager->acquireGraphicsKernel(descriptor);
  if (!kernel) return false;
  AcGsView* view = kernel->createView();
  bool read = false;
  if (view && acgsGetViewParameters(viewport, view)) {
    if (position) *position = view->position();
    if (target) *target = view->target();
    if (upVector) *upVector = view->upVector();
    if (fieldWidth) *fieldWidth = view->fieldWidth();
    if (fieldHeight) *fieldHeight = view->fieldHeight();
    read = true;
  }
  // The view goes back to the kernel that created it before that kernel is released, also when
  // reading failed; the outputs are then untouched.
  if (view) kernel->deleteView(view);
  manager->releaseGraphicsKernel(kernel);
  return read;
}

bool AcGsGetViewDirectionAndTwist(AcGeVector3d* direction, double* twist) {
  AcGePoint3d position, target;
  AcGeVector3d up;
  if (!AcGsGetCurrentViewParameters(&position, &target, &up, nullptr, nullptr)) return false;
  const AcGeVector3d dir = (position - target).normal();
  if (direction) *direction = dir;
  if (twist) {
    AcGeVector3d turned = up;
    // Turned by -90 degrees about the direction, the up vector points to the right of the view.
    // Seen from above with up (0, 1, 0) it becomes (1, 0, 0), which equals the perpendicular of
    // (0, 0, 1), so the twist is 0.
    turned.rotateBy(-M_PI / 2, dir);
    *twist = -turned.angleTo(dir.perpVector(), dir);
  }
  return true;
}
