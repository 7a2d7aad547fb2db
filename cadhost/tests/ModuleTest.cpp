// Modules: loading through module files with the ERRNO of each refusal,
// LISP functions, leaks and exceptions at unload, unloading refused while a
// module's command runs, and a reload that starts afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// Used twice: registered as the handler of function code 1, and called directly by the invoke
// message below, which drops its RTERROR.
int pointOfView() {
  acutPrintf("VxFuncGetPointOfView not Implemented\n");
  return RTERROR;
}

// What the stub hears of the editor's commands.
class StubReactor : public AcEditorReactor {
 public:
  std::vector<std::string> heard;
  void commandWillStart(const ACHAR* name) override { heard.push_back(std::string("start ") + name); }
  void commandEnded(const ACHAR* name) override { heard.push_back(std::string("end ") + name); }
};

// The stub module: an application object whose switches the tests turn.
class StubApp : public AcRxArxApp {
 public:
  StubReactor reactor;
  // The leave switches skip one part of the clean-up at unload, so that the host has something to
  // report. The other two make the init or the unload message answer with an error.
  bool leaveGroup = false, leaveFunctions = false, initFails = false, refuseUnload = false, leaveReactor = false;
  // -1 matches neither of the two messages compared with it, so nothing throws by default.
  int throwOn = -1;  // the message that throws
  std::vector<int> messages, codes;
  int counter = -1, unloadResult = 0;

  AcRx::AppRetCode On_kInitAppMsg(void* packet) override {
    messages.push_back(AcRx::kInitAppMsg);
    // The base class handles the message first, and its return code is the answer unless a switch
    // turns it into a failure.
    const AcRx::AppRetCode rc = AcRxArxApp::On_kInitAppMsg(packet);
    // Thrown before anything is registered, so this failure leaves no commands or functions
    // behind.
    if (throwOn == AcRx::kInitAppMsg) throw std::runtime_error("init kaputt");
    counter = 0;  // modules stay in memory: set the state up anew
    // The group holds three commands, the number the leak reports name. The lambdas capture this,
    // so the application object must exist as long as the group can be run.
    acedRegCmds->addCommand("STUB", "StubCount", "StubZaehlen", ACRX_CMD_MODAL, [this] { ++counter; });
    acedRegCmds->addCommand("STUB", "StubUnload", nullptr, ACRX_CMD_MODAL,
                            [this] { unloadResult = acedArxUnload("CadHostStub"); });
    acedRegCmds->addCommand("STUB", "StubThrow", nullptr, ACRX_CMD_MODAL, [] {
      // The line is appended before the throw, which lets a test check that the work done up to
      // then is kept.
      appendLine("LINE");
      throw std::runtime_error("Befehl kaputt");
    });
    // The second argument is the function code. It is what acedGetFunCode returns during the call,
    // and acedUndef needs the same pair of name and code.
    acedDefun("VxPtOfView", 1);
    acedRegFunc(pointOfView, 1);
    acedDefun("VxOhne", 7);
    acedEditor->addReactor(&reactor);
    // The error is returned after everything was registered. A failed initialisation therefore
    // leaves the commands behind, unlike the one that throws.
    return initFails ? AcRx::kRetError : rc;
  }
  AcRx::AppRetCode On_kUnloadAppMsg(void*) override {
    messages.push_back(AcRx::kUnloadAppMsg);
    // The refusal comes before any clean-up, so a module that stays loaded keeps its commands,
    // functions and reactor.
    if (refuseUnload) return AcRx::kRetError;
    if (!leaveGroup) acedRegCmds->removeGroup("STUB");
    if (!leaveReactor) acedEditor->removeReactor(&reactor);
    if (!leaveFunctions) {
      acedUndef("VxPtOfView", 1);
      acedUndef("VxOhne", 7);
    }
    // Thrown after the clean-up, so with the other switches off the exception is the first failure
    // reported and not a leak.
    if (throwOn == AcRx::kUnloadAppMsg) throw std::runtime_error("unload kaputt");
    return AcRx::kRetOK;
  }
  AcRx::AppRetCode On_kInvkSubrMsg(void*) override {
    // The function code identifies the called function, since every LISP function of the module
    // arrives through this one message.
    const int code = acedGetFunCode();
    codes.push_back(code);
    if (code == 1) {
      pointOfView();  // the result is not passed on
      return AcRx::kRetOK;
    }
    return AcRx::kRetError;
  }

 private:
  // Appends one line to model space.
  static void appendLine(const char*) {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    space->appendAcDbEntity(id, line);
    // Both objects are closed before StubThrow throws, so the exception finds nothing left open
    // here.
    line->close();
    space->close();
  }
};

cadhost::ModuleInfo stubModule(StubApp& app, int version = acrxGetApiVersion()) {
  // The module can be loaded under either file name. The dispatch lambda holds app by reference,
  // so app must exist as long as the host sends messages to the module.
  return {"CadHostStub",
          {"CadHostStub2015.arx", "CadHostStubV17.brx"},
          [&app](AcRx::AppMsgCode message, void* packet) { return app.dispatch(message, packet); },
          version};
}

int errorNumber() {
  resbuf value{};
  acedGetVar("ERRNO", &value);
  return value.resval.rint;
}

// Follows the Linux link to the running test program and returns its folder. It throws if the link
// cannot be read.
std::string programFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

const char* const kManifest = "VEXAMETRIC CAD MODULE\nname=CadHostStub\ninterface=1\n";

TEST(ModuleTest, EachRefusedLoadSetsItsErrno) {
  // 73 stands for a file that is absent or no valid manifest. 76 means the module is not linked in
  // or its initialisation failed. 77 is an interface version that differs, in the manifest or in
  // the registered module.
  const struct {
    const char* name;
    const char* manifest;  // null: no file
    int moduleVersion;
    bool initFails;
    int rc, errorNumber;
  } cases[] = {
      {"loads", kManifest, 1, false, RTNORM, 0},
      {"CR LF line ends", "VEXAMETRIC CAD MODULE\r\nname=cadhoststub\r\ninterface=1\r\n", 1, false, RTNORM, 0},
      {"no file", nullptr, 1, false, RTERROR, 73},
      {"not a manifest", "MZ\x90\x01\x02", 1, false, RTERROR, 73},
      {"no interface line", "VEXAMETRIC CAD MODULE\nname=CadHostStub\n", 1, false, RTERROR, 73},
      {"malformed version", "VEXAMETRIC CAD MODULE\nname=CadHostStub\ninterface=1x\n", 1, false, RTERROR, 73},
      {"empty name", "VEXAMETRIC CAD MODULE\nname=\ninterface=1\n", 1, false, RTERROR, 73},
      {"a module this program does not link", "VEXAMETRIC CAD MODULE\nname=VexaForensic\ninterface=1\n", 1, false,
       RTERROR, 76},
      {"a manifest of another version", "VEXAMETRIC CAD MODULE\nname=CadHostStub\ninterface=2\n", 1, false, RTERROR,
       77},
      {"a module built for another version", kManifest, 2, false, RTERROR, 77},
      {"its initialisation fails", kManifest, 1, true, RTERROR, 76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host and application for each case keep a loaded module or an old ERRNO from reaching
    // the next one.
    cadhost::TestHost t;
    StubApp app;
    app.initFails = c.initFails;
    ASSERT_TRUE(t.host().modules().registerModule(stubModule(app, c.moduleVersion)));
    const std::string path = t.ModuleFolder() + "/CadHostStub2015.arx";
    // Binary mode writes the bytes as they stand, which the CR LF case needs. With a null manifest
    // no file is created at all.
    if (c.manifest) std::ofstream(path, std::ios::binary) << c.manifest;
    EXPECT_EQ(acedArxLoad(path.c_str()), c.rc);
    EXPECT_EQ(errorNumber(), c.errorNumber);
    EXPECT_EQ(t.host().modules().isLoaded("CadHostStub"), c.rc == RTNORM);
    if (c.initFails) {
      // It registered its commands before it failed: they are leaks.
      EXPECT_NE(t.Transcript().find("[LEAK] CadHostStub: command group STUB (3 commands)"), std::string::npos);
      // The commands refer to app, which is destroyed before t because it was declared later.
      // Removing the group first keeps them from outliving it.
      acedRegCmds->removeGroup("STUB");
    }
  }
  // A folder is no module file; a second load of a loaded module is refused.
  cadhost::TestHost t;
  StubApp app;
  EXPECT_TRUE(t.AddModule(stubModule(app)));
  EXPECT_EQ(acedArxLoad(t.ModuleFolder().c_str()), RTERROR);
  EXPECT_EQ(errorNumber(), 73);
  // The other file name leads to the same module, so this is a second load and sets 74 rather than
  // 73.
  EXPECT_EQ(acedArxLoad("CadHostStubV17.brx"), RTERROR);
  EXPECT_EQ(errorNumber(), 74);
  // A single init message shows that neither refused load reached the module.
  EXPECT_EQ(app.messages, std::vector<int>{AcRx::kInitAppMsg});
}

TEST(ModuleTest, TheBuildsModuleFileAndTheBuiltInImageSupportLoad) {
  cadhost::TestHost t;
  StubApp app;
  ASSERT_TRUE(t.host().modules().registerModule(stubModule(app)));
  // This loads although the test registers no such module and writes no file for it.
  EXPECT_EQ(acedArxLoad("acISMui.arx"), RTNORM);
  EXPECT_EQ(acedArxLoad("CadHostStub.arx"), RTERROR);  // not in the test host's module folder
  EXPECT_EQ(errorNumber(), 73);
  // The folder of the test program holds the module file CadHostStub.arx, so the load that just
  // failed with 73 now succeeds.
  t.host().modules().setProgramFolder(programFolder());
  EXPECT_EQ(acedArxLoad("CadHostStub.arx"), RTNORM);
  EXPECT_TRUE(t.host().modules().isUnlocked("CadHostStub"));
  EXPECT_TRUE(t.host().modules().isMdiAware("CadHostStub"));
  EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked("CadHostStub.arx"));
  // The local name and the global name with an underscore reach the same command, so the counter
  // ends at 2.
  EXPECT_TRUE(t.Run("StubZaehlen\n_StubCount\n"));
  EXPECT_EQ(app.counter, 2);
}

TEST(ModuleTest, LispFunctionsAreInvokedThroughTheirModuleWithTheFunctionCode) {
  cadhost::TestHost t;
  StubApp app;
  ASSERT_TRUE(t.AddModule(stubModule(app)));
  // Function names are matched without regard to case, and arguments are accepted although neither
  // function was declared with any.
  EXPECT_TRUE(t.Run("(VxPtOfView)\n(vxohne 1 2)\n"));
  EXPECT_EQ(app.codes, (std::vector<int>{1, 7}));
  EXPECT_EQ(acedGetFunCode(), RTERROR);  // outside an invocation
  // The printed result is the return code of the invoke message. Code 1 answers kRetOK, shown as
  // 0, and its RTERROR is lost. Code 7 answers kRetError, shown as 3.
  EXPECT_EQ(t.Transcript(), "VxFuncGetPointOfView not Implemented\n; Ergebnis: 0\n; Ergebnis: 3\n");

  std::vector<std::string> failures;
  // With a sink set, the failures are collected here, where they can be compared.
  t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
  EXPECT_FALSE(t.Run("(VxNirgends)\n"));
  EXPECT_EQ(failures, (std::vector<std::string>{"token left over: \"(VxNirgends)\""}));
  // The unknown function never reached the module, so no third code was recorded.
  EXPECT_EQ(app.codes.size(), 2u);
}

TEST(ModuleTest, LeaksAndExceptionsFailTheTestHost) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // application as an argument.
    void (*set)(StubApp&);
    const char* script;
    const char* failure;  // the first one
    // Neither a leak nor an exception in the unload message keeps the module loaded. A command
    // that throws does not unload it.
    bool loadedAfter;
  } cases[] = {
      {"a group left at unload", [](StubApp& a) { a.leaveGroup = true; }, "ARX\nEntladen\nCadHostStub\n",
       "[LEAK] CadHostStub: command group STUB (3 commands)", false},
      {"functions left at unload", [](StubApp& a) { a.leaveFunctions = true; }, "ARX\nE\nCadHostStub2015.arx\n",
       "[LEAK] CadHostStub: LISP function \"VxPtOfView\"", false},
      {"a reactor left at unload", [](StubApp& a) { a.leaveReactor = true; }, "ARX\nE\nCadHostStub\n",
       "[LEAK] CadHostStub: editor reactor", false},
      {"a command throws", [](StubApp&) {}, "StubThrow\n", "[EXCEPTION] StubThrow: Befehl kaputt", true},
      {"the unload message throws", [](StubApp& a) { a.throwOn = AcRx::kUnloadAppMsg; }, "ARX\nE\nCadHostStub\n",
       "[EXCEPTION] CadHostStub message 2: unload kaputt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cadhost::TestHost t;
    StubApp app;
    c.set(app);
    ASSERT_TRUE(t.AddModule(stubModule(app)));
    std::vector<std::string> failures;
    t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
    EXPECT_FALSE(t.Run(c.script));
    ASSERT_FALSE(failures.empty());
    // Only the first failure is compared, because one switch can cause several: leaveFunctions
    // leaves two functions behind.
    EXPECT_EQ(failures[0], c.failure) << t.Transcript();
    EXPECT_EQ(t.host().modules().isLoaded("CadHostStub"), c.loadedAfter);
  }
  {
    // The command that threw keeps what it appended.
    cadhost::TestHost t;
    t.SetFailureSink(nullptr);
    StubApp app;
    ASSERT_TRUE(t.AddModule(stubModule(app)));
    t.Run("StubThrow\n");
    EXPECT_EQ(t.All<AcDbLine>().size(), 1u);
  }
  // An init message that throws: reported, and the module is not loaded.
  cadhost::TestHost t;
  std::vector<std::string> failures;
  t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
  StubApp app;
  app.throwOn = AcRx::kInitAppMsg;
  EXPECT_FALSE(t.AddModule(stubModule(app)));
  // The failed load is reported first and the exception second, although the exception caused the
  // failure.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], "module \"CadHostStub\" did not load (ERRNO 76)");
  EXPECT_EQ(failures[1], "[EXCEPTION] CadHostStub message 1: init kaputt");
  EXPECT_FALSE(t.host().modules().isLoaded("CadHostStub"));
}

TEST(ModuleTest, AnEditorReactorHearsEveryCommandStartAndEndUntilItIsRemoved) {
  cadhost::TestHost t;
  StubApp app;
  ASSERT_TRUE(t.AddModule(stubModule(app)));
  EXPECT_TRUE(t.Run("StubZaehlen\nLINE\n0,0\n1,1\n\n_StubCount\n"));
  // The reactor hears the names as they were typed, including the underscore and the local name.
  EXPECT_EQ(app.reactor.heard, (std::vector<std::string>{"start StubZaehlen", "end StubZaehlen", "start LINE",
                                                         "end LINE", "start _StubCount", "end _StubCount"}));
  app.reactor.heard.clear();
  EXPECT_TRUE(t.Run("ARX\nE\nCadHostStub\nLINE\n0,0\n1,1\n\n"));
  // The reactor is removed while ARX is still running. It therefore hears the start of ARX, but
  // neither its end nor the LINE that follows.
  EXPECT_EQ(app.reactor.heard, std::vector<std::string>{"start ARX"});
}

TEST(ModuleTest, AModuleIsNotUnloadedWhileItsCommandRunsOrWhenItRefuses) {
  cadhost::TestHost t;
  StubApp app;
  ASSERT_TRUE(t.AddModule(stubModule(app)));
  // The command asks for its own module to be unloaded. It ends normally and keeps the refusal in
  // unloadResult.
  EXPECT_TRUE(t.Run("StubUnload\n"));
  EXPECT_EQ(app.unloadResult, RTERROR);
  EXPECT_NE(t.Transcript().find("Das Modul \"CadHostStub\" läuft und kann nicht entladen werden."), std::string::npos);
  EXPECT_TRUE(t.host().modules().isLoaded("CadHostStub"));
  // The running command was noticed before any message went out, so the module never saw an unload
  // request.
  EXPECT_EQ(app.messages, std::vector<int>{AcRx::kInitAppMsg});

  app.refuseUnload = true;
  // This time the unload message is sent and the module answers with an error. Nothing was cleaned
  // up, so the later unload through ARX can still do all of it.
  EXPECT_EQ(acedArxUnload("CadHostStub"), RTERROR);
  EXPECT_TRUE(t.host().modules().isLoaded("CadHostStub"));
  app.refuseUnload = false;
  EXPECT_TRUE(t.Run("ARX\nEntladen\nCadHostStub\n"));
  EXPECT_FALSE(t.host().modules().isLoaded("CadHostStub"));
  EXPECT_EQ(acedArxUnload("CadHostStub"), RTERROR);  // not loaded any more
}

TEST(ModuleTest, LoadUnloadAndReloadStartAfresh) {
  cadhost::TestHost t;
  StubApp app;
  ASSERT_TRUE(t.AddModule(stubModule(app)));
  EXPECT_TRUE(t.Run("StubCount\nStubCount\n"));
  EXPECT_EQ(app.counter, 2);
  EXPECT_TRUE(t.Run("ARX\nEntladen\nCadHostStub\n"));
  EXPECT_FALSE(t.editor().hasCommand("StubCount"));
  EXPECT_TRUE(t.Run("ARX\nLaden\nCadHostStub.arx\nStubCount\n"));
  // The init message set the counter back to 0, so one call after the reload gives 1 and not 3.
  EXPECT_EQ(app.counter, 1);
  EXPECT_EQ(app.messages, (std::vector<int>{AcRx::kInitAppMsg, AcRx::kUnloadAppMsg, AcRx::kInitAppMsg}));
  EXPECT_NE(t.Transcript().find("\"CadHostStub.arx\" geladen.\n"), std::string::npos);
  EXPECT_TRUE(t.Run("QUIT\nStubCount\n"));  // QUIT unloads; the rest of the queue is not worked
  EXPECT_FALSE(t.host().modules().isLoaded("CadHostStub"));
  // The StubCount queued behind QUIT did not run, so the counter is unchanged.
  EXPECT_EQ(app.counter, 1);
}

}  // namespace
