#pragma once
// VxMeasureResult: the last 3D result of the measuring context: the raw
// object point as computed, the processed point the user receives
// (projected onto a plane and rounded to a grid when the project asks for
// it) and the accuracy figures of the computation.
//
// The processing switches are not kept here but in the measuring settings of
// the owner's project (MEAS_PROCESS, MEAS_PROJECT, MEAS_PLANEID,
// MEAS_ROUNDING, MEAS_ROUND_X/Y/Z), so they are saved with the project and
// shared by every view of the result. Without a project the getters give 0
// and the setters do nothing.

#include "core/model/VxPoint.h"

class VxProject;
class VxVirtualDigitizer;

class VxMeasureResult {
 public:
  // Zero points and figures; owner is the measuring context's digitizer
  // set (not owned, may be null), through which the project is reached.
  explicit VxMeasureResult(VxVirtualDigitizer* owner);
  // Everything, the owner included.
  VxMeasureResult(const VxMeasureResult& other) = default;
  VxMeasureResult& operator=(const VxMeasureResult& other) = default;
  virtual ~VxMeasureResult();

  // --- processing settings of the owner's project; each setter stores
  // the value and processes the raw value again
  // Non-zero: GetValue gives the processed value.
  int IsProcessMode() const;
  void SetProcessMode(int on);
  // Non-zero: project onto the plane GetProjectPlane of the project's
  // plane list.
  int IsProjectedMode() const;
  void SetProjectedMode(int on);
  unsigned int GetProjectPlane() const;
  void SetProjectPlane(unsigned int planeId);
  // Non-zero: round X, Y, Z to multiples of their steps (halves away from
  // zero; a step of 0 leaves the coordinate).
  int IsRoundingMode() const;
  void SetRoundingMode(int on);
  double GetRoundX() const;
  double GetRoundY() const;
  double GetRoundZ() const;
  void SetRoundX(double step);
  void SetRoundY(double step);
  void SetRoundZ(double step);

  // --- values
  // Stores the point as raw value and processes it.
  void SetRawValue(const VxPoint& point);
  const VxPoint& GetRawValue() const { return m_RawValue; }
  const VxPoint& GetProcessedValue() const { return m_ProcessedValue; }
  // The processed value in process mode, else the raw value.
  const VxPoint& GetValue() const;

  // Standard deviation of unit weight and of the coordinates (0 when not
  // computed).
  void SetSigma0(double sigma0, double dx, double dy, double dz);
  const double& GetSigma0() const { return m_dSigma0; }
  const double& Get_dx() const { return m_dDx; }
  const double& Get_dy() const { return m_dDy; }
  const double& Get_dz() const { return m_dDz; }
  // True when dx, dy or dz is not 0 (NaN included).
  bool Isdxdydz() const;

 protected:
  // processed = raw; then, with a project, projection and rounding as the
  // settings ask. The processed value is kept up to date in every mode.
  void ProcessValue();

 private:
  VxProject* GetProject() const;

  VxVirtualDigitizer* m_pOwner = nullptr;  // not owned
  VxPoint m_RawValue;
  VxPoint m_ProcessedValue;
  double m_dSigma0 = 0.0;
  double m_dDx = 0.0;
  double m_dDy = 0.0;
  double m_dDz = 0.0;
};
