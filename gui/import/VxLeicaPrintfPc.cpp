/*
 * Imports a job from a Leica database by running external converter programs from the install
 * folder. SelectJobAndGenerateHeXML leads the way: ListJobs has the converter write a job list and
 * parses it into m_jobs, one job is chosen, its name and the target folder are checked, and two
 * further converter runs write XML documents into the Images folder beside the database. All runs
 * go through RunConverter, which keeps the progress window alive and offers a cancel button. Small
 * guard objects put the window and the cursor back on each way out.
 */
#include "gui/import/VxLeicaPrintfPc.h"

#include "core/base/TextConversion.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxGUIModule.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/import/VxImportStrings.h"
#include "mfcutil/gdi/VxDialogUnits.h"
#include "mfcutil/helpers/VxFileNames.h"
#include "mfcutil/helpers/VxInstallFolder.h"
#include "mfcutil/progress/CDlgTextProgress.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"
#include "platform/ipc/VxChildProcess.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <optional>
#include <string>

namespace {

constexpr int kMaxInstallFolderChars = 999;

// False also when there is no application or only a QCoreApplication, so the guards below leave
// widgets alone in a program without a GUI.
bool OnGuiThread() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The folder part of a path without its trailing separator.
QString FolderOf(const QString& file) {
  // The loop stops at one character so that the root "/" survives. A bare file name yields ".",
  // which gives the converter a folder argument that is not empty.
  QString folder = VxGetPath(file);
  while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// The command line as the user reads it in a message: the program and its
// arguments, those with blanks in double quotes.
QString CommandLineText(const QString& program, const QStringList& arguments) {
  // For messages and the log only. The process itself gets its arguments as a separate list, so
  // the quotes added here never reach it.
  QString text = program;
  for (const QString& argument : arguments) {
    text += QLatin1Char(' ');
    text += argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument;
  }
  return text;
}

// The text progress window of the import, with a cancel button while a
// converter runs. While the button is there the window is modal, so that
// the events pumped meanwhile reach only it.
class ConverterWait {
 public:
  ConverterWait() {
    // Without the GUI thread or a running progress window m_pDialog stays null, Live() is false
    // and the destructor has nothing to undo.
    if (!OnGuiThread() || !CDlgTextProgressSingleton::IsDlgRunning()) return;
    m_pDialog = CDlgTextProgressSingleton::Dlg();
    if (m_pDialog == nullptr) return;
    m_OldSize = m_pDialog->size();
    const VxDialogBaseUnits units = VxDialogBaseUnitsOf(m_pDialog->font());
    m_pButton = new QPushButton(QStringLiteral("Abbrechen"), m_pDialog);
    m_pButton->setObjectName(QStringLiteral("ConverterCancel"));
    m_pButton->setGeometry(VxMapDialogRect(QRect(155, 34, 50, 14), units));
    QObject::connect(m_pButton, &QPushButton::clicked, [this] { m_bCancelled = true; });
    // Qt applies a new modality to a visible window only after it is hidden and shown again, hence
    // the hide here and DoModeless after the change. The destructor does the same on the way back.
    m_pDialog->hide();
    m_pDialog->setFixedSize(VxMapDialogSize(QSize(212, 54), units));
    m_pDialog->setWindowModality(Qt::ApplicationModal);
    m_pDialog->DoModeless();
    m_pButton->show();
  }
  ~ConverterWait() {
    if (m_pDialog.isNull()) return;
    // The QPointer is null if the button has already gone with its parent, and deleting null does
    // nothing.
    delete m_pButton;
    m_pDialog->hide();
    m_pDialog->setWindowModality(Qt::NonModal);
    m_pDialog->setFixedSize(m_OldSize);
    m_pDialog->DoModeless();
  }
  // The clicked handler holds this object's address, so a copy would leave the flag in the wrong
  // object.
  ConverterWait(const ConverterWait&) = delete;
  ConverterWait& operator=(const ConverterWait&) = delete;

  bool Live() const { return !m_pDialog.isNull(); }
  // Handles the window's events for a moment; true once cancel was pressed.
  bool Pump() {
    // Works off events for at most about 20 ms, so that RunConverter soon looks at the child
    // process again.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_bCancelled;
  }

 private:
  // Pumped events may destroy the window; the QPointer then turns null instead of dangling.
  QPointer<CDlgTextProgress> m_pDialog;
  QPointer<QPushButton> m_pButton;
  QSize m_OldSize;
  bool m_bCancelled = false;
};

// The wait cursor for the rest of a call.
class WaitCursor {
 public:
  // Override cursors form a stack, so m_bSet remembers whether this object pushed one and the
  // destructor pops no other's.
  WaitCursor() : m_bSet(OnGuiThread()) {
    if (m_bSet) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (m_bSet) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_bSet;
};

// Ends the progress window when the import leaves, however it leaves.
class ProgressWindow {
 public:
  explicit ProgressWindow(const QString& text) {
    CDlgTextProgressSingleton::Show();
    CDlgTextProgressSingleton::SetTextInfo(text);
  }
  ~ProgressWindow() { CDlgTextProgressSingleton::DestroyWindow(); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
};

// A line of the job list as text: UTF-8, else Windows code page 1252.
QString DecodeLine(const QByteArray& bytes) {
  return QString::fromStdString(VxCp1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

std::string Local(const QString& text) { return text.toUtf8().toStdString(); }

// A name for a message: control characters shown as "?".
QString Printable(QString text) {
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
  return text;
}

// The file's time of last change, none when it does not exist.
std::optional<QDateTime> ChangeTime(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  return info.lastModified();
}

}  // namespace

QString VxLeicaPrintfPc::InstallFolder() {
  std::string text;
  // An empty result stands for "not installed"; IsInstalled tests for it before it builds a
  // program path.
  if (!VxSettingsKey(kVexaInstallKey).ReadText("VexaPath", text)) return QString();
  return QString::fromUtf8(text.c_str()).left(kMaxInstallFolderChars);
}

QString VxLeicaPrintfPc::ProgramPath(const char* program) {
  return QString::fromStdString(JoinInstallFolder(Local(InstallFolder()), program));
}

bool VxLeicaPrintfPc::IsInstalled() {
  if (InstallFolder().isEmpty()) return false;
  const QFileInfo info(ProgramPath(kHeXMLProgram));
  return info.isFile() && info.isExecutable();
}

bool VxLeicaPrintfPc::IsLeicaDBX(const QString& file) {
  return VxGetExtension(file).compare(QStringLiteral(".x01"), Qt::CaseInsensitive) == 0;
}

// Splits at semicolons outside double quotes, then strips the quotes at both ends of each field:
// 1;"A;B";x gives 1, A;B and x. Two semicolons in a row give an empty field, and an empty line
// gives one empty field. After an unclosed quote the rest of the line is a single field.
QStringList VxLeicaPrintfPc::SplitJobLine(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (const QChar c : line) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == QLatin1Char(';') && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  for (QString& f : fields) {
    qsizetype begin = 0;
    qsizetype end = f.size();
    while (begin < end && f[begin] == QLatin1Char('"')) ++begin;
    while (end > begin && f[end - 1] == QLatin1Char('"')) --end;
    f = f.mid(begin, end - begin);
  }
  return fields;
}

// The name becomes part of output paths and a converter argument. A separator or ".." could lead
// out of the Images folder, so both are refused, the dots even inside a name such as a..b.
bool VxLeicaPrintfPc::IsValidJobName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('"') ||
        c.category() == QChar::Other_Control)
      return false;
  return true;
}

// False means that the program did not start or the user cancelled. A status other than 0 is only
// logged and still returns true, so a caller that needs the output has to look for the file
// itself.
bool VxLeicaPrintfPc::RunConverter(const char* program, const QStringList& arguments) {
  const QString path = ProgramPath(program);
  VxChildOptions options;
  options.program = Local(path);
  for (const QString& argument : arguments) options.arguments.push_back(Local(argument));
  options.killAfter = std::chrono::milliseconds{2000};

  // Declared before child and so destroyed after it, because the exit callback writes into it by
  // reference.
  std::optional<VxChildExit> exit;
  VxChildProcess child;
  if (!child.Start(
          options, [](const VxIpcMessage&) {}, [&exit](const VxChildExit& end) { exit = end; })) {
    VxPrompts::Message(QStringLiteral("Kann %1 nicht starten").arg(CommandLineText(path, arguments)));
    return false;
  }
  bool cancelled = false;
  {
    ConverterWait wait;
    if (wait.Live()) {
      while (!exit) {
        child.ProcessPending(std::chrono::milliseconds{20});
        // ProcessPending may just have delivered the exit, so it is tested again; a converter that
        // has ended can no longer be cancelled.
        if (!exit && wait.Pump()) {
          cancelled = true;
          child.Cancel();
          break;
        }
      }
    }
  }
  // Blocks until the child has ended, either after a cancel or because there was no window to
  // pump. From here on exit holds a value.
  if (!exit) exit = child.Wait();
  if (cancelled) {
    VxApplicationLogger::Log(2, "%s: abgebrochen", program);
    return false;
  }
  if (exit->Status() != 0)
    VxApplicationLogger::Log(1, "%s endete mit dem Status %d: %s", program, exit->Status(),
                             Local(CommandLineText(path, arguments)).c_str());
  return true;
}

bool VxLeicaPrintfPc::ListJobs(const QString& file) {
  // A folder of this import alone: nobody else can put a file or a link
  // under the list's name.
  QTemporaryDir listFolder;
  if (!listFolder.isValid()) {
    VxPrompts::Message(QStringLiteral("Kann keinen temporären Ordner in %1 anlegen.").arg(QDir::tempPath()));
    return false;
  }
  const QString listFile = listFolder.filePath(QLatin1String(kJobListFile));
  const QString database = FolderOf(file);
  if (!RunConverter(kHeXMLProgram, {QStringLiteral("/p"), database, QStringLiteral("/l"), listFile})) return false;

  // The list has to be read before this method returns, because the temporary folder is deleted
  // with listFolder.
  QFile list(listFile);
  if (!list.open(QIODevice::ReadOnly)) {
    VxPrompts::Message(QStringLiteral("Die Jobliste der Leica-Datenbank %1 wurde nicht erzeugt.").arg(file));
    return false;
  }
  while (!list.atEnd()) {
    // readLine keeps the line end. Without stripping it, a carriage return would stay in the last
    // field.
    QByteArray bytes = list.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    const QStringList fields = SplitJobLine(DecodeLine(bytes));
    // Shorter lines, such as empty ones, are no jobs and are skipped. Fields after the seventh are
    // ignored.
    if (fields.size() < 7) continue;
    VxLeicaDbxJob job;
    for (int i = 0; i < 7; ++i) job.fields[static_cast<size_t>(i)] = fields[i];
    m_jobs.push_back(job);
  }
  return true;
}

bool VxLeicaPrintfPc::SelectJobAndGenerateHeXML(const QString& file) {
  m_dbxFile = file;
  const QString name = VxGetFilenameNoExt(file);
  const QString folder = FolderOf(file);
  const QString progressText = QStringLiteral("Leica DBX-XML: ") + name;
  {
    // Lives only in this block, so the progress window is gone before the job selection and the
    // questions appear.
    ProgressWindow progress(progressText);
    CDlgTextProgressSingleton::SetProgressBar(0, 3);
    if (!ListJobs(file)) return false;
  }

  if (m_jobs.empty()) return false;
  if (m_jobs.size() > 1) {
    std::vector<VxInstrumentJobFields> fields;
    fields.reserve(m_jobs.size());
    for (const VxLeicaDbxJob& job : m_jobs) fields.push_back(job.fields);
    QWidget* parent = OnGuiThread() ? QApplication::activeWindow() : nullptr;
    const std::optional<int> chosen = VxLaunch::SelectInstrumentJob(fields, m_selectedJob, parent);
    if (!chosen) return false;
    m_selectedJob = *chosen;
  }
  // A single job is taken without asking, so m_selectedJob may still hold an earlier value; an
  // index outside the list ends the import here.
  if (m_selectedJob < 0 || m_selectedJob >= static_cast<int>(m_jobs.size())) return false;
  const QString job = m_jobs[static_cast<size_t>(m_selectedJob)].Name();
  if (!IsValidJobName(job)) {
    VxPrompts::Message(QStringLiteral("Der Jobname „%1“ ist als Dateiname nicht zulässig.").arg(Printable(job)));
    return false;
  }

  if (VxTestWriteProtected(folder)) {
    VxPrompts::Message(VxGUIModule().String(kWriteProtectedString).arg(folder));
    return false;
  }
  m_imageFolder = folder + QStringLiteral("/Images/");
  m_projectFile = m_imageFolder + job + QStringLiteral(".pro");
  // The converter refuses an output folder that does not exist.
  if (!QDir().mkpath(m_imageFolder) || VxTestWriteProtected(m_imageFolder)) {
    VxPrompts::Message(VxGUIModule().String(kWriteProtectedString).arg(m_imageFolder));
    return false;
  }
  // Declining to overwrite is not a failure: nothing is converted and the existing .pro file is
  // the result.
  if (QFileInfo::exists(m_projectFile) && !VxPrompts::Question(VxGUIModule().String(kOverwriteJobProjectString), false))
    return true;

  ProgressWindow progress(progressText);
  CDlgTextProgressSingleton::SetProgressBar(1, 3);
  WaitCursor waitCursor;

  const QString xmlFile = m_imageFolder + job + QStringLiteral(".xml");
  // An old job document (kept until the converter replaces it) must not
  // pass for the new one.
  const std::optional<QDateTime> oldDocument = ChangeTime(xmlFile);
  if (!RunConverter(kHeXMLProgram,
                    {QStringLiteral("/p"), folder, QStringLiteral("/j"), job, QStringLiteral("/o"), xmlFile}))
    return false;
  // RunConverter also returns true for a converter that failed, so the document itself is the
  // proof: it has to exist and, if there was one before, carry a different change time.
  if (!QFileInfo(xmlFile).isFile() || (oldDocument && ChangeTime(xmlFile) == oldDocument)) {
    VxPrompts::Message(QStringLiteral("Der Job „%1“ wurde nicht umgewandelt: die Datei %2 wurde nicht geschrieben.")
                           .arg(job, xmlFile));
    return false;
  }
  // Set only now, so after a failed conversion m_projectFile still names the .pro file.
  m_projectFile = xmlFile;

  CDlgTextProgressSingleton::SetProgressBar(2, 3);
  // The extension is changed in a copy, so file keeps its name: site.x01 gives site.xcf in the
  // same folder.
  QString xcfFile = file;
  VxChangeFileExtension(xcfFile, QStringLiteral(".xcf"));
  // Job S1 ends up with S1.xml from the first converter and S1_2.xml as the name given to this
  // one.
  if (!RunConverter(kScanProgram, {xcfFile, m_imageFolder + job + QStringLiteral("_2.xml")})) return false;
  return true;
}
