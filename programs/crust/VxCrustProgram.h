#pragma once
// The frame the three reconstruction programs of the triangulation pipeline
// (VexaCrust, VexaSimplify, VexaCrustOrient) run in.
//
// Output: message lines on stdout (VxIpcMessage lines): any number of
// "VEXACRUST_MSG_PROGRESS <percent>" with rising percentages, then exactly
// one "VEXACRUST_MSG_ENDOK" (exit status 0) or "VEXACRUST_MSG_ERROR_ABORT"
// (exit status 1, 2 for a bad command line). The reason of a failure and a
// summary of the work go to stderr as text.
//
// Files: names on the command line are taken in the working folder. An
// input is opened by its name as given, else by a case-insensitive match of
// its file name in that folder ("Vertex.txt" finds "vertex.txt"). Outputs
// are written through a temporary file renamed over the target, so a failed
// run leaves no half-written file; an output that would replace the input
// is refused.
//
// Options are "-X value" (and "-p" alone); "-h N", the window handle of the
// caller on Windows, is accepted and ignored.
//
// Test hooks: the environment variable VEXACRUST_TEST_MODE, which production
// runs never set, changes the run before anything else happens:
//   fail    one progress line, then ERROR_ABORT, status 1;
//   silent  no message at all, status 0;
//   hang    one progress line, then waits until it is killed;
//   crash   one progress line, then dies of SIGSEGV;
//   slow    progress lines 0 ... 9 a tenth of a second apart, then the
//           normal run.
// Any other value is refused like a bad command line.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "programs/crust/VxCrustMesh.h"

enum VxCrustExit {
  VX_CRUST_OK = 0,
  VX_CRUST_FAILED = 1,  // bad input, no result, a file that cannot be written
  VX_CRUST_USAGE = 2,   // bad command line or test mode
};

// The message lines of one run.
class VxCrustReporter {
 public:
  explicit VxCrustReporter(std::ostream& out) : m_out(out) {}
  // A percentage (clamped to 0 ... 100 and never below the last one).
  void Progress(int percent);
  void EndOk();
  void Abort();

 private:
  void Line(const char* name, const std::vector<std::string>& fields);

  std::ostream& m_out;
  int m_last = 0;
};

// The options of a command line.
class VxCrustArguments {
 public:
  // valueOptions: the letters that take a value; flagOptions: those that
  // stand alone. False, with a text in error, for anything else.
  bool Parse(const std::vector<std::string>& args, std::string_view valueOptions, std::string_view flagOptions,
             std::string& error);
  bool Has(char option) const { return m_values.count(option) != 0; }
  // The value ("" for a flag or a missing option).
  std::string Value(char option) const;
  // The value as a finite number above 0; fallback when the option is
  // missing. False, with a text in error, for anything else.
  bool Positive(char option, double fallback, double& value, std::string& error) const;

 private:
  std::map<char, std::string> m_values;
};

// What a program's work gets.
struct VxCrustRun {
  VxCrustArguments args;
  std::string folder;  // the working folder ("" for the current one)
  VxCrustReporter& report;
  std::ostream& log;  // text for people (stderr)

  // The input path of a name (see above); "" with a text in error when
  // there is no such file.
  std::string FindInput(const std::string& name, std::string& error) const;
  // The path an output of that name is written to.
  std::string OutputPath(const std::string& name) const;
  // Marks the failure as one of the command line (exit status 2) and
  // returns false, with the usage and the fault in error.
  bool Usage(const std::string& usage, const std::string& fault, std::string& error);
  bool badCommandLine = false;

  // Writes the mesh as OFF to the output name, refusing to replace input.
  bool WriteOutput(const std::string& name, const std::string& input, const VxCrustMesh& mesh,
                   std::string& error) const;
};

using VxCrustWork = std::function<bool(VxCrustRun& run, std::string& error)>;

// Runs a program: the test mode, the command line, the work, the message
// lines. Returns the exit status. Exceptions of the work (memory) end in
// ERROR_ABORT like any failure.
int VxRunCrustProgram(const char* programName, const std::vector<std::string>& args, const std::string& folder,
                      std::string_view valueOptions, std::string_view flagOptions, const VxCrustWork& work,
                      std::ostream& out, std::ostream& err);

// The two programs that need no reconstruction (see VxCrustSimplify.h and
// VxCrustOrientation.h for what they do):
//   VexaSimplify -i polinfo.off -o simp_poles [-n 2.0] [-r 0.05] [-h N]
//     -n the reduction (aim at 1/n of the triangles), -r the tolerance in
//     mean edge lengths; writes the simplified mesh as OFF to the -o name;
//   VexaCrustOrient -i pc.off -o final.off [-h N]
//     writes the consistently oriented mesh (closed parts outward).
int VxSimplifyProgramMain(const std::vector<std::string>& args, const std::string& folder, std::ostream& out,
                          std::ostream& err);
int VxCrustOrientProgramMain(const std::vector<std::string>& args, const std::string& folder, std::ostream& out,
                             std::ostream& err);

// The arguments of main without the program name.
std::vector<std::string> VxCrustArgs(int argc, const char* const* argv);
