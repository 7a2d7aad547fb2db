// Réseau and camera file dialogs.

#include "gui/measure/VxMeasureFileDialogs.h"

#include "core/model/VxPointList.h"
#include "gui/common/VxPrompts.h"

#include <QFileInfo>

namespace {

const QString kReseauFilter = QStringLiteral("Réseau Dateien (*.res *.dres)");
const QString kCameraFilter = QStringLiteral("Kamera Dateien (*.cam)");

QString WithExtension(const QString& path, const QString& extension) {
  // An empty path means the user cancelled and must stay empty, or the caller would take a bare
  // extension for a file name. A name with a suffix is kept whatever the suffix is: "a" becomes
  // "a.dres", "a.res" stays.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + u'.' + extension;
}

QString Open(const QString& proposal, const QString& filter, QWidget* parent) {
  return VxPrompts::OpenFileName(parent, QStringLiteral("Öffnen"), proposal, filter);
}

QString Save(const QString& proposal, const QString& filter, const QString& extension, QWidget* parent) {
  return WithExtension(VxPrompts::SaveFileName(parent, QStringLiteral("Speichern unter"), proposal, filter), extension);
}

}  // namespace

QString DlgLoadReseau(const QString& proposal, QWidget* parent) { return Open(proposal, kReseauFilter, parent); }

QString DlgSaveReseau(const QString& proposal, QWidget* parent) {
  return Save(proposal, kReseauFilter, QStringLiteral("dres"), parent);
}

QString DlgLoadCamerafile(const QString& proposal, QWidget* parent) { return Open(proposal, kCameraFilter, parent); }

QString DlgSaveCamerafile(const QString& proposal, QWidget* parent) {
  return Save(proposal, kCameraFilter, QStringLiteral("cam"), parent);
}

// The whole dialog runs in the constructor, so the result can be asked for as soon as the object
// exists. A null list returns before the user is asked.
CDlgSaveCoofile::CDlgSaveCoofile(const VxPointList* points, QWidget* parent) {
  if (!points) return;
  // The name is used just as the prompt returns it; no extension is added here.
  const QString path = VxPrompts::SaveFileName(parent, QStringLiteral("Speichern unter"), QString(),
                                               QStringLiteral("Koordinaten Dateien (*.coo);;Allgemeine Dateien (*)"));
  if (path.isEmpty()) return;
  // The path is stored only after a successful write, so an empty path stands for a cancelled
  // dialog as well as for a failed write.
  if (points->WriteFile(path.toUtf8().constData())) m_Path = path;
}
