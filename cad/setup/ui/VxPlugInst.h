#pragma once
// The installer as a program (tools/pluginst) and as a dialog of Vx10's
// and VxCad's "Extras" menu.

#include <QString>

class QWidget;

// The program PlugInst once its QApplication exists: its texts' module,
// the program's own folder (the link resolved) as the install folder
// (VexaPath and VxTheoPath), then the dialog with the process's current
// folder. Returns the exit status.
int VxPlugInstMain();

// The dialog in-process, modal, with the folder shown first (the running
// program's folder, where the plug-in files lie beside it).
void VxRunPlugInstaller(QWidget* parent, const QString& folder);
