/*
 * Connects the bundle computation to the user: it turns status events into log lines, progress and
 * boxes, runs the engine with or without a window, and opens the dialogs the computation asks for.
 * RunKavrin either calls the runner directly or opens CDlgGlobalIterat, which calls back into
 * RunKavrinThread. On that path the worker translates each known loader line into a posted message
 * and touches no widget itself. m_bCancel is the state shared between the threads, and each run
 * clears it before it starts. The calibration line for the CSV files is also composed here.
 */
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "compute/project/VxProject.h"
#include "gui2/global/CDlgGlobalDialogs.h"

#include "adjust/common/ResultText.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/base/VxMsgTarget.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/bundle/CDlgGlobalIterat.h"
#include "gui2/bundle/VxBundleStrings.h"

#include <QApplication>
#include <QCursor>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace {

// The local static is created on first use, so a registration during start-up finds it whatever
// the initialisation order. It is empty until a runner is set, and callers have to test for that.
VxKavrinEngineRunner& DefaultRunner() {
  static VxKavrinEngineRunner runner;
  return runner;
}

// The number after "<name> " of a loader line.
bool LineCode(const std::string& line, const char* name, int& code) {
  const std::string prefix = std::string(name) + " ";
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  // A name without a readable number still counts as a match and yields 0, because from_chars
  // leaves code untouched on failure. "KAVRYNTHREADEND 1" gives 1; without the blank after the
  // name there is no match.
  code = 0;
  std::from_chars(line.data() + prefix.size(), line.data() + line.size(), code);
  return true;
}

// Posts one loader line to the dialog as its message; other lines are
// passed over.
void PostLine(VxMsgTarget* target, const std::string& line) {
  // Runs on the worker thread, so it may only post. The code is widened to the parameter type here
  // and narrowed back in CDlgGlobalIterat::OnMessage.
  int code = 0;
  if (line == "MSG_KAVRINDATA1")
    target->Post(CDlgGlobalIterat::MsgData1(), 0, 0);
  else if (LineCode(line, "KAVRYNTHREADEND", code))
    target->Post(CDlgGlobalIterat::MsgThreadEnd(), static_cast<VxWParam>(code), 0);
  else if (LineCode(line, "MSG_KSETUPERROR", code))
    target->Post(CDlgGlobalIterat::MsgSetupError(), static_cast<VxWParam>(code), 0);
  else if (LineCode(line, "MSG_KAVRINERROR", code))
    target->Post(CDlgGlobalIterat::MsgKavrinError(), static_cast<VxWParam>(code), 0);
}

void Log(const QString& text) { VxApplicationLogger::LogText(3, text.toUtf8().constData()); }

}  // namespace

// The default runner is copied, so a later SetDefaultEngineRunner affects only drivers constructed
// after it.
VXBundleAdjustGUI::VXBundleAdjustGUI(VxProject* project, bool runWithoutDialog)
    : VxOrientProjectUpdate(project),
      VXBundleAdjust(project),
      m_bRunWithoutDialog(runWithoutDialog),
      m_Runner(DefaultRunner()) {}

// The cancel has to precede the join, otherwise the destructor would wait for the whole run. The
// join is needed because the worker uses m_Runner and m_bCancel of this object.
VXBundleAdjustGUI::~VXBundleAdjustGUI() {
  WaitCursor(false);
  CancelKavrin();
  JoinKavrinThread();
}

void VXBundleAdjustGUI::SetDefaultEngineRunner(VxKavrinEngineRunner runner) { DefaultRunner() = std::move(runner); }
const VxKavrinEngineRunner& VXBundleAdjustGUI::GetDefaultEngineRunner() { return DefaultRunner(); }

QString VXBundleAdjustGUI::ErrorStatusText(const VxBundleStatusInfo& info) {
  const auto table = info.m_eStatus == BundleStatusSetupError ? kavrin::KsetupErrorTexts() : kavrin::KavrinErrorTexts();
  // The error's text stays as it is: a "%s" in it is shown, never filled.
  return VxGUI2Text(kTextEngineError) + QString::fromUtf8(kavrin::FindKavrinErrorText(table, info.m_nErrorCode));
}

// Returns true for each event, so the answer says nothing about errors. The progress bar is shown
// by VwsStart, moved by VwsProgress and hidden again by VwsDone.
bool VXBundleAdjustGUI::GuiShowStatus(const VxBundleStatusInfo& info) {
  CResourceDll resources(VxGUI2Module());
  switch (info.m_eStatus) {
    case BundleStatusPhotoTooFewImos:
      Log(VxGUI2Text(kTextPhotoTooFewImos).arg(QString::fromUtf8(VxPhotoGuiString(info.m_pPhoto, false).chars())));
      break;
    case BundleStatusLoadImos: Log(VxGUI2Text(kTextLoadImos)); break;
    case BundleStatusVwsStart: {
      const QString text = VxGUI2Text(kTextVwsStart);
      Log(text);
      VxProgressBarRouter::ShowProgressBar(text.toUtf8().constData(), 0, 100);
      break;
    }
    // The position becomes whole percent, cut down: 3 of 8 gives 37. The product is formed in long
    // long, since a position above about 21 million times 100 would overflow an int.
    case BundleStatusVwsProgress:
      // A total of 0 leaves the bar as it is.
      if (info.m_nTotal != 0)
        VxProgressBarRouter::SetProgressBarPos(
            static_cast<int>(static_cast<long long>(info.m_nPosition) * 100 / info.m_nTotal));
      break;
    case BundleStatusVwsDone:
      VxProgressBarRouter::HideProgressBar();
      Log(VxGUI2Text(kTextVwsDone).arg(info.m_nCount1).arg(info.m_nCount2));
      break;
    case BundleStatusLokalSystemStart: Log(VxGUI2Text(kTextLokalSystemStart)); break;
    case BundleStatusLokalSystemDone: Log(VxGUI2Text(kTextLokalSystemDone)); break;
    case BundleStatusAobIncorrect: Log(VxGUI2Text(kTextAobIncorrect)); break;
    case BundleStatusTooLittleInfo: Log(VxGUI2Text(kTextTooLittleInfo)); break;
    case BundleStatusTooFewControl: Log(VxGUI2Text(kTextTooFewControl)); break;
    case BundleStatusRunStart: Log(VxGUI2Text(kTextRunStart)); break;
    case BundleStatusRunEnd: Log(VxGUI2Text(kTextRunEnd)); break;
    case BundleStatusSetupError:
    case BundleStatusEngineError: {
      const QString text = ErrorStatusText(info);
      Log(text);
      const auto table =
          info.m_eStatus == BundleStatusSetupError ? kavrin::KsetupErrorTexts() : kavrin::KavrinErrorTexts();
      // The box puts the error's text on a line of its own, whereas the log line from
      // ErrorStatusText keeps both parts together; hence the second lookup.
      VxPrompts::Message(VxGUI2Text(kTextEngineError) + QLatin1Char('\n') +
                         QString::fromUtf8(kavrin::FindKavrinErrorText(table, info.m_nErrorCode)));
      break;
    }
    default: break;  // 13, 14 and unknown events show nothing
  }
  return true;
}

// Qt stacks override cursors, so each set needs exactly one restore; m_bWaitCursor makes repeated
// calls harmless to that balance. Without a QApplication only the flag changes.
void VXBundleAdjustGUI::WaitCursor(bool on) {
  // The application's override cursor, held at most once.
  const bool application = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (on && !m_bWaitCursor) {
    m_bWaitCursor = true;
    if (application) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (!on && m_bWaitCursor) {
    m_bWaitCursor = false;
    if (application) QApplication::restoreOverrideCursor();
  }
}

bool VXBundleAdjustGUI::RunKavrinThread(CDlgGlobalIterat* dialog) {
  // The previous worker must be over before the flag is cleared; otherwise clearing it would take
  // back a cancel that worker has yet to see.
  JoinKavrinThread();
  m_bCancel.store(false);
  if (!m_Runner || !dialog) {
    VxApplicationLogger::LogText(1, "VXBundleAdjustGUI: no bundle engine runner");
    return false;
  }
  VxMsgTarget* target = dialog->MsgTarget();
  // Folder and target are fetched on the calling thread and captured by value, so the worker asks
  // neither the driver nor the dialog for them.
  const std::string folder = GetEngineDirectory();
  try {
    m_Loader.Start([this, target, folder] {
      const int status = m_Runner(
          folder, [target](const std::string& line) { PostLine(target, line); }, [this] { return m_bCancel.load(); },
          0.0);
      // Posted after the runner has returned and thus behind all its lines. The dialog closes on
      // this message, so it must stay the last one.
      target->Post(CDlgGlobalIterat::MsgRunnerEnd(), static_cast<VxWParam>(status), 0);
    });
  } catch (const std::system_error& error) {
    VxApplicationLogger::Log(1, "VXBundleAdjustGUI: no thread for the bundle engine: %s", error.what());
    return false;
  }
  return true;
}

// An exception coming out of Join ends as a log line. The destructor relies on this, because an
// exception escaping from it would terminate the program.
void VXBundleAdjustGUI::JoinKavrinThread() {
  try {
    m_Loader.Join();
  } catch (const std::exception& error) {
    VxApplicationLogger::Log(1, "VXBundleAdjustGUI: the bundle engine's run failed: %s", error.what());
  }
}

// The result has two meanings: without the dialog it only says that the loader started, with the
// dialog it is the flag of the engine's end line. A cancel requested before the call is dropped.
bool VXBundleAdjustGUI::RunKavrin() {
  m_bCancel.store(false);
  if (m_bRunWithoutDialog) {
    if (!m_Runner) {
      VxApplicationLogger::LogText(1, "VXBundleAdjustGUI: no bundle engine runner");
      return false;
    }
    // Blocks the calling thread until the runner returns. The empty line handler discards the
    // output, and CancelKavrin from another thread can still stop the run.
    const int status = m_Runner(
        GetEngineDirectory(), {}, [this] { return m_bCancel.load(); }, 0.0);
    if (status == kKavrinRunnerNotStarted) {
      VxApplicationLogger::LogText(1, kCantStartKavrin);
      return false;
    }
    return true;
  }
  CDlgGlobalIterat dialog;
  dialog.SetDriver(this);
  dialog.exec();
  // The join must come before the local dialog goes out of scope, because the worker holds a
  // pointer to its message target.
  JoinKavrinThread();
  return dialog.GetSuccess() != 0;
}

// Long runs go first, so that a run of up to 9 blanks becomes one tab at once. Twelve blanks give
// two tabs, one for 9 and one for 3, which the last replacement merges. Tabs already next to each
// other in the text are merged too.
QString VxBlankRunsToTabs(QString text) {
  // Exactly as the CSV files of the calibrations have it.
  for (int run = 9; run >= 1; --run) text.replace(QString(run, QLatin1Char(' ')), QStringLiteral("\t"));
  text.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t"));
  text.replace(QStringLiteral("\t\t"), QStringLiteral("\t"));
  return text;
}

QString KalibCameraLine(const VXKalibCamera& kalib, const VxPhoto* photo) {
  return KalibCameraLine(kalib, photo, VxGetClock().WallNow());
}

// Builds 21 tab-separated columns and appends the correlation matrix. The head ends with a tab, so
// the matrix starts in a column of its own.
QString KalibCameraLine(const VXKalibCamera& kalib, const VxPhoto* photo, std::chrono::system_clock::time_point now) {
  // Must exist before the first number is formatted: in a locale with a decimal comma, the figures
  // would otherwise come out as "1,5" instead of "1.5".
  VxCLocale numbers(LC_NUMERIC);
  char date[32] = "";
  const std::tm local = VxLocalTime(now);
  // When strftime returns 0 the buffer's content is undefined, so it is emptied; the date column
  // then stays blank but keeps its place.
  if (std::strftime(date, sizeof date, "%d.%m.%y", &local) == 0) date[0] = '\0';
  double width = 1, height = 1;
  if (photo) {
    width = photo->GetBikoRegion().Width();
    height = photo->GetBikoRegion().Height();
  }
  const VxCamera& c = kalib.GetAdjustedCamera();
  const VxCamera& s = kalib.GetSigmaCamera();
  const std::string name = kalib.GetAdjustedCamera().GetName().chars();
  // The accuracy of r0 is 0: the zero crossing is not adjusted.
  const int size = std::snprintf(
      nullptr, 0,
      "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%f\t%f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%."
      "16f\t%.16f\t",
      date, name.c_str(), "Seriennummer", "Objektiv", "Seriennummer", "Kunde", "-", width, height, c.c, c.xh, c.yh,
      c.a1, c.a2, c.r0, s.c, s.xh, s.yh, s.a1, s.a2, 0.0);
  // The first snprintf only measured the text. One byte more is reserved for the terminator, which
  // the resize below removes again. Both calls need identical format and arguments, or the
  // measured length is wrong.
  std::string head(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(
      head.data(), head.size(),
      "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%f\t%f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%.16f\t%."
      "16f\t%.16f\t",
      date, name.c_str(), "Seriennummer", "Objektiv", "Seriennummer", "Kunde", "-", width, height, c.c, c.xh, c.yh,
      c.a1, c.a2, c.r0, s.c, s.xh, s.yh, s.a1, s.a2, 0.0);
  head.resize(static_cast<std::size_t>(size));

  return QString::fromUtf8(head.c_str()) +
         VxBlankRunsToTabs(QString::fromUtf8(kalib.GetCorrelationMatrix(String("\t")).chars()));
}

bool VXBundleAdjustGUI::DlgSelPhotos() {
  CDlgGlobalSelectPhoto dialog(this);
  return dialog.exec() == QDialog::Accepted;
}

bool VXBundleAdjustGUI::DlgSelKoordSys() {
  CDlgGlobalDefineLokalSystem dialog(this);
  // The dialog edits its own copy, set before Init(). The project receives it only after OK, so a
  // cancel leaves the project's system unchanged.
  dialog.m_LokalSystem = GetOrientProject()->GetLokalSystem();
  dialog.Init();
  if (dialog.exec() != QDialog::Accepted) return false;
  GetOrientProject()->GetLokalSystem() = dialog.m_LokalSystem;
  return true;
}

bool VXBundleAdjustGUI::DlgNotValidVWS() {
  CDlgGlobalInvalidCoo dialog(this);
  return dialog.exec() == QDialog::Accepted;
}

bool VXBundleAdjustGUI::DlgAob() {
  CDlgGlobalDefAob dialog(this);
  return dialog.exec() == QDialog::Accepted;
}

// m_nRecompute is looked at only after OK: nonzero asks for another computation, 0 accepts the
// result. Closing the dialog any other way counts as cancel.
int VXBundleAdjustGUI::DlgBundleResult() {
  CDlgGlobalResult dialog(this);
  if (dialog.exec() != QDialog::Accepted) return DlgActionCancel;
  return dialog.m_nRecompute != 0 ? DlgActionRepeat : DlgActionAccept;
}

// Only displays the result, so how the dialog was closed makes no difference to the caller.
bool VXBundleAdjustGUI::DlgBundleKameraResult() {
  CDlgGlobalResultKamera dialog(this);
  dialog.exec();
  return true;
}
