/*
 * Sorts dropped files by kind and passes each to the insertion that fits, as far as the accept
 * flags and the project allow. DetectedKind and AcceptKindOf turn a path into an accept kind,
 * which DTContains uses to answer a question about a set of paths and DropOne uses to act on a
 * single one. Both routes test for an image first, so the detector runs only for other files. The
 * flags have to be set beforehand, since a fresh target refuses everything.
 */
#include "gui/framework/mainframe/VxDropTarget.h"

#include "core/base/VxDetectVexaFiles.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"

#include <QFile>

// Flags are only added here; kinds accepted earlier stay accepted. The list {VxDropCoo, VxDropEnd,
// VxDropAor} sets VxDropCoo alone.
void VxDropAccept::SetDropAcceptList(std::initializer_list<eVxDropAccept> kinds) {
  for (eVxDropAccept kind : kinds) {
    if (kind == VxDropEnd) break;
    SetDropAccept(kind);
  }
}

namespace {

// The detected kind of a file that is not an image.
eVexaFiletype DetectedKind(const QString& path) {
  return VxDetectVexaFiles(QFile::encodeName(path).constData()).IsValidVexaFile();
}

// The accept kind of a detected file kind; -1 when none takes it.
int AcceptKindOf(eVexaFiletype kind) {
  switch (kind) {
    case VexaFilePro:
    case VexaFileXml: return VxDropProject;
    case VexaFileCoo:
    case VexaFileGsi: return VxDropCoo;
    case VexaFileAor: return VxDropAor;
    case VexaFileSip: return VxDropSip;
    case VexaFileImo: return VxDropImo;
    case VexaFileAob: return VxDropAob;
    case VexaFilePly: return VxDropPly;
    case VexaFilePts: return VxDropPts;
    case VexaFileVxptc: return VxDropVxptc;
    // VxDropEnd lies just past the flag range, so IsDropAccepted refuses it without a special
    // case.
    case VexaFileUnknown: return VxDropEnd;
    default: return -1;
  }
}

}  // namespace

int VxDropKindOf(const QString& path) {
  if (CPhotoDocHelper::IsValidPhotoFile(path)) return VxDropImage;
  return AcceptKindOf(DetectedKind(path));
}

VxDropTarget::~VxDropTarget() = default;

bool VxDropTarget::DTContains(const QStringList& paths, eVxDropAccept kind) const {
  for (const QString& path : paths) {
    const int fileKind = VxDropKindOf(path);
    if (fileKind != kind) continue;
    // Images are asked for as VxDropImage, the one image kind VxDropKindOf returns; either image
    // flag then counts as accepted.
    if (kind == VxDropImage ? IsDropAccepted(VxDropImage) || IsDropAccepted(VxDropImageAlt) : IsDropAccepted(kind))
      return true;
  }
  return false;
}

void VxDropTarget::DTOnDropFiles(const QStringList& paths) {
  for (const QString& path : paths) DropOne(path);
}

void VxDropTarget::DropOne(const QString& path) {
  if (CPhotoDocHelper::IsValidPhotoFile(path)) {
    if (IsDropAccepted(VxDropImage) || IsDropAccepted(VxDropImageAlt))
      CPhotoDocHelper::AddPhotoToProject(path);
    else
      DlgDTFileNotAccepted(path);
    return;
  }
  const eVexaFiletype detected = DetectedKind(path);
  // Has to come before AcceptKindOf, which would turn these kinds into VxDropEnd or -1 and so into
  // the not-accepted message.
  switch (detected) {
    case VexaFileUnknown: DlgDTNoValidFile(path); return;
    case VexaFileAtimo:
    case VexaFileAutopt:
    case VexaFileKorrel: VxPrompts::Beep(); return;
    default: break;
  }
  const int kind = AcceptKindOf(detected);
  if (kind < 0 || !IsDropAccepted(static_cast<eVxDropAccept>(kind))) {
    DlgDTFileNotAccepted(path);
    return;
  }
  if (kind == VxDropProject) {
    // Opened as a document, with or without a project to refer to.
    if (IsVxProjectValid())
      InsertProject(path);
    else
      CVexaAppBaseStatic::OpenVexaDocument(path);
  } else if (!IsVxProjectValid()) {
    DlgNoValidProject();
  } else {
    switch (kind) {
      case VxDropCoo: InsertCoo(path); break;
      case VxDropAor: InsertAor(path); break;
      case VxDropSip: InsertSip(path); break;
      case VxDropImo: InsertImo(path); break;
      case VxDropAob: InsertAob(path); break;
      case VxDropPly: InsertPlyCloud(path); break;
      case VxDropPts: InsertPtsCloud(path); break;
      case VxDropVxptc: InsertPointCloud(path); break;
      default: break;
    }
  }
  // Reached after an insertion and after the missing-project message alike; the refusals above
  // have already returned.
  VxPrompts::Beep();
}
