// The editor reactors of the modules: acedEditor->addReactor and the calls
// around each command.
#include <algorithm>
#include <string>
#include <vector>

#include "cadhost/arx/aced.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"

namespace cadhost {

void Editor::addReactor(AcEditorReactor* reactor) {
  if (!reactor) return;
  for (const Reactor& r : mReactors)
    if (r.reactor == reactor) return;
  mReactors.push_back({reactor, mHost.commands().owner()});
}

void Editor::removeReactor(AcEditorReactor* reactor) {
  std::erase_if(mReactors, [reactor](const Reactor& r) { return r.reactor == reactor; });
}

int Editor::dropReactorsOf(std::string_view owner) {
  return static_cast<int>(std::erase_if(mReactors, [owner](const Reactor& r) { return r.owner == owner; }));
}

void Editor::notifyReactors(const std::string& name, bool ended) {
  const std::vector<Reactor> reactors = mReactors;
  for (const Reactor& r : reactors) {
    // One that an earlier reactor removed hears nothing more.
    if (std::none_of(mReactors.begin(), mReactors.end(), [&](const Reactor& x) { return x.reactor == r.reactor; }))
      continue;
    CommandStack& commands = mHost.commands();
    const std::string previousOwner = commands.owner();
    commands.setOwner(r.owner);
    try {
      if (ended)
        r.reactor->commandEnded(name.c_str());
      else
        r.reactor->commandWillStart(name.c_str());
    } catch (...) {
      reportException(std::string(ended ? "commandEnded " : "commandWillStart ") + name);
    }
    commands.setOwner(previousOwner);
  }
}

}  // namespace cadhost

void AcEditor::addReactor(AcEditorReactor* reactor) {
  if (cadhost::Editor* editor = cadhost::currentEditor()) editor->addReactor(reactor);
}

void AcEditor::removeReactor(AcEditorReactor* reactor) {
  if (cadhost::Editor* editor = cadhost::currentEditor()) editor->removeReactor(reactor);
}

AcEditor* acedEditorPtr() {
  static AcEditor editor;
  return cadhost::currentEditor() ? &editor : nullptr;
}
