// The three forms of talking to the user.

#include "gui/common/VxPrompts.h"

#include "core/base/VxLogger.h"
#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

// State shared by all prompts, with one mutex for every field. The mutex is not recursive, so code
// holding it must not call Record, NextAnswer or GetMode, which lock it themselves.
struct PromptState {
  std::mutex mutex;
  // While false, mode is ignored and GetMode works out the default anew on each call, so the
  // result can change once the application object exists.
  bool modeSet = false;
  VxPrompts::Mode mode = VxPrompts::Mode::Interactive;
  std::deque<QString> answers;
  QStringList recorded;
};

PromptState& State() {
  static PromptState state;
  return state;
}

// Without a display there is nobody to answer.
VxPrompts::Mode DefaultMode() {
  return QGuiApplication::instance() ? VxPrompts::Mode::Interactive : VxPrompts::Mode::Unattended;
}

// Touches no shared state and takes no lock.
void Report(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fprintf(stderr, "%s\n", utf8.constData());
  VxApplicationLogger::LogText(1, utf8.constData());
}

void Record(const QString& text) {
  PromptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.recorded.append(text);
}

// The next queued answer; nullopt-like empty flag when none.
bool NextAnswer(QString& answer) {
  PromptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.answers.empty()) return false;
  answer = state.answers.front();
  state.answers.pop_front();
  return true;
}

// Records the text first, then takes one answer. Only "yes" in any letter case counts as true:
// with "YES" and "ok" queued, three questions give true, false and, with the queue then empty,
// false.
bool ScriptedQuestion(const QString& text) {
  Record(text);
  QString answer;
  return NextAnswer(answer) && answer.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

// An empty result means either that nothing was queued or that an empty answer was, which is how a
// script cancels a choice.
QString ScriptedChoice(const QString& caption) {
  Record(caption);
  QString answer;
  return NextAnswer(answer) ? answer : QString();
}

// Logs the preset answer and returns it unchanged; the caption "Open" with an empty answer is
// logged as "Open: -".
QString UnattendedChoice(const QString& caption, const QString& answer) {
  Report(caption + QStringLiteral(": ") + (answer.isEmpty() ? QStringLiteral("-") : answer));
  return answer;
}

QString RunFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode fileMode) {
  QFileDialog dialog(parent, caption, start, filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(accept);
  dialog.setFileMode(fileMode);
  if (fileMode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
  // The test for an empty selection protects the front() call below.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

}  // namespace

// Stores the mode and then routes the message and question sinks to match it. The default mode
// that GetMode falls back to installs no sinks; that takes a call here. Queued answers and
// recorded texts survive a change of mode.
void VxPrompts::SetMode(Mode mode) {
  {
    PromptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.mode = mode;
    state.modeSet = true;
  }
  // The lock is released by now, so the sinks are installed without holding the mutex that the
  // scripted ones take when they run.
  switch (mode) {
    case Mode::Interactive:
      VxSetMessageSink(nullptr);
      VxSetQuestionSink(nullptr);
      break;
    case Mode::Unattended:
      VxSetMessageSink([](const QString& text) { Report(text); });
      // A question arriving through the sink carries no preset answer, so it is answered with no.
      VxSetQuestionSink([](const QString& text) {
        Report(text);
        return false;
      });
      break;
    case Mode::Scripted:
      VxSetMessageSink([](const QString& text) { Record(text); });
      VxSetQuestionSink([](const QString& text) { return ScriptedQuestion(text); });
      break;
  }
}

VxPrompts::Mode VxPrompts::GetMode() {
  PromptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.modeSet ? state.mode : DefaultMode();
}

bool VxPrompts::IsUnattended() { return GetMode() == Mode::Unattended; }

void VxPrompts::Message(const QString& text) {
  switch (GetMode()) {
    case Mode::Unattended: Report(text); break;
    case Mode::Scripted: Record(text); break;
    case Mode::Interactive: VxShowMessage(text); break;
  }
}

// The preset answer counts in unattended mode only; a scripted question with an empty queue gives
// false even when the preset is true.
bool VxPrompts::Question(const QString& text, bool unattendedAnswer) {
  switch (GetMode()) {
    case Mode::Unattended:
      Report(text + (unattendedAnswer ? QStringLiteral(" (Ja)") : QStringLiteral(" (Nein)")));
      return unattendedAnswer;
    case Mode::Scripted: return ScriptedQuestion(text);
    case Mode::Interactive: break;
  }
  return VxAskYesNo(text);
}

VxPrompts::Answer VxPrompts::YesNoCancel(const QString& text, Answer unattendedAnswer) {
  switch (GetMode()) {
    case Mode::Unattended: {
      // Indexed by the numeric value of Answer, so the order here must follow that of the
      // enumerators.
      static const char* const kNames[] = {" (Ja)", " (Nein)", " (Abbrechen)"};
      Report(text + QString::fromUtf8(kNames[static_cast<int>(unattendedAnswer)]));
      return unattendedAnswer;
    }
    case Mode::Scripted: {
      Record(text);
      QString answer;
      // An empty queue cancels, and so does any text other than "yes" or "no", such as "maybe".
      if (!NextAnswer(answer)) return Answer::Cancel;
      if (answer.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0) return Answer::Yes;
      if (answer.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0) return Answer::No;
      return Answer::Cancel;
    }
    case Mode::Interactive: break;
  }
  QMessageBox box(QMessageBox::Question, QString(), text);
  QAbstractButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  QAbstractButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  // Makes Escape count as this button; whatever is neither yes nor no ends as Cancel below.
  box.setEscapeButton(box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole));
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Cancel;
}

// An empty list stands for a cancelled choice in each mode.
QStringList VxPrompts::ChooseFiles(QWidget* parent, const FileChoice& choice) {
  switch (GetMode()) {
    case Mode::Unattended:
      Report(
          choice.caption + QStringLiteral(": ") +
          (choice.unattendedAnswer.isEmpty() ? QStringLiteral("-") : choice.unattendedAnswer.join(QLatin1Char(' '))));
      return choice.unattendedAnswer;
    case Mode::Scripted: {
      const QString answer = ScriptedChoice(choice.caption);
      // One queued answer carries the whole selection, one path per line: "a.jpg\n\nb.jpg" gives
      // two files, as empty parts are skipped. The multiple flag is not consulted here.
      return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    case Mode::Interactive: break;
  }
  QFileDialog dialog(parent, choice.caption, choice.start, choice.filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails, choice.hideFilterDetails);
  dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving takes precedence over multiple and accepts a name that does not exist yet; opening
  // requires existing files.
  dialog.setFileMode(choice.save ? QFileDialog::AnyFile
                                 : (choice.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  if (!choice.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(choice.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString VxPrompts::OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                                const QString& unattendedAnswer) {
  switch (GetMode()) {
    case Mode::Unattended: return UnattendedChoice(caption, unattendedAnswer);
    case Mode::Scripted: return ScriptedChoice(caption);
    case Mode::Interactive: break;
  }
  return RunFileDialog(parent, caption, folder, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString VxPrompts::SaveFileName(QWidget* parent, const QString& caption, const QString& proposal, const QString& filter,
                                const QString& unattendedAnswer) {
  switch (GetMode()) {
    case Mode::Unattended: return UnattendedChoice(caption, unattendedAnswer);
    case Mode::Scripted: return ScriptedChoice(caption);
    case Mode::Interactive: break;
  }
  return RunFileDialog(parent, caption, proposal, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString VxPrompts::FolderName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& unattendedAnswer) {
  switch (GetMode()) {
    case Mode::Unattended: return UnattendedChoice(caption, unattendedAnswer);
    case Mode::Scripted: return ScriptedChoice(caption);
    case Mode::Interactive: break;
  }
  return RunFileDialog(parent, caption, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

bool VxPrompts::Beep() { return VxMessageBeep(); }

// Answers are used first in, first out by scripted questions and choices alike, so they must be
// queued in the order the prompts will appear. Message takes none.
void VxPrompts::QueueAnswer(const QString& answer) {
  PromptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.answers.push_back(answer);
}

QStringList VxPrompts::TakeRecordedTexts() {
  PromptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  QStringList texts;
  // Swapping under the lock hands over the texts and empties the record in one step, so a second
  // call returns only what was recorded since.
  texts.swap(state.recorded);
  return texts;
}

// Drops unused answers along with the texts, so leftovers cannot answer the prompts of a following
// script; the mode stays as set.
void VxPrompts::ClearScript() {
  PromptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.answers.clear();
  state.recorded.clear();
}
