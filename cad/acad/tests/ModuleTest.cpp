// The AutoCAD plug-in as a module of the host: loading with its banner,
// LISP function, commands and the photogrammetry started inside the host;
// unloading that asks about modified projects and leaves nothing behind; a
// reload in the same process.
#include <QDateTime>
#include <QFileInfo>
#include <QMdiArea>

#include <regex>

#include "cad/acad/VxAcadCommands.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxDigitizer.h"
#include "core/base/VxLogger.h"
#include "core/base/VxSystemEnviroment.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/measure/VxMeasureGUI.h"

using acadtest::AcadHost;
using S = CVexaAppBaseStatic;

namespace {
using Module = AcadHost;
}  // namespace

TEST_F(Module, LoadingPrintsTheBannerAndStartsThePhotogrammetryInsideTheHost) {
  VxMasterLogger program;
  VxApplicationLogger::RegisterMasterLogger(&program);
  ASSERT_TRUE(Load());
  const std::string printed = t.Transcript();
  const std::regex banner(
      "\n\\.\nVEXAMETRIC 10 Version 8\\.205 Lumo \\(\\.NET6\\) 64 Bit AutoCAD Plugin \\((Release|Debug) Build\\)\n\n");
  EXPECT_TRUE(std::regex_search(printed, banner)) << printed;
  // The layer palette is closed after the commands are there.
  EXPECT_NE(printed.find("Befehl: _layerclose"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("[ALERT]"), std::string::npos) << printed;
  EXPECT_EQ(vexaacad::ModuleInfo().productFiles, std::vector<std::string>{"VexaAcad2018.arx"});
  EXPECT_TRUE(t.host().modules().isUnlocked("VexaAcad"));
  EXPECT_TRUE(t.host().modules().isMdiAware("VexaAcad"));

  // The application object and what it started.
  vexaacad::VxAutoCad* autoCad = vexaacad::TheAutoCad();
  ASSERT_NE(autoCad, nullptr);
  EXPECT_EQ(S::GetApplicationName(), QStringLiteral("AutoCAD Plugin"));
  EXPECT_EQ(VxSystemEnviroment::GetRunningMode(), eVexaRunningModeAutoCad);
  EXPECT_EQ(autoCad->TakeVxProject(0), 1);
  EXPECT_NE(VxApplicationLogger::GetMasterLogger(), &program);
  ASSERT_NE(VxDocManager::Current(), nullptr);
  EXPECT_EQ(VxDocManager::Current(), autoCad->DocManager());
  // Without the host's window the documents go into an offscreen frame, and
  // the framework's prompts are unattended (the about box did not wait).
  ASSERT_NE(VxDocManager::Current()->GetMdiArea(), nullptr);
  EXPECT_FALSE(VxDocManager::Current()->GetMdiArea()->window()->isVisible());
  EXPECT_TRUE(VxPrompts::IsUnattended());
  EXPECT_EQ(VxDocManager::Current()->GetTemplates().size(), 2u);
  ASSERT_NE(S::GetMeasureObject(), nullptr);
  ASSERT_NE(autoCad->Digitizer(), nullptr);
  EXPECT_EQ(autoCad->Digitizer()->GetCaps(), 256);
  EXPECT_EQ(autoCad->Digitizer()->GetOwner(), S::GetMeasureObject());
  EXPECT_EQ(S::GetMeasureObject()->GetControl().GetMode(), MeasModeNPic);
  EXPECT_TRUE(S::GetMeasureObject()->IsDigitizerEnabled());
  EXPECT_TRUE(S::GetMeasureObject()->IsHLMeasureModeEnabled());
  // No window, no tool bar.
  EXPECT_EQ(autoCad->Toolbar(), nullptr);

  // Log lines reach the command line.
  const std::size_t mark = Mark();
  VxApplicationLogger::Log(3, "Punkte: %d", 12);
  EXPECT_NE(Since(mark).find("VEXAMETRIC 10 ["), std::string::npos) << Since(mark);
  EXPECT_NE(Since(mark).find("] Punkte: 12\n"), std::string::npos) << Since(mark);

  // Unloaded, the master logger of before is back.
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaAcad\n"));
  EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &program);
  VxApplicationLogger::RegisterMasterLogger(nullptr);
}

TEST_F(Module, TheProjectOfTheActiveDocumentIsTakenIntoTheMeasuringObject) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("VxNeu\n"));
  VxProject* project = S::GetCurrentVexaProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(vexaacad::TheAutoCad()->TakeVxProject(1), 1);
  EXPECT_EQ(S::GetMeasureObject()->GetProject(), project);
}

TEST_F(Module, UnloadingTakesEverythingAwayAndAReloadStartsAfresh) {
  VxDocManager* before = VxDocManager::Current();
  const VxPrompts::Mode prompts = VxPrompts::GetMode();
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("VxNeu\n"));
  ASSERT_NE(S::GetCurrentVexaDoc(), nullptr);
  QPointer<QWidget> frame = VxDocManager::Current()->GetMdiArea()->window();
  // The host's own leak check passes (a command group, LISP function or
  // editor reactor left behind fails the run).
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaAcad2018.arx\n"));
  EXPECT_FALSE(t.host().modules().isLoaded("VexaAcad"));
  EXPECT_EQ(t.Transcript().find("[LEAK]"), std::string::npos) << t.Transcript();
  EXPECT_EQ(vexaacad::TheAutoCad(), nullptr);
  for (const vexaacad::VxAcadCommand& command : vexaacad::AcadCommands()) {
    EXPECT_FALSE(t.editor().hasCommand(std::string("_") + command.globalName)) << command.globalName;
    EXPECT_FALSE(t.editor().hasCommand(vexaacad::LocalCommandName(command))) << command.globalName;
  }
  EXPECT_EQ(S::GetMeasureObject(), nullptr);
  EXPECT_EQ(S::GetCurrentVexaDoc(), nullptr);
  EXPECT_EQ(VxDocManager::Current(), before);
  EXPECT_EQ(VxPrompts::GetMode(), prompts);
  EXPECT_TRUE(frame.isNull());
  EXPECT_FALSE(t.host().modules().invokeFunction("(VxPtOfView)"));

  const std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("ARX\nLaden\nVexaAcad2018.arx\n"));
  EXPECT_NE(Since(mark).find("64 Bit AutoCAD Plugin"), std::string::npos);
  ASSERT_NE(vexaacad::TheAutoCad(), nullptr);
  EXPECT_NE(S::GetMeasureObject(), nullptr);
  EXPECT_EQ(S::GetCurrentVexaDoc(), nullptr);
  EXPECT_TRUE(t.Run("VxHilfe\n"));
}

TEST_F(Module, TheRasterImageSupportIsLoadedOncePerLoadOfTheModule) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(t.host().modules().builtinImageModuleLoads(), 1);
  // Image connectors of the same load ask for it again: nothing is loaded.
  ASSERT_TRUE(t.Run("VxImageZSort\n"));
  EXPECT_EQ(t.host().modules().builtinImageModuleLoads(), 1);
  // The flag goes with the unload; the next load asks the host again.
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaAcad\nARX\nLaden\nVexaAcad2018.arx\n"));
  EXPECT_EQ(t.host().modules().builtinImageModuleLoads(), 2);
  ASSERT_TRUE(t.Run("VxImageZSort\n"));
  EXPECT_EQ(t.host().modules().builtinImageModuleLoads(), 2);
}

TEST_F(Module, TheInvokeFunctionMessageRunsOnlyFunctionCodeOne) {
  ASSERT_TRUE(Load());
  std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("(VxPtOfView)\n"));
  EXPECT_NE(Since(mark).find("DoFunc\nVxFuncGetPointOfView not Implemented"), std::string::npos) << Since(mark);
  // The function's RTERROR is not passed on.
  EXPECT_NE(Since(mark).find("; Ergebnis: 0"), std::string::npos) << Since(mark);
  // Outside an invocation the code is RTERROR: nothing is called.
  mark = Mark();
  EXPECT_EQ(vexaacad::acrxEntryPoint(AcRx::kInvkSubrMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(Since(mark), "DoFunc\n");
  EXPECT_EQ(vexaacad::InvokeLispFunction(2), RTERROR);
}

// The close question of a modified project when the module is unloaded:
// saved, discarded, or the unload refused.
TEST_F(Module, UnloadingAsksAboutAModifiedProject) {
  struct Case {
    const char* answer;
    bool unloaded;
    bool saved;
  };
  const Case cases[] = {{"cancel", false, false}, {"no", true, false}, {"yes", true, true}};
  const QString pro = CopySample();
  ASSERT_TRUE(Load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    if (!t.host().modules().isLoaded("VexaAcad")) ASSERT_TRUE(t.Run("ARX\nLaden\nVexaAcad2018.arx\n"));
    VxFrameworkDocument* doc = S::OpenVexaDocument(pro);
    ASSERT_NE(doc, nullptr);
    // A save writes the file anew: its time moves on from the old one.
    const QDateTime old(QDate(2001, 1, 1), QTime(12, 0));
    {
      QFile file(pro);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    doc->GetProject()->SetDirty(true);
    const std::size_t mark = Mark();
    ASSERT_TRUE(t.Run(std::string("ARX\nEntladen\nVexaAcad\n@answer ") + c.answer + "\n"));
    const std::string printed = Since(mark);
    EXPECT_NE(printed.find("[MSGBOX] VEXAMETRIC 10: Änderungen an small-block.pro speichern?"), std::string::npos)
        << printed;
    EXPECT_EQ(t.host().modules().isLoaded("VexaAcad"), c.unloaded ? false : true);
    EXPECT_EQ(printed.find("kann nicht entladen werden") != std::string::npos, !c.unloaded) << printed;
    EXPECT_EQ(QFileInfo(pro).lastModified() != old, c.saved);
    if (!c.unloaded) {
      // Everything stays: the project, its window, the commands.
      EXPECT_EQ(S::GetCurrentVexaDoc(), doc);
      EXPECT_TRUE(t.editor().hasCommand("_VxHelp"));
      doc->GetProject()->SetDirty(false);
      ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaAcad\n"));
    }
  }
}
