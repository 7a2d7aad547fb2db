// The loader program and its runner: the notify lines, exit statuses,
// cancelling, the summary and the copy of the input files, and the sample
// block from end to end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/ExampleBlock.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/runner/KloaderRunner.h"

// posix_spawn gets this unchanged in RunKloader, so the child runs with the test process's own
// environment.
extern char** environ;

namespace kavrin_test {
namespace {

// A path set by the build. It has to be a path and not a bare name, because posix_spawn, unlike
// posix_spawnp, does not search PATH.
const char* const kProgram = KLOADER_PROGRAM;
const std::string kExampleDir = std::string(VEXA_SOURCE_DIR) + "/examples/kavrin-block";
const std::string kCalibrationDir = std::string(VEXA_SOURCE_DIR) + "/examples/kavrin-calibration";
// The complete input of one engine run. Tests that expect Names().size() to be 5 count on this
// set, so a sixth input file means changing them as well.
const char* const kInputFiles[] = {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR", "KAVRIN.JCP"};

struct Output {
  // Stays -1 when the pipe or the spawn fails, a value no finished child can give, so a run that
  // did not start cannot pass as an exit status.
  int status = -1;
  std::string text;  // stdout
  // Splits at "\n" only: a last line without its line end still counts, a "\r" would stay in the
  // line, and empty text gives no lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// Runs kloader with the arguments; stdout is caught, stderr dropped.
Output RunKloader(const std::vector<std::string>& arguments) {
  Output out;
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child. The dup2 action below makes descriptor 1
  // a copy without that flag, so stdout is the child's only hold on the pipe.
  if (::pipe2(fds, O_CLOEXEC) != 0) return out;
  std::vector<std::string> args = {kProgram};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of args, which must not change or grow from here until the
  // spawn. The closing null is what ends the list for the child.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The parent's write end is closed before this point. Otherwise read would never return 0, since
  // the pipe would still have a writer after the child is gone.
  if (spawned == 0) {
    char buffer[4096];
    // Reads to the end before waiting. Waiting first could hang: a child whose output fills the
    // pipe blocks in write and does not exit.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      out.text.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // The shell's convention: an exit status is passed on as it is, a death by signal becomes 128
    // plus the signal number, so SIGKILL (9) gives 137.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(fds[0]);
  return out;
}

// A block that needs several passes, so there is time to act during a run.
void WriteLongBlock(const EngineTestDir& dir) {
  // The fixed seed makes the same block for each test that calls this, so the timing tests do not
  // change with the noise.
  Noise noise(2024);
  Scene s = StripBlockA(noise);
  s.job.maxi = 30;
  InputLayout layout;
  // ASSERT_TRUE returns from the function it stands in, which is why this helper has to return
  // void.
  ASSERT_TRUE(WriteInputFiles(s, dir.Path(), layout));
}

// What kloader writes when it fails before the engine runs. The 36 is not the exit status, which
// is 120 in these cases; the tests check both.
const std::vector<std::string> kSetupError = {"MSG_KSETUPERROR 36", "KAVRYNTHREADEND 0"};

// A good run uses up its input: of the five files only KAVRIN.JCP is left, beside the new
// KAVRIN.ADJ. Before the end line there may be any number of progress lines, but nothing else.
TEST(Kloader, SuccessfulRun) {
  EngineTestDir dir;
  dir.WriteInput();
  const Output out = RunKloader({dir.Path()});
  EXPECT_EQ(out.status, 0);
  const std::vector<std::string> lines = out.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "KAVRYNTHREADEND 1");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "MSG_KAVRINDATA1");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
}

// Asked for it, kloader reports its own peak memory after the engine's run:
// more than nothing, far less than a parent's size could make it.
TEST(Kloader, PeakLineBeforeTheResult) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "engine error" : "success");
    EngineTestDir dir;
    dir.WriteInput();
    if (fails) ::unlink(dir.File("KAVRIN.GPS").c_str());
    const std::vector<std::string> lines = RunKloader({"--peak-line", dir.Path()}).Lines();
    // Lines that follow the peak line: the end line alone after success, the error line and the
    // end line after an engine error. With three lines in the error case the peak line is lines[3
    // - 2 - 1], the first.
    const std::size_t results = fails ? 2 : 1;
    ASSERT_GE(lines.size(), results + 1);
    const std::string& peak = lines[lines.size() - results - 1];
    ASSERT_EQ(peak.rfind("MSG_KPEAKRSS ", 0), 0u) << peak;
    // 13 is the length of "MSG_KPEAKRSS " with its space, so stol starts at the number. The upper
    // limit below is 512 MiB, written in KiB.
    const long kib = std::stol(peak.substr(13));
    EXPECT_GT(kib, 100);
    EXPECT_LT(kib, 512 * 1024);
    EXPECT_EQ(lines.back(), fails ? "KAVRYNTHREADEND 0" : "KAVRYNTHREADEND 1");
  }
}

// An engine error shows its number twice, in the error line and as the exit status. The input is
// used up here too; only KAVRIN.JCP stays.
TEST(Kloader, EngineError) {
  EngineTestDir dir;
  dir.WriteInput();
  ::unlink(dir.File("KAVRIN.GPS").c_str());
  const Output out = RunKloader({dir.Path()});
  EXPECT_EQ(out.status, 93);
  EXPECT_EQ(out.Lines(), (std::vector<std::string>{"MSG_KAVRINERROR 93", "KAVRYNTHREADEND 0"}));
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(Kloader, BadArguments) {
  EngineTestDir dir, other;
  dir.WriteInput();
  // Each case must be refused before the engine starts, as the file count after the loop shows.
  // They all use the same dir, so one case that ran the engine would also spoil the later ones.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", dir.Path()},
      {"--notify-fd"},
      {"--notify-fd", "x", dir.Path()},
      {"--notify-fd", "99", dir.Path()},  // not an open descriptor
      {dir.Path(), other.Path()},
      {dir.Path() + "/missing"},
      {dir.File("KAVRIN.JCP")},  // not a directory
      {"--input-from", other.Path() + "/missing", dir.Path()},
      {"--input-from"},
  };
  for (const auto& args : cases) {
    std::string what;
    for (const std::string& a : args) what += a + " ";
    SCOPED_TRACE(what);
    const Output out = RunKloader(args);
    EXPECT_EQ(out.status, 120);
    EXPECT_EQ(out.Lines(), kSetupError);
  }
  // Nothing was run: the input is still there.
  EXPECT_EQ(dir.Names().size(), 5u);
}

TEST(Kloader, SummaryAndInputFrom) {
  EngineTestDir source, work;
  source.WriteInput();
  std::map<std::string, std::string> before;
  for (const char* name : kInputFiles) before[name] = source.Read(name);
  // A stale file in the engine directory that the source lacks goes too.
  ::unlink(source.File("KAVRIN.PAR").c_str());
  before.erase("KAVRIN.PAR");
  work.Write("KAVRIN.PAR", "stale");
  // The source has no KAVRIN.PAR but the work directory does. Were the stale file left in place,
  // the engine would read it and the run would mix two inputs; status 56 proves that it did not.
  Output out = RunKloader({"--input-from", source.Path(), "--summary", work.Path()});
  EXPECT_EQ(out.status, 56);  // "KAVRIN.PAR" cannot be opened
  EXPECT_FALSE(work.Exists("KAVRIN.PAR"));
  source.WriteInput();
  // Taken again now that the source is complete, so the comparison after the next run covers all
  // five files.
  for (const char* name : kInputFiles) before[name] = source.Read(name);

  // Runs in the same work directory as the failed run, so whatever that run left there must not
  // disturb this one.
  out = RunKloader({"--input-from", source.Path(), "--summary", work.Path()});
  EXPECT_EQ(out.status, 0);
  for (const char* name : kInputFiles) EXPECT_EQ(source.Read(name), before[name]) << name;
  EXPECT_EQ(work.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
  std::vector<std::string> lines = out.Lines();
  // The number of progress lines is not fixed. With them removed, the summary lines have fixed
  // places and can be checked by index.
  lines.erase(std::remove(lines.begin(), lines.end(), "MSG_KAVRINDATA1"), lines.end());
  ASSERT_EQ(lines.size(), 5u) << out.text;
  EXPECT_EQ(lines[0], "passes   2");
  EXPECT_EQ(lines[1].rfind("sigma0   ", 0), 0u);
  EXPECT_EQ(lines[2], "photos   2");
  EXPECT_EQ(lines[3], "points   0 new, 20 control");
  EXPECT_EQ(lines[4], "KAVRYNTHREADEND 1");
}

TEST(Kloader, SummaryNamesControlPointsWithoutObservations) {
  EngineTestDir dir;
  dir.WriteInput();
  std::string gps = dir.Read("KAVRIN.GPS");
  // Six points, one more than the summary names: the line must give the full count of 6, list the
  // first five and end in "...".
  for (int name : {901, 902, 903, 904, 905, 906}) {
    char line[96];
    // The fields add up to 12 + 5 + 3 * 15 = 62 characters, 64 with the line end, so line[96]
    // holds them while no number outgrows its field.
    std::snprintf(line, sizeof line, "%12d%5d%15.4f%15.4f%15.4f\r\n", name, 123, 1.0, 2.0, 3.0);
    gps += line;
  }
  dir.Write("KAVRIN.GPS", gps);
  const Output out = RunKloader({"--summary", dir.Path()});
  EXPECT_EQ(out.status, 0);
  std::vector<std::string> lines = out.Lines();
  lines.erase(std::remove(lines.begin(), lines.end(), "MSG_KAVRINDATA1"), lines.end());
  // One line more than in the plain summary: the unobserved points come after the "points" line
  // and before the end line.
  ASSERT_EQ(lines.size(), 6u) << out.text;
  EXPECT_EQ(lines[4], "unobserved 6 control points (901, 902, 903, 904, 905, ...)");
}

TEST(Kloader, TerminateDuringARun) {
  EngineTestDir dir;
  WriteLongBlock(dir);
  KloaderRunner runner;
  std::vector<std::string> lines;
  const int status = runner.Run({kProgram, dir.Path(), "", false}, [&](const std::string& line) {
    // Cancels from inside the callback, while Run is still reading. The test for empty lines comes
    // before push_back, so the request is made once, at the first line.
    if (lines.empty()) runner.Cancel(KloaderCancel::Terminate);
    lines.push_back(line);
  });
  EXPECT_EQ(status, 85);
  // At least the progress line that set off the cancel, then the error line and the end line. This
  // also keeps lines.end() - 2 below within the vector.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "MSG_KAVRINDATA1");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"MSG_KAVRINERROR 85", "KAVRYNTHREADEND 0"}));
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(KloaderRunner, SuccessfulRunOnItsOwnChannel) {
  EngineTestDir dir;
  dir.WriteInput();
  KloaderRunner runner;
  std::vector<std::string> lines;
  pid_t during = 0;
  const int status = runner.Run({kProgram, dir.Path(), "", false}, [&](const std::string& line) {
    lines.push_back(line);
    // The child's process id can only be seen while Run is active, so it is noted at the first
    // line; after Run it must be back to 0.
    if (during == 0) during = runner.ChildPid();
  });
  EXPECT_EQ(status, 0);
  EXPECT_GT(during, 0);
  EXPECT_EQ(runner.ChildPid(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "KAVRYNTHREADEND 1");
  EXPECT_TRUE(dir.Exists("KAVRIN.ADJ"));
  // The peak line is kept by the runner, not handed on.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("MSG_KPEAKRSS", 0), std::string::npos);
  EXPECT_GT(KloaderRunner::LargestEnginePeakKiB(), 100);
}

TEST(KloaderRunner, MissingProgram) {
  EngineTestDir dir;
  KloaderRunner runner;
  std::vector<std::string> lines;
  const int status = runner.Run({dir.Path() + "/no-such-program", dir.Path(), "", false},
                                [&](const std::string& line) { lines.push_back(line); });
  // No child existed to write anything, so both lines come from the runner, with its status 127 as
  // the number.
  EXPECT_EQ(status, 127);
  EXPECT_EQ(lines, (std::vector<std::string>{"MSG_KSETUPERROR 127", "KAVRYNTHREADEND 0"}));
}

TEST(KloaderRunner, ChildKilled) {
  EngineTestDir dir;
  WriteLongBlock(dir);
  KloaderRunner runner;
  std::vector<std::string> lines;
  const int status = runner.Run({kProgram, dir.Path(), "", false}, [&](const std::string& line) {
    // ChildPid is valid here because the callback runs during Run. SIGKILL cannot be caught, so
    // the child gets no chance to write its end line and the runner has to supply it.
    if (lines.empty()) ::kill(runner.ChildPid(), SIGKILL);
    lines.push_back(line);
  });
  EXPECT_EQ(status, 128 + SIGKILL);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"MSG_KSETUPERROR 137", "KAVRYNTHREADEND 0"}));
}

// A stand-in program: a shell script in dir, made executable or not.
std::string WriteScript(const EngineTestDir& dir, const std::string& name, const std::string& body, bool executable) {
  // The "#!" line lets the script be started directly like a program. Without the executable bit
  // the start fails, which the "cannot be executed" case uses.
  dir.Write(name, "#!/bin/sh\n" + body + "\n");
  ::chmod(dir.File(name).c_str(), executable ? 0755 : 0644);
  return dir.File(name);
}

// The runner removes the message file from the engine directory once asked
// and reads on until the end. The stand-in waits for the removal, so the
// test does not depend on how fast a real engine finishes; the engine's own
// stop at the missing file is tested with the engine.
TEST(KloaderRunner, CancelByDeletingTheMessageFile) {
  EngineTestDir dir;
  // The script relies on the runner's calling order: its third argument is the engine directory
  // and descriptor 3 the notify channel. It creates the message file before its first line, so the
  // cancel finds something to remove. After 3000 waits of 0.01 s, some 30 s, it gives up with a
  // success line, so a cancel that does nothing fails the test instead of hanging it.
  const std::string program = WriteScript(dir, "waits-for-removal",
                                          "msg=\"$3/KAVRIN.MSG\"\n"
                                          ": > \"$msg\"\n"
                                          "echo MSG_KAVRINDATA1 >&3\n"
                                          "i=0\n"
                                          "while [ -e \"$msg\" ]; do\n"
                                          "  i=$((i + 1))\n"
                                          "  if [ $i -gt 3000 ]; then echo KAVRYNTHREADEND 1 >&3; exit 0; fi\n"
                                          "  sleep 0.01\n"
                                          "done\n"
                                          "echo MSG_KAVRINERROR 104 >&3\n"
                                          "echo KAVRYNTHREADEND 0 >&3\n"
                                          "exit 104",
                                          true);
  KloaderRunner runner;
  std::vector<std::string> lines;
  const int status = runner.Run({program, dir.Path(), "", false}, [&](const std::string& line) {
    if (lines.empty()) runner.Cancel(KloaderCancel::DeleteMessageFile);
    lines.push_back(line);
  });
  EXPECT_EQ(status, 104);
  EXPECT_EQ(lines, (std::vector<std::string>{"MSG_KAVRINDATA1", "MSG_KAVRINERROR 104", "KAVRYNTHREADEND 0"}));
  EXPECT_FALSE(dir.Exists("KAVRIN.MSG"));
}

// Whatever way the child ends, the consumer gets exactly one end line, and
// the runner adds its own two lines only when the child wrote none.
TEST(KloaderRunner, EndLineWhateverWayTheChildEnds) {
  struct Case {
    const char* what;
    std::string body;
    bool executable;
    int status;
    std::vector<std::string> lines;
  };
  // The runner's added error line carries the status Run returns, even 0, so status 0 alone does
  // not mean success; the end line decides. An end line the child wrote itself is kept and nothing
  // is added, as in the 93 case. The last case also checks that "\r" is stripped and that an
  // unfinished last line is delivered.
  const Case cases[] = {
      {"exits without its end line",
       "echo MSG_KAVRINDATA1 >&3\nexit 7",
       true,
       7,
       {"MSG_KAVRINDATA1", "MSG_KSETUPERROR 7", "KAVRYNTHREADEND 0"}},
      {"exits 0 without its end line", "exit 0", true, 0, {"MSG_KSETUPERROR 0", "KAVRYNTHREADEND 0"}},
      {"ends itself by SIGTERM",
       "echo MSG_KAVRINDATA1 >&3\nkill -TERM $$",
       true,
       128 + SIGTERM,
       {"MSG_KAVRINDATA1", "MSG_KSETUPERROR 143", "KAVRYNTHREADEND 0"}},
      {"cannot be executed", "exit 0", false, 127, {"MSG_KSETUPERROR 127", "KAVRYNTHREADEND 0"}},
      {"writes its end line, then fails", "echo KAVRYNTHREADEND 0 >&3\nexit 93", true, 93, {"KAVRYNTHREADEND 0"}},
      {"last line without its line end",
       "printf 'MSG_KAVRINERROR 5\\r\\nKAVRYNTHREADEND 0' >&3\nexit 5",
       true,
       5,
       {"MSG_KAVRINERROR 5", "KAVRYNTHREADEND 0"}},
  };
  EngineTestDir dir;
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file name for each case, child0, child1 and so on, so no script is written over an
    // earlier one.
    const std::string program = WriteScript(dir, "child" + std::to_string(k++), c.body, c.executable);
    KloaderRunner runner;
    std::vector<std::string> lines;
    const int status =
        runner.Run({program, dir.Path(), "", false}, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(runner.ChildPid(), 0);
  }
}

// kloader's own failures come through the runner unchanged: its set-up
// error on the runner's channel, once, and its exit status.
TEST(KloaderRunner, LoaderFailuresPassThrough) {
  EngineTestDir dir;
  KloaderRunner runner;
  std::vector<std::string> lines;
  int status = runner.Run({kProgram, dir.Path() + "/missing", "", false},
                          [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(status, 120);
  // The 36 shows that the line is kloader's own: one added by the runner would carry the exit
  // status, 120.
  EXPECT_EQ(lines, kSetupError);

  // The second run uses the same runner, so this also checks that a runner can be used again after
  // a failed run.
  lines.clear();
  dir.WriteInput();
  ::unlink(dir.File("KAVRIN.GPS").c_str());
  status = runner.Run({kProgram, dir.Path(), "", false}, [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(status, 93);
  EXPECT_EQ(lines, (std::vector<std::string>{"MSG_KAVRINERROR 93", "KAVRYNTHREADEND 0"}));
}

// The runner hands --input-from on: the run works on copies and the source
// keeps its files.
TEST(KloaderRunner, InputFrom) {
  EngineTestDir source, work;
  source.WriteInput();
  KloaderRunner runner;
  std::vector<std::string> lines;
  const int status = runner.Run({kProgram, work.Path(), source.Path(), false},
                                [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "KAVRYNTHREADEND 1");
  EXPECT_EQ(source.Names().size(), 5u);
  EXPECT_EQ(work.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
}

std::string FileText(const std::string& path) {
  // Binary, so line ends arrive unchanged. A file that cannot be opened gives an empty string, not
  // an error; callers must notice that themselves.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The part of the main job's expected output (examples/kavrin-block/
// expected-output.txt, what scripts/run prints) that belongs to a sample:
// the lines after its "== examples/<sample>" line up to the next one.
std::string ExpectedOutputOf(const std::string& sample) {
  std::istringstream in(FileText(kExampleDir + "/expected-output.txt"));
  std::string out, line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      // Compares the whole line, so a sample whose name merely starts the same does not match. Any
      // other "== " line ends the part; an unknown sample gives an empty string.
      inside = line == "== examples/" + sample;
      continue;
    }
    if (inside) out += line + "\n";
  }
  return out;
}

TEST(ExampleBlock, FilesComeFromTheGenerator) {
  for (const bool calibration : {false, true}) {
    SCOPED_TRACE(calibration ? "calibration sample" : "sample block");
    EngineTestDir dir;
    ASSERT_TRUE(calibration ? WriteCalibrationBlock(dir.Path()) : WriteExampleBlock(dir.Path()));
    for (const char* name : kInputFiles) {
      const std::string shipped = FileText((calibration ? kCalibrationDir : kExampleDir) + "/" + name);
      // Checked first, so that a missing shipped file is reported as such and not as a difference.
      ASSERT_FALSE(shipped.empty()) << name;
      // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps the contents of both files out of a
      // failure message. A change to the generator needs the shipped files written anew.
      EXPECT_TRUE(shipped == dir.Read(name)) << name << " differs from the generator's";
    }
  }
}

TEST(ExampleBlock, EndToEnd) {
  EngineTestDir work;
  const Output out = RunKloader({"--input-from", kExampleDir, "--summary", work.Path()});
  EXPECT_EQ(out.status, 0);
  // Compares the complete stdout, progress lines included, so a change in the number of passes
  // shows up here as well.
  EXPECT_EQ(out.text, ExpectedOutputOf("kavrin-block"));

  kavrin::AdjResult adj;
  std::string error;
  ASSERT_TRUE(kavrin::ReadAdjFile(work.File("KAVRIN.ADJ"), adj, &error)) << error;
  // σ0 within 10 % of the simulated noise.
  EXPECT_NEAR(adj.summary.sigma0, kExampleNoise, 0.1 * kExampleNoise);
  // New points: value + correction within 3 reported σ of the truth.
  const ExampleBlock block = KavrinExampleBlock();
  // Holds pointers into block.truth.points, so block must outlive the map and stay unchanged.
  // Name12 brings the point numbers into the form the result file uses for names.
  std::map<std::string, const Point*> truth;
  for (const Point& p : block.truth.points) truth[Name12(p.number)] = &p;
  int fresh = 0, inside = 0;
  for (const kavrin::AdjPoint& p : adj.points) {
    if (p.pointClass != 0) continue;
    ++fresh;
    ASSERT_TRUE(truth.count(p.name)) << p.name;
    bool ok = true;
    for (int a = 0; a < 3; ++a) {
      EXPECT_GT(p.sigma[a], 0.0);
      // A point counts as inside only if all three coordinates are: with a sigma of 0.02 each may
      // be off by up to 0.06.
      ok = ok && std::fabs(p.xyz[a] + p.corrections[a] - truth[p.name]->xyz[a]) <= 3.0 * p.sigma[a];
    }
    inside += ok;
  }
  // Guards the share below, which would hold trivially with no new points at all.
  EXPECT_GT(fresh, 350);
  // For normally distributed errors about 99.7 % of single coordinates lie within 3 sigma, so
  // about 99.2 % of points do in all three. Some misses are therefore expected; 98 % allows 8 in
  // 400.
  EXPECT_GE(inside, 0.98 * fresh) << inside << " of " << fresh;
}

// The calibration sample: the calibrated values lie within 3 σ of the
// camera that made the images, the starting principal distance far off.
TEST(ExampleBlock, CalibrationEndToEnd) {
  EngineTestDir work;
  const Output out = RunKloader({"--input-from", kCalibrationDir, "--summary", work.Path()});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.text, ExpectedOutputOf("kavrin-calibration"));

  kavrin::AdjResult adj;
  std::string error;
  ASSERT_TRUE(kavrin::ReadAdjFile(work.File("KAVRIN.ADJ"), adj, &error)) << error;
  EXPECT_NEAR(adj.summary.sigma0, kExampleNoise, 0.1 * kExampleNoise);
  ASSERT_TRUE(adj.hasCamera);
  const ExampleBlock block = KavrinCalibrationBlock();
  const Camera& truth = block.truth.camera;
  const kavrin::AdjCamera& cam = adj.camera;
  // Slots: c (at its own offset, σ in slot 1), xh, yh, K1, K2.
  EXPECT_LE(std::fabs(cam.c - truth.c), 3.0 * cam.sigma[0]);
  // Shows that the adjustment really moved the value: a run that just kept its start would be more
  // than 10 sigma off and fail the check above.
  EXPECT_GT(std::fabs(block.scene.cStart - truth.c), 10.0 * cam.sigma[0]);
  // The order must match the result's slots 1 to 4, as the loop pairs values[k] with slot k + 1:
  // xh with slot 1, k2 with slot 4.
  const double values[4] = {truth.xh, truth.yh, truth.k1, truth.k2};
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(cam.sigma[k + 1], 0.0) << k;
    EXPECT_LE(std::fabs(cam.values[k + 1] - values[k]), 3.0 * cam.sigma[k + 1]) << k;
  }
}

}  // namespace
}  // namespace kavrin_test
