/*
 * Overrides the application's start steps with versions that append a string to one shared event
 * list, so that a test can compare the order of a start with an expected list. The fixture makes
 * the application on first use, which lets a test set the switches before it calls InitInstance.
 * At the end the application is destroyed first, and the deletions it scheduled run after that.
 */
#pragma once
// The application tests' host: a CVexaApp that records its start-up steps,
// and a fixture that runs it against a clean registry.

#include "FrameworkTestSupport.h"

#include "core/base/VxLogger.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/app/CVexaApp.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/mainframe/CVexaMainFrame.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework_test {

class RecordingApp : public CVexaApp {
 public:
  CVexaMainFrame* CreateMainFrame() override {
    std::string step = "CreateMainFrame";
    if (VxApplicationLogger::GetMasterLogger()) step += " logger";
    // Each word added to the step names something that already exists at this moment; a step
    // without " templates" means that there was no document manager or that it did not hold
    // exactly two templates.
    if (GetDocManager() && GetDocManager()->GetTemplates().size() == 2) step += " templates";
    if (GetMeasureObject()) step += " measure";
    events.push_back(step);
    return nullFrame ? nullptr : CVexaApp::CreateMainFrame();
  }
  int StartMeasuringContext() override {
    events.push_back("StartVexametric");
    if (makeMeasure) return StartVexametric(makeMeasure());
    return CVexaApp::StartMeasuringContext();
  }
  void ShowCommandLineHelp(const VxStartOptions&) override { events.push_back("Help"); }
  bool RunCommandLineThread(const VxStartOptions&) override {
    events.push_back("Batch");
    return batchResult;
  }
  bool ProcessShellCommand(const VxShellCommand& command) override {
    // Indexed by the numeric value of kind, so the words must stay in the order of the enum.
    static const char* const kinds[] = {"new", "open", "nothing", "other"};
    events.push_back(std::string("Shell ") + kinds[command.kind] +
                     (command.file.isEmpty() ? "" : " " + command.file.toStdString()));
    // Without openDocuments the command is only recorded and reported as done, so no project file
    // is needed.
    return openDocuments ? CVexaApp::ProcessShellCommand(command) : true;
  }

  std::vector<std::string> events;
  bool nullFrame = false;
  bool batchResult = true;
  bool openDocuments = false;
  std::function<std::unique_ptr<VxMeasureGUI>()> makeMeasure;
};

class AppTest : public FrameworkTest {
 protected:
  void TearDown() override {
    m_pApp.reset();
    DeleteLater();
    FrameworkTest::TearDown();
  }
  RecordingApp& App() {
    if (!m_pApp) m_pApp = std::make_unique<RecordingApp>();
    return *m_pApp;
  }
  // A new project document whose window is the active one.
  CVexaDoc* OpenActiveDocument() {
    CVexaDoc* doc = CVexaMFCTemplateStatic::VexaProjectDocTemplate()->OpenDocumentFile(QString(), true);
    if (doc)
      App().GetMainFrame()->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetFrames().value(0)));
    return doc;
  }
  // Runs the deletions that closed windows and documents schedule.
  static void DeleteLater() {
    // Deleting one object can schedule the deletion of another, which a further pass picks up.
    // DeferredDelete events are named explicitly because a plain processEvents call need not
    // deliver them.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::unique_ptr<RecordingApp> m_pApp;
};

}  // namespace framework_test
