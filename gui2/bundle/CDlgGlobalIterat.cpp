/*
 * Shows the progress of one engine run in a modal window that the user can cancel but not close.
 * exec() displays the still empty record, has the driver start the worker and enters the modal
 * loop; from then on the timer and the messages arriving through m_pTarget drive the dialog. Both
 * can make the driver read the message file into m_Record, from which ShowData fills the labels
 * while m_nDisplayReady permits it. The end line only stores the success flag; the later
 * runner-end message closes the window. SetDriver has to be called before exec().
 */
#include "gui2/bundle/CDlgGlobalIterat.h"

#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/base/VxMsgTarget.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/VxQtMsgTarget.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/bundle/VxBundleStrings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>

namespace {

// The engine's answers to a cancel: the message file removed (104), the
// termination noticed (85).
constexpr int kEngineAbortedByUser = 104;
constexpr int kEngineInterrupted = 85;

// Set-up codes from 127 on are the runner's own report of its status (not
// started, ended by a signal); the status itself is handled at the end.
constexpr int kFirstRunnerStatusCode = 127;

QString DialogText(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// A field's text as the window shows it: without the line end it may keep.
QString FieldDisplay(const char* text) {
  QString s = QString::fromUtf8(text);
  while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
  return s;
}

QLabel* ValueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setMinimumWidth(110);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return label;
}

}  // namespace

unsigned CDlgGlobalIterat::MsgData1() { return VxRegisterMessage("MSG_KAVRINDATA1"); }
unsigned CDlgGlobalIterat::MsgThreadEnd() { return VxRegisterMessage("KAVRYNTHREADEND"); }
unsigned CDlgGlobalIterat::MsgSetupError() { return VxRegisterMessage("MSG_KSETUPERROR"); }
unsigned CDlgGlobalIterat::MsgKavrinError() { return VxRegisterMessage("MSG_KAVRINERROR"); }
unsigned CDlgGlobalIterat::MsgRunnerEnd() { return VxRegisterMessage("VxKavrinRunnerEnd"); }

QString CDlgGlobalIterat::FormatLocalTime(std::chrono::system_clock::time_point time) {
  const std::tm local = VxLocalTime(time);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return QString::fromLatin1(text);
}

// Whole seconds are cut, not rounded, and a negative span, as after the clock was set back, counts
// as 0. Example: 90061 s are 25 h 1 min 1 s and give "01:01:01", because the hours are taken
// modulo 24.
QString CDlgGlobalIterat::FormatDuration(std::chrono::system_clock::duration span) {
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  if (seconds < 0) seconds = 0;
  const long long hours = (seconds / 3600) % 24;  // the hours within the day
  return QString::asprintf("%02lld:%02lld:%02lld", hours, (seconds / 60) % 60, seconds % 60);
}

CDlgGlobalIterat::CDlgGlobalIterat(QWidget* parent, Clock clock, std::chrono::milliseconds tick)
    : QDialog(parent),
      CWinPosSize(this, "CDlgGlobalIterat"),
      m_Clock(clock ? std::move(clock) : Clock([] { return VxGetClock().WallNow(); })) {
  // No close box: the run ends the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(DialogText("D3008.0", "Globale Orientierung"));
  // The duration counts from here, the construction, and not from exec().
  m_Start = m_Clock();
  m_StartText = FormatLocalTime(m_Start);
  BuildLayout();
  // The timer is only prepared here. exec() starts it after the engine start succeeded, so a
  // failed start leaves nothing ticking.
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(tick);
  connect(m_pTimer, &QTimer::timeout, this, &CDlgGlobalIterat::OnTimer);
  // The handler captures this and the dialog owns the target, while the worker holds only a plain
  // pointer to it. The worker therefore has to be joined before the dialog is destroyed.
  m_pTarget =
      std::make_unique<VxQtMsgTarget>([this](unsigned msg, VxWParam wParam, VxLParam) { OnMessage(msg, wParam); });
}

CDlgGlobalIterat::~CDlgGlobalIterat() = default;

VxMsgTarget* CDlgGlobalIterat::MsgTarget() { return m_pTarget.get(); }

// Creates the label of each record field; field n lives at m_pFields[n - 1]. ShowData and
// FieldText use the pointers without a null check, so a field left out here would crash them: 1
// and 2 stand on top, 3 to 8 come from stepRows, 9 to 14 from the corrections grid.
void CDlgGlobalIterat::BuildLayout() {
  auto* top = new QVBoxLayout(this);
  m_pFields[0] = new QLabel(this);
  m_pFields[1] = new QLabel(this);
  top->addWidget(m_pFields[0]);
  top->addWidget(m_pFields[1]);

  auto* row = new QHBoxLayout;
  auto* steps = new QGroupBox(DialogText("D3008.1", "Iterationsschritte"), this);
  auto* stepGrid = new QGridLayout(steps);
  const struct {
    int field;
    const char* key;
    const char* label;
  } stepRows[] = {
      {3, "D3008.2", "Anzahl Bildmessungen"},   {4, "D3008.3", "Genauigkeitsniveau"},
      {5, "D3008.4", "Anzahl der Unbekannten"}, {6, "D3008.5", "Überbestimmung"},
      {7, "D3008.6", "Aktuelle Iteration"},     {8, "D3008.7", "Gesamtes Genauigkeitsniveau"},
  };
  int r = 0;
  for (const auto& s : stepRows) {
    stepGrid->addWidget(new QLabel(DialogText(s.key, s.label), steps), r, 0);
    m_pFields[s.field - 1] = ValueLabel(steps);
    stepGrid->addWidget(m_pFields[s.field - 1], r++, 1);
  }
  row->addWidget(steps);

  auto* right = new QVBoxLayout;
  // The corrections of the last iteration by axis: fields 9-11 new points,
  // 12-14 control points.
  auto* corrections = new QGroupBox(DialogText("D3008.8", "Iterationszuschläge"), this);
  auto* grid = new QGridLayout(corrections);
  const char* axes[] = {"X", "Y", "Z"};
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(QString::fromLatin1(axes[c]), corrections), 0, c + 1);
  grid->addWidget(new QLabel(DialogText("D3008.9", "Neupunkte"), corrections), 1, 0);
  grid->addWidget(new QLabel(DialogText("D3008.10", "Passpunkte"), corrections), 2, 0);
  // Column c holds one axis: for Y, c is 1, so index 9 is field 10 (new points) and index 12 is
  // field 13 (control points).
  for (int c = 0; c < 3; ++c) {
    m_pFields[8 + c] = ValueLabel(corrections);
    m_pFields[11 + c] = ValueLabel(corrections);
    grid->addWidget(m_pFields[8 + c], 1, c + 1);
    grid->addWidget(m_pFields[11 + c], 2, c + 1);
  }
  right->addWidget(corrections);

  auto* clock = new QGroupBox(DialogText("D3008.11", "Uhrzeit"), this);
  auto* times = new QGridLayout(clock);
  m_pStartLabel = ValueLabel(clock);
  m_pCurrentLabel = ValueLabel(clock);
  m_pDurationLabel = ValueLabel(clock);
  times->addWidget(new QLabel(DialogText("D3008.12", "Startzeit"), clock), 0, 0);
  times->addWidget(m_pStartLabel, 0, 1);
  times->addWidget(new QLabel(DialogText("D3008.13", "Aktuell"), clock), 1, 0);
  times->addWidget(m_pCurrentLabel, 1, 1);
  times->addWidget(new QLabel(DialogText("D3008.14", "Dauer"), clock), 2, 0);
  times->addWidget(m_pDurationLabel, 2, 1);
  right->addWidget(clock);
  row->addLayout(right);
  top->addLayout(row);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_pCancel = new QPushButton(DialogText("D3008.15", "Abbrechen"), this);
  // An auto-default button in a dialog is pressed by the Enter key; switched off, a stray Enter
  // cannot cancel a run.
  m_pCancel->setAutoDefault(false);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgGlobalIterat::OnCancel);
  buttons->addWidget(m_pCancel);
  top->addLayout(buttons);
}

int CDlgGlobalIterat::exec() {
  WpsRestoreInfo();
  WpsSetPosition();
  // Shows the zero-initialised record and sets m_nDisplayReady. Without this call before the
  // start, neither ticks nor data messages would ever update the fields.
  ShowData();
  if (!m_pDriver || !m_pDriver->RunKavrinThread(this)) {
    VxApplicationLogger::LogText(1, kCantStartKavrin);
    VxPrompts::Message(QString::fromUtf8(kCantStartKavrin));
    m_nSuccess = 0;
    return QDialog::Rejected;
  }
  m_pTimer->start();
  return QDialog::exec();
}

// Qt routes Escape to reject(); the empty body keeps the modal loop running while the worker still
// posts to this dialog.
void CDlgGlobalIterat::reject() {}

// A close request can reach the window even without a close box, for instance from the system, so
// it is refused here as well.
void CDlgGlobalIterat::closeEvent(QCloseEvent* event) { event->ignore(); }

// Takes the 1-based field number and returns the label's text, not the record's; a number out of
// range gives an empty string.
QString CDlgGlobalIterat::FieldText(int line) const {
  if (line < 1 || line > KavrinMsgTag::kFields) return QString();
  return m_pFields[line - 1]->text();
}

// The time texts are only stored here; they reach their labels through ShowData at the end of a
// refresh.
void CDlgGlobalIterat::OnTimer() {
  const auto now = m_Clock();
  m_CurrentText = FormatLocalTime(now);
  m_DurationText = FormatDuration(now - m_Start);
  if (m_nDisplayReady) RefreshFromMessageFile();
}

void CDlgGlobalIterat::RefreshFromMessageFile() {
  if (!m_pDriver) return;
  m_pDriver->ReadKavrinMessageFile(&m_Record);
  // After the end line the flag is 0. A late data message may still fill m_Record, but must not
  // call ShowData, which would set the flag to 1 again.
  if (m_nDisplayReady) ShowData();
}

void CDlgGlobalIterat::ShowData() {
  for (int field = 1; field <= KavrinMsgTag::kFields; ++field)
    m_pFields[field - 1]->setText(FieldDisplay(m_Record.Field(field)));
  m_pStartLabel->setText(m_StartText);
  m_pCurrentLabel->setText(m_CurrentText);
  m_pDurationLabel->setText(m_DurationText);
  m_nDisplayReady = 1;
}

void CDlgGlobalIterat::OnMessage(unsigned msg, std::uintptr_t wParam) {
  // The sender widened an int to the message parameter; taking the low 32 bits as signed restores
  // negative codes, so -1 arrives as -1.
  const int code = static_cast<int>(static_cast<std::int32_t>(wParam));
  if (msg == MsgData1()) {
    RefreshFromMessageFile();
  } else if (msg == MsgThreadEnd()) {
    // The run's answer is known, but the runner has not returned yet. Display updates stop here,
    // and the window stays open until the runner-end message.
    m_pTimer->stop();
    m_nDisplayReady = 0;
    m_nSuccess = code;
  } else if (msg == MsgSetupError()) {
    // Codes from 127 on are left to OnRunnerEnd, which gets the same status; handling them here
    // too would show two boxes for one failure.
    if (code < kFirstRunnerStatusCode && m_pDriver)
      m_pDriver->GuiShowStatus(VxBundleStatusInfo::Error(BundleStatusSetupError, code));
  } else if (msg == MsgKavrinError()) {
    const VxBundleStatusInfo info = VxBundleStatusInfo::Error(BundleStatusEngineError, code);
    // Both conditions count: the same two codes without a cancel by the user are real errors and
    // go to the driver's status box.
    if (m_bCancelled && (code == kEngineAbortedByUser || code == kEngineInterrupted))
      VxApplicationLogger::LogText(3, VXBundleAdjustGUI::ErrorStatusText(info).toUtf8().constData());
    else if (m_pDriver)
      m_pDriver->GuiShowStatus(info);
  } else if (msg == MsgRunnerEnd()) {
    OnRunnerEnd(code);
  }
}

// Last step of a run. It repeats the stop of timer and display because a runner can return without
// an end line; m_nSuccess then keeps its 0.
void CDlgGlobalIterat::OnRunnerEnd(int status) {
  m_pTimer->stop();
  m_nDisplayReady = 0;
  if (status == kKavrinRunnerNotStarted) {
    VxApplicationLogger::LogText(1, kCantStartKavrin);
    VxPrompts::Message(QString::fromUtf8(kCantStartKavrin));
  } else if (status > 128) {
    // A status above 128 is 128 plus the signal number: 139 reports signal 11. After a cancel such
    // an end is expected, so it is logged at level 3 and shows no box.
    const QString text = VxGUI2Text(kTextEngineSignal).arg(status - 128);
    VxApplicationLogger::LogText(m_bCancelled ? 3 : 1, text.toUtf8().constData());
    if (!m_bCancelled) VxPrompts::Message(text);
  }
  WpsSaveInfo();
  // Calls done() directly, since reject() is empty here. Accepted only means that the run has
  // ended; the outcome is in GetSuccess().
  done(QDialog::Accepted);
}

// Works once per dialog. It only sets the driver's cancel flag, which the runner polls, so the
// window stays until OnRunnerEnd.
void CDlgGlobalIterat::OnCancel() {
  if (m_bCancelled || !m_pDriver) return;
  m_bCancelled = true;
  m_pCancel->setEnabled(false);
  m_pDriver->CancelKavrin();
}
