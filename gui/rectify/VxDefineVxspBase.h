#pragma once
// What the dialogs that define a rectification plane by measurements on one
// photo share, without their widgets: the working plane, the photo, the
// camera whose distortion is compensated, the number the next measurement
// gets and the plane-definition control on the measuring object's stack.
// Each kind of definition adds its computation (Calc) and its reaction to a
// measurement; the dialog binds its widgets and refreshes them from the
// change handler.

#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"

#include <functional>

class VxCamera;
class VxMeasureControl;
class VxMeasureGUI;
class VxPhoto;
class VxProject;

class VxDefineVxspBase : public LinkHdl {
 public:
  VxDefineVxspBase();
  virtual ~VxDefineVxspBase();
  VxDefineVxspBase(const VxDefineVxspBase&) = delete;
  VxDefineVxspBase& operator=(const VxDefineVxspBase&) = delete;

  VxMeasureGUI* GetMeasure() const { return m_pMeasure; }
  // The measuring object's project; null without one.
  VxProject* GetProject() const;
  // The own control while it is on the stack.
  VxMeasureControl* GetOwnControl() const { return m_Control.GetControl(); }
  // Takes the own control off the stack without deleting measurement lists.
  void RemoveOwnControl() { m_Control.Remove(false); }

  // Called after every change the dialog shows.
  void SetChangeHandler(std::function<void()> handler) { m_Changed = std::move(handler); }
  // Called when a measurement chose the photo (the combo follows).
  void SetPhotoHandler(std::function<void(VxPhoto*)> handler) { m_PhotoChosen = std::move(handler); }

  VxPhoto* GetPhoto() const { return m_pPhoto; }
  // The number the next measurement gets; assigning it tells the control
  // (without its notification).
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

  // Takes the photo (null: none) as the definition's own way says.
  virtual void SelectPhoto(VxPhoto* photo) = 0;
  // The definition's computation on the photo.
  virtual void Calc() = 0;
  int GetStatus() const { return m_Plane.GetStatus(); }
  // A measurement of the current number on the photo.
  bool CanDelete() const;
  // A digital photo.
  bool CanLoadImage() const;
  // Shows the photo in its image window.
  void LoadImage();

  VxCalcVxspTrafoGUI& Plane() { return m_Plane; }

  // The control's next number changed: the measuring object's next number.
  int LnkHdlMeasId(void* control);

 protected:
  // Binds the measuring object, pushes a plane-definition control (numbers
  // from first, wrapping after highest; 0: no limit) with the links given
  // (an unset link stays unbound) and the own measure-id link, switches the
  // digitizer on, takes the measuring object's next number and the
  // distortion switch from the settings. False without a measuring object
  // with a project (nothing pushed).
  bool PushDefinitionControl(VxMeasureGUI* measure, unsigned first, unsigned highest, const Link& measureLink,
                             const Link& resultLink = Link());
  void Changed();
  // Tells the dialog that a measurement chose the photo.
  void PhotoChosen(VxPhoto* photo);
  // The first measurement without a photo: selects the photo it was taken
  // on and tells the dialog. The photo; null when the control has none.
  VxPhoto* ChooseMeasuredPhoto();
  // The plane's suggestion for the next number, when it has one.
  void ProposeNextNumber();

  VxMeasureGUI* m_pMeasure = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  const VxCamera* m_pCamera = nullptr;
  VxCalcVxspTrafoGUI m_Plane;
  VxMeasureControlOwner m_Control;
  unsigned m_nPointNumber = 1;

 private:
  std::function<void()> m_Changed;
  std::function<void(VxPhoto*)> m_PhotoChosen;
};
