/*
 * Trims and compares folder paths as text, without checking that they exist.
 */
#include "mfcutil/edit/VxFolderRules.h"

#include <QDir>

QString VxTrimInitialFolder(const QString& folder) {
  QString result = folder;
  while (!result.isEmpty() && result.back() == QLatin1Char(' ')) result.chop(1);
  if (!result.isEmpty() && (result.back() == QLatin1Char('\\') || result.back() == QLatin1Char('/'))) result.chop(1);
  return result;
}

bool VxIsInFolder(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString p = QDir::cleanPath(path);
  const QString f = QDir::cleanPath(folder);
  if (p == f) return true;
  // The closing slash keeps /data2 from counting as part of /data; the root folder / already ends
  // in one.
  const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
  return p.startsWith(prefix);
}
