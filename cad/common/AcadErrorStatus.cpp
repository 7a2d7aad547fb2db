/*
 * Builds one sorted table of status codes and names on first use, and answers text lookups and
 * command-line reports from it. The public functions all go through rows(), so the pointers they
 * hand out refer to static data that is not changed after it is built.
 */
#include "cad/common/AcadErrorStatus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cadhost/arx/acadstrc.h"
#include "cadhost/arx/acutads.h"

namespace {

struct Row {
  int code;
  std::string name;
};

// The host's own statuses with their qualified names, and the rows that
// plug-ins name by number, merged in code order.
const std::vector<AcadErrorStatusRow>& rows() {
  // Owns the name strings. It must be complete before the table below takes their c_str()
  // pointers, since a growing vector could move the strings and leave those pointers dangling.
  static const std::vector<Row> names = [] {
    std::vector<Row> all;
    int count = 0;
    const Acad::ErrorStatusEntry* host = Acad::errorStatusTable(count);
    for (int i = 0; i < count; ++i) all.push_back({host[i].code, std::string("Acad::") + host[i].name});
    const Row fixed[] = {
        {0, "Acad::eOk"},
        {1, "Acad::eNotImplementedYet"},
        {2, "Acad::eNotApplicable"},
        {3, "Acad::eInvalidInput"},
        {22, "Acad::eKeyNotFound"},
        {124, "Acad::eNoDatabase"},
        {20000, "Acad::eInetOk"},
        {20048, "Acad::eInetInternetError \t\t\tall other error codes"},
        {20052, "Acad::eAlreadyInactive"},
    };
    // A fixed row is added only when its code is still absent, so the host's own name wins and no
    // fixed row repeats a code.
    for (const Row& row : fixed)
      if (std::none_of(all.begin(), all.end(), [&](const Row& r) { return r.code == row.code; })) all.push_back(row);
    std::sort(all.begin(), all.end(), [](const Row& a, const Row& b) { return a.code < b.code; });
    return all;
  }();
  static const std::vector<AcadErrorStatusRow> table = [] {
    std::vector<AcadErrorStatusRow> out;
    for (const Row& row : names) out.push_back({row.code, row.name.c_str()});
    return out;
  }();
  return table;
}

// Null tells the callers that no row matches; each puts in its own fallback text.
const char* find(int code) {
  for (const AcadErrorStatusRow& row : rows())
    if (row.code == code) return row.name;
  return nullptr;
}

}  // namespace

const char* AcadErrorStatusText(int code) {
  const char* name = find(code);
  return name ? name : "Unknown Error";
}

int AcadPrintErrorStatus(int code, const char* context, bool always) {
  // Success stays silent unless asked for, so a caller can pass every status through and still use
  // the returned code.
  if (code == 0 && !always) return code;
  const char* name = find(code);
  if (!name) name = "Unknown Acad Error";
  if (context)
    acutPrintf("AutoCAD ERROR: %d - %s : %s\n", code, name, context);
  else
    acutPrintf("AutoCAD ERROR: %d - %s\n", code, name);
  return code;
}

const AcadErrorStatusRow* AcadErrorStatusTable(int& count) {
  count = static_cast<int>(rows().size());
  return rows().data();
}
