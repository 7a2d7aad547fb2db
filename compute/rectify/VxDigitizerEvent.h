#pragma once
// VxDigitizerEvent: one input of a digitizer as the measuring context
// receives it: the device, the position, the device's button or key code and
// the command the code stands for, plus a second point that only the 3D input
// of two points uses.

#include "compute/rectify/VxButtonCommandInterpreter.h"
#include "core/model/VxPoint.h"

class VxDigitizer;

class VxDigitizerEvent {
 public:
  // No device, zero points, no buttons, no command.
  VxDigitizerEvent();
  // The second point stays zero.
  VxDigitizerEvent(VxDigitizer* digitizer, const VxPoint& point, int buttons, eDigiButtonCommand command);
  // Copies device, point, buttons and command; the second point of the copy
  // is zero. The second point belongs to the one input that set it.
  VxDigitizerEvent(const VxDigitizerEvent& other);
  // Copies device, point, buttons and command; the second point stays.
  VxDigitizerEvent& operator=(const VxDigitizerEvent& other);
  virtual ~VxDigitizerEvent();

  // The device; null when the point did not come from a device.
  VxDigitizer* GetDigitizer() const { return m_pDigitizer; }
  // The device's capability flags; 0 without a device.
  int GetCaps() const;

  // For 2D points the position in the photo (or on the tablet), with the
  // photo's id in the point's photo id.
  VxPoint& GetPoint() { return m_Point; }
  const VxPoint& GetPoint() const { return m_Point; }
  // The device's button or key code; 0 for a plain click.
  int GetButtons() const { return m_nButtons; }
  eDigiButtonCommand GetCommand() const { return m_Command; }
  void SetCommand(eDigiButtonCommand command) { m_Command = command; }
  VxPoint& GetSecondPoint() { return m_SecondPoint; }
  const VxPoint& GetSecondPoint() const { return m_SecondPoint; }
  void SetSecondPoint(const VxPoint& point) { m_SecondPoint = point; }

 private:
  VxDigitizer* m_pDigitizer = nullptr;  // not owned
  VxPoint m_Point;
  int m_nButtons = 0;
  eDigiButtonCommand m_Command = CmdNone;
  VxPoint m_SecondPoint;
};
