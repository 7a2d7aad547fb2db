#pragma once
// What the plane-by-circle dialog does, without its widgets: a plane of one
// photo from a circle of known diameter whose rim is measured there (at
// least five points, fitted by an ellipse). It pushes a plane-definition
// control, follows the photo's measurement list, recomputes after every
// change and knows what the buttons may do. The dialog binds its widgets to
// it and refreshes them from the change link.

#include "core/base/VxStandardNotifier.h"
#include "core/base/VxUnits.h"
#include "gui/rectify/VxDefineVxspBase.h"

#include <QString>

class VxMeasureGUI;
class VxPhoto;

// The diameter field: "%f " and the unit in brackets; reading takes the
// leading number (0 without one).
QString VxCircleDiameterText(double diameter, eVxUnit unit);
double VxReadCircleDiameter(const QString& text);

class VxDefineVxspByCircle : public VxDefineVxspBase {
 public:
  VxDefineVxspByCircle();
  ~VxDefineVxspByCircle() override;
  VxDefineVxspByCircle(const VxDefineVxspByCircle&) = delete;
  VxDefineVxspByCircle& operator=(const VxDefineVxspByCircle&) = delete;

  // Binds the measuring object, pushes the plane-definition control (first
  // number 1, no highest), switches the digitizer on, proposes the next
  // number and takes the distortion switch from the settings. Nothing
  // without a measuring object with a project.
  void Start(VxMeasureGUI* measure);

  // Empties the previous photo's measurement list, takes the photo (null:
  // none), recomputes and follows its measurement list. A photo with a
  // camera chooses that camera (SetCamera).
  void SelectPhoto(VxPhoto* photo) override;

  void SetDiameter(double diameter);
  double GetDiameter() const { return m_dDiameter; }

  // The fit with the photo's measurements and the diameter.
  void Calc() override;
  QString StatusText() const;
  bool CanAccept() const { return m_pPhoto && GetStatus() == CalcVxspOk; }

  // Removes the measurement with the current number; its object point
  // loses the plane-definition mark.
  void DeletePoint();
  // With status 0: a copy of the plane under a new number, active, on the
  // photo; the log written; the project modified. Then, and on every other
  // outcome, the ellipses leave the photos. Whether a plane was stored.
  bool Accept(const QString& name);
  // Removes the fitted ellipses from every photo of the project.
  void RemoveEllipses();

  // --- links of the control and of the measurement list
  int LnkHdlMeasure(void* control);
  int LnkHdlMeasureList(void* event);

 private:
  VxObserver m_MeasureObserver;
  double m_dDiameter = 1.0;
  bool m_bBusy = false;
};
