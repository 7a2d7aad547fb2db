#pragma once
// A computation's own text log file (orientation, bundle, rectification
// protocols). Opening appends to an existing file and begins a new section
// with a small header:
//
//   ////////...//// (132 slashes)
//   //  Wed Jun 30 21:49:08 1993
//   //  <the text written next continues here>
//
// The stream writes numbers in the C locale and lines end in LF.

#include <fstream>
#include <string>

class VxLogfile : public std::fstream {
 public:
  // Leaves the stream unopened.
  VxLogfile();
  // Opens (appends to) the file and writes the section header.
  explicit VxLogfile(const char* path);
  explicit VxLogfile(const std::string& path) : VxLogfile(path.c_str()) {}
  ~VxLogfile() override;

  // Begins a new section; the local time comes from the process clock.
  void WriteSmallHeader();

 protected:
  void OpenFile(const char* path);
};
