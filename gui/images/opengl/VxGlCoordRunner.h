#pragma once
// The command table that the two 3-D displays share (the coordinate control
// of the dialogs and the project window's view): each command on the
// display's coordinate painter and its navigation, the dialogs through the
// measurement GUI's services. The view adds its own commands (mesh
// switches, undo) before it hands the rest over.

#include "gui/images/opengl/VxGlCoordCommands.h"

class COpenGlUI;
class GlCoordPainter;
class QWidget;

// Runs the command on the display (painter and ui are the two halves of
// one window; owner is its widget, the parent of the dialogs); false for an
// id the shared table does not hold.
bool VxRunGlCoordCommand(int id, GlCoordPainter& painter, COpenGlUI& ui, QWidget* owner);

// The menu state both displays have (owner Control; the view adds its own).
VxGlCoordMenuState VxGlCoordMenuStateOf(GlCoordPainter& painter, COpenGlUI& ui);

// Shows the painter's photo textures (oriented photos with a thumbnail)
// when none are shown, else removes them all; the painter's context must be
// current. Nothing without a photo list.
void VxToggleGlPhotoTextures(GlCoordPainter& painter);
