#pragma once
// Option files: more command-line words in a text file named after
// "command", read after the command line and before the application starts.
// Words are split at blanks and tabs; a word in double quotes may hold
// blanks and is always a value. Switches are written as on the command line
// ("-cpu 4" or "/CPU 4"). Option files named inside option files are read in
// their turn; a file already read (same canonical path) is skipped and
// logged, so a file naming itself ends. A file that cannot be opened is
// reported with the system's reason and skipped (input status 3).

#include <string>
#include <vector>

class CVexaCommandLineInfo;

struct VxOptionWord {
  std::string text;
  bool quoted = false;
};

// The words of one line (a CR before the line end already dropped).
std::vector<VxOptionWord> VxSplitOptionLine(const std::string& line);

// Reads every option file of info.m_CommandFiles into info.
void VxReadOptionFiles(CVexaCommandLineInfo& info);
