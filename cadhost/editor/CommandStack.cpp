/*
 * Keeps the registered commands in groups and finds the one a typed name means. Groups stay in the
 * order in which their first command came, and find walks them from the back, so a newer group can
 * cover a command of an older one. A command is stamped with the owner set at its registration,
 * which groupsOf later counts. The free functions at the end give modules access to the current
 * host's stack, directly or through the system registry.
 */
#include "cadhost/editor/CommandStack.h"

#include <algorithm>

#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"

namespace cadhost {

namespace {
// Turns a null pointer into an empty view, so the methods below can test for empty alone.
std::string_view text(const ACHAR* s) { return s ? std::string_view(s) : std::string_view(); }
}  // namespace

// The pointer leads into mGroups and is good only until a group is added or removed.
CommandStack::Group* CommandStack::group(std::string_view name) {
  for (Group& g : mGroups)
    if (sameName(g.name, name)) return &g;
  return nullptr;
}

Acad::ErrorStatus CommandStack::addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                                           Adesk::Int32 flags, AcEdCommandHandler handler, void*, int, void*, void**) {
  const std::string_view groupText = text(groupName), global = text(globalName);
  if (groupText.empty() || global.empty() || !handler) return Acad::eInvalidInput;
  Group* g = group(groupText);
  // A group comes into being with its first command. Because a new one is empty, the duplicate
  // test below cannot fail after creating it.
  if (!g) g = &mGroups.emplace_back(Group{std::string(groupText), {}});
  // Only the same group is searched: two groups may hold the same global name, and find decides
  // between them.
  for (const Command& c : g->commands)
    if (sameName(c.globalName, global)) return Acad::eDuplicateKey;
  // Without a local name the global one is used, so the first pass of find can meet the command
  // too.
  const std::string_view local = text(localName).empty() ? global : text(localName);
  g->commands.push_back(Command{g->name, std::string(global), std::string(local), flags, std::move(handler), mOwner});
  return Acad::eOk;
}

Acad::ErrorStatus CommandStack::removeCmd(const ACHAR* groupName, const ACHAR* globalName) {
  Group* g = group(text(groupName));
  if (!g) return Acad::eKeyNotFound;
  const auto it = std::find_if(g->commands.begin(), g->commands.end(),
                               [&](const Command& c) { return sameName(c.globalName, text(globalName)); });
  if (it == g->commands.end()) return Acad::eKeyNotFound;
  // The group stays even when this was its last command, and so keeps its place in the lookup
  // order.
  g->commands.erase(it);
  return Acad::eOk;
}

Acad::ErrorStatus CommandStack::removeGroup(const ACHAR* groupName) {
  const auto it =
      std::find_if(mGroups.begin(), mGroups.end(), [&](const Group& g) { return sameName(g.name, text(groupName)); });
  if (it == mGroups.end()) return Acad::eKeyNotFound;
  mGroups.erase(it);
  return Acad::eOk;
}

std::optional<CommandStack::Command> CommandStack::find(std::string_view name) const {
  bool globalOnly = false;
  // The prefixes may come in either order: "._LINE" and "_.LINE" both become "LINE" with global
  // names only, while ".LINE" still allows local names.
  while (!name.empty() && (name.front() == '_' || name.front() == '.')) {
    globalOnly = globalOnly || name.front() == '_';
    name.remove_prefix(1);
  }
  // A name made of prefixes alone, such as "_.", starts nothing.
  if (name.empty()) return std::nullopt;
  // Local names of all groups first (newest group first), then global
  // names: a German name wins over an English one of an older group, and
  // a toolbar's global name without "_" still finds its command.
  for (const bool local : {true, false}) {
    if (local && globalOnly) continue;
    // Groups run from newest to oldest, but within a group the command registered first wins.
    for (auto g = mGroups.rbegin(); g != mGroups.rend(); ++g)
      for (const Command& c : g->commands)
        if (sameName(local ? c.localName : c.globalName, name)) return c;
  }
  return std::nullopt;
}

std::vector<std::string> CommandStack::groupNames() const {
  std::vector<std::string> names;
  for (const Group& g : mGroups) names.push_back(g.name);
  return names;
}

std::vector<std::string> CommandStack::groupsOf(std::string_view owner) const {
  std::vector<std::string> found;
  for (const Group& g : mGroups) {
    // Owners are compared exactly, not with sameName as the command names are.
    const auto n =
        std::count_if(g.commands.begin(), g.commands.end(), [&](const Command& c) { return c.owner == owner; });
    if (n > 0) found.push_back(g.name + " (" + std::to_string(n) + (n == 1 ? " command)" : " commands)"));
  }
  return found;
}

}  // namespace cadhost

AcEdCommandStack* acedRegCmdsPtr() {
  cadhost::Host* host = cadhost::Host::current();
  return host ? &host->commands() : nullptr;
}

namespace {
// Stateless: it answers from the running host.
class SystemRegistry final : public AcRxDictionary {
 public:
  constexpr SystemRegistry() = default;
  AcRxObject* at(const ACHAR* key) const override {
    cadhost::Host* host = cadhost::Host::current();
    return host && key && cadhost::sameName(key, ACRX_COMMAND_DOCK) ? &host->commands() : nullptr;
  }
};
// constinit has the object ready before dynamic initialisation starts, so static constructors can
// already use the registry.
constinit SystemRegistry gSystemRegistry;
}  // namespace

AcRxDictionary* acrxSysRegistry() { return &gSystemRegistry; }
