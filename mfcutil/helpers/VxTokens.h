#pragma once
// Splitting and joining texts, and one rectangle test.

#include <QRect>
#include <QString>
#include <QStringList>

// Splits text at any of the delimiter characters and appends the tokens to
// tokens; returns the list's size afterwards.
//  maxCount  > 0: stop once the list holds that many strings;
//  trim      white space is trimmed from both ends of each token;
//  escapes   a backslash takes the next character as it is;
//  quotes    a token starting with '"' runs to the next '"', delimiters
//            inside it kept;
//  keepEmpty empty tokens are kept (also one after a final delimiter), and
//            leading delimiters are not skipped.
qint64 XTokenString(const QString& text, const QString& delimiters, QStringList& tokens, int maxCount = 0, int trim = 0,
                    int escapes = 0, int quotes = 0, int keepEmpty = 0);

// 1 when all four corners of inner lie in outer, with the right and bottom
// edges (x + width, y + height) outside, as the Windows point test has it.
int IsRectContainedInRect(const QRect& inner, const QRect& outer);

class CTokenEx {
 public:
  // Appends the pieces between the delimiters (empty ones only with
  // keepEmpty); an empty delimiter means ",".
  static void Split(const QString& text, const QString& delimiter, QStringList& pieces, int keepEmpty = 0);
  // The elements with the delimiter between them; "" for none.
  static QString Join(const QString& delimiter, const QStringList& pieces);
  // Removes leading delimiters (unless keepLeading), returns the part
  // before the next delimiter and leaves text with the rest; without a
  // delimiter the whole text is returned and text becomes empty.
  static QString GetString(QString& text, const QString& delimiter, int keepLeading = 0);
  // Drive ("C:", "\\server\share" or none), folder (without the separators
  // around it), file name and extension (without its dot); '\' and '/'
  // separate. With folderOnly everything after the drive is the folder.
  static void SplitPath(int folderOnly, const QString& path, QString& drive, QString& folder, QString& name,
                        QString& extension);
};
