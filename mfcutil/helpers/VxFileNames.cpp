/*
 * Takes paths apart as plain text and builds new ones from the parts, and offers a few checks on
 * the real file system. The name functions all rest on VxSplitPath, whose four parts joined in
 * order give the input back unchanged. The existence test, the write probe and the optional
 * creation in GetAnsiOrShortPath are what touch the disk.
 */
#include "mfcutil/helpers/VxFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsSeparator(QChar c) { return c == u'\\' || c == u'/'; }

}  // namespace

VxPathParts VxSplitPath(const QString& path) {
  VxPathParts parts;
  qsizetype start = 0;
  // isLetter also accepts letters beyond ASCII, hence the extra limit of 128. "C:file" has a drive
  // and an empty folder.
  if (path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128) {
    parts.drive = path.left(2);
    start = 2;
  }
  qsizetype lastSep = -1;
  for (qsizetype i = start; i < path.size(); ++i)
    if (IsSeparator(path[i])) lastSep = i;
  // Without a separator the name starts right after the drive. In "C:\a\b.txt" the last separator
  // is at 4, so the folder is "\a\" and the file "b.txt".
  const qsizetype nameStart = lastSep >= 0 ? lastSep + 1 : start;
  parts.folder = path.mid(start, nameStart - start);
  const QString file = path.mid(nameStart);
  // A dot at the start of the file name (".profile") starts no extension.
  const qsizetype dot = file.lastIndexOf(u'.');
  // Covers both no dot (-1) and a leading dot (0). Only the last dot counts: "a.tar.gz" gives
  // "a.tar" and ".gz".
  if (dot > 0) {
    parts.name = file.left(dot);
    parts.extension = file.mid(dot);
  } else {
    parts.name = file;
  }
  return parts;
}

QString VxGetPath(const QString& path) {
  const VxPathParts p = VxSplitPath(path);
  return p.drive + p.folder;
}

QString VxGetFilename(const QString& path) {
  const VxPathParts p = VxSplitPath(path);
  return p.name + p.extension;
}

QString VxGetFilenameNoExt(const QString& path) { return VxSplitPath(path).name; }

QString VxGetExtension(const QString& path) { return VxSplitPath(path).extension; }

void VxChangeFileExtension(QString& path, const QString& extension) {
  const VxPathParts p = VxSplitPath(path);
  path = p.drive + p.folder + p.name;
  // An empty extension gets no dot, so it removes the old one: "a.txt" becomes "a".
  if (!extension.isEmpty() && !extension.startsWith(u'.')) path += u'.';
  path += extension;
}

QString VxMakeFilename(const QString& path, const QString& name) {
  if (path.isEmpty()) return name;
  // The last component of path counts as a file name unless a separator follows it: "/data/out"
  // with "x.txt" gives "/data/x.txt", "/data/out/" gives "/data/out/x.txt".
  const VxPathParts folder = VxSplitPath(path);
  const VxPathParts file = VxSplitPath(name);
  return folder.drive + folder.folder + file.name + file.extension;
}

bool VxExistFile(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool VxTestWriteProtected(const QString& folder) {
  // An empty folder stands for the current directory.
  QString probe = folder.isEmpty() ? QStringLiteral(".") : folder;
  if (!IsSeparator(probe.back())) probe += u'/';
  QByteArray name = QFile::encodeName(probe + QStringLiteral(".vexa-write-test-XXXXXX"));
  // mkostemp writes the unique name over the X characters in place, so from here on name holds the
  // path of the created file.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  // Any failure counts as protected, a folder that does not exist included.
  if (fd < 0) return true;
  const bool written = ::write(fd, "xyz", 3) == 3;
  const bool closed = ::close(fd) == 0;
  const int again = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (again >= 0) ::close(again);
  ::unlink(name.constData());
  // Creating the file is not enough: a full disk that fails the write, or a file that cannot be
  // reopened for reading, also reports true. The probe is removed before this result is returned.
  return !(written && closed && again >= 0);
}

GetAnsiOrShortPath::GetAnsiOrShortPath(const QString& path, bool createFirst) { Init(path, createFirst); }

GetAnsiOrShortPath::GetAnsiOrShortPath(const std::wstring& path, bool createFirst) {
  Init(QString::fromStdWString(path), createFirst);
}

void GetAnsiOrShortPath::Init(const QString& path, bool createFirst) {
  // An empty path leaves both strings empty and creates nothing, even with createFirst.
  if (path.isEmpty()) return;
  if (createFirst) {
    // Without O_TRUNC an existing file keeps its content. A failed open is not reported; the path
    // is stored all the same.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  }
  m_Uni = path;
  m_Ansi = QFile::encodeName(path).toStdString();
}

// An empty path yields true. Characters outside the basic plane arrive as surrogates, which are
// above 128 as well.
bool GetAnsiOrShortPath::IsOnlyAnsi(const QString& path) {
  for (QChar c : path)
    if (c.unicode() >= 128) return false;
  return true;
}
