#pragma once
// The editor of the host's document: its input queue, the commands the
// queue starts, the prompt state (acedInitGet's flags and keywords, the last
// keyword), the UCS, the viewport record, the selection sets, the transient
// graphics log and the user interface (headless by default).
//
// When no command runs, each token of the queue names a command (without
// case; a leading "_" or "." is dropped). The command runs inside the
// host's command bracket; its prompts take the following tokens. Nothing
// runs a command from inside another's prompt: text sent meanwhile waits in
// the queue. An exception out of a command is caught here and written as
// "[EXCEPTION] command: what"; nothing throws into the host.
//
// Without a window an empty queue answers a prompt with a cancel and notes
// "script exhausted"; script faults like that (and a dialog of the wrong
// class) are written as "[SCRIPT] …" and kept for the test host. A command
// that goes on asking after 10000 such cancels would never end: the program
// stops with a message on stderr.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acge.h"
#include "cadhost/editor/InputQueue.h"
#include "cadhost/editor/KeywordList.h"
#include "cadhost/editor/SelectionSets.h"

class AcEditorReactor;
class AcGsManager;

namespace cadhost {

class Host;
class HostUi;

// What the prompt that now reads the queue takes, so that a window can
// turn clicks into tokens: a point (with the base point of its rubber band,
// in the UCS), an entity, a selection, or text only; a command name when no
// command runs.
struct InputRequest {
  enum class Kind { Command, Text, Point, Entity, Selection };
  InputRequest() = default;
  explicit InputRequest(Kind k) : kind(k) {}
  Kind kind = Kind::Command;
  bool hasBase = false;
  AcGePoint3d base;
};

// One viewport's view: camera position, target, up vector, field extents.
struct ViewportRecord {
  int number = 2;  // CVPORT of the one model-space viewport
  AcGePoint3d position{0, 0, 1};
  AcGePoint3d target{0, 0, 0};
  AcGeVector3d up{0, 1, 0};
  double width = 100;
  double height = 100;
};

class Editor {
 public:
  using CommandHandler = std::function<void()>;

  explicit Editor(Host& host);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Host& host() noexcept { return mHost; }
  InputQueue& queue() noexcept { return mQueue; }

  // ---- commands ----
  // Whether a typed name starts a command of the host's command stack.
  bool hasCommand(std::string_view name) const;
  // Works through the queue while no command runs (does nothing when
  // called from inside a command). A token starting with "(" calls a
  // LISP function.
  void runQueue();
  bool commandRunning() const noexcept { return mRunning; }
  // The module whose command runs ("" for the host's or a test's).
  const std::string& runningCommandOwner() const noexcept { return mRunningOwner; }
  // The running command as it was typed ("" while none runs).
  const std::string& runningCommandName() const noexcept { return mRunningName; }
  // QUIT: the queue stops being worked (the rest stays in it).
  void requestQuit() noexcept { mQuit = true; }
  bool quitRequested() const noexcept { return mQuit; }
  // Tokens that came where a command name was expected and named none
  // (Enter included), since the last call.
  std::vector<std::string> takeUnusedTokens();

  // ---- editor reactors ----
  // Adds the reactor for the module whose code runs now (once).
  void addReactor(AcEditorReactor* reactor);
  void removeReactor(AcEditorReactor* reactor);
  // Drops the reactors the module added; their number.
  int dropReactorsOf(std::string_view owner);
  // The save of the document's drawing, as SAVE and SAVEAS tell it.
  enum class SaveEvent { Begin, Complete, Abort };
  void notifySave(SaveEvent event, AcDbDatabase& drawing, const std::string& path);

  // ---- reading the queue ----
  // The next token for a prompt or dialog: "@view" tokens on the way are
  // applied, the token is echoed to the transcript. Nothing when the
  // queue is empty: then "script exhausted at <what>" is noted.
  std::optional<std::string> nextToken(std::string_view what);
  // What the window does while the queue is empty at a prompt: it waits
  // (a nested event loop) until a token arrives and returns true, or false
  // when no input will come any more (the window closes): the prompt is
  // cancelled then. Without it an empty queue cancels at once.
  using InputWait = std::function<bool()>;
  void setInputWait(InputWait wait) { mWait = std::move(wait); }
  // Senders outside the command line (sendStringToExecute: tool bars,
  // modeless dialogs, measured points) call this after appending: the
  // window's handler runs (it works the queue from its own event loop),
  // or without one the queue is worked at once.
  using InputHandler = std::function<void()>;
  void setInputArrivedHandler(InputHandler handler) { mArrived = std::move(handler); }
  void inputArrived();
  // The prompt reading the queue now (Command while no command runs).
  InputRequest inputRequest() const;
  void setInputRequest(const InputRequest& request) { mRequest = request; }

  // Writes "[SCRIPT] what" and keeps it.
  void scriptFault(std::string what);
  std::vector<std::string> takeScriptFaults();
  // Catches what plug-in code threw where the host called it: writes
  // "[EXCEPTION] where: what". Call from a catch block.
  void reportException(std::string_view where);

  // ---- prompt state ----
  void initGet(int flags, std::string_view keywords);
  // The flags and keywords of the next prompt; they then reset.
  int takeInitFlags(KeywordList& keywords);
  void setLastInput(std::string input) {
    mLastInput = std::move(input);
    mHasLastInput = true;
  }
  bool lastInput(std::string& input) const;
  void print(std::string_view text);
  void printLine(std::string_view text);

  // ---- coordinate systems ----
  const AcGeMatrix3d& ucs() const noexcept { return mUcs; }
  void setUcs(const AcGeMatrix3d& ucs) noexcept { mUcs = ucs; }
  AcGePoint3d ucsToWorld(const AcGePoint3d& p) const noexcept { return mUcs * p; }
  AcGePoint3d worldToUcs(const AcGePoint3d& p) const noexcept { return mUcs.inverse() * p; }

  // ---- view ----
  ViewportRecord& viewport() noexcept { return mViewport; }
  const ViewportRecord& viewport() const noexcept { return mViewport; }
  // Applies "position=x,y,z target=… up=… width=w height=h" (any subset,
  // in order); false (and nothing changed) for a malformed field, a
  // position on the target, a zero up vector or a field not > 0.
  bool applyView(std::string_view fields);

  // ---- picking and transient graphics ----
  // The pick aperture: the largest distance (world units, 3D) between a
  // pick point and the entity it picks.
  double pickAperture() const noexcept { return mAperture; }
  void setPickAperture(double aperture) noexcept { mAperture = aperture; }
  void logGraphics(std::string line) { mGraphics.push_back(std::move(line)); }
  const std::vector<std::string>& graphicsLog() const noexcept { return mGraphics; }
  void clearGraphicsLog() noexcept { mGraphics.clear(); }

  // ---- selection sets ----
  SelectionSets& selections() noexcept { return mSelections; }

  // ---- graphics system ----
  AcGsManager& graphicsManager() noexcept { return *mGraphicsManager; }

  // ---- user interface ----
  HostUi& ui() noexcept { return *mUi; }
  // Replaces the interface (null: the headless one again).
  void setUi(std::unique_ptr<HostUi> ui);

 private:
  void runCommand(const std::string& name, const CommandHandler& handler, const std::string& owner);
  void unknownCommand(const std::string& token);
  void stopEndlessCommand();

  static constexpr int kMaxExhaustedPrompts = 10000;

  Host& mHost;
  InputQueue mQueue;
  bool mRunning = false;
  bool mQuit = false;
  std::string mRunningOwner;
  std::string mRunningName;
  std::vector<std::string> mUnused;
  std::vector<std::string> mFaults;
  int mExhausted = 0;  // prompts of the running command that found no input

  int mInitFlags = 0;
  KeywordList mInitKeywords;
  std::string mLastInput;
  bool mHasLastInput = false;

  AcGeMatrix3d mUcs;
  ViewportRecord mViewport;
  double mAperture = 1.0;
  std::vector<std::string> mGraphics;

  SelectionSets mSelections;

  std::unique_ptr<HostUi> mUi;
  std::unique_ptr<AcGsManager> mGraphicsManager;

  struct Reactor {
    AcEditorReactor* reactor;
    std::string owner;
  };
  std::vector<Reactor> mReactors;
  // Tells every reactor (a copy of the list: a reactor may remove itself).
  void notifyReactors(const std::string& name, bool ended);
  void eachReactor(const std::string& where, const std::function<void(AcEditorReactor&)>& call);

  InputWait mWait;
  InputHandler mArrived;
  InputRequest mRequest{InputRequest::Kind::Text};
};

// The kind of input a prompt takes, for the length of the prompt.
class InputRequestScope {
 public:
  InputRequestScope(Editor& editor, const InputRequest& request) : mEditor(editor), mSaved(editor.inputRequest()) {
    mEditor.setInputRequest(request);
  }
  ~InputRequestScope() { mEditor.setInputRequest(mSaved); }
  InputRequestScope(const InputRequestScope&) = delete;
  InputRequestScope& operator=(const InputRequestScope&) = delete;

 private:
  Editor& mEditor;
  InputRequest mSaved;
};

// The running host's editor, or null.
Editor* currentEditor() noexcept;

}  // namespace cadhost
