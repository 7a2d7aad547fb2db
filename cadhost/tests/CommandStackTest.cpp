// The command stack: groups searched newest first, global and local names
// with and without "_", unknown commands, and the host's own commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

using Steps = std::vector<std::string>;  // "+GROUP" registers, "-GROUP" removes

// Each group defines "vexatools" (as the loader and the tools plug-in do)
// and records which group ran it.
TEST(CommandStackTest, GroupsRegisteredLaterAreSearchedFirst) {
  const struct {
    const char* name;
    Steps steps;
    const char* winner;
    Steps order;  // the groups from the lowest on
  } cases[] = {
      {"loader alone", {"+VEXALOADER"}, "VEXALOADER", {"VXCAD", "VEXALOADER"}},
      {"tools after the loader", {"+VEXALOADER", "+VEXATOOLS"}, "VEXATOOLS", {"VXCAD", "VEXALOADER", "VEXATOOLS"}},
      {"tools unloaded", {"+VEXALOADER", "+VEXATOOLS", "-VEXATOOLS"}, "VEXALOADER", {"VXCAD", "VEXALOADER"}},
      {"tools reloaded go on top again",
       {"+VEXATOOLS", "+VEXALOADER", "-VEXATOOLS", "+VEXATOOLS"},
       "VEXATOOLS",
       {"VXCAD", "VEXALOADER", "VEXATOOLS"}},
      {"a group added to keeps its place",
       {"+VEXATOOLS", "+VEXALOADER", "+VEXATOOLS"},
       "VEXALOADER",
       {"VXCAD", "VEXATOOLS", "VEXALOADER"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cadhost::TestHost t;
    std::string ran;
    int n = 0;
    for (const std::string& step : c.steps) {
      const std::string group = step.substr(1);
      if (step[0] == '-') {
        EXPECT_EQ(acedRegCmds->removeGroup(group.c_str()), Acad::eOk);
        continue;
      }
      // A group that exists already gets another command.
      const std::vector<std::string> groups = t.host().commands().groupNames();
      const bool known = std::find(groups.begin(), groups.end(), group) != groups.end();
      const std::string name = known ? "more" + std::to_string(n++) : "vexatools";
      acedRegCmds->addCommand(group.c_str(), name.c_str(), nullptr, ACRX_CMD_MODAL, [&ran, group] { ran = group; });
    }
    EXPECT_TRUE(t.Run("vexatools\n"));
    EXPECT_EQ(ran, c.winner);
    EXPECT_EQ(t.host().commands().groupNames(), c.order);
  }
}

TEST(CommandStackTest, LocalNamesFirstThenGlobalNamesAndUnderscoreForGlobalOnly) {
  cadhost::TestHost t;
  std::string ran;
  // The older group's German name equals the newer group's English one.
  acedRegCmds->addCommand("ALT", "Plumb", "Lot", 0, [&] { ran = "ALT Plumb"; });
  acedRegCmds->addCommand("NEU", "Lot", "Senkrecht", 0, [&] { ran = "NEU Lot"; });
  const struct {
    const char* typed;
    const char* ran;  // "" for an unknown command
  } cases[] = {
      {"Lot", "ALT Plumb"},
      {"LOT", "ALT Plumb"},
      {"_Lot", "NEU Lot"},
      {"_plumb", "ALT Plumb"},
      {"Plumb", "ALT Plumb"},
      {".Lot", "ALT Plumb"},
      {"._Lot", "NEU Lot"},
      {"Senkrecht", "NEU Lot"},
      {"_Senkrecht", ""},
      {"Lo", ""},
      {"_", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ran.clear();
    std::vector<std::string> failures;
    t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
    t.Run(std::string(c.typed) + "\n");
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(failures.size(), *c.ran ? 0u : 1u);
  }
}

TEST(CommandStackTest, AnUnknownCommandIsReportedAndFailsTheRun) {
  cadhost::TestHost t;
  std::vector<std::string> failures;
  t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
  EXPECT_FALSE(t.Run("VxNirgends\n"));
  EXPECT_EQ(t.Transcript(), "Unbekannter Befehl \"VxNirgends\".\n");
  EXPECT_EQ(failures, (std::vector<std::string>{"token left over: \"VxNirgends\""}));
}

TEST(CommandStackTest, RegistrationStatuses) {
  cadhost::TestHost t;
  const auto nothing = [] {};
  AcEdCommandStack* stack = acedRegCmds;
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(AcEdCommandStack::cast(acrxSysRegistry()->at("acad_registered_commands")), stack);
  EXPECT_EQ(acrxSysRegistry()->at("ACAD_OTHER"), nullptr);
  EXPECT_EQ(stack->addCommand("G", "Eins", "Uno", 0, nothing), Acad::eOk);
  EXPECT_EQ(stack->addCommand("g", "EINS", "Andere", 0, nothing), Acad::eDuplicateKey);
  EXPECT_EQ(stack->addCommand("", "Zwei", nullptr, 0, nothing), Acad::eInvalidInput);
  EXPECT_EQ(stack->addCommand("G", "", nullptr, 0, nothing), Acad::eInvalidInput);
  EXPECT_EQ(stack->addCommand("G", "Zwei", nullptr, 0, AcEdCommandHandler()), Acad::eInvalidInput);
  EXPECT_EQ(stack->removeCmd("G", "Drei"), Acad::eKeyNotFound);
  EXPECT_EQ(stack->removeCmd("G", "eins"), Acad::eOk);
  EXPECT_EQ(stack->removeGroup("Fehlt"), Acad::eKeyNotFound);
  EXPECT_EQ(stack->removeGroup("G"), Acad::eOk);
  EXPECT_FALSE(t.editor().hasCommand("Uno"));
}

// The host's commands: LINE until Enter, ERASE and OOPS, MOVE, UCS by three
// points, SETVAR, DUMP on the command line, LAYERCLOSE.
TEST(BuiltinCommandTest, LineEraseOopsMove) {
  cadhost::TestHost t;
  EXPECT_TRUE(t.Run("LINE\n0,0\n1,0\n1,1\n\nPOINT\n5,5,5\n"));
  EXPECT_EQ(t.All<AcDbLine>().size(), 2u);
  EXPECT_EQ(t.All<AcDbPoint>().size(), 1u);
  EXPECT_TRUE(t.Run("ERASE\n@select type=LINE\n"));
  EXPECT_EQ(t.All<AcDbLine>().size(), 0u);
  EXPECT_TRUE(t.Run("OOPS\nMOVE\n@select type=POINT\n0,0\n1,2,3\n"));
  EXPECT_EQ(t.All<AcDbLine>().size(), 2u);
  {
    const auto point = t.Only<AcDbPoint>();
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->position().isEqualTo({6, 7, 8}));
  }
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(BuiltinCommandTest, UcsSetvarDumpAndLayerclose) {
  cadhost::TestHost t;
  // A UCS turned a quarter about z and moved to (10,0,0): typed points are
  // in it.
  EXPECT_TRUE(t.Run("UCS\n3punkte\n10,0,0\n10,5,0\n0,0,0\nPOINT\n1,0,0\n"));
  {
    const auto point = t.Only<AcDbPoint>();
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->position().isEqualTo({10, 1, 0})) << t.Transcript();
  }
  EXPECT_TRUE(t.Run("UCS\n\nSETVAR\ntextsize\n4.5\nLAYERCLOSE\nDUMP\n\n"));
  AcGeMatrix3d ucs;
  acedGetCurrentUCS(ucs);
  EXPECT_TRUE(ucs.isEqualTo(AcGeMatrix3d()));
  EXPECT_NE(t.Transcript().find("Neuer Wert für textsize <2.5>: 4.5\n"), std::string::npos);
  EXPECT_NE(t.Transcript().find("var TEXTSIZE 4.5\n"), std::string::npos) << t.Transcript();
  EXPECT_TRUE(t.Run("SETVAR\nCLAYER\nFehlt\nSETVAR\nNIRGENDS\n"));
  // What a plug-in sends at start: the global name with "_", run at once.
  EXPECT_EQ(acDocManager->sendStringToExecute(acDocManager->curDocument(), "_layerclose "), Acad::eOk);
  EXPECT_TRUE(t.Transcript().ends_with("Befehl: _layerclose\n"));
  EXPECT_NE(t.Transcript().find("Neuer Wert für CLAYER <0>: Fehlt\nUngültige Eingabe.\n"), std::string::npos);
  EXPECT_NE(t.Transcript().find("Unbekannte Variable \"NIRGENDS\"."), std::string::npos);
}

}  // namespace
