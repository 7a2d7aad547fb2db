// Status texts of the plane rectification.
#include "compute/matching/VxVxspStatusMessage.h"

namespace {

// Turns a rectification status into its German text in two linear searches of one constant table:
// status to resource id, then id to text. The id alone links the two steps, so it must stay unique
// per row; with a duplicate, the earlier row's text would win.
struct StatusText {
  int status;
  int resourceId;
  // A literal with static lifetime; the lookup copies it into the returned std::string.
  const char* text;
};

// Ids do not follow the status order.
constexpr StatusText kTexts[] = {
    {1, 733, "Sie müssen die Ebene in einem Bild definieren"},
    {2, 734, "Es müssen mindestens 4 Punkte für eine Entzerrungsebene definiert werden."},
    {3, 946, "Es müssen mindestens 5 Punkte für eine Ellipse gemessen werden."},
    {4, 732, "Es sind nicht genau 5 Strecken definiert."},
    {5, 1309, "Die Strecken ergeben kein Viereck. Eine Strecke ist zu lang."},
    {6, 1099, "Noch keine oder ungültige parallelen Linien definiert"},
    {7, 1101, "Die parallelen Linien widersprechen sich."},
    {8, 1102, "Zu wenig Informationen. Messen Sie 2 zusätzliche Parallelen die senkrecht zu den ersten stehen."},
    {9, 1113, "Benötige mehr zusätzliche Eigenschaften wie senkrecht oder Längen."},
    {10, 1100, "Mindestens einer Linie muss eine Länge zugewiesen werden. (Langsamer Doppelklick in die Zelle)"},
    {12, 1114, "Warnung: Die senkrechten Linien widersprechen sich. Es können Skalierungsfehler auftreten."},
    {13, 1115, "Warnung: Die \"gleich langen Linien\" sind nicht gleich lang. Es können Skalierungsfehler auftreten"},
    {14, 1116, "Warnung: Die Längeninformationen widersprechen sich. Es können Skalierungsfehler auftreten."},
};

}  // namespace

int GetVxspStatusResourceId(int status) {
  for (const StatusText& t : kTexts)
    if (t.status == status) return t.resourceId;
  // Zero can mean "no text" only while no row uses 0 as its resource id.
  return 0;
}

std::string GetVxspStatusResourceText(int resourceId) {
  for (const StatusText& t : kTexts)
    if (t.resourceId == resourceId) return t.text;
  return {};
}

// Status 4 gives id 732 and then that row's text; status 11 gives 0, which matches no row, so the
// result is empty.
std::string GetVxspStatusMessage(eCalcVxspStatus status) {
  return GetVxspStatusResourceText(GetVxspStatusResourceId(status));
}
