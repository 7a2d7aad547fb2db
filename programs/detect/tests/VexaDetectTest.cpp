// The detection program, run as built on exchange files in a private folder.
#include "programs/detect/VxDetectProgram.h"

#include "match/features/VxDetectFeaturePoints.h"
#include "match/features/VxImgFeatures.h"
#include "match/features/tests/VxKeypointTestFiles.h"
#include "match/features/tests/VxRenderedImages.h"
#include "match/maps/VxLargeBuffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Handed to posix_spawn, so the child runs in the environment of the test.
extern char** environ;

using namespace vxtest;

namespace {

const char* const kProgram = VEXA_DETECT_PROGRAM;

// The status stays -1 when the program could not be started, a value no exit status can take.
struct ProgramRun {
  int status = -1;
  std::string err;
};

// Runs the program with the arguments; stderr is caught. With fileLimit,
// files the program writes may not grow beyond it.
ProgramRun RunDetect(const std::vector<std::string>& arguments, rlim_t fileLimit = RLIM_INFINITY) {
  ProgramRun run;
  int fds[2];
  // Both ends close in the child at exec. Only the copy made on descriptor 2 stays open, as dup2
  // does not pass the close-on-exec flag on.
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
  std::vector<std::string> args = {kProgram};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of args, so they are collected only once args is complete;
  // adding a string later could move the others.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The child inherits the limit and the ignored SIGXFSZ (a failed write
  // instead of a killed process).
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // An ignored signal stays ignored across exec, whereas a handler function would be reset to the
  // default.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old;
  // Only the soft limit changes. The hard limit stays, so the old value can be set again after the
  // spawn.
  limit.rlim_cur = fileLimit;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler are put back right after the spawn, so the test process itself can write
  // files without the limit again.
  std::signal(SIGXFSZ, oldHandler);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned == 0) {
    char buffer[4096];
    // The write end is closed in this process by now; otherwise read would never return 0 at the
    // end of the child's output. Reading comes before waiting, because a child facing a full pipe
    // would block and never exit.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      run.err.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A death by signal becomes 128 plus its number, as in a shell: SIGABRT, 6, gives 134, which
    // no expected status equals.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(fds[0]);
  return run;
}

// A header of 12 bytes, then the pixels as they are. The pixel count is not compared with the
// size, so the failure cases can build files that contradict their header.
std::string ExchangeFile(int width, int height, const std::string& pixels) {
  std::string out;
  PutLE(out, 0xDEEDDEEFu, 4);
  PutLE(out, static_cast<std::uint32_t>(width), 4);
  PutLE(out, static_cast<std::uint32_t>(height), 4);
  return out + pixels;
}

// The grey bytes of a rendered image, first row first.
std::string GreyBytes(const ImageMap<VxBgra>& image) {
  // The green channel stands for the grey value.
  std::string bytes;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) bytes.push_back(static_cast<char>(image.At(x, y).g));
  return bytes;
}

// Sets width and height for the caller as well; the result has 96 * 72 = 6912 bytes.
std::string BlobImage(int& width, int& height) {
  ImageMap<VxBgra> image;
  width = 96;
  height = 72;
  RenderBlob(image, width, height, 40.0, 30.0, 2.9, 100.0);
  return GreyBytes(image);
}

// What a file looks like: its bytes when small, else its identity.
std::string Fingerprint(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  // The sparse file of the failure test is too large to read and compare. A replaced file shows by
  // its inode, one written in place by its modification time.
  if (st.st_size < (1 << 20)) return ReadFileBytes(path);
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

TEST(VexaDetect, AUniformImageGivesAnEmptyKeypointFile) {
  TempFolder dir;
  const std::string path = dir.File("uniform.img");
  WriteFileBytes(path, ExchangeFile(64, 48, std::string(64 * 48, '\x64')));
  const ProgramRun run = RunDetect({path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Finding nothing is a success: the image is replaced all the same, by a header without
  // keypoints.
  EXPECT_EQ(ReadFileBytes(path), KpHeader(0, 0, 0));
}

TEST(VexaDetect, TheKeypointFileOfAnInProcessDetection) {
  TempFolder dir;
  int width = 0, height = 0;
  const std::string pixels = BlobImage(width, height);
  // A path with blanks, given as one argument and as two.
  const std::string path = dir.File("blob image.img");
  WriteFileBytes(path, ExchangeFile(width, height, pixels));
  ProgramRun run = RunDetect({path});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string written = ReadFileBytes(path);

  ImageMap<float> grey(width, height);
  // The cast to unsigned char comes first, since char may be signed and a grey of 200 would turn
  // into -56. A grey of 128 becomes 0.5; another scale than the program's would change the
  // keypoints and break the byte comparison.
  for (std::size_t i = 0; i < pixels.size(); ++i) grey[i] = static_cast<unsigned char>(pixels[i]) / 256.0f;
  VxImgFeatures features;
  // The same detection without an exchange file: the detector gets no path, so the height is set
  // by hand before Detect.
  VxDetectFeaturePoints detector(nullptr, 0, &features.GetLevel(eKpLevel2), false, false, false);
  detector.SetImageHeight(height);
  // Makes sure that the comparison below is not one of two empty files.
  ASSERT_GT(detector.Detect(grey), 0);
  const std::string expected = dir.File("expected.autopt");
  ASSERT_TRUE(features.Write(expected));
  EXPECT_EQ(written, ReadFileBytes(expected));

  // The first run replaced the image by keypoints, so the second needs a new one. Its two
  // arguments join to the same path.
  WriteFileBytes(path, ExchangeFile(width, height, pixels));
  run = RunDetect({dir.File("blob"), "image.img"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(path), written);
}

TEST(VexaDetect, FailuresLeaveThePathAlone) {
  TempFolder dir;
  int width = 0, height = 0;
  const std::string pixels = BlobImage(width, height);
  // An image whose byte and float maps exceed this machine's commit limit,
  // as a sparse file.
  const std::uint64_t hugeHeight = VxGetLargeBufferCommitLimit() / 4 / 65536 + 1;
  // One failing run: the file to prepare, the exit status and a piece of the message expected. The
  // last two members matter to one case each and keep their defaults in the others.
  struct Case {
    const char* name;
    std::string bytes;  // "missing": no file
    int status;
    const char* reason;
    rlim_t fileLimit = RLIM_INFINITY;
    std::uint64_t sparseSize = 0;
  };
  // The short file has 8 bytes for 3 * 3 pixels. The last case is a valid image; only the limit of
  // 100 bytes on what the child writes makes it fail, after the detection.
  std::vector<Case> cases = {
      {"missing", "missing", 3, "cannot open"},
      {"bad magic", std::string("P5\n3 2\n255\n") + std::string(6, 'a'), 4, "not an exchange image"},
      {"keypoint file", KpHeader(0, 0, 0), 4, "not an exchange image"},
      {"width 0", ExchangeFile(0, 5, "abcde"), 5, "no pixels"},
      {"short file", ExchangeFile(3, 3, "abcdefgh"), 5, "fewer than"},
      {"above 2^32 pixels", ExchangeFile(65536, 65537, "abcd"), 5, "fewer than"},
      {"too large", ExchangeFile(65536, static_cast<int>(hugeHeight), ""), 5, "too large for this machine",
       RLIM_INFINITY, 12 + 65536 * hugeHeight},
      {"no room to write", ExchangeFile(width, height, pixels), 6, "could not be written", 100},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    if (c.bytes != "missing") WriteFileBytes(path, c.bytes);
    // Stretches the header to the full length of the image, so the file is not refused as too
    // short first. One float per pixel already exceeds the limit: for 2^36 bytes hugeHeight is
    // 262145, and 65536 * 262145 * 4 is 2^36 + 2^18.
    if (c.sparseSize) {
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.sparseSize)), 0);
    }
    // Taken after the stretching, which changes size and time itself.
    const std::string before = Fingerprint(path);
    const ProgramRun run = RunDetect({path}, c.fileLimit);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(run.err.rfind("VexaDetect: " + path + ": ", 0), 0u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name;
    EXPECT_EQ(Fingerprint(path), before) << c.name;
    // Each case clears its own file, so whatever the folder still holds after the loop came from
    // the program.
    std::filesystem::remove(path);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no temporary files stay behind";

  // A second run finds the keypoint file of the first.
  const std::string twice = dir.File("twice");
  WriteFileBytes(twice, ExchangeFile(width, height, pixels));
  ASSERT_EQ(RunDetect({twice}).status, 0);
  const std::string first = ReadFileBytes(twice);
  EXPECT_EQ(RunDetect({twice}).status, 4);
  EXPECT_EQ(ReadFileBytes(twice), first);

  // A read-only folder (root writes into it all the same).
  if (::geteuid() != 0) {
    const std::string path = dir.File("read-only");
    WriteFileBytes(path, ExchangeFile(width, height, pixels));
    // Only the folder loses its write permission, the file keeps its own. The failure therefore
    // comes from the folder refusing a new entry.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(RunDetect({path}).status, 6);
    // Given back before the test ends, so that the folder can be emptied again.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(ReadFileBytes(path), ExchangeFile(width, height, pixels));
  }

  // No argument: the usage.
  const ProgramRun usage = RunDetect({});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("usage: VexaDetect", 0), 0u) << usage.err;
}

TEST(VexaDetect, ArgumentsJoinedWithSingleBlanks) {
  const char* const none[] = {"VexaDetect"};
  EXPECT_EQ(VxDetectPathFromArguments(1, none), "");
  const char* const parts[] = {"VexaDetect", "/tmp/my", "image.img"};
  EXPECT_EQ(VxDetectPathFromArguments(3, parts), "/tmp/my image.img");
  // Quotes that arrive as part of an argument are characters of the path like others.
  const char* const quoted[] = {"VexaDetect", "\"a b\""};
  EXPECT_EQ(VxDetectPathFromArguments(2, quoted), "\"a b\"");
  std::ostringstream err;
  EXPECT_EQ(VxDetectProgramMain(1, none, err), VX_DETECT_USAGE);
}
