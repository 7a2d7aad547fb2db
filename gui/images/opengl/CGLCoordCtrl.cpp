#include "gui/images/opengl/CGLCoordCtrl.h"

#include <QApplication>
#include <QMouseEvent>

#include "core/model/VxPhoto.h"
#include "gui/images/opengl/VxGlCoordServices.h"
#include "gui/images/opengl/VxGlPhotoTextures.h"

namespace {

// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CGLCoordCtrl::CGLCoordCtrl(QWidget* parent, int id) : COpenGlCtrl(parent, id) {
  SetLnkHdlIncDecObjecSize(&m_LnkIncreaseObjectSizes, &m_LnkDecreaseObjectSizes);
}

CGLCoordCtrl::~CGLCoordCtrl() {
  VxGlCoordServices& services = VxGetGlCoordServices();
  services.CloseFalseColours();
  services.CloseCoordTools();
}

void CGLCoordCtrl::LoadTextures() {
  if (GetAorList() == nullptr) return;
  COpenGlTextureManager& textures = GetTextureManager();
  if (textures.NbrTextures() != 0) {
    textures.ClearTextures();
    return;
  }
  WaitCursor wait;
  for (const VxGlPhotoTexture& texture : VxGlPhotoTextures(GetAorList()))
    textures.AddTextureAsMipmap(texture.photoId, texture.image);
}

bool CGLCoordCtrl::DlgSelectFalseColorMode() {
  VxGetGlCoordServices().ShowFalseColours(this);
  return true;
}

VxGlCoordMenuState CGLCoordCtrl::MenuState() {
  VxGlCoordMenuState state;
  state.perspective = Gl_IsPerspective() != 0;
  state.trackball = Gl_IsModePan() == 0;
  state.numberPoints = IsNumberCoord() != 0;
  state.trueColours = IsCooTrueColor();
  state.falseColours = IsCooFalseColor();
  state.boundingBox = IsShowBoundingBox();
  state.hasPhotos = GetAorList() != nullptr && GetAorList()->First() != nullptr;
  state.numberPhotos = IsNumberAor() != 0;
  state.onlySelectedPhotos = IsDisplayOnlySelAor() != 0;
  state.photoTextures = IsShowThumbnailTextures() != 0;
  return state;
}

void CGLCoordCtrl::ShowContextMenu(const QPoint& screen) {
  const int chosen = VxGetGlCoordServices().TrackPopupMenu(this, VxGlCoordMenu(MenuState()), screen);
  if (chosen != 0) OnCommand(chosen);
}

void CGLCoordCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    COpenGlCtrl::mousePressEvent(event);
    return;
  }
  GlSetEventModifiers(event->modifiers());
  event->accept();
  ShowContextMenu(event->globalPosition().toPoint());
}

bool CGLCoordCtrl::OnCommand(int id) {
  VxGlCoordServices& services = VxGetGlCoordServices();
  switch (id) {
    case kGlCmdZoomIn: Gl_ZoomIn(1, 1); break;
    case kGlCmdZoomOut: Gl_ZoomOut(1, 1); break;
    case kGlCmdZoomAll: Gl_ZoomAll(1, 1); break;
    case kGlCmdIncreaseObjects:
      IncreaseObjectSizes();
      GlRedraw();
      break;
    case kGlCmdDecreaseObjects:
      DecreaseObjectSizes();
      GlRedraw();
      break;
    case kGlCmdViewXY: Gl_XY_View(1, 1); break;
    case kGlCmdViewXZ: Gl_XZ_View(1, 1); break;
    case kGlCmdViewYZ: Gl_YZ_View(1, 1); break;
    case kGlCmdViewYX: Gl_YX_View(1, 1); break;
    case kGlCmdViewIso: Gl_IsoView(1, 1); break;
    case kGlCmdPerspective: Gl_TogglePerspective(1, 1); break;
    case kGlCmdPushView: Gl_PushView(1); break;
    case kGlCmdPopView: Gl_PopView(1, 1); break;
    case kGlCmdTrackball: Gl_ToggleMouseMode(); break;
    case kGlCmdNumberPoints:
      ToggleNumberCoord();
      GlRedraw();
      break;
    case kGlCmdNumberPhotos:
      ToggleNumberAor();
      GlRedraw();
      break;
    case kGlCmdSelectPoints: SelectAllCooListCoords(); break;
    case kGlCmdDeselectPoints: DeselectCooListCoords(); break;
    case kGlCmdInvertSelection: InvertCooListSelection(); break;
    case kGlCmdPointDistances: services.ShowPointDistance(this, GetCooList()); break;
    case kGlCmdPhotoTextures:
      // Textures belong to the context: without one there is nothing to load.
      if (GlMakeCurrent() != 0) {
        LoadTextures();
        GlLeaveCurrent();
      }
      GlRedraw();
      break;
    case kGlCmdOnlySelectedPhotos:
      ToggleDisplayOnlySelAor();
      GlRedraw();
      break;
    case kGlCmdTrueColours:
      ToggleCooTrueColor();
      GlRedraw();
      break;
    case kGlCmdFalseColours:
      ToggleCooFalseColor();
      GlRedraw();
      break;
    case kGlCmdDeleteSelected:
      DeleteSelectPoint();
      GlRedraw();
      break;
    case kGlCmdDeviationVectors:
      ToggleShowVectors();
      GlRedraw();
      break;
    case kGlCmdBoundingBox:
      ToggleBoundingBox();
      GlRedraw();
      break;
    case kGlCmdEditPoints: services.ShowCoordTools(GetCooList()); break;
    case kGlCmdEndSelection:
      GlDeselect();
      GlRedraw();
      break;
    default: return false;
  }
  return true;
}
