#pragma once
// The CAD host: one per program or test, made and torn down by its owner
// (never by static initialisation), on one thread. It holds one document at
// a time with its drawing, the document manager and the application
// services behind acDocManager and acdbHostApplicationServices(), the
// transcript, the host's system variables and the command state.
//
// Changes to the document's drawing belong inside a command or under a
// document lock. A write open outside both is allowed but writes
// "[NOLOCK] ..." to the transcript, so a modeless dialog that forgets its
// lock shows up. Objects still open when a command ends (or when
// reportOpenObjects is called) are reported as "[OPEN] handle class mode".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cadhost/arx/acdocman.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/db/Transcript.h"

namespace cadhost {

class CommandStack;
class Editor;
class ModuleManager;
class SystemVariables;

class Host {
 public:
  // Makes the host with one document holding a new drawing. Only one host
  // may exist at a time (std::logic_error otherwise).
  Host();
  // Reports the objects still open, then destroys the document's drawing.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The running host, or null.
  static Host* current() noexcept;

  Transcript& transcript() noexcept { return mTranscript; }
  // The document's editor: input queue, commands, prompts, UCS, view, the
  // user interface.
  Editor& editor() noexcept { return *mEditor; }
  SystemVariables& variables() noexcept { return *mVariables; }
  // The command groups behind acedRegCmds; the built-in commands sit in
  // the lowest group.
  CommandStack& commands() noexcept { return *mCommandStack; }
  // The modules the program links, the loaded ones, their LISP functions.
  ModuleManager& modules() noexcept { return *mModules; }
  AcApDocManager& documentManager() noexcept;
  AcApDocument& document() noexcept;
  AcDbDatabase& drawing() noexcept { return *mDrawing; }
  AcDbHostApplicationServices& services() noexcept;

  // Puts a new drawing into the document (one document at a time): the old
  // drawing is destroyed, locks and the working drawing are reset.
  void replaceDrawing(std::unique_ptr<AcDbDatabase> drawing, std::string fileName = {});
  const std::string& fileName() const noexcept { return mFileName; }
  void setFileName(std::string fileName) { mFileName = std::move(fileName); }

  // Commands: between begin and end, changes need no lock. endCommand
  // reports the objects still open. Commands nest (a transparent command).
  void beginCommand(std::string name);
  void endCommand();
  bool inCommand() const noexcept { return !mCommands.empty(); }

  // Writes "[OPEN] handle class mode" for each open object of the drawing
  // (the document's drawing for null), in id order; returns their count.
  int reportOpenObjects(const AcDbDatabase* drawing = nullptr);

  // Document locks, as the document manager takes and gives them.
  int lockCount() const noexcept { return static_cast<int>(mLocks.size()); }
  AcAp::DocLockMode strongestLock() const noexcept;
  bool holdsWriteLock() const noexcept;

  // Reads the pixel size of an image file; false when it cannot.
  using ImageProber = std::function<bool(const std::string& path, int& width, int& height)>;
  // Replaces the host's prober (null: the image library's probe again).
  void setImageProber(ImageProber prober) { mImageProber = std::move(prober); }
  // Probes with the running host's prober, or the image library's.
  static bool probeImage(const std::string& path, int& width, int& height);

  // Called before a change of the drawing: writes "[NOLOCK] what" when the
  // drawing is the document's and the change is neither inside a command
  // nor under a write lock.
  void checkChange(const AcDbDatabase* drawing, const std::string& what);

 private:
  class Document;
  class DocManager;
  class Services;
  friend class DocManager;

  Transcript mTranscript;
  std::unique_ptr<SystemVariables> mVariables;
  std::unique_ptr<AcDbDatabase> mDrawing;
  std::string mFileName;
  std::unique_ptr<Document> mDocument;
  std::unique_ptr<DocManager> mDocManager;
  std::unique_ptr<Services> mServices;
  std::unique_ptr<Editor> mEditor;
  std::unique_ptr<CommandStack> mCommandStack;
  std::unique_ptr<ModuleManager> mModules;
  std::vector<std::string> mCommands;
  std::vector<AcAp::DocLockMode> mLocks;
  ImageProber mImageProber;
};

// A command for the length of a scope.
class CommandScope {
 public:
  CommandScope(Host& host, std::string name) : mHost(host) { mHost.beginCommand(std::move(name)); }
  ~CommandScope() { mHost.endCommand(); }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  Host& mHost;
};

}  // namespace cadhost
