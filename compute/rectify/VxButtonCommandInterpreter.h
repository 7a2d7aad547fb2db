#pragma once
// VxButtonCommandInterpreter: the table that turns the buttons of a
// digitizer (tablet buttons, keys pressed over a photo window) into measuring
// commands. Every digitizer carries one (VxDigitizer derives from it); the
// GUI saves and restores each digitizer's table per user.
//
// Button codes are the key codes of the Windows program (the letters' upper
// case character codes, 'f' ... 'a' for the point counter): the GUI maps its
// key events onto these numbers, nothing here knows toolkit keys. Code 0
// means "no button".

#include "core/base/TVxArray.h"

// Measuring commands a button can carry. The names of the commands that the
// GUI stores are the enumerator names; 0, CmdCallFunction, CmdContrastAdjust
// and CmdToggleMagnifySnap are not stored.
enum eDigiButtonCommand : int {
  CmdNone = 0,
  CmdCancelOperation = 1,  // the top control's cancel link
  CmdEndOperation = 2,     // finish the current point
  CmdMouseModeOn = 3,      // disable the digitizers (the mouse measures)
  CmdMouseModeOff = 4,     // enable the digitizers
  CmdIncPointCounterby1 = 5,
  CmdIncPointCounterby10 = 6,
  CmdIncPointCounterby100 = 7,
  CmdDecPointCounterby1 = 8,
  CmdDecPointCounterby10 = 9,
  CmdDecPointCounterby100 = 10,
  CmdCallFunction = 11,  // the top control's function link
  CmdJumpToEstimatedBiko = 12,
  CmdAutoMeasureOnOff = 13,
  CmdMoveMagnifierToNextVisibleCoo = 14,
  CmdDisplayMagnifierCrossOnOff = 15,
  CmdDisplayEpipolarlinesOnOff = 16,
  CmdMagnifierAutoContrastOnOff = 17,
  CmdContrastAdjust = 18,    // device command of kind 4
  CmdToggleMagnifySnap = 19  // the magnifier's snapping on or off
};

// One binding of the table.
struct ButtonCommandTableElem {
  eDigiButtonCommand m_Command = CmdNone;
  int m_nCode = 0;

  bool operator==(const ButtonCommandTableElem& other) const {
    return m_Command == other.m_Command && m_nCode == other.m_nCode;
  }
  bool operator<(const ButtonCommandTableElem& other) const {
    return m_Command < other.m_Command || (m_Command == other.m_Command && m_nCode < other.m_nCode);
  }
};

class VxButtonCommandInterpreter {
 public:
  // The default table (ResetToDefault).
  VxButtonCommandInterpreter();
  VxButtonCommandInterpreter(const VxButtonCommandInterpreter& other) = default;
  VxButtonCommandInterpreter& operator=(const VxButtonCommandInterpreter& other) = default;
  virtual ~VxButtonCommandInterpreter();

  // The command of the first entry with that code; CmdNone when there is
  // none. Code 0 finds the first unbound entry (CmdCallFunction in the
  // default table): callers ask with the code of a pressed button only.
  eDigiButtonCommand InterpretButton(int code) const;
  // The code of the first entry with that command; 0 when there is none.
  int GetButtonCode(eDigiButtonCommand command) const;

  int GetNbrButtonEntrys() const { return m_Table.Size(); }
  // The entry at index; 0 for an index outside the table. Note that an int
  // argument selects these, an eDigiButtonCommand the lookup above.
  eDigiButtonCommand GetButtonCommand(int index) const;
  int GetButtonCode(int index) const;

  // Binds code to the command's entry, or appends an entry when the table
  // has none for that command.
  void SetButtonCommand(eDigiButtonCommand command, int code);
  // Empties the table and adds the 19 default bindings in their order:
  // counter up 1/10/100 on 'f' 'e' 'd', counter down 1/10/100 on 'c' 'b'
  // 'a', function link, mouse mode on and off, cancel and end unbound, then
  // 'X' estimated position, 'A' automatic measurement, 'Q' contrast, 'Y'
  // next visible point, 'C' magnifier cross, 'E' epipolar lines, 'S'
  // automatic contrast, 'F' magnifier snap.
  void ResetToDefault();

 private:
  TVxArray<ButtonCommandTableElem> m_Table;
};
