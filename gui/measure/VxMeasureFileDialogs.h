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

class VxPointList;

// Asks for a file name (coordinate files) and writes the point list there;
// nothing for a null list or when cancelled. A write failure is logged by
// the list.
class CDlgSaveCoofile {
 public:
  explicit CDlgSaveCoofile(const VxPointList* points, QWidget* parent = nullptr);
  // The file written; empty when nothing was.
  const QString& GetPath() const { return m_Path; }

 private:
  QString m_Path;
};
