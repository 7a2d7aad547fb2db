/*
 * Answers the host's boxes, file choices and plug-in dialogs from the input queue instead of a
 * window. Each question first writes its line to the transcript and then takes exactly one token,
 * so the script must hold its answers in the order the questions come. An empty queue or "@esc"
 * cancels quietly here, while a token that does not fit is also noted as a script fault before the
 * cancel. A dialog's token goes on to applyDialog, which feeds the model field by field.
 */
#include "cadhost/editor/HeadlessUi.h"

#include <array>
#include <utility>

#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/DialogModel.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/ScriptText.h"

namespace cadhost {

namespace {

using Answer = HostUi::Answer;
using Buttons = HostUi::Buttons;

constexpr std::array<std::pair<const char*, Answer>, 7> kAnswerNames{{
    {"ok", HostUi::kOk},
    {"cancel", HostUi::kCancel},
    {"abort", HostUi::kAbort},
    {"retry", HostUi::kRetry},
    {"ignore", HostUi::kIgnore},
    {"yes", HostUi::kYes},
    {"no", HostUi::kNo},
}};

// The order matters: cancelAnswer falls back on the last entry, so YesNo is cancelled as No and
// AbortRetryIgnore as Ignore. The list must never be empty, which the return after the switch
// ensures for a value outside the enumeration.
std::vector<Answer> answersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {HostUi::kOk};
    case Buttons::OkCancel: return {HostUi::kOk, HostUi::kCancel};
    case Buttons::YesNo: return {HostUi::kYes, HostUi::kNo};
    case Buttons::YesNoCancel: return {HostUi::kYes, HostUi::kNo, HostUi::kCancel};
    case Buttons::RetryCancel: return {HostUi::kRetry, HostUi::kCancel};
    case Buttons::AbortRetryIgnore: return {HostUi::kAbort, HostUi::kRetry, HostUi::kIgnore};
  }
  return {HostUi::kOk};
}

bool offers(const std::vector<Answer>& answers, Answer a) {
  for (const Answer b : answers)
    if (a == b) return true;
  return false;
}

// The box's answer to a cancel: Cancel where it has one, else its last
// button (No, Ignore, OK).
Answer cancelAnswer(const std::vector<Answer>& answers) {
  return offers(answers, HostUi::kCancel) ? HostUi::kCancel : answers.back();
}

}  // namespace

void HeadlessUi::Alert(std::string_view text) { mEditor.printLine(std::string("[ALERT] ").append(text)); }

HostUi::Answer HeadlessUi::MessageBox(std::string_view text, std::string_view caption, Buttons buttons) {
  std::string line = "[MSGBOX] ";
  if (!caption.empty()) line.append(caption).append(": ");
  mEditor.printLine(line.append(text));
  const std::vector<Answer> answers = answersOf(buttons);
  const std::optional<std::string> token = mEditor.nextToken("message box");
  if (!token) return cancelAnswer(answers);
  if (*token == "@esc") return cancelAnswer(answers);
  const ScriptToken st = splitScriptToken(*token);
  // The name must be known and the box must have that button. "@answer yes" to an OkCancel box
  // matches the table but is not offered, so the loop runs out, the fault is written and kCancel
  // is returned.
  if (st.word == "@answer")
    for (const auto& [name, answer] : kAnswerNames)
      if (sameName(name, st.rest) && offers(answers, answer)) return answer;
  mEditor.scriptFault("message box answered with \"" + *token + "\"");
  return cancelAnswer(answers);
}

std::optional<std::string> HeadlessUi::choosePath(std::string_view title) {
  mEditor.printLine(std::string("[FILE] ").append(title));
  const std::optional<std::string> token = mEditor.nextToken("file choice");
  if (!token || *token == "@esc") return std::nullopt;
  const ScriptToken st = splitScriptToken(*token);
  if (st.word == "@file" && !st.rest.empty()) return std::string(st.rest);
  mEditor.scriptFault("file choice answered with \"" + *token + "\"");
  return std::nullopt;
}

// Only the title is used; the filter, the initial path and the save flag have no effect without a
// window.
std::optional<std::string> HeadlessUi::ChooseFile(const FileChoice& choice) { return choosePath(choice.title); }

std::optional<std::string> HeadlessUi::ChooseFolder(std::string_view title, std::string_view) {
  return choosePath(title);
}

int HeadlessUi::RunModal(DialogModel& model) {
  mEditor.printLine("[DIALOG] " + model.className());
  const std::optional<std::string> token = mEditor.nextToken("dialog " + model.className());
  if (!token || *token == "@esc") return kCancel;
  const ScriptToken st = splitScriptToken(*token);
  const std::vector<std::string> words = splitWords(st.rest);
  if (st.word != "@dialog" || words.empty()) {
    mEditor.scriptFault("dialog " + model.className() + " answered with \"" + *token + "\"");
    return kCancel;
  }
  // Checked before any field is set, so an answer meant for another dialog leaves this model
  // untouched.
  if (words.front() != model.className()) {
    mEditor.scriptFault("dialog " + model.className() + " shown, the script answers " + words.front());
    return kCancel;
  }
  int result = kOk;
  // The model's setters can run plug-in code that throws. The exception is reported and the dialog
  // counts as cancelled, but fields set before it keep their new values.
  try {
    if (!applyDialog(model, words, result)) return kCancel;
  } catch (...) {
    mEditor.reportException("dialog " + model.className());
    return kCancel;
  }
  return result;
}

// Starts at 1 because words[0] is the class name. It stops at the first bad word without undoing
// the earlier ones. A result= word only stores the number and does not end the loop, so fields
// after it are still applied.
bool HeadlessUi::applyDialog(DialogModel& model, const std::vector<std::string>& words, int& result) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Splits at the first "=", so "a=b=c" sets field a to "b=c". A word without "=" is a name with
    // an empty value, since substr up to npos takes the whole word.
    const std::size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    // Tested before the model is asked, so a field that is itself called "result" cannot be set
    // from a script.
    if (name == "result") {
      if (!parseTypedInt(value, result)) {
        mEditor.scriptFault("dialog " + model.className() + ": result \"" + value + "\" is no number");
        return false;
      }
    } else if (!model.hasField(name)) {
      mEditor.scriptFault("dialog " + model.className() + " has no field " + name);
      return false;
    } else if (!model.setField(name, value)) {
      mEditor.scriptFault("dialog " + model.className() + " refuses " + name + "=" + value);
      return false;
    }
  }
  return true;
}

void HeadlessUi::Beep() { mEditor.printLine("[BEEP]"); }

}  // namespace cadhost
