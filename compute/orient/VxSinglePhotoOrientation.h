#pragma once
// VxSinglePhotoOrientation: the exterior orientation of one photo from at
// least four of its image measurements whose points are known in object
// coordinates (spatial resection).
//
// Start values come from the geometry of three well-spread points
// (CalcStartwerte) or from the caller (keepStart); the six parameters are
// then adjusted by least squares on the collinearity equations, with the
// unknowns in the order X0, Y0, Z0, phi, omega, kappa. With R = R(omega,
// phi, kappa) (VxRotAOR.h), d = X - X0 and u = R^T d, an object point
// projects to x = -c u.x / u.z, y = -c u.y / u.z (c the camera constant).
// A result is written into the photo with the update rules of
// VxOrientPhotoUpdate and protocolled in the project's log file.
//
// Every question to the user is a hook (VxOrientHook.h): its base version
// asks the bound Link with this object (DlgPhotoUpdate with a
// VxPhotoUpdateInfo) and answers 0 when unbound. DoEinborMsg first stores
// the status (GetEinborStat).

#include "compute/orient/VxAORData.h"
#include "compute/orient/VxEinbildOrStartwerte.h"
#include "compute/orient/VxOrientHook.h"
#include "compute/orient/VxOrientImoFlags.h"
#include "compute/orient/VxOrientMathHelper.h"
#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/orient/VxOrientProjectUpdate.h"
#include "compute/orient/VxOrientStat.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPointList.h"

class VxPhoto;

class VxSinglePhotoOrientation : public virtual VxOrientProjectUpdate,
                                 public virtual VxAORData,
                                 public VxOrientMathHelper,
                                 public VxOrientPhotoUpdate {
 public:
  // The hooks, in the order of their virtual operations.
  enum Hook : int { HookEinborMsg, HookEinborResult, HookStartValues, HookPhotoUpdate, HookCount };

  explicit VxSinglePhotoOrientation(VxProject* project = nullptr);
  VxSinglePhotoOrientation(const VxSinglePhotoOrientation& other);
  VxSinglePhotoOrientation& operator=(const VxSinglePhotoOrientation& other);
  ~VxSinglePhotoOrientation() override;

  // Start values from the user; front ends offer them before keepStart.
  virtual int DlgStartValues();
  // Stores the status, then tells the user: 10 when a computation starts,
  // the failure status, 0 after a complete orientation.
  virtual int DoEinborMsg(eOrientStat status);
  // The result of the orientation.
  virtual int DlgEinborResult();
  // The photo is oriented and would move farther than ORIENT_UPDATE:
  // update it, and how (mode is in and out)?
  virtual int DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode);
  void SetHookLink(Hook hook, const Link& link);

  // Status 3, no photo, no control points, sigma0 0.
  void VXEinbildOrientierungInit();

  // A null photo is ignored.
  void SetPhoto(VxPhoto* photo);
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  // The object points to use (not owned; usually the project's).
  void SetControlPoints(VxPointList* controls) { m_pControlPoints = controls; }
  VxPointList* GetControlPoints() const { return m_pControlPoints; }

  // The image points: for every image measurement of the photo the flags
  // 0x80, 0x100 and 0x400 and dx, dy, Redu1, Redu2 are cleared, and the
  // measurements with a control point are copied, corrected for the
  // camera's distortion. Returns their number (0 without photo or
  // control points).
  int CreatePointList();
  // Start values from three corner points of the image points: A the
  // lowest-left, B the lowest-right, C the highest-left in one pass. They
  // and their control points a, b, c give the frames M_img and M_obj,
  // T = Tr(-A) M_img M_obj^-1 Tr(a) (Tr a 4 x 4 translation), the centre
  // T n (n the unit normal of the control triangle) and the angles of T.
  // False, the parameters unchanged, with 3 or fewer image points, without
  // three different corners, or for a degenerate triangle.
  bool CalcStartwerte();
  // One adjustment from the current parameters. A non-null photo or
  // control list replaces the stored one. Messages: 7 without photo,
  // else 10, then on failure 3 (fewer than 4 image points with a control
  // point), 5 (a pivot failure, no convergence within 49 solutions,
  // sigma0 > 1.0) or 1 (no finite cofactor matrix). On success the status
  // is 0 without a message, the parameters and the record hold the
  // result, and the photo's used image measurements carry 0x100, their
  // residuals and redundancy numbers. The iteration ends when the squared
  // corrections sum to less than 1e-10; that last correction is not
  // applied.
  bool EinbildOrientierung(VxPhoto* photo = nullptr, VxPointList* controls = nullptr);
  // The complete orientation: the image points, the start values unless
  // keepStart, at most two adjustments (the second from zero angles and
  // the first one's centre), the photo update (within ORIENT_UPDATE or by
  // DlgPhotoUpdate), the oriented flag and the protocol. False when no
  // valid orientation results or the update is refused (photo unchanged,
  // no protocol).
  bool DoEinbildOrientierung(bool keepStart);
  // Status 0 and sigma0 below 1.0.
  bool IsEinborValid() const { return m_Status == Ok && m_dSigma0 < 1.0; }
  eOrientStat GetEinborStat() const { return m_Status; }
  // The standard deviation of an image coordinate after a computation.
  double GetSigma0() const { return m_dSigma0; }
  // The cofactor matrix (6 x 6, X0, Y0, Z0, phi, omega, kappa) of the last
  // successful adjustment; sigma0² Qxx is the parameters' covariance.
  const VxMatrix& GetQxx() const { return m_Qxx; }
  VxEinbildOrStartwerte& GetStartwerte() { return m_Param; }
  const VxEinbildOrStartwerte& GetStartwerte() const { return m_Param; }
  const VxPointList& GetImagePoints() const { return m_ImagePoints; }

  // --- projection and design rows, with the record's rotation, the
  // parameters' centre and the camera constant of the last computation.
  // The object point's image position into the projected point.
  void CalcBiko(VxPoint* objectPoint);
  // 1 / u.z (u.z taken as 1e-8 when it is exactly 0).
  double CalcInvAlpha0(VxPoint* objectPoint);
  // The linearised x and y equations (X0, Y0, Z0, phi, omega, kappa, then
  // the misclosure against the projected point of the last CalcBiko)
  // into row (7 elements). They use the image point's corrected x, y, so
  // they are the exact derivatives where the image point fits.
  void CalcAK_X(VxVector& row, VxPoint* objectPoint, VxPoint* imagePoint);
  void CalcAK_Y(VxVector& row, VxPoint* objectPoint, VxPoint* imagePoint);
  const VxPoint& GetProjectedPoint() const { return m_ProjectedPoint; }

  // Appends the "SINGLE PICTURE ORIENTATION" protocol to the project's log
  // file.
  void WriteEinorLogFile();

 protected:
  int AskHook(Hook hook) { return m_Hooks[hook].Ask(this); }
  // The Gauss-Newton iterations; root receives R^-T of the Cholesky factor
  // R of the last normal matrix (N^-1 = root^T root).
  eOrientStat Adjust(VxMatrix& root, int& used);
  // Residuals, 0x100 and redundancy numbers on the photo's own image
  // measurements, from the final parameters.
  void MarkUsedMeasurements(const VxMatrix& root);
  // u = R^T (X - X0) of an object point.
  VxVector CameraVector(const VxPoint& objectPoint) const;

  VxPhoto* m_pPhoto = nullptr;
  double m_dPrincipalDistance = 0;
  double m_dSigma0 = 0;
  VxEinbildOrStartwerte m_Param;
  eOrientStat m_Status = ErrorLessThanMinEinorPoint;
  VxOrientHook m_Hooks[HookCount];
  VxPoint m_ProjectedPoint;
  VxPointList* m_pControlPoints = nullptr;
  VxPointList m_ImagePoints;
  VxMatrix m_Qxx{6, 6};
};
