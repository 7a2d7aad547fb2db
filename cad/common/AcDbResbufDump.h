#pragma once
// Diagnostic dumps: result-buffer chains on the command line, into a file
// and into a text, and the entities of the model space.
//
// One line per buffer, chosen by its type code:
//   0-9, 1000, 1001, 5005         (%d . "text")
//   10-19, 210-239, 5009          (%d . %0.3f %0.3f %0.3f)
//   38-59, 5001                   (%d . %0.3f)
//   60-90, 5003                   (%d . %d)      (90, a 32-bit group, whole)
//   -1, -2                        (%d . <Entity name: %8lx>) with the low
//                                 32 bits of the object id
//   every other code              (%d . Unknown type)

#include <string>

#include "cadhost/arx/adsdef.h"

// Prints the title and "\n" when given, then one line per buffer ("const
// resbuf *eb = NULL\n" for a null chain), then an empty line. Returns 1.
int AcDbPrintResbufChain(const resbuf* chain, const char* title = nullptr);
// The same appended to a UTF-8 text file ("ep = NULL\n" for a null chain).
// Returns 1, or -1 (nothing written) when the file cannot be opened.
int AcDbWriteResbufChain(const resbuf* chain, const char* fileName, const char* title = nullptr);
// The line of one buffer into text (replacing it); returns the type code,
// or 5000 (text empty) for a null buffer.
int AcDbFormatResbuf(std::string& text, const resbuf* rb);

// Lists every model-space entity: "Object Id %lx, handle %s, class %-15s "
// and "AcDb::kForWrite: %d\n", 1 when the entity could be opened for write.
// Nothing when there is no model space to connect to.
void AcDbDumpModelSpace();
