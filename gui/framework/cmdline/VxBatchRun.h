#pragma once
// VxBatchRun: the unattended run the command line asks for, on the GUI
// thread (widgets and wizards may only live there). It holds the GUI lock
// from start to end and runs its steps as queued calls, so the event loop
// keeps running between them:
//   open the project named on the command line, or a new document;
//   caption "VEXAMETRIC 10 <n> Images[ autoorient]", progress 10;
//   save under "outfile"; insert the "coofile" (not with an orientation);
//   insert the images (patterns, list files), progress 20, and wait for the
//   end of the document's thumbnail pass;
//   progress 30, the orientation hook; progress 90; save under "outfile"
//   again; close the progress; unlock; close the main window with "quit".
// Before each hook its own document is activated and switched into the
// measuring object, since new and open stay enabled meanwhile. A document
// that goes away ends the run with status 4.
//
// The status (VxBatchStatus.h) is the worst of what happened; Finished
// carries it, after the summary line was printed.

#include "gui/framework/cmdline/CVexaCommandLineInfo.h"
#include "gui/framework/cmdline/VxBatchStatus.h"
#include "gui/framework/documents/CVexaDoc.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class VexaAppLockGui;

// What the run needs of the application.
class VxBatchHost {
 public:
  virtual ~VxBatchHost() = default;
  // The orientation hooks; false when no orientation ran.
  virtual bool RunAutoOrientCmd(const VxAutoOrientCmdLineParam& param) = 0;
  virtual bool RunAutoOrientTargetCmd(std::string& coordinateFile, bool calibrateCamera) = 0;
  // "quit": close the main window.
  virtual void CloseMainWindow() = 0;
};

class VxBatchRun : public QObject {
  Q_OBJECT
 public:
  VxBatchRun(const CVexaCommandLineInfo& info, VxBatchHost& host, QObject* parent = nullptr);
  ~VxBatchRun() override;

  // Takes the GUI lock and queues the first step; returns at once.
  void Start();
  bool IsFinished() const { return m_bFinished; }
  int Status() const { return m_Summary.status; }
  const VxBatchSummary& Summary() const { return m_Summary; }
  CVexaDoc* Document() const { return m_pDoc; }

 signals:
  void Finished(int status);

 private:
  using Step = void (VxBatchRun::*)();
  void Queue(Step step);
  void Worse(int status);
  void Progress(int percent);
  void Report(const std::string& text);
  bool DocumentAlive();
  void ActivateDocument();

  void StepOpen();
  void StepFirstSave();
  void StepImages();
  void StepAfterThumbnails();
  void StepOrient();
  void StepFinalSave();
  void StepEnd();
  void OnPassEnded(unsigned int pass);

  CVexaCommandLineInfo m_Info;
  VxBatchHost& m_Host;
  QPointer<CVexaDoc> m_pDoc;
  bool m_bHadDocument = false;
  std::unique_ptr<VexaAppLockGui> m_pLock;
  std::string m_Caption;
  unsigned int m_nWaitPass = 0;
  bool m_bWaiting = false;
  bool m_bSaved = false;
  bool m_bChanged = false;  // the run put something into the project
  bool m_bFinished = false;
  VxBatchSummary m_Summary;
};
