// One digitizer input.

#include "compute/rectify/VxDigitizerEvent.h"

#include "compute/rectify/VxDigitizer.h"

VxDigitizerEvent::VxDigitizerEvent() = default;

// The event only refers to its device, so the device must still exist when GetCaps is called.
VxDigitizerEvent::VxDigitizerEvent(VxDigitizer* digitizer, const VxPoint& point, int buttons,
                                   eDigiButtonCommand command)
    : m_pDigitizer(digitizer), m_Point(point), m_nButtons(buttons), m_Command(command) {}

VxDigitizerEvent::VxDigitizerEvent(const VxDigitizerEvent& other)
    : m_pDigitizer(other.m_pDigitizer),
      m_Point(other.m_Point),
      m_nButtons(other.m_nButtons),
      m_Command(other.m_Command) {}

VxDigitizerEvent& VxDigitizerEvent::operator=(const VxDigitizerEvent& other) {
  m_pDigitizer = other.m_pDigitizer;
  m_Point = other.m_Point;
  m_nButtons = other.m_nButtons;
  m_Command = other.m_Command;
  return *this;
}

VxDigitizerEvent::~VxDigitizerEvent() = default;

// The flags are read from the device at each call, not recorded with the event. Without a device
// the result is 0, so a test for any capability flag fails.
int VxDigitizerEvent::GetCaps() const { return m_pDigitizer ? m_pDigitizer->GetCaps() : 0; }
