#pragma once
// CVexaCommandLineInfo: the program's command line as a record. Plain C++:
// it is parsed from argv before the QApplication exists.
//
// Syntax: "-name" and "--name" are switches, compared case-insensitively;
// "/name" is a switch only when name is one of the switch words, any other
// word starting with "/" is a value (an absolute path). A value is taken by
// the pending value switch ("outfile", "coofile", ...); "imagefiles" stays
// pending and takes every further value. A value nothing takes is the
// project to open (*.pro or *.xml). The options QApplication itself reads
// ("-platform offscreen", "-style=fusion", ...) are skipped with their values.
// A switch the program does not know is ignored with a warning (m_Warnings).
//
//   CVexaCommandLineInfo info;
//   info.ParseCommandLine(argc, argv);
//   VxReadOptionFiles(info);            // VxCommandLineOptionFiles.h
//   for (warning : info.m_Warnings) fputs(warning...);
//   if (info.SyntaxStatus() != 0) { fputs(info.SyntaxError()...); exit 2 }

#include "gui/framework/cmdline/VxAutoOrientCmdLineParam.h"

#include <string>
#include <vector>

class CVexaCommandLineInfo {
 public:
  // The value switch waiting for its value.
  enum class Pending {
    None,
    CooFile,
    Command,
    ImageFiles,
    OutFile,
    Cpu,
    Density,
    StartImo,
    PixelError,
    Grid,
    RepeatUntil
  };

  // Something to tell the user once the application runs: a message box
  // (shown unless "noerror"; on stderr in unattended runs) or a log line.
  struct Report {
    bool box = true;
    std::string text;
  };

  // ---- the record
  std::vector<std::string> m_ImageFiles;    // values after "imagefiles"
  std::string m_CooFile;                    // value after "coofile"
  std::vector<std::string> m_CommandFiles;  // option files, values after "command"
  std::string m_OutFile;                    // value after "outfile"
  bool m_bHelp = false;
  bool m_bQuit = false;
  bool m_bBatch = false;      // a value of a batch option arrived
  bool m_bShowErrors = true;  // "noerror" clears it
  bool m_bOrientTarget = false;
  bool m_bCalibCamera = false;
  bool m_bAutoOrient = false;
  VxAutoOrientCmdLineParam m_AutoOrientParam;
  Pending m_Pending = Pending::None;
  std::string m_strFileName;  // the project named without a switch
  std::string m_QtPlatform;   // the value of Qt's "-platform", when given
  std::vector<Report> m_Reports;
  // Lines for stderr before the program starts ("Vx10: unknown switch -x
  // ignored"): what was skipped without failing the command line.
  std::vector<std::string> m_Warnings;
  // 3 when an option file was skipped, else 0 (the batch status starts here).
  int m_nInputStatus = 0;

  // One parameter: a switch name without its leading "-", "--" or "/", or a
  // value. `last` marks the last parameter of a line or of the command line.
  void ParseParam(const char* param, bool isSwitch, bool last);

  // Every argument after argv[0].
  void ParseCommandLine(int argc, const char* const* argv);
  // One word as written on the command line or in an option file.
  void ParseWord(const std::string& word, bool last);
  // Quoted words of option files are values whatever they start with.
  void ParseValueWord(const std::string& word, bool last);
  // Ends the parse: a value switch still waiting for its first value, and
  // -calibcamera without -orienttarget, are errors. Called once after the
  // option files were read.
  void FinishParse();
  // The file names of the record (project, outfile, coofile, images, grid)
  // made absolute against the current folder. Opening a project makes its
  // folder the current one, so the program calls this before: names stay
  // relative to the folder it was started in.
  void MakePathsAbsolute();

  // 0, or 2 for a syntax error; SyntaxError holds the first one's text
  // ("Vx10: switch -outfile needs a value (see -help)").
  int SyntaxStatus() const { return m_SyntaxError.empty() ? 0 : 2; }
  const std::string& SyntaxError() const { return m_SyntaxError; }

  // True when `name` (without prefix) is one of the program's switch words.
  static bool IsSwitchWord(const std::string& name);

 private:
  void TakeValue(const std::string& value);
  void SetPending(const std::string& written, Pending pending);
  void Fail(const std::string& text);

  std::string m_CurrentWord;  // the word being parsed, as written
  std::string m_PendingWord;  // the value switch as written
  bool m_bPendingTookValue = false;
  std::string m_SyntaxError;
};

// Integer as the C run-time's wide "atoi" reads it: leading blanks, an
// optional sign, digits up to the first other character ("4x" is 4, "x" is
// 0); saturates at the int range instead of overflowing.
int VxCmdLineToInt(const std::string& text);
// Floating-point number independent of the process locale; a decimal comma
// counts as a point ("0,5" is 0.5). Text without a leading number gives 0.
double VxCmdLineToDouble(const std::string& text);
