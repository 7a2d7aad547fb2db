// Database and editor reactors: what the built-in commands send them
// (appending, MOVE, ERASE and OOPS, SAVE and a failed save), a reactor added
// twice, goodbye when the drawing is replaced, and the leak report of a
// module that leaves its database reactor behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// The events heard, as "event class" (entities only, so the block records
// that take them do not crowd the record) and "save event path".
class Recorder : public AcDbDatabaseReactor, public AcEditorReactor {
 public:
  std::vector<std::string> heard;

  void objectAppended(const AcDbDatabase*, const AcDbObject* o) override { Note("appended", o); }
  void objectUnAppended(const AcDbDatabase*, const AcDbObject* o) override { Note("unappended", o); }
  void objectReAppended(const AcDbDatabase*, const AcDbObject* o) override { Note("reappended", o); }
  void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* o) override {
    // Announced before the change: the object is still open for write.
    if (AcDbEntity::cast(o) && !o->isWriteEnabled()) heard.push_back("openedForModify while not open");
    Note("openedForModify", o);
  }
  void objectModified(const AcDbDatabase*, const AcDbObject* o) override { Note("modified", o); }
  void objectErased(const AcDbDatabase*, const AcDbObject* o, bool erased) override {
    Note(erased ? "erased" : "unerased", o);
  }
  void goodbye(const AcDbDatabase*) override { heard.push_back("goodbye"); }

  void beginSave(AcDbDatabase*, const ACHAR* name) override { heard.push_back(std::string("beginSave ") + name); }
  void saveComplete(AcDbDatabase*, const ACHAR* name) override { heard.push_back(std::string("saveComplete ") + name); }
  void abortSave(AcDbDatabase*) override { heard.push_back("abortSave"); }

 private:
  void Note(const char* event, const AcDbObject* o) {
    if (AcDbEntity::cast(o)) heard.push_back(std::string(event) + " " + o->isA()->name());
  }
};

class Reactors : public ::testing::Test {
 protected:
  Reactors() {
    // Added twice: each event is heard once.
    for (int i = 0; i < 2; ++i) {
      t.drawing().addReactor(&recorder);
      acedEditor->addReactor(&recorder);
    }
  }
  ~Reactors() override {
    t.drawing().removeReactor(&recorder);
    acedEditor->removeReactor(&recorder);
  }
  std::string Path(const char* name) const { return (folder / name).string(); }

  cadhost::TestHost t;
  Recorder recorder;
  std::filesystem::path folder = std::filesystem::path(t.RegistryFolder());
};

TEST_F(Reactors, TheBuiltInCommandsSendTheirEvents) {
  const std::string plan = Path("plan.dxf");
  const std::string missing = Path("fehlt/plan.dxf");
  const struct {
    const char* name;
    std::string before;  // run first, not heard
    std::string script;
    std::vector<std::string> heard;
  } cases[] = {
      {"append", "", "LINE\n0,0\n1,0\n1,1\n\n", {"appended AcDbLine", "appended AcDbLine"}},
      {"MOVE",
       "LINE\n0,0\n1,0\n\n",
       "MOVE\n@select all\n0,0\n2,0\n",
       {"openedForModify AcDbLine", "modified AcDbLine"}},
      {"ERASE", "POINT\n1,1\n", "ERASE\n@select all\n", {"erased AcDbPoint"}},
      {"OOPS", "POINT\n1,1\nERASE\n@select all\n", "OOPS\n", {"unerased AcDbPoint", "reappended AcDbPoint"}},
      {"SAVE",
       "",
       "SAVEAS\n@file " + plan + "\nSAVE\n",
       {"beginSave " + plan, "saveComplete " + plan, "beginSave " + plan, "saveComplete " + plan}},
      {"a failed SAVE", "", "SAVEAS\n@file " + missing + "\n", {"beginSave " + missing, "abortSave"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.Run("NEW\n"));
    t.drawing().addReactor(&recorder);
    ASSERT_TRUE(t.Run(c.before));
    recorder.heard.clear();
    ASSERT_TRUE(t.Run(c.script));
    EXPECT_EQ(recorder.heard, c.heard);
  }
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST_F(Reactors, AReactorHearsNothingOnceRemovedAndGoodbyeWhenTheDrawingGoes) {
  ASSERT_TRUE(t.Run("POINT\n1,1\n"));
  // An object read or opened for write but left unchanged is no change.
  {
    const AcDbObjectId id = t.Only<AcDbPoint>()->objectId();
    AcDbEntity* point = nullptr;
    ASSERT_EQ(acdbOpenObject(point, id, AcDb::kForWrite), Acad::eOk);
    point->close();
  }
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"appended AcDbPoint"});
  recorder.heard.clear();
  ASSERT_TRUE(t.Run("NEW\n"));
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"goodbye"});
  // The new drawing has no reactors; the editor's stays.
  recorder.heard.clear();
  ASSERT_TRUE(t.Run("POINT\n2,2\nSAVEAS\n@file " + Path("b.dxf") + "\n"));
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"beginSave " + Path("b.dxf"), "saveComplete " + Path("b.dxf")}));
  acedEditor->removeReactor(&recorder);
  recorder.heard.clear();
  ASSERT_TRUE(t.Run("SAVE\n"));
  EXPECT_TRUE(recorder.heard.empty());
}

// A module that adds a database reactor and may leave it behind at unload.
class ReactorModule : public AcRxArxApp {
 public:
  Recorder recorder;
  bool leave = false;
  AcRx::AppRetCode On_kInitAppMsg(void* packet) override {
    acdbHostApplicationServices()->workingDatabase()->addReactor(&recorder);
    return AcRxArxApp::On_kInitAppMsg(packet);
  }
  AcRx::AppRetCode On_kUnloadAppMsg(void*) override {
    if (!leave) acdbHostApplicationServices()->workingDatabase()->removeReactor(&recorder);
    return AcRx::kRetOK;
  }
};

TEST(ReactorLeakTest, ADatabaseReactorLeftAtUnloadIsReportedAndDropped) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "left" : "removed");
    cadhost::TestHost t;
    std::vector<std::string> failures;
    t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
    ReactorModule app;
    app.leave = leave;
    ASSERT_TRUE(t.AddModule({"ReactorStub",
                             {"ReactorStub2015.arx"},
                             [&app](AcRx::AppMsgCode message, void* packet) { return app.dispatch(message, packet); },
                             acrxGetApiVersion()}));
    t.Run("LINE\n0,0\n1,0\n\nARX\nE\nReactorStub\n");
    EXPECT_EQ(app.recorder.heard, std::vector<std::string>{"appended AcDbLine"});
    EXPECT_EQ(t.Transcript().find("[LEAK] ReactorStub: database reactor") != std::string::npos, leave);
    // Dropped: the module's code hears nothing more.
    app.recorder.heard.clear();
    t.Run("POINT\n1,1\n");
    EXPECT_TRUE(app.recorder.heard.empty());
  }
}

}  // namespace
