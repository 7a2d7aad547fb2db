// The tools plug-in as a module of the host: loading with its banner and
// commands, the help, every command by both its names, the command-line
// logger, unloading without leftovers, a reload that starts afresh, and
// the language key the plug-in reads.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cad/surface/VxProgressiveMesh.h"
#include "cad/surface/VxSurface.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolCommands.h"
#include "cad/tools/VxToolState.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"
#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/base/VxMsgTarget.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

namespace {

// The transcript written since the mark.
std::string Since(cadhost::TestHost& t, std::size_t mark) { return t.Transcript().substr(mark); }

// Empty lines between newlines are kept, while a final newline adds no extra entry. The help test
// relies on this when it addresses rows by index.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ToolsModule, LoadingPrintsTheBannerAndRegistersTheCommandsAndTheMessages) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  // The pattern is searched for anywhere in the transcript, so text around the banner does no
  // harm. The day may have a space in place of its tens digit, as the standard __DATE__ macro
  // writes it.
  const std::regex banner(
      "\nVEXAMETRIC Tools Plugin \\((Release|Debug) Build\\)8\\.205  \\(\\.NET7\\)\n"
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] 20[0-9]{2}\n\\.");
  EXPECT_TRUE(std::regex_search(t.Transcript(), banner)) << t.Transcript();
  EXPECT_EQ(vexatools::ModuleInfo().productFiles, (std::vector<std::string>{"VexaTool2018.arx", "VexaToolV17.brx"}));
  for (const vexatools::VxToolCommand& command : vexatools::ToolCommands())
    EXPECT_TRUE(t.editor().hasCommand(std::string("_") + command.globalName)) << command.globalName;
  // Without the host's window there is no tool bar, and nothing to alert.
  EXPECT_EQ(vexatools::ToolState()->tool.Toolbar(), nullptr);
  EXPECT_EQ(t.Transcript().find("[ALERT]"), std::string::npos) << t.Transcript();
  // The reconstruction programs' messages have their numbers.
  const vexatools::VxCrustMessages& messages = vexatools::ToolState()->crustMessages;
  // Registering a name again has to return the number the plug-in already holds. The second name
  // is given in lower case, unlike the other two.
  EXPECT_EQ(messages.endOk, VxRegisterMessage("VEXACRUST_MSG_ENDOK"));
  EXPECT_EQ(messages.errorAbort, VxRegisterMessage("vexacrust_msg_error_abort"));
  EXPECT_EQ(messages.progress, VxRegisterMessage("VEXACRUST_MSG_PROGRESS"));
  EXPECT_GE(messages.endOk, VX_FIRST_REGISTERED_MESSAGE);
  EXPECT_NE(messages.endOk, messages.progress);
}

TEST(ToolsModule, HelpListsTheThirtyFiveCommandsWithTheirLocalAndGlobalNames) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  const std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("VxToolHilfe\n"));
  const std::string printed = Since(t, mark);
  const std::size_t head = printed.find("\nVEXAMETRIC 10 Tools Commands:\n");
  ASSERT_NE(head, std::string::npos) << printed;
  // The heading is 31 characters long with its two newlines, so rows[0] is the first command. A
  // changed heading text needs a new number here.
  std::vector<std::string> rows = Lines(printed.substr(head + 31));
  ASSERT_GE(rows.size(), 36u) << printed;
  EXPECT_EQ(rows[35], ".");
  // Dropping the dot and whatever follows it leaves the 35 command rows for the loop at the end.
  rows.resize(35);
  // Both columns are padded to 25 characters with one space between them: VxToolHilfe has 11
  // characters and gets 14 blanks plus the separator, and (_VxToolHelp) has 13 and gets 12.
  EXPECT_EQ(rows[0], "VxToolHilfe               (_VxToolHelp)            ");
  // A local name of 25 characters and more is not cut.
  EXPECT_EQ(rows[19], "VxLinienZuPolylinien      (_VxLineToPolyline)      ");
  EXPECT_EQ(rows[8], "VxProjiziereZeichnung     (_VxProjectDrawing)      ");
  // The rows without a local text.
  EXPECT_EQ(rows[33], std::string(25, ' ') + " (_vexatools)             ");
  EXPECT_EQ(rows[34], std::string(25, ' ') + " (_vexatoolslumo)         ");
  for (const std::string& row : rows) EXPECT_EQ(row.find("nicht verfügbar"), std::string::npos) << row;
}

// Runs each table entry twice, as global name with an underscore and as local name, and looks only
// at the transcript added by that run. The underscore keeps the two runs apart even where both
// names are the same, as with VxEllipse.
TEST(ToolsModule, EveryCommandRunsByItsGlobalAndByItsLocalName) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  struct Expect {
    const char* global;
    const char* local;
    const char* prints;       // part of what it prints; "" for nothing
    const char* answer = "";  // what its prompts are answered with
  };
  // The rows stand in the order of ToolCommands(), because the loop compares them by index; a
  // command inserted in that table needs its row at the same place. Commands that wait for input
  // are answered with @esc, so that the run can end.
  const Expect rows[] = {
      {"VxToolHelp", "VxToolHilfe", "VEXAMETRIC 10 Tools Commands:"},
      {"VxSingleLine", "VxLinie", "Startpunkt der Linie: ", "@esc\n"},
      {"VxCircle3d", "VxKreis3D", "Messen Sie den 1. Punkt des Kreises: ", "@esc\n"},
      {"VxArc3d", "VxBogen3D", "Messen Sie den 1. Punkt des Kreisbogens: ", "@esc\n"},
      {"VxEllipse", "VxEllipse", "1. Punkt auf der Ellipse: ", "@esc\n"},
      {"VxRectanglePlane", "VxRechteckEbene", "Messen Sie den 1. Punkt des Rechtecks: ", "@esc\n"},
      {"VxRectanglePoly", "VxRechteckPolygon", "Messen Sie den 1. Punkt des Rechtecks: ", "@esc\n"},
      {"VxPlumb", "VxLot", "Lotpunkt:", "@esc\n"},
      {"VxProjectDrawing", "VxProjiziereZeichnung", "Welche Elemente projizieren:", "@esc\n"},
      {"VxCLine", "VxClinie", "Modus: ", "@esc\n"},
      {"VxBogenschlag", "VxBogenschlag", "Startpunkt 1: ", "@esc\n"},
      {"VxTrimline", "VxTrimmlinien", "Selektiere Linie:", "@esc\n"},
      {"VxUcsLine", "VxBKSLinie", "Modus: ", "@esc\n"},
      {"VxBalancedline", "VxAusgleichlinie", "Punkt auf ausgeglichener Linie:", "@esc\n"},
      {"VxTriangulate", "VxTriangulieren", "CDlgTriangulation", "@esc\n"},
      {"VxReadSurfacefile", "VxLeseFlacheDatei", "[FILE]", "@esc\n"},
      {"VxContourline", "VxHohenlinie", "CDlgContourMap", "@esc\n"},
      {"VxContourText", "VxContourText", "Selektiere Höhenlinie", "@esc\n"},
      {"VxSurfaceToVolume", "VxSurfaceToVolume", "CDlgVolumeModeler", "@esc\n"},
      {"VxLineToPolyline", "VxLinienZuPolylinien", "Linien selektieren:", "@esc\n"},
      {"VxMeasureBlock", "VxMeasureBlock", "Es sind keine Blöcke in der Zeichnung vorhanden."},
      {"VxSplitTriangle", "VxSplitTriangle", "Flächen selektieren:", "@esc\n"},
      {"VxPerpendCylOrBox", "VxSenkZylQuader", "Messung 1. Punkt Umfang: [Oben/Unten]", "@esc\n"},
      {"VxAnyCylOrBox", "VxZylQuader", "Messung Querschnitt 1, Punkt 1: [Abbrechen]", "@esc\n"},
      {"VxAlignText", "VxTextAusrichten", "Texte anhand der Ansicht ausrichten", "@esc\n"},
      {"VxtTest1", "VxtTest1", "Object Id"},
      {"VxtTest2", "VxtTest2", "AcDbPolygonMesh selektieren: ", "@esc\n"},
      {"VxtTest3", "VxtTest3", "Gesamtzeit"},
      {"VxtTest4", "VxtTest4", "AcDbPolygonMesh selektieren: ", "@esc\n"},
      {"VxtTest5", "VxtTest5", "CDlgCylinderNLREG", "@esc\n"},
      {"VxtTest6", "VxtTest6", "1. Punkt auf der Ellipse: ", "@esc\n"},
      {"VxtTest7", "VxtTest7", ""},
      {"VxtTest8", "VxtTest8", ""},
      {"vexatools", "vexatools", ""},
      {"vexatoolslumo", "vexatoolslumo", ""},
  };
  const std::span<const vexatools::VxToolCommand> table = vexatools::ToolCommands();
  // Stops the test before an index could run past the shorter of the two tables.
  ASSERT_EQ(table.size(), std::size(rows));
  // One entity, so that the model-space dump has a line to print.
  t.AddCommand("OneLine", [] {
    // The record is opened for writing and closed again within the command. Once appended, the
    // line belongs to the database, so it is closed and not deleted.
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    space->appendAcDbEntity(id, line);
    line->close();
    space->close();
  });
  ASSERT_TRUE(t.Run("OneLine\n"));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Expect& row = rows[i];
    SCOPED_TRACE(row.global);
    EXPECT_STREQ(table[i].globalName, row.global);
    EXPECT_EQ(table[i].flags, 0);
    // For vexatools and vexatoolslumo the expected local name is the global one, although the help
    // leaves their local column blank.
    EXPECT_EQ(vexatools::LocalCommandName(table[i]), row.local);
    for (const std::string& name : {std::string("_") + row.global, std::string(row.local)}) {
      const std::size_t mark = t.Transcript().size();
      ASSERT_TRUE(t.Run(name + "\n" + row.answer));
      const std::string printed = Since(t, mark);
      EXPECT_NE(printed.find("Befehl: " + name), std::string::npos) << printed;
      // With no expected text, only blanks and newlines may follow the echoed command line. The
      // search starts after the first newline; if there is none, npos + 1 wraps to 0 and the echo
      // itself makes the check fail.
      if (*row.prints)
        EXPECT_NE(printed.find(row.prints), std::string::npos) << printed;
      else
        EXPECT_EQ(printed.find_first_not_of(" \n", printed.find('\n') + 1), std::string::npos) << printed;
    }
  }
}

TEST(ToolsModule, LogLinesReachTheCommandLineWithTheTimeOfTheClock) {
  // The master the program had before the plug-in came.
  VxMasterLogger program;
  VxMasterLogger* const before = &program;
  // Registered before the module loads, so that the plug-in has a master to replace and the test
  // can recognise it by its address after the unload.
  VxApplicationLogger::RegisterMasterLogger(before);
  {
    cadhost::TestHost t;
    ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
    ASSERT_NE(VxApplicationLogger::GetMasterLogger(), before);
    std::tm at{};
    // Single-digit values show that the log line pads them: 7, 4 and 9 become 07:04:09. The -1
    // below leaves it to the C library to find out whether summer time applies.
    at.tm_year = 126, at.tm_mon = 11, at.tm_mday = 19, at.tm_hour = 7, at.tm_min = 4, at.tm_sec = 9;
    at.tm_isdst = -1;
    VxManualClock clock(at);
    // The clock is a local object, so the previous one is put back before the block ends.
    VxClock* previous = VxSetClock(&clock);
    const std::size_t mark = t.Transcript().size();
    // Level 3 reaches the command line and level 4 does not: the exact comparison below would fail
    // if the second text showed up in the transcript.
    VxApplicationLogger::Log(3, "Punkte: %d", 12);
    VxApplicationLogger::Log(4, "nur im Protokoll");
    VxSetClock(previous);
    EXPECT_EQ(Since(t, mark), "\nVEXAMETRIC 10 [07:04:09] Punkte: 12\n");
    // After the unload the master of before is back.
    ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaTool\n"));
    EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), before);
    const std::size_t after = t.Transcript().size();
    VxApplicationLogger::Log(1, "nach dem Entladen");
    EXPECT_EQ(Since(t, after), "");
  }
}

TEST(ToolsModule, UnloadingLeavesNoCommandAndAReloadStartsAfresh) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  ASSERT_NE(vexatools::ToolState(), nullptr);
  EXPECT_TRUE(vexatools::ToolState()->lineToPolylineDeletesLines);
  // Both values are moved away from what a fresh load gives, true and 0.0, so that state surviving
  // the reload would show up below.
  vexatools::ToolState()->lineToPolylineDeletesLines = false;
  vexatools::ToolState()->bogenschlagDistance = 5.0;
  // The host's own leak check passes (a group left behind fails the run).
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaToolV17.brx\n"));
  EXPECT_EQ(vexatools::ToolState(), nullptr);
  for (const vexatools::VxToolCommand& command : vexatools::ToolCommands()) {
    EXPECT_FALSE(t.editor().hasCommand(std::string("_") + command.globalName)) << command.globalName;
    EXPECT_FALSE(t.editor().hasCommand(vexatools::LocalCommandName(command))) << command.globalName;
  }
  ASSERT_TRUE(t.Run("ARX\nLaden\nVexaTool2018.arx\n"));
  ASSERT_NE(vexatools::ToolState(), nullptr);
  EXPECT_TRUE(vexatools::ToolState()->lineToPolylineDeletesLines);
  EXPECT_EQ(vexatools::ToolState()->bogenschlagDistance, 0.0);
  EXPECT_TRUE(t.Run("VxLot\n@esc\n"));
}

TEST(ToolsModule, TheMeshSimplificationStateGoesWithTheModule) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  VxSurface surface;
  for (const VxPoint3d& p : {VxPoint3d(0, 0, 0), VxPoint3d(1, 0, 0), VxPoint3d(0, 1, 0), VxPoint3d(1, 1, 1)})
    surface.AddVertex(p);
  // The two triangles share the edge from vertex 1 to vertex 2. The collapse map built from them
  // is state outside this test's own objects, and the guards below read it.
  surface.AddFace({0, 1, 2});
  surface.AddFace({1, 3, 2});
  ProgressiveMesh().BuildCollapseMap(surface);
  // Proves that the state is filled before the unload, otherwise the two checks for emptiness
  // would mean nothing. Each guard is a temporary that ends with its statement, so none is held
  // while the module unloads.
  ASSERT_EQ(VxPmPreviewGuard().Mesh().m_DisplayVertices.size(), 4u);
  ASSERT_TRUE(t.Run("ARX\nEntladen\nVexaTool\n"));
  EXPECT_TRUE(VxPmPreviewGuard().Mesh().m_DisplayVertices.empty());
  EXPECT_TRUE(VxPmPreviewGuard().Mesh().m_CollapseMap.empty());
}

TEST(ToolsModule, TheLanguageComesFromTheKeyWithoutLumo) {
  // A code under the key the tools plug-in reads makes it look for its
  // pack (missing here: the message says so); a code only under the other
  // modules' key leaves it German without a word.
  struct Case {
    const char* key;
    bool looksForThePack;
  };
  const Case cases[] = {{kVxToolsLanguageKey, true}, {kVxLanguageKey, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    cadhost::TestHost t;
    CRegistry registry;
    registry.SaveKey(c.key, "VexaLanguage", std::string("XYZ"));
    // The capture has to stand before the module is added, because the message about the pack
    // comes while it loads.
    VxCapturedMessages messages;
    ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
    // Overwritten right after loading and before the next assertion can leave the test, so that
    // XYZ does not reach the following case.
    registry.SaveKey(c.key, "VexaLanguage", std::string());
    ASSERT_EQ(messages.Texts().size(), c.looksForThePack ? 1 : 0);
    if (c.looksForThePack) {
      EXPECT_TRUE(messages.Texts()[0].contains("VexaTool_XYZ.qm")) << messages.Texts()[0].toStdString();
    }
    // Either way the texts are German.
    EXPECT_TRUE(t.Run("VxLinie\n@esc\n"));
    EXPECT_NE(t.Transcript().find("Startpunkt der Linie: "), std::string::npos);
  }
}
