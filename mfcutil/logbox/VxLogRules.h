#pragma once
// The rules of the coloured message log that need no widget: the colour
// table and the colours a line keeps, line texts, searching, the copied
// text, the duration suffix and how many old lines a full log drops.

#include <QColor>
#include <QString>
#include <QStringList>

// The 16 colours of the log: 0 black, 1 white, 2 maroon … 15 aqua.
QColor VxLogColour(int index);

struct VxLogColours {
  int text = 0;
  int back = 1;
  bool operator==(const VxLogColours&) const = default;
};
// A text colour outside 0 … 15 is black, a background outside it white;
// without colour every line is black on white.
VxLogColours VxStoredLogColours(int text, int back, bool colourEnabled);

// Line breaks (carriage return, line feed) become blanks.
QString VxLogLineText(const QString& text);

// The first line from start + 1 to the end, then (unless start is −1) from
// the first line up to start, that begins with text (exact: equals it),
// ignoring case; −1 when none.
int VxSearchLogLines(const QStringList& lines, int start, const QString& text, bool exact);

// The copied text of the selected lines: empty lines left out, line ends
// trimmed at both ends of each, a line feed after each that holds none,
// tabs as blanks.
QString VxLogCopyText(const QStringList& selectedLines);

// " @ 1.50s".
QString VxLogDurationSuffix(double seconds);

// How many of the oldest lines a full log drops: min(20, count − 1), at
// least 1.
int VxLogLinesToDrop(int count);
