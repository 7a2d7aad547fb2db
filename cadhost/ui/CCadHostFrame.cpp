/*
 * Joins the host to a main window and lets commands that wait for input run inside Qt's event
 * loop. Typed text, clicks, menu entries and outside input land in the editor's queue and call
 * wake, which ends waiting loops and schedules workQueue. When no command runs, workQueue runs the
 * queue; a command that needs more input comes back through waitForInput, which spins a nested
 * loop until the next wake. Steps that need an idle editor, such as closing or a menu command, go
 * through cancelThen. The callbacks set by install refer to the frame, so uninstall has to clear
 * them before it is gone.
 */
#include "cadhost/ui/CCadHostFrame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "cadhost/arx/rxmfcapi.h"
#include "cadhost/db/Host.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/ui/CCadCommandLine.h"
#include "cadhost/ui/CCadDrawingView.h"
#include "cadhost/ui/CCadHostUi.h"
#include "cadhost/ui/ViewInput.h"
#include "mfcutil/window/VxAcadKeepFocus.h"

namespace cadhost {

namespace {

// The length is passed on because a string_view need not end in a null character.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CCadHostFrame::CCadHostFrame(Host& host, QWidget* parent) : QMainWindow(parent), mHost(host) {
  setObjectName(QStringLiteral("CadHostFrame"));
  mMdi = new QMdiArea(this);
  mMdi->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(mMdi);
  mApp = new CCadHostApp(*this);

  mCommandLine = new CCadCommandLine(this);
  auto* dock = new QDockWidget(QStringLiteral("Befehlszeile"), this);
  dock->setObjectName(QStringLiteral("commandLineDock"));
  dock->setWidget(mCommandLine);
  // Left without the closable feature, so the user cannot lose the command line.
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  connect(mCommandLine, &CCadCommandLine::entered, this, &CCadHostFrame::sendText);

  mCoordinates = new QLabel(this);
  mCoordinates->setMinimumWidth(260);
  statusBar()->addPermanentWidget(mCoordinates);

  createMenus();
  // Brings in what the host printed before the frame existed; later text comes through the
  // listener set in install.
  mCommandLine->appendTranscript(qt(host.transcript().text()));
  // Needs the command line, which the view's keys are connected to, and comes before install,
  // which passes the view to the host.
  createDrawingWindow();
  install();
  resize(1100, 800);
  mCommandLine->setFocus();
  // Tokens already queued (a script handed over at start) run once the
  // event loop does.
  scheduleWork();
}

CCadHostFrame::~CCadHostFrame() {
  // The view goes with the frame's children, after this body: its signals
  // must not reach the half-destroyed frame.
  if (mView) mView->disconnect(this);
  uninstall();
}

QMdiSubWindow* CCadHostFrame::drawingWindow() const { return mDrawingWindow; }

CCadDrawingView* CCadHostFrame::drawingView() const { return mView; }

void CCadHostFrame::install() {
  Editor& editor = mHost.editor();
  editor.setUi(std::make_unique<CCadHostUi>(this));
  editor.setInputWait([this] { return waitForInput(); });
  editor.setInputArrivedHandler([this] {
    // A tool bar or a modeless dialog sent text: the command line takes
    // the focus back unless the dialog keeps it.
    if (!IsAcadKeepFocus()) {
      activateWindow();
      mCommandLine->input()->setFocus();
    }
    wake();
  });
  mHost.transcript().setListener([this](std::string_view text) { mCommandLine->appendTranscript(qt(text)); });
  mHost.modules().setUnloadHook([this](const std::string& module) { removeToolBarsOf(module); });
  setHostWindows({this, this, mView, mApp});
  mInstalled = true;
}

void CCadHostFrame::uninstall() {
  // Cleared first, so that a view destroyed later does not enter this frame as host window again.
  mInstalled = false;
  Editor& editor = mHost.editor();
  editor.setUi(nullptr);
  editor.setInputWait({});
  editor.setInputArrivedHandler({});
  mHost.transcript().setListener({});
  mHost.modules().setUnloadHook({});
  setHostWindows({});
}

void CCadHostFrame::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
  file->addAction(QStringLiteral("&Neu"), this, [this] { sendCommand("_NEW"); });
  file->addAction(QStringLiteral("Ö&ffnen…"), QKeySequence::Open, this, [this] { sendCommand("_OPEN"); });
  file->addAction(QStringLiteral("&Speichern"), QKeySequence::Save, this, [this] { sendCommand("_SAVE"); });
  file->addAction(QStringLiteral("Speichern &unter…"), this, [this] { sendCommand("_SAVEAS"); });
  file->addSeparator();
  file->addAction(QStringLiteral("&Beenden"), this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
  const std::pair<const char*, StandardView> views[] = {{"&Oben", StandardView::Top},
                                                        {"&Vorne", StandardView::Front},
                                                        {"&Rechts", StandardView::Right},
                                                        {"&Isometrisch", StandardView::Isometric}};
  for (const auto& [text, which] : views)
    view->addAction(QString::fromUtf8(text), this, [this, which = which] {
      // Checked when the entry is chosen, since the menu outlives a closed drawing window.
      if (mView) mView->showStandardView(which);
    });
  view->addSeparator();
  view->addAction(QStringLiteral("&Alles zeigen"), this, [this] {
    if (mView) mView->showAll();
  });

  QMenu* extras = menuBar()->addMenu(QStringLiteral("&Extras"));
  extras->addAction(QStringLiteral("&Modul laden…"), this, &CCadHostFrame::loadModule);
}

void CCadHostFrame::createDrawingWindow() {
  auto* view = new CCadDrawingView(mHost.editor());
  view->setObjectName(QStringLiteral("drawingView"));
  mView = view;
  mDrawingWindow = mMdi->addSubWindow(view);
  // Closing the window deletes it together with the view; _NEW and _OPEN make another one.
  mDrawingWindow->setAttribute(Qt::WA_DeleteOnClose);
  showDrawingName();
  // Lets eventFilter hold back a close while a command is running.
  mDrawingWindow->installEventFilter(this);
  mDrawingWindow->showMaximized();
  connect(view, &CCadDrawingView::clicked, this, [this, view](QPointF pixel) {
    const Editor& editor = mHost.editor();
    // No token means the click does not answer the current request, and nothing is queued.
    if (auto token = clickToken(editor.inputRequest(), view->scene(), view->projection(), editor.ucs(), pixel))
      sendToken(*token);
  });
  connect(view, &CCadDrawingView::windowDragged, this, [this, view](QRectF window) {
    if (auto token = windowToken(mHost.editor().inputRequest(), view->scene(), window)) sendToken(*token);
  });
  connect(view, &CCadDrawingView::typed, mCommandLine, &CCadCommandLine::type);
  connect(view, &CCadDrawingView::cursorMoved, this, &CCadHostFrame::showCursor);
  connect(view, &QObject::destroyed, this, [this] {
    if (mInstalled) setHostWindows({this, this, nullptr, mApp});
  });
  setHostWindows({this, this, view, mApp});
  // Runs from the event loop, when the window has been laid out and its size can be compared with
  // the drawing. With the view as context, the call is dropped if the view goes first.
  QTimer::singleShot(0, view, [view] { view->showAllWhenNothingShown(); });
}

void CCadHostFrame::showDrawingName() {
  // The file's path in the drawing window, its name in the frame's title.
  const QString path = qt(drawingName(mHost));
  if (mDrawingWindow) mDrawingWindow->setWindowTitle(path);
  // For "/plans/house.dxf" the title is "VxCad - house.dxf".
  setWindowTitle(QStringLiteral("VxCad - ") + QFileInfo(path).fileName());
}

void CCadHostFrame::showCursor(QPointF pixel) {
  if (!mView) return;
  const Editor& editor = mHost.editor();
  const AcGePoint3d p = editor.worldToUcs(pointOnUcsPlane(mView->projection(), editor.ucs(), pixel));
  // The default locale sets the decimal sign, so a German one shows 1,5000.
  const QLocale locale;
  mCoordinates->setText(locale.toString(p.x, 'f', 4) + QStringLiteral(", ") + locale.toString(p.y, 'f', 4) +
                        QStringLiteral(", ") + locale.toString(p.z, 'f', 4));
}

void CCadHostFrame::sendText(const QString& text) {
  mHost.editor().queue().appendText(text.toStdString());
  wake();
}

void CCadHostFrame::sendToken(const std::string& token) {
  mHost.editor().queue().append(token);
  wake();
}

void CCadHostFrame::sendCommand(const char* command) {
  // A menu entry ends the running command first, as the hosts' menus do.
  const std::string name = command;
  cancelThen([this, name] {
    // The window has to stand before the command runs, so that the new drawing has a view to
    // appear in.
    if (!mView && (name == "_NEW" || name == "_OPEN")) createDrawingWindow();
    sendToken(name);
  });
}

void CCadHostFrame::loadModule() {
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Modul laden"), QString(),
                                                    QStringLiteral("Module (*.arx *.brx);;Alle Dateien (*)"));
  // Empty when the dialog was cancelled.
  if (file.isEmpty()) return;
  const std::string path = file.toStdString();
  cancelThen([this, path] {
    // The tokens are queued in the order in which the command asks for them: command, option,
    // file.
    sendToken("_ARX");
    sendToken("_Load");
    sendToken(path);
  });
}

void CCadHostFrame::wake() {
  // Ends all nested loops, not just the innermost; each returns to its own waitForInput once those
  // above it have returned.
  for (QEventLoop* loop : mLoops) loop->quit();
  scheduleWork();
}

void CCadHostFrame::scheduleWork() {
  // Several tokens share one timer: the three of loadModule lead to a single workQueue call.
  if (mWorkScheduled) return;
  mWorkScheduled = true;
  QTimer::singleShot(0, this, &CCadHostFrame::workQueue);
}

void CCadHostFrame::workQueue() {
  // Reset before the queue runs, so that input arriving meanwhile can schedule another pass.
  mWorkScheduled = false;
  Editor& editor = mHost.editor();
  if (editor.commandRunning()) return;  // the waiting prompt takes the tokens
  // Kept for comparing addresses only; a command may replace the drawing, and the old one must not
  // be accessed afterwards.
  const AcDbDatabase* before = &mHost.drawing();
  editor.runQueue();
  // Tested after the run, since a command may have changed which windows exist.
  if (mView) {
    mView->drawingChanged();
    if (&mHost.drawing() != before) mView->showAllWhenNothingShown();  // an opened drawing keeps its own view
  }
  showDrawingName();
  if (mCancelling && !editor.commandRunning()) {
    mCancelling = false;
    // The step is taken out before it is called, because it may itself call cancelThen and store a
    // new one.
    if (auto then = std::exchange(mAfterCancel, {})) then();
  }
  if (editor.quitRequested() && !mClosing) close();
}

bool CCadHostFrame::waitForInput() {
  // False tells the editor that no input will come. During a cancel, further prompts of the same
  // command get this answer at once, without another loop.
  if (mCancelling || mClosing) return false;
  if (mView) mView->drawingChanged();  // the command changed the drawing before it asked
  emit inputWaiting();
  // A receiver of inputWaiting may have queued a token already. Its wake came before the loop
  // below existed, so starting the loop now could wait for input that is already there.
  if (!mHost.editor().queue().empty()) return true;
  QEventLoop loop;
  // The loop lives on the stack, so it is listed only around exec; wake must not reach one that
  // has gone.
  mLoops.push_back(&loop);
  loop.exec();
  mLoops.pop_back();
  return !(mCancelling || mClosing);
}

// Runs the step at once when the editor is idle. Otherwise it is stored, the waiting prompt gets
// false, and workQueue runs the step after the command has ended. There is room for one step: a
// second call before then replaces the first.
void CCadHostFrame::cancelThen(std::function<void()> then) {
  if (!mHost.editor().commandRunning()) {
    then();
    return;
  }
  mCancelling = true;
  mAfterCancel = std::move(then);
  mHost.editor().queue().drain();
  wake();
}

void CCadHostFrame::closeEvent(QCloseEvent* event) {
  if (mHost.editor().commandRunning()) {
    event->ignore();
    // Closing takes two passes: this event is refused, and close is called again when the command
    // has ended.
    cancelThen([this] { close(); });
    return;
  }
  // The modules go while the window stands, their tool bars with it; one
  // whose save question was cancelled keeps the window open.
  if (!mHost.modules().unloadAllUnlessRefused()) {
    event->ignore();
    return;
  }
  // Set after the last point that can refuse, since from here on prompts are answered with false
  // and workQueue no longer closes the window.
  mClosing = true;
  QMainWindow::closeEvent(event);
}

void CCadHostFrame::showEvent(QShowEvent* event) {
  // A frame shown again after a close has to accept input again; with the flag left set,
  // waitForInput would refuse every prompt.
  mClosing = false;
  QMainWindow::showEvent(event);
}

bool CCadHostFrame::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the window is being destroyed its pointer must
  // not be looked at (it sends other events then).
  if (event->type() == QEvent::Close && watched == mDrawingWindow && mHost.editor().commandRunning()) {
    event->ignore();
    cancelThen([this] {
      // Looked up again when the step runs, since the window may have gone in the meantime.
      if (mDrawingWindow) mDrawingWindow->close();
    });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CCadHostFrame::AddToolBar(QToolBar* toolBar) {
  if (!toolBar) return;
  addToolBar(Qt::TopToolBarArea, toolBar);
  toolBar->show();
  // The owner is noted at the time of adding; removeToolBarsOf later finds the bar by this module
  // name.
  mToolBars.push_back({toolBar, mHost.commands().owner()});
}

std::vector<QToolBar*> CCadHostFrame::pluginToolBars() const {
  std::vector<QToolBar*> bars;
  for (const PluginToolBar& t : mToolBars)
    if (t.bar) bars.push_back(t.bar);
  return bars;
}

void CCadHostFrame::removeToolBarsOf(const std::string& module) {
  // The module's code is gone: a tool bar it left would call into it.
  for (PluginToolBar& t : mToolBars)
    if (t.bar && t.module == module) {
      // Printed before the deletion, as the title is read from the bar.
      mHost.editor().printLine("[LEAK] " + module + ": tool bar \"" + t.bar->windowTitle().toStdString() + "\"");
      removeToolBar(t.bar);
      delete t.bar.data();
    }
  // The entries go after the loop, which must not lose its place. Deleting a bar turns its pointer
  // null, so this catches those removed above and any deleted earlier.
  std::erase_if(mToolBars, [](const PluginToolBar& t) { return !t.bar; });
}

}  // namespace cadhost
