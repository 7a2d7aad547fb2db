/*
 * Looks up the German format of a message id, fills in the arguments and hands the finished text
 * to the sink in one call. Without a sink both print functions return before they touch the
 * arguments.
 */
#include "cad/surface/VxSurfaceMessages.h"

#include <cstdarg>

#include "core/base/VxFormatText.h"

// The arguments given to VxSurfacePrint must match these placeholders in number and type:
// VxStrFaceTooFewPoints takes two ints, VxStrCannotReadFile a C string. Changing a placeholder
// means changing its callers too.
const char* VxSurfaceString(int id) noexcept {
  switch (id) {
    case VxStrSelectBoundary: return "Selektiere Oberflächenbegrenzungselemente:\n";
    case VxStrTriangulatePoints: return "\nTrianguliere %d Punkte.";
    case VxStrVertexCount: return "Anzahl Vertexe: %d";
    case VxStrFaceCount: return "Anzahl Faces:   %d";
    case VxStrFaceTooFewPoints: return "WARNUNG: Fläche %d: %d Scheitelpunkte\n";
    case VxStrGetFaceError: return "FEHLER: GetFace(%d)\n";
    case VxStrInvalidOffFile: return "FEHLER: Keine gültige OFF Datei\n";
    case VxStrInvalidPlyFile: return "FEHLER: Keine gültige PLY Datei\n";
    case VxStrPointFileLineError: return "Fehler in Zeile %d\n";
    case VxStrPointCount: return "Anzahl Punkte: %d\n";
    case VxStrCannotReadFile: return "Kann Datei %s nicht lesen\n";
    default: return "";
  }
}

void VxSurfacePrint(VxSurfaceMessageSink* sink, int id, ...) {
  if (!sink) return;
  va_list args;
  va_start(args, id);
  const std::string text = VxVFormatText(VxSurfaceString(id), args);
  va_end(args);
  sink->Message(id, text);
}

void VxSurfacePrintText(VxSurfaceMessageSink* sink, const char* format, ...) {
  if (!sink) return;
  va_list args;
  va_start(args, format);
  const std::string text = VxVFormatText(format, args);
  va_end(args);
  sink->Message(VxStrNone, text);
}
