#pragma once
// What the user is told about a project file that could be read only in
// part: one message with each error's line and cause in words, and the
// title mark of such a project, which is kept from being saved over its
// damaged file.

#include "compute/project/VxProjectReadErrors.h"

#include <QString>
#include <QStringList>

#include <vector>

// The cause of one error in words ("die Datei endet mitten in einem Block").
QString VxReadErrorCause(const VxProjectReadError& error);

// The message about the file: its name, one line per error ("Zeile 133:
// ...", at most kMaxListedErrors, then how many more), the errors of its
// side files (point files) when allErrors counts more than the list, and
// that the project is open read-only until it is saved under a new name.
QString VxDamagedProjectMessage(const QString& path, const std::vector<VxProjectReadError>& errors, int allErrors);
inline constexpr int kMaxListedErrors = 10;

// The same errors for the log, in the message's words: a line naming the
// file, then one "Zeile N: ..." line per error (all of them).
QStringList VxDamagedProjectLogLines(const QString& path, const std::vector<VxProjectReadError>& errors);

// Appended to the window title of such a project.
QString VxReadOnlyTitleMark();
