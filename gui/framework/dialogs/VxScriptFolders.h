#pragma once
// The script files of a folder list and the first lines of a script, as the
// script manager shows them. Plain functions, so they are tested without the
// dialog.

#include <QString>
#include <QStringList>

#include <deque>

// The folders of the list, split at "," and ";" (at most 100; empty pieces
// dropped).
QStringList VxScriptFolderList(const QString& folderList);
// The "*.py" files of every folder in list order, each folder's files sorted
// by name; folders that do not exist give nothing.
std::deque<QString> VxFindScripts(const QString& folderList);
// The folder joined with a file name ("/" added unless the folder ends in a
// separator).
QString VxJoinScriptPath(const QString& folder, const QString& name);
// The information text of a script: at most 15 lines, each followed by a
// line break, an empty line as a single blank; when the file goes on after
// them (its end was not reached while reading), the three lines "...", ".."
// and ".". Empty when the file cannot be opened.
QString VxScriptPreview(const QString& path);
// The folder of a path with its trailing "/"; the name without folder and
// extension.
QString VxScriptFolderOf(const QString& path);
QString VxScriptNameNoExt(const QString& path);
