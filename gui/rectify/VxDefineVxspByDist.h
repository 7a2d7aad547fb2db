#pragma once
// What the plane-by-distances dialog does, without its widgets: a plane of
// one photo from a planar quadrangle whose sides and diagonals were measured
// on the object. Five of the six distances are given (the sixth is 0), the
// four corners are measured in the photo as points 1 ... 4 (the control
// numbers them cyclically), and the rectification follows from them.
//
// The status line and OK show the state of the last computation that was
// displayed: choosing the photo computes without showing it, so the start
// text stays until the next edit or measurement.

#include "compute/rectify/VxVxspDist.h"
#include "core/base/VxUnits.h"
#include "gui/rectify/VxDefineVxspBase.h"

#include <QString>

class VxMeasureGUI;
class VxPhoto;
class VxVxspTrafo;

// A distance field: "%.4f " and the unit in brackets.
QString VxDistanceText(double distance, eVxUnit unit);
// The text below the distance pictures.
QString VxDistanceRuleText();

class VxDefineVxspByDist : public VxDefineVxspBase {
 public:
  // The distances start as the last accepted ones.
  VxDefineVxspByDist();
  ~VxDefineVxspByDist() override;

  // The distances of the last OK in this process (all 0 at first).
  static VxVxspDist LastAcceptedDistances();
  static void SetLastAcceptedDistances(const VxVxspDist& distances);

  // Binds the measuring object and pushes the control: corners 1 ... 4,
  // then 1 again. Nothing without a measuring object with a project.
  void Start(VxMeasureGUI* measure);

  const VxVxspDist& GetDistances() const { return m_Dist; }
  // Field i (1 ... 6) or all six; both compute and show.
  void SetDistance(int i, double distance);
  void SetDistances(const VxVxspDist& distances);
  // "Rechteck machen": s3 := s1, s4 := s2, s5 := the diagonal, s6 := 0.
  void MakeRectangle();

  // Empties the previous photo's measurement list, takes the photo and
  // computes without showing the status; a photo with a camera chooses it.
  void SelectPhoto(VxPhoto* photo) override;

  // Computes and shows the status and OK.
  void Calc() override;
  QString StatusText() const { return m_StatusText; }
  bool CanAccept() const { return m_bOkEnabled; }

  // Removes the measurement with the current number and computes.
  void DeletePoint();
  // After the renumbering of the measurements: computes and draws the
  // measurement symbols anew.
  void MeasurementsRenumbered();
  // The corners of an existing plane of the photo become the measurements.
  void TakeOverPlane(VxVxspTrafo* plane);

  // OK: the distances become the last accepted ones and the project is
  // modified; with a photo and status 0 a copy of the plane under a new
  // number, active, on the photo, and the log written. The stored plane;
  // null when none was stored.
  VxVxspTrafo* Accept(const QString& name);

  int LnkHdlMeasure(void* control);

 private:
  void Display();

  VxVxspDist m_Dist;
  QString m_StatusText;
  bool m_bOkEnabled = false;
};
