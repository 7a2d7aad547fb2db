#pragma once
// VxVirtualDigitizer: the set of input devices of the measuring context
// (which derives from it). It owns the devices in its list, gives them their
// ids, starts and stops them, enables and disables them as a whole, finds the
// device of a photo and passes commands to it. Points that a device sends
// arrive at ReceiveDigitzer2DData and ReceiveDigitzer3dData, which the
// measuring context overrides; here they refuse every point.
//
// Digitizer ids: the on-screen digitizer gets 20, a Wintab tablet 2, any
// other device 1, each when it is free; a device whose id is taken gets the
// highest id of the set plus 1.
//
// Used on the thread that owns the measuring context.

#include "compute/project/VxVirtualProject.h"
#include "compute/rectify/VxDigitizer.h"
#include "core/base/TVxListHeader.h"

class VxDigitizerEvent;

class VxVirtualDigitizer : public TVxListHeader<VxDigitizer>, public virtual VxVirtualProject {
 public:
  // Binds the project (where this is the most derived class) and disables
  // the digitizers.
  explicit VxVirtualDigitizer(VxProject* project = nullptr);
  // The devices (plain VxDigitizer copies, owned by the new set), the
  // project binding and the enabled flag.
  VxVirtualDigitizer(const VxVirtualDigitizer& other);
  VxVirtualDigitizer& operator=(const VxVirtualDigitizer& other);
  ~VxVirtualDigitizer() override;

  // --- filled in by the measuring context and the GUI
  // A point of a device; true when it was taken (never here).
  virtual bool ReceiveDigitzer2DData(const VxDigitizerEvent& event);
  virtual bool ReceiveDigitzer3dData(const VxDigitizerEvent& event);
  // Save and load each device's button table (the GUI).
  virtual void SaveProgrammedDigiButtons() {}
  virtual void RestoreProgrammedDigiButtons() {}
  // Tells every device of the project switch.
  void NotifyProjectHasChanged() override { NotifyDigitizerProjectChanged(); }

  // --- enabling: set the flag, tell every device in list order, return
  // the flag
  bool IsDigitizerEnabled() const { return m_bDigitizerEnabled; }
  bool EnableDigitizer();
  bool DisableDigitizer();

  // The device of a photo: id 20 for a digital photo, else the photo's
  // digitizer id; null when the photo or the device does not exist. Note
  // that an unsigned argument selects this one, an int the next.
  VxDigitizer* FindDigitizer(unsigned int photoId);
  // The first device whose caps equal caps.
  VxDigitizer* FindDigitizer(int caps);

  // --- starting and stopping; true when the device is started (stopped)
  // afterwards, false for null or a missing device
  bool StartDigitizer(VxDigitizer* digitizer);
  bool StopDigitizer(VxDigitizer* digitizer);
  // The device with that id.
  bool StartDigitizer(unsigned int id);
  bool StopDigitizer(unsigned int id);
  // The first device whose caps hold every bit of caps: started when it
  // was not (stopped when it was); true when there is one.
  // IsDigitizerRunning gives its started flag.
  bool StartDigitizer(int caps);
  bool IsDigitizerRunning(int caps);
  bool StopDigitizer(int caps);
  bool StartSerialDigitizer() { return StartDigitizer(VxDigitizer::CapsSerialTablet); }
  bool IsSerialDigitizerRunning() { return IsDigitizerRunning(VxDigitizer::CapsSerialTablet); }
  bool StopSerialDigitizer() { return StopDigitizer(VxDigitizer::CapsSerialTablet); }
  bool StartWintabDigitizer() { return StartDigitizer(VxDigitizer::CapsWintabTablet); }
  bool IsWintabDigitizerRunning() { return IsDigitizerRunning(VxDigitizer::CapsWintabTablet); }
  bool StopWintabDigitizer() { return StopDigitizer(VxDigitizer::CapsWintabTablet); }
  bool StartDigitalDigitizer() { return StartDigitizer(VxDigitizer::CapsScreenFlag); }
  bool IsDigitalDigitizerRunning() { return IsDigitizerRunning(VxDigitizer::CapsScreenFlag); }
  bool StopDigitalDigitizer() { return StopDigitizer(VxDigitizer::CapsScreenFlag); }
  // The device a photo is measured with: the on-screen digitizer for a
  // digital photo; otherwise the photo's device when it exists, or, when
  // it does not and no tablet runs, the serial tablet. True; false for a
  // null photo.
  bool StartDigitizer(VxPhoto* photo);

  // --- forwarded to the photo's device, which is started first when it
  // is not running; false without a device
  bool ShowPhoto(unsigned int photoId);
  bool IsPhotoShown(unsigned int photoId);
  bool MeasurePhotoSize(unsigned int photoId);
  // To the device of param's photo id; false also for a null param.
  bool DigitizerCommand(eDigitizercommand command, CmdParam* param);

 protected:
  // The id for a new device with those caps (see the class comment).
  unsigned int SuggestDigitizerId(int caps) const;
  // The photo's device (FindDigitizer), started when it was not.
  VxDigitizer* FindAndStartDigitizer(unsigned int photoId);
  // Call NotifyDigitizerEnabledChanged or NotifyProjectChanged of every
  // device in list order.
  void NotifyDigitizerEnabledChanged();
  void NotifyDigitizerProjectChanged();

 private:
  friend class VxDigitizer;  // asks for its id

  // The first device whose caps hold every bit of caps.
  VxDigitizer* FindDigitizerWithCaps(int caps);
  // Makes this set the owner of every device in its list (after a copy).
  void AdoptDigitizers();

  bool m_bDigitizerEnabled = false;
};
