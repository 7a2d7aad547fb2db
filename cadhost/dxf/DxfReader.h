#pragma once
// Reads an ASCII drawing exchange file (releases 12 to 2018) into a new
// drawing. Files before release 2007 are decoded by their $DWGCODEPAGE
// (ANSI_1252 when there is none); "\U+XXXX" escapes become their
// characters. Binary files and DWG drawings are refused. A broken file
// gives no drawing and an error with the line of the trouble. What the host
// does not model (unknown entities and objects, tables, classes, header
// variables, record details) is kept as it was read (KeptFileParts.h).

#include <memory>
#include <string>
#include <string_view>

#include "cadhost/dxf/DrawingView.h"

class AcDbDatabase;

namespace cadhost::dxf {

struct DxfReadResult {
  enum Status { kOk, kBroken, kUnsupported };
  Status status = kBroken;
  std::unique_ptr<AcDbDatabase> drawing;
  // For kBroken: "DXF-Fehler in Zeile 12: reason".
  std::string error;
  // The active viewport's view and the UCS, when the file has them.
  DrawingView view;
  bool hasView = false, hasUcs = false;
};

// drawingFolder: where relative image paths are looked for first.
DxfReadResult readDxf(std::string_view text, const std::string& drawingFolder = {});

}  // namespace cadhost::dxf
