#pragma once
// Writes the engine's five input files from a synthetic scene: photos in
// the scene's order (record number = index + 1), distances after them, BAND
// from that order. Independent of the project's input writer.

#include "adjust/kavrin/tests/support/SceneKit.h"

#include <string>
#include <vector>

namespace kavrin_test {

struct InputOptions {
  bool crlf = true;  // line ends of the text files
};

// What the files hold, for checks against the engine.
struct InputLayout {
  std::vector<int> pointOrder;  // scene point indices in file order
  int nbld = 0, nbpp = 0, nopp = 0, band = 0, nsap = 0, nptp = 0;
  double mss[3] = {};
  int firstDistanceRecord = 0;
};

// The 12-character right-aligned name of a number.
std::string Name12(int number);

// Writes "KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR" and
// "KAVRIN.JCP" into dir. Returns false when a file cannot be written.
bool WriteInputFiles(const Scene& s, const std::string& dir, InputLayout& layout, const InputOptions& options = {});

// Writes one text file with the given lines and line ends.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, bool crlf);

}  // namespace kavrin_test
