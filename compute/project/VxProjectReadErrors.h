#pragma once
// The syntax errors met while a project file was read, kept for the
// reader's caller (the GUI shows them): VxProject::Read of a project file
// replaces the list of the calling thread, which holds it until the next
// read on that thread.

#include "core/base/VxParser.h"

#include <vector>

// One error: its line and cause.
struct VxProjectReadError {
  int line = 0;
  eVxParserStatus status = ParserStatusOK;
  eVxParserDetail detail = ParserDetailNone;
};

// The errors of the last project file read on this thread, in the order met.
const std::vector<VxProjectReadError>& VxLastProjectReadErrors();
// The reader's side: the list of the file just read.
void VxSetLastProjectReadErrors(std::vector<VxProjectReadError> errors);
