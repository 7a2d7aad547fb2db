#pragma once
// Reads an ASCII drawing exchange file (releases 12 to 2018) into a new
// drawing. Files before release 2007 are decoded by their $DWGCODEPAGE
// (ANSI_1252 when there is none); "\U+XXXX" escapes become their
// characters. Binary files and DWG drawings are refused. A broken file
// gives no drawing and an error with the line of the trouble.

#include <memory>
#include <string>
#include <string_view>

class AcDbDatabase;

namespace cadhost::dxf {

struct DxfReadResult {
    enum Status { kOk, kBroken, kUnsupported };
    Status status = kBroken;
    std::unique_ptr<AcDbDatabase> drawing;
    // For kBroken: "DXF-Fehler in Zeile 12: reason".
    std::string error;
    // Entities and objects of kinds the host does not model, left out.
    int skipped = 0;
};

DxfReadResult readDxf(std::string_view text);

}  // namespace cadhost::dxf
