#pragma once
// Rules of the folder browser that need no dialog.

#include <QString>

// The initial folder as the browser selects it: trailing blanks trimmed and
// one trailing "\" or "/" removed.
QString VxTrimInitialFolder(const QString& folder);

// Whether path is folder or lies below it (both absolute; compared after
// cleaning, case-sensitively, whole name parts only).
bool VxIsInFolder(const QString& path, const QString& folder);
