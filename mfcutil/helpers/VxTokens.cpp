/*
 * Cuts texts into pieces, joins them and takes file paths apart, with a rectangle test beside
 * them. XTokenString treats its delimiters as a set of single characters and walks the text once,
 * while the CTokenEx methods look for the delimiter as one whole string. XTokenString and Split
 * append to the caller's list without clearing it, and GetString eats the caller's text piece by
 * piece.
 */
#include "mfcutil/helpers/VxTokens.h"

namespace {

// An empty delimiter would match at every position without moving on, so the loops in Split and
// GetString would not end.
QString Delimiter(const QString& d) { return d.isEmpty() ? QStringLiteral(",") : d; }

}  // namespace

qint64 XTokenString(const QString& text, const QString& delimiters, QStringList& tokens, int maxCount, int trim,
                    int escapes, int quotes, int keepEmpty) {
  if (text.isEmpty() || delimiters.isEmpty()) return 0;
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto isDelimiter = [&](qsizetype at) { return at < n && delimiters.contains(text[at]); };
  if (!keepEmpty)
    while (isDelimiter(i)) ++i;
  bool endedAtDelimiter = false;
  while (i < n) {
    QString token;
    while (i < n && (text[i] == u' ' || text[i] == u'\t') && !isDelimiter(i)) token += text[i++];
    // Blanks before the opening quote are already in token, so they stay in front of the quoted
    // text unless trim is set.
    const bool quoted = quotes && i < n && text[i] == u'"';
    if (quoted) ++i;
    endedAtDelimiter = false;
    while (i < n) {
      const QChar c = text[i];
      if (quoted ? c == u'"' : delimiters.contains(c)) break;
      if (escapes && c == u'\\') {
        if (++i >= n) break;  // a backslash at the very end ends the token
      }
      token += text[i++];
    }
    if (i < n) {
      endedAtDelimiter = !quoted;
      ++i;  // the delimiter or the closing quote
      // Takes the delimiter behind a closing quote as well; left in place it would start another,
      // empty token. With quotes, "a,b",c gives a,b and c.
      if (quoted && isDelimiter(i)) {
        endedAtDelimiter = true;
        ++i;
      }
    }
    if (trim) token = token.trimmed();
    if (!token.isEmpty() || keepEmpty) {
      // The limit counts strings that were in the list before the call, too.
      if (maxCount > 0 && tokens.size() >= maxCount) return tokens.size();
      tokens << token;
    }
  }
  // With keepEmpty, a,, gives a and one empty token in the loop; the final delimiter adds the
  // third here.
  if (keepEmpty && endedAtDelimiter && !(maxCount > 0 && tokens.size() >= maxCount)) tokens << QString();
  return tokens.size();
}

// The far edges are x + width, not QRect::right(), so a rectangle does not contain itself: in a 10
// wide outer, an inner of width 9 fits and one of width 10 does not.
int IsRectContainedInRect(const QRect& inner, const QRect& outer) {
  const int l = outer.x(), t = outer.y(), r = outer.x() + outer.width(), b = outer.y() + outer.height();
  auto in = [&](int x, int y) { return x >= l && x < r && y >= t && y < b; };
  const int il = inner.x(), it = inner.y(), ir = inner.x() + inner.width(), ib = inner.y() + inner.height();
  return in(il, it) && in(ir, it) && in(il, ib) && in(ir, ib) ? 1 : 0;
}

void CTokenEx::Split(const QString& text, const QString& delimiter, QStringList& pieces, int keepEmpty) {
  const QString d = Delimiter(delimiter);
  qsizetype start = 0;
  while (true) {
    const qsizetype at = text.indexOf(d, start);
    if (at < 0) break;
    const QString piece = text.mid(start, at - start);
    if (!piece.isEmpty() || keepEmpty) pieces << piece;
    start = at + d.size();
  }
  // A trailing delimiter adds no piece even with keepEmpty: "a,b," gives a and b.
  if (start < text.size()) pieces << text.mid(start);
}

QString CTokenEx::Join(const QString& delimiter, const QStringList& pieces) {
  return pieces.join(Delimiter(delimiter));
}

QString CTokenEx::GetString(QString& text, const QString& delimiter, int keepLeading) {
  const QString d = Delimiter(delimiter);
  if (!keepLeading)
    while (text.startsWith(d)) text.remove(0, d.size());
  const qsizetype at = text.indexOf(d);
  if (at < 0) {
    QString all = text;
    text.clear();
    return all;
  }
  const QString head = text.left(at);
  text.remove(0, at + d.size());
  return head;
}

void CTokenEx::SplitPath(int folderOnly, const QString& path, QString& drive, QString& folder, QString& name,
                         QString& extension) {
  // The outputs are cleared before path is read, so none of them may be the same object as path.
  drive.clear();
  folder.clear();
  name.clear();
  extension.clear();
  auto isSeparator = [&](qsizetype at) { return at < path.size() && (path[at] == u'\\' || path[at] == u'/'); };
  qsizetype rest = 0;
  if (isSeparator(0) && isSeparator(1)) {
    // "\\server\share": the drive ends with the separator after the share.
    qsizetype at = 2;
    while (at < path.size() && !isSeparator(at)) ++at;
    ++at;
    while (at < path.size() && !isSeparator(at)) ++at;
    if (at >= path.size()) {
      drive = path;
      return;
    }
    drive = path.left(at);
    rest = at;
  } else if (path.size() >= 2 && path[1] == u':') {
    drive = path.left(2);
    rest = 2;
  }
  if (isSeparator(rest)) ++rest;  // the separator after the drive
  if (folderOnly) {
    folder = path.mid(rest);
    return;
  }
  qsizetype lastSep = -1;
  for (qsizetype i = rest; i < path.size(); ++i)
    if (isSeparator(i)) lastSep = i;
  if (lastSep >= 0) folder = path.mid(rest, lastSep - rest);
  const QString file = path.mid(lastSep >= 0 ? lastSep + 1 : rest);
  // The last dot counts: "a.tar.gz" gives a.tar and gz, and ".txt" gives an empty name.
  const qsizetype dot = file.lastIndexOf(u'.');
  if (dot < 0) {
    name = file;
  } else {
    name = file.left(dot);
    extension = file.mid(dot + 1);
  }
}
