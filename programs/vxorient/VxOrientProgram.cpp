// The program vxorient (VxOrientProgram.h).

#include "programs/vxorient/VxOrientProgram.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "adjust/runner/KloaderEngine.h"
#include "adjust/runner/KloaderRunner.h"
#include "compute/autoorient/VxAutoOrientMessages.h"
#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxAutoOrientTargetRun.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxLogger.h"
#include "core/base/VxMsgTarget.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxPhotoImageServices.h"
#include "imaging/import/VxImportPhotoFolder.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace fs = std::filesystem;

namespace {

// Parse failures print this text after their one-line reason. Every option named here has its own
// branch in Parse, so a new option needs a change in both places.
const char* const kUsage =
    "usage: vxorient (--photos DIR|FILE... | --project IN.pro) --out OUT.pro\n"
    "                [--cpu N] [--density 0..2] [--start-id N] [--no-fast-check] [--no-gps]\n"
    "                [--pixel-error X] [--grid FILE] [--repeat-until P] [--use-measurements]\n"
    "                [--targets] [--low-contrast] [--deep-search] [--matcher exhaustive|forest]\n"
    "                [--exact-growth N] [--global-ratio R]\n"
    "                [--camera FILE.cam]\n"
    "                [--focal-mm F] [--pixel-um P] [--seed N] [--engine-timeout S] [--quiet]\n"
    "                [--targets-only [--coordinates FILE] [--calibrate CAMERA_ID] [--new-camera-id]\n"
    "                                [--save-camera FILE]]\n";

// Parse fills this from the command line. An empty string or an empty list means the option was
// not given, and the later checks rely on that. It is not const in VxOrientProgramMain because the
// engine runner is put into options just before the run.
struct Arguments {
  std::vector<std::string> photos;
  std::string project, out;
  bool quiet = false;
  VxAutoOrientOptions options;
  // The target-based orientation.
  bool targetsOnly = false;
  std::string coordinates;
  // 0 stands for no calibration, which is why Parse refuses an explicit "--calibrate 0".
  unsigned int calibrate = 0;
  VxAutoOrientTargetCamera camera;
};

// Reads the whole text as one number, independent of the locale. Leading blanks, a leading plus
// sign, an empty text and a number outside the range of T all fail, and value then keeps what it
// held, so a default survives.
template <class T>
bool Number(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, value);
  // Both tests are needed: "12x" parses as 12 without an error, but ptr stops at the x and not at
  // end.
  return parsed.ec == std::errc() && parsed.ptr == end;
}

// One option with a value: false with a reason when the value is missing
// or does not read.
template <class T>
bool Value(const std::string& option, const char* text, T& value, std::string& why) {
  // text is null when the option was the last word, so it must be tested before Number, which
  // takes its length.
  if (text && Number(text, value)) return true;
  why = option + " needs a number";
  return false;
}

// Walks the words once and stops at the first error with the reason in why; a may then be half
// filled and must not be used. Each branch only looks at the word after its option, and the step
// over that word is made in one place at the end of the loop. A repeated option overwrites the
// earlier value, while --photos adds to its list. Rules between options are checked after the
// loop, so their order on the command line does not matter.
bool Parse(int argc, const char* const* argv, Arguments& a, std::string& why) {
  VxAutoOrientOptions& o = a.options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A look ahead without consuming; null at the last word, so every branch that uses it has to
    // handle null.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    // Takes every word up to the next one that starts with "--": "--photos a b --out x.pro"
    // collects a and b. The inner loop leaves i on the last word taken, so continue has to skip
    // the shared step at the end, which would swallow "--out".
    if (arg == "--photos") {
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) a.photos.emplace_back(argv[++i]);
      if (a.photos.empty()) {
        why = "--photos needs a folder or files";
        return false;
      }
      continue;
    }
    if (arg == "--no-fast-check")
      o.m_bFastCheck = false;
    else if (arg == "--no-gps")
      o.m_bNoGPS = true;
    else if (arg == "--use-measurements")
      o.m_bUseExistingImos = true;
    else if (arg == "--targets")
      o.m_bDetectTargets = true;
    else if (arg == "--low-contrast")
      o.m_bLowContrast = true;
    else if (arg == "--deep-search")
      o.m_bDeepSearch = true;
    else if (arg == "--quiet")
      a.quiet = true;
    else if (arg == "--targets-only")
      a.targetsOnly = true;
    else if (arg == "--new-camera-id")
      a.camera.newId = true;
    else if (arg == "--coordinates" || arg == "--save-camera") {
      // An empty path is refused as well, because an empty string in Arguments means that the
      // option is absent.
      if (!value || !*value) {
        why = arg + " needs a path";
        return false;
      }
      (arg == "--coordinates" ? a.coordinates : a.camera.file) = value;
    } else if (arg == "--calibrate")
      ok =
          Value(arg, value, a.calibrate, why) && (a.calibrate > 0 || (why = arg + " needs a camera id above 0", false));
    else if (arg == "--project" || arg == "--out" || arg == "--grid" || arg == "--camera") {
      if (!value || !*value) {
        why = arg + " needs a path";
        return false;
      }
      (arg == "--project" ? a.project
       : arg == "--out"   ? a.out
       : arg == "--grid"  ? o.m_GridFile
                          : o.m_CameraFile) = value;
    } else if (arg == "--matcher") {
      // A missing value becomes an empty string here and fails the same test as a wrong word.
      const std::string kind = value ? value : "";
      if (kind != "exhaustive" && kind != "forest") {
        why = "--matcher needs exhaustive or forest";
        return false;
      }
      o.m_bForestMatcher = kind == "forest";
    } else if (arg == "--cpu")
      ok = Value(arg, value, o.m_NbrCPU, why);
    else if (arg == "--density")
      ok = Value(arg, value, o.m_CloudDensity, why);
    else if (arg == "--start-id")
      ok = Value(arg, value, o.m_StartImo, why);
    else if (arg == "--pixel-error")
      ok = Value(arg, value, o.m_PixelError, why);
    else if (arg == "--repeat-until")
      ok = Value(arg, value, o.m_RepeatUntil, why) &&
           (o.m_RepeatUntil >= 0 || (why = arg + " needs a percentage", false));
    else if (arg == "--focal-mm")
      ok = Value(arg, value, o.m_FocalMm, why) && (o.m_FocalMm > 0 || (why = arg + " needs a length above 0", false));
    else if (arg == "--pixel-um")
      ok = Value(arg, value, o.m_PixelUm, why) && (o.m_PixelUm > 0 || (why = arg + " needs a size above 0", false));
    else if (arg == "--exact-growth")
      ok = Value(arg, value, o.m_ExactGrowth, why) &&
           (o.m_ExactGrowth >= 0 || (why = arg + " needs a photo count", false));
    else if (arg == "--global-ratio")
      ok = Value(arg, value, o.m_GlobalRatio, why) &&
           (o.m_GlobalRatio >= 1.0 || (why = arg + " needs a ratio of at least 1", false));
    else if (arg == "--seed")
      ok = Value(arg, value, o.m_Seed, why);
    else if (arg == "--engine-timeout")
      ok = Value(arg, value, o.m_EngineTimeLimit, why) &&
           (o.m_EngineTimeLimit >= 0 || (why = arg + " needs seconds", false));
    else {
      why = arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg;
      return false;
    }
    // The range checks above use a comma expression that sets why and yields false, so the reason
    // is already in place whether the number did not read or was out of range.
    if (!ok) return false;
    // Options with a value have used the next word, so it is stepped over here. An option without
    // a value must be in this list: if --quiet were missing from it, "--quiet --out x.pro" would
    // skip "--out" and then reject x.pro as an unexpected argument.
    if (arg != "--no-fast-check" && arg != "--no-gps" && arg != "--use-measurements" && arg != "--targets" &&
        arg != "--low-contrast" && arg != "--deep-search" && arg != "--quiet" && arg != "--targets-only" &&
        arg != "--new-camera-id")
      ++i;
  }
  // The two are equal when both are missing or both are given, so one comparison refuses both
  // cases.
  if (a.photos.empty() == a.project.empty()) {
    why = "give either --photos or --project";
    return false;
  }
  if (a.out.empty()) {
    why = "no --out";
    return false;
  }
  // Only RunTargets reads these values, so without --targets-only they are refused here and not
  // silently ignored.
  if (!a.targetsOnly && (!a.coordinates.empty() || a.calibrate != 0 || a.camera.newId || !a.camera.file.empty())) {
    why = "--coordinates, --calibrate, --new-camera-id and --save-camera need --targets-only";
    return false;
  }
  // The extension is compared in lower case, so "Block.PRO" is accepted. The cast to unsigned char
  // is needed because tolower is undefined for negative char values.
  std::string extension = fs::path(a.out).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".pro") {
    why = "--out must name a .pro file";
    return false;
  }
  return true;
}

// Set by the handler and read just before and just after the run. It stays set until
// VxOrientProgramMain clears it, so a signal during the import still cancels the run that follows.
std::atomic<int> gSignalled{0};
extern "C" void OnSignal(int) {
  gSignalled.store(1);
  // gSignalled is visible in this source only; this second flag is the one that code outside it
  // can see while the run is going on.
  GetMeasureComm().m_Cancel.store(1);
}

// Installs the handlers of SIGINT and SIGTERM for its lifetime.
class SignalScope {
 public:
  // The previous actions are kept in m_Int and m_Term. The flags stay zero, so SA_RESTART is not
  // set and a blocking system call may return with EINTR after a signal.
  SignalScope() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &m_Int);
    ::sigaction(SIGTERM, &action, &m_Term);
  }
  // Puts back the actions found by the constructor, so a caller's own handlers work again after
  // VxOrientProgramMain returns on whichever path.
  ~SignalScope() {
    ::sigaction(SIGINT, &m_Int, nullptr);
    ::sigaction(SIGTERM, &m_Term, nullptr);
  }

 private:
  struct sigaction m_Int {
  }, m_Term{};
};

// Prints one line per worker message that has one.
class LinePrinter : public VxMsgTarget {
 public:
  LinePrinter(std::ostream& out, bool quiet) : m_Out(out), m_bQuiet(quiet) {}
  // Returns true also when nothing is printed, in quiet mode or for a message without text. The
  // line is made before the lock is taken, so the mutex covers only the output.
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    if (m_bQuiet) return true;
    const std::string line =
        VxAutoOrientMessageText(msg, static_cast<unsigned int>(wParam), static_cast<unsigned int>(lParam));
    if (!line.empty()) {
      // Keeps lines from different threads whole; endl flushes, so each step shows at once even
      // when the output is a pipe.
      std::lock_guard lock(m_Mutex);
      m_Out << line << std::endl;
    }
    return true;
  }

  // Warnings and notable events of the run (refused steps, whole-block
  // orientations of a large block), among the step lines.
  void Note(const char* text) {
    // Quiet mode drops these notes too; the summary lines do not pass through this class and are
    // still printed.
    if (m_bQuiet) return;
    std::lock_guard lock(m_Mutex);
    m_Out << text << std::endl;
  }

 private:
  // Shared by Post and Note, so a log line cannot land inside a step line. VxOrientProgramMain
  // writes to the same stream without it, but only before and after the run.
  std::mutex m_Mutex;
  std::ostream& m_Out;
  bool m_bQuiet;
};

// The run's log lines of warnings and notable events go to the printer for
// the lifetime of this object: through the process's master logger, or one
// of its own while there is none.
class LogToPrinter : public VxLogger {
 public:
  explicit LogToPrinter(LinePrinter& printer) : VxLogger(2), m_Printer(printer) {
    // An existing master logger is used as it is and only gets this object added. Otherwise m_Own
    // is registered for the process, and the destructor has to take it back.
    m_pMaster = VxApplicationLogger::GetMasterLogger();
    if (!m_pMaster) {
      m_Own.SetFormat("$mesg");
      m_pMaster = &m_Own;
      VxApplicationLogger::RegisterMasterLogger(&m_Own);
    }
    // From here on the master logger holds the address of this object, so the object must neither
    // move nor be copied.
    m_pMaster->AddLogger(this);
  }
  // The order matters: this object leaves the master logger first, then m_Own is unregistered
  // while it still exists. Members are destroyed after this body, and a registration left behind
  // would point to a dead logger.
  ~LogToPrinter() override {
    m_pMaster->SubtractLogger(this);
    if (m_pMaster == &m_Own) VxApplicationLogger::RegisterMasterLogger(nullptr);
  }
  LogToPrinter(const LogToPrinter&) = delete;
  LogToPrinter& operator=(const LogToPrinter&) = delete;

  // The level is ignored here; what arrives goes to the printer, which applies the quiet mode.
  int Log(int, const char* text) override {
    m_Printer.Note(text);
    return 1;
  }

 private:
  LinePrinter& m_Printer;
  VxMasterLogger m_Own;
  VxMasterLogger* m_pMaster = nullptr;
};

// Creating a file in a folder needs both the write and the search permission, hence W_OK and X_OK
// together. A missing path gives false through the error code and does not throw.
bool IsWritableFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The link /proc/self/exe leads to the real executable, so kloader is found beside it even when
// the program was started through PATH or a symbolic link. If the link cannot be read, the current
// folder is taken.
fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : self.parent_path();
}

// The checks before any work: one line naming the path, false.
class Checks {
 public:
  explicit Checks(std::ostream& err) : m_Err(err) {}
  // The result is false in every case, so a caller can report and leave in one statement, as in
  // "return check.Fail(...)".
  bool Fail(const std::string& line) {
    m_Err << "vxorient: " << line << '\n';
    return false;
  }
  // Tests by opening the file and closing it again; nothing is read from it.
  bool Readable(const std::string& file, const char* what) {
    std::ifstream in(file);
    return in ? true : Fail("cannot read the " + std::string(what) + " " + file);
  }
  bool PhotoFolder(const fs::path& folder) {
    return IsWritableFolder(folder)
               ? true
               : Fail("cannot write keypoint and cache files into the photo folder " + folder.string());
  }

 private:
  std::ostream& m_Err;
};

// The photo files named on the command line (folders listed); false after
// a reported failure.
bool CollectPhotoFiles(const std::vector<std::string>& names, std::vector<std::string>& files, Checks& check) {
  for (const std::string& name : names) {
    std::error_code ec;
    // The path is made absolute so that a bare file name has a parent folder to check: "a.jpg"
    // named in /data becomes /data/a.jpg, and /data is tested.
    const fs::path path = fs::absolute(name, ec);
    if (fs::is_directory(path, ec)) {
      if (!VxListPhotoFiles(path.string(), files)) return check.Fail("cannot read the photo folder " + path.string());
      if (!check.PhotoFolder(path)) return false;
    } else if (fs::is_regular_file(path, ec)) {
      // A file named directly is added without a look at its type or content; its folder must be
      // writable just like a listed one.
      files.push_back(path.string());
      if (!check.PhotoFolder(path.parent_path())) return false;
    } else {
      return check.Fail("no such photo folder or file " + name);
    }
  }
  return true;
}

// The folders of the project's photos that the run will read.
bool CheckProjectPhotoFolders(VxProject& project, const fs::path& projectFolder, Checks& check) {
  // Photos often share a folder, so each folder is tested once. The first failure ends the check
  // with one message, not one for each photo.
  std::vector<fs::path> seen;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    // Photos that are not digital or not active are passed over, so an unreachable folder of
    // theirs does not stop the run.
    if (!photo->IsDigital() || !photo->IsActive()) continue;
    fs::path folder = fs::path(VxGetPath(photo->GetName()).chars());
    // A relative folder counts from the input project, not from the current folder: "img" of a
    // project in /data becomes /data/img. This has to run before the project gets the output's
    // file name.
    if (folder.is_relative()) folder = projectFolder / folder;
    if (std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
    seen.push_back(folder);
    if (!check.PhotoFolder(folder)) return false;
  }
  return true;
}

// Files with an empty reason print nothing. A file with a nonzero id is reported as left out, one
// with id 0 as skipped; both words are padded to the same width so that the names line up.
void PrintImport(std::ostream& out, const VxImportResult& import) {
  for (const VxImportedFile& file : import.files)
    if (!file.reason.empty()) out << (file.id ? "left out " : "skipped  ") << file.file << ": " << file.reason << '\n';
}

// The peak resident memory of the program and of its largest engine
// process (as the engine reports it: getrusage(RUSAGE_CHILDREN) would count
// this program's own peak at each start), and the feature budget's peak,
// after the run.
std::string MemoryLine(double featurePeakBytes) {
  // ru_maxrss is in KiB on Linux, so 524288 gives 512 MiB after the division by 1024, while the
  // feature peak is in bytes and is divided by 1048576.
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  char line[128];
  std::snprintf(line, sizeof line, "memory   peak %.0f MiB, engine %.0f MiB, features %.0f MiB",
                self.ru_maxrss / 1024.0, KloaderRunner::LargestEnginePeakKiB() / 1024.0, featurePeakBytes / 1048576.0);
  return line;
}

// What a run gives the program: its exit code, the summary's lines, the
// working file, the feature budget's peak, and whether a camera file asked
// for was not written.
struct RunResult {
  // Holds one of the VX_ORIENT codes. RunFeatures passes the outcome of its summary on unchanged,
  // so the values of that enum have to agree with these codes.
  int outcome = VX_ORIENT_NOTHING;
  std::vector<std::string> lines;
  std::string workingFile;
  double featurePeakBytes = 0.0;
  bool cameraFileFailed = false;
};

RunResult RunFeatures(VxProject& project, const Arguments& args, VxMsgTarget& printer) {
  VxAutoOrientSummary summary;
  // A signal that came before this point skips the run altogether. One that comes later turns even
  // a finished run into a cancelled one, so the caller does not write the output project.
  if (gSignalled.load() == 0) summary = VxRunAutoOrient(project, args.options, &printer);
  if (gSignalled.load() != 0) summary.outcome = VxAutoOrientSummary::Cancelled;
  return {summary.outcome, VxFormatAutoOrientSummary(summary), summary.workingFile,
          static_cast<double>(summary.featurePeakBytes), false};
}

// Works as RunFeatures does with the signal flag, and reports two troubles on err itself: too few
// control points and a camera file that could not be written.
RunResult RunTargets(VxProject& project, const Arguments& args, VxMsgTarget& printer, std::ostream& err) {
  VxAutoOrientTargetSummary summary;
  if (gSignalled.load() == 0)
    summary = VxRunAutoOrientTarget(project, args.coordinates, args.calibrate, args.options, args.camera, &printer);
  if (gSignalled.load() != 0) summary.outcome = VxAutoOrientTargetSummary::Cancelled;
  if (summary.status == VxOrientAutoTarget::TooFewControlPoints)
    err << "vxorient: " << VxTooFewControlPointsText() << '\n';
  const bool cameraFileFailed = summary.cameraFile == VxOrientAutoTarget::CameraFileFailed;
  if (cameraFileFailed) err << "vxorient: cannot write the camera file " << summary.cameraFileName << '\n';
  // BadInput is the one outcome translated here; the others are used as exit codes as they are, so
  // their values have to agree with the VX_ORIENT codes.
  const int outcome = summary.outcome == VxAutoOrientTargetSummary::BadInput ? int(VX_ORIENT_IO) : int(summary.outcome);
  // The 0.0 is the feature peak, so the memory line of a target run shows "features 0 MiB".
  return {outcome, VxFormatAutoOrientTargetSummary(summary), summary.workingFile, 0.0, cameraFileFailed};
}

// The summary's line for oriented photos whose camera the import made from
// EXIF data and no run calibrated; empty when there are none.
std::string UncalibratedCameraLine(VxProject& project, const std::set<unsigned int>& exifCameras,
                                   const Arguments& args) {
  // The set removes duplicates and sorts: photos with cameras 7, 3 and 7 give "3, 7" in the line.
  std::set<unsigned int> used;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    const unsigned int id = photo->GetCamera().GetId();
    // Photos without an orientation do not count. The camera calibrated in this run is left out
    // because its values no longer come from EXIF data alone.
    if (photo->HasAOR() && exifCameras.count(id) && !(args.targetsOnly && args.calibrate == id)) used.insert(id);
  }
  if (used.empty()) return std::string();
  std::string ids;
  for (unsigned int id : used) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
  return "camera   " + ids +
         " from EXIF data only, not calibrated (nominal focal length, principal point in the centre, "
         "no distortion)";
}

}  // namespace

// Arguments, engine loader, output folder and named files are tested first, so simple mistakes end
// with VX_ORIENT_IO before a photo is touched. Then the project is read or built from photos, one
// of the two orientations runs on it in memory, and the result is written to the output path
// unless the run was cancelled or failed.
int VxOrientProgramMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  Arguments args;
  std::string why;
  if (!Parse(argc, argv, args, why)) {
    err << "vxorient: " << why << '\n' << kUsage;
    return VX_ORIENT_IO;
  }
  Checks check(err);
  const fs::path kloader = ProgramFolder() / "kloader";
  if (::access(kloader.c_str(), X_OK) != 0) {
    check.Fail("the engine loader is missing: " + kloader.string());
    return VX_ORIENT_IO;
  }
  std::error_code ec;
  const fs::path outPath = fs::absolute(args.out, ec);
  if (!IsWritableFolder(outPath.parent_path())) {
    check.Fail("cannot write into the output folder " + outPath.parent_path().string());
    return VX_ORIENT_IO;
  }
  // weakly_canonical resolves links and ".." and accepts an output that does not exist yet, so
  // "sub/../in.pro" is recognised as the input "in.pro".
  if (!args.project.empty() && fs::weakly_canonical(args.project, ec) == fs::weakly_canonical(outPath, ec)) {
    check.Fail("the output must not be the input project " + args.project);
    return VX_ORIENT_IO;
  }
  // Paths that were not given are skipped, and the chain stops at the first unreadable file, so
  // one message is printed.
  if ((!args.coordinates.empty() && !check.Readable(args.coordinates, "coordinate file")) ||
      (!args.options.m_CameraFile.empty() && !check.Readable(args.options.m_CameraFile, "camera file")) ||
      (!args.options.m_GridFile.empty() && !check.Readable(args.options.m_GridFile, "photo grid file")))
    return VX_ORIENT_IO;

  // Image matching decodes the photos through the image library; cameras
  // are assigned by EXIF data.
  VxRegisterPhotoImageServices();
  VxRegisterPhotoExifAccess();
  SignalScope signals;
  // The flag belongs to the process, so one left over from an earlier call would cancel this run
  // at once.
  gSignalled = 0;
  VxProject project;
  VxImportResult import;
  std::set<unsigned int> exifCameras;
  if (!args.project.empty()) {
    if (!project.Read(args.project.c_str())) {
      check.Fail("cannot read the project " + args.project);
      return VX_ORIENT_IO;
    }
    // The folder of the input is passed explicitly because the project is renamed to the output
    // path further down.
    if (!CheckProjectPhotoFolders(project, fs::absolute(args.project, ec).parent_path(), check)) return VX_ORIENT_IO;
  } else {
    std::vector<std::string> files;
    if (!CollectPhotoFiles(args.photos, files, check)) return VX_ORIENT_IO;
    const String cameraSizes = VxGeneralVexaSettings::DefaultReseauFile();
    // The size file is optional. It must be read before importOptions takes its copy or view of
    // the list below.
    if (VxExistFile(cameraSizes)) project.ReadReseauFile(cameraSizes);
    if (!args.options.m_CameraFile.empty()) project.ReadCameraFile(String(args.options.m_CameraFile.c_str()));
    VxImportOptions importOptions;
    importOptions.focalMm = args.options.m_FocalMm;
    importOptions.pixelUm = args.options.m_PixelUm;
    importOptions.cameraSizes = project.GetReseaufileList();
    // The camera numbers known before the import, including those from --camera. This has to stay
    // between reading the camera file and the import: with camera 1 given and photos using 1 and 2
    // afterwards, only 2 counts as made by the import.
    std::set<unsigned int> given;
    for (const VxCamera* c = project.GetCameraList()->First(); c; c = c->Next()) given.insert(c->GetId());
    import = VxImportPhotoFiles(project, files, importOptions);
    PrintImport(out, import);
    // Cameras the import made from the EXIF data (or --focal-mm): a
    // nominal focal length, the principal point in the centre and no
    // distortion.
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
      if (!given.count(photo->GetCamera().GetId())) exifCameras.insert(photo->GetCamera().GetId());
  }
  // Tested only now because the camera may come from the project, from the camera file or from the
  // import just done.
  if (args.calibrate != 0 && !VxOrientAutoTarget::HasCamera(project, args.calibrate)) {
    check.Fail("no camera " + std::to_string(args.calibrate) + " to calibrate in the project");
    return VX_ORIENT_IO;
  }
  // The working project lies beside the output; the input is never written.
  project.SetProjectFilename(outPath.string().c_str());

  KloaderEngineOptions engine;
  engine.program = kloader.string();
  // Both kinds of run get their engine through args.options, so the runner must be set before
  // either starts.
  args.options.m_EngineRunner = MakeKloaderEngineRunner(engine);
  LinePrinter printer(out, args.quiet);
  // Declared after printer and so destroyed before it, which keeps its reference valid. It lives
  // until the function returns, so log lines from writing the project are printed as well.
  const LogToPrinter logLines(printer);
  const RunResult run =
      args.targetsOnly ? RunTargets(project, args, printer, err) : RunFeatures(project, args, printer);
  for (const std::string& line : run.lines) out << line << '\n';
  out << MemoryLine(run.featurePeakBytes) << '\n';
  if (const std::string line = UncalibratedCameraLine(project, exifCameras, args); !line.empty()) out << line << '\n';
  // Both outcomes return before project.Write, so an existing file at the output path is left as
  // it was by this function. The summary and memory lines have already been printed.
  if (run.outcome == VX_ORIENT_CANCELLED || run.outcome == VX_ORIENT_FAILED) {
    err << "vxorient: " << (run.outcome == VX_ORIENT_CANCELLED ? "cancelled" : "the run failed") << "; "
        << outPath.string() << " not written";
    if (!run.workingFile.empty() && fs::exists(run.workingFile, ec))
      err << ", working file " << run.workingFile << " kept";
    err << '\n';
    return run.outcome;
  }
  if (!project.Write(outPath.string().c_str(), true)) {
    check.Fail("cannot write " + outPath.string());
    return VX_ORIENT_IO;
  }
  // With --project there was no import, the list is empty and this is false.
  const bool importLeftOut =
      std::any_of(import.files.begin(), import.files.end(), [](const VxImportedFile& f) { return !f.reason.empty(); });
  // Only full success is lowered: if all imported photos were oriented but one file had been
  // skipped, the exit code is VX_ORIENT_PARTIAL. A failed camera file has the same effect, and the
  // other outcomes keep their code.
  if (run.outcome == VX_ORIENT_ALL && (importLeftOut || run.cameraFileFailed)) return VX_ORIENT_PARTIAL;
  return run.outcome;
}
