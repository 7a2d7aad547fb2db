// The three programs as the triangulation command runs them: command lines,
// files in the working folder, message lines, exit statuses, test modes.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include "cad/surface/VxSurfaceFileReader.h"
#include "cad/surface/VxSurfaceScale.h"
#include "platform/ipc/VxChildProcess.h"
#include "platform/ipc/VxIpcMessage.h"
#include "programs/crust/VxCrustOrientation.h"
#include "programs/crust/VxCrustProgram.h"
#include "programs/crust/surface/VxCrustSurface.h"
#include "programs/crust/tests/CrustTestSupport.h"

using namespace crusttest;

namespace {

using Entry = int (*)(const std::vector<std::string>&, const std::string&, std::ostream&, std::ostream&);

// What one run left behind. A status of -1 means none was recorded; errors is filled by RunEntry
// only, so traces of RunProgram show no error text.
struct Outcome {
  int status = -1;
  std::vector<VxIpcMessage> messages;
  std::string errors;
};

// Every stdout line must decode as a message.
Outcome RunEntry(Entry entry, const std::vector<std::string>& args, const TempFolder& folder) {
  std::ostringstream out, err;
  Outcome outcome;
  outcome.status = entry(args, folder.Path(), out, err);
  outcome.errors = err.str();
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    VxIpcMessage message;
    std::string error;
    // A line that does not decode fails the test but is still added below, so the positions of the
    // later messages stay true to the output.
    EXPECT_TRUE(VxIpcDecodeLine(line, message, &error)) << line << ": " << error;
    outcome.messages.push_back(message);
  }
  return outcome;
}

// Runs the built executable as a child process instead of calling its entry in this one. That is
// needed where the environment or a death by signal matters. The messages arrive through the
// callback, which holds a reference to outcome; outcome is declared before child and so outlives
// it.
Outcome RunProgram(const char* program, const std::vector<std::string>& args, const TempFolder& folder) {
  Outcome outcome;
  VxChildProcess child;
  VxChildOptions options;
  options.program = program;
  options.arguments = args;
  options.workingDirectory = folder.Path();
  EXPECT_TRUE(child.Start(
      options, [&](const VxIpcMessage& m) { outcome.messages.push_back(m); }, [](const VxChildExit&) {}));
  const VxChildExit exit = child.Wait();
  outcome.status = exit.Status();
  return outcome;
}

// Rising progress lines, then exactly one ENDOK as the last line.
void ExpectSuccess(const Outcome& o, const std::string& what) {
  SCOPED_TRACE(what + "\n" + o.errors);
  EXPECT_EQ(o.status, 0);
  // back() on an empty vector is undefined, so this has to stop here. An ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(o.messages.back().name, "VEXACRUST_MSG_ENDOK");
  // Starting at -1 lets the first line be 0. Equal neighbours pass: 0, 40, 40, 100 is accepted, 0,
  // 40, 30 is not.
  int last = -1;
  for (size_t i = 0; i + 1 < o.messages.size(); ++i) {
    ASSERT_EQ(o.messages[i].name, "VEXACRUST_MSG_PROGRESS");
    ASSERT_EQ(o.messages[i].fields.size(), 1u);
    const int percent = std::stoi(o.messages[i].fields[0]);
    EXPECT_GE(percent, last);
    EXPECT_LE(percent, 100);
    last = percent;
  }
  // Also fails when ENDOK comes alone, since last is then still -1: a good run must report 100
  // before it ends.
  EXPECT_EQ(last, 100);
}

// Checks the order of the messages and the status, but not the percentages: a run may break off at
// any point of its progress, even before the first line.
void ExpectAbort(const Outcome& o, int status, const std::string& what) {
  SCOPED_TRACE(what + "\n" + o.errors);
  EXPECT_EQ(o.status, status);
  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(o.messages.back().name, "VEXACRUST_MSG_ERROR_ABORT");
  for (size_t i = 0; i + 1 < o.messages.size(); ++i) EXPECT_EQ(o.messages[i].name, "VEXACRUST_MSG_PROGRESS");
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string, not a failure.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pipeline's four command lines.
const std::vector<std::string> kStep1 = {"-m", "100", "-i", "Vertex.txt", "-R", "0.6000", "-h", "4711"};
// The steps are chained by file names: polinfo.off from step 1 is read here, simp_poles by step 3,
// and pc.off by step 4. Steps 1 and 3 pass no output name, so the names here must match those the
// program writes by itself.
const std::vector<std::string> kStep2 = {"-i",  "polinfo.off", "-o",   "simp_poles", "-n",
                                         "2.0", "-r",          "0.05", "-h",         "4711"};
const std::vector<std::string> kStep3 = {"-m", "100", "-i", "simp_poles", "-p", "-h", "4711"};
const std::vector<std::string> kStep4 = {"-i", "pc.off", "-o", "final.off", "-h", "4711"};

// Reads final.off with the surface tools' reader and with ours.
void ExpectReadableResult(const TempFolder& folder, VxCrustMesh& mesh) {
  VxSurfaceFileReader reader;
  ASSERT_TRUE(reader.ReadOffFile(folder.File("final.off")));
  EXPECT_TRUE(reader.IsValid());
  EXPECT_TRUE(reader.HasValidIndices());
  std::string error;
  ASSERT_TRUE(VxReadCrustOff(folder.File("final.off"), mesh, error)) << error;
  // The counts agree only if every face is a triangle with distinct use in both readers: ours
  // splits a larger polygon into several triangles and drops faces of two corners.
  EXPECT_EQ(reader.GetVertexCount(), static_cast<int>(mesh.vertices.size()));
  EXPECT_EQ(reader.GetFaceCount(), static_cast<int>(mesh.triangles.size()));
}

}  // namespace

TEST(VxCrustPrograms, OpenTerrainRunsThroughTheFourProgramRuns) {
  TempFolder folder;
  // The height is a function of x and y, so a vertex of the result can be checked on its own,
  // without finding the sample it came from. A vertex moved to the middle between samples would
  // miss the surface by far more than the 1e-9 allowed below.
  const std::vector<VxCrustPoint> terrain = GridPoints(50, Terrain);
  // The caller writes "vertex.txt" and names it "Vertex.txt".
  WriteVertexFiles(folder, terrain, false, "vertex.txt");
  // Kept to show after step 4 that no run changed the input.
  const std::string vertexFile = Slurp(folder.File("vertex.txt"));
  ExpectSuccess(RunProgram(VEXA_CRUST_PROGRAM, kStep1, folder), "step 1");
  ExpectSuccess(RunProgram(VEXA_SIMPLIFY_PROGRAM, kStep2, folder), "step 2");
  ExpectSuccess(RunProgram(VEXA_CRUST_PROGRAM, kStep3, folder), "step 3");
  ExpectSuccess(RunProgram(VEXA_CRUST_ORIENT_PROGRAM, kStep4, folder), "step 4");
  EXPECT_EQ(Slurp(folder.File("vertex.txt")), vertexFile);
  VxCrustMesh mesh;
  ExpectReadableResult(folder, mesh);
  EXPECT_TRUE(IsConsistentlyOriented(mesh));
  // A full surface over the 2500 samples has nearly two triangles for each, about 5000. The floor
  // of 1250 leaves room for the simplification in step 2 but catches a surface with large parts
  // missing.
  EXPECT_GT(mesh.triangles.size(), terrain.size() / 2);
  // In the coordinates of the vertex file: on the terrain.
  for (const VxCrustPoint& v : mesh.vertices) EXPECT_NEAR(v[2], Terrain(v[0], v[1]), 1e-9);
}

TEST(VxCrustPrograms, ClosedSphereEndsOutwardThroughTheEntries) {
  TempFolder folder;
  WriteVertexFiles(folder, SpherePoints(1500, 400.0), true, "vertex.txt");
  ExpectSuccess(RunEntry(VxCrustProgramMain, kStep1, folder), "step 1");
  ExpectSuccess(RunEntry(VxSimplifyProgramMain, kStep2, folder), "step 2");
  ExpectSuccess(RunEntry(VxCrustProgramMain, kStep3, folder), "step 3");
  ExpectSuccess(RunEntry(VxCrustOrientProgramMain, kStep4, folder), "step 4");
  VxCrustMesh mesh;
  ExpectReadableResult(folder, mesh);
  // An edge with a single triangle would be a hole, and the volume below means something only for
  // a closed mesh.
  EXPECT_EQ(EdgeSharing(mesh)[0], 0u);
  std::vector<size_t> all(mesh.triangles.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  // The volume is signed: a sphere turned inside out would give about -1 here. The margin of 5
  // percent covers what flat triangles cut off the ball.
  EXPECT_NEAR(VxSignedVolume(mesh, all) / (4.0 / 3.0 * M_PI * 400.0 * 400.0 * 400.0), 1.0, 0.05);
  // No scratch or temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(VxCrustPrograms, BadInputAbortsAndLeavesNoOutput) {
  // A valid mesh, so that the cases using it can fail only through their command line.
  const std::string goodOff = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  struct Case {
    const char* name;
    Entry entry;
    std::vector<std::string> args;
    // Name and text of the files written before the run. Their number is also the number of files
    // expected afterwards.
    std::vector<std::pair<std::string, std::string>> files;
    int status;
    const char* output;  // must not exist afterwards
  };
  // In this table status 2 goes with command lines that cannot be used and status 1 with files
  // that are missing or unusable. The rows with status 2 still supply their input files, so a
  // missing file is not what stops them. In the row with only degenerate faces the corners lie at
  // x = 0, 1 and 2 on one line; nothing is left after the clean-up, and that must abort instead of
  // giving an empty pc.off.
  const Case cases[] = {
      {"vertex file with a short line",
       VxCrustProgramMain,
       kStep1,
       {{"vertex.txt", "1 2 3\n4 5\n"}, {"vertex.tri", "CLIP 0\n"}},
       1,
       "polinfo.off"},
      {"no vertex file", VxCrustProgramMain, kStep1, {{"vertex.tri", "CLIP 0\n"}}, 1, "polinfo.off"},
      {"no side file", VxCrustProgramMain, kStep1, {{"vertex.txt", "1 2 3\n"}}, 1, "polinfo.off"},
      {"too few points",
       VxCrustProgramMain,
       kStep1,
       {{"vertex.txt", "1 2 3\n4 5 6\n"}, {"vertex.tri", "CLIP 1\n"}},
       1,
       "polinfo.off"},
      {"radius not a number",
       VxCrustProgramMain,
       {"-m", "100", "-i", "vertex.txt", "-R", "x", "-h", "1"},
       {{"vertex.txt", "1 2 3\n"}, {"vertex.tri", "CLIP 0\n"}},
       2,
       "polinfo.off"},
      {"count beyond the file",
       VxCrustProgramMain,
       kStep3,
       {{"simp_poles", "OFF\n3 99999 0\n0 0 0\n1 0 0\n0 1 0\n"}},
       1,
       "pc.off"},
      {"only degenerate faces",
       VxCrustProgramMain,
       kStep3,
       {{"simp_poles", "OFF\n3 1 0\n0 0 0\n1 0 0\n2 0 0\n3 0 1 2\n"}},
       1,
       "pc.off"},
      {"simplify: corner outside",
       VxSimplifyProgramMain,
       kStep2,
       {{"polinfo.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 5\n"}},
       1,
       "simp_poles"},
      {"simplify: reduction 0",
       VxSimplifyProgramMain,
       {"-i", "polinfo.off", "-o", "simp_poles", "-n", "0"},
       {{"polinfo.off", goodOff}},
       2,
       "simp_poles"},
      {"simplify: no triangle",
       VxSimplifyProgramMain,
       kStep2,
       {{"polinfo.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n"}},
       1,
       "simp_poles"},
      {"step 1 without -R",
       VxCrustProgramMain,
       {"-m", "100", "-i", "vertex.txt"},
       {{"vertex.txt", "1 2 3\n"}, {"vertex.tri", "CLIP 0\n"}},
       2,
       "polinfo.off"},
      {"orient: no output name", VxCrustOrientProgramMain, {"-i", "pc.off"}, {{"pc.off", goodOff}}, 2, "final.off"},
      {"orient: unknown option",
       VxCrustOrientProgramMain,
       {"-i", "pc.off", "-o", "final.off", "-x"},
       {{"pc.off", goodOff}},
       2,
       "final.off"},
      {"orient: not OFF", VxCrustOrientProgramMain, kStep4, {{"pc.off", "PLY\n"}}, 1, "final.off"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, because both checks below look at what the folder holds.
    TempFolder folder;
    for (const auto& [name, text] : c.files) folder.Write(name, text);
    ExpectAbort(RunEntry(c.entry, c.args, folder), c.status, c.name);
    EXPECT_FALSE(folder.Has(c.output)) << c.name;
    // Catches leftovers under any name, such as a half-written temporary file, which the check of
    // the output name alone would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), static_cast<long>(c.files.size()))
        << c.name;
  }
}

TEST(VxCrustPrograms, NeverWritesOverTheInputOrAnOldResultOnFailure) {
  TempFolder folder;
  const std::string mesh = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  folder.Write("pc.off", mesh);
  ExpectAbort(RunEntry(VxCrustOrientProgramMain, {"-i", "pc.off", "-o", "pc.off"}, folder), 1, "same name");
  // The same file under another spelling: comparing the two names as text would not be enough to
  // refuse it.
  ExpectAbort(RunEntry(VxCrustOrientProgramMain, {"-i", "pc.off", "-o", "./pc.off"}, folder), 1, "same file");
  EXPECT_EQ(Slurp(folder.File("pc.off")), mesh);
  // A failing run leaves the result of an earlier run as it was.
  folder.Write("final.off", "earlier result");
  // The counts promise three vertices and a face, but the file ends there, so the run fails while
  // reading.
  folder.Write("pc.off", "OFF\n3 1 0\n");
  ExpectAbort(RunEntry(VxCrustOrientProgramMain, kStep4, folder), 1, "broken input");
  EXPECT_EQ(Slurp(folder.File("final.off")), "earlier result");
}

TEST(VxCrustPrograms, TestModesBehaveAsTheCommandsTestsNeedThem) {
  TempFolder folder;
  folder.Write("pc.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
  struct Case {
    const char* mode;
    int status;
    std::vector<std::string> names;  // the message names in order
  };
  // A child killed by a signal is expected as 128 plus the signal number, 139 for SIGSEGV where
  // that is 11. The silent mode ends with status 0 and no message at all, so the status alone does
  // not prove success.
  const Case cases[] = {
      {"fail", 1, {"VEXACRUST_MSG_PROGRESS", "VEXACRUST_MSG_ERROR_ABORT"}},
      {"silent", 0, {}},
      {"crash", 128 + SIGSEGV, {"VEXACRUST_MSG_PROGRESS"}},
      {"bogus", 2, {"VEXACRUST_MSG_ERROR_ABORT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Set before the start, because the child takes its environment from this process, and removed
    // right after the run so that later runs are normal ones.
    setenv("VEXACRUST_TEST_MODE", c.mode, 1);
    const Outcome o = RunProgram(VEXA_CRUST_ORIENT_PROGRAM, kStep4, folder);
    unsetenv("VEXACRUST_TEST_MODE");
    EXPECT_EQ(o.status, c.status);
    std::vector<std::string> names;
    for (const VxIpcMessage& m : o.messages) names.push_back(m.name);
    EXPECT_EQ(names, c.names);
    // The folder is shared by all the modes, so this holds only as long as no successful run comes
    // first; the slow run, which does write final.off, has to stay after this loop.
    EXPECT_FALSE(folder.Has("final.off"));
  }

  // slow: ten progress lines a tenth of a second apart, then the real run.
  setenv("VEXACRUST_TEST_MODE", "slow", 1);
  const auto start = std::chrono::steady_clock::now();
  const Outcome slow = RunProgram(VEXA_CRUST_ORIENT_PROGRAM, kStep4, folder);
  const auto took = std::chrono::steady_clock::now() - start;
  // The rule of rising percentages covers both parts of the run: the first value of the real run
  // must not be below the last one of the slow lines.
  ExpectSuccess(slow, "slow");
  // Ten slow lines, at least one progress line of the real run and the ENDOK make 12.
  EXPECT_GE(slow.messages.size(), 12u);
  // Ten lines have nine gaps of 100 ms between them, hence 900 and not 1000.
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_TRUE(folder.Has("final.off"));

  // hang: a progress line, then nothing until it is stopped.
  setenv("VEXACRUST_TEST_MODE", "hang", 1);
  // Started by hand instead of through RunProgram, which would wait for an end that does not come
  // by itself.
  VxChildProcess child;
  VxChildOptions options;
  options.program = VEXA_CRUST_ORIENT_PROGRAM;
  options.arguments = kStep4;
  options.workingDirectory = folder.Path();
  int messages = 0;
  VxChildExit end;
  bool ended = false;
  ASSERT_TRUE(child.Start(
      options, [&](const VxIpcMessage&) { ++messages; },
      [&](const VxChildExit& e) {
        end = e;
        ended = true;
      }));
  // The running child has its own copy of the environment, so this does not change its mode.
  unsetenv("VEXACRUST_TEST_MODE");
  // Polls until the first message comes, at most 100 times, so that a child that never reports
  // fails the test instead of blocking it.
  for (int i = 0; i < 100 && messages == 0; ++i) child.ProcessPending(std::chrono::milliseconds(100));
  EXPECT_EQ(messages, 1);
  // Gives the child time to do something wrong, such as ending or going on, before the next check
  // finds it still running.
  child.ProcessPending(std::chrono::milliseconds(300));
  EXPECT_FALSE(ended);
  child.Cancel();
  // The exit callback must have run before ended and end are read. SIGTERM as the signal shows
  // that the request to stop was enough.
  child.Wait();
  EXPECT_TRUE(ended);
  EXPECT_EQ(end.signal, SIGTERM);
}

TEST(VxCrustPrograms, SurveyCoordinatesGoThroughTheScaleMatrixOfTheSideFile) {
  // A terrain at survey coordinates in the drawing; the vertex file holds
  // it scaled into the working cube, followed by the base rectangle there.
  std::vector<VxCrustPoint> drawing = GridPoints(40, Terrain);
  // The terrain becomes 80 units wide around (2600000, 1200000), with heights between 394 and 406:
  // a small extent on large coordinates, where lost digits would show.
  for (VxCrustPoint& p : drawing) p = {2600000.0 + p[0] / 10.0, 1200000.0 + p[1] / 10.0, 400.0 + p[2] / 10.0};
  VxTriFile tri;
  tri.m_ClosedSurface = false;
  // The side file holds the box in drawing coordinates, while the vertex file holds scaled points.
  // The program has to take the box through the matrix before it compares; otherwise the samples
  // would fall outside and be left out with the base.
  tri.m_PointBox = BoxOf(drawing);
  tri.m_ScaleMatrix = ComputeScaleMatrix(tri.m_PointBox).m_ScaleMatrix;
  std::vector<VxCrustPoint> scaled;
  for (const VxCrustPoint& p : drawing) {
    const VxPoint3d q = tri.m_ScaleMatrix.Transform(VxPoint3d(p[0], p[1], p[2]));
    scaled.push_back({q.x, q.y, q.z});
  }
  const VxBoundingBox3d box = BoxOf(scaled);
  std::vector<VxCrustPoint> all = scaled;
  // The step is a fiftieth of box.GetMax(), for example 20 when that is 1000. The rectangle is
  // built from the scaled box because it belongs to the vertex file's space.
  for (const VxCrustPoint& p : BaseRectangle(box, 5.0 * box.GetMax() / 250.0)) all.push_back(p);
  TempFolder folder;
  // Written here and not with WriteVertexFiles, which stores an identity matrix and the box of the
  // very points it writes.
  FILE* f = std::fopen(folder.File("vertex.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (const VxCrustPoint& p : all) std::fprintf(f, "%18.16g  %18.16g  %18.16g\n", p[0], p[1], p[2]);
  std::fclose(f);
  ASSERT_TRUE(tri.Write(folder.File("vertex.tri")));
  ExpectSuccess(RunEntry(VxCrustProgramMain, kStep1, folder), "step 1");
  VxCrustMesh mesh;
  std::string error;
  // The grid has 1600 samples, so the check that follows asks for more than 1584 vertices.
  ASSERT_TRUE(VxReadCrustOff(folder.File("polinfo.off"), mesh, error)) << error;
  // Every sample is used, none of the base.
  EXPECT_GT(mesh.vertices.size(), scaled.size() * 99 / 100);
  // The base lies half of box.GetMax() below the lowest sample, so a single vertex of it would
  // fail clearly; the 1e-6 only allows for rounding.
  for (const VxCrustPoint& v : mesh.vertices) EXPECT_GE(v[2], box.Zmin() - 1e-6);
}
