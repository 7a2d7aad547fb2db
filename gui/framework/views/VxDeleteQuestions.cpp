/*
 * Asks the user to confirm removing one element, names it in the question and hands the answer
 * back. Nothing is deleted here, so the caller must do the removal after a true answer. A null
 * element answers false before a prompt is built. Photos are named through GetPhotoIdAndFileName,
 * clouds and meshes through Named.
 */
#include "gui/framework/views/VxDeleteQuestions.h"

#include "compute/mesh/VxMesh.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"

namespace {

// "3" or "3 (Name)".
QString Named(const VxObject& element) {
  const QString name = QString::fromUtf8(element.GetName().chars());
  // The id goes in first, since a number holds no place marker; the name comes last, so a "%1"
  // inside it stays as text.
  return name.isEmpty() ? QString::number(element.GetId()) : QStringLiteral("%1 (%2)").arg(element.GetId()).arg(name);
}

}  // namespace

bool VxAskRemovePhoto(const VxPhoto* photo) {
  if (!photo) return false;
  return VxPrompts::Question(QStringLiteral("Bild %1 aus dem Projekt entfernen?\nDie Bilddatei selbst bleibt erhalten.")
                                 .arg(GetPhotoIdAndFileName(photo, false)),
                             false);
}

bool VxAskRemoveOrthoPhoto(const VxOrthoPhoto* photo) {
  if (!photo) return false;
  return VxPrompts::Question(
      QStringLiteral("Entzerrtes Bild %1 aus dem Projekt entfernen?\nDie Bilddatei selbst bleibt erhalten.")
          .arg(GetPhotoIdAndFileName(photo, false)),
      false);
}

bool VxAskRemovePointCloud(const VxPointCloud* cloud) {
  if (!cloud) return false;
  return VxPrompts::Question(QStringLiteral("Punktwolke %1 mit %2 Punkten löschen?")
                                 .arg(Named(*cloud))
                                 .arg(static_cast<qulonglong>(cloud->Count())),
                             false);
}

bool VxAskRemoveMesh(const VxMesh* mesh) {
  if (!mesh) return false;
  return VxPrompts::Question(QStringLiteral("Vermaschung %1 löschen?").arg(Named(*mesh)), false);
}
