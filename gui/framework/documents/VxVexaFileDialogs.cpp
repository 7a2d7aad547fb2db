/*
 * Builds the file filters of the open and save dialogs, runs those dialogs and reports files that
 * cannot be used. Filters are first put together as pieces of text and patterns separated by bars,
 * then VxQtNameFilters turns them into Qt's form just before a dialog opens. The messages about a
 * file first try to open it, so that the user sees the system's reason if there is one. Small
 * helpers for file types and folder names complete it.
 */
#include "gui/framework/documents/VxVexaFileDialogs.h"

#include "core/base/VxPathHelpers.h"
#include "core/model/VxCooOrGsiFile.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/VxDocumentStrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The project piece with the instrument import.
const char* const kInstrumentProjectPiece =
    "VEXAMETRIC 10 (*.pro, *.x01 *.xml)|*.pro;*.x01;*.xml|VEXAMETRIC 10 (*.pro)|*.pro;|"
    "Leica Zori DBX (*.x01)|*.x01|Leica HeXML (*.xml)|*.xml|";

QString ProjectPiece(bool instrumentImport) {
  return instrumentImport ? QString::fromUtf8(kInstrumentProjectPiece) : VxDocumentText(kFilterProString);
}

QString PointPieces() {
  return VxDocumentText(kFilterPointFilesString) + VxDocumentText(kFilterCooString) + VxDocumentText(kFilterGsiString);
}

// VexaFileUnknown stands for no particular kind, so it brings in each piece that is tested through
// this function.
bool Any(eVexaFiletype kind, eVexaFiletype a) { return kind == a || kind == VexaFileUnknown; }

QWidget* MainWindow() { return QApplication::activeWindow(); }

// The filter's first pattern's extension ("pro").
QString FirstExtension(eVexaFiletype kind) { return QString::fromUtf8(GetVxExtensionA(kind)); }

// Appends to the caller's list and leaves its earlier entries alone; on cancel it returns 0 and
// changes nothing.
int RunOpen(QStringList& paths, const QString& filter, bool multiple, const QString& start) {
  VxPrompts::FileChoice choice;
  choice.start = start;
  choice.filter = VxQtNameFilters(filter).join(QStringLiteral(";;"));
  choice.multiple = multiple;
  choice.hideFilterDetails = true;
  const QStringList chosen = VxPrompts::ChooseFiles(MainWindow(), choice);
  if (chosen.isEmpty()) return 0;
  paths.append(chosen);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Filters

bool VxInstrumentImportInstalled() { return VxLaunch::IsInstrumentConverterInstalled(); }

QString VxOpenFilter(eVexaFiletype kind, bool instrumentImport) {
  QString filter;
  if (Any(kind, VexaFilePro)) filter += ProjectPiece(instrumentImport);
  if (Any(kind, VexaFileCoo)) filter += PointPieces();
  if (Any(kind, VexaFileAor)) filter += VxDocumentText(kFilterAorString);
  if (Any(kind, VexaFileAob)) filter += VxDocumentText(kFilterAobString);
  if (Any(kind, VexaFileSip)) filter += VxDocumentText(kFilterSipString);
  if (Any(kind, VexaFileImo)) filter += VxDocumentText(kFilterImoString);
  if (Any(kind, VexaFileAtimo)) filter += VxDocumentText(kFilterAtimoString);
  // Clouds, meshes and archives are compared directly, so they are offered only when asked for by
  // kind and not for VexaFileUnknown.
  if (kind == VexaFileVxptc) filter += VxDocumentText(kFilterCloudString);
  if (kind == VexaFilePly) filter += VxDocumentText(kFilterMeshString);
  if (kind == VexaFileZip) filter += VxDocumentText(kFilterZipString);
  // The closing bar ends the list with an empty text, at which VxQtNameFilters stops.
  return filter + QLatin1Char('|');
}

QString VxSaveFilter(eVexaFiletype kind) {
  QString filter;
  if (Any(kind, VexaFilePro)) filter += VxDocumentText(kFilterProString);
  if (Any(kind, VexaFileCoo)) filter += VxDocumentText(kFilterCooString);
  if (Any(kind, VexaFileAor)) filter += VxDocumentText(kFilterAorString);
  if (Any(kind, VexaFileAob)) filter += VxDocumentText(kFilterAobString);
  if (Any(kind, VexaFileSip)) filter += VxDocumentText(kFilterSipString);
  if (Any(kind, VexaFileImo)) filter += VxDocumentText(kFilterImoString);
  // A kind without a piece here, such as VexaFilePly, yields a lone bar, which becomes an empty
  // list of Qt filters.
  return filter + QLatin1Char('|');
}

QString VxListFilter(const std::vector<eVexaFiletype>& kinds, bool instrumentImport) {
  // Only membership counts: the pieces appear in the fixed order below, whatever the order or
  // repetition in kinds, and archives come first.
  const auto has = [&kinds](eVexaFiletype kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
  QString filter;
  if (has(VexaFileZip)) filter += VxDocumentText(kFilterZipString);
  if (has(VexaFilePro)) filter += ProjectPiece(instrumentImport);
  if (has(VexaFileCoo)) filter += PointPieces();
  if (has(VexaFileAor)) filter += VxDocumentText(kFilterAorString);
  if (has(VexaFileSip)) filter += VxDocumentText(kFilterSipString);
  if (has(VexaFileAob)) filter += VxDocumentText(kFilterAobString);
  if (has(VexaFileImo)) filter += VxDocumentText(kFilterImoString);
  if (has(VexaFileAtimo)) filter += VxDocumentText(kFilterAtimoString);
  if (has(VexaFileVxptc)) filter += VxDocumentText(kFilterCloudString);
  if (has(VexaFilePly)) filter += VxDocumentText(kFilterMeshString);
  return filter + QLatin1Char('|');
}

QString VxCaseInsensitivePattern(const QString& pattern) {
  QString result;
  for (const QChar c : pattern) {
    // Letters with two cases become a bracket pair and other characters stay, so "*.x01" gives
    // "*.[xX]01" and matches either spelling even where matching is case sensitive.
    if (c.isLetter() && c.toLower() != c.toUpper())
      result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else
      result += c;
  }
  return result;
}

QStringList VxQtNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Texts and patterns alternate, so the step is two, and a text without patterns after it is
  // ignored. "Projekt|*.pro;*.x01||" gives the single entry "Projekt (*.[pP][rR][oO] *.[xX]01)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QStringList patterns;
    // Empty parts are skipped because a pattern list may end in a semicolon, as "*.pro;" in the
    // instrument piece does.
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      patterns.append(VxCaseInsensitivePattern(pattern.trimmed()));
    result.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return result;
}

// ---------------------------------------------------------------------------
// Dialogs

int OpenVexaFileDlg(QString& path, eVexaFiletype kind) {
  QStringList chosen;
  // The incoming path serves as the start of the dialog and is overwritten only after a choice.
  if (!RunOpen(chosen, VxOpenFilter(kind, VxInstrumentImportInstalled()), false, path)) return 0;
  path = chosen.front();
  return 1;
}

int OpenVexaFileDlg(QStringList& paths, eVexaFiletype kind) {
  return RunOpen(paths, VxOpenFilter(kind, VxInstrumentImportInstalled()), true, QString());
}

int OpenVexaFileDlg(QStringList& paths, const std::vector<eVexaFiletype>& kinds) {
  return RunOpen(paths, VxListFilter(kinds, VxInstrumentImportInstalled()), true, QString());
}

int SaveAsVexaFileDlg(QString& path, eVexaFiletype kind) {
  VxPrompts::FileChoice choice;
  choice.start = path;
  choice.filter = VxQtNameFilters(VxSaveFilter(kind)).join(QStringLiteral(";;"));
  choice.save = true;
  choice.hideFilterDetails = true;
  // Taken from the kind, so a name typed without an extension can be completed to match the
  // filter.
  choice.defaultSuffix = FirstExtension(kind);
  const QStringList chosen = VxPrompts::ChooseFiles(MainWindow(), choice);
  if (chosen.isEmpty()) return 0;
  path = chosen.front();
  return 1;
}

// ---------------------------------------------------------------------------
// Messages

bool IsFileAccessible(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  int error = 0;
  // An empty name is not passed to open and is reported as a file that does not exist.
  const int fd = name.isEmpty() ? -1 : ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = name.isEmpty() ? ENOENT : errno;
  } else {
    struct stat info {};
    // A folder can be opened for reading without an error, so it has to be recognised by its mode
    // and refused here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    ::close(fd);
  }
  if (error == 0) return true;
  // The message is shown here, so a caller that gets false must not show another for the same
  // file.
  VxPrompts::Message(VxDocumentText(kFileNotAcceptedString).arg(path) + QLatin1Char('\n') +
                     QString::fromLocal8Bit(std::strerror(error)));
  return false;
}

void DlgDTNoValidFile(const QString& path) {
  // Gives one message in either case: the system's reason if the file cannot be opened, otherwise
  // that its content is not valid.
  if (IsFileAccessible(path)) VxPrompts::Message(VxDocumentText(kNoValidFileString).arg(path));
}

void DlgDTFileNotAccepted(const QString& path) {
  if (IsFileAccessible(path)) VxPrompts::Message(VxDocumentText(kFileNotAcceptedString).arg(path));
}

void DlgNoValidProject() { VxPrompts::Message(VxDocumentText(kNoValidProjectString)); }

// ---------------------------------------------------------------------------
// Files and folders

bool IsLeicaDBX(const QString& path) {
  // Judges by the name alone, without reading the file: "job.X01" counts, "job.x01.bak" does not,
  // as only the part after the last dot is compared.
  return QFileInfo(path).suffix().compare(QStringLiteral("x01"), Qt::CaseInsensitive) == 0;
}

bool ReadCooOrGSIFile(VxPointList& list, const QString& path) {
  // A failed read is reported to the user here, so the caller need only act on the result.
  if (VxReadCooOrGsiFile(list, path.toUtf8().constData())) return true;
  DlgDTNoValidFile(path);
  return false;
}

void MakeValidFolderName(QString& folder) {
  // An empty name stays empty, since adding a slash would turn it into the root folder. Either
  // kind of slash at the end is accepted as it is.
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return;
  folder += QLatin1Char('/');
}

QString GetUserDocumentFolder() {
  // Qt returns an empty string if it cannot determine the location; the result is then empty too,
  // otherwise it ends in a slash and a file name can be appended directly.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  MakeValidFolderName(folder);
  return folder;
}
