/*
 * Builds the context menu as plain entries for a given state, looking up each text by its command
 * number. Sorting and copying stay in the menu but are disabled when they do not apply, whereas
 * deselecting all and deleting are left out altogether.
 */
#include "mfcutil/lists/VxListMenu.h"

#include "mfcutil/resources/VxMFCModule.h"

namespace {

VxListMenuEntry Entry(unsigned command, const char* german, bool enabled = true) {
  // Command 35211, for instance, uses the key "M450.35211".
  const QByteArray key = "M450." + QByteArray::number(command);
  return {command, VxMFCModule().Text(key.constData(), QString::fromUtf8(german)), enabled};
}

}  // namespace

std::vector<VxListMenuEntry> VxListMenuEntries(const VxListMenuState& state) {
  std::vector<VxListMenuEntry> entries = {
      Entry(ID_LIST_SORT_UP, "Spalte aufsteigend sortieren", state.sortable),
      Entry(ID_LIST_SORT_DOWN, "Spalte absteigend sortieren", state.sortable),
      VxListMenuEntry{},
      Entry(ID_LIST_EXCEL, "Microsoft Excel..."),
      Entry(ID_LIST_COPY, "Kopieren\tStrg+C", !state.selectionEmpty),
      Entry(ID_LIST_PRINT, "Drucken\tStrg+P"),
      VxListMenuEntry{},
  };
  if (state.hasDeselectAll) entries.push_back(Entry(ID_LIST_DESELECT_ALL, "Alles Deselektieren"));
  if (state.deleteAllowed) entries.push_back(Entry(ID_LIST_DELETE, "Löschen"));
  return entries;
}
