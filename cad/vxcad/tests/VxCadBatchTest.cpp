// VxCad's batch mode through its library entry: the exit status of each
// kind of run, the transcript as progress, and inputs never written over.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cad/vxcad/VxCadProgram.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/modules/ModuleManager.h"

namespace {

namespace fs = std::filesystem;

// The rewind is needed twice over: the position is at the end after writing, and C demands a
// repositioning between writing and reading on one stream.
std::string readAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  return text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Google Test builds a new fixture for each test, so every test starts with freshly written inputs
// and its folder is removed afterwards. The process id in the folder name keeps test processes
// running side by side apart.
class VxCadBatchTest : public ::testing::Test {
 protected:
  VxCadBatchTest() : folder(fs::temp_directory_path() / ("vxcad-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
    write("point.scr", "POINT\n1,2,3\n");
    // The entity carries number 20; the tests below rely on the next one drawn getting 21.
    write("drawing.dump", "cadhost-dump 1\nmodelspace\nentity 20 POINT layer=\"0\" colour=BYLAYER at=7,8,9\n");
  }
  ~VxCadBatchTest() override { fs::remove_all(folder); }

  std::string path(const char* name) const { return (folder / name).string(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a run
  // reads it.
  void write(const char* name, const std::string& text) const { std::ofstream(folder / name) << text; }

  // Runs VxCad with the arguments ("%" stands for the test folder).
  int run(std::vector<std::string> args, const VxCadModuleRegistration& modules = VxCadRegisterModules) {
    // Only a leading "%" is replaced: "%out.dump" becomes out.dump in the test folder, and "%"
    // alone gives the folder itself. Text inside script files is not touched.
    for (std::string& a : args)
      if (a.starts_with("%")) a = path(a.c_str() + 1);
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    const int status = VxCadMain(args, o, e, modules);
    // Both streams are read before they are closed, since closing a tmpfile deletes it. The texts
    // replace those of the previous run.
    out = readAll(o);
    err = readAll(e);
    std::fclose(o);
    std::fclose(e);
    return status;
  }

  fs::path folder;
  std::string out, err;
};

// Each row is one complete run in the same folder: the arguments, the status expected and a text
// that must appear in either stream. The rows cover the statuses 0, 2, 3 and 4.
TEST_F(VxCadBatchTest, ExitStatusOfEachKindOfRun) {
  // The point is drawn completely, so the unknown name arrives where a command is expected.
  write("unknown.scr", "POINT\n1,2,3\nVxNirgends\n");
  // The line gets one point and the script ends while the command still asks for the next.
  write("exhausted.scr", "LINE\n0,0\n");
  write("fault.scr", "@view width=-1\n");
  write("broken.dump", "cadhost-dump 1\nentity 20 KAPUTT\n");
  write("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 21));
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* said;  // in the output or the error stream
  } cases[] = {
      {"ok", {"--batch", "%point.scr", "--dump", "%out.dump", "%drawing.dump"}, 0, "Befehl: POINT\n"},
      {"help", {"--help"}, 0, "VxCad --batch SCRIPT"},
      {"no batch", {"%drawing.dump", "--dump", "%out.dump"}, 2, "--dump and --save need --batch"},
      {"no script", {"--batch"}, 2, "--batch needs a file"},
      {"unknown option", {"--batch", "%point.scr", "--fenster"}, 2, "unexpected argument \"--fenster\""},
      {"two drawings", {"--batch", "%point.scr", "%a.dump", "%b.dump"}, 2, "unexpected argument"},
      {"brx profile", {"--batch", "%point.scr", "--profile", "brx"}, 0, "Befehl: POINT\n"},
      {"unknown profile", {"--batch", "%point.scr", "--profile", "bricscad"}, 2, "--profile needs acad or brx"},
      {"profile without a name", {"--batch", "%point.scr", "--profile"}, 2, "--profile needs acad or brx"},
      {"unknown command", {"--batch", "%unknown.scr"}, 3, "token left over: \"VxNirgends\""},
      {"script exhausted", {"--batch", "%exhausted.scr"}, 3, "[SCRIPT] script exhausted at prompt"},
      {"script fault", {"--batch", "%fault.scr"}, 3, "[SCRIPT] malformed view"},
      {"missing script", {"--batch", "%none.scr"}, 4, "cannot read the script"},
      {"script is a folder", {"--batch", "%"}, 4, "cannot read the script"},
      {"missing drawing", {"--batch", "%point.scr", "%none.dump"}, 4, "cannot read the drawing"},
      {"broken drawing", {"--batch", "%point.scr", "%broken.dump"}, 4, "broken.dump nicht öffnen: line 2"},
      {"binary drawing", {"--batch", "%point.scr", "%binary.dxf"}, 4, "Dateiformat nicht unterstützt: "},
      {"save over the drawing",
       {"--batch", "%point.scr", "--save", "%drawing.dump", "%drawing.dump"},
       4,
       "would write over an input"},
      {"save and dump one file", {"--batch", "%point.scr", "--save", "%out.x", "--dump", "%out.x"}, 2, "are one file"},
      {"save not writable", {"--batch", "%point.scr", "--save", "%none/out.dxf"}, 4, "nicht speichern"},
      {"dump over the drawing",
       {"--batch", "%point.scr", "--dump", "%drawing.dump", "%drawing.dump"},
       4,
       "would write over an input"},
      {"dump over the script", {"--batch", "%point.scr", "--dump", "%point.scr"}, 4, "would write over an input"},
      {"dump not writable", {"--batch", "%point.scr", "--dump", "%none/out.dump"}, 4, "cannot write the dump"},
  };
  // Taken once before the first run and compared after each one, so a refused output that had
  // already touched its input would show up in the row that caused it.
  const std::string drawing = readFile(folder / "drawing.dump"), script = readFile(folder / "point.scr");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The message is put together only on failure and after the run, so it shows the streams of
    // this very row.
    EXPECT_EQ(run(c.args), c.status) << out << err;
    EXPECT_NE((out + err).find(c.said), std::string::npos) << out << err;
    EXPECT_EQ(readFile(folder / "drawing.dump"), drawing);
    EXPECT_EQ(readFile(folder / "point.scr"), script);
  }
}

// The starting drawing holds one point and the script adds another; the dump must show both, the
// old one with its number unchanged.
TEST_F(VxCadBatchTest, TheDumpHoldsTheDrawingAndTheScriptsWork) {
  ASSERT_EQ(run({"--batch", "%point.scr", "--dump", "%out.dump", "%drawing.dump"}), 0) << err;
  const std::string dump = readFile(folder / "out.dump");
  EXPECT_NE(dump.find("entity 20 POINT layer=\"0\" colour=BYLAYER at=7,8,9\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("entity 21 POINT layer=\"0\" colour=BYLAYER at=1,2,3\n"), std::string::npos) << dump;
  // Compared as a whole and not searched, so an additional line in the transcript fails the test.
  // Opening the drawing must therefore leave no trace there.
  EXPECT_EQ(out, "Befehl: POINT\nPunkt angeben: 1,2,3\n");
  EXPECT_EQ(err, "");
}

// The first run saves a drawing, the second takes that file as its input, draws a line and dumps
// everything. Both points must come back with the same numbers, 20 and 21.
TEST_F(VxCadBatchTest, SavedDrawingOpensAgain) {
  ASSERT_EQ(run({"--batch", "%point.scr", "--save", "%out.dxf", "%drawing.dump"}), 0) << err;
  const std::string saved = readFile(folder / "out.dxf");
  EXPECT_NE(saved.find("AC1021"), std::string::npos);
  // The empty line at the end is the Enter that finishes LINE; without it the script would be
  // exhausted at the prompt for the next point.
  write("line.scr", "LINE\n0,0\n3,4\n\n");
  ASSERT_EQ(run({"--batch", "%line.scr", "--dump", "%out.dump", "%out.dxf"}), 0) << err;
  const std::string dump = readFile(folder / "out.dump");
  EXPECT_NE(dump.find("entity 20 POINT layer=\"0\" colour=BYLAYER at=7,8,9\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("entity 21 POINT layer=\"0\" colour=BYLAYER at=1,2,3\n"), std::string::npos) << dump;
  // The points are typed with two coordinates, and the dump shows them with z = 0. The line's own
  // number is left out of the search.
  EXPECT_NE(dump.find("LINE layer=\"0\" colour=BYLAYER start=0,0,0 end=3,4,0\n"), std::string::npos) << dump;
  // The second run was given no --save, so the file it started from must be the same byte for
  // byte.
  EXPECT_EQ(readFile(folder / "out.dxf"), saved);
}

}  // namespace

namespace {

// A module linked for the test: one command throws after it appended a
// point, one leaves its point open.
void faultyCommands() {
  // The database owns the point once it is appended, but the point stays open for writing until
  // close() is called. The block table record is closed in both cases, so with false exactly the
  // point remains open.
  const auto appendPoint = [](bool close) {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    auto* point = new AcDbPoint(AcGePoint3d(4, 5, 6));
    space->appendAcDbEntity(id, point);
    space->close();
    if (close) point->close();
  };
  // The lambda copies appendPoint, because the command runs long after this function has returned.
  // The point is closed before the throw, so the exception is the only fault this command leaves.
  acedRegCmds->addCommand("FAULTY", "Throw", nullptr, ACRX_CMD_MODAL, [=] {
    appendPoint(true);
    throw std::runtime_error("kaputt");
  });
  acedRegCmds->addCommand("FAULTY", "LeaveOpen", nullptr, ACRX_CMD_MODAL, [=] { appendPoint(false); });
}

void registerFaulty(cadhost::ModuleManager& modules) {
  modules.registerModule({"Faulty",
                          {"Faulty.arx"},
                          [](AcRx::AppMsgCode message, void*) {
                            // The commands are added when the module is loaded, not when it is
                            // registered, which is why the scripts below have to load it first.
                            if (message == AcRx::kInitAppMsg) faultyCommands();
                            return AcRx::kRetOK;
                          },
                          acrxGetApiVersion()});
}

// Both scripts load the module through the ARX command and then call one of its commands. They
// differ only in the fault, and each fault has its own mark in the error stream.
TEST_F(VxCadBatchTest, APluginsExceptionOrOpenObjectFailsTheScript) {
  write("Faulty.arx", "VEXAMETRIC CAD MODULE\nname=Faulty\ninterface=1\n");
  // The full path is written into the script here, since run() expands "%" in arguments only.
  write("throw.scr", "ARX\nLaden\n" + path("Faulty.arx") + "\nThrow\n");
  write("open.scr", "ARX\nLaden\n" + path("Faulty.arx") + "\nLeaveOpen\n");
  EXPECT_EQ(run({"--batch", "%throw.scr", "--dump", "%throw.dump"}, registerFaulty), 3);
  EXPECT_NE(err.find("VxCad: [EXCEPTION] Throw: kaputt\n"), std::string::npos) << err;
  // The dump is written all the same and keeps what the command appended.
  EXPECT_NE(readFile(folder / "throw.dump").find(" POINT "), std::string::npos);
  EXPECT_EQ(run({"--batch", "%open.scr"}, registerFaulty), 3);
  EXPECT_NE(err.find("VxCad: [OPEN] "), std::string::npos) << err;
  // Without the module linked the file names a module this program lacks.
  EXPECT_EQ(run({"--batch", "%open.scr"}), 3);
  EXPECT_NE(out.find("kann nicht geladen werden (ERRNO 76)"), std::string::npos) << out;
}

}  // namespace
