// Script files of the folder list and their preview.

#include "gui/framework/dialogs/VxScriptFolders.h"

#include "mfcutil/helpers/VxTokens.h"
#include "platform/registry/VxRegText.h"

#include <QDir>
#include <QFile>

#include <fstream>
#include <string>

namespace {
constexpr int kMaxFolders = 100;
constexpr int kPreviewLines = 15;
}  // namespace

QStringList VxScriptFolderList(const QString& folderList) {
  QStringList folders;
  XTokenString(folderList, QStringLiteral(",;"), folders, kMaxFolders);
  folders.removeAll(QString());
  return folders;
}

QString VxJoinScriptPath(const QString& folder, const QString& name) {
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
  return folder + u'/' + name;
}

std::deque<QString> VxFindScripts(const QString& folderList) {
  std::deque<QString> scripts;
  for (const QString& folder : VxScriptFolderList(folderList)) {
    const QDir dir(folder);
    if (!dir.exists()) continue;
    // Sorted by name: the file system's own order is arbitrary.
    const QStringList names = dir.entryList({QStringLiteral("*.py")}, QDir::Files, QDir::Name);
    for (const QString& name : names) scripts.push_back(VxJoinScriptPath(folder, name));
  }
  return scripts;
}

QString VxScriptPreview(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  if (!in) return QString();
  QString text;
  std::string line;
  // The end of the file shows only when a read runs into it: a script of
  // exactly fifteen lines ending in a line break still gets the dots.
  for (int i = 0; i < kPreviewLines && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line.empty() ? QStringLiteral(" ") : QString::fromStdString(VxRegUtf8(line));
    text += u'\n';
  }
  if (!in.eof()) text += QStringLiteral("...\n..\n.\n");
  return text;
}

QString VxScriptFolderOf(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return cut < 0 ? QString() : path.left(cut + 1);
}

QString VxScriptNameNoExt(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  QString name = path.mid(cut + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) name.truncate(dot);
  return name;
}
