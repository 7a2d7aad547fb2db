#pragma once
// Import of one job of a Leica Zori instrument's DBX database (a folder
// whose main file ends in ".x01"). This system cannot read the database:
// two outside converter programs in the install folder (the registry value
// VexaPath) do it. "HeXMLPC" lists the jobs of the database and converts
// one job into a HeXML document; "Quorrel" writes the job's second document
// (the scans) beside it. The project's HeXML reader then opens the job.
//
// The converters run as child processes with their arguments as they are
// (no shell, so no text of a job name can become an argument of its own),
// while the text progress window stays live with a cancel button that ends
// the running converter. The job list is written into a temporary folder of
// the import's own, never into the shared temporary folder.
//
// Files of a job "J" of the database "<folder>/db.x01":
//   <folder>/Images/J.xml    the job document (HeXMLPC)
//   <folder>/Images/J_2.xml  the second document (Quorrel, from db.xcf)
//   <folder>/Images/J.pro    the project an earlier import produced
// A job name that would leave the Images folder or confuse the converter
// (empty, "/", "\", "..", a double quote, a control character) is refused.
//
// Questions and messages go through VxPrompts; the choice among several
// jobs through the slot VxLaunch::SelectInstrumentJob. GUI thread.

#include "gui/common/VxLaunchers.h"

#include <QString>
#include <QStringList>

#include <vector>

// One job of the converter's job list: its seven fields in the order of the
// list; the first is the job name.
struct VxLeicaDbxJob {
  VxInstrumentJobFields fields;

  const QString& Name() const { return fields[0]; }
};

class VxLeicaPrintfPc {
 public:
  static constexpr const char* kHeXMLProgram = "HeXMLPC";
  static constexpr const char* kScanProgram = "Quorrel";
  static constexpr const char* kJobListFile = "VexaDbxJobs.txt";

  VxLeicaPrintfPc() = default;
  VxLeicaPrintfPc(const VxLeicaPrintfPc&) = default;
  VxLeicaPrintfPc& operator=(const VxLeicaPrintfPc&) = default;

  // The install folder as stored in VexaPath (at most 999 characters; empty
  // when the value is missing) and a program's path in it.
  static QString InstallFolder();
  static QString ProgramPath(const char* program);
  // An executable "HeXMLPC" in the install folder.
  static bool IsInstalled();
  // The extension, in any case, is ".x01".
  static bool IsLeicaDBX(const QString& file);

  // The fields of one line of the job list: split at ";" outside double
  // quotes, empty fields kept, each stripped of its leading and trailing
  // double quotes.
  static QStringList SplitJobLine(const QString& line);
  // A job name that names a file inside the Images folder.
  static bool IsValidJobName(const QString& name);

  // The whole import of a job of the database file: true when the caller
  // shall open GetProjectFile() (the job document, or the job's existing
  // project); false, after a message where something went wrong, otherwise.
  bool SelectJobAndGenerateHeXML(const QString& file);

  const std::vector<VxLeicaDbxJob>& GetJobs() const { return m_jobs; }
  int GetSelectedJob() const { return m_selectedJob; }
  void SetSelectedJob(int index) { m_selectedJob = index; }
  const QString& GetDbxFile() const { return m_dbxFile; }
  const QString& GetProjectFile() const { return m_projectFile; }
  const QString& GetImageFolder() const { return m_imageFolder; }

 protected:
  // Appends the database's jobs to m_jobs; false when the converter could
  // not be started or ended without a job list (a message said so), or the
  // user cancelled it.
  bool ListJobs(const QString& file);
  // Runs a converter of the install folder to its end; false when it cannot
  // be started ("Kann %s nicht starten") or the user cancelled it. A
  // non-zero exit status is logged.
  bool RunConverter(const char* program, const QStringList& arguments);

 private:
  std::vector<VxLeicaDbxJob> m_jobs;
  int m_selectedJob = 0;
  QString m_dbxFile;
  QString m_projectFile;
  QString m_imageFolder;
};
