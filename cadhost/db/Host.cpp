/*
 * Keeps the program's one CAD session and answers the interface's global functions from it. The
 * constructor publishes the host in gCurrent; the free functions reach it there and return null or
 * an error code, or fall back to standard output, when no host runs. The nested Document,
 * DocManager and Services objects look up the document's drawing in the host on each call, so they
 * stay usable across replaceDrawing. Locks and commands are two stacks, and checkChange reads both
 * to decide whether a change is reported.
 */
#include "cadhost/db/Host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/SystemVariables.h"
#include "cadhost/editor/BuiltinCommands.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "cadhost/modules/ModuleManager.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"
#include "imaging/VexaGmImage.h"

namespace cadhost {

namespace {
// The running host; set and cleared by the host itself.
Host* gCurrent = nullptr;

const char* modeName(AcAp::DocLockMode mode) {
  switch (mode) {
    case AcAp::kWrite: return "kWrite";
    case AcAp::kAutoWrite: return "kAutoWrite";
    case AcAp::kProtectedAutoWrite: return "kProtectedAutoWrite";
    case AcAp::kRead: return "kRead";
    case AcAp::kXWrite: return "kXWrite";
    default: return "kNone";
  }
}

bool isWriteMode(AcAp::DocLockMode mode) {
  return mode == AcAp::kWrite || mode == AcAp::kAutoWrite || mode == AcAp::kProtectedAutoWrite || mode == AcAp::kXWrite;
}
}  // namespace

class Host::Document : public AcApDocument {
 public:
  explicit Document(Host& host) : mHost(host) {}
  const ACHAR* fileName() const override { return mHost.mFileName.c_str(); }
  const ACHAR* docTitle() const override {
    const std::string& name = mHost.mFileName;
    const std::size_t slash = name.find_last_of('/');
    // Keeps what follows the last slash: "plans/a.dwg" gives "a.dwg", and a name without a slash
    // is used whole. The returned pointer refers to mTitle, which the next call overwrites.
    mTitle = name.empty() ? std::string("Drawing1") : name.substr(slash == std::string::npos ? 0 : slash + 1);
    return mTitle.c_str();
  }
  AcDbDatabase* database() const override { return mHost.mDrawing.get(); }
  AcAp::DocLockMode myLockMode() const override { return mHost.strongestLock(); }
  AcAp::DocLockMode lockMode(bool) const override { return mHost.strongestLock(); }

 private:
  Host& mHost;
  mutable std::string mTitle;
};

class Host::DocManager : public AcApDocManager {
 public:
  explicit DocManager(Host& host) : mHost(host) {}
  AcApDocument* curDocument() const override { return mHost.mDocument.get(); }
  AcApDocument* mdiActiveDocument() const override { return mHost.mDocument.get(); }
  AcApDocument* document(const AcDbDatabase* database) const override {
    return database && database == mHost.mDrawing.get() ? mHost.mDocument.get() : nullptr;
  }
  int documentCount() const override { return 1; }
  Acad::ErrorStatus lockDocument(AcApDocument* document, AcAp::DocLockMode mode, const ACHAR*, const ACHAR*,
                                 bool) override {
    if (!document) return Acad::eInvalidInput;
    if (document != mHost.mDocument.get()) return Acad::eLockViolation;
    mHost.mLocks.push_back(mode);
    return Acad::eOk;
  }
  Acad::ErrorStatus unlockDocument(AcApDocument* document) override {
    if (!document) return Acad::eInvalidInput;
    if (document != mHost.mDocument.get() || mHost.mLocks.empty()) return Acad::eLockViolation;
    // Drops the newest lock whatever its mode, so callers have to release in the reverse order of
    // taking.
    mHost.mLocks.pop_back();
    return Acad::eOk;
  }
  Acad::ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text, bool, bool, bool) override {
    if (!text) return Acad::eInvalidInput;
    if (document && document != mHost.mDocument.get()) return Acad::eLockViolation;
    Editor& editor = *mHost.mEditor;
    editor.queue().appendText(text);
    editor.inputArrived();
    return Acad::eOk;
  }

 private:
  Host& mHost;
};

class Host::Services : public AcDbHostApplicationServices {
 public:
  explicit Services(Host& host) : mHost(host) {}
  AcDbDatabase* workingDatabase() const override { return mWorking ? mWorking : mHost.mDrawing.get(); }
  void setWorkingDatabase(AcDbDatabase* database) override {
    // The document's drawing is stored as null, not by address, so the default keeps following
    // mHost.mDrawing when that changes.
    mWorking = database == mHost.mDrawing.get() ? nullptr : database;
  }

 private:
  Host& mHost;
  AcDbDatabase* mWorking = nullptr;  // null: the document's drawing
};

Host::Host() {
  if (gCurrent) throw std::logic_error("cadhost::Host: a host is already running");
  mVariables = std::make_unique<SystemVariables>();
  mDrawing = std::make_unique<AcDbDatabase>();
  mDocument = std::make_unique<Document>(*this);
  mDocManager = std::make_unique<DocManager>(*this);
  mServices = std::make_unique<Services>(*this);
  mEditor = std::make_unique<Editor>(*this);
  mCommandStack = std::make_unique<CommandStack>();
  mModules = std::make_unique<ModuleManager>(*this);
  registerBuiltinCommands(*mCommandStack);
  // Published last: if a step above throws, gCurrent stays null and another host can still be
  // made. Those steps therefore run while current() returns null.
  gCurrent = this;
}

// The report needs live objects, so it precedes the reset. The drawing is destroyed by hand while
// current() still returns this host; left to member order, it would outlive the editor and the
// modules.
Host::~Host() {
  reportOpenObjects();
  mDrawing.reset();
  gCurrent = nullptr;
}

Host* Host::current() noexcept { return gCurrent; }

AcApDocManager& Host::documentManager() noexcept { return *mDocManager; }

AcApDocument& Host::document() noexcept { return *mDocument; }

AcDbHostApplicationServices& Host::services() noexcept { return *mServices; }

void Host::replaceDrawing(std::unique_ptr<AcDbDatabase> drawing, std::string fileName) {
  if (!drawing) drawing = std::make_unique<AcDbDatabase>();
  // The old drawing's open objects can be listed only before the assignment below destroys it.
  // mCommands is left alone, so a command that swaps the drawing is still running afterwards.
  reportOpenObjects();
  mServices->setWorkingDatabase(nullptr);
  mLocks.clear();
  mDrawing = std::move(drawing);
  ObjectAccess::impl(*mDrawing).fileName = fileName;
  mFileName = std::move(fileName);
}

void Host::beginCommand(std::string name) { mCommands.push_back(std::move(name)); }

// When a transparent command ends inside another, only the name is popped; the report waits for
// the outer end, since the outer command may still hold objects open. An end without a begin is
// ignored.
void Host::endCommand() {
  if (mCommands.empty()) return;
  mCommands.pop_back();
  if (mCommands.empty()) reportOpenObjects();
}

int Host::reportOpenObjects(const AcDbDatabase* drawing) {
  if (!drawing) drawing = mDrawing.get();
  if (!drawing) return 0;
  const DatabaseImpl& d = ObjectAccess::impl(*drawing);
  if (d.openObjects == 0) return 0;
  int count = 0;
  for (const AcDbObject* o : d.objects) {
    if (!o) continue;
    const bool writer = ObjectAccess::flags(*o) & ObjectAccess::kWriter;
    // An object with several readers gets one line, and a writer counts even with no readers.
    if (!writer && ObjectAccess::readers(*o) == 0) continue;
    mTranscript.writeLine("[OPEN] " + ObjectAccess::describe(*o) + (writer ? " kForWrite" : " kForRead"));
    ++count;
  }
  return count;
}

// With kWrite, kXWrite and kRead taken in that order, the backward search skips kRead and returns
// kXWrite. Without a write mode the newest lock is returned.
AcAp::DocLockMode Host::strongestLock() const noexcept {
  if (mLocks.empty()) return AcAp::kNotLocked;
  // Write modes outrank the read lock; among them the last taken counts.
  for (auto it = mLocks.rbegin(); it != mLocks.rend(); ++it)
    if (isWriteMode(*it)) return *it;
  return mLocks.back();
}

bool Host::holdsWriteLock() const noexcept { return std::any_of(mLocks.begin(), mLocks.end(), isWriteMode); }

// A prober set on the running host decides alone, with no fallback to the library when it fails.
// The library path reports the first page's size and leaves width and height untouched on failure.
bool Host::probeImage(const std::string& path, int& width, int& height) {
  if (Host* host = current(); host && host->mImageProber) return host->mImageProber(path, width, height);
  VexaGmImage::InitMagick();
  std::vector<VexaGmImageInfo> pages;
  if (VexaGmImage::GetImageInfo(path, pages) == GmTypeUndefined || pages.empty()) return false;
  width = pages[0].width;
  height = pages[0].height;
  return true;
}

// Only reports; the caller gets no result that could stop the change. With just a read lock held,
// the line ends in " (lock kRead)".
void Host::checkChange(const AcDbDatabase* drawing, const std::string& what) {
  if (drawing != mDrawing.get() || inCommand() || holdsWriteLock()) return;
  std::string line = "[NOLOCK] " + what;
  if (!mLocks.empty()) line += std::string(" (lock ") + modeName(strongestLock()) + ")";
  mTranscript.writeLine(line);
}

}  // namespace cadhost

// ---- the free functions of the interface ----

using cadhost::Host;

AcDbHostApplicationServices* acdbHostApplicationServices() {
  Host* host = Host::current();
  return host ? &host->services() : nullptr;
}

AcApDocManager* acDocManagerPtr() {
  Host* host = Host::current();
  return host ? &host->documentManager() : nullptr;
}

int acutPrintf(const ACHAR* format, ...) {
  if (!format) return 0;
  std::string text;
  {
    // The C locale is confined to this block, so numbers get a decimal point and the caller's
    // locale is back before the text is written.
    VxCLocale numbers(LC_NUMERIC);
    va_list args;
    va_start(args, format);
    text = VxVFormatText(format, args);
    va_end(args);
  }
  if (Host* host = Host::current())
    host->transcript().write(text);
  else
    std::fwrite(text.data(), 1, text.size(), stdout);
  return static_cast<int>(text.size());
}

int acedAlert(const ACHAR* text) {
  if (Host* host = Host::current())
    host->editor().ui().Alert(text ? text : "");
  else
    std::printf("[ALERT] %s\n", text ? text : "");
  return RTNORM;
}

namespace {
// This may be a side drawing chosen through setWorkingDatabase, so variables and application names
// are not always handled against the document's drawing.
AcDbDatabase* workingDrawing() {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  return services ? services->workingDatabase() : nullptr;
}
}  // namespace

int acedGetVar(const ACHAR* name, resbuf* result) {
  Host* host = Host::current();
  if (!host || !name || !result) return RTERROR;
  return host->variables().get(name, *result, workingDrawing());
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
  Host* host = Host::current();
  if (!host || !name || !value) return RTERROR;
  return host->variables().set(name, *value, workingDrawing());
}

// The table is opened for reading first, so a name already present ends in RTERROR without asking
// for write access.
int acdbRegApp(const ACHAR* appName) {
  AcDbDatabase* db = workingDrawing();
  if (!db || !appName || !*appName) return RTERROR;
  AcDbRegAppTable* table = nullptr;
  if (db->getRegAppTable(table, AcDb::kForRead) != Acad::eOk) return RTERROR;
  if (table->has(appName)) {
    table->close();
    return RTERROR;
  }
  if (table->upgradeOpen() != Acad::eOk) {
    table->close();
    return RTERROR;
  }
  auto* record = new AcDbRegAppTableRecord();
  record->setName(appName);
  const Acad::ErrorStatus es = table->add(record);
  table->close();
  // The table owns the record only once add succeeds; until then it has to be deleted here. After
  // success it is still open and needs its own close.
  if (es != Acad::eOk) {
    delete record;
    return RTERROR;
  }
  record->close();
  return RTNORM;
}
