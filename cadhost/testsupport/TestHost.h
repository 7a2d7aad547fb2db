#pragma once
// The test host: one host with its document, a key store in a temporary
// folder (VEXA_REGISTRY_DIR), commands registered directly (group
// "TESTHOST") or by a module loaded through its module file, and scripts
// run end to end through the document's input queue (one token per line,
// cadhost/editor/InputQueue.h) and the command stack.
//
// Run fails the test (through the failure sink, by default a GoogleTest
// failure) on what the host reports at the command boundary:
// "[EXCEPTION] …" (a plug-in threw where the host called it), "[OPEN] …"
// (objects still open when a command ended), "[LEAK] …" (a module left
// registrations behind when it unloaded), script faults ("script
// exhausted", a dialog of another class, …) and tokens left over (input
// that came where a command name was expected and named none).
//
//     cadhost::TestHost t;
//     t.AddModule(vexatools::kModule);             // loaded: its init registered its commands
//     t.AddCommand("Circle3", &circleByThreePoints);
//     EXPECT_TRUE(t.Run("Circle3\n0,0,0\n2,0,0\n0,2,0\n"));
//     auto circle = t.Only<AcDbCircle>();
//     EXPECT_NEAR(circle->radius(), std::sqrt(2.0), 1e-12);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cadhost/arx/dbmain.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/modules/ModuleInfo.h"

namespace cadhost {

// An entity opened for read for the length of the object's life.
template <class T>
class ReadOpened {
 public:
  ReadOpened() = default;
  explicit ReadOpened(AcDbObjectId id) {
    if (acdbOpenObject(mObject, id, AcDb::kForRead) != Acad::eOk) mObject = nullptr;
  }
  ~ReadOpened() {
    if (mObject) mObject->close();
  }
  ReadOpened(ReadOpened&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
  ReadOpened& operator=(ReadOpened&&) = delete;

  explicit operator bool() const noexcept { return mObject != nullptr; }
  const T* operator->() const noexcept { return mObject; }
  const T& operator*() const noexcept { return *mObject; }
  const T* get() const noexcept { return mObject; }

 private:
  T* mObject = nullptr;
};

// A key store folder of its own for the length of the object's life:
// VEXA_REGISTRY_DIR points at a new temporary folder, and afterwards back
// where it pointed before; the folder is removed.
class TemporaryRegistry {
 public:
  TemporaryRegistry();
  ~TemporaryRegistry();
  TemporaryRegistry(const TemporaryRegistry&) = delete;
  TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;
  const std::string& folder() const noexcept { return mFolder; }

 private:
  std::string mFolder;
  std::string mSaved;
  bool mHadSaved = false;
};

class TestHost {
 public:
  using FailureSink = std::function<void(const std::string& failure)>;

  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  Host& host() noexcept { return *mHost; }
  Editor& editor() noexcept { return mHost->editor(); }
  AcDbDatabase& drawing() noexcept { return mHost->drawing(); }
  // The key store's folder (removed with the test host).
  const std::string& RegistryFolder() const noexcept { return mRegistry.folder(); }

  // Registers the handler in the group "TESTHOST" under the name (global
  // and local; a name given twice replaces the first).
  void AddCommand(std::string name, Editor::CommandHandler handler);
  // Registers the module with the host, writes a module file for each of
  // its product file names (and "<name>.arx") into the module folder and
  // loads "<name>.arx". True when it loaded; a refused load, an exception
  // or a leak is a failure.
  bool AddModule(const ModuleInfo& module);
  // Registers the module and writes its module files as AddModule does,
  // without loading it (for modules that are loaded later: by a command,
  // on demand).
  bool RegisterModule(const ModuleInfo& module);
  // The temporary folder of the module files; bare module file names are
  // looked up there (removed with the test host).
  const std::string& ModuleFolder() const noexcept { return mModuleFolder; }

  // Appends the script (one token per line, an empty line is Enter) and
  // works through the queue. True when nothing failed.
  bool Run(std::string_view script);
  // The failures of all runs so far.
  const std::vector<std::string>& Failures() const noexcept { return mFailures; }
  // Where failures go besides Failures() (null: nowhere); by default a
  // GoogleTest failure.
  void SetFailureSink(FailureSink sink) { mSink = std::move(sink); }

  std::string Transcript() const { return mHost->transcript().text(); }
  std::string Dump() const;
  const std::vector<std::string>& GrDrawLog() const { return mHost->editor().graphicsLog(); }
  bool AllObjectsClosed() const;

  // The live model-space entities of the kind.
  template <class T>
  std::vector<AcDbObjectId> All() const {
    std::vector<AcDbObjectId> ids;
    for (const AcDbObjectId id : modelSpace())
      if (id.objectClass() && id.objectClass()->isDerivedFrom(T::desc())) ids.push_back(id);
    return ids;
  }
  // The one model-space entity of the kind, opened for read; a failure
  // (and an empty result) when there is none or more than one.
  template <class T>
  ReadOpened<T> Only() {
    const std::vector<AcDbObjectId> ids = All<T>();
    if (ids.size() != 1) {
      fail("expected one " + std::string(T::desc()->name()) + " in model space, found " + std::to_string(ids.size()));
      return ReadOpened<T>();
    }
    return ReadOpened<T>(ids.front());
  }

 private:
  std::vector<AcDbObjectId> modelSpace() const;
  void fail(const std::string& failure);
  void collectFailures(std::size_t transcriptStart);

  TemporaryRegistry mRegistry;
  std::string mModuleFolder;
  std::unique_ptr<Host> mHost;
  std::vector<std::string> mFailures;
  FailureSink mSink;
};

}  // namespace cadhost
