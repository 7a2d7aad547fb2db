/*
 * Holds the map from model class name to view factory that registerDialogView changes and
 * dialogViewFor reads.
 */
#include "cadhost/ui/CadDialogViews.h"

#include <map>

namespace cadhost {

namespace {
// Built on first use, so static initialisers in other sources can already register views.
std::map<std::string, DialogViewFactory, std::less<>>& registry() {
  static std::map<std::string, DialogViewFactory, std::less<>> views;
  return views;
}
}  // namespace

void registerDialogView(const std::string& className, DialogViewFactory factory) {
  if (factory)
    registry()[className] = std::move(factory);
  else
    registry().erase(className);
}

DialogViewFactory dialogViewFor(std::string_view className) {
  const auto it = registry().find(className);
  return it == registry().end() ? DialogViewFactory() : it->second;
}

}  // namespace cadhost
