#pragma once
// The file dialogs of réseau and camera files, with the given file name
// proposed. They return the chosen full path, or an empty text when the
// user cancelled. Saving asks before a file is replaced and adds the
// default extension to a name without one. They go through the prompts
// (VxPrompts), so scripted runs answer them.

#include <QString>

class QWidget;

QString DlgLoadReseau(const QString& proposal, QWidget* parent = nullptr);
QString DlgSaveReseau(const QString& proposal, QWidget* parent = nullptr);
QString DlgLoadCamerafile(const QString& proposal, QWidget* parent = nullptr);
QString DlgSaveCamerafile(const QString& proposal, QWidget* parent = nullptr);
