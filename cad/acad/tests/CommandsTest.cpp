// The 47 commands of "VEXAMETRIC": the help, every command by its global
// and its local name reaching its operation, the local name's fallback, the
// point picking into the measuring object, the keyword flow of the plane
// transfer, the superimposition dialog loop and the view query.
#include <functional>
#include <string>
#include <vector>

#include "cad/acad/VxAcadCommands.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/InputQueue.h"
#include "compute/rectify/VxMeasure.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"

using acadtest::AcadHost;
using S = CVexaAppBaseStatic;

namespace {

// A slot filled for the length of a test: each call prints "[name]" on the
// command line and answers from the script of results (the last one
// repeats).
template <class R, class... Args>
class ScriptedSlot {
 public:
  // Without a list of results the slot answers with one value-initialised R: 0 for a number, null
  // for a pointer. The function stored in the launcher keeps a pointer to this object, so the
  // object must stay where it is until the destructor has reset the launcher.
  ScriptedSlot(VxLauncher<R(Args...)>& slot, std::string name, std::vector<R> results = {R()})
      : m_Slot(slot), m_Name(std::move(name)), m_Results(std::move(results)) {
    m_Slot.Set([this](Args...) {
      acutPrintf("[%s]", m_Name.c_str());
      // The index stops at the last entry: {-1, 2} answers -1, 2, 2 and so on. The list must hold
      // at least one result, because size() - 1 would wrap around for an empty one.
      const R result = m_Results[std::min(m_Calls, m_Results.size() - 1)];
      ++m_Calls;
      return result;
    });
  }
  // Takes the function out of the launcher before the object it points to is gone.
  ~ScriptedSlot() { m_Slot.Reset(); }
  std::size_t Calls() const { return m_Calls; }

 private:
  VxLauncher<R(Args...)>& m_Slot;
  std::string m_Name;
  std::vector<R> m_Results;
  std::size_t m_Calls = 0;
};

// A slot without a result needs its own version, since a vector of void cannot exist. It only
// prints its name and does not count calls.
template <class... Args>
class ScriptedSlot<void, Args...> {
 public:
  ScriptedSlot(VxLauncher<void(Args...)>& slot, std::string name) : m_Slot(slot), m_Name(std::move(name)) {
    m_Slot.Set([this](Args...) { acutPrintf("[%s]", m_Name.c_str()); });
  }
  ~ScriptedSlot() { m_Slot.Reset(); }

 private:
  VxLauncher<void(Args...)>& m_Slot;
  std::string m_Name;
};

// Deduction from constructors looks at the primary template only. This guide lets a launcher that
// returns void deduce the specialisation above from the same two arguments.
template <class R, class... Args>
ScriptedSlot(VxLauncher<R(Args...)>&, std::string) -> ScriptedSlot<R, Args...>;

using Commands = AcadHost;

}  // namespace

TEST_F(Commands, HelpListsTheFortySevenCommandsWithTheirLocalAndGlobalNames) {
  ASSERT_TRUE(Load());
  const std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("VxHilfe\n"));
  const std::string printed = Since(mark);
  const std::size_t head = printed.find("\nVEXAMETRIC 10 Commands:\n");
  ASSERT_NE(head, std::string::npos) << printed;
  // The heading is 25 characters long, counting the line breaks at both ends, so the rows begin
  // with the first command.
  std::vector<std::string> rows = acadtest::Lines(printed.substr(head + 25));
  // 47 commands and the closing "." make 48 rows. This has to be an assertion that stops the test,
  // since row 47 is read next.
  ASSERT_GE(rows.size(), 48u) << printed;
  EXPECT_EQ(rows[47], ".");
  rows.resize(47);
  EXPECT_EQ(rows[0], "VxHilfe                   _VxHelp                  ");
  // "VxÖffnen" has 8 characters but 9 bytes in UTF-8. Padding by bytes would move the second
  // column one place to the left.
  EXPECT_EQ(rows[2], "VxÖffnen                  _VxOpenProject           ");
  // Columns count characters, not bytes; names of 25 characters and more
  // are not cut.
  EXPECT_EQ(rows[8], "VxStartWintab             _VxStartWintabDigitizer  ");
  // The longest names here still fit: 23 characters and 3 blanks lead to the second column at
  // position 26, and the global name with its underscore fills 24 of the 25 places there.
  EXPECT_EQ(rows[39], "VxTriangulatePointcloud   _VxTriangulatePointcloud ");
  EXPECT_EQ(rows[46], "VxTest2                   _VxTest2                 ");
}

TEST_F(Commands, ALocalNameWithoutItsTextIsTheGlobalName) {
  // Text 5999 does not exist, so the global name has to serve. The flags and the missing function
  // do not matter, because only the name is asked for and the command is never run.
  const vexaacad::VxAcadCommand missing{"VxNoText", 5999, 0, nullptr};
  EXPECT_EQ(vexaacad::LocalCommandName(missing), "VxNoText");
  const vexaacad::VxAcadCommand present{"VxHelp", 6024, 0, nullptr};
  EXPECT_EQ(vexaacad::LocalCommandName(present), "VxHilfe");
}

TEST_F(Commands, EveryCommandRunsByItsGlobalAndByItsLocalName) {
  const QString pro = CopySample();
  ASSERT_TRUE(Load());
  // Opened once for all rows. The commands share this host and project, so what one row draws or
  // switches is still there for the rows after it.
  ASSERT_NE(S::OpenVexaDocument(pro), nullptr);
  // The operations behind the commands say that they were reached.
  using namespace VxLaunch;
  ScriptedSlot about(RunDlgAboutVexa, "About");
  ScriptedSlot reseau(RunReseauMeasure, "Reseau");
  ScriptedSlot sip(OpenDefineSipDialog, "Sip");
  ScriptedSlot byPoints(OpenDefineVxspByPoints, "ByPoints");
  ScriptedSlot byDist(OpenDefineVxspByDist, "ByDist");
  ScriptedSlot byParallel(OpenDefineVxspByParallel, "ByParallel");
  ScriptedSlot cut(OpenCutVxspDialog, "Cut");
  ScriptedSlot digital(RunDigitalVxsp, "Digital");
  ScriptedSlot digitalDialog(DoDlgVxspDigital, "DigitalDialog");
  ScriptedSlot settings(RunSettingsSheet, "Settings");
  ScriptedSlot log(ShowMeasureLog, "Log");
  // ScriptedSlot repeats its last result, and a 1 makes the plane transfer ask again. Answering 2
  // ends the selection after one call.
  ScriptedSlot planes(DoDlgSelectVxspPlanes, "Planes", {2});
  ScriptedSlot dtm(DoDlgVxspDTMTextur, "DTM", {2});
  ScriptedSlot superimposition(DoDlgCadSuperimposition, "Superimposition", {2});
  ScriptedSlot triangulate(DoDlgTriangulatePointCloud, "Triangulate");
  // 0 stands for a cancelled wizard, so VexaObjectToCad returns right after it, with no choices
  // stored and nothing drawn.
  ScriptedSlot toCad(DlgDoVexaObjectToCAD, "ToCad", {0});
  ScriptedSlot simplify(DoDlgSimplifyMesh, "Simplify");
  ScriptedSlot volume(DoDlgMeshVolume, "Volume");
  ScriptedSlot ortho(DoDlgMeshOrthoPhoto, "Ortho", {static_cast<VxOrthoPhoto*>(nullptr)});
  struct Expect {
    const char* global;
    const char* local;
    const char* prints;       // found in what it prints; "" for nothing
    const char* answer = "";  // what its prompts are answered with
  };
  const Expect rows[] = {
      {"VxHelp", "VxHilfe", "VEXAMETRIC 10 Commands:"},
      {"VxInfo", "VxInformation", "[About]"},
      {"VxOpenProject", "VxÖffnen", "] : -"},  // the open dialog, unattended
      {"VxCloseProjects", "VxCloseProjects", ""},
      {"VxNewProject", "VxNeu", ""},
      {"VxSaveProject", "VxSpeichern", "Speichere Projekt "},
      {"VxOpenPicture", "VxLadeBilder", ""},
      {"VxStartSerialDigitizer", "VxStartSeriell", ""},
      {"VxStartWintabDigitizer", "VxStartWintab", ""},
      {"VxStopSerialDigitizer", "VxStopSeriell", ""},
      {"VxStopWintabDigitizer", "VxStopWintab", ""},
      {"VxReseauMeasure", "VxReseaumessung", "[Reseau]"},
      {"VxDefineSip", "VxDefSipEbene", "[Sip]"},
      {"VxDefineVxspByPoints", "VxPunktVxspEbene", "[ByPoints]"},
      {"VxDefineVxspByDist", "VxStreckenVxspEbene", "[ByDist]"},
      {"VxDefineVxspByParallel", "VxDefVxspByParallel", "[ByParallel]"},
      {"VxCutVxsp", "VxBegrenzeVxspEbene", "[Cut]"},
      {"VxDigitalVxsp", "VxDigitaleEntzerrung", "[Digital]"},
      {"VxProgrammButtons", "VxTastenbelegung", ""},
      {"VxSettings", "VxEinstellungen", "[Settings]"},
      {"VxShowImoMeasures", "VxZeigeImo", ""},
      {"VxHideImoMeasures", "VxVersteckeImo", ""},
      {"VxShowVxspPlanes", "VxZeigeVxspEbenen", ""},
      {"VxHideVxspPlanes", "VxVersteckeVxspEbenen", ""},
      {"VxShowMeasureLog", "VxMesslogbuch", "[Log]"},
      {"VxMeasureModeVxsp", "VxModusVXSP", ""},
      {"VxSaveImo", "VxSpeichereImo", ""},
      {"VxSaveAor", "VxSpeichereAOR", ""},
      {"VxMeasureModeSip", "VxModusSip", ""},
      {"VxMeasureMode2Pic", "VxModus2Bild", ""},
      {"VxMeasureModeNPic", "VxModusMehrbild", ""},
      {"VxVexaObjectToCad", "VxVexaObjectToCad", "[ToCad]"},
      {"VxExportCooToAcad", "VxHoleCOO", "VEXAMETRIC Coo Punkte übertragen: <Alle>/Selektierte", "\n"},
      {"VxExportVxspToAcad", "VxHoleVxsp", "[Planes]", "\n"},
      {"VxExportVxspImages", "VxLadeVxspBilder", "[Planes]"},
      {"VxGetPoint", "VxSelPunkt", "Selektiere Punkt: ", "@esc\n"},
      {"VxSetUcs", "VxSetzeBKS", "Keine Projektionsebene aktiv. Es kann kein BKS gesetzt werden."},
      {"VxSuperimposition", "VxSuperimposition", "[Superimposition]"},
      {"VxExportSpheron", "ExportSpheronToAcad", "Maßstab für die Bilder:  <0.000000> \nTotal Photo ", "\n"},
      {"VxTriangulatePointcloud", "VxTriangulatePointcloud", "[Triangulate]"},
      {"VxSimplifyMesh", "VxSimplifyMesh", "[Simplify]"},
      {"VxOrthoPhoto", "VxOrthoPhoto", "[Ortho]"},
      {"VxMeshVolume", "VxMeshVolume", "[Volume]"},
      {"VxImageZSort", "VxImageZSort", ""},
      {"VxImageDTM", "VxImageDTM", "[DTM]"},
      // The model space holds the object points drawn by VxHoleCOO.
      {"VxTest1", "VxTest1", "class AcDbPoint"},
      {"VxTest2", "VxTest2", "VxAcdFaceMeshToVxMesh\nSelektiere Flächen (Einzelflächen, Polygonnetze):", "\n"},
  };
  const std::span<const vexaacad::VxAcadCommand> table = vexaacad::AcadCommands();
  // The loop reads both lists with the same index, so they must have the same length, and the rows
  // above must stay in the order of the command table.
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Expect& row = rows[i];
    SCOPED_TRACE(row.global);
    EXPECT_STREQ(table[i].globalName, row.global);
    EXPECT_EQ(table[i].flags, 0);
    EXPECT_EQ(vexaacad::LocalCommandName(table[i]), row.local);
    // The project stays open for the commands that work on it.
    if (std::string(row.global) == "VxCloseProjects" || std::string(row.global) == "VxNewProject") continue;
    // The global name is typed with the leading underscore, the local one without it. Each command
    // therefore runs twice in the same session, and the second run meets whatever the first one
    // left behind.
    for (const std::string& name : {std::string("_") + row.global, std::string(row.local)}) {
      const std::size_t mark = Mark();
      // The answer follows the command's own line break: a lone line break is Enter at the first
      // prompt, "@esc" cancels it, and an empty answer adds no input.
      ASSERT_TRUE(t.Run(name + "\n" + row.answer));
      const std::string printed = Since(mark);
      EXPECT_NE(printed.find("Befehl: " + name), std::string::npos) << printed;
      // For a row with an empty text the check turns round: after the line that echoes the
      // command, nothing but blanks and line breaks may follow. The inner searches find the end of
      // that echo.
      if (*row.prints)
        EXPECT_NE(printed.find(row.prints), std::string::npos) << printed;
      else
        EXPECT_EQ(printed.find_first_not_of(" \n", printed.find('\n', printed.find("Befehl: " + name))),
                  std::string::npos)
            << printed;
    }
  }
  // Closing and a new project, last.
  ASSERT_TRUE(t.Run("VxCloseProjects\n"));
  EXPECT_EQ(S::GetCurrentVexaDoc(), nullptr);
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  EXPECT_NE(S::GetCurrentVexaDoc(), nullptr);
}

TEST_F(Commands, APickedPointReachesTheMeasuringObjectAndIsNotTypedBack) {
  ASSERT_TRUE(Load());
  vexaacad::VxAutoCad* autoCad = vexaacad::TheAutoCad();
  cadhost::InputQueue& queue = t.editor().queue();
  const std::size_t mark = Mark();
  // The command keeps asking for points until it is cancelled, so one run takes two picks and then
  // needs the escape.
  ASSERT_TRUE(t.Run("VxSelPunkt\n1,2,3\n4.5,-6,0.25\n@esc\n"));
  const std::string printed = Since(mark);
  EXPECT_NE(printed.find("WCS: 1.000 2.000 3.000\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("WCS: 4.500 -6.000 0.250\n"), std::string::npos) << printed;
  // The measuring object holds the latest measurement only, so the second pick is the one to be
  // found here.
  const VxPoint& result = S::GetMeasureObject()->GetResult();
  EXPECT_DOUBLE_EQ(result.X, 4.5);
  EXPECT_DOUBLE_EQ(result.Y, -6.0);
  EXPECT_DOUBLE_EQ(result.Z, 0.25);
  // A point typed back would show up as input left in the queue or as pending text. Both being
  // empty shows that OnMeasureResult stayed silent during the picks, and the flag being off again
  // shows that later measurements are not blocked.
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(queue.pendingText().empty());
  EXPECT_FALSE(autoCad->m_bSuppressResultTransfer);
  // A measurement of another digitizer does go to the drawing.
  S::GetMeasureObject()->ReceiveDigitzer3dData(VxPoint(0, 7, 8, 9), VxPoint());
  // No command runs: the host reads it as an unknown command.
  EXPECT_EQ(t.editor().takeUnusedTokens(), std::vector<std::string>{"7.000000,8.000000,9.000000"});
}

TEST_F(Commands, EnterAtThePlaneTransferChoosesThePlanesAndAsksAgain) {
  ASSERT_TRUE(Load());
  // The plane selection confirmed once, then closed with Cancel.
  ScriptedSlot planes(VxLaunch::DoDlgSelectVxspPlanes, "Planes", {1, 2});
  std::size_t mark = Mark();
  // The first line break starts the command, the other two accept the default keyword. The first
  // Enter opens the dialog, which answers 1 and brings the prompt back; the second opens it again,
  // and the answer 2 ends the command.
  ASSERT_TRUE(t.Run("VxHoleVxsp\n\n\n"));
  std::string printed = Since(mark);
  EXPECT_EQ(planes.Calls(), 2u);
  EXPECT_NE(printed.find("VEXAMETRIC Entzerrungsebenen übertragen:  <Selektieren>/Polygon/Flächen"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("nicht verfügbar"), std::string::npos) << printed;
  // The two kinds of transfer go on to the drawing; a cancel ends quietly.
  for (const char* answer : {"Polygon", "Flächen"}) {
    mark = Mark();
    ASSERT_TRUE(t.Run(std::string("VxHoleVxsp\n") + answer + "\n"));
    // Nothing is marked for transfer, so the closing line with its 0 is the only sign that
    // ExportVxspToCad was reached.
    EXPECT_NE(Since(mark).find("---------------------------\n0\n"), std::string::npos) << Since(mark);
  }
  mark = Mark();
  ASSERT_TRUE(t.Run("VxHoleVxsp\n@esc\n"));
  EXPECT_EQ(Since(mark).find("---------------------------"), std::string::npos) << Since(mark);
  // Still the two calls of the first run: neither the two transfers nor the cancelled prompt
  // opened the dialog.
  EXPECT_EQ(planes.Calls(), 2u);
}

TEST_F(Commands, TheSuperimpositionDialogIsShownUntilItIsClosed) {
  ASSERT_TRUE(Load());
  // Gives "@select all" something to select. The line and the model space are both closed before
  // the command ends, since an object left open for writing could not be opened by the commands
  // that follow.
  t.AddCommand("OneLine", [] {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    space->appendAcDbEntity(id, line);
    line->close();
    space->close();
  });
  ASSERT_TRUE(t.Run("OneLine\n"));
  struct Case {
    std::vector<int> results;
    const char* script;  // the answers of the selections
    std::size_t dialogs;
    bool selecting;
  };
  // A result of -1 asks for a selection and shows the dialog again, 7 just shows it again, and 1
  // or 2 ends the loop. Each list is used up exactly once, so the expected number of dialogs is
  // its length, and the script holds one selection for the single -1.
  const Case cases[] = {
      {{2}, "", 1, false},
      {{-1, 2}, "@select all\n", 2, true},
      {{-1, 7, 1}, "@select all\n", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogs);
    ScriptedSlot dialog(VxLaunch::DoDlgCadSuperimposition, "Dialog", c.results);
    const std::size_t mark = Mark();
    ASSERT_TRUE(t.Run(std::string("VxSuperimposition\n") + c.script));
    const std::string printed = Since(mark);
    EXPECT_EQ(dialog.Calls(), c.dialogs);
    // Compares in both directions: the selection prompt must appear in the cases with -1 and must
    // be absent from the other.
    EXPECT_EQ(printed.find("Elemente selektieren:\n") != std::string::npos, c.selecting) << printed;
  }
  // OK with the tracking switch on starts the tracking.
  vexaacad::Globals()->tracking.m_bTracking = true;
  // The slots of the cases reset the launcher at the end of each round, so it is free to be filled
  // again. The single answer 1 is OK at the first showing.
  ScriptedSlot dialog(VxLaunch::DoDlgCadSuperimposition, "Dialog", {1});
  const std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("VxSuperimposition\n"));
  EXPECT_EQ(Since(mark).find("nicht verfügbar"), std::string::npos) << Since(mark);
  EXPECT_EQ(vexaacad::Globals()->tracking.WatchedDrawing(), &t.drawing());
}

TEST_F(Commands, TheDepthSortSaysSoWhenTheViewCannotBeRead) {
  ASSERT_TRUE(Load());
  std::size_t mark = Mark();
  // The counterpart comes first: with the viewport the document starts with, the message must not
  // appear. Otherwise the check below would prove nothing.
  ASSERT_TRUE(t.Run("VxImageZSort\n"));
  EXPECT_EQ(Since(mark).find("Befehl nicht möglich"), std::string::npos) << Since(mark);
  // A viewport this document does not have.
  mark = Mark();
  // The first three lines set the variable CVPORT to 5, and the sort then runs in the same script,
  // so it already meets the unknown viewport.
  ASSERT_TRUE(t.Run("SETVAR\nCVPORT\n5\nVxImageZSort\n"));
  const std::string printed = Since(mark);
  EXPECT_NE(printed.find("Befehl nicht möglich\nCommand not possible"), std::string::npos) << printed;
  EXPECT_NE(printed.find("[BEEP]"), std::string::npos) << printed;
}
