#pragma once
// The measuring GUI's part of the start-up: fills the framework's slots for
// the on-screen digitizer, the automatic measurement window, "Punktmessung"
// and "Messprotokoll", and makes
// the digitizer the magnifier's sink, the window the image views' target
// dialog and the measuring object the symbol sink of the plane
// rectification's display. Slots that a host filled before stay as they
// are. VxRegisterGuiModules calls it at every start.

#include <functional>

class QPoint;
class QWidget;
class VxPhoto;

// What the measuring GUI needs of the framework.
struct VxMeasureGuiHost {
  // Opens the window of a photo of the current document.
  std::function<bool(VxPhoto*)> openPhotoWindow;
  // Shows the measuring menu with its top-left corner at the global
  // position and runs the chosen command.
  std::function<void(QWidget*, QPoint)> showMeasureMenu;
};

void VxRegisterMeasureGui(VxMeasureGuiHost host);

struct VxProgramLinkHandlers;
class VxMeasureGUI;
// Binds the application's handlers to the measuring object's program link:
// a received point, the coordinate-list request (answered at once with the
// list the handler fills) and message 101 (start a point measurement).
void VxBindProgramLink(VxMeasureGUI* measure, const VxProgramLinkHandlers& handlers);
