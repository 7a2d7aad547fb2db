/*
 * Opens and saves the host's drawing files. Opening reads the whole file, chooses the dump or the
 * DXF reader by the text's first characters, not the file extension, and replaces the host's
 * drawing only after reading has succeeded. Saving writes DXF, and saveHostDrawing surrounds it
 * with a Begin notice and then Complete or Abort. Failures are returned as false with a message
 * for the user.
 */
#include "cadhost/dxf/DrawingFiles.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cadhost/db/DrawingDump.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/dxf/DxfReader.h"
#include "cadhost/dxf/DxfWriter.h"
#include "cadhost/editor/Editor.h"
#include "core/base/VxAtomicSave.h"

namespace cadhost {

namespace {

bool readWhole(const std::string& path, std::string& text) {
  std::error_code ec;
  // On some platforms a directory can be opened as a stream, so it is turned away first. The
  // error_code overload reports a failed query without throwing.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = std::move(all).str();
  return !in.bad();
}

// The view and UCS of the editor that shows the drawing (the defaults for
// a drawing no editor shows).
dxf::DrawingView editorView(const AcDbDatabase& drawing) {
  dxf::DrawingView view;
  Host* host = Host::current();
  if (!host || &host->drawing() != &drawing) return view;
  const ViewportRecord& v = host->editor().viewport();
  view.position = v.position;
  view.target = v.target;
  view.up = v.up;
  view.width = v.width;
  view.height = v.height;
  AcGeVector3d z;
  host->editor().ucs().getCoordSystem(view.ucsOrigin, view.ucsX, view.ucsY, z);
  return view;
}

void showView(Host& host, const dxf::DxfReadResult& result) {
  Editor& editor = host.editor();
  if (result.hasView) {
    ViewportRecord& v = editor.viewport();
    v.position = result.view.position;
    v.target = result.view.target;
    v.up = result.view.up;
    v.width = result.view.width;
    v.height = result.view.height;
  }
  if (result.hasUcs) {
    const dxf::DrawingView& u = result.view;
    // Rebuilds the axes at unit length and right angles: x keeps its direction, z is the normal of
    // x and ucsY, and y is recomputed as z cross x. For x (2,0,0) and y (1,1,0), x becomes
    // (1,0,0), z (0,0,1) and y (0,1,0).
    const AcGeVector3d x = u.ucsX.isZeroLength() ? AcGeVector3d::kXAxis : u.ucsX.normal();
    AcGeVector3d z = x.crossProduct(u.ucsY);
    z = z.isZeroLength() ? AcGeVector3d::kZAxis : z.normal();
    editor.setUcs(AcGeMatrix3d().setCoordSystem(u.ucsOrigin, x, z.crossProduct(x), z));
  }
}

}  // namespace

std::string drawingName(const Host& host) { return host.fileName().empty() ? kNewDrawingName : host.fileName(); }

bool openDrawingFile(Host& host, const std::string& path, std::string& message) {
  std::string text;
  if (!readWhole(path, text)) {
    message = "Kann " + path + " nicht öffnen";
    return false;
  }
  std::unique_ptr<AcDbDatabase> drawing;
  if (text.starts_with("cadhost-dump 1")) {
    std::string error;
    drawing = readDump(text, error);
    if (!drawing) {
      message = "Kann " + path + " nicht öffnen: " + error;
      return false;
    }
  } else {
    dxf::DxfReadResult result = dxf::readDxf(text, std::filesystem::path(path).parent_path().string());
    if (result.status == dxf::DxfReadResult::kUnsupported) {
      message = "Dateiformat nicht unterstützt: " + path;
      return false;
    }
    if (result.status != dxf::DxfReadResult::kOk) {
      message = result.error;
      return false;
    }
    // What the host does not model is kept, so the drawing keeps its
    // file name and a save writes it back.
    host.replaceDrawing(std::move(result.drawing), path);
    // Only the drawing was moved out of result, so its view and UCS can still be read here, now
    // that the new drawing is in place.
    showView(host, result);
    return true;
  }
  host.replaceDrawing(std::move(drawing), path);
  return true;
}

bool saveDrawingFile(const AcDbDatabase& drawing, const std::string& path, std::string& message) {
  // The complete text is built in memory before the target file is involved.
  const dxf::DxfWriteResult result = dxf::writeDxf(drawing, editorView(drawing));
  // An empty path counts as a failed save without any file access. The callback returns the
  // stream's state, so a failed write reaches VxSaveFileAtomic.
  const bool written = !path.empty() && VxSaveFileAtomic(path, [&](std::ostream& out) {
    out.write(result.text.data(), static_cast<std::streamsize>(result.text.size()));
    return static_cast<bool>(out);
  });
  // A true result can still come with a message: objects that could not be written only cause a
  // warning. When everything was written, message keeps whatever the caller had in it.
  if (!written)
    message = "Kann " + path + " nicht speichern";
  else if (result.unwritten > 0)
    message =
        "Warnung: " + std::to_string(result.unwritten) + " Objekte nicht unterstützter Art wurden nicht gespeichert.";
  return written;
}

bool saveHostDrawing(Host& host, const std::string& path, std::string& message) {
  AcDbDatabase& drawing = host.drawing();
  Editor& editor = host.editor();
  editor.notifySave(Editor::SaveEvent::Begin, drawing, path);
  if (!saveDrawingFile(drawing, path, message)) {
    editor.notifySave(Editor::SaveEvent::Abort, drawing, path);
    return false;
  }
  // The host and the drawing both take the new name only after a successful save, so an aborted
  // one leaves the old name in force. Both are set before the Complete notice goes out.
  host.setFileName(path);
  ObjectAccess::impl(drawing).fileName = path;
  editor.notifySave(Editor::SaveEvent::Complete, drawing, path);
  return true;
}

}  // namespace cadhost
