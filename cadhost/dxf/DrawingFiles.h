#pragma once
// The drawing's file: opening a drawing exchange file into the document
// (the open drawing is replaced only when the whole file reads) and saving
// the drawing atomically (a temporary file beside the target, renamed over
// it; a failure leaves the old file as it was).

#include <string>

class AcDbDatabase;

namespace cadhost {

class Host;

// The name of a drawing that has never been saved.
inline constexpr const char* kNewDrawingName = "Zeichnung1.dxf";

// The file name of the host's drawing, or kNewDrawingName.
std::string drawingName(const Host& host);

// Reads the file (a drawing exchange file, or the host's text dump) into a
// new drawing that replaces the host's. False with the message for the user
// ("Dateiformat nicht unterstützt: …", "DXF-Fehler in Zeile …: …", "Kann …
// nicht öffnen") and the open drawing untouched. Entities and objects the
// host does not model are kept and written back by a save.
bool openDrawingFile(Host& host, const std::string& path, std::string& message);

// Writes the drawing as a drawing exchange file. False with "Kann … nicht
// speichern" and the old file kept; true with a warning in message when
// kinds the writer does not know were left out.
bool saveDrawingFile(const AcDbDatabase& drawing, const std::string& path, std::string& message);

// Saves the host's drawing under path, which becomes its file name. The
// editor's reactors hear beginSave before the write, then saveComplete, or
// abortSave when the file cannot be written.
bool saveHostDrawing(Host& host, const std::string& path, std::string& message);

}  // namespace cadhost
