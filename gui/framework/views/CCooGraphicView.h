#pragma once
// CCooGraphicView: the 3-D view of the project in the lower pane of the
// project window (all photos, object points, point clouds, meshes, spatial
// planes, spherical images). It holds an OpenGL window (CCooGraphicGl)
// that is at once the coordinate painter of the project's points, clouds,
// camera stations, photos, planes and spherical images; the view binds the
// painter to the document's project, and the window adds the project's
// meshes, the drawing elements superimposed from the CAD host, the photo
// textures and the context menu of the 3-D displays with its commands.
//
// The painter is bound when the view is made, at the initial update and
// whenever the document switches its project (a null project detaches every observer), not at
// every paint. A timer asks for a full-detail frame when a thinned frame
// has been drawn (every 500 ms unless changed). Without an OpenGL context
// (offscreen, batch runs) the view draws nothing and says so once in the
// log (at its initial update).
//
// The project window sets the view's point filter after the initial update
// and hands the display settings from one 3-D view to the next when it
// replaces a pane.

#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/views/VxProjectViewFactory.h"
#include "gui/images/opengl/VxGlCoordCommands.h"
#include "opengl/COpenGlView.h"
#include "opengl/GlCoordPainter.h"

#include <functional>
#include <memory>

class GlCoordPainterSettings;
class VxMesh;
class VxMeshContainer;
class VxProject;

// The OpenGL window of the view: navigation, the coordinate painter, and the
// view's own parts of the scene.
class CCooGraphicGl : public COpenGlView, public GlCoordPainter {
 public:
  explicit CCooGraphicGl(QWidget* parent = nullptr);
  // Frees the meshes' display lists with the context current first.
  ~CCooGraphicGl() override;

  // The meshes drawn with the scene (observed; null: none).
  void SetMeshContainer(VxMeshContainer* meshes);
  VxMeshContainer* GetMeshContainer() const { return m_pMeshes; }

  // The painter's hooks for meshes: over the active meshes of the
  // container (nothing without one).
  int AddAdditionalRenderBoundingBox() override;
  int RenderMeshes(int mode) override;
  int CanRenderMeshes() override { return 1; }
  int DeleteSelectedMeshes() override;
  int HasDeletedMeshes() override;
  void UndeleteMeshes() override;
  void DeselectMeshes() override;
  // The superimposed drawing elements as closed lines in their colours;
  // nothing while the CAD GUI has no list, and nothing in a selection pass.
  int RenderCAD(int mode) override;
  int OnCooClicked(VxPoint*) override { return 1; }
  int OnSipClicked(VxPlane*) override { return 1; }
  int OnPhotoClicked(VxPhoto*) override { return 1; }
  // Shows the photo textures when none are shown, else removes them all
  // (the caller makes the context current).
  void LoadTextures() override;
  // The false-colour dialog of the measurement GUI; true.
  bool DlgSelectFalseColorMode() override;
  int GlDoUserKey(CGlKeyParam* param) override { return GlCoordPainter::GlDoUserKey(param); }
  int GlPreRender(int mode) override;

  // Whether a frame has been drawn since the window was made.
  bool HasPainted() const { return m_bPainted; }
  // Called with the screen position of a right click.
  std::function<void(const QPoint& screen)> m_OnContextMenu;
  // Called as each frame starts.
  std::function<void()> m_OnFrame;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  int OnObserverEvent(eObserver which, VxNotifyEvent* event) override;

 private:
  void RenderMesh(VxMesh& mesh);
  void ReleaseMeshLists(bool contextCurrent);

  VxMeshContainer* m_pMeshes = nullptr;
  int m_MeshReleaseHook = 0;
  bool m_bPainted = false;
  bool m_bFalseColoursOpen = false;
};

class CCooGraphicView : public CVexaView {
  Q_OBJECT
 public:
  // The points the view shows, as the project window's rows choose them.
  enum PointFilter { NoPlanes = 0, NoPhotosNoPlanes = 1, ActivePlanes = 2 };
  static constexpr int kFullRenderMs = 500;

  explicit CCooGraphicView(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CCooGraphicView() override;

  // Binds the painter to the document's project.
  void OnInitialUpdate() override;

  CCooGraphicGl& Gl() { return *m_pGl; }
  GlCoordPainter& Painter() { return *m_pGl; }
  // The project the painter shows (null: none).
  VxProject* BoundProject() const { return m_pBound; }

  // The filters of the photos and planes (a PointFilter value; others show
  // everything).
  void SetPointFilter(int filter);
  int GetPointFilter() const { return m_nFilter; }
  // The look of the view, for the next 3-D view of the window; settings
  // received but not yet shown are handed on as received.
  void GetDisplaySettings(GlCoordPainterSettings* settings);
  // The look the view takes at its first frame.
  void SetDisplaySettings(const GlCoordPainterSettings& settings);

  // The interval of the deferred full render (tests shorten it).
  void SetFullRenderInterval(int ms);
  // The deferred full render: when a thinned frame asked for full detail,
  // the request is answered and a frame drawn.
  void OnFullRenderTimer();

  // Runs a command of the context menu; false for an id the view does not
  // handle.
  bool OnCommand(int id);
  VxGlCoordMenuState MenuState();
  // Shows the context menu at the screen position and runs the choice.
  void ShowContextMenu(const QPoint& screen);

 private:
  void Bind();
  void NoteNoContext();

  CCooGraphicGl* m_pGl;
  VxProject* m_pBound = nullptr;
  int m_nFilter = -1;
  bool m_bNotedNoContext = false;
  std::unique_ptr<GlCoordPainterSettings> m_pReceived;
};

// Adds the view's factory (class name "CCooGraphicView").
void VxAddCooGraphicView(const std::function<void(const QString&, VxProjectViewFactory)>& add);
