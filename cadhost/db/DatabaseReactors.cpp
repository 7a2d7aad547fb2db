// The database reactors of the modules: AcDbDatabase::addReactor and the
// events the drawing's changes send them.
#include <algorithm>
#include <string>
#include <vector>

#include "cadhost/arx/dbdatabase.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"

namespace cadhost {

namespace {

// Erased and Unerased share one name because both reach objectErased, whose last argument tells
// them apart; the text only goes into exception reports.
const char* eventName(ObjectAccess::DatabaseEvent event) {
  switch (event) {
    case ObjectAccess::DatabaseEvent::Appended: return "objectAppended";
    case ObjectAccess::DatabaseEvent::ReAppended: return "objectReAppended";
    case ObjectAccess::DatabaseEvent::OpenedForModify: return "objectOpenedForModify";
    case ObjectAccess::DatabaseEvent::Modified: return "objectModified";
    case ObjectAccess::DatabaseEvent::Erased:
    case ObjectAccess::DatabaseEvent::Unerased: return "objectErased";
  }
  return "";
}

// Calls each reactor of the drawing (a copy of the list: a reactor may
// remove itself or others) with its module as the owner.
template <class Call>
void eachReactor(const AcDbDatabase& db, const std::string& where, Call call) {
  const std::vector<DatabaseReactorEntry> reactors = ObjectAccess::impl(db).reactors;
  for (const DatabaseReactorEntry& r : reactors) {
    const std::vector<DatabaseReactorEntry>& now = ObjectAccess::impl(db).reactors;
    // The current list is checked before every call, since an earlier reactor may have removed
    // this one and even deleted it. Only pointers are compared, so a stale one isn't touched.
    if (std::none_of(now.begin(), now.end(), [&](const DatabaseReactorEntry& x) { return x.reactor == r.reactor; }))
      continue;
    Host* host = Host::current();
    // Without a host there is no owner to switch and nowhere to report, so an exception goes on to
    // the caller and ends the round.
    if (!host) {
      call(*r.reactor);
      continue;
    }
    CommandStack& commands = host->commands();
    const std::string previousOwner = commands.owner();
    // Whatever the reactor registers during the call, such as another reactor, is recorded under
    // its own module.
    commands.setOwner(r.owner);
    try {
      call(*r.reactor);
    } catch (...) {
      // The exception stops here: the owner is restored below and the remaining reactors still get
      // the event.
      host->editor().reportException(where);
    }
    commands.setOwner(previousOwner);
  }
}

}  // namespace

void ObjectAccess::notify(const AcDbObject& o, DatabaseEvent event) {
  const AcDbDatabase* db = o.database();
  // Tested before the report text is built, so a drawing without reactors pays almost nothing for
  // a change.
  if (!db || impl(*db).reactors.empty() || impl(*db).destroying) return;
  eachReactor(*db, std::string(eventName(event)) + " " + describe(o), [&](AcDbDatabaseReactor& reactor) {
    switch (event) {
      case DatabaseEvent::Appended: reactor.objectAppended(db, &o); break;
      case DatabaseEvent::ReAppended: reactor.objectReAppended(db, &o); break;
      case DatabaseEvent::OpenedForModify: reactor.objectOpenedForModify(db, &o); break;
      case DatabaseEvent::Modified: reactor.objectModified(db, &o); break;
      case DatabaseEvent::Erased: reactor.objectErased(db, &o, true); break;
      case DatabaseEvent::Unerased: reactor.objectErased(db, &o, false); break;
    }
  });
}

// The list is emptied after the round, so a reactor gets goodbye from a drawing once and nothing
// later.
void ObjectAccess::notifyGoodbye(const AcDbDatabase& db) {
  if (impl(db).reactors.empty()) return;
  eachReactor(db, "goodbye", [&](AcDbDatabaseReactor& reactor) { reactor.goodbye(&db); });
  impl(db).reactors.clear();
}

// Removes a module's reactors from all open drawings without calling them and returns how many
// went. The owner is the one addReactor recorded.
int ObjectAccess::dropDatabaseReactorsOf(std::string_view owner) {
  int dropped = 0;
  for (std::uint32_t serial = 1; serial <= drawingCount(); ++serial) {
    AcDbDatabase* db = drawing(serial);
    // A serial whose drawing no longer exists gives null.
    if (!db) continue;
    dropped += static_cast<int>(
        std::erase_if(impl(*db).reactors, [owner](const DatabaseReactorEntry& r) { return r.owner == owner; }));
  }
  return dropped;
}

}  // namespace cadhost

using cadhost::ObjectAccess;

// Null and a reactor already in the list are ignored; a repeated call keeps the first owner.
void AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) const {
  if (!reactor) return;
  auto& reactors = ObjectAccess::impl(*this).reactors;
  for (const cadhost::DatabaseReactorEntry& r : reactors)
    if (r.reactor == reactor) return;
  cadhost::Host* host = cadhost::Host::current();
  reactors.push_back({reactor, host ? host->commands().owner() : std::string()});
}

void AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) const {
  std::erase_if(ObjectAccess::impl(*this).reactors,
                [reactor](const cadhost::DatabaseReactorEntry& r) { return r.reactor == reactor; });
}
