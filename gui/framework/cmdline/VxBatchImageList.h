#pragma once
// The image files of a batch run from its "imagefiles" values, in order:
//  - a value with "*" or "?" is a file pattern; its matches keep the
//    pattern's folder and come in byte order of their names;
//  - a value ending in ".txt" (any case) is a list file: one image per line,
//    CR/LF dropped, blank lines skipped; a relative line is tried against
//    the working directory, then against the list's folder; a line longer
//    than 1000 characters is reported and skipped, not cut;
//  - any other value is taken as it is.
// What is skipped is reported (a pattern without matches, an unreadable
// list, an overlong line) and sets `skipped`.

#include <string>
#include <vector>

struct VxBatchImageList {
  std::vector<std::string> files;
  std::vector<std::string> reports;
  bool skipped = false;
};

VxBatchImageList VxExpandImageArguments(const std::vector<std::string>& values);
