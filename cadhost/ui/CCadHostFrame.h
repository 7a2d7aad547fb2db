#pragma once
// The CAD host's main window: an MDI area with the drawing window (and the
// plug-ins' own document windows), the docked command line, the status
// line with the cursor's UCS coordinates, the plug-ins' tool bars and the
// menus "Datei", "Ansicht" and "Extras".
//
// Everything the user does only appends to the document's input queue:
// typed text, menu entries, tool bar buttons and dialogs (through
// sendStringToExecute), clicks in the drawing. The queue is worked from the
// frame's event loop; a prompt with an empty queue waits in a nested event
// loop until a token arrives, so nothing starts a command from inside
// another's prompt. Closing the frame or the drawing window while a command
// waits cancels the command first, then closes; closing the frame unloads
// the modules first, and stays open when one refuses (its save question
// was cancelled).
//
// The frame installs itself into the host (user interface, input wait,
// transcript, the SDK's window calls) and takes all of it out again when it
// is destroyed; the host must outlive it.

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace cadhost {

class CCadCommandLine;
class CCadDrawingView;
class CCadHostApp;
class Host;

class CCadHostFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CCadHostFrame(Host& host, QWidget* parent = nullptr);
  ~CCadHostFrame() override;

  Host& host() noexcept { return mHost; }
  QMdiArea* mdiArea() const noexcept { return mMdi; }
  // The drawing window and its view; null while the drawing window is
  // closed ("Neu" and "Öffnen…" bring it back).
  QMdiSubWindow* drawingWindow() const;
  CCadDrawingView* drawingView() const;
  CCadCommandLine* commandLine() const noexcept { return mCommandLine; }
  CCadHostApp* application() const noexcept { return mApp; }

  // Appends text to the queue as typed (blanks and line ends end tokens)
  // and works the queue from the event loop.
  void sendText(const QString& text);
  // Appends one whole token (it may hold blanks).
  void sendToken(const std::string& token);

  // Docks a plug-in's tool bar at the top. It belongs to the module whose
  // code runs now; when that module is unloaded with its tool bar still
  // there, "[LEAK] module: tool bar "title"" is written and the tool bar
  // removed.
  void AddToolBar(QToolBar* toolBar);
  std::vector<QToolBar*> pluginToolBars() const;

  // Whether a prompt waits for input in the nested loop now.
  bool waitingForInput() const noexcept { return !mLoops.empty(); }

 signals:
  // A prompt started to wait for input (tests answer from here).
  void inputWaiting();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createMenus();
  void createDrawingWindow();
  void install();
  void uninstall();
  void scheduleWork();
  void workQueue();
  bool waitForInput();
  void wake();
  // Cancels the running command, then runs then (at once when none runs).
  void cancelThen(std::function<void()> then);
  void removeToolBarsOf(const std::string& module);
  void showCursor(QPointF pixel);
  void showDrawingName();
  void sendCommand(const char* command);
  void loadModule();

  Host& mHost;
  QMdiArea* mMdi = nullptr;
  QPointer<QMdiSubWindow> mDrawingWindow;
  QPointer<CCadDrawingView> mView;
  CCadCommandLine* mCommandLine = nullptr;
  QLabel* mCoordinates = nullptr;
  CCadHostApp* mApp = nullptr;

  struct PluginToolBar {
    QPointer<QToolBar> bar;
    std::string module;
  };
  std::vector<PluginToolBar> mToolBars;

  bool mWorkScheduled = false;
  std::vector<class QEventLoop*> mLoops;
  bool mCancelling = false;
  std::function<void()> mAfterCancel;
  bool mClosing = false;
  bool mInstalled = false;
};

// The host's application object (acedGetAcadWinApp): the MDI area where
// the plug-ins place their document windows, and the frame.
class CCadHostApp : public QObject {
  Q_OBJECT

 public:
  explicit CCadHostApp(CCadHostFrame& frame) : QObject(&frame), mFrame(frame) {}
  CCadHostFrame& frame() const noexcept { return mFrame; }
  QMdiArea* mdiArea() const { return mFrame.mdiArea(); }

 private:
  CCadHostFrame& mFrame;
};

}  // namespace cadhost
