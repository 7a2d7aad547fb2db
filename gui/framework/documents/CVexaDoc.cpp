/*
 * Runs a document from the reading or creation of its project to its own deletion after the last
 * frame. Opening reads into a separate project, hands it over, binds the dirty link and photo
 * observer to it and starts the thumbnail pass. The dirty link then drives the frame titles and
 * ModifiedChanged, while saves go through DoSave to OnSaveDocument, which clears the dirty state.
 * Close question, deferred deletion and destructor share one closing flag, so a document going
 * away neither asks nor schedules itself again.
 */
#include "gui/framework/documents/CVexaDoc.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectReadErrors.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPointCloud.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxDocumentStrings.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/documents/VxProjectReadReport.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/images/CImageViewBase.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr const char* kDocumentProperty = "vexaDocument";
// Must match the property name set in CVexaDocTemplate::CreateNewFrame; otherwise
// UpdateFrameTitles reads 0 from the frames and renames none.
constexpr const char* kResourceProperty = "vexaResourceId";

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void LogText(int level, const QString& text) { VxApplicationLogger::LogText(level, text.toUtf8().constData()); }

}  // namespace

CVexaDoc::CVexaDoc(CVexaDocTemplate* tmpl) : m_pTemplate(tmpl), m_pLoader(std::make_unique<VxThumbnailLoader>()) {
  m_PhotoObserver.SetLink(Link(this, &CVexaDoc::LnkPhotoListEvent));
  BindProject();
  if (VxDocManager* manager = tmpl ? tmpl->GetManager() : nullptr) manager->AddDocument(this);
}

CVexaDoc::~CVexaDoc() {
  m_bClosing = true;
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(this);
  CImageViewBase::MagnifierPhotoWillBeDeleted(nullptr);
  // The windows go before the project they show.
  const QList<QWidget*> frames = GetFrames();
  m_Frames.clear();
  // Each frame is detached before its deletion; its destroyed signal would otherwise call
  // OnFrameGone in the middle of this destructor.
  for (QWidget* frame : frames) {
    disconnect(frame, nullptr, this, nullptr);
    frame->removeEventFilter(this);
    delete frame;
  }
  for (const QPointer<QWidget>& view : m_Views)
    if (auto* vexaView = qobject_cast<CVexaView*>(view.data())) vexaView->m_pDocument = nullptr;
  m_Views.clear();
  // The loader ends before the project it works for.
  m_pLoader->ForgetProject();
  m_pLoader.reset();
  m_PhotoObserver.RemoveFromNotifyParent();
  if (VxProject* project = GetProject()) project->SetDirtyLink(Link());
  if (VxDocManager* manager = m_pTemplate ? m_pTemplate->GetManager() : nullptr) manager->RemoveDocument(this);
}

CVexaDoc* CVexaDoc::GetDoc() {
  VxFrameworkDocument* doc = VxLaunch::ActiveDocument.IsSet() ? VxLaunch::ActiveDocument() : nullptr;
  return dynamic_cast<CVexaDoc*>(doc);
}

CVexaDoc* CVexaDoc::FromFrame(const QWidget* frame) {
  return frame ? qobject_cast<CVexaDoc*>(frame->property(kDocumentProperty).value<QObject*>()) : nullptr;
}

// ---------------------------------------------------------------------------
// The project

void CVexaDoc::BindProject() {
  VxProject* project = GetProject();
  if (!project) return;
  // Both links hang on the project object, so this must run again after the handle gets another
  // project; changes of the new one would otherwise go unnoticed here.
  project->SetDirtyLink(Link(this, &CVexaDoc::LnkDirty));
  m_PhotoObserver.ChangeNotifyParent(project->GetPhotoList());
}

// May be called off the GUI thread. The queued call has this document as its context, so Qt runs
// it in the document's thread and drops it if the document is deleted first.
int CVexaDoc::LnkDirty(void*) {
  if (OnGuiThread()) {
    UpdateFrameTitles();
    emit ModifiedChanged(IsModified());
  } else {
    QMetaObject::invokeMethod(
        this,
        [this]() {
          UpdateFrameTitles();
          emit ModifiedChanged(IsModified());
        },
        Qt::QueuedConnection);
  }
  return 1;
}

int CVexaDoc::LnkPhotoListEvent(void* event) {
  PhotoListNotify(static_cast<VxNotifyEvent*>(event));
  return 1;
}

void CVexaDoc::PhotoListNotify(VxNotifyEvent* event) {
  if (!event || event->GetKind() != eVxNotifyAdded || !event->GetObject()) return;
  auto* photo = static_cast<VxPhoto*>(event->GetObject());
  // A photo that already has the attribute keeps it, so a repeated add event gives it no second
  // one.
  if (!VxAttributeGUI::Find(photo)) photo->AddAttribute(new VxAttributeGUI());
}

bool CVexaDoc::IsModified() const {
  VxProject* project = GetProject();
  return project && project->IsDirty();
}

QString CVexaDoc::GetTitle() const {
  if (!m_PathName.isEmpty()) return QFileInfo(m_PathName).fileName();
  const QString untitled = m_pTemplate ? m_pTemplate->GetDocString(CVexaDocTemplate::fileNewName) : QString();
  return untitled.isEmpty() ? QStringLiteral("untitled") : untitled;
}

void CVexaDoc::SetPathName(const QString& path) {
  m_PathName = path;
  UpdateFrameTitles();
}

// ---------------------------------------------------------------------------
// New, open, save, close

bool CVexaDoc::OnNewDocument() {
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(this);
  BindProject();
  LoadThumbnails();
  return true;
}

bool CVexaDoc::OnOpenDocument(const QString& path) {
  if (!IsFileAccessible(path)) return false;
  LogText(3, VxDocumentText(kLoadProjectString).arg(path));
  const QByteArray name = path.toUtf8();
  // Read into a project of its own: when Read returns 0 it is deleted, and the document still has
  // its former project, path and flags.
  auto* project = new VxProject();
  if (project->Read(name.constData(), nullptr) == 0) {
    delete project;
    DlgDTFileNotAccepted(path);
    return false;
  }
  // An instrument job is saved as a project file beside it.
  String projectFile(name.constData());
  VxChangeFileExtension(projectFile, GetVxExtensionA(VexaFilePro));
  project->SetProjectFilename(projectFile);
  // One error sets both flags: the first makes a save under this name keep a backup, the second
  // sends a plain save to the file dialog.
  m_nReadErrors = project->GetLastReadErrorCount();
  m_bKeepOriginal = m_nReadErrors > 0;
  m_bReadOnlyMarked = m_nReadErrors > 0;
  const std::vector<VxProjectReadError> readErrors = VxLastProjectReadErrors();
  // The loader must let go of the old project before ReplaceProject exchanges it.
  m_pLoader->ForgetProject();
  ReplaceProject(project);
  m_ReadFrom = path;
  SetPathName(QString::fromUtf8(projectFile.chars()));

  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(this);
  // The engine's files and relative side files are looked up there.
  if (OnGuiThread()) QDir::setCurrent(QFileInfo(path).absolutePath());
  BindProject();
  if (m_bReadOnlyMarked) {
    // The reader's own log lines name parser states; these say it in words.
    for (const QString& line : VxDamagedProjectLogLines(path, readErrors)) LogText(2, line);
  }
  // The messages come before the photos are looked for, so the question
  // for a moved photo folder follows them instead of opening over them.
  if (m_bReadOnlyMarked) VxPrompts::Message(VxDamagedProjectMessage(path, readErrors, m_nReadErrors));
  if (!project->GetInstrumentSerialNumbers().empty())
    VxPrompts::Message(
        VxDocumentText(kInstrumentNotCalibratedString).arg(QString::fromUtf8(project->GetInstrumentName().chars())));
  LoadThumbnails();
  return true;
}

bool CVexaDoc::OnSaveDocument(const QString& path) {
  VxProject* project = GetProject();
  if (!project || path.isEmpty()) return false;
  LogText(3, VxDocumentText(kSaveProjectString).arg(path));
  // A project read with errors keeps its original file at its first save
  // under the same name, so a partly read file never silently replaces it.
  const bool sameName = QFileInfo(path).absoluteFilePath() == QFileInfo(m_PathName).absoluteFilePath();
  // With m_nBackupCopies at 0 a backup is still made when a project read with errors goes back to
  // its own name; after that save the setting alone decides.
  const bool keepBackup = sVxGeneralVexaSettings.Get().m_nBackupCopies > 0 || (m_bKeepOriginal && sameName);
  // The project carries the new name during Write, so the old one is kept to be put back on
  // failure.
  const String previous = project->GetProjectFilename();
  const QByteArray name = path.toUtf8();
  project->SetProjectFilename(name.constData());
  bool written = false;
  {
    // Open measuring dialogs set their changes aside for the file.
    const VxMeasuringDialogsSaving saving;
    written = project->Write(name.constData(), keepBackup) != 0;
  }
  if (!written) {
    project->SetProjectFilename(previous);
    VxPrompts::Message(QStringLiteral("Fehler beim Speichern des Dokuments.\n%1").arg(path));
    return false;
  }
  if (sameName) m_bKeepOriginal = false;
  project->SetDirty(false);
  return true;
}

namespace {
// Saving there would leave two documents on one file, the last save winning.
bool IsOpenInAnotherDocument(const CVexaDoc* doc, const QString& path) {
  // Without a template or manager the answer is false. Finding the document itself is no conflict,
  // since a plain save goes to its own file.
  const CVexaDocTemplate* tmpl = doc->GetDocTemplate();
  const VxDocManager* manager = tmpl ? tmpl->GetManager() : nullptr;
  const CVexaDoc* owner = manager ? manager->FindDocument(path) : nullptr;
  return owner != nullptr && owner != doc;
}
}  // namespace

// Settles the target, refuses one held by another document, writes, and takes over the name last,
// so a cancelled dialog or a failed write leaves path and mark as they were.
bool CVexaDoc::DoSave(const QString& path, bool replace) {
  QString target = path;
  if (target.isEmpty()) {
    QString proposal = m_PathName.isEmpty() ? GetTitle() : m_PathName;
    // A damaged file is not offered as the place of the repaired project.
    if (m_bReadOnlyMarked && !m_PathName.isEmpty()) {
      const QFileInfo file(m_PathName);
      // completeBaseName cuts at the last dot only: C:/jobs/hall.v2.pro is proposed as
      // C:/jobs/hall.v2-neu.pro.
      proposal = file.dir().filePath(file.completeBaseName() + QStringLiteral("-neu.") + file.suffix());
    }
    if (!SaveAsVexaFileDlg(proposal, VexaFilePro)) return false;
    target = proposal;
  }
  if (IsOpenInAnotherDocument(this, target)) {
    VxPrompts::Message(QStringLiteral("Das Projekt\n%1\nist in einem anderen Fenster geöffnet und wird nicht "
                                      "überschrieben. Speichern Sie unter einem anderen Namen.")
                           .arg(target));
    return false;
  }
  if (!OnSaveDocument(target)) return false;
  if (replace) {
    // Cleared before SetPathName, whose title refresh would otherwise show the mark once more.
    m_bReadOnlyMarked = false;
    SetPathName(target);
    if (VxDocManager* manager = m_pTemplate ? m_pTemplate->GetManager() : nullptr) manager->AddToRecentFileList(target);
  }
  return true;
}

// The empty path makes DoSave open its dialog, so a marked document is not written straight over
// its damaged file.
bool CVexaDoc::DoFileSave() { return DoSave(m_bReadOnlyMarked ? QString() : m_PathName); }

bool CVexaDoc::Save() { return DoFileSave(); }

bool CVexaDoc::SaveModified() {
  if (!IsModified()) return true;
  // Yes lets the close go on only if the save succeeds, No lets it go on with the changes unsaved;
  // Cancel, or a save dialog left without a name, stops it.
  switch (VxPrompts::YesNoCancel(QStringLiteral("Änderungen an %1 speichern?").arg(GetTitle()),
                                 VxPrompts::Answer::Cancel)) {
    case VxPrompts::Answer::Yes: return DoFileSave();
    case VxPrompts::Answer::No: return true;
    case VxPrompts::Answer::Cancel: break;
  }
  return false;
}

void CVexaDoc::OnCloseDocument() {
  // Set first, so that frames closing during the destructor raise no question. The object is gone
  // on return; the caller must not use it again.
  m_bClosing = true;
  delete this;
}

// ---------------------------------------------------------------------------
// Frames and views

void CVexaDoc::AddFrame(QWidget* frame) {
  if (!frame || m_Frames.contains(frame)) return;
  m_Frames.append(frame);
  // Stays true from here on: KeepAlive uses it to tell a document that lost its frames from one
  // still waiting for its first.
  m_bHadFrame = true;
  frame->setProperty(kDocumentProperty, QVariant::fromValue<QObject*>(this));
  frame->installEventFilter(this);
  connect(frame, &QObject::destroyed, this, &CVexaDoc::OnFrameGone);
}

QList<QWidget*> CVexaDoc::GetFrames() const {
  QList<QWidget*> frames;
  for (const QPointer<QWidget>& frame : m_Frames)
    if (frame) frames.append(frame.data());
  return frames;
}

void CVexaDoc::AddView(QWidget* view) {
  if (view && !m_Views.contains(view)) m_Views.append(view);
}

void CVexaDoc::RemoveView(QWidget* view) { m_Views.removeAll(view); }

QList<QWidget*> CVexaDoc::GetViews() const {
  QList<QWidget*> views;
  for (const QPointer<QWidget>& view : m_Views)
    if (view) views.append(view.data());
  return views;
}

void CVexaDoc::UpdateAllViews(QWidget* sender, long lHint, CVxHint* hint) {
  // GetViews returns a separate list, so a view registered or removed during OnUpdate does not
  // disturb the loop. Views that are no CVexaView are passed over.
  for (QWidget* view : GetViews()) {
    if (view == sender) continue;
    if (auto* vexaView = qobject_cast<CVexaView*>(view)) vexaView->OnUpdate(sender, lHint, hint);
  }
}

void CVexaDoc::UpdateFrameTitles() {
  // A marked and changed hall.pro reads hall.pro, then the mark, then "*". Photo windows have
  // another resource id and keep their own titles.
  const QString title = GetTitle() + (m_bReadOnlyMarked ? VxReadOnlyTitleMark() : QString()) +
                        (IsModified() ? QStringLiteral("*") : QString());
  for (QWidget* frame : GetFrames())
    if (frame->property(kResourceProperty).toInt() == CVexaMFCTemplateStatic::kProjectResourceId)
      frame->setWindowTitle(title);
}

bool CVexaDoc::eventFilter(QObject* watched, QEvent* event) {
  // With two frames open, closing one passes without a question. A refusal ignores the event and
  // returns true, so the frame does not get to handle it and stays open.
  if (event->type() == QEvent::Close && !m_bClosing && GetFrames().size() == 1 && !SaveModified()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void CVexaDoc::OnFrameGone(QObject* frame) {
  // Qt has cleared the QPointers to the frame before it emits destroyed, so null entries are
  // removed as well. The pointer is only compared, as the widget part of the object is already
  // gone.
  m_Frames.removeAll(static_cast<QWidget*>(frame));
  m_Frames.removeAll(nullptr);
  if (m_Frames.isEmpty() && m_nKeepAlive == 0) ScheduleDelete();
}

void CVexaDoc::ScheduleDelete() {
  if (m_bClosing) return;
  // The flag makes a second call do nothing; deleteLater lets the signal or guard that led here
  // finish first.
  m_bClosing = true;
  deleteLater();
}

CVexaDoc::KeepAlive::KeepAlive(CVexaDoc* doc) : m_pDoc(doc) {
  if (doc) ++doc->m_nKeepAlive;
}

CVexaDoc::KeepAlive::~KeepAlive() {
  if (!m_pDoc) return;
  // Makes up for the deletion OnFrameGone held back. With two guards the count falls from 2 to 1
  // to 0, and only the second destructor looks at the frames.
  if (--m_pDoc->m_nKeepAlive == 0 && m_pDoc->m_bHadFrame && m_pDoc->GetFrames().isEmpty()) m_pDoc->ScheduleDelete();
}

// ---------------------------------------------------------------------------
// Current photo and point cloud

VxPhoto* CVexaDoc::GetCurrentPhoto() const {
  // Looked up anew at each call, because the document keeps a descriptor and not a pointer that
  // could outlive the photo.
  VxProject* project = GetProject();
  return project ? project->FindPhoto(m_CurrentPhoto) : nullptr;
}

VxPointCloud* CVexaDoc::GetCurrentPointCloud() const {
  VxProject* project = GetProject();
  return project && m_nCurrentPointCloud ? project->GetPointCloudContainer().GetList().Find(m_nCurrentPointCloud)
                                         : nullptr;
}

void CVexaDoc::SetCurrentPointCloud(const VxPointCloud* cloud) { m_nCurrentPointCloud = cloud ? cloud->GetId() : 0; }

// ---------------------------------------------------------------------------
// Thumbnails, photo windows, insertions

bool CVexaDoc::LoadThumbnails() {
  StartThumbnailLoad();
  return true;
}

unsigned int CVexaDoc::StartThumbnailLoad() { return m_pLoader->StartPass(GetProject()); }

void CVexaDoc::SetThumbnailTarget(VxMsgTarget* target) { m_pLoader->SetTarget(target); }

bool CVexaDoc::OpenPhotoWindow(VxPhoto* photo) { return CreatePhotoWindow(this, photo) != 0; }

// The leading :: picks the free function; the plain name would find this method.
bool CVexaDoc::AddPhotoToProject(const QString& imageFile) { return ::AddPhotoToProject(GetProject(), imageFile) != 0; }

bool CVexaDoc::LoadVexaFile(int fileKind) {
  return CVxProjectDocHelper(this).LoadVexaFile(static_cast<eVexaFiletype>(fileKind)) != 0;
}
