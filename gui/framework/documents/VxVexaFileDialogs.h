#pragma once
// The framework's file choices and file messages: the open and save dialogs
// whose filters come from the system's file kinds, the messages about files
// that cannot be used (each first tests that the file opens, so a file that
// does not is reported with the system's reason), the reader of coordinate
// and GSI files, and small path helpers.
//
// Filters are built as the program's pieces "Text|patterns|" (each piece
// ends in "|", the whole filter in one more "|") and shown as Qt name
// filters whose patterns ignore the case of letters, with the patterns
// hidden, so every text shows exactly as written.

#include "core/base/VxDetectVexaFiles.h"

#include <QString>
#include <QStringList>

#include <vector>

class VxPointList;

// ---- filters
// The single-kind open filter (25: every kind but point clouds, meshes and
// ZIP); instrumentImport: the instrument converter is installed.
QString VxOpenFilter(eVexaFiletype kind, bool instrumentImport);
// The save filter of a kind (never the instrument piece).
QString VxSaveFilter(eVexaFiletype kind);
// The filter for all listed kinds, in the program's order.
QString VxListFilter(const std::vector<eVexaFiletype>& kinds, bool instrumentImport);
// The pieces as Qt name filters "Text (patterns)", patterns made case
// insensitive.
QStringList VxQtNameFilters(const QString& filter);
// "*.pro" -> "*.[pP][rR][oO]".
QString VxCaseInsensitivePattern(const QString& pattern);
// Whether the instrument-import converter is installed (its slot).
bool VxInstrumentImportInstalled();

// ---- dialogs; 1 on OK, 0 when cancelled
// path: the initial file name in, the chosen path out.
int OpenVexaFileDlg(QString& path, eVexaFiletype kind);
// Appends every chosen path.
int OpenVexaFileDlg(QStringList& paths, eVexaFiletype kind);
int OpenVexaFileDlg(QStringList& paths, const std::vector<eVexaFiletype>& kinds);
int SaveAsVexaFileDlg(QString& path, eVexaFiletype kind);

// ---- messages
// True when the file opens for reading; otherwise shows string 750 with
// the path and the system's reason and returns false.
bool IsFileAccessible(const QString& path);
// When the file opens: "keine gültige Bilddatei" (788).
void DlgDTNoValidFile(const QString& path);
// When the file opens: "wird nicht akzeptiert" (750).
void DlgDTFileNotAccepted(const QString& path);
// "Es exisitert kein gültiges Projekt." (791).
void DlgNoValidProject();

// ---- files and folders
// The extension is ".x01" in any case (a Leica Zori job database).
bool IsLeicaDBX(const QString& path);
// A coordinate file (with its "coo2" side file when there is one) or a GSI
// file into list; any other file is reported (DlgDTNoValidFile): false.
bool ReadCooOrGSIFile(VxPointList& list, const QString& path);
// Appends "/" unless the name ends in "/" or "\"; an empty name stays
// empty (it must never become the root folder).
void MakeValidFolderName(QString& folder);
// The user's documents folder ending in "/"; empty when there is none.
QString GetUserDocumentFolder();
