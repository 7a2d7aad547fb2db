/*
 * Runs a script against a drawing without a window and turns the outcome into an exit status. The
 * argument list first loses its profile option, then the rest is parsed into one options record.
 * The run checks its paths, loads the drawing, registers modules, prepares the profile, works the
 * input queue and only then writes the dump and the saved drawing. Messages about failures go to
 * the error stream, and a script failure outranks a failed output in the status. The two profile
 * helpers are also used by the window program.
 */
#include "cad/vxcad/VxCadProgram.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "cadhost/db/DrawingDump.h"
#include "cadhost/db/Host.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/RunFailures.h"
#include "cadhost/modules/ModuleManager.h"
#include "core/base/VxAtomicSave.h"

namespace {

constexpr const char* kUsage =
    "usage: VxCad [--profile acad|brx] [DRAWING]\n"
    "       VxCad --batch SCRIPT [--dump FILE] [--save FILE.dxf] [--profile acad|brx] [DRAWING]\n"
    "  without --batch  opens the window with the drawing\n"
    "  --batch SCRIPT  works the script (one token per line) without a window\n"
    "  --dump FILE     writes the drawing's text dump to FILE at the end\n"
    "  --save FILE     saves the drawing as a DXF file at the end\n"
    "  --profile NAME  the host VxCad stands for: acad (AutoCAD 2018, the default)\n"
    "                  or brx (BricsCAD V17); its commands are loaded on demand\n"
    "  DRAWING         the drawing to start from (a DXF file or a text dump)\n"
    "exit status: 0 ok, 2 usage, 3 script failure, 4 file error\n";

// An empty string means that the option was not given. After a successful parse the script is
// never empty, while the other three may be.
struct Options {
  std::string script, dump, save, drawing;
  cadhost::HostProfile profile = cadhost::HostProfile::Acad;
};

// Nothing for a command line that is not the batch form (err told why).
std::optional<Options> parse(std::vector<std::string> args, std::FILE* err) {
  Options o;
  // The profile option goes first, so the loop below never meets it and would otherwise refuse it
  // as unexpected.
  if (!VxCadTakeProfile(args, o.profile, err)) return std::nullopt;
  bool batch = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--batch" || a == "--dump" || a == "--save") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        std::fprintf(err, "VxCad: %s needs a file\n", a.c_str());
        return std::nullopt;
      }
      (a == "--batch" ? o.script : a == "--dump" ? o.dump : o.save) = args[++i];
      batch = batch || a == "--batch";
    } else if (a.starts_with("-") || !o.drawing.empty()) {
      std::fprintf(err, "VxCad: unexpected argument \"%s\"\n", a.c_str());
      return std::nullopt;
    } else
      o.drawing = a;
  }
  // Checked after the loop because options may come in any order: "--dump x --batch s" is as good
  // as the reverse.
  if (!batch) {
    std::fprintf(err, "VxCad: --dump and --save need --batch\n");
    return std::nullopt;
  }
  return o;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  // On Linux a stream can open a folder without an error, hence the separate test. An empty file
  // is no failure and gives an empty text.
  if (!in || std::filesystem::is_directory(path)) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

// The plain comparison catches equal names even when the file does not exist yet; equivalent()
// finds another spelling or a link to an existing file. With the error code it returns false for
// missing files instead of throwing. An empty b stands for a path not given and matches nothing.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !b.empty() && (a == b || std::filesystem::equivalent(a, b, ec));
}

int runBatch(const Options& o, std::FILE* out, std::FILE* err, const VxCadModuleRegistration& registerModules) {
  // These checks come before anything is read or written, so a refused command line leaves the
  // files as they were.
  for (const std::string* output : {&o.dump, &o.save})
    if (!output->empty() && (sameFile(*output, o.drawing) || sameFile(*output, o.script))) {
      std::fprintf(err, "VxCad: \"%s\" would write over an input\n", output->c_str());
      return kVxCadFileError;
    }
  if (!o.dump.empty() && sameFile(o.dump, o.save)) {
    std::fprintf(err, "VxCad: the dump and the saved drawing are one file \"%s\"\n", o.dump.c_str());
    return kVxCadUsage;
  }
  std::string script;
  if (!readFile(o.script, script)) {
    std::fprintf(err, "VxCad: cannot read the script \"%s\"\n", o.script.c_str());
    return kVxCadFileError;
  }
  // Whatever a plug-in shows with Qt stays off the screen.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // The platform variable has to be set before a plug-in can create the Qt application, which
  // reads it at that moment.
  cadhost::Host host;
  host.transcript().setEcho(out);
  if (!o.drawing.empty()) {
    std::string message;
    if (!cadhost::openDrawingFile(host, o.drawing, message)) {
      std::fprintf(err, "VxCad: cannot read the drawing \"%s\": %s\n", o.drawing.c_str(), message.c_str());
      return kVxCadFileError;
    }
    // A drawing can open and still come with a message; it is reported and the run goes on.
    if (!message.empty()) std::fprintf(err, "VxCad: %s\n", message.c_str());
  }
  // Calling an empty std::function would throw, so a caller may pass one to run without modules.
  if (registerModules) registerModules(host.modules());
  VxCadStartProfile(host, o.profile, err);

  cadhost::Editor& editor = host.editor();
  editor.queue().appendScript(script);
  editor.runQueue();
  // Collected before the outputs are written but reported after them: a failed script still leaves
  // its dump and saved drawing behind.
  const std::vector<std::string> failures = cadhost::takeRunFailures(editor, host.transcript().text(), false);

  int status = kVxCadOk;
  if (!o.dump.empty()) {
    const bool written = VxSaveFileAtomic(o.dump, [&](std::ostream& stream) {
      cadhost::writeDump(host.drawing(), stream);
      // Handing back the stream's state lets a write error in the dump reach the caller as a
      // failure.
      return static_cast<bool>(stream);
    });
    if (!written) {
      std::fprintf(err, "VxCad: cannot write the dump \"%s\"\n", o.dump.c_str());
      status = kVxCadFileError;
    }
  }
  if (!o.save.empty()) {
    std::string message;
    // Tried even if the dump failed; either failure alone gives the file error status.
    if (!cadhost::saveDrawingFile(host.drawing(), o.save, message)) status = kVxCadFileError;
    if (!message.empty()) std::fprintf(err, "VxCad: %s\n", message.c_str());
  }
  for (const std::string& f : failures) std::fprintf(err, "VxCad: %s\n", f.c_str());
  std::fflush(out);
  // A failing script whose dump could not be written either ends with 3, not 4.
  return failures.empty() ? status : kVxCadScriptFailed;
}

}  // namespace

bool VxCadTakeProfile(std::vector<std::string>& args, cadhost::HostProfile& profile, std::FILE* err) {
  // The index stays put after an erase because the next argument has moved into its place:
  // "--profile brx a.dxf" becomes "a.dxf" at index 0. When false is returned, earlier pairs have
  // already been removed and may have changed the profile.
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] != "--profile") {
      ++i;
      continue;
    }
    if (i + 1 >= args.size() || !cadhost::parseHostProfile(args[i + 1], profile)) {
      std::fprintf(err, "VxCad: --profile needs acad or brx\n");
      return false;
    }
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  return true;
}

void VxCadStartProfile(cadhost::Host& host, cadhost::HostProfile profile, std::FILE* err) {
  // A key that cannot be written is only reported; the demand-load stubs are registered in either
  // case.
  if (!cadhost::writeInstalledKey(profile, "VxCad"))
    std::fprintf(err, "VxCad: the host's key cannot be written into the key store\n");
  cadhost::registerDemandLoads(host, profile);
}

int VxCadMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
              const VxCadModuleRegistration& registerModules) {
  // Help counts only as the sole argument; beside others it goes to the parser, which refuses it
  // as unexpected.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, out);
    return kVxCadOk;
  }
  const std::optional<Options> options = parse(args, err);
  if (!options) {
    std::fputs(kUsage, err);
    return kVxCadUsage;
  }
  // A std::exception that escapes from the run becomes a script failure status, so that callers
  // such as the tests get a return value.
  try {
    return runBatch(*options, out, err, registerModules);
  } catch (const std::exception& e) {
    std::fprintf(err, "VxCad: %s\n", e.what());
    return kVxCadScriptFailed;
  }
}
