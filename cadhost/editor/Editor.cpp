/*
 * Takes tokens from the input queue, starts the commands they name and answers the prompts those
 * commands raise. Between commands runQueue reads the queue; while a handler runs, nextToken draws
 * from the same queue, and mRunning keeps the two apart. runCommand surrounds the handler with the
 * notices to the reactors, the owner for new registrations and the host's begin and end of a
 * command, then resets the input state. Script faults and unused tokens gather in lists until a
 * caller takes them.
 */
#include "cadhost/editor/Editor.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "cadhost/arx/acgs.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/GraphicsManager.h"
#include "cadhost/editor/HeadlessUi.h"
#include "cadhost/editor/ScriptText.h"
#include "cadhost/modules/ModuleManager.h"

namespace cadhost {

// Both helpers are handed the editor while it is still being built, so their constructors must not
// count on its later members.
Editor::Editor(Host& host)
    : mHost(host), mUi(std::make_unique<HeadlessUi>(*this)), mGraphicsManager(makeGraphicsManager(*this)) {}

Editor::~Editor() = default;

bool Editor::hasCommand(std::string_view name) const { return mHost.commands().find(name).has_value(); }

void Editor::runQueue() {
  // Input that arrives during a command stays in the queue for that command's prompts; a nested
  // run would take its answers for command names.
  if (mRunning) return;
  // Tested before each token, so after a quit the rest of the queue is left untouched.
  while (!mQuit) {
    std::optional<std::string> token = mQueue.take();
    if (!token) break;
    const ScriptToken st = splitScriptToken(*token);
    if (st.word == "@view") {
      if (!applyView(st.rest)) scriptFault("malformed view \"" + *token + "\"");
      continue;
    }
    if (*token == "@esc") continue;  // nothing runs that a cancel could end
    if (token->starts_with('(')) {
      if (!mHost.modules().invokeFunction(*token)) unknownCommand(*token);
      continue;
    }
    const std::optional<CommandStack::Command> command = mHost.commands().find(*token);
    if (!command) {
      unknownCommand(*token);
      continue;
    }
    runCommand(*token, command->handler, command->owner);
  }
}

void Editor::unknownCommand(const std::string& token) {
  // An empty token is recorded as well, only without a message.
  mUnused.push_back(token);
  if (!token.empty()) printLine("Unbekannter Befehl \"" + token + "\".");
}

void Editor::runCommand(const std::string& name, const CommandHandler& handler, const std::string& owner) {
  printLine("Befehl: " + name);
  notifyReactors(name, false);
  // Set after the first notice and cleared before the last, so reactors are called while no
  // command counts as running.
  mRunning = true;
  mExhausted = 0;
  mRunningOwner = owner;
  mRunningName = name;
  // What the command registers belongs to its module.
  CommandStack& commands = mHost.commands();
  const std::string previousOwner = commands.owner();
  commands.setOwner(owner);
  mHost.beginCommand(name);
  // An exception ends only this command. Without the catch, the owner, mRunning and the command
  // begun on the host would stay set.
  try {
    handler();
  } catch (...) {
    reportException(name);
  }
  mHost.endCommand();
  commands.setOwner(previousOwner);
  mRunningOwner.clear();
  mRunningName.clear();
  mRunning = false;
  // Flags and keywords that the command set but never used must not reach the first prompt of the
  // next one.
  mRequest = InputRequest{InputRequest::Kind::Text};
  mInitFlags = 0;
  mInitKeywords = KeywordList();
  notifyReactors(name, true);
}

std::vector<std::string> Editor::takeUnusedTokens() { return std::exchange(mUnused, {}); }

void Editor::inputArrived() {
  // With a callback installed, its owner decides when the queue runs; otherwise it runs at once,
  // inside this call.
  if (mArrived)
    mArrived();
  else
    runQueue();
}

InputRequest Editor::inputRequest() const { return mRunning ? mRequest : InputRequest{}; }

std::optional<std::string> Editor::nextToken(std::string_view what) {
  for (;;) {
    // A window waits for the user; a closing window answers with a cancel.
    bool waited = true;
    // Waits again as long as mWait returns true and the queue is still empty, since it may wake
    // without input. False means that no more will come.
    while (mWait && mQueue.empty() && (waited = mWait())) {}
    std::optional<std::string> token = mQueue.take();
    // A closing window is no script fault, so nothing is recorded, but it counts towards the limit
    // on endless prompts.
    if (!token && mWait && !waited) {
      stopEndlessCommand();
      return std::nullopt;
    }
    if (!token) {
      scriptFault("script exhausted at " + std::string(what));
      stopEndlessCommand();
      return std::nullopt;
    }
    const ScriptToken st = splitScriptToken(*token);
    if (st.word == "@view") {
      if (!applyView(st.rest)) scriptFault("malformed view \"" + *token + "\"");
      // A view change is not an answer: it is applied, and the prompt goes on to the next token.
      continue;
    }
    print(*token + "\n");
    return token;
  }
}

// Counts the unanswered prompts of one command, as runCommand starts again from zero. The call
// that reaches kMaxExhaustedPrompts stops the program.
void Editor::stopEndlessCommand() {
  // Without a window nothing refills the queue: a command that asks on
  // after a cancel would ask for ever. Stop the program instead of hanging.
  if (++mExhausted < kMaxExhaustedPrompts) return;
  std::fprintf(stderr, "cadhost: the command asked %d times after its input was exhausted; stopped\n",
               kMaxExhaustedPrompts);
  std::abort();
}

void Editor::scriptFault(std::string what) {
  // Printed first, because the next line moves the text away.
  printLine("[SCRIPT] " + what);
  mFaults.push_back(std::move(what));
}

std::vector<std::string> Editor::takeScriptFaults() { return std::exchange(mFaults, {}); }

// To be called only from inside a catch block: it rethrows the current exception to learn its
// type, and with none in flight the bare throw would end the program.
void Editor::reportException(std::string_view where) {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {}
  printLine("[EXCEPTION] " + std::string(where) + ": " + what);
}

void Editor::initGet(int flags, std::string_view keywords) {
  mInitFlags = flags;
  mInitKeywords = KeywordList(keywords);
}

// Hands over the flags and keywords and clears them, so one initGet serves one prompt.
int Editor::takeInitFlags(KeywordList& keywords) {
  keywords = std::exchange(mInitKeywords, KeywordList());
  return std::exchange(mInitFlags, 0);
}

bool Editor::lastInput(std::string& input) const {
  // Without an earlier input the caller's string stays unchanged.
  if (!mHasLastInput) return false;
  input = mLastInput;
  return true;
}

void Editor::print(std::string_view text) { mHost.transcript().write(text); }

void Editor::printLine(std::string_view text) { mHost.transcript().writeLine(text); }

bool Editor::applyView(std::string_view fields) {
  // Works on a copy, so a bad word anywhere leaves the current view whole; fields that are not
  // named keep their values.
  ViewportRecord view = mViewport;
  for (const std::string& word : splitWords(fields)) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    const std::string_view key = std::string_view(word).substr(0, eq);
    const std::string_view value = std::string_view(word).substr(eq + 1);
    AcGePoint3d p;
    // A point that does not parse sets ok to false inside the condition; the chain then runs on to
    // its last branch, which refuses the word like an unknown key.
    bool ok = true;
    if (key == "position" && (ok = parseTypedPoint(value, p)))
      view.position = p;
    else if (key == "target" && (ok = parseTypedPoint(value, p)))
      view.target = p;
    else if (key == "up" && (ok = parseTypedPoint(value, p)))
      view.up = p.asVector();
    else if (key == "width")
      ok = parseTypedReal(value, view.width);
    else if (key == "height")
      ok = parseTypedReal(value, view.height);
    else
      ok = false;
    if (!ok) return false;
  }
  // A camera needs a direction, an up vector and a field to show.
  if (view.position.isEqualTo(view.target) || view.up.isZeroLength() || !(view.width > 0) || !(view.height > 0))
    return false;
  mViewport = view;
  return true;
}

// Null brings back the headless interface, so there is one to call at all times.
void Editor::setUi(std::unique_ptr<HostUi> ui) { mUi = ui ? std::move(ui) : std::make_unique<HeadlessUi>(*this); }

Editor* currentEditor() noexcept {
  Host* host = Host::current();
  return host ? &host->editor() : nullptr;
}

}  // namespace cadhost
