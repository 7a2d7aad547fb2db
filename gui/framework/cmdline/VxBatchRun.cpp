/*
 * Carries out a command-line run as a chain of steps on the Qt event loop: open or create the
 * project, save it, add images, orient, save again, finish. A step normally queues the next one
 * and returns, so events are handled in between; the image step may also wait for a thumbnail
 * pass. Because the user can close the project meanwhile, steps check DocumentAlive before they
 * use m_pDoc. Failures are merged into m_Summary.status, and StepEnd prints the summary, emits
 * Finished and may close the main window.
 */
#include "gui/framework/cmdline/VxBatchRun.h"

#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/cmdline/VxBatchConsole.h"
#include "gui/framework/cmdline/VxBatchImageList.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

int CountOriented(const VxProject* project) {
  int oriented = 0;
  for (const VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next())
    oriented += photo->HasAOR() ? 1 : 0;
  return oriented;
}

}  // namespace

VxBatchRun::VxBatchRun(const CVexaCommandLineInfo& info, VxBatchHost& host, QObject* parent)
    : QObject(parent), m_Info(info), m_Host(host) {}

VxBatchRun::~VxBatchRun() = default;

void VxBatchRun::Start() {
  m_pLock = std::make_unique<VexaAppLockGui>();
  // Without this, a first progress line equal to the last one of an earlier run would be
  // swallowed.
  VxBatchConsole::Instance().Reset();
  Worse(m_Info.m_nInputStatus);  // an option file was skipped
  Queue(&VxBatchRun::StepOpen);
}

// With `this` as context the timer does not fire once the object is destroyed. The step runs when
// control returns to the event loop, never inside this call.
void VxBatchRun::Queue(Step step) { QTimer::singleShot(0, this, step); }

// Steps report through here and do not assign the status, so a later success cannot overwrite an
// earlier failure.
void VxBatchRun::Worse(int status) { m_Summary.status = VxWorseExitStatus(m_Summary.status, status); }

// m_Caption must be set before. The console drops repeats, so the second 10 percent, from
// StepFirstSave, prints nothing.
void VxBatchRun::Progress(int percent) {
  CDlgTextProgressSingleton::SetProgressBar(percent);
  CDlgTextProgressSingleton::SetTextInfo(Q(m_Caption));
  VxBatchConsole::Instance().Progress(percent, m_Caption);
}

// A box unless "noerror"; in unattended runs it goes to stderr and the log.
void VxBatchRun::Report(const std::string& text) {
  if (m_Info.m_bShowErrors)
    VxPrompts::Message(Q(text));
  else
    VxApplicationLogger::Log(2, "%s", text.c_str());
}

bool VxBatchRun::DocumentAlive() {
  if (m_pDoc) return true;
  // A missing document counts as closed only if there once was one. The status check keeps the
  // message from being logged again by later calls, since the first one sets the status to failed.
  if (m_bHadDocument && m_Summary.status != kVxExitFailed) {
    VxApplicationLogger::Log(1, "%s", "Vx10 batch: the project was closed before the run ended");
    Worse(kVxExitFailed);
  }
  return false;
}

// The hooks and the facade work on the active document: make it ours.
void VxBatchRun::ActivateDocument() {
  if (!m_pDoc) return;
  for (QWidget* frame : m_pDoc->GetFrames()) {
    // The frame may be nested inside its sub-window, so its parents are climbed up to the nearest
    // QMdiSubWindow.
    for (QWidget* w = frame; w; w = w->parentWidget()) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        break;
      }
    }
  }
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(m_pDoc.data());
}

void VxBatchRun::StepOpen() {
  CVexaDoc* doc = nullptr;
  if (!m_Info.m_strFileName.empty()) {
    const QString path = QFileInfo(Q(m_Info.m_strFileName)).absoluteFilePath();
    doc = dynamic_cast<CVexaDoc*>(CVexaAppBaseStatic::OpenVexaDocument(path));
    if (!doc) {
      Worse(kVxExitFailed);
      Queue(&VxBatchRun::StepEnd);
      return;
    }
    if (doc->GetReadErrorCount() > 0) {
      // Saving it would write what could be read, without what could not.
      m_pDoc = doc;
      // Setting the document lets StepEnd fill the summary and close the window, while the jump to
      // it passes over both save steps.
      m_bHadDocument = true;
      VxApplicationLogger::Log(1, "Vx10 batch: %s has %d syntax errors; nothing is changed",
                               m_Info.m_strFileName.c_str(), doc->GetReadErrorCount());
      Worse(kVxExitFailed);
      Queue(&VxBatchRun::StepEnd);
      return;
    }
  } else {
    doc = dynamic_cast<CVexaDoc*>(CVexaAppBaseStatic::CreateNewVexaDocument());
  }
  if (!doc) {
    VxPrompts::Message(QStringLiteral("Error RunCommandLineThread: No Project"));
    Worse(kVxExitFailed);
    m_Info.m_bQuit = false;
    Queue(&VxBatchRun::StepEnd);
    return;
  }
  m_pDoc = doc;
  m_bHadDocument = true;

  // Counts the arguments, not the files: a single "*.jpg" shows as "1 Images", because patterns
  // and lists are expanded only in StepImages.
  m_Caption = "VEXAMETRIC 10 " + std::to_string(m_Info.m_ImageFiles.size()) + " Images";
  if (m_Info.m_bAutoOrient || m_Info.m_bOrientTarget) m_Caption += " autoorient";
  CDlgTextProgressSingleton::Show();
  Progress(10);
  Queue(&VxBatchRun::StepFirstSave);
}

void VxBatchRun::StepFirstSave() {
  if (!DocumentAlive()) return StepEnd();
  ActivateDocument();
  // Saved once before anything is added, so an outfile that cannot be written shows in the status.
  // The run goes on all the same, and only the save in StepFinalSave sets m_bSaved.
  if (!m_Info.m_OutFile.empty() && !m_pDoc->DoSave(Q(m_Info.m_OutFile), true)) Worse(kVxExitFailed);
  if (!m_Info.m_CooFile.empty()) {
    // With autoorient alone the file is only logged as unused; with neither orientation switch its
    // points are inserted now. With orienttarget alone nothing happens here, as StepOrient passes
    // the name to the hook.
    if (m_Info.m_bAutoOrient && !m_Info.m_bOrientTarget) {
      VxApplicationLogger::Log(2, "Vx10 batch: the coordinate file %s is not used with autoorient",
                               m_Info.m_CooFile.c_str());
    } else if (!m_Info.m_bOrientTarget) {
      CVxProjectDocHelper helper(m_pDoc.data());
      if (helper.InsertCooFile(Q(m_Info.m_CooFile)))
        m_bChanged = true;
      else
        Worse(kVxExitInputSkipped);
    }
  }
  Progress(10);
  Queue(&VxBatchRun::StepImages);
}

void VxBatchRun::StepImages() {
  if (!DocumentAlive()) return StepEnd();
  if (!m_Info.m_ImageFiles.empty()) {
    const VxBatchImageList list = VxExpandImageArguments(m_Info.m_ImageFiles);
    for (const std::string& report : list.reports) Report(report);
    if (list.skipped) Worse(kVxExitInputSkipped);
    for (const std::string& file : list.files) {
      // The project may be closed while a message is shown or a photo is added, so the document is
      // tested again for each file.
      if (!m_pDoc) break;
      if (IsValidPhotoFile(Q(file)) && m_pDoc->AddPhotoToProject(Q(file))) {
        m_bChanged = true;
        continue;
      }
      if (m_Info.m_bShowErrors)
        CVexaDocDialoges::DlgDTNoValidFile(Q(file));
      else
        VxApplicationLogger::Log(2, "Vx10 batch: %s is not a readable image; skipped", file.c_str());
      Worse(kVxExitInputSkipped);
    }
    if (!DocumentAlive()) return StepEnd();
    Progress(20);
    if (m_pDoc->GetProject() && m_pDoc->GetProject()->GetPhotoList()->Count() > 0) {
      m_nWaitPass = m_pDoc->StartThumbnailLoad();
      VxThumbnailLoader* loader = m_pDoc->GetThumbnailLoader();
      // A pass that has already ended would not signal again, and waiting for it would stall the
      // run; in that case the next step is queued at once.
      if (loader && loader->PassesEnded() < m_nWaitPass) {
        // From here on OnPassEnded queues StepOrient, which is why this branch returns without
        // doing so.
        m_bWaiting = true;
        connect(loader, &VxThumbnailLoader::PassEnded, this, [this](unsigned int pass, bool) { OnPassEnded(pass); });
        // A document that dies while its pass runs ends the wait.
        connect(m_pDoc.data(), &QObject::destroyed, this, [this] { OnPassEnded(m_nWaitPass); });
        return;
      }
    }
  }
  Queue(&VxBatchRun::StepOrient);
}

void VxBatchRun::OnPassEnded(unsigned int pass) {
  // Both the loader and the dying document can call this, but only the first valid call goes on.
  // When waiting for pass 3, the end of pass 2 is ignored, 3 continues the run, and a later
  // destroyed signal finds m_bWaiting false.
  if (!m_bWaiting || pass < m_nWaitPass) return;
  m_bWaiting = false;
  Queue(&VxBatchRun::StepOrient);
}

void VxBatchRun::StepOrient() {
  if (!DocumentAlive()) return StepEnd();
  Progress(30);
  const bool orient = m_Info.m_bAutoOrient || m_Info.m_bOrientTarget;
  VxProject* project = m_pDoc->GetProject();
  if (orient && project && project->GetPhotoList()->Count() > 0) {
    ActivateDocument();
    CDlgTextProgressSingleton::Hide();
    bool ran = false;
    // If both switches are given, autoorient decides and the target hook is not called.
    if (m_Info.m_bAutoOrient) {
      ran = m_Host.RunAutoOrientCmd(m_Info.m_AutoOrientParam);
    } else {
      std::string cooFile = m_Info.m_CooFile;
      ran = m_Host.RunAutoOrientTargetCmd(cooFile, m_Info.m_bCalibCamera);
    }
    if (!DocumentAlive()) return StepEnd();
    // Set whatever the hook returned, so StepEnd treats its work as unsaved until the final save
    // succeeds.
    m_bChanged = true;
    CDlgTextProgressSingleton::Show();
    const int oriented = CountOriented(m_pDoc->GetProject());
    // Of 12 photos, none oriented gives kVxExitNoOrientation, 9 give kVxExitInputSkipped, and all
    // 12 leave the status as it was.
    if (!ran || oriented == 0)
      Worse(kVxExitNoOrientation);
    else if (oriented < m_pDoc->GetProject()->GetPhotoList()->Count())
      Worse(kVxExitInputSkipped);  // photos left out or failing the pixel limit
  } else if (orient) {
    Worse(kVxExitNoOrientation);  // nothing to orient
  }
  Progress(90);
  Queue(&VxBatchRun::StepFinalSave);
}

void VxBatchRun::StepFinalSave() {
  if (!DocumentAlive()) return StepEnd();
  if (!m_Info.m_OutFile.empty()) {
    ActivateDocument();
    if (m_pDoc->DoSave(Q(m_Info.m_OutFile), true))
      m_bSaved = true;
    else
      Worse(kVxExitFailed);
    m_pDoc->UpdateAllViews(nullptr);
  }
  StepEnd();
}

void VxBatchRun::StepEnd() {
  // Steps call this directly as well as through the queue, so a second arrival must not print the
  // summary or emit Finished again.
  if (m_bFinished) return;
  m_bFinished = true;
  // Called for its side effect: a project closed since the last step still turns the status to
  // failed before the summary is printed.
  DocumentAlive();
  if (m_pDoc && m_pDoc->GetProject()) {
    const VxProject* project = m_pDoc->GetProject();
    m_Summary.photos = project->GetPhotoList()->Count();
    m_Summary.oriented = CountOriented(project);
    m_Summary.objectPoints = project->GetCooList()->Count();
  }
  if (m_bSaved) m_Summary.savedFile = m_Info.m_OutFile;
  const bool unattended = VxPrompts::IsUnattended();
  // A run that never had a document does not close the main window itself, even with -quit.
  const bool quit = m_bHadDocument && (m_Info.m_bQuit || unattended);
  CDlgTextProgressSingleton::DestroyWindow();
  m_pLock.reset();  // the main window may close only without the lock

  if (quit && unattended && m_pDoc) {
    // Nobody can answer the save question: the changes are dropped.
    if (m_pDoc->IsModified() || (m_bChanged && !m_bSaved)) {
      VxApplicationLogger::Log(2, "%s", "Vx10 batch: changes that no outfile names are not saved");
      Worse(kVxExitInputSkipped);
    }
    m_pDoc->OnCloseDocument();
  }
  // Printed after the block above, which can still worsen the status for dropped changes. Finished
  // then carries the same status, before the window is asked to close.
  VxBatchConsole::Instance().WriteLine(VxBatchSummaryLine(m_Summary));
  emit Finished(m_Summary.status);
  if (quit) m_Host.CloseMainWindow();
}
