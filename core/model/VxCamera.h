#pragma once
// VxCamera: the interior orientation of the photos taken with one camera:
// camera constant, principal point and lens distortion.
//
// Adjust turns measured image coordinates (mm in the image plane) into
// distortion-free coordinates reduced to the principal point; InvAdjust turns
// such coordinates back into measured ones. The distortion model is chosen by
// `mode`:
//   0  the system's own radial model (a1, a2, r0 about xh, yh)
//   1  the Zori model of Leica instruments: the radial term about (xh, yh),
//      the result reduced to (xhZori, yhZori)
//   2  the CAP model: radial (a1, a2, a3), tangential (c1, c2) and affine
//      (b1, b2) terms, evaluated at the corrected point (an iteration)
//   3  the pinhole camera without distortion
//
// The inverse of the distorting models starts from a correction table: a
// 781 x 781 grid of Adjust results over the square |x|, |y| < extent, built
// once per distinct set of distortion values in a parallel loop and shared by
// every camera with those values (see VxInvAdjustTable.h). The table answer
// is refined by a few Newton steps on Adjust, so InvAdjust(Adjust(p)) gives p
// back to far below a micrometre. Where the distortion folds back (no single
// measured point), InvAdjust fails rather than answer a point of the fold.
//
// Threads: Adjust and InvAdjust may run on many threads at once, on shared
// cameras as well as on copies. The tables are guarded process-wide; the
// fields of the last inverse (the start of the own model's iteration) sit
// behind a small mutex of each camera. Changing a camera's parameters while
// another thread converts with it is the caller's race.

#include <iosfwd>
#include <mutex>

#include "core/base/VxObject.h"

class VxPoint;
class VxPointList;
class VxReaderObject;
class VxInvAdjustTable;

// The distortion models.
enum eVxCameraMode : int { VxCameraModeVexa = 0, VxCameraModeZori = 1, VxCameraModeCAP = 2, VxCameraModePinhole = 3 };

class VxCamera : public VxListnode, public VxFlag {
 public:
  // The given values; every other parameter, rmax, mode (own model), the
  // flags and the last inverse 0.
  VxCamera(unsigned int id, double c, double xh, double yh, double a1, double a2, double r0, const char* name);
  // All numbers 0, an empty name.
  VxCamera();
  // All 0, then the keyword record (full) or the positional record read at
  // the reader's current token. A broken record raises the parser status.
  VxCamera(VxReaderObject* reader, bool full);
  // An unlinked camera with flags 0, then operator=.
  VxCamera(const VxCamera& other);
  // Copies Id, Name, the fifteen parameters and mode; the flags and the
  // list links stay; the last inverse is cleared.
  VxCamera& operator=(const VxCamera& other);
  VxCamera& Set(const VxCamera& other) { return *this = other; }
  ~VxCamera() override;

  VxCamera* Next() const { return static_cast<VxCamera*>(VxListnode::Next()); }
  VxCamera* Previous() const { return static_cast<VxCamera*>(VxListnode::Previous()); }
  // This camera when its flags share a bit with mask, else the first
  // following camera of its list that does; null when none.
  VxCamera* First(int mask);
  // The same, starting with the following camera.
  VxCamera* Next(int mask) const;

  // Id != 0 and c != 0.
  bool IsValid() const { return GetId() != 0 && c != 0.0; }
  bool IsOldVexa() const { return mode == VxCameraModeVexa; }
  bool IsTs15() const { return mode == VxCameraModeZori; }
  bool IsPinholeCamera() const { return mode == VxCameraModePinhole; }
  void SetPinholeCamera() { mode = VxCameraModePinhole; }
  // Makes a Zori camera: mode 1, rmax 8, xhZori := xhV, yhZori := yhV,
  // cZori := the previous c, c := cNew.
  void SetTs15(double cNew, double xhV, double yhV);
  // |(xhZori, yhZori)| + |(xh, yh)|.
  double GetXhYhRadius() const;
  static double Calc_r(double x, double y);

  // Distortion terms of coordinates reduced to a principal point.
  // a1 (r² - r0²) + a2 (r⁴ - r0⁴); 0 at r = 0.
  double CalcdrA1A2(double r) const;
  double CalcdrA1A2(double x, double y) const;
  // The same without the test for r = 0.
  double Calcd(double x, double y) const;
  // With the a3 (r⁶ - r0⁶) term; 0 at r = 0.
  double CalcdrA1A2A3(double r) const;
  double CalcdrA1A2A3(double x, double y) const;
  // Tangential terms tx, ty.
  void CalcTanDistort(double& tx, double& ty, double x, double y, double r) const;
  // b1 x + b2 y.
  double CalcdrAffin(double x, double y) const;
  // dx = -x e, dy = -y e with e = CalcdrA1A2(x, y); returns e.
  double CalcDistortA1A2(double& dx, double& dy, double x, double y) const;
  // The CAP correction at (x, y); returns dx² + dy².
  double CalcDistortA1A2A3B1B2C1C2(double& dx, double& dy, double x, double y) const;
  // The value of the distortion curve display at (x, y).
  double Calc_drForGraph(double x, double y) const;

  // Measured -> corrected, in place. False (coordinates unchanged) for Id 0,
  // the pinhole and unknown mode codes.
  bool Adjust(double* x, double* y) const;
  bool Adjust(VxPoint* p) const;
  // Every point of the list; false only for a null list.
  bool Adjust(VxPointList* list) const;
  // Corrected -> measured, in place. False (coordinates unchanged) for Id 0
  // and for points outside the correction table's square; the pinhole gives
  // true without a change.
  bool InvAdjust(double* x, double* y) const;
  bool InvAdjust(VxPoint* p) const;
  bool InvAdjust(VxPointList* list) const;
  // Deletes every correction table; tables still in use by a conversion on
  // another thread live until it ends.
  static void DeleteInvAdjustTables();

  // The half size of the table square this camera inverts in: rmax, or
  // when 0, 30 for mode 0, 8 for mode 1 and 0 for every other mode.
  double GetInvAdjustExtent() const;

  // Positional record: number, c (stored as |c|), xh, yh, a1, a2, r0, the
  // quoted name, from the reader's current token on; the last token read
  // is passed, so the block's "}" is current afterwards. rmax := 2.1 r0;
  // the last inverse is cleared. A wrong token raises the parser status
  // (the fields read before it keep their new values). Returns 1.
  int Read(VxReaderObject* reader);
  // Keyword record: registers the keywords of the block on the reader
  // object and processes the block up to its "}". rmax := 2.1 r0 when it
  // is still 0 afterwards. Returns 1.
  int ReadFullData(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;
  std::ostream& WriteFullData(std::ostream& os) const;
  // The line of the bundle engine's camera list, without its line end.
  std::ostream& WriteKavrinFormat(std::ostream& os) const;

  // One line on the debug channel by mode (nothing for unknown codes).
  void DbgPrintf(const char* prefix) const;
  // Adjust and InvAdjust over a 0.5 mm grid of the square ±rmax (±half
  // when rmax is 0), one line per point and the largest differences, on
  // the debug channel.
  void DbgTestInvAdjust(double half) const;

  // The last successful inverse (input and result); all 0 after a copy.
  void GetLastInverse(double* inX, double* inY, double* outX, double* outY) const;

  // Parameters, in record order (lengths in mm).
  double c = 0;                   // camera constant
  double xh = 0, yh = 0;          // principal point
  double a1 = 0, a2 = 0;          // radial coefficients of r² and r⁴
  double r0 = 0;                  // radius of zero radial distortion
  double cZori = 0;               // second camera constant of the Zori model
  double xhZori = 0, yhZori = 0;  // principal point the Zori model reduces to
  double a3 = 0;                  // radial coefficient of r⁶ (CAP)
  double c1 = 0, c2 = 0;          // tangential coefficients (CAP)
  double b1 = 0, b2 = 0;          // affine coefficients (CAP)
  double rmax = 0;                // half size of the correction table's square; 0 = not set
  int mode = VxCameraModeVexa;    // eVxCameraMode, or an unknown code

 private:
  // The CAP correction (dx, dy) at the reduced measured point (X0, Y0).
  void CapCorrection(double X0, double Y0, double* dx, double* dy) const;
  // Adjust with the given model in place of mode.
  bool AdjustAs(int model, double* x, double* y) const;
  // Inversion of the given model by its correction table with Newton
  // refinement.
  bool InvAdjustByTable(int model, double* x, double* y) const;
  // Whether the measured point (mx, my) is the table's answer for the
  // corrected point (tx, ty) under the model.
  bool IsInverseOf(int model, const VxInvAdjustTable& table, double mx, double my, double tx, double ty) const;
  // Inversion of the own radial model by iteration (unknown mode codes).
  bool InvAdjustRadial(double* x, double* y) const;
  void SetLastInverse(double inX, double inY, double outX, double outY) const;
  void ClearLastInverse();

  mutable std::mutex m_LastMutex;
  mutable double m_LastInX = 0, m_LastInY = 0, m_LastOutX = 0, m_LastOutY = 0;
};
