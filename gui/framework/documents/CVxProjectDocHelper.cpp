/*
 * Brings files into a project: the kind of a file is detected from the file itself and decides
 * which reader gets it. The free photo functions do the work for images, and the class methods of
 * the same names wrap them, taking the project from the shared handle where one is needed. For the
 * other files, LoadVexaFile asks for a path and InsertByKind picks the insertion. The insertions
 * look for the project themselves, and those that read into it check the kind again, so they can
 * also be called directly.
 */
#include "gui/framework/documents/CVxProjectDocHelper.h"

#include "compute/project/VxPhotoIdSuggestion.h"
#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxCooListUpdateHelper.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "imaging/VexaGmImage.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

String ToString(const QString& text) { return String(text.toUtf8().constData()); }

eVexaFiletype KindOf(const QString& path) { return VxDetectVexaFiles(path.toUtf8().constData()).IsValidVexaFile(); }

// A wait cursor while it lives (only with a widget application).
class WaitCursor {
 public:
  // Qt stacks override cursors, so a set needs exactly one restore. The flag remembers whether
  // this object set one; the cast gives null without an application or with a non-widget one.
  WaitCursor() : m_bSet(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_bSet) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (m_bSet) QApplication::restoreOverrideCursor();
  }

 private:
  bool m_bSet;
};

// Walks the whole photo chain, since the photos need not be in order of their numbers. An empty
// project gives 0.
unsigned int LargestPhotoId(const VxProject& project) {
  unsigned int largest = 0;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    largest = std::max(largest, photo->GetId());
  return largest;
}

}  // namespace

// ---------------------------------------------------------------------------
// Photo helpers

int IsValidPhotoFile(const QString& path) {
  // An empty path or a missing file ends here, before the image library is asked.
  if (path.isEmpty() || !VxExistFile(ToString(path))) return 0;
  std::vector<VexaGmImageInfo> pages;
  // The returned type alone decides; the page list is there because the call fills one, and it is
  // dropped.
  return VexaGmImage::GetImageInfo(path.toUtf8().toStdString(), pages) != GmTypeUndefined ? 1 : 0;
}

int AddPhotoToProject(VxProject* project, const QString& path) {
  if (!project) return 0;
  if (!IsValidPhotoFile(path)) {
    DlgDTNoValidFile(path);
    return 0;
  }
  unsigned int id = SuggestPhotoIdFromFilename(ToString(path));
  // A number already taken gives way to the largest plus one: with photos 1, 2 and 7 and a
  // suggestion of 2, the new photo is offered 8, not the free 3.
  if (project->FindPhoto(id)) id = LargestPhotoId(*project) + 1;
  if (!sVxGeneralVexaSettings.Get().m_nAutoPhotoNumbers) {
    id = DlgAskPhotoId(project, id, path);
    // 0 stands for a cancelled dialog. The project is still untouched at this point, so nothing
    // has to be undone.
    if (id == 0) return 0;
  }
  project->AddPhoto(VxPhoto(id, ToString(path)));
  return 1;
}

unsigned int DlgAskPhotoId(VxProject* project, unsigned int proposed, const QString& file) {
  // An unattended run must not wait for an answer, so the proposal counts as confirmed. The same
  // holds when no dialog has been put into the slot.
  if (VxPrompts::IsUnattended() || !VxLaunch::DlgAskPhotoId.IsSet()) return proposed;
  return VxLaunch::DlgAskPhotoId(project, proposed, file);
}

QString GetPhotoIdAndFileName(const VxPhoto* photo, bool marked) {
  if (!photo) return QString();
  const String& name = photo->GetName();
  const String file = photo->IsDigital() || photo->IsOrthoPhoto() ? VxGetFilename(name) : name;
  // The number is filled in before the name, so a percent sequence in a file name is not taken for
  // a placeholder. A digital photo 12 stored as C:/a/img.jpg gives "12 - img.jpg", and "::12 -
  // img.jpg" when marked and oriented.
  const QString text = QStringLiteral("%1 - %2").arg(photo->GetId()).arg(QString::fromUtf8(file.chars()));
  if (!marked) return text;
  return (photo->HasAOR() ? QStringLiteral("::") : QStringLiteral("  ")) + text;
}

// ---------------------------------------------------------------------------
// Helper classes

void CVexaDocDialoges::DlgDTNoValidFile(const QString& path) { ::DlgDTNoValidFile(path); }
void CVexaDocDialoges::DlgDTFileNotAccepted(const QString& path) { ::DlgDTFileNotAccepted(path); }
void CVexaDocDialoges::DlgNoValidProject() { ::DlgNoValidProject(); }

unsigned int CVexaDocDialoges::DlgAskPhotoId(unsigned int proposed, const QString& file) const {
  return ::DlgAskPhotoId(GetVxProject(), proposed, file);
}

unsigned int CPhotoDocHelper::SuggestPhotoIdFromFilename(const QString& path) {
  return ::SuggestPhotoIdFromFilename(ToString(path));
}

// The leading colons select the free function; without them the method would call itself without
// end.
int CPhotoDocHelper::IsValidPhotoFile(const QString& path) { return ::IsValidPhotoFile(path); }

int CPhotoDocHelper::AddPhotoToProject(const QString& path) {
  if (VxProject* project = GetVxProject())
    ::AddPhotoToProject(project, path);
  else
    ::DlgNoValidProject();
  // The result is 0 whether or not a photo was added, so it says nothing about success.
  return 0;
}

// The insertions start here, so the message about a missing project appears once and they only
// have to test for null.
VxProject* CVxProjectDocHelper::ProjectOrSay() const {
  VxProject* project = GetVxProject();
  if (!project) ::DlgNoValidProject();
  return project;
}

int CVxProjectDocHelper::InsertProject(const QString& path) {
  if (!ProjectOrSay()) return 0;
  // The current project is only required to exist; the file is opened as a document and not merged
  // into it.
  CVexaAppBaseStatic::OpenVexaDocument(path);
  return 1;
}

int CVxProjectDocHelper::InsertCoo(const QString& path) {
  InsertCooFile(path);
  return 0;
}

bool CVxProjectDocHelper::InsertCooFile(const QString& path) {
  VxProject* project = ProjectOrSay();
  if (!project) return false;
  const eVexaFiletype kind = KindOf(path);
  if (kind != VexaFileCoo && kind != VexaFileGsi) return false;
  VxPointList read;
  if (!ReadCooOrGSIFile(read, path)) return false;
  // The points are moved, not copied: each is taken out of the read list and handed to the update
  // list, until the first is empty.
  VxCooListUpdateHelper helper(project->GetCooList());
  while (VxPoint* point = read.First()) helper.GetUpdateList()->Add(read.Subtract(point));
  // Step 1 returns the number of conflicting points. At 0 no decision is needed and step 2 is not
  // called from here.
  const int conflicts = helper.UpdateCooStep1(0.0, 0);
  if (conflicts > 0) {
    if (!VxPrompts::IsUnattended() && VxLaunch::DoDlgCoordUpdateModal.IsSet()) {
      VxLaunch::DoDlgCoordUpdateModal(&helper);
    } else {
      // As the untouched dialog: every existing point keeps its coordinates.
      VxPointList* failed = helper.GetUpdateFailedList();
      while (VxPoint* point = failed->First()) helper.GetOldValueList()->Add(failed->Subtract(point));
      // The failed points must have been moved to the old-value list by now, since that is how the
      // choice to keep the existing coordinates is passed on.
      helper.UpdateCooStep2();
      VxApplicationLogger::Log(2, "%s: %d points keep their existing coordinates", path.toUtf8().constData(),
                               conflicts);
    }
  }
  return true;
}

int CVxProjectDocHelper::InsertImo(const QString& path) {
  static const eVxPointRWMask kImoColumns[] = {VxRWPhotoId, VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWEnd};
  VxProject* project = ProjectOrSay();
  if (!project || KindOf(path) != VexaFileImo) return 0;
  VxPointList list;
  list.ReadFile(path.toUtf8().constData(), VxPointList::Mask(kImoColumns));
  // A file without measurements is turned away before the project is changed.
  if (!list.First()) return 0;
  // The order matters: the measurements go to the photos first, and the project's own list is then
  // filled from the photos.
  project->MoveToPhotoImo(&list);
  project->CopyPhotoImoToImo(true);
  return 1;
}

int CVxProjectDocHelper::InsertAob(const QString& path) {
  VxProject* project = ProjectOrSay();
  if (!project || KindOf(path) != VexaFileAob) return 0;
  project->GetAobList()->ReadFile(ToString(path));
  return 1;
}

// The common course of the mesh and point-cloud insertions, which differ in the expected kind and
// the reader passed in. A result of 1 means that the kind matched and the reader was called.
int CVxProjectDocHelper::InsertCloudFile(const QString& path, eVexaFiletype kind,
                                         const std::function<void(VxProject&, const char*)>& read) {
  VxProject* project = ProjectOrSay();
  if (!project || KindOf(path) != kind) return 0;
  // Lives until the function returns, so the cursor is restored even if the reader throws.
  WaitCursor wait;
  read(*project, path.toUtf8().constData());
  return 1;
}

int CVxProjectDocHelper::InsertPlyCloud(const QString& path) {
  return InsertCloudFile(path, VexaFilePly,
                         [](VxProject& project, const char* file) { project.GetMeshContainer().ReadPlyFile(file); });
}

int CVxProjectDocHelper::InsertPtsCloud(const QString& path) {
  return InsertCloudFile(path, VexaFilePts, [](VxProject& project, const char* file) {
    project.GetPointCloudContainer().ReadPtsFile(file);
  });
}

int CVxProjectDocHelper::InsertPointCloud(const QString& path) {
  return InsertCloudFile(path, VexaFileVxptc,
                         [](VxProject& project, const char* file) { project.GetPointCloudContainer().Read(file); });
}

// The kind passed in only steers the file dialog; what is inserted, and how, follows from the kind
// detected in the chosen file.
int CVxProjectDocHelper::LoadVexaFile(eVexaFiletype kind) {
  if (!ProjectOrSay()) return 0;
  QString path;
  if (!OpenVexaFileDlg(path, kind)) return 0;
  InsertByKind(path);
  return 1;
}

void CVxProjectDocHelper::InsertByKind(const QString& path) {
  switch (KindOf(path)) {
    case VexaFilePro: InsertProject(path); break;
    case VexaFileCoo:
    case VexaFileGsi: InsertCoo(path); break;
    case VexaFileImo: InsertImo(path); break;
    case VexaFilePly: InsertPlyCloud(path); break;
    case VexaFilePts: InsertPtsCloud(path); break;
    case VexaFileVxptc: InsertPointCloud(path); break;
    case VexaFileAor:
    case VexaFileSip: break;  // orientations and planes are not inserted
    default: DlgDTNoValidFile(path); break;
  }
}
