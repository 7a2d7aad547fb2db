/*
 * Carries out the commands for new, open and insert, and enters them in the launcher slots through
 * which they are called. New and open share one way through the project template and differ in the
 * path, which is empty for a new document. Inserting goes past the template and merges a file into
 * the project of a document that is already open.
 */
#include "gui/framework/documents/VxDocumentCommands.h"

#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"

#include <QString>

#include <exception>

namespace {

void DebugTrace(const char* text) {
  if (IsVexaDebugLoggerInstalled()) VxApplicationLogger::LogText(4, text);
}

CVexaDoc* OpenThroughProjectTemplate(const QString& path, const char* trace, const char* traceOk) {
  DebugTrace(trace);
  CVexaDocTemplate* tmpl = CVexaMFCTemplateStatic::VexaProjectDocTemplate();
  if (!tmpl) return nullptr;
  CVexaDoc* doc = nullptr;
  try {
    doc = tmpl->OpenDocumentFile(path, true);
  } catch (const std::exception&) {
    // An exception from the template stops here and becomes a message and null, so callers only
    // have to test the result.
    VxPrompts::Message(QStringLiteral("Error CreateNewVexaDocument"));
    return nullptr;
  }
  if (!doc) return nullptr;
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(doc);
  DebugTrace(traceOk);
  return doc;
}

}  // namespace

VxFrameworkDocument* VxCreateNewVexaDocument() {
  return OpenThroughProjectTemplate(QString(), "CVexaAppBaseStatic::CreateNewVexaDocument()",
                                    "CVexaAppBaseStatic::CreateNewVexaDocument() - OK");
}

VxFrameworkDocument* VxOpenVexaDocument(const QString& path) {
  return OpenThroughProjectTemplate(path, "CVexaAppBaseStatic::OpenVexaDocument()",
                                    "CVexaAppBaseStatic::OpenVexaDocument() - OK");
}

bool VxInsertVexaDocument(VxFrameworkDocument* into) {
  DebugTrace("CVexaAppBaseStatic::InsertVexaDocument()");
  VxProject* project = into ? into->GetProject() : nullptr;
  QString path;
  // The project is tested first, so no file dialog opens when there is nothing to merge into.
  if (!project || !OpenVexaFileDlg(path, VexaFilePro)) {
    VxPrompts::Beep();
    return false;
  }
  if (IsLeicaDBX(path) && VxInstrumentImportInstalled()) {
    QString job;
    // An empty job name counts as failure, even if the conversion reports success.
    if (!VxLaunch::SelectJobAndGenerateHeXML(path, job) || job.isEmpty()) {
      VxPrompts::Beep();
      return false;
    }
    // From here on the generated file takes the place of the database.
    path = job;
  }
  project->InsertProject(path.toUtf8().constData());
  into->LoadThumbnails();
  return true;
}

void VxRegisterDocuments() {
  VxLaunch::CreateNewVexaDocument.Set(&VxCreateNewVexaDocument);
  VxLaunch::OpenVexaDocument.Set(&VxOpenVexaDocument);
  VxLaunch::InsertVexaDocument.Set(&VxInsertVexaDocument);
  // An active-document function set earlier is kept, while the three slots above are overwritten.
  // The default looks up the manager at each call, so a later SetCurrent takes effect.
  if (!VxLaunch::ActiveDocument.IsSet())
    VxLaunch::ActiveDocument.Set([]() -> VxFrameworkDocument* {
      VxDocManager* manager = VxDocManager::Current();
      return manager ? manager->GetActiveDocument() : nullptr;
    });
}
