/*
 * Turns the errors collected while reading a project file into German text, as one message for the
 * user and as lines for the log. Both build their error lines with the same helper, so message and
 * log word an error alike. The message is capped at kMaxListedErrors, the log is not.
 */
#include "gui/framework/documents/VxProjectReadReport.h"

#include "compute/project/VxProjectReadErrors.h"

QString VxReadErrorCause(const VxProjectReadError& error) {
  // The detail is tested before the status because it is more precise: whatever status comes with
  // it, the oversized count is the cause reported.
  if (error.detail == ParserDetailCountBeyondInput)
    return QStringLiteral("eine Anzahl ist größer als der Rest der Datei");
  switch (error.status) {
    // The reader passed over a block it does not know.
    case ParserStatusOK: return QStringLiteral("unbekannter Eintrag, übersprungen");
    case ParserStatusEOF: return QStringLiteral("die Datei endet mitten in einem Block");
    case ParserErrorStream: return QStringLiteral("die Datei kann hier nicht weitergelesen werden");
    case ParserErrorUnterminatedString: return QStringLiteral("ein Text in Anführungszeichen wird nicht geschlossen");
    case ParserErrorInvalidNumber: return QStringLiteral("ungültige Zahl");
    case ParserErrorNotSpecifiedToken: return QStringLiteral("unerwarteter Eintrag");
  }
  // Reached by a status without a case above, so the text is never empty.
  return QStringLiteral("unbekannter Fehler");
}

namespace {
QString ErrorLine(const VxProjectReadError& error) {
  return QStringLiteral("Zeile %1: %2").arg(error.line).arg(VxReadErrorCause(error));
}
}  // namespace

QString VxDamagedProjectMessage(const QString& path, const std::vector<VxProjectReadError>& errors, int allErrors) {
  QString text = QStringLiteral("Das Projekt\n%1\nkonnte nicht vollständig gelesen werden:\n").arg(path);
  // With 13 errors and allErrors 15, ten lines are listed, then "3 weitere Fehler", then 2 errors
  // of the point files (15 - 13). With allErrors equal to 13 the last part is left out.
  const int count = static_cast<int>(errors.size());
  for (int i = 0; i < count && i < kMaxListedErrors; ++i) text += '\n' + ErrorLine(errors[i]);
  if (count > kMaxListedErrors) text += QStringLiteral("\n... und %1 weitere Fehler").arg(count - kMaxListedErrors);
  // The point files report theirs in the log, with file and line.
  if (allErrors > count)
    text += QStringLiteral("\n%1 Fehler in den Punktdateien des Projekts (Datei und Zeile im Protokoll)")
                .arg(allErrors - count);
  text += QStringLiteral(
      "\n\nEs ist schreibgeschützt geöffnet, damit die Datei nicht mit dem unvollständig gelesenen Inhalt "
      "überschrieben wird. Speichern Sie es unter einem neuen Namen.");
  return text;
}

QStringList VxDamagedProjectLogLines(const QString& path, const std::vector<VxProjectReadError>& errors) {
  QStringList lines{QStringLiteral("Das Projekt %1 konnte nicht vollständig gelesen werden:").arg(path)};
  for (const VxProjectReadError& error : errors) lines << ErrorLine(error);
  return lines;
}

QString VxReadOnlyTitleMark() { return QStringLiteral(" [schreibgeschützt]"); }
