#pragma once
// The two modeless cylinder and box dialogs beside the drawing: one
// instance each, made on first use with the host's main window as parent,
// shown while their command runs and closed when its prompt object goes.
// Controls are named "ctrl<id>". Closing one (its button, Enter, Escape or
// the window's close box) cancels the running command.

class QWidget;

namespace vexatools {

class VexaUiPromptAnyCylOrBox;
class VexaUiPromptPerpendCylOrBox;

// Shows the dialog of the running prompt (made when there is none; nothing
// without a Qt application) and refreshes all of its controls.
void ShowAnyCylOrBoxDialog(VexaUiPromptAnyCylOrBox& prompt);
void ShowPerpendCylOrBoxDialog(VexaUiPromptPerpendCylOrBox& prompt);
// Refreshes the values, the enabling and the instruction.
void RefreshAnyCylOrBoxDialog();
void RefreshPerpendCylOrBoxDialog();
// Saves the position and destroys the dialog (without cancelling).
void CloseAnyCylOrBoxDialog();
void ClosePerpendCylOrBoxDialog();

// The open dialogs, null when closed (for tests).
QWidget* AnyCylOrBoxDialog();
QWidget* PerpendCylOrBoxDialog();
}  // namespace vexatools
