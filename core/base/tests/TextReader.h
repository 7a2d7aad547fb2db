#pragma once

// A keyword reader over a text held in memory, for the tests of block readers
// and writers. The name stands in the reader's error messages.

#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"

class TextReader : public VxReader {
 public:
  explicit TextReader(const std::string& text, const char* name = "memory.txt")
      : VxReader(std::make_unique<std::istringstream>(text), name) {}
};
