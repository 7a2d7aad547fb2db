#pragma once
// Whether a modeless dialog keeps the input focus after it hands text to
// the CAD host's command line (process-wide, initially true). One flag
// serves the host, both CAD plug-ins and the measurement dialogs: the
// plug-in sets it before it hands control to such a dialog and clears it to
// give the focus back to the command line.

// Sets the flag and returns its previous value.
bool EnableAcadKeepFocus(bool keep);
bool IsAcadKeepFocus();
