/*
 * Draws the project's 3-D scene and ties it to the document. Bind hands the project's lists to the
 * painter and its meshes to the OpenGL window, and each frame start runs GlPreRender, whose
 * callback keeps the full-detail timer going. Mesh geometry is cached in display lists whose names
 * are stored in the meshes themselves, so the window has to clear them when the container changes,
 * when a mesh leaves it and when the context is released. A right click travels through
 * ShowContextMenu to OnCommand, which changes the window's state and asks for a redraw.
 */
#include "gui/framework/views/CCooGraphicView.h"

#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/base/VxLogger.h"
#include "core/geometry/Vx3dSelectVolume.h"
#include "core/geometry/VxPlane.h"
#include "gui/common/VxCadSuperimposedItem.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/images/opengl/VxGlCoordRunner.h"
#include "gui/images/opengl/VxGlCoordServices.h"
#include "opengl/COpenGlCanvasHost.h"
#include "opengl/GlCoordPainterSettings.h"

#include <GL/gl.h>

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Replays the display list, or compiles draw into a new one while drawing
// it (drawn directly when no list can be made).
template <class Draw>
void CompileOrCall(uint32_t& list, Draw draw) {
  // The glIsList test catches a stored name that is no list in the current context; it is then
  // overwritten by a new one. On replay draw does not run, so whatever it read while compiling
  // stays frozen until the list is deleted.
  if (list != 0 && glIsList(list) == GL_TRUE) {
    glCallList(list);
    return;
  }
  list = glGenLists(1);
  if (list == 0) {
    draw();
    return;
  }
  glNewList(list, GL_COMPILE_AND_EXECUTE);
  draw();
  glEndList();
}

// The name is zeroed even when no context is current and nothing can be deleted, so the next draw
// compiles a new list instead of calling an old name.
void DeleteList(uint32_t& list, bool contextCurrent) {
  if (list != 0 && contextCurrent) glDeleteLists(list, 1);
  list = 0;
}

// Leaves m_glSelectionList alone, because that list follows m_selectionChanged; callers that give
// up the whole mesh delete it as well.
void DeleteDrawingLists(VxMesh& mesh, bool contextCurrent) {
  DeleteList(mesh.m_glPointList, contextCurrent);
  DeleteList(mesh.m_glEdgeList, contextCurrent);
  DeleteList(mesh.m_glFaceList, contextCurrent);
}

void Vertex(const VxMesh& mesh, int32_t index) {
  const VxMeshVertex& v = mesh.m_vertices[static_cast<size_t>(index)];
  glVertex3f(v.x, v.y, v.z);
}

// One normal serves all three corners. With normals set, m_normals must have an entry for this
// index, which RenderMesh ensures by comparing the two sizes.
void Triangle(const VxMesh& mesh, size_t index, bool normals) {
  const VxMeshTriangle& t = mesh.m_triangles[index];
  if (normals) {
    const VxMeshNormal& n = mesh.m_normals[index];
    glNormal3f(n.x, n.y, n.z);
  }
  Vertex(mesh, t.vertexA);
  Vertex(mesh, t.vertexB);
  Vertex(mesh, t.vertexC);
}

// Inactive meshes are skipped, so delete, undo, deselect and rubber-band selection leave them as
// they are, and their undo data is not reported either.
template <class Action>
void ForActiveMeshes(VxMeshContainer* meshes, Action action) {
  if (meshes == nullptr) return;
  for (VxMesh* mesh = meshes->First(); mesh != nullptr; mesh = mesh->Next())
    if (mesh->IsActive()) action(*mesh);
}

}  // namespace

// ---------------------------------------------------------------------------
// The OpenGL window

CCooGraphicGl::CCooGraphicGl(QWidget* parent) : COpenGlView(parent) {
  SetLnkHdlIncDecObjecSize(&m_LnkIncreaseObjectSizes, &m_LnkDecreaseObjectSizes);
  // The hook passes on whether the context is current, which decides between deleting the lists
  // and merely forgetting their names.
  m_MeshReleaseHook = GlAddReleaseHook([this](bool contextCurrent) { ReleaseMeshLists(contextCurrent); });
}

CCooGraphicGl::~CCooGraphicGl() {
  // The meshes belong to the project and outlive this window: their lists
  // go now, while this object and its context still exist.
  ReleaseContext();
  // Removed only after ReleaseContext, so the hook is still registered while the context goes; it
  // captures this and must not outlive the window.
  GlRemoveReleaseHook(m_MeshReleaseHook);
  // The dialog was given a pointer to this window, so it is closed before that pointer dangles.
  // The flag stays set once the dialog has been asked for.
  if (m_bFalseColoursOpen) VxGetGlCoordServices().CloseFalseColours();
}

// The lists are released while m_pMeshes still names the old container, since afterwards its
// meshes could no longer be reached. Passing the same container again keeps the compiled lists.
void CCooGraphicGl::SetMeshContainer(VxMeshContainer* meshes) {
  if (meshes == m_pMeshes) return;
  // A context that is already current stays current; only one made current here is left again, so
  // a caller in the middle of drawing does not lose its own.
  const bool wasCurrent = GlIsCurrent();
  const bool current = wasCurrent || GlMakeCurrent() != 0;
  ReleaseMeshLists(current);
  if (current && !wasCurrent) GlLeaveCurrent();
  m_pMeshes = meshes;
  GetObserver(ObserveSpare).ChangeNotifyParent(meshes != nullptr ? &meshes->GetList() : nullptr);
}

void CCooGraphicGl::ReleaseMeshLists(bool contextCurrent) {
  if (m_pMeshes == nullptr) return;
  for (VxMesh* mesh = m_pMeshes->First(); mesh != nullptr; mesh = mesh->Next()) {
    DeleteDrawingLists(*mesh, contextCurrent);
    DeleteList(mesh->m_glSelectionList, contextCurrent);
  }
}

int CCooGraphicGl::OnObserverEvent(eObserver which, VxNotifyEvent* event) {
  if (which == ObserveSpare && event != nullptr) {
    if (event->GetKind() == eVxNotifyDestroyed) {
      // The container is going away, so it is not walked here; later releases and render passes
      // stop at their null test.
      m_pMeshes = nullptr;
    } else if (event->GetKind() == eVxNotifySubtracted && event->GetObject() != nullptr) {
      // A mesh leaving the container (the list announces the element
      // itself) takes its lists along.
      if (auto* mesh = static_cast<VxMesh*>(event->GetObject())) {
        const bool wasCurrent = GlIsCurrent();
        const bool current = wasCurrent || GlMakeCurrent() != 0;
        DeleteDrawingLists(*mesh, current);
        DeleteList(mesh->m_glSelectionList, current);
        if (current && !wasCurrent) GlLeaveCurrent();
      }
    }
  }
  return GlCoordPainter::OnObserverEvent(which, event);
}

int CCooGraphicGl::GlPreRender(int mode) {
  // From here on GetDisplaySettings reads the painter itself instead of the settings received
  // earlier.
  m_bPainted = true;
  if (m_OnFrame) m_OnFrame();
  return GlCoordPainter::GlPreRender(mode);
}

void CCooGraphicGl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || !m_OnContextMenu) {
    COpenGlView::mousePressEvent(event);
    return;
  }
  // The base handler is skipped on this path, so the modifiers are passed on here, before the
  // callback, which runs the chosen command before it returns.
  GlSetEventModifiers(event->modifiers());
  event->accept();
  m_OnContextMenu(event->globalPosition().toPoint());
}

void CCooGraphicGl::LoadTextures() { VxToggleGlPhotoTextures(*this); }

bool CCooGraphicGl::DlgSelectFalseColorMode() {
  m_bFalseColoursOpen = true;
  VxGetGlCoordServices().ShowFalseColours(this);
  return true;
}

// ---- meshes

int CCooGraphicGl::AddAdditionalRenderBoundingBox() {
  if (m_pMeshes == nullptr || m_pMeshes->Count() == 0) return 0;
  // The box and centre are brought up to date first. Every early exit returns 0 and leaves the
  // painter's values untouched; otherwise the box is widened and the mesh centre is added to the
  // painter's centre point rather than replacing it.
  m_pMeshes->SetCenterAndBoundingBox(false);
  if (!m_pMeshes->GetBoundingBox().IsValid()) return 0;
  GlGetBoundingBox().Union(m_pMeshes->GetBoundingBox());
  GlGetCenterPoint().Add(m_pMeshes->GetCenter().Point());
  return 1;
}

int CCooGraphicGl::DeleteSelectedMeshes() {
  ForActiveMeshes(m_pMeshes, [](VxMesh& mesh) { mesh.DeleteSelected(); });
  return 0;
}

int CCooGraphicGl::HasDeletedMeshes() {
  int deleted = 0;
  ForActiveMeshes(m_pMeshes, [&](VxMesh& mesh) { deleted |= mesh.HasUndoData() ? 1 : 0; });
  return deleted;
}

void CCooGraphicGl::UndeleteMeshes() {
  ForActiveMeshes(m_pMeshes, [](VxMesh& mesh) { mesh.UndoDelete(); });
}

void CCooGraphicGl::DeselectMeshes() {
  ForActiveMeshes(m_pMeshes, [](VxMesh& mesh) { mesh.Deselect(); });
}

int CCooGraphicGl::RenderMeshes(int mode) {
  if (m_pMeshes == nullptr) return 0;
  // A non-zero mode is a selection pass. It draws nothing and returns ahead of the context test,
  // so it works without a current context.
  if (mode != 0) {
    // As with the clouds, only a rubber band selects faces.
    if (m_SelectVolume.IsModePyramid())
      ForActiveMeshes(m_pMeshes, [this](VxMesh& mesh) { mesh.Select(m_SelectVolume); });
    return 1;
  }
  if (!GlIsCurrent()) return 1;
  GlPopPush();
  for (VxMesh* mesh = m_pMeshes->First(); mesh != nullptr; mesh = mesh->Next()) {
    // Checked before the active test, so the flag is also cleared for inactive meshes, whose lists
    // are dropped in either case.
    if (mesh->m_geometryChanged != 0) {
      DeleteDrawingLists(*mesh, true);
      mesh->m_geometryChanged = 0;
    }
    // A hidden mesh gives its point, edge and face lists back; they are compiled again at the
    // first frame after it is activated.
    if (!mesh->IsActive()) {
      DeleteDrawingLists(*mesh, true);
      continue;
    }
    RenderMesh(*mesh);
  }
  GlPopPush();
  glEnable(GL_LIGHTING);
  return 1;
}

void CCooGraphicGl::RenderMesh(VxMesh& mesh) {
  // The vertices are relative to the mesh's offset; the offset from the
  // scene centre is applied in double before the lists run, so the lists
  // stay valid when the centre moves.
  const VxPoint3d c = GlGetCenterPoint().Point();
  // The difference is taken before anything becomes float: offset 3500000 and centre 3500010 place
  // the mesh at -10. Absolute coordinates of that size would be rounded to steps of 0.25 in a
  // float vertex.
  GlPosition(mesh.m_coordOffset.x - c.x, mesh.m_coordOffset.y - c.y, mesh.m_coordOffset.z - c.z);
  const size_t triangles = mesh.m_triangles.size();
  // Normals are used only when there is exactly one per triangle; otherwise indexing m_normals by
  // triangle could run past its end.
  const bool normals = mesh.m_normals.size() == triangles;
  if (IsMeshDisplayVertex()) {
    glDisable(GL_LIGHTING);
    // Set outside the list, so a new point width shows at once without compiling again.
    glPointSize(static_cast<float>(GetCoordDisplay().m_Width));
    CompileOrCall(mesh.m_glPointList, [&] {
      // A mesh with colours of its own keeps the current colour.
      if (mesh.m_pointColorMode == 0) glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
      glBegin(GL_POINTS);
      for (const VxMeshVertex& v : mesh.m_vertices) glVertex3f(v.x, v.y, v.z);
      glEnd();
    });
    glEnable(GL_LIGHTING);
  }
  if (IsMeshDisplayPolygons()) {
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    CompileOrCall(mesh.m_glEdgeList, [&] {
      glColor4f(0.329f, 0.329f, 0.329f, 1.0f);
      // A line loop closes on its own first vertex, so every triangle needs its own glBegin and
      // glEnd.
      for (size_t i = 0; i < triangles; ++i) {
        glBegin(GL_LINE_LOOP);
        Triangle(mesh, i, normals);
        glEnd();
      }
    });
    glEnable(GL_LIGHTING);
  }
  // Normal vectors and selected faces appear only together with the faces. A pending
  // m_selectionChanged therefore waits until faces are shown again.
  if (!IsMeshDisplayFaces()) return;
  glEnable(GL_LIGHTING);
  // With lighting on, glColor has an effect only through colour material, which here feeds the
  // ambient and diffuse parts. Two-sided lighting also lights faces seen from behind.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glShadeModel(GL_SMOOTH);
  CompileOrCall(mesh.m_glFaceList, [&] {
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < triangles; ++i) Triangle(mesh, i, normals);
    glEnd();
  });
  // Drawn directly rather than from a list, so switching the vectors on or off needs no
  // recompiling.
  if (IsShowNormVectors() && normals) {
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    for (size_t i = 0; i < triangles; ++i) {
      const VxMeshTriangle& t = mesh.m_triangles[i];
      const VxMeshVertex* corner[3] = {&mesh.m_vertices[static_cast<size_t>(t.vertexA)],
                                       &mesh.m_vertices[static_cast<size_t>(t.vertexB)],
                                       &mesh.m_vertices[static_cast<size_t>(t.vertexC)]};
      // The line starts at the triangle's centroid: corners (0,0,0), (3,0,0) and (0,3,0) give
      // (1,1,0), and with normal (0,0,1) it ends at (1,1,0.2).
      const float x = (corner[0]->x + corner[1]->x + corner[2]->x) / 3.0f;
      const float y = (corner[0]->y + corner[1]->y + corner[2]->y) / 3.0f;
      const float z = (corner[0]->z + corner[1]->z + corner[2]->z) / 3.0f;
      const VxMeshNormal& n = mesh.m_normals[i];
      glVertex3f(x, y, z);
      glVertex3f(x + 0.2f * n.x, y + 0.2f * n.y, z + 0.2f * n.z);
    }
    glEnd();
    glEnable(GL_LIGHTING);
  }
  // Only the selection list is renewed, so selecting faces does not recompile the far larger face
  // list.
  if (mesh.m_selectionChanged != 0) {
    DeleteList(mesh.m_glSelectionList, true);
    mesh.m_selectionChanged = 0;
  }
  if (!mesh.m_selection.empty()) {
    CompileOrCall(mesh.m_glSelectionList, [&] {
      glColor4fv(m_ColorSelected.RGBA());
      glBegin(GL_TRIANGLES);
      // Indices outside the triangle array are skipped, so a selection that no longer fits the
      // mesh cannot read past its end.
      for (int index : mesh.m_selection)
        if (index >= 0 && static_cast<size_t>(index) < triangles) Triangle(mesh, static_cast<size_t>(index), normals);
      glEnd();
    });
  }
  glDisable(GL_COLOR_MATERIAL);
}

// Returns 0 only when there is no list of items. A selection pass or a missing context draws
// nothing but still returns 1.
int CCooGraphicGl::RenderCAD(int mode) {
  const std::vector<VxCadSuperimposedItem>* items = VxLaunch::CadSuperimposedItems();
  if (items == nullptr) return 0;
  if (!GlIsCurrent()) return 1;
  glDisable(GL_LIGHTING);
  if (mode == 0) {
    GlPopPush();
    const VxPoint3d c = GlGetCenterPoint().Point();
    for (const VxCadSuperimposedItem& item : *items) {
      glColor3ub(GetRValue(item.colour), GetGValue(item.colour), GetBValue(item.colour));
      glBegin(GL_LINE_LOOP);
      // The scene centre is subtracted in double, for the same reason as with the mesh offset.
      for (const VxPoint3d& p : item.vertices) glVertex3d(p.x - c.x, p.y - c.y, p.z - c.z);
      glEnd();
    }
  }
  glEnable(GL_LIGHTING);
  return 1;
}

// ---------------------------------------------------------------------------
// The view

CCooGraphicView::CCooGraphicView(CVexaDoc* doc, QWidget* parent)
    : CVexaView(doc, parent), m_pGl(new CCooGraphicGl(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pGl);
  setFocusProxy(m_pGl);
  m_pGl->m_OnContextMenu = [this](const QPoint& screen) { ShowContextMenu(screen); };
  QTimer& timer = Painter().GetTimer();
  timer.setInterval(kFullRenderMs);
  connect(&timer, &QTimer::timeout, this, &CCooGraphicView::OnFullRenderTimer);
  m_pGl->m_OnFrame = [&timer] {
    // A running timer is not restarted: frames at 0, 200 and 400 ms still get their tick at 500
    // ms, whereas restarting would put it off for as long as the user keeps navigating.
    if (!timer.isActive()) timer.start();
  };
  if (doc != nullptr) connect(doc, &CVexaDoc::ProjectSwitched, this, &CCooGraphicView::Bind);
  // Bound from the start: Qt may draw the first frame (which zooms to the
  // scene) as soon as the window enters a shown pane, before its initial
  // update.
  Bind();
}

// Defined here, where GlCoordPainterSettings is a complete type, as the unique_ptr m_pReceived
// needs for deleting it.
CCooGraphicView::~CCooGraphicView() = default;

void CCooGraphicView::OnInitialUpdate() {
  NoteNoContext();
  Bind();
}

void CCooGraphicView::NoteNoContext() {
  if (m_bNotedNoContext || COpenGlCanvasHost::GlPlatformHasOpenGl()) return;
  m_bNotedNoContext = true;
  VxApplicationLogger::LogText(3, "3D-Ansicht: ohne OpenGL-Kontext wird die Ansicht nicht gezeichnet.");
}

// Safe to repeat: the same mesh container is ignored by SetMeshContainer, and the point filters
// are not touched, so a filter set earlier survives a project switch.
void CCooGraphicView::Bind() {
  VxProject* project = GetDocument() != nullptr ? GetDocument()->GetProject() : nullptr;
  m_pBound = project;
  GlCoordPainter& painter = Painter();
  painter.SetPointCloud(project != nullptr ? &project->GetPointCloudContainer() : nullptr);
  painter.SetCooList(project != nullptr ? project->GetCooList() : nullptr);
  painter.SetAorList(project != nullptr ? project->GetPhotoList() : nullptr);
  painter.SetSipList(project != nullptr ? project->GetSipList() : nullptr);
  painter.SetSpheronList(project != nullptr ? project->GetSpheronList() : nullptr);
  m_pGl->SetMeshContainer(project != nullptr ? &project->GetMeshContainer() : nullptr);
  // The scene box is computed again for the new lists.
  painter.GlGetBoundingBox().Reset();
  painter.GlRedraw();
}

// NoPlanes (0) filters only planes, NoPhotosNoPlanes (1) both kinds, and ActivePlanes (2) keeps
// the planes that pass the active check. Another value such as -1 clears both filters.
void CCooGraphicView::SetPointFilter(int filter) {
  m_nFilter = filter;
  GlCoordPainter& painter = Painter();
  painter.SetAorFilter(filter == NoPhotosNoPlanes ? new VxFalseFilter() : nullptr);
  switch (filter) {
    case NoPlanes:
    case NoPhotosNoPlanes: painter.SetSipFilter(new VxFalseFilter()); break;
    case ActivePlanes: painter.SetSipFilter(new VxTestFilter(&IsPlaneFlagGuiCheckActive)); break;
    default: painter.SetSipFilter(nullptr); break;
  }
}

void CCooGraphicView::GetDisplaySettings(GlCoordPainterSettings* settings) {
  if (settings == nullptr) return;
  // A view replaced before its first frame passes on what it was given, so the look survives a
  // chain of quick pane changes.
  if (!m_pGl->HasPainted() && m_pReceived != nullptr && m_pReceived->IsValid()) {
    *settings = *m_pReceived;
    return;
  }
  Painter().GetDisplaySettings(settings);
}

void CCooGraphicView::SetDisplaySettings(const GlCoordPainterSettings& settings) {
  m_pReceived = std::make_unique<GlCoordPainterSettings>(settings);
  Painter().SetDisplaySettings(settings);
}

void CCooGraphicView::SetFullRenderInterval(int ms) { Painter().GetTimer().setInterval(ms); }

void CCooGraphicView::OnFullRenderTimer() {
  GlCoordPainter& painter = Painter();
  if (painter.m_FullRenderRequest <= 0) return;
  // The request is cleared before the redraw, so a request raised by the new frame is not wiped
  // out and later ticks do not repeat this one.
  painter.m_FullRenderRequest = -1;
  painter.GlPrepareFullRender();
  painter.GlRedraw();
}

bool CCooGraphicView::OnCommand(int id) {
  CCooGraphicGl& gl = *m_pGl;
  switch (id) {
    case kGlCmdZoomAll:
      // The box, centre and object sizes are recomputed first, so the zoom fits the present scene
      // and not an earlier one.
      gl.CalcBoundingBoxCenterAndObjectSizes();
      gl.Gl_ZoomAll(1, 1);
      return true;
    case kGlCmdMeshPoints: gl.ToggleMeshDisplayVertex(); break;
    case kGlCmdMeshLines: gl.ToggleMeshDisplayPolygons(); break;
    case kGlCmdMeshFaces: gl.ToggleMeshDisplayFaces(); break;
    case kGlCmdUndo: gl.UndeleteSelectedPoints(); break;
    // Shared commands go to the common handler, whose result is returned without the redraw below.
    // The window is passed twice because it is both the OpenGL view and the painter.
    default: return VxRunGlCoordCommand(id, gl, gl, this);
  }
  gl.GlRedraw();
  return true;
}

VxGlCoordMenuState CCooGraphicView::MenuState() {
  CCooGraphicGl& gl = *m_pGl;
  VxGlCoordMenuState state = VxGlCoordMenuStateOf(gl, gl);
  state.owner = VxGlMenuOwner::View;
  state.canRenderMeshes = gl.CanRenderMeshes() != 0;
  state.meshPoints = gl.IsMeshDisplayVertex();
  state.meshLines = gl.IsMeshDisplayPolygons();
  state.meshFaces = gl.IsMeshDisplayFaces();
  state.hasUndoData = gl.HasUndoData() != 0;
  return state;
}

void CCooGraphicView::ShowContextMenu(const QPoint& screen) {
  const int chosen = VxGetGlCoordServices().TrackPopupMenu(this, VxGlCoordMenu(MenuState()), screen);
  // 0 means that nothing was chosen.
  if (chosen != 0) OnCommand(chosen);
}

void VxAddCooGraphicView(const std::function<void(const QString&, VxProjectViewFactory)>& add) {
  add(QStringLiteral("CCooGraphicView"),
      [](CVexaDoc* doc, QWidget* parent) { return new CCooGraphicView(doc, parent); });
}
