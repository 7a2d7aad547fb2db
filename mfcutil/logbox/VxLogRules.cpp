/*
 * Pure functions behind the log: colour lookup, the form in which lines are stored, searching,
 * copying and trimming. They keep no state beyond a constant colour table.
 */
#include "mfcutil/logbox/VxLogRules.h"

#include <algorithm>

QColor VxLogColour(int index) {
  static const QColor table[16] = {{0, 0, 0},       {255, 255, 255}, {128, 0, 0},   {0, 128, 0},
                                   {128, 128, 0},   {0, 0, 128},     {128, 0, 128}, {0, 128, 128},
                                   {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                   {255, 255, 0},   {0, 0, 255},     {255, 0, 255}, {0, 255, 255}};
  // Any bad index gives black, even for a background; white as the background's fallback comes
  // from VxStoredLogColours, applied before storing.
  return index >= 0 && index < 16 ? table[index] : table[0];
}

VxLogColours VxStoredLogColours(int text, int back, bool colourEnabled) {
  if (!colourEnabled) return {0, 1};
  return {text >= 0 && text < 16 ? text : 0, back >= 0 && back < 16 ? back : 1};
}

QString VxLogLineText(const QString& text) {
  QString line = text;
  // Replaces one for one, so the length stays the same and a CR LF pair becomes two blanks.
  for (QChar& c : line)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return line;
}

int VxSearchLogLines(const QStringList& lines, int start, const QString& text, bool exact) {
  const int count = static_cast<int>(lines.size());
  if (count == 0) return -1;
  const QString wanted = text.toLower();
  auto matches = [&](int i) {
    const QString line = lines[i].toLower();
    return exact ? line == wanted : line.left(wanted.size()) == wanted;
  };
  // With 5 lines and start 2 the order is 3, 4, then 0, 1, 2, so the start line is tried last. A
  // start of -1 covers everything in this first pass.
  for (int i = start + 1; i < count; ++i)
    if (i >= 0 && matches(i)) return i;
  if (start != -1)
    for (int i = 0; i <= std::min(start, count - 1); ++i)
      if (matches(i)) return i;
  return -1;
}

QString VxLogCopyText(const QStringList& selectedLines) {
  QString result;
  for (const QString& line : selectedLines) {
    // Stored log lines hold no breaks, so each one copied ends with exactly one line feed.
    if (line.isEmpty()) continue;
    QString text = line;
    while (!text.isEmpty() && (text.front() == QLatin1Char('\r') || text.front() == QLatin1Char('\n')))
      text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == QLatin1Char('\r') || text.back() == QLatin1Char('\n'))) text.chop(1);
    if (!text.contains(QLatin1Char('\n'))) text += QLatin1Char('\n');
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    result += text;
  }
  return result;
}

QString VxLogDurationSuffix(double seconds) { return QString::asprintf(" @ %.2fs", seconds); }

// 100,000 gives 20, 5 gives 4, and 1 still gives 1.
int VxLogLinesToDrop(int count) { return std::max(1, std::min(20, count - 1)); }
