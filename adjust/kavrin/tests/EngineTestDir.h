/*
 * Creates a fresh temporary directory in the constructor and deletes it with its files in the
 * destructor, so a test can hand the path to the engine and check the leftovers afterwards. Write,
 * Read, Exists and Size build their paths through File from the one stored path, and both Names
 * and the clean-up list the directory through ListDir. WriteInput puts a whole input set on disk,
 * while ParameterFile just returns text that a caller can edit before writing it.
 */
#pragma once
// A private engine directory for one test, with helpers to write the
// engine's input files and to look at what a run left behind.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

class EngineTestDir {
 public:
  EngineTestDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp needs the six X at the end of
    // the pattern.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavrin-XXXXXX";
    // mkdtemp fills in the X in place, so pattern then holds the real name. On failure path_ is
    // empty.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~EngineTestDir() { RemoveAll(path_); }
  // The object owns its directory: a copy going out of scope would delete it under the other one.
  EngineTestDir(const EngineTestDir&) = delete;
  EngineTestDir& operator=(const EngineTestDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& content) const {
    // Binary mode keeps CRLF and LF as given, which the tests of line ends rely on; an existing
    // file is replaced.
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string; use Exists to tell the two apart.
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return ::access(File(name).c_str(), F_OK) == 0; }
  long Size(const std::string& name) const {
    // Opened at the end, the stream position is the size in bytes. The -1 for a missing file keeps
    // it distinct from 0 for an empty one.
    std::ifstream in(File(name), std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
  }
  std::set<std::string> Names() const { return ListDir(path_); }

  static std::set<std::string> ListDir(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.insert(n);
      }
      ::closedir(d);
    }
    return names;
  }

  // A complete, consistent input set as the input writer writes it (CRLF
  // by default): two photos of a wall of 20 control points, no noise; job
  // values MAXI 5, SEBI 0.003, SEOX 0.01, SEOY 0.02, SEOZ 0.03.
  InputLayout WriteInput(bool crlf = true) const {
    Noise noise(7);
    Scene scene = SmallPair(noise);
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(scene.points.size()); ++i) all.push_back(i);
    SetControl(scene, all, 123);
    scene.job.maxi = 5;
    scene.job.sebi = 0.003;
    scene.job.seo[0] = 0.01;
    scene.job.seo[1] = 0.02;
    scene.job.seo[2] = 0.03;
    InputLayout layout;
    InputOptions options;
    options.crlf = crlf;
    WriteInputFiles(scene, path_, layout, options);
    return layout;
  }

  // A parameter file of a small block, as the input writer writes it.
  static std::string ParameterFile(const std::string& eol = "\r\n") {
    // The keyword tests look up fields by their exact text, such as NSAP, nine blanks and 0, so a
    // change of spacing here breaks their replacements.
    return "NBLD         2          Number of Photos" + eol + "NBPP         2          Max Number of Photos per Point" +
           eol + "NOPP         2          Max Number of Og per Point" + eol + "BAND        12          Bandwidth" +
           eol + "NSAP         0          Calibration Parameters" + eol +
           "NPTP         0          Number of Point Parameters" + eol +
           "NWGP         7          Number of Weight Groups" + eol + "WGRP         1     1.0     0.0     0.0" + eol +
           "WGRP         2     0.0     1.0     0.0" + eol + "WGRP        12     1.0     1.0     0.0" + eol +
           "WGRP         3     0.0     0.0     1.0" + eol + "WGRP        13     1.0     0.0     1.0" + eol +
           "WGRP        23     0.0     1.0     1.0" + eol + "WGRP       123     1.0     1.0     1.0" + eol +
           "CTLT         1          Co-ordinate System Type" + eol + "MSSX        1000.500    Block Mass Center" + eol +
           "MSSY        2000.250    Block Mass Center" + eol + "MSSZ         -10.125    Block Mass Center" + eol;
  }

 private:
  static void RemoveAll(const std::string& dir) {
    if (dir.empty()) return;
    // unlink takes away a symbolic link without touching its target, but not a subdirectory; a
    // test that makes one has to remove it itself.
    for (const std::string& n : ListDir(dir)) ::unlink((dir + "/" + n).c_str());
    ::rmdir(dir.c_str());
  }
  std::string path_;
};

}  // namespace kavrin_test
