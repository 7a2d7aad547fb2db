/*
 * Carries out the commands of the shared menu and reads back the state the menu marks. View
 * changes go to the navigation half of the display, object, selection and texture commands to the
 * painter half, and the distance and editing dialogs to the registered services. Photo textures
 * take a detour: the command makes the context current and calls the painter's LoadTextures, which
 * in the coordinate control comes back to VxToggleGlPhotoTextures.
 */
#include "gui/images/opengl/VxGlCoordRunner.h"

#include "core/model/VxPhoto.h"
#include "gui/images/opengl/VxGlCoordServices.h"
#include "gui/images/opengl/VxGlPhotoTextures.h"
#include "opengl/COpenGlUI.h"
#include "opengl/GlCoordPainter.h"

#include <QApplication>

bool VxRunGlCoordCommand(int id, GlCoordPainter& painter, COpenGlUI& ui, QWidget* owner) {
  VxGlCoordServices& services = VxGetGlCoordServices();
  switch (id) {
    case kGlCmdZoomIn: ui.Gl_ZoomIn(1, 1); break;
    case kGlCmdZoomOut: ui.Gl_ZoomOut(1, 1); break;
    case kGlCmdZoomAll: ui.Gl_ZoomAll(1, 1); break;
    case kGlCmdIncreaseObjects:
      painter.IncreaseObjectSizes();
      painter.GlRedraw();
      break;
    case kGlCmdDecreaseObjects:
      painter.DecreaseObjectSizes();
      painter.GlRedraw();
      break;
    case kGlCmdViewXY: ui.Gl_XY_View(1, 1); break;
    case kGlCmdViewXZ: ui.Gl_XZ_View(1, 1); break;
    case kGlCmdViewYZ: ui.Gl_YZ_View(1, 1); break;
    case kGlCmdViewYX: ui.Gl_YX_View(1, 1); break;
    case kGlCmdViewIso: ui.Gl_IsoView(1, 1); break;
    case kGlCmdPerspective: ui.Gl_TogglePerspective(1, 1); break;
    case kGlCmdPushView: ui.Gl_PushView(1); break;
    case kGlCmdPopView: ui.Gl_PopView(1, 1); break;
    case kGlCmdTrackball: ui.Gl_ToggleMouseMode(); break;
    case kGlCmdNumberPoints:
      painter.ToggleNumberCoord();
      painter.GlRedraw();
      break;
    case kGlCmdNumberPhotos:
      painter.ToggleNumberAor();
      painter.GlRedraw();
      break;
    case kGlCmdSelectPoints: painter.SelectAllCooListCoords(); break;
    case kGlCmdDeselectPoints: painter.DeselectCooListCoords(); break;
    case kGlCmdInvertSelection: painter.InvertCooListSelection(); break;
    case kGlCmdPointDistances: services.ShowPointDistance(owner, painter.GetCooList(), painter.GetAorList()); break;
    case kGlCmdPhotoTextures:
      // Textures belong to the context: without one there is nothing to load.
      if (painter.GlMakeCurrent() != 0) {
        // A virtual call, so each display decides how it loads. The context is released only when
        // it was made current; the redraw after it is asked for in both cases.
        painter.LoadTextures();
        painter.GlLeaveCurrent();
      }
      painter.GlRedraw();
      break;
    case kGlCmdOnlySelectedPhotos:
      painter.ToggleDisplayOnlySelAor();
      painter.GlRedraw();
      break;
    case kGlCmdTrueColours:
      painter.ToggleCooTrueColor();
      painter.GlRedraw();
      break;
    case kGlCmdFalseColours:
      painter.ToggleCooFalseColor();
      painter.GlRedraw();
      break;
    case kGlCmdDeleteSelected:
      painter.DeleteSelectPoint();
      painter.GlRedraw();
      break;
    case kGlCmdDeviationVectors:
      painter.ToggleShowVectors();
      painter.GlRedraw();
      break;
    case kGlCmdBoundingBox:
      painter.ToggleBoundingBox();
      painter.GlRedraw();
      break;
    case kGlCmdEditPoints: services.ShowCoordTools(painter.GetCooList()); break;
    case kGlCmdEndSelection:
      painter.GlDeselect();
      painter.GlRedraw();
      break;
    // Mesh switches and undo end here although they stand in the command table. The false result
    // tells the caller that nothing was run.
    default: return false;
  }
  return true;
}

// The mesh fields, hasUndoData and owner keep their defaults. A view has to set them before it
// passes the state to VxGlCoordMenu, or its mesh and undo entries stay hidden.
VxGlCoordMenuState VxGlCoordMenuStateOf(GlCoordPainter& painter, COpenGlUI& ui) {
  VxGlCoordMenuState state;
  state.perspective = ui.Gl_IsPerspective() != 0;
  // The navigation reports pan mode, the menu marks the opposite: trackball is checked whenever
  // pan mode is off.
  state.trackball = ui.Gl_IsModePan() == 0;
  state.numberPoints = painter.IsNumberCoord() != 0;
  state.trueColours = painter.IsCooTrueColor();
  state.falseColours = painter.IsCooFalseColor();
  state.boundingBox = painter.IsShowBoundingBox();
  // The list pointer is tested first because First() is called through it. A missing list and an
  // empty one both give false, which hides the three photo entries.
  state.hasPhotos = painter.GetAorList() != nullptr && painter.GetAorList()->First() != nullptr;
  state.numberPhotos = painter.IsNumberAor() != 0;
  state.onlySelectedPhotos = painter.IsDisplayOnlySelAor() != 0;
  state.photoTextures = painter.IsShowThumbnailTextures() != 0;
  state.deviationVectors = painter.IsShowVectors() != 0;
  return state;
}

void VxToggleGlPhotoTextures(GlCoordPainter& painter) {
  if (painter.GetAorList() == nullptr) return;
  COpenGlTextureManager& textures = painter.GetTextureManager();
  // One texture is enough to count as shown: with 3 loaded, this call clears them all and the next
  // one loads the whole set again. No set is ever topped up, so photos added later appear after
  // switching off and on.
  if (textures.NbrTextures() != 0) {
    textures.ClearTextures();
    return;
  }
  // Qt keeps override cursors on a stack, so this needs exactly one restore; a return added in
  // between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const VxGlPhotoTexture& texture : VxGlPhotoTextures(painter.GetAorList()))
    textures.AddTextureAsMipmap(texture.photoId, texture.image);
  QApplication::restoreOverrideCursor();
}
