// Damaged engine input: every input file cut inside a number, values that
// are not finite or too large, accuracies given as nan and impossible
// sizes end the run with a code, and the input-error text names the file
// and the line.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/common/ResultText.h"
#include "adjust/kavrin/Kavrin.h"
#include "adjust/kavrin/tests/EngineTestDir.h"

namespace {

using kavrin_test::EngineTestDir;

// A final piece of text without a line end still counts as a line, and a closing line end adds no
// empty line: "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each line gets a line end, the last one too, so a file split and joined again is closed properly
// even if it was not before. CutInside has to take that end off again.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The number (from 1) of the first line of the file that begins with key.
int LineOf(const EngineTestDir& dir, const std::string& file, const std::string& key) {
  const std::vector<std::string> lines = SplitLines(dir.Read(file));
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(key, 0) == 0) return static_cast<int>(i) + 1;
  // Lines count from 1, so 0 can only mean that no line begins with key.
  return 0;
}

// The file ends inside the last number of line n: its last two characters
// and everything after them are gone, so the number left is shorter but
// still a number.
void CutInside(const EngineTestDir& dir, const std::string& file, int n) {
  // The file must have at least n lines, because resize would otherwise append empty ones instead
  // of cutting.
  std::vector<std::string> lines = SplitLines(dir.Read(file));
  lines.resize(static_cast<std::size_t>(n));
  std::string text = JoinLines(lines);
  // Three characters go: the line end that JoinLines added and the last two of the number. A line
  // ending in "0.125" ends in "0.1" afterwards, with no line end.
  text.resize(text.size() - 3);
  dir.Write(file, text);
}

// Line n with the columns from … to (from 1) replaced by the text,
// right-aligned.
void SetColumns(const EngineTestDir& dir, const std::string& file, int n, std::size_t from, std::size_t to,
                const std::string& value) {
  std::vector<std::string> lines = SplitLines(dir.Read(file));
  std::string& line = lines[static_cast<std::size_t>(n - 1)];
  // Both columns are inclusive, so 18 to 27 is a field of 10 characters.
  const std::size_t width = to - from + 1;
  // The value may not be longer than the field, since width - value.size() is unsigned and would
  // wrap. "1.0e13" in a field of 10 gets four blanks in front, so the columns after it keep their
  // places.
  line.replace(from - 1, width, std::string(width - value.size(), ' ') + value);
  dir.Write(file, JoinLines(lines));
}

// The line that begins with key becomes the given line.
void SetLine(const EngineTestDir& dir, const std::string& file, const std::string& key, const std::string& line) {
  // Every line that begins with key is replaced. The new line has to begin with the same key if
  // LineOf is to find it afterwards, as the cases below do.
  std::vector<std::string> lines = SplitLines(dir.Read(file));
  for (std::string& l : lines)
    if (l.rfind(key, 0) == 0) l = line;
  dir.Write(file, JoinLines(lines));
}

// Removes all lines that begin with key and keeps the others in order; without a match the lines
// stay as they are.
void DropLine(const EngineTestDir& dir, const std::string& file, const std::string& key) {
  std::vector<std::string> lines = SplitLines(dir.Read(file));
  std::vector<std::string> kept;
  for (const std::string& l : lines)
    if (l.rfind(key, 0) != 0) kept.push_back(l);
  dir.Write(file, JoinLines(kept));
}

int LineCount(const EngineTestDir& dir, const std::string& file) {
  return static_cast<int>(SplitLines(dir.Read(file)).size());
}

TEST(DamagedInput, EndsTheRunWithTheFileAndTheLine) {
  struct Case {
    const char* what;
    // Damages the files of the directory; returns the line the text names.
    std::function<int(const EngineTestDir&)> damage;
    // The code goes with the damaged file: 115 for KAVRIN.IMS, 116 for KAVRIN.GPS, 118 for
    // KAVRIN.JCP and 119 for KAVRIN.PAR. The last case expects 3 instead, as its value is readable
    // but asks for too many cameras.
    int code;
    const char* text;  // the input-error text after "<file> line <n>: "
    const char* file;
  };
  const Case cases[] = {
      {"observations cut inside the y of a middle line",
       [](const EngineTestDir& d) {
         // Counted before the cut, since the file has only n lines afterwards.
         const int n = LineCount(d, "KAVRIN.IMS") / 2;
         CutInside(d, "KAVRIN.IMS", n);
         return n;
       },
       115, "the last line has no line end (the file is cut)", "KAVRIN.IMS"},
      {"observations: last line without its line end",
       [](const EngineTestDir& d) {
         // Only the last character goes, so the values of the line stay complete and the missing
         // line end alone must stop the run. LineCount still counts that line.
         std::string text = d.Read("KAVRIN.IMS");
         text.pop_back();
         d.Write("KAVRIN.IMS", text);
         return LineCount(d, "KAVRIN.IMS");
       },
       115, "the last line has no line end (the file is cut)", "KAVRIN.IMS"},
      {"observation x of 1e13",
       [](const EngineTestDir& d) {
         SetColumns(d, "KAVRIN.IMS", 3, 18, 27, "1.0e13");
         return 3;
       },
       115, "x (columns 18-27) lies beyond 1e12", "KAVRIN.IMS"},
      {"observation y nan",
       [](const EngineTestDir& d) {
         // The C library's strtod accepts "nan", so a plain conversion would let it through; the
         // expected text treats it like a blank field.
         SetColumns(d, "KAVRIN.IMS", 2, 28, 37, "nan");
         return 2;
       },
       115, "y (columns 28-37) is blank or not a number", "KAVRIN.IMS"},
      {"points cut inside the Z of a middle line",
       [](const EngineTestDir& d) {
         const int n = LineCount(d, "KAVRIN.GPS") / 2;
         CutInside(d, "KAVRIN.GPS", n);
         return n;
       },
       116, "the last line has no line end (the file is cut)", "KAVRIN.GPS"},
      {"control Z of 1.e300",
       [](const EngineTestDir& d) {
         // 1.e300 fits in a double and fails on the range, whereas 1e999 in the next case
         // overflows a double and is reported as not a number.
         SetColumns(d, "KAVRIN.GPS", 4, 48, 62, "1.e300");
         return 4;
       },
       116, "Z (columns 48-62) lies beyond 1e12", "KAVRIN.GPS"},
      {"control X of 1e999",
       [](const EngineTestDir& d) {
         SetColumns(d, "KAVRIN.GPS", 2, 18, 32, "1e999");
         return 2;
       },
       116, "X (columns 18-32) is blank or not a number", "KAVRIN.GPS"},
      {"image accuracy nan",
       [](const EngineTestDir& d) {
         SetLine(d, "KAVRIN.JCP", "SEBI", "SEBI nan");
         return LineOf(d, "KAVRIN.JCP", "SEBI");
       },
       118, "SEBI value \"nan\" is not a number", "KAVRIN.JCP"},
      {"control accuracy nan",
       [](const EngineTestDir& d) {
         SetLine(d, "KAVRIN.JCP", "SEOX", "SEOX NaN");
         return LineOf(d, "KAVRIN.JCP", "SEOX");
       },
       118, "SEOX value \"NaN\" is not a number", "KAVRIN.JCP"},
      {"control accuracy without a value",
       [](const EngineTestDir& d) {
         // The keyword is there but empty, which gives 118; a keyword that is absent altogether
         // gives 75, as the last test checks.
         SetLine(d, "KAVRIN.JCP", "SEOZ", "SEOZ");
         return LineOf(d, "KAVRIN.JCP", "SEOZ");
       },
       118, "SEOZ has no value", "KAVRIN.JCP"},
      {"job control cut inside SEOY",
       [](const EngineTestDir& d) {
         const int n = LineOf(d, "KAVRIN.JCP", "SEOY");
         CutInside(d, "KAVRIN.JCP", n);
         return n;
       },
       118, "the last line has no line end (the file is cut)", "KAVRIN.JCP"},
      {"parameter value not a number",
       [](const EngineTestDir& d) {
         // A conversion that stops at the first wrong character would read 2 here, so the whole
         // value has to be checked.
         SetLine(d, "KAVRIN.PAR", "NOPP", "NOPP        2x");
         return LineOf(d, "KAVRIN.PAR", "NOPP");
       },
       119, "NOPP value \"2x\" is not a whole number", "KAVRIN.PAR"},
      {"negative NPTP",
       [](const EngineTestDir& d) {
         SetLine(d, "KAVRIN.PAR", "NPTP", "NPTP        -3          Number of Point Parameters");
         return LineOf(d, "KAVRIN.PAR", "NPTP");
       },
       119, "NPTP -3 is negative", "KAVRIN.PAR"},
      {"weight factor nan",
       [](const EngineTestDir& d) {
         // The key includes the blanks and the number, so that only this WGRP line is replaced.
         // The right-aligned "WGRP        12" used further down does not match it.
         SetLine(d, "KAVRIN.PAR", "WGRP       123", "WGRP       123     1.0     nan     1.0");
         return LineOf(d, "KAVRIN.PAR", "WGRP       123");
       },
       119, "WGRP value \"nan\" is not a number", "KAVRIN.PAR"},
      {"mass centre beyond 1e12",
       [](const EngineTestDir& d) {
         SetLine(d, "KAVRIN.PAR", "MSSY", "MSSY   1e13");
         return LineOf(d, "KAVRIN.PAR", "MSSY");
       },
       119, "MSSY value 1e13 lies beyond 1e12", "KAVRIN.PAR"},
      {"parameters cut inside a weight factor",
       [](const EngineTestDir& d) {
         const int n = LineOf(d, "KAVRIN.PAR", "WGRP        12");
         CutInside(d, "KAVRIN.PAR", n);
         return n;
       },
       119, "the last line has no line end (the file is cut)", "KAVRIN.PAR"},
      {"two cameras to calibrate",
       [](const EngineTestDir& d) {
         SetLine(d, "KAVRIN.PAR", "NSAP", "NSAP         2          Calibration Parameters");
         return LineOf(d, "KAVRIN.PAR", "NSAP");
       },
       3, "NSAP 2: the engine calibrates one camera at most", "KAVRIN.PAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineTestDir dir;
    dir.WriteInput(false);
    // The damage needs the written files and must come before the run, which leaves only the job
    // control file to look at.
    const int line = c.damage(dir);
    kavrin::RunOptions options;
    options.engineDirectory = dir.Path();
    kavrin::RunReport report;
    EXPECT_EQ(kavrin::Run(options, &report), c.code);
    EXPECT_EQ(report.inputErrorText, std::string(c.file) + " line " + std::to_string(line) + ": " + c.text);
    // The string is the text for an unknown code, so each code expected here must have a text of
    // its own.
    EXPECT_STRNE(kavrin::ResultText(c.code), "?|!! Unkown Error ?|!!");
    // Nothing of the run is left but the job control file.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
  }
}

// A photo record whose projection centre or rotation is not finite or lies
// beyond 1e12 names its record.
TEST(DamagedInput, PhotoRecordsWithValuesBeyondRange) {
  const struct {
    const char* what;
    std::size_t offset;  // in the record: X0 at 42, the rotation from 90
    double value;
    const char* text;
  } cases[] = {
      {"projection centre 1e300", 42, 1e300, "the projection centre is not finite or lies beyond 1e12"},
      {"rotation nan", 98, std::numeric_limits<double>::quiet_NaN(), "the rotation matrix is not finite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineTestDir dir;
    dir.WriteInput(false);
    std::string records = dir.Read("KAVRIN.OR");
    // Records are 234 bytes long, so record 2 begins at byte 234 and its X0 lies at 234 + 42 =
    // 276. That is no multiple of 8, hence memcpy rather than a write through a double pointer.
    std::memcpy(records.data() + 234 + c.offset, &c.value, sizeof c.value);  // record 2
    dir.Write("KAVRIN.OR", records);
    kavrin::RunOptions options;
    options.engineDirectory = dir.Path();
    kavrin::RunReport report;
    EXPECT_EQ(kavrin::Run(options, &report), 121);
    // This file has records instead of lines, so the text counts records, from 1.
    EXPECT_EQ(report.inputErrorText, std::string("KAVRIN.OR record 2: ") + c.text);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
  }
}

// A keyword that is not there names the file it is missing from.
TEST(DamagedInput, MissingKeywordNamesItsFile) {
  const struct {
    const char* file;
    const char* key;
  } cases[] = {{"KAVRIN.PAR", "NPTP"}, {"KAVRIN.JCP", "SEOY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EngineTestDir dir;
    dir.WriteInput(false);
    DropLine(dir, c.file, c.key);
    kavrin::RunOptions options;
    options.engineDirectory = dir.Path();
    kavrin::RunReport report;
    // Both files give the same code, so only the text tells which one lacks the keyword. It has no
    // line number, as there is no line to point at.
    EXPECT_EQ(kavrin::Run(options, &report), 75);
    EXPECT_EQ(report.inputErrorText, std::string(c.file) + ": " + c.key + " is missing");
  }
}

}  // namespace
