#pragma once
// Where windows go when no position of an earlier run is stored: the
// desktop's habit of a main window over most of the screen, and document
// windows over most of their area, rather than Qt's size hints, which
// leave the project window small and the tree's labels cut.

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Three quarters of the available screen, centred. For a window whose
// position of an earlier run is not stored.
void VxPlaceMainWindowByDefault(QWidget* window);

// Adds the child to the area; a child not resized before (no restored
// position) first gets three quarters of the area's visible part, at
// least its minimum size, since the area would give it its size hint.
void VxAddMdiChildSizedByDefault(QMdiArea* area, QMdiSubWindow* child);
