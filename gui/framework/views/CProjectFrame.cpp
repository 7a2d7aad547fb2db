/*
 * Builds the MDI window of a project and keeps its two right-hand panes in step with the tree. A
 * selection change runs OnTreeSelChanged, which stores the selected photo in the document, looks
 * up the pane row of the class and lets ShowPanes swap views through ReplaceView. Document state
 * is set before a swap, because new views read it in their initial update. Loader messages reach
 * OnLoaderMessage through m_pLoaderTarget, and a one-minute timer drives the automatic save in
 * OnMinute. The frame keeps no document pointer of its own: GetDocument asks the tree.
 */
#include "gui/framework/views/CProjectFrame.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxGUIModule.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/VxQtMsgTarget.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/views/CCooGraphicView.h"
#include "gui/framework/views/CProjectListViews.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/framework/views/CThumbnailView.h"
#include "gui/framework/views/VxLoaderDoneSlots.h"
#include "gui/framework/views/VxProjectPaneTable.h"
#include "gui/framework/views/VxProjectViewFactory.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"
#include "mfcutil/window/CWinPosSize.h"
#include "opengl/GlCoordPainterSettings.h"

#include <QCloseEvent>
#include <QSplitter>

#include <climits>

namespace {

// One key serves every project frame: closeEvent writes the place under it and RestorePlace reads
// it, so the frame closed last decides where the next one opens.
constexpr const char* kPositionKey = "CProjectFrame";

// Construction traces for the debug protocol only.
void DebugTrace(const char* text) {
  if (IsVexaDebugLoggerInstalled()) VxApplicationLogger::LogText(4, text);
}

// The cast is unchecked, so both tests may only be given VxPhoto objects; SetPhotoFilter keeps to
// this by installing them in a CPhotoListView alone.
unsigned int IsDigitalPhoto(const VxObject* object) { return static_cast<const VxPhoto*>(object)->IsDigital() ? 1 : 0; }
unsigned int IsNotDigitalPhoto(const VxObject* object) { return IsDigitalPhoto(object) ? 0 : 1; }

}  // namespace

CProjectFrame::CProjectFrame(CVexaDoc* doc, QWidget* parent)
    : QMdiSubWindow(parent), m_pOuter(new QSplitter(Qt::Horizontal)), m_pInner(new QSplitter(Qt::Vertical)) {
  DebugTrace("CProjectFrame::CProjectFrame()");
  setObjectName(QStringLiteral("CProjectFrame"));
  setProperty("vexaResourceId", 669);
  RestorePlace();
  // GetDocument() reads m_pTree, which has no value before this line, so nothing above may call
  // it, RestorePlace included.
  m_pTree = new CProjectTreeView(doc);
  m_pOuter->addWidget(m_pTree);
  m_pOuter->addWidget(m_pInner);
  // The order of these two calls fixes the splitter index that Pane() and ReplaceView use: details
  // at 0, thumbnails at 1. Unlike ReplaceView, the constructor does not itself call
  // OnInitialUpdate on them.
  m_pInner->addWidget(VxCreateProjectView(QStringLiteral("CPhotoDetailsView"), doc));
  m_pInner->addWidget(VxCreateProjectView(QStringLiteral("CThumbnailView"), doc));
  m_pOuter->setSizes({200, 600});
  m_pInner->setSizes({150, 150});
  setWidget(m_pOuter);
  connect(m_pTree, &CProjectTreeView::SelectionChanged, this, &CProjectFrame::OnTreeSelChanged);

  // The document gets only a raw pointer to this target. The target is therefore created first,
  // and the destructor takes the pointer back before the member goes.
  m_pLoaderTarget = std::make_unique<VxQtMsgTarget>(
      [this](unsigned int msg, VxWParam wParam, VxLParam lParam) { OnLoaderMessage(msg, wParam, lParam); });
  if (doc != nullptr) doc->SetThumbnailTarget(m_pLoaderTarget.get());

  m_MinuteTimer.setInterval(kMinuteMs);
  connect(&m_MinuteTimer, &QTimer::timeout, this, &CProjectFrame::OnMinute);
  m_MinuteTimer.start();
  BuildCommands();
  DebugTrace("CProjectFrame::OnCreateClient - OK");
}

void CProjectFrame::RestorePlace() {
  // As before creation: the saved screen position made relative to the
  // main window, the saved size, then minimised or maximised.
  CWinPosSize place(this, kPositionKey);
  // Without a saved place the frame keeps the geometry it was created with.
  if (!place.IsValid()) return;
  VxWindowCreateInfo info{x(), y(), width(), height(), Qt::WindowNoState};
  place.WpsPreCreateSetPosSize(info, 1);
  place.WpsPreCreateMinMax(info);
  setGeometry(info.x, info.y, info.cx, info.cy);
  // The saved state is added to the present flags, after the geometry, so the normal size is
  // already set when the window is minimised or maximised.
  if (info.states != Qt::WindowNoState) setWindowState(windowState() | info.states);
}

CProjectFrame::~CProjectFrame() {
  DebugTrace("CProjectFrame::~CProjectFrame()");
  // The child widgets are deleted later, by the base class destructor, so the tree can still name
  // the document here.
  if (CVexaDoc* doc = GetDocument()) doc->SetThumbnailTarget(nullptr);
}

CVexaDoc* CProjectFrame::GetDocument() const { return m_pTree != nullptr ? m_pTree->GetDocument() : nullptr; }

// Gives null for a row outside the splitter and also for a widget that is no CVexaView; callers
// have to test for it.
CVexaView* CProjectFrame::Pane(int row) const {
  return row >= 0 && row < m_pInner->count() ? qobject_cast<CVexaView*>(m_pInner->widget(row)) : nullptr;
}

void CProjectFrame::closeEvent(QCloseEvent* event) {
  CWinPosSize place(this, kPositionKey);
  // Saved on every close event, before the base class decides whether the window really closes.
  place.WpsSaveInfo();
  QMdiSubWindow::closeEvent(event);
}

// ---- panes

CVexaView* CProjectFrame::ReplaceView(int row, const QString& className) {
  CVexaView* old = Pane(row);
  if (old == nullptr) return nullptr;
  // The document must not go with its view.
  CVexaDoc::KeepAlive keep(GetDocument());
  // Read before the swap and set again after it, so that the divider stays where the user put it
  // whatever size the new view asks for.
  const QList<int> sizes = m_pInner->sizes();
  // No active view counts as this one being active. Example: with m_pActiveView null, ShowPanes
  // replaces row 0 and the new upper view becomes active; when row 1 follows, the active view is
  // no longer null nor the old lower one, so the upper view stays active.
  const bool wasActive = m_pActiveView == nullptr || m_pActiveView == old;
  // A 3-D view hands its look to the next one.
  if (auto* graphic = dynamic_cast<CCooGraphicView*>(old)) {
    // The record belongs to the frame, not to the view, so it outlasts other views in between:
    // after 3-D, thumbnails, 3-D the last view still gets the look of the first.
    if (m_pCooGraphicSettings == nullptr) m_pCooGraphicSettings = std::make_unique<GlCoordPainterSettings>();
    graphic->GetDisplaySettings(m_pCooGraphicSettings.get());
  }
  CVexaView* view = VxCreateProjectView(className, GetDocument());
  if (auto* graphic = dynamic_cast<CCooGraphicView*>(view); graphic != nullptr && m_pCooGraphicSettings != nullptr)
    graphic->SetDisplaySettings(*m_pCooGraphicSettings);
  // QSplitter gives up ownership of the replaced widget here, which is why the old view has to be
  // deleted by hand below.
  m_pInner->replaceWidget(row, view);
  m_pInner->setSizes(sizes);
  // Painting is held back while the view fills itself, so that no half-built state shows; update()
  // then asks for one full paint.
  view->setUpdatesEnabled(false);
  view->OnInitialUpdate();
  if (wasActive) m_pActiveView = view;
  view->setUpdatesEnabled(true);
  view->update();
  // Deleted last, when neither the splitter nor m_pActiveView points to it any more.
  delete old;
  return view;
}

void CProjectFrame::SetPhotoFilter(CVexaView* view, VxPanePhotoFilter kind) {
  auto* list = dynamic_cast<CPhotoListView*>(view);
  // With All nothing is installed: the view has just been created by ReplaceView and got no filter
  // from the frame.
  if (list == nullptr || kind == VxPanePhotoFilter::All) return;
  list->SetFilter(new VxTestFilter(kind == VxPanePhotoFilter::DigitalOnly ? &IsDigitalPhoto : &IsNotDigitalPhoto));
}

void CProjectFrame::ShowPanes(const VxProjectPaneRow& row, CVexaDoc* doc) {
  // Must come before the panes are replaced: the point list reads the document's current cloud in
  // its initial update.
  if (row.selectsPointCloud && doc != nullptr) doc->SetCurrentPointCloud(m_pTree->GetCurrentPointCloud());
  CVexaView* upper = ReplaceView(0, QString::fromLatin1(row.upperView));
  SetPhotoFilter(upper, row.photoFilter);
  if (row.lower == VxLowerPane::CooGraphic) {
    // The filter is set after the view's initial update.
    if (auto* view = dynamic_cast<CCooGraphicView*>(ReplaceView(1, QStringLiteral("CCooGraphicView"))))
      view->SetPointFilter(row.cooFilter);
  } else if (row.lower == VxLowerPane::Thumbnails) {
    // The grid's mode is set after its initial update.
    if (auto* view = dynamic_cast<CThumbnailView*>(ReplaceView(1, QString::fromLatin1(row.thumbnailView)))) {
      if (row.thumbnailMode == VxThumbnailMode::Rectified) view->SetRectifiedMode(true);
      if (row.thumbnailMode == VxThumbnailMode::Panorama) view->SetPanoramaMode(true);
    }
  }
}

void CProjectFrame::OnTreeSelChanged() {
  const int c = m_pTree->GetCurrentClass();
  // Compared with the class of the previous selection, which is stored only at the end. Moving
  // between two items of one class gives false, and a row marked onlyWhenClassChanged then keeps
  // its panes.
  const bool changed = c != m_nCurrentClass;
  CVexaDoc* doc = GetDocument();
  if (doc != nullptr) {
    // Set before ShowPanes, since CPhotoDetailsView takes the current photo from the document when
    // it starts. If neither a photo nor an orthophoto is selected, the document keeps the one it
    // had.
    if (VxPhoto* photo = m_pTree->GetCurrentPhoto())
      doc->SetCurrentPhoto(photo);
    else if (VxPhoto* ortho = reinterpret_cast<VxPhoto*>(m_pTree->GetCurrentOrthoPhoto()))
      doc->SetCurrentPhoto(ortho);
  }
  // A class without a row leaves both panes as they are.
  const VxProjectPaneRow* row = VxProjectPaneTable::Find(c);
  if (row != nullptr && (changed || !row->onlyWhenClassChanged)) ShowPanes(*row, doc);
  m_nCurrentClass = c;
}

// ---- commands

void CProjectFrame::AppendCommandTables(std::vector<const VxCommandTable*>& chain) {
  // Pane() may return null; dynamic_cast turns that into null again and the pane is skipped. The
  // casts give the list one common element type.
  for (QWidget* pane : {static_cast<QWidget*>(m_pTree), static_cast<QWidget*>(Pane(0)), static_cast<QWidget*>(Pane(1))})
    if (auto* target = dynamic_cast<VxCommandTarget*>(pane)) target->AppendCommandTables(chain);
  chain.push_back(&m_Commands);
}

void CProjectFrame::BuildCommands() {
  // A frame command runs, and is enabled, only while the GUI is; the
  // frame's project is switched into the measuring object first.
  const auto add = [this](unsigned id, std::function<void()> execute, std::function<bool()> can) {
    // The GUI state is tested again on execution, not only when the menu is updated. An empty can
    // registers no update function, so for such commands this test is the only one made here.
    m_Commands.On(
        id,
        [this, execute] {
          if (!CVexaAppBaseStatic::IsGuiEnabled()) return;
          CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(GetDocument());
          execute();
        },
        can ? VxCommandTable::Update([this, can](VxCmdUI& ui) {
          if (!CVexaAppBaseStatic::IsGuiEnabled()) {
            ui.Enable(false);
            return;
          }
          CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(GetDocument());
          ui.Enable(can());
        })
            : VxCommandTable::Update());
  };
  using S = CVexaAppBaseStatic;
  // Ctrl is read when the command runs, so one menu entry starts two functions; its enabled state
  // comes from CanExecuteCutVxsp in both cases.
  add(
      35510, [] { VxGetModifierKeys().ctrl ? S::ExecuteRegionsOfInterrest() : S::ExecuteCutVxsp(); },
      &S::CanExecuteCutVxsp);
  add(35511, &S::ExecuteDigitalVxsp, &S::CanExecuteDigitalVxsp);
  add(35512, &S::ExecuteDefineVxspByPoints, &S::CanExecuteDefineVxsp);
  add(35612, &S::ExecuteDefineVxspByCircle, &S::CanExecuteDefineVxsp);
  add(35513, &S::ExecuteDefineVxspByDist, &S::CanExecuteDefineVxsp);
  add(35595, &S::ExecuteDefineVxspByParallel, &S::CanExecuteDefineVxsp);
  add(35518, &S::ExecuteMeasureMode2Pic, &S::CanExecuteMeasureMode2Pic);
  add(35519, &S::ExecuteMeasureModeVxsp, &S::CanExecuteMeasureModeVxsp);
  add(35521, &S::ExecuteMeasureModeNPic, &S::CanExecuteMeasureModeNPic);
  add(35522, &S::ExecuteMeasureModeSip, &S::CanExecuteMeasureModeSip);
  add(35658, &S::ExecuteMeasureModeSipMesh, &S::CanExecuteMeasureModeSipMesh);
  add(35514, &S::ExecuteProgrammButtons, &S::CanExecuteVexaSettings);
  add(
      35525, [] { S::ExecuteReseauMeasure(0); }, &S::CanExecuteReseauMeasure);
  add(35520, &S::ExecuteVexaSettings, &S::CanExecuteVexaSettings);
  add(35529, &S::ExecuteDefineSip, &S::CanExecuteDefineSip);
  add(35517, &S::ExecuteShowMeasureLog, &S::CanExecuteShowMeasureLog);
  add(35515, &S::ExecuteHideVxspPlanes, {});
  add(35516, &S::ExecuteHideImoOrCooList, {});
  add(35527, &S::ExecuteShowVxspPlanes, {});
  add(35528, &S::ExecuteShowImoOrCooList, {});
  add(35563, [] { S::ExecuteOpenPicture(); }, {});
  add(35561, [] { S::ExecuteOpenCooFile(); }, {});
  add(35619, &S::ExecuteShowPhotoId, {});
  add(35620, &S::ExecuteHidePhotoId, {});
  add(2339, &S::ExecuteShowEpipolarLine, {});
  add(2340, &S::ExecuteHideEpipolarLine, {});
}

// ---- minute counter

void CProjectFrame::OnMinute() {
  if (m_nMinutes < INT_MAX) ++m_nMinutes;  // saturates instead of overflowing
  // Read anew each minute, so a changed interval or switch takes effect at the next tick without
  // restarting the timer.
  CVexaSettings settings;
  settings.GetSettings();
  const VxGeneralVexaSettings& general = settings.m_GeneralSettings;
  // With an interval of 10, ticks 1 to 9 return here and the tenth goes on. The counter also runs
  // while automatic saving is off, so switching it on after 30 minutes lets the very next tick
  // through.
  if (general.m_nAutoSave == 0 || m_nMinutes < general.m_nBackupInterval) return;
  // Reset before the checks below, so a save that is skipped waits a whole interval before it is
  // tried again.
  m_nMinutes = 0;
  CVexaDoc* doc = GetDocument();
  if (doc == nullptr || !doc->IsModified() || !CVexaAppBaseStatic::IsGuiEnabled()) return;
  if (doc->IsReadOnlyMarked()) {
    // Its file was read with errors: only the user may choose where it goes.
    VxApplicationLogger::LogText(3, "Automatische Sicherung übersprungen: das Projekt ist schreibgeschützt geöffnet.");
    return;
  }
  // Without a path there is no file to write to unattended, so the project is left unsaved and the
  // log says so.
  if (doc->GetPathName().isEmpty()) {
    VxApplicationLogger::LogText(3, "Automatic save skipped: the project has no file name yet.");
    return;
  }
  doc->DoFileSave();
}

// ---- thumbnail loader

void CProjectFrame::OfferReseauMeasurement(VxProject* project) {
  VxPhoto* photo = VxFirstInactiveDigitalPhoto(project);
  if (photo == nullptr || !VxDigicamReseau()) return;
  CVexaSettings settings;
  settings.GetSettings();
  if (settings.m_GeneralSettings.m_nAutoMeasureReseau == 0) return;
  // The progress window has to go before the dialog opens. The caller hides it once more because
  // the early returns above do not reach this line.
  CDlgTextProgressSingleton::Hide();
  VxDigicamReseau()(this, project, photo);
}

void CProjectFrame::BuildPanoramas(CVexaDoc* doc) {
  VxProject* project = doc->GetProject();
  // The caller must pass a document; OnLoaderMessage has tested it. An empty slot simply means
  // that no panoramas are built.
  if (project == nullptr || !project->IsLeivaZoriDBX() || !VxBuildPanoramas()) return;
  // The views are told to update a second time only if the slot reports success.
  if (!VxBuildPanoramas()(project)) return;
  CVxHint hint(5);
  doc->UpdateAllViews(nullptr, 0, &hint);
}

void CProjectFrame::OnLoaderMessage(unsigned int msg, quintptr wParam, quintptr lParam) {
  CVexaDoc* doc = GetDocument();
  switch (msg) {
    case kLoaderDone: {
      if (doc == nullptr) return;
      CVxHint hint(5);
      // Comes first, so the views already show the loaded state while the steps below reopen
      // windows or wait in a dialog.
      doc->UpdateAllViews(nullptr, 0, &hint);
      VxApplicationLogger::LogText(3, VxGUIModule().String(923).toUtf8().constData());
      RestorePhotoWindows(doc);
      OfferReseauMeasurement(doc->GetProject());
      CDlgTextProgressSingleton::Hide();
      BuildPanoramas(doc);
      break;
    }
    case kThumbnailReady: {
      // Only a grid of exactly that class whose mode matches the kind.
      auto* grid = dynamic_cast<CThumbnailView*>(Pane(1));
      // The cast alone would also accept classes derived from CThumbnailView; comparing the name
      // leaves those out.
      if (grid == nullptr || VxViewClassName(grid) != QLatin1String("CThumbnailView")) return;
      // lParam 1 stands for a rectified thumbnail. A grid in normal mode ignores it, and a
      // rectified grid ignores the other values.
      if (grid->GetRectifiedMode() == (lParam == 1)) grid->update();
      break;
    }
    case kPhotosMissing: {
      VxProject* project = doc != nullptr ? doc->GetProject() : nullptr;
      if (project == nullptr) return;
      // Nobody could answer a folder dialog here, so the number of missing files, wParam, goes to
      // the log and the paths stay unchanged.
      if (!CVexaAppBaseStatic::IsGuiEnabled() || VxPrompts::IsUnattended()) {
        VxApplicationLogger::Log(3, "%u Bilddateien des Projekts fehlen", static_cast<unsigned>(wParam));
        return;
      }
      const QString start = QString::fromUtf8(VxGetPath(String(doc->GetPathName().toUtf8().constData())).chars());
      QString folder = VxPrompts::FolderName(this, VxGUIModule().String(916), start);
      if (folder.isEmpty()) return;
      // The new path is passed on with a closing slash: "photos/new" becomes "photos/new/".
      if (!folder.endsWith('/')) folder += '/';
      project->ChangePathToPhotos(String(folder.toUtf8().constData()));
      // The paths have changed, so the thumbnails are loaded again; a cancelled dialog returned
      // above without touching anything.
      CVexaAppBaseStatic::LoadCurrentVexaDocThumbnails();
      break;
    }
    case kLoaderProgress:
      CDlgTextProgressSingleton::SetTextInfo(VxGUIModule().String(1331));
      CDlgTextProgressSingleton::Show();
      CDlgTextProgressSingleton::SetProgressBar(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    default: break;
  }
}
