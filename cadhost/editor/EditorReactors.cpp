// The editor reactors of the modules: acedEditor->addReactor and the calls
// around each command.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cadhost/arx/aced.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"

namespace cadhost {

// A reactor already listed keeps the owner of its first add, so one event never reaches it twice.
// The owner stored is whatever the command stack names at the moment of the call; dropReactorsOf
// later compares against that string.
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

// The walk goes over the copy but looks each pointer up in the live list first, because a removed
// reactor may already be deleted. One added during the walk is first called at the next event.
void Editor::eachReactor(const std::string& where, const std::function<void(AcEditorReactor&)>& call) {
  const std::vector<Reactor> reactors = mReactors;
  for (const Reactor& r : reactors) {
    // One that an earlier reactor removed hears nothing more.
    if (std::none_of(mReactors.begin(), mReactors.end(), [&](const Reactor& x) { return x.reactor == r.reactor; }))
      continue;
    CommandStack& commands = mHost.commands();
    const std::string previousOwner = commands.owner();
    // While its call runs, the reactor's own module is the owner, so a reactor it adds is filed
    // under that module. What it throws is caught below, so the previous owner is put back and the
    // remaining reactors still get their call.
    commands.setOwner(r.owner);
    try {
      call(*r.reactor);
    } catch (...) {
      reportException(where);
    }
    commands.setOwner(previousOwner);
  }
}

void Editor::notifyReactors(const std::string& name, bool ended) {
  eachReactor(std::string(ended ? "commandEnded " : "commandWillStart ") + name, [&](AcEditorReactor& reactor) {
    if (ended)
      reactor.commandEnded(name.c_str());
    else
      reactor.commandWillStart(name.c_str());
  });
}

void Editor::notifySave(SaveEvent event, AcDbDatabase& drawing, const std::string& path) {
  // Indexed by the value of SaveEvent, so the texts must stay in the order Begin, Complete, Abort.
  static constexpr const char* kWhere[] = {"beginSave ", "saveComplete ", "abortSave "};
  eachReactor(kWhere[static_cast<int>(event)] + path, [&](AcEditorReactor& reactor) {
    switch (event) {
      case SaveEvent::Begin: reactor.beginSave(&drawing, path.c_str()); break;
      case SaveEvent::Complete: reactor.saveComplete(&drawing, path.c_str()); break;
      case SaveEvent::Abort: reactor.abortSave(&drawing); break;
    }
  });
}

}  // namespace cadhost

void AcEditor::addReactor(AcEditorReactor* reactor) {
  if (cadhost::Editor* editor = cadhost::currentEditor()) editor->addReactor(reactor);
}

void AcEditor::removeReactor(AcEditorReactor* reactor) {
  if (cadhost::Editor* editor = cadhost::currentEditor()) editor->removeReactor(reactor);
}

// The static object keeps no list of its own: its methods look up the current editor at each call,
// so the pointer stays usable when the editor changes.
AcEditor* acedEditorPtr() {
  static AcEditor editor;
  return cadhost::currentEditor() ? &editor : nullptr;
}
