/*
 * Runs a mesh program from its command line to its exit status, and holds the work of the
 * simplifying and the orienting program. VxRunCrustProgram handles the test mode, parses the
 * options into a VxCrustRun and calls the work, which reads the input, changes the mesh in place
 * and writes the output. The work reports failure by returning false with a text in error; the
 * frame alone sends the closing message and picks the status. Messages go to out, text for people
 * to err.
 */
#include "programs/crust/VxCrustProgram.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "core/base/VxPathHelpers.h"
#include "platform/ipc/VxIpcMessage.h"
#include "programs/crust/VxCrustMeshRepair.h"
#include "programs/crust/VxCrustOrientation.h"
#include "programs/crust/VxCrustSimplify.h"

namespace {

constexpr const char* kProgress = "VEXACRUST_MSG_PROGRESS";
constexpr const char* kEndOk = "VEXACRUST_MSG_ENDOK";
constexpr const char* kAbort = "VEXACRUST_MSG_ERROR_ABORT";

enum class TestMode { None, Fail, Silent, Hang, Crash, Slow, Unknown };

// An unset or empty variable means a normal run; a misspelt value gives Unknown, so that it is
// refused instead of being ignored.
TestMode ReadTestMode() {
  const char* text = std::getenv("VEXACRUST_TEST_MODE");
  if (!text || !*text) return TestMode::None;
  const std::string_view mode(text);
  if (mode == "fail") return TestMode::Fail;
  if (mode == "silent") return TestMode::Silent;
  if (mode == "hang") return TestMode::Hang;
  if (mode == "crash") return TestMode::Crash;
  if (mode == "slow") return TestMode::Slow;
  return TestMode::Unknown;
}

// The same file, or (for an output not yet written) the same path.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  // Compares the files themselves, so a link to the input is recognised too. It fails when the
  // output does not exist yet, and the paths decide below.
  if (std::filesystem::equivalent(a, b, ea)) return true;
  // Resolves the part of the path that exists and tidies the rest, so "/w/./a.off" equals
  // "/w/a.off". Success clears ea, so a failure of the comparison above does not reach the result.
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

}  // namespace

void VxCrustReporter::Progress(int percent) {
  // After 80, a call with 40 sends 80 again; a call with 250 sends 100.
  m_last = std::max(m_last, std::clamp(percent, 0, 100));
  Line(kProgress, {std::to_string(m_last)});
}

void VxCrustReporter::EndOk() { Line(kEndOk, {}); }

void VxCrustReporter::Abort() { Line(kAbort, {}); }

void VxCrustReporter::Line(const char* name, const std::vector<std::string>& fields) {
  // The flush lets the caller see each line at once, and keeps lines already sent from being lost
  // when the process is killed.
  m_out << VxIpcEncodeLine(VxIpcMessage{name, fields}) << '\n' << std::flush;
}

bool VxCrustArguments::Parse(const std::vector<std::string>& args, std::string_view valueOptions,
                             std::string_view flagOptions, std::string& error) {
  m_values.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option is exactly a dash and one letter, so "-n2" is refused; the value has to be the
    // next argument.
    if (a.size() != 2 || a[0] != '-') {
      error = "unexpected argument \"" + a + "\"";
      return false;
    }
    const char option = a[1];
    if (flagOptions.find(option) != std::string_view::npos) {
      m_values[option] = "";
    } else if (valueOptions.find(option) != std::string_view::npos) {
      if (i + 1 >= args.size()) {
        error = "the option " + a + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "-o -i" stores "-i" as the value of -o.
      // A repeated option keeps its last value.
      m_values[option] = args[++i];
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

std::string VxCrustArguments::Value(char option) const {
  const auto it = m_values.find(option);
  return it == m_values.end() ? std::string() : it->second;
}

bool VxCrustArguments::Positive(char option, double fallback, double& value, std::string& error) const {
  if (!Has(option)) {
    value = fallback;
    return true;
  }
  const std::string text = Value(option);
  // "2.0x" parses as 2 but stops before the end, so the end is checked; "inf" and "nan" parse too,
  // hence the test for a finite number. On a refusal value may already be overwritten.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0) {
    error = std::string("the option -") + option + " needs a number above 0, not \"" + text + "\"";
    return false;
  }
  return true;
}

std::string VxCrustRun::FindInput(const std::string& name, std::string& error) const {
  const String found = VxResolveStoredPath(String(name.c_str()), String(folder.c_str()));
  const std::string path(found.chars(), found.length());
  // is_directory can throw on a file system error; within a work the frame catches that and aborts
  // the run.
  if (path.empty() || std::filesystem::is_directory(path)) {
    error = "the input file " + name + " does not exist";
    return std::string();
  }
  return path;
}

bool VxCrustRun::Usage(const std::string& usage, const std::string& fault, std::string& error) {
  // Makes the frame return status 2 instead of 1. The result is false in all cases, so a work can
  // return this call directly.
  badCommandLine = true;
  error = "usage: " + usage + (fault.empty() ? "" : " (" + fault + ")");
  return false;
}

std::string VxCrustRun::OutputPath(const std::string& name) const {
  if (folder.empty() || (!name.empty() && name[0] == '/')) return name;
  return (std::filesystem::path(folder) / name).string();
}

bool VxCrustRun::WriteOutput(const std::string& name, const std::string& input, const VxCrustMesh& mesh,
                             std::string& error) const {
  const std::string path = OutputPath(name);
  // Has to come before the write, which would replace the file. The input is compared by its
  // resolved path, not by the name given on the command line.
  if (SameFile(path, input)) {
    error = "the output " + name + " would replace the input";
    return false;
  }
  return VxWriteCrustOff(path, mesh, error);
}

int VxRunCrustProgram(const char* programName, const std::vector<std::string>& args, const std::string& folder,
                      std::string_view valueOptions, std::string_view flagOptions, const VxCrustWork& work,
                      std::ostream& out, std::ostream& err) {
  VxCrustReporter report(out);
  // Hands the status back unchanged, so each failing path can return this call and sends one abort
  // message.
  auto fail = [&](const std::string& error, int status) {
    err << programName << ": " << error << '\n' << std::flush;
    report.Abort();
    return status;
  };
  switch (ReadTestMode()) {
    case TestMode::None: break;
    case TestMode::Fail: report.Progress(0); return fail("failing as VEXACRUST_TEST_MODE asks", VX_CRUST_FAILED);
    case TestMode::Silent: return VX_CRUST_OK;
    case TestMode::Hang:
      report.Progress(0);
      // pause returns after a handled signal, so the loop goes back to waiting.
      for (;;) pause();
    case TestMode::Crash:
      report.Progress(0);
      // Restores the default action, so that no handler installed earlier catches the signal
      // raised next.
      std::signal(SIGSEGV, SIG_DFL);
      std::raise(SIGSEGV);
      // Reached only if the signal did not end the process, for instance because it is blocked.
      return VX_CRUST_FAILED;
    case TestMode::Slow:
      // Stays below the 10 that both works here report first, so the percentages still rise when
      // the normal run follows.
      for (int p = 0; p < 10; ++p) {
        report.Progress(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      break;
    case TestMode::Unknown: return fail("unknown VEXACRUST_TEST_MODE", VX_CRUST_USAGE);
  }
  VxCrustRun run{VxCrustArguments(), folder, report, err};
  std::string error;
  if (!run.args.Parse(args, valueOptions, flagOptions, error)) return fail(error, VX_CRUST_USAGE);
  try {
    if (!work(run, error)) return fail(error, run.badCommandLine ? VX_CRUST_USAGE : VX_CRUST_FAILED);
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so its handler has to stand before the general one.
    return fail("not enough memory", VX_CRUST_FAILED);
  } catch (const std::exception& e) {
    return fail(e.what(), VX_CRUST_FAILED);
  }
  // Sent only after the work has returned true, which for both works here means the output is
  // written.
  report.Progress(100);
  report.EndOk();
  return VX_CRUST_OK;
}

namespace {

// The -i input read as OFF.
bool ReadOffInput(VxCrustRun& run, VxCrustMesh& mesh, std::string& input, std::string& error) {
  // The caller keeps the resolved path, since WriteOutput needs it to refuse replacing the input.
  input = run.FindInput(run.args.Value('i'), error);
  if (input.empty()) return false;
  if (!VxReadCrustOff(input, mesh, error)) {
    error = run.args.Value('i') + ": " + error;
    return false;
  }
  // A file that reads well but has no triangle fails here, so the works below start with at least
  // one.
  if (mesh.triangles.empty()) {
    error = run.args.Value('i') + " holds no triangle";
    return false;
  }
  return true;
}

bool Simplify(VxCrustRun& run, std::string& error) {
  const char* usage = "VexaSimplify -i INPUT.off -o OUTPUT [-n REDUCTION] [-r TOLERANCE] [-h N]";
  if (!run.args.Has('i') || !run.args.Has('o')) return run.Usage(usage, "", error);
  VxCrustSimplifySettings settings;
  std::string fault;
  // The fallback is passed by value, so the setting can serve as both default and target. The
  // first bad option ends the test, and its fault goes into the usage text.
  if (!run.args.Positive('n', settings.reduction, settings.reduction, fault) ||
      !run.args.Positive('r', settings.tolerance, settings.tolerance, fault))
    return run.Usage(usage, fault, error);
  run.report.Progress(10);
  VxCrustMesh mesh;
  std::string input;
  if (!ReadOffInput(run, mesh, input, error)) return false;
  run.report.Progress(40);
  // Taken now because the simplification changes the mesh in place.
  const size_t before = mesh.triangles.size();
  const VxCrustSimplifyResult result = VxSimplifyCrustMesh(mesh, settings);
  run.log << "VexaSimplify: " << before << " triangles, "
          << (result.copied ? "copied" : std::to_string(result.collapses) + " vertices removed") << ", "
          << mesh.triangles.size() << " triangles written\n";
  run.report.Progress(80);
  return run.WriteOutput(run.args.Value('o'), input, mesh, error);
}

bool Orient(VxCrustRun& run, std::string& error) {
  if (!run.args.Has('i') || !run.args.Has('o'))
    return run.Usage("VexaCrustOrient -i INPUT.off -o OUTPUT.off [-h N]", "", error);
  run.report.Progress(10);
  VxCrustMesh mesh;
  std::string input;
  if (!ReadOffInput(run, mesh, input, error)) return false;
  run.report.Progress(40);
  const VxCrustOrientCounts counts = VxOrientCrustMesh(mesh);
  run.log << "VexaCrustOrient: " << counts.parts << " parts, " << counts.closedParts << " closed, "
          << counts.flippedTriangles << " triangles turned";
  // Conflicts are only logged; the mesh is still written and the run can end with status 0.
  if (counts.conflicts) run.log << ", " << counts.conflicts << " edges that no winding fits";
  run.log << '\n';
  run.report.Progress(80);
  return run.WriteOutput(run.args.Value('o'), input, mesh, error);
}

}  // namespace

int VxSimplifyProgramMain(const std::vector<std::string>& args, const std::string& folder, std::ostream& out,
                          std::ostream& err) {
  // h is listed so that "-h N" parses along with its value, but Simplify does not read it.
  return VxRunCrustProgram("VexaSimplify", args, folder, "ionrh", "", Simplify, out, err);
}

int VxCrustOrientProgramMain(const std::vector<std::string>& args, const std::string& folder, std::ostream& out,
                             std::ostream& err) {
  // Without n and r in the list, those options are refused here as unknown.
  return VxRunCrustProgram("VexaCrustOrient", args, folder, "ioh", "", Orient, out, err);
}

std::vector<std::string> VxCrustArgs(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 to skip the program name; an argc of 0 gives an empty list.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}
