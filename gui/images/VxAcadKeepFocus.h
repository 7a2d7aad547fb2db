#pragma once
// Whether the modeless measurement dialogs keep the input focus when the CAD
// host asks them (process-wide, initially true). The CAD plug-in sets it
// before it hands control to such a dialog and clears it to give the focus
// back to the drawing.

// Sets the flag and returns its previous value.
bool EnableAcadKeepFocus(bool keep);
bool IsAcadKeepFocus();
