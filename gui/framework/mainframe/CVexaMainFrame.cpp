/*
 * Builds and runs the main window around an MDI area, and turns menu, tool bar, posted and dropped
 * input into calls on the active document. The constructor prepares the area, the drop handling
 * and the frame's command table; Create() then makes the bars, connects the log and the progress
 * router, and gives the command router the tables of the active window and of the frame.
 * Activating another window switches the menu, the title and the action states. Posted messages
 * arrive through m_MsgTarget in OnMessage, which hands commands to OnCommand. The destructor
 * undoes these bindings before the child widgets go.
 */
#include "gui/framework/mainframe/CVexaMainFrame.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProgressBarRouter.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/mainframe/CDialogBarList.h"
#include "gui/framework/mainframe/VxMainToolBars.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/bars/CCoolBar.h"
#include "mfcutil/bars/CStatusBarEx.h"
#include "mfcutil/bars/VxControlClasses.h"
#include "mfcutil/checks/CCheckComboBox.h"
#include "mfcutil/window/CWinPosSize.h"
#include "mfcutil/window/VxDefaultPlace.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>

namespace {

// The local files among the dropped URLs.
QStringList LocalPaths(const QMimeData* data) {
  // Web links and other non-local URLs are skipped, so a drag that holds nothing else gives an
  // empty list, which the drag and drop handlers take as "not for us".
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  return paths;
}

// The photo commands that windows post to the main frame.
enum : unsigned {
  kOpenOrthoPhoto = 35564,
  kPropertiesOrthoPhoto = 35565,
  kOpenPhoto = 35566,
  kPropertiesPhoto = 35567,
  kRestorePhotos = 35568,
  // Not a case in OnCommand: it goes through the router to the handler in m_Commands.
  kLogWindow = 35554,
};

void RegisterComboClass() {
  // The tools bar makes its controls by class name, so this factory has to be registered before
  // InsertControl asks for "CCheckComboBox".
  VxRegisterControlClass("CCheckComboBox", [](QWidget* parent, const QString&, unsigned) -> QWidget* {
    return new CCheckComboBox(parent);
  });
}

}  // namespace

CVexaMainFrame::CVexaMainFrame(VxCommandRouter* router, QWidget* parent)
    : QMainWindow(parent),
      m_pRouter(router),
      m_MsgTarget([this](unsigned int msg, VxWParam wParam, VxLParam lParam) { OnMessage(msg, wParam, lParam); }),
      m_pMdiArea(new QMdiArea(this)) {
  setObjectName(QString::fromLatin1(kPositionName));
  setWindowTitle(QString::fromLatin1(kTitle));
  // Images, coordinates, projects, image measurements, additional
  // observations and point clouds; no orientations and no planes.
  SetDropAcceptList(
      {VxDropImage, VxDropCoo, VxDropProject, VxDropImo, VxDropAob, VxDropPts, VxDropPly, VxDropVxptc, VxDropEnd});
  m_pMdiArea->setViewMode(QMdiArea::SubWindowView);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_pMdiArea);
  if (VxDocManager* manager = VxDocManager::Current()) manager->SetMdiArea(m_pMdiArea);
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CVexaMainFrame::OnSubWindowActivated);
  setAcceptDrops(true);
  m_pMdiArea->viewport()->setAcceptDrops(true);
  // The viewport covers the centre of the frame and receives the drags there itself; the filter
  // lets this frame answer them instead.
  m_pMdiArea->viewport()->installEventFilter(this);
  FillFrameCommands();
}

CVexaMainFrame::~CVexaMainFrame() {
  // Set only at the end of a successful Create(), so a frame that failed half way does not
  // overwrite the stored position.
  if (m_bCreated) {
    CWinPosSize position(this, kPositionName);
    position.WpsSaveInfo();
  }
  // No worker may post to the frame, and no line may reach the log bar,
  // once they are gone.
  if (VxProgressBarRouter::GetMsgHWND() == &m_MsgTarget) VxProgressBarRouter::SetMsgHWND(nullptr);
  if (m_pLogBar)
    if (VxMasterLogger* master = VxApplicationLogger::GetMasterLogger()) master->SubtractLogger(m_pLogBar);
  // Both sources are lambdas that hold this frame's pointer; left in place, the router would call
  // into a destroyed object.
  if (m_pRouter) {
    m_pRouter->SetSource(VxCommandRouter::ActiveFrame, {});
    m_pRouter->SetSource(VxCommandRouter::MainWindow, {});
  }
  VxDocManager* manager = VxDocManager::Current();
  // The manager is cleared only if it still points to this frame's area, so an area set by another
  // frame stays.
  if (manager && manager->GetMdiArea() == m_pMdiArea) manager->SetMdiArea(nullptr);
  // The MDI area is a child and is deleted by the base class after this class's members are gone;
  // a window activation sent during that teardown must not reach OnSubWindowActivated.
  disconnect(m_pMdiArea, nullptr, this, nullptr);
}

bool CVexaMainFrame::Create() {
  // The window position of the last run.
  CWinPosSize position(this, kPositionName);
  // Without a valid stored position the default placement is used.
  position.WpsRestoreInfo();
  if (position.IsValid())
    position.WpsSetPosSize();
  else
    VxPlaceMainWindowByDefault(this);

  // The log window, docked at the bottom.
  m_pLogBar = new CDialogBarList(this);
  m_pLogBar->Create(this, QSize(220, 100), kLogBarId, CBRS_BOTTOM);
  m_pLogBar->setWindowTitle(QString::fromUtf8(kLogTitle));
  m_pLogBar->EnableDocking(CBRS_ALIGN_ANY);
  addDockWidget(Qt::BottomDockWidgetArea, m_pLogBar);

  // The status bar with its progress bar.
  m_pStatusBar = new CStatusBarEx(100, this);
  m_pStatusBar->Create(this);

  // The main tool bar.
  VxRegisterMainToolBars();
  m_pMainBar = new CCoolBar(this);
  m_pMainBar->Create(this, CBRS_TOP, kMainToolBarId);
  // A false return here or from CreateToolsBar leaves the progress router, the log and the menus
  // unbound, and m_bCreated false.
  if (!VxLoadRoutedToolBar(m_pMainBar, kMainToolBarId, *m_pRouter)) {
    dbgprintf("Failed to create toolbar IDR_MAINFRAME %d\n", kMainToolBarId);
    return false;
  }
  m_pMainBar->setWindowTitle(QString::fromLatin1(kTitle));
  if (m_bToolsBar && !CreateToolsBar()) return false;

  // Worker threads reach the progress bar through the router.
  VxProgressBarRouter::SetMsgHWND(&m_MsgTarget);

  // Every log line of level 3 or lower goes to the log window.
  if (VxMasterLogger* master = VxApplicationLogger::GetMasterLogger()) {
    // The log bar joins the master before the start line is logged, so that line shows in the
    // window too.
    master->AddLogger(m_pLogBar);
    master->SetFormat(kLogFormat);
  }
  VxApplicationLogger::LogText(3, kStartLine);

  // Asked anew for each chain, so the tables follow the active window. The sub-window itself is
  // tried first, then the widget inside it; if neither is a command target, nothing is added.
  m_pRouter->SetSource(VxCommandRouter::ActiveFrame, [this](std::vector<const VxCommandTable*>& chain) {
    QMdiSubWindow* window = m_pMdiArea->activeSubWindow();
    if (!window) return;
    if (auto* target = dynamic_cast<VxCommandTarget*>(window))
      target->AppendCommandTables(chain);
    else if (auto* inner = dynamic_cast<VxCommandTarget*>(window->widget()))
      inner->AppendCommandTables(chain);
  });
  m_pRouter->SetSource(VxCommandRouter::MainWindow,
                       [this](std::vector<const VxCommandTable*>& chain) { AppendCommandTables(chain); });
  // Built directly, because OnSubWindowActivated does not switch menus until m_bCreated is set.
  BuildMenus(kNoDocumentMenu);
  m_bCreated = true;
  resizeDocks({m_pLogBar}, {m_pLogBar->sizeHint().height()}, Qt::Vertical);
  RecalcLayout();
  return true;
}

bool CVexaMainFrame::CreateToolsBar() {
  m_pToolsBar = new CCoolBar(this);
  m_pToolsBar->Create(this, CBRS_TOP, kToolsBarId);
  if (!VxLoadRoutedToolBar(m_pToolsBar, kToolsBarId, *m_pRouter)) {
    VxOutputDebugString("Failed to create Vexa - toolbar\n");
    return false;
  }
  RegisterComboClass();
  // If the control is not a CCheckComboBox the cast gives null; the bar is kept and only the combo
  // set-up is left out.
  m_pCombo = qobject_cast<CCheckComboBox*>(
      m_pToolsBar->InsertControl("CCheckComboBox", QString(), QRect(0, 0, 250, 22), kOverlayComboCommand, 0));
  if (m_pCombo) {
    m_pCombo->SetDlgCtrlID(static_cast<int>(kOverlayComboCommand));
    m_pCombo->setObjectName(QStringLiteral("VxOverlayCombo"));
    // An entry the user picks takes the same path as a menu command, through the router.
    m_pCombo->SetSendTo([this](unsigned command, CCheckComboBox*) { m_pRouter->Dispatch(command); });
    VxFillOverlayCombo(m_pCombo);
    // Lets the combo call back for its check marks, which LinkHdlCheckComboBox reads from the
    // measuring object.
    m_pCombo->m_UpdateLink = Link(this, &CVexaMainFrame::LinkHdlCheckComboBox);
  }
  m_pToolsBar->setWindowTitle(QStringLiteral("Tools VEXAMETRIC 10"));
  DockControlBarLeftOf(m_pToolsBar, m_pMainBar);
  return true;
}

// In spite of the name, the bar ends up to the right of the other one in a left-to-right row: "X,
// other" becomes "X, bar, other" and then "X, other, bar". Null or identical bars change nothing.
void CVexaMainFrame::DockControlBarLeftOf(QToolBar* bar, QToolBar* other) {
  if (!bar || !other || bar == other) return;
  // Put the bar before the other one in its row, then move the other one
  // in front of it: the bar ends up right beside it.
  insertToolBar(other, bar);
  insertToolBar(bar, other);
}

void CVexaMainFrame::RecalcLayout() {
  if (layout()) layout()->activate();
}

// ---------------------------------------------------------------------------
// Menus

std::vector<VxMenuDef> CVexaMainFrame::MenuTable(int menuId) const { return VxMainMenuTable(menuId); }

void CVexaMainFrame::BuildMenus(int menuId) {
  // OnSubWindowActivated compares against this id to avoid rebuilding the menu bar when the next
  // window uses the same menu.
  m_nMenuId = menuId;
  QMenuBar* bar = menuBar();
  bar->clear();
  for (const VxMenuDef& menuDef : MenuTable(menuId)) FillMenu(bar->addMenu(menuDef.title), menuDef);
}

// Walks the command list of one menu: 0 is a separator, kSubMenu + i opens subMenus[i] by
// recursion, two marker values stand for lists that change at run time, and any other value is a
// command whose action the router supplies. For example kSubMenu + 2 fills the third sub-menu.
void CVexaMainFrame::FillMenu(QMenu* menu, const VxMenuDef& menuDef) {
  for (unsigned command : menuDef.commands) {
    if (command == 0) {
      menu->addSeparator();
    } else if (command >= VxMenuDef::kSubMenu && command <= VxMenuDef::kLastMarker) {
      const size_t index = command - VxMenuDef::kSubMenu;
      // A sub-menu number without an entry in the table is skipped.
      if (index < menuDef.subMenus.size())
        FillMenu(menu->addMenu(menuDef.subMenus[index].title), menuDef.subMenus[index]);
    } else if (command == VxMenuDef::kRecentFiles || command == VxMenuDef::kWindowList) {
      // An invisible separator marks the place of the list. The entries are inserted before it
      // each time the menu is about to show, so they keep their position among the fixed commands.
      QAction* marker = menu->addSeparator();
      marker->setVisible(false);
      if (command == VxMenuDef::kRecentFiles)
        connect(menu, &QMenu::aboutToShow, this, [this, menu, marker] { FillRecentFiles(menu, marker); });
      else
        connect(menu, &QMenu::aboutToShow, this, [this, menu, marker] { FillWindowList(menu, marker); });
    } else {
      menu->addAction(m_pRouter->Action(command));
    }
  }
  // Sub-menus are watched as well, since each recursive call ends here.
  m_pRouter->WatchMenu(menu);
}

void CVexaMainFrame::FillRecentFiles(QMenu* menu, QAction* marker) {
  // Entries of the last showing are found by their property and removed first, otherwise they
  // would pile up. actions() returns a copy, so removing from the menu inside the loop does not
  // disturb it.
  for (QAction* action : menu->actions())
    if (action->property("vexaRecent").toBool()) {
      menu->removeAction(action);
      action->deleteLater();
    }
  const auto insert = [&](const QString& text, const QString& file) {
    auto* action = new QAction(text, menu);
    action->setProperty("vexaRecent", true);
    menu->insertAction(marker, action);
    // No file means the placeholder "Letzte Datei", shown disabled.
    if (file.isEmpty()) {
      action->setEnabled(false);
      return;
    }
    // The path is captured by value, because the file list is local to this call and the action
    // outlives it.
    connect(action, &QAction::triggered, this, [file] { CVexaAppBaseStatic::OpenVexaDocument(file); });
  };
  VxDocManager* manager = VxDocManager::Current();
  const QStringList files = manager ? manager->GetRecentFiles().Files() : QStringList();
  if (files.isEmpty()) insert(QStringLiteral("Letzte Datei"), QString());
  // Numbers start at 1 and the digit after "&" is the shortcut key: a first file "/jobs/plan.dat"
  // shows as "1 plan.dat", while the full path is what gets opened.
  for (int i = 0; i < files.size(); ++i)
    insert(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()), files[i]);
}

// Works like FillRecentFiles, with its own property as the tag, so the two lists never remove each
// other's entries.
void CVexaMainFrame::FillWindowList(QMenu* menu, QAction* marker) {
  for (QAction* action : menu->actions())
    if (action->property("vexaWindow").toBool()) {
      menu->removeAction(action);
      action->deleteLater();
    }
  const auto add = [&](const QString& text) {
    auto* action = new QAction(text, menu);
    action->setProperty("vexaWindow", true);
    menu->insertAction(marker, action);
    return action;
  };
  connect(add(QStringLiteral("Ü&berlappend")), &QAction::triggered, m_pMdiArea, &QMdiArea::cascadeSubWindows);
  connect(add(QStringLiteral("&Nebeneinander")), &QAction::triggered, m_pMdiArea, &QMdiArea::tileSubWindows);
  const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
  // The separator is tagged as well, because add() makes it, and so goes with the rest at the next
  // showing.
  if (!windows.isEmpty()) add(QString())->setSeparator(true);
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* action = add(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
    action->setCheckable(true);
    action->setChecked(window == m_pMdiArea->activeSubWindow());
    // The menu entry can outlive its window; the QPointer turns null when the window is deleted
    // and the click then does nothing.
    connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
      if (window) m_pMdiArea->setActiveSubWindow(window);
    });
  }
}

void CVexaMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  // Runs with null when no window is active. A window without the property gives 0, which falls
  // back to the no-document menu below.
  const int menuId = window ? window->property("vexaResourceId").toInt() : kNoDocumentMenu;
  if (m_bCreated && menuId != m_nMenuId) BuildMenus(menuId > 0 ? menuId : kNoDocumentMenu);
  // Only the active window may drive the title; without this, a renamed background window would
  // still trigger updates.
  if (m_pTitleSource) disconnect(m_pTitleSource, &QWidget::windowTitleChanged, this, nullptr);
  m_pTitleSource = window;
  if (window) connect(window, &QWidget::windowTitleChanged, this, [this] { UpdateTitle(); });
  UpdateTitle();
  // The active window supplies part of the command chain, so the enabled and checked states must
  // be worked out again.
  m_pRouter->UpdateAllActions();
}

// An active window titled "Block 1" gives "VEXAMETRIC 10 - Block 1"; with no window or an empty
// title, the program name stands alone.
void CVexaMainFrame::UpdateTitle() {
  QString title = QString::fromLatin1(kTitle);
  if (m_pTitleSource && !m_pTitleSource->windowTitle().isEmpty())
    title += QStringLiteral(" - ") + m_pTitleSource->windowTitle();
  setWindowTitle(title);
}

// ---------------------------------------------------------------------------
// Commands

void CVexaMainFrame::FillFrameCommands() {
  m_Commands.OnUnlocked(
      kLogWindow, [this] { OnLogWindow(); },
      [this](VxCmdUI& ui) {
        ui.Enable(m_pLogBar != nullptr);
        // isVisibleTo gives the bar's own shown state even while the main window is hidden, so the
        // check mark and the toggle in OnLogWindow agree.
        ui.SetCheck(m_pLogBar && m_pLogBar->isVisibleTo(this) ? 1 : 0);
      });
  m_Commands.On(kRestorePhotos, [this] { RestoreDigitalPhotos(); });
}

void CVexaMainFrame::AppendCommandTables(std::vector<const VxCommandTable*>& chain) { chain.push_back(&m_Commands); }

bool CVexaMainFrame::OnCommand(unsigned command, VxLParam lParam) {
  // For the photo commands lParam carries the photo id; commands passed on to the router go
  // without it.
  const auto id = static_cast<unsigned int>(lParam);
  switch (command) {
    case kOpenOrthoPhoto: OpenOrthoPhoto(id); return true;
    case kPropertiesOrthoPhoto: PropertySheetOrthoPhoto(id); return true;
    case kOpenPhoto: OpenPhoto(id); return true;
    case kPropertiesPhoto: PropertySheetPhoto(id); return true;
    case kRestorePhotos: RestoreDigitalPhotos(); return true;
    default: return m_pRouter->Dispatch(command);
  }
}

void CVexaMainFrame::OnLogWindow() {
  if (!m_pLogBar) return;
  m_pLogBar->setVisible(!m_pLogBar->isVisibleTo(this));
  RecalcLayout();
}

int CVexaMainFrame::LinkHdlCheckComboBox(void*) {
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  // Without a combo or a measuring object the check marks stay as they are.
  if (!m_pCombo || !measure) return 0;
  const auto set = [this](unsigned command, bool on) {
    // A negative index means the combo has no entry for the command, and it is skipped.
    const int index = m_pCombo->GetIndexFromMsg(command);
    if (index >= 0) m_pCombo->setItemData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  };
  set(2339, measure->HasEpipolarLine(nullptr));
  set(kOverlayComboCommand, measure->HasImoDrawItemSymbol(nullptr));
  m_pCombo->update();
  return 0;
}

// ---------------------------------------------------------------------------
// Documents and photo windows

CVexaDoc* CVexaMainFrame::GetDocument() const { return CVexaDoc::FromFrame(m_pMdiArea->activeSubWindow()); }

VxProject* CVexaMainFrame::GetProject() const {
  CVexaDoc* doc = GetDocument();
  return doc ? doc->GetProject() : nullptr;
}

void CVexaMainFrame::OpenPhoto(unsigned int photoId) {
  CreatePhotoWindow(GetDocument(), CVexaMFCTemplateStatic::VexaImageDocTemplate(), photoId);
}

void CVexaMainFrame::OpenOrthoPhoto(unsigned int photoId) {
  CreateOrthoPhotoWindow(GetDocument(), CVexaMFCTemplateStatic::VexaImageDocTemplate(), photoId);
}

void CVexaMainFrame::RestoreDigitalPhotos() {
  RestorePhotoWindows(GetDocument(), CVexaMFCTemplateStatic::VexaImageDocTemplate());
}

void CVexaMainFrame::PropertySheetPhoto(unsigned int photoId) { PhotoPropertiesDlg(GetDocument(), photoId, 0); }

// Differs from PropertySheetPhoto only in the last argument, 1 instead of 0.
void CVexaMainFrame::PropertySheetOrthoPhoto(unsigned int photoId) { PhotoPropertiesDlg(GetDocument(), photoId, 1); }

// The class name argument is ignored; the template alone decides what is made. The result is the
// widget inside the MDI window, else the document's view that lies in the new frame, else the
// frame itself.
QWidget* CVexaMainFrame::CreateOrActivateFrame(CVexaDocTemplate* tmpl, const char*) {
  CVexaDoc* doc = GetDocument();
  if (!tmpl || !doc) return nullptr;
  QWidget* frame = tmpl->CreateNewFrame(doc);
  if (!frame) return nullptr;
  // The frame is initialised before it is made the active window, whose activation switches menu
  // and title.
  tmpl->InitialUpdateFrame(frame, doc, true);
  if (auto* window = qobject_cast<QMdiSubWindow*>(frame)) {
    m_pMdiArea->setActiveSubWindow(window);
    if (window->widget()) return window->widget();
  }
  for (QWidget* view : doc->GetViews())
    if (frame->isAncestorOf(view)) return view;
  return frame;
}

// ---------------------------------------------------------------------------
// Progress router

void CVexaMainFrame::OnMessage(unsigned int msg, VxWParam wParam, VxLParam lParam) {
  // The progress messages carry no values: their handlers read text, range and position from the
  // router when they run, so a message handled late shows the current state rather than the one at
  // posting. Only kMsgCommand uses its parameters. Unknown messages are ignored.
  if (msg == VxProgressBarRouter::GetMsgShowProgressBar())
    OnShowProgressBar();
  else if (msg == VxProgressBarRouter::GetMsgHideProgresBar())
    OnHideProgressBar();
  else if (msg == VxProgressBarRouter::GetMsgSetProgressBarPos())
    OnSetPosProgressBar();
  else if (msg == kMsgCommand)
    OnCommand(static_cast<unsigned>(wParam), lParam);
}

int CVexaMainFrame::OnShowProgressBar() {
  if (!m_pStatusBar) return 1;
  m_pStatusBar->showMessage(QString::fromStdString(VxProgressBarRouter::GetProgressBarText()));
  // Text and range are set before the bar appears, so it does not show those of the previous job.
  m_pStatusBar->SetProgressBarRange(VxProgressBarRouter::GetProgressBarLower(),
                                    VxProgressBarRouter::GetProgressBarUpper());
  m_pStatusBar->ShowProgressBar(1);
  return 1;
}

int CVexaMainFrame::OnHideProgressBar() {
  if (!m_pStatusBar) return 1;
  m_pStatusBar->clearMessage();
  m_pStatusBar->ShowProgressBar(0);
  return 1;
}

int CVexaMainFrame::OnSetPosProgressBar() {
  if (m_pStatusBar) m_pStatusBar->SetProgressBarPos(VxProgressBarRouter::GetProgressBarPos());
  return 1;
}

// ---------------------------------------------------------------------------
// Closing and dropping

void CVexaMainFrame::closeEvent(QCloseEvent* event) {
  // Tested before the save step, so a close attempt during a batch run does not start saving
  // documents either.
  if (!CVexaAppBaseStatic::IsGuiEnabled()) {
    // A batch run works on a document that must not go under it.
    event->ignore();
    if (m_pStatusBar)
      m_pStatusBar->showMessage(
          QStringLiteral("VEXAMETRIC 10 kann nicht beendet werden, solange eine Stapelverarbeitung läuft."));
    return;
  }
  VxDocManager* manager = VxDocManager::Current();
  // A false result, as when saving does not go through, keeps the window open.
  if (manager && !manager->SaveAllModified()) {
    event->ignore();
    return;
  }
  event->accept();
}

void CVexaMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// Also called by eventFilter for drops on the MDI viewport, so both ways in share one path.
void CVexaMainFrame::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalPaths(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OnDropFiles(paths);
}

bool CVexaMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pMdiArea->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!LocalPaths(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
        // True ends the handling here, even for a drag that was not accepted; the MDI area does
        // not see it.
        return true;
      }
      case QEvent::Drop: dropEvent(static_cast<QDropEvent*>(event)); return true;
      default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CVexaMainFrame::OnDropFiles(const QStringList& paths) {
  // Clears the project reference of an earlier drop first, so files cannot go into a document that
  // is no longer the current one.
  ResetVxProjectRef();
  CVexaDoc* current = CVexaDoc::GetDoc();
  if (current) SetVxProjectRef(current);
  const bool holdsProject = DTContains(paths, VxDropProject);
  // A dropped project brings its own document, so an empty one is made only when there is neither
  // a current document nor a project among the files.
  if (!current && !holdsProject) {
    if (auto* created = dynamic_cast<CVexaDoc*>(CVexaAppBaseStatic::CreateNewVexaDocument())) SetVxProjectRef(created);
  }
  DTOnDropFiles(paths);
  // The active document is read again after the drop, as handling the files may have changed it.
  if (CVexaDoc* active = GetDocument()) active->StartThumbnailLoad();
}
