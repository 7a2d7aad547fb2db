#pragma once
// What the plane-by-circle dialog does, without its widgets: a plane of one
// photo from a circle of known diameter whose rim is measured there (at
// least five points, fitted by an ellipse). It pushes a plane-definition
// control, follows the photo's measurement list, recomputes after every
// change and knows what the buttons may do. The dialog binds its widgets to
// it and refreshes them from the change link.

#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"
#include "core/base/VxStandardNotifier.h"
#include "core/base/VxUnits.h"

#include <QString>

#include <functional>

class VxCamera;
class VxMeasureControl;
class VxMeasureGUI;
class VxPhoto;
class VxProject;

// The diameter field: "%f " and the unit in brackets; reading takes the
// leading number (0 without one).
QString VxCircleDiameterText(double diameter, eVxUnit unit);
double VxReadCircleDiameter(const QString& text);

class VxDefineVxspByCircle : public LinkHdl {
 public:
  VxDefineVxspByCircle();
  ~VxDefineVxspByCircle();
  VxDefineVxspByCircle(const VxDefineVxspByCircle&) = delete;
  VxDefineVxspByCircle& operator=(const VxDefineVxspByCircle&) = delete;

  // Binds the measuring object, pushes the plane-definition control (first
  // number 1, no highest), switches the digitizer on, proposes the next
  // number and takes the distortion switch from the settings. Nothing
  // without a measuring object with a project.
  void Start(VxMeasureGUI* measure);
  VxMeasureGUI* GetMeasure() const { return m_pMeasure; }
  VxProject* GetProject() const;
  // The own control while it is on the stack.
  VxMeasureControl* GetOwnControl() const { return m_Control.GetControl(); }
  void RemoveOwnControl() { m_Control.Remove(false); }

  // Called after every change the dialog shows.
  void SetChangeHandler(std::function<void()> handler) { m_Changed = std::move(handler); }
  // Called when a measurement chose the photo (the combo follows).
  void SetPhotoHandler(std::function<void(VxPhoto*)> handler) { m_PhotoChosen = std::move(handler); }

  // Empties the previous photo's measurement list, takes the photo (null:
  // none), recomputes and follows its measurement list. A photo with a
  // camera chooses that camera (SetCamera).
  void SelectPhoto(VxPhoto* photo);
  VxPhoto* GetPhoto() const { return m_pPhoto; }

  void SetDiameter(double diameter);
  double GetDiameter() const { return m_dDiameter; }
  // The number the next measurement gets; assigning it tells the control.
  unsigned GetPointNumber() const { return m_nPointNumber; }
  void SetPointNumber(unsigned number);
  // One up (steps > 0) or down, never below 1.
  void StepPointNumber(int steps);

  // The camera whose distortion the plane compensates; a photo without
  // camera gets it. Recomputes.
  void SetCamera(const VxCamera* camera);
  const VxCamera* GetCamera() const { return m_pCamera; }
  // "Mit Verzeichnung": the setting for the next planes and this plane's
  // flag. Recomputes.
  void SetDistortion(bool on);
  bool GetDistortion() const { return m_Plane.GetDistortCameraFlag(); }

  // The fit with the photo's measurements and the diameter.
  void Calc();
  int GetStatus() const { return m_Plane.GetStatus(); }
  QString StatusText() const;
  bool CanAccept() const { return m_pPhoto && GetStatus() == CalcVxspOk; }
  bool CanDelete() const;
  bool CanLoadImage() const;

  // Removes the measurement with the current number; its object point
  // loses the plane-definition mark.
  void DeletePoint();
  void LoadImage();
  // With status 0: a copy of the plane under a new number, active, on the
  // photo; the log written; the project modified. Then, and on every other
  // outcome, the ellipses leave the photos. Whether a plane was stored.
  bool Accept(const QString& name);
  // Removes the fitted ellipses from every photo of the project.
  void RemoveEllipses();

  VxCalcVxspTrafoGUI& Plane() { return m_Plane; }

  // --- links of the control and of the measurement list
  int LnkHdlMeasure(void* control);
  int LnkHdlMeasId(void* control);
  int LnkHdlMeasureList(void* event);

 private:
  void Changed();
  void ProposeNextNumber();

  VxMeasureGUI* m_pMeasure = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  const VxCamera* m_pCamera = nullptr;
  VxCalcVxspTrafoGUI m_Plane;
  VxMeasureControlOwner m_Control;
  VxObserver m_MeasureObserver;
  double m_dDiameter = 1.0;
  unsigned m_nPointNumber = 1;
  bool m_bBusy = false;
  std::function<void()> m_Changed;
  std::function<void(VxPhoto*)> m_PhotoChosen;
};
