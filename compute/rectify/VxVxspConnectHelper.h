#pragma once
// VxVxspConnectHelper: ties a rectification plane without link to object
// space (a plane defined by distances or by parallel lines, whose
// plane-to-object matrix is the identity) to the project's coordinate system.
//
// The user marks object points of the project (flag bits 1, 2 or 4) and
// measures the same points, in the same order, in the rectified photo through
// the connect control (mode 9). The i-th marked point pairs with the
// measurement numbered i. A plane is fitted through the object points, a
// plane system with the plane at z = 0 is built on its first three points,
// and a 2D Helmert transformation from the plane's own coordinates into that
// system is estimated. SetTrafo writes the result into the trafo.
//
// The dialog drives the object through the link handlers: measurements of the
// connect control, changes of the project's point list, 3D results measured
// in other rectified photos, and removals from the object-point and
// plane-point lists it shows. The change link is called after every
// recomputation. The measuring context must have a project.

#include <map>

#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPointList.h"

class VxMeasure;
class VxMeasureControl;
class VxPhoto;
class VxVxspTrafo;

class VxVxspConnectHelper : public VxCalcPlane, public LinkHdl {
 public:
  // The flag bits that mark a project point for the connection.
  static constexpr int MarkMask = 1 | 2 | 4;
  // The mark a point measured in another rectified photo receives.
  static constexpr int MeasuredMark = 2;

  // Unbound; the object- and plane-point observers watch the own lists.
  VxVxspConnectHelper();
  // Detaches the observers and takes the connect control off the stack,
  // also when another task's control covers it.
  ~VxVxspConnectHelper() override;
  VxVxspConnectHelper(const VxVxspConnectHelper&) = delete;
  VxVxspConnectHelper& operator=(const VxVxspConnectHelper&) = delete;

  // Binds the context, the photo and its trafo, watches the project's
  // point list, pushes the connect control (mode 9 for the photo) and
  // clears the marks of all project points. Nothing happens without a
  // context with a project, a photo or a trafo.
  void Init(VxMeasure* measure, VxPhoto* photo, VxVxspTrafo* trafo);

  // Estimates the connection from the current lists; returns IsConnected.
  bool CalcTransform();
  // After a successful CalcTransform: the trafo's rectification matrix
  // becomes Helmert * itself, its plane-to-object matrix plane matrix *
  // itself. False, the trafo untouched, when not connected.
  bool SetTrafo();

  bool IsConnected() const { return m_bConnected; }
  VxMeasure* GetMeasure() const { return m_pMeasure; }
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  // The connect control while it is on the stack; null otherwise.
  VxMeasureControl* GetOwnControl() const { return m_Control.GetControl(); }
  VxVxspTrafo* GetTrafo() const { return m_pTrafo; }
  // The marked project points, numbered 1, 2, 3 ... in project order.
  VxPointList* GetObjectPoints() { return &m_ObjectPoints; }
  // The photo's measurements in the plane's own coordinates, with their
  // Helmert residuals (dx, dy) after a computation.
  VxPointList* GetVxspPoints() { return &m_VxspPoints; }
  // The Helmert transformation and its residual statistics.
  const VxCalcTrafo2D& GetEstimator() const { return m_Estimator; }
  // Plane system of the object points -> object coordinates.
  const VxMatrix& GetPlaneMatrix() const { return m_PlaneMatrix; }
  // The project id of an object point's sequence number; 0 when unknown.
  unsigned int GetProjectId(unsigned int sequence) const;
  // Called with this object after every recomputation.
  void SetChangeLink(const Link& link) { m_ChangeLink = link; }

  // --- link handlers
  // A measurement of the connect control: collect the plane points and
  // recompute; 0 while a measurement is being removed.
  int LnkHdlMeasure(void* measure);
  // A change of the project's point list: collect and recompute.
  int LnkHdlVxPoint(void* event);
  // A 3D result of the connect control (measured in another rectified
  // photo): a new marked project point. 1.
  int LnkHdlMeasure3D(void* measure);
  // A removal from the object points: the project point loses its marks;
  // the remaining pairs keep their numbers. 1.
  int LnkHdlObject(void* event);
  // A removal from the plane points: the measurement is deleted from the
  // photo and asked for again. 1.
  int LnkHdlVxsp(void* event);

 protected:
  // Rebuilds the object points from the marked project points; their
  // count.
  int Collect3DPoints();
  // Rebuilds the plane points from the photo's measurements. True.
  bool CollectVxspPoints();

 private:
  // Takes the connect control off the stack and stops watching the
  // project.
  void Release();
  // CalcTransform and the change link.
  void Recompute();
  // The steps of CalcTransform after the counts: false on failure.
  bool EstimateConnection();

  VxMeasure* m_pMeasure = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  VxVxspTrafo* m_pTrafo = nullptr;
  VxObserver m_PointObserver;
  VxObserver m_ObjectObserver;
  VxObserver m_VxspObserver;
  bool m_bBusy = false;
  VxCalcTrafo2D m_Estimator;
  VxMatrix m_PlaneMatrix;
  VxPointList m_ObjectPoints;
  VxPointList m_VxspPoints;
  Link m_ChangeLink;
  bool m_bConnected = false;
  // Sequence number of an object point -> id of its project point.
  std::map<unsigned int, unsigned int> m_ProjectIds;
  // The control pushed by Init while it is on the stack.
  VxMeasureControlOwner m_Control;
};
