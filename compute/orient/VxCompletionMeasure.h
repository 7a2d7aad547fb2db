#pragma once
// VxCompletionMeasure: completion measuring. The user measures point after
// point in photos that are oriented already; after each measurement the
// point is intersected forward, its epipolar lines and its position in the
// other photos are shown, and it can be stored as object point and measured
// automatically in further photos.
//
// Attached to a measuring context (SetMeasureClass), it keeps its measure
// control (completion measuring, with its measuring-id, measure, estimate,
// push, pop and terminate handlers) on the context's control stack and
// observes the context's current measurement list (the rays of the current
// point) until it is detached (RemoveFromMeasureClass, destruction). A copy
// has the context but neither control nor observation.
//
// The GUI derives from this class; its operations do nothing here. The
// context must outlive the attachment.

#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/VxStandardNotifier.h"

class VxMeasure;
class VxProject;

class VxCompletionMeasure : public VxObserver, public LinkHdl {
 public:
  VxCompletionMeasure() = default;
  VxCompletionMeasure(const VxCompletionMeasure& other);
  VxCompletionMeasure& operator=(const VxCompletionMeasure& other);
  // RemoveFromMeasureClass.
  ~VxCompletionMeasure() override;

  // A change of the current measurement list: a changed image measurement
  // offers its photo, deletion and renumbering; anything else hides them.
  void Notify(VxNotifyEvent* event) override;

  // --- the GUI's part; nothing here
  virtual void DisplayData() {}
  virtual int NotifyMeasId(unsigned int /*id*/) { return 0; }
  virtual int HideDialog() { return 0; }
  virtual int ShowDialog() { return 0; }
  virtual int TerminateDialog() { return 0; }
  virtual bool CanRunAutoMeasure() { return false; }
  // 0 hides the button.
  virtual void ShowLoadPhotoButtonId(unsigned int /*photoId*/) {}
  virtual void ShowDeleteButton(bool /*show*/) {}
  virtual void ShowRenumberButton(bool /*show*/) {}

  // --- attachment
  // Detaches from the previous context, then pushes the control, enables
  // the digitizers, observes the current measurement list and starts at
  // id 1. Null only detaches.
  void SetMeasureClass(VxMeasure* measure);
  VxMeasure* GetMeasureClass() const { return m_pMeasure; }
  // Pops the control (when it is still on the stack), stops observing and
  // forgets the context.
  void RemoveFromMeasureClass();

  // --- the current point id (the control's assigned id; 0 detached)
  unsigned int SetCurrentId(unsigned int id);
  unsigned int IncCurrentId();
  // Not below 1.
  void DecCurrentId();
  unsigned int GetCurrentId() const;
  // The name of the object point with the current id, when it exists.
  void SetCurrentName(const String& name);
  // The name of the object point id; false when there is none.
  bool GetName(unsigned int id, String& name) const;
  bool GetCurrentName(String& name) const;

  // --- the current point
  // Forward intersection of the current id from the image measurements of
  // every photo; a failed one takes the stored object point as result.
  // Then the epipolar lines, and the buttons are hidden.
  void CalcCurrentVws();
  // The intersected point as new object point (control flags cleared),
  // unless the id is stored already or the intersection failed. With
  // check, only within the project's MEASURE_ERROR; otherwise a beep.
  void AddCurrentVwsToCoo(bool check);
  // Asks the device of the last ray's photo to measure the point's
  // targets (command 5); not re-entered while it runs.
  void RunAutoMeasure();
  // Shows the photo photoId, or with 0 the photos of the current
  // measurement list; returns how many were shown.
  int LoadPhotos(unsigned int photoId);
  // Deletes the image measurement imoId of photo photoId.
  void DeleteImo(unsigned int photoId, unsigned int imoId);

  // --- link handlers of the control
  int LnkHdlMeasId(void* control);
  int LnkHdlMeasure(void* measure);
  // The stored measurement of the control's id in the event's photo, or
  // the intersected point projected into it.
  int LnkHdlEstimateBiko(void* control);
  int LnkHdlControlPushed(void* control);
  int LnkHdlControlPopped(void* control);
  int LnkHdlTerminate(void* control);

 private:
  VxProject* GetProject() const;
  VxMeasureControl* GetOwnControl() const { return m_Control.GetControl(); }

  VxMeasure* m_pMeasure = nullptr;
  bool m_bBusy = false;
  VxMeasureControlOwner m_Control;
};
