#pragma once
// VxDigitizer: one input device of the measuring context (a serial tablet,
// a Wintab tablet, the on-screen digitizer that turns clicks in photo windows
// into points, the CAD drawing). Each device lives in the list of a
// VxVirtualDigitizer (its owner), which owns it; the concrete devices are
// subclasses in the GUI and plug-in layers that override the virtual
// operations below (here they do nothing or answer false).
//
// A device delivers its points with Send2D and Send3D on the thread that
// owns the measuring context. A device that reads on a thread of its own (a
// tablet reader) posts each point to that thread first and calls Send2D or
// Send3D there; nothing here is locked.
//
// The VxObject id is the digitizer id. Photos name the digitizer they are
// measured with (VxPhoto::GetDigitizerId); digital photos are measured with
// the on-screen digitizer, id 20.

#include "compute/rectify/VxButtonCommandInterpreter.h"
#include "core/base/VxObject.h"
#include "core/model/VxPoint.h"

class VxPhoto;
class VxProject;
class VxVirtualDigitizer;

// Commands the measuring context sends to a device.
enum eDigitizercommand : int {
  DigiCmdRotatePhoto = 1,    // rotate the photo's display by the value
  DigiCmdAutoCross = 2,      // automatic cross measurement: value 0 start, 1 stop, 2 all crosses now
  DigiCmdMagnifier = 3,      // magnifier and cursor feedback of the kind (below)
  DigiCmdMeasureTargets = 5  // measure the signalised targets around the point (value 1)
};

// Kinds of DigiCmdMagnifier.
enum eDigitizerMagnifierKind : int {
  MagnifierIdChanged = 0,    // the next point id changed (repaint)
  MagnifierMoveToPoint = 1,  // move to the point
  MagnifierAutoMeasureOnOff = 3,
  MagnifierContrastAdjust = 4,
  MagnifierCrossOnOff = 5,
  MagnifierEpipolarLinesOnOff = 6,
  MagnifierAutoContrastOnOff = 7
};

// The parameters of a device command.
struct CmdParam {
  CmdParam() = default;
  CmdParam(unsigned int photoId, int value, const VxPoint& point, int kind)
      : m_nPhotoId(photoId), m_nValue(value), m_Point(point), m_nKind(kind) {}

  unsigned int m_nPhotoId = 0;
  int m_nValue = 0;
  VxPoint m_Point;
  int m_nKind = 0;
};

class VxDigitizer : public VxListnode, public VxButtonCommandInterpreter {
 public:
  // Capability flags of the devices (GetCaps).
  static constexpr int CapsSerialTablet = 0x10004;
  static constexpr int CapsWintabTablet = 0x8004;
  static constexpr int CapsScreen = 0xF8;  // on-screen digitizer in photo windows
  static constexpr int CapsCad = 0x100;    // the CAD drawing
  static constexpr int CapsTabletFlag = 4;
  static constexpr int CapsScreenFlag = 8;
  static constexpr int CapsWintabFlag = 0x8000;
  // The digitizer of every digital photo.
  static constexpr unsigned int DigitalPhotoDigitizerId = 20;

  // The default button table, not started; with an owner, the id the owner
  // suggests for caps, and the owner's list takes the new device (create
  // it with new: the list deletes it). Without an owner, id 0 and in no
  // list.
  VxDigitizer(VxVirtualDigitizer* owner, int caps);
  // Id and name, button table, owner, caps and started; the copy is in no
  // list.
  VxDigitizer(const VxDigitizer& other);
  VxDigitizer& operator=(const VxDigitizer& other);
  ~VxDigitizer() override;

  VxDigitizer* Next() const { return static_cast<VxDigitizer*>(VxListnode::Next()); }

  bool IsStarted() const { return m_bStarted; }
  int GetCaps() const { return m_nCaps; }
  VxVirtualDigitizer* GetOwner() const { return m_pOwner; }

  // The owner exists and has a project; the owner's project (null without
  // owner or project).
  bool IsProjectValid() const;
  VxProject* GetProject() const;
  // The owner's enabled flag (false without owner).
  bool IsDigitizerEnabled() const;

  // --- the photos measured with this digitizer (null without project)
  // From photo on (after it when includeThis is false): the first photo
  // whose digitizer id is this id; null for a null photo or none.
  VxPhoto* FindNextPhoto(VxPhoto* photo, bool includeThis) const;
  VxPhoto* FindFirstPhoto() const;
  // The project's photo with that id; with onlyMine null unless it is
  // measured with this digitizer.
  VxPhoto* FindPhoto(unsigned int photoId, bool onlyMine) const;
  // The first photo of this digitizer whose digitizing region contains the
  // point; inactive photos are skipped with skipInactive.
  VxPhoto* FindPhotoAtPos(const VxPoint& point, bool skipInactive) const;

  // --- what the devices do
  virtual void StopDigitizer() { m_bStarted = false; }
  // The owner's digitizers were enabled or disabled.
  virtual void NotifyDigitizerEnabledChanged() {}
  // The owner's project was switched.
  virtual void NotifyProjectChanged() {}
  virtual void ShowPhoto(unsigned int /*photoId*/) {}
  virtual bool IsPhotoShown(unsigned int /*photoId*/) { return false; }
  // Measures the pixel extent of the photo; true when done.
  virtual bool MeasurePhotoSize(unsigned int /*photoId*/) { return false; }
  virtual bool DigitizerCommand(eDigitizercommand /*command*/, CmdParam* /*param*/) { return false; }

 protected:
  // Starts the device's input; started from now on.
  virtual void StartDigitizer() { m_bStarted = true; }
  // Delivers a 2D point (the photo's id in its photo id, the position in
  // that photo's digitizer coordinates) to the owner's
  // ReceiveDigitzer2DData. While the owner's digitizers are disabled only
  // a button press (buttons not 0) goes through, so that a button can
  // enable them again. False without owner.
  virtual bool Send2D(const VxPoint& point, int buttons);
  // Delivers a 3D point to the owner's ReceiveDigitzer3dData while the
  // digitizers are enabled; false otherwise.
  virtual bool Send3D(const VxPoint& point, int buttons);

 private:
  friend class VxVirtualDigitizer;  // starts the device

  VxVirtualDigitizer* m_pOwner = nullptr;  // not owned
  int m_nCaps = 0;
  bool m_bStarted = false;
};
