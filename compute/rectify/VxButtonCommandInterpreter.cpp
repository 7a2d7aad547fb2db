// The button table of a digitizer.

#include "compute/rectify/VxButtonCommandInterpreter.h"

namespace {

// A small table of command and code pairs is searched from the front in both directions, so the
// first match wins. The constructor fills it through ResetToDefault, and SetButtonCommand later
// changes codes in place, which keeps the entry order. Letter case matters: 'f' steps the point
// counter while 'F' toggles the snap.
constexpr ButtonCommandTableElem kDefaultTable[] = {
    {CmdIncPointCounterby1, 'f'},
    {CmdIncPointCounterby10, 'e'},
    {CmdIncPointCounterby100, 'd'},
    {CmdDecPointCounterby1, 'c'},
    {CmdDecPointCounterby10, 'b'},
    {CmdDecPointCounterby100, 'a'},
    {CmdCallFunction, 0},
    {CmdMouseModeOn, 0},
    {CmdMouseModeOff, 0},
    {CmdCancelOperation, 0},
    {CmdEndOperation, 0},
    {CmdJumpToEstimatedBiko, 'X'},
    {CmdAutoMeasureOnOff, 'A'},
    {CmdContrastAdjust, 'Q'},
    {CmdMoveMagnifierToNextVisibleCoo, 'Y'},
    {CmdDisplayMagnifierCrossOnOff, 'C'},
    {CmdDisplayEpipolarlinesOnOff, 'E'},
    {CmdMagnifierAutoContrastOnOff, 'S'},
    {CmdToggleMagnifySnap, 'F'},
};

}  // namespace

VxButtonCommandInterpreter::VxButtonCommandInterpreter() { ResetToDefault(); }

VxButtonCommandInterpreter::~VxButtonCommandInterpreter() = default;

eDigiButtonCommand VxButtonCommandInterpreter::InterpretButton(int code) const {
  for (int i = 0; i < m_Table.Size(); ++i) {
    if (m_Table[i].m_nCode == code) return m_Table[i].m_Command;
  }
  return CmdNone;
}

int VxButtonCommandInterpreter::GetButtonCode(eDigiButtonCommand command) const {
  for (int i = 0; i < m_Table.Size(); ++i) {
    if (m_Table[i].m_Command == command) return m_Table[i].m_nCode;
  }
  return 0;
}

eDigiButtonCommand VxButtonCommandInterpreter::GetButtonCommand(int index) const {
  return index >= 0 && index < m_Table.Size() ? m_Table[index].m_Command : CmdNone;
}

int VxButtonCommandInterpreter::GetButtonCode(int index) const {
  return index >= 0 && index < m_Table.Size() ? m_Table[index].m_nCode : 0;
}

// Only the command is looked up, so two commands may end up with the same code. InterpretButton
// then returns the one nearer the front: with CmdContrastAdjust (index 13) set to 'A', that code
// still gives CmdAutoMeasureOnOff (index 12).
void VxButtonCommandInterpreter::SetButtonCommand(eDigiButtonCommand command, int code) {
  for (int i = 0; i < m_Table.Size(); ++i) {
    if (m_Table[i].m_Command == command) {
      m_Table[i].m_nCode = code;
      return;
    }
  }
  m_Table.Add({command, code});
}

// Clearing first drops bindings that SetButtonCommand appended, too.
void VxButtonCommandInterpreter::ResetToDefault() {
  m_Table.Clear();
  for (const ButtonCommandTableElem& entry : kDefaultTable) m_Table.Add(entry);
}
