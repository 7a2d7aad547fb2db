/*
 * Provides the words and descriptions of the point line tokens for parsing, display and the pick
 * list. The kTokens array feeds both the text resources collected by VxExportStrings and the word
 * table inside Tables. The static methods reach that word table and the pick list through
 * TheTables, which builds them on the first call, so no caller has to call Init beforehand.
 */
#include "gui/export/VxPointExportTokenTextTable.h"

#include "gui/common/VxTokenWordTable.h"
#include "gui/export/VxExportStrings.h"

namespace {

// Indexed by code - 1.
constexpr VxTokenWordTexts kTokens[kPtExpLastCode] = {
    {1003, "PtNr", 1005, "Die Punktnummer der Messung"},
    {1008, "Name", 1246, "Name des Punktes"},
    {1249, "Code", 1263, "Die Passinformation des Punktes im Format 123 (1:X, 2:Y, 3:Z)"},
    {1265, "XKoord", 1289, "X Koordinate"},
    {1290, "YKoord", 1291, "Y Koordinate"},
    {1292, "ZKoord", 1326, "Z Koordinate"},
    {1328, "Sx", 1330, "Standardabweichung X"},
    {1386, "Sy", 1387, "Standardabweichung Y"},
    {1388, "Sz", 1389, "Standardabweichung Z"},
    {1384, "StdAbw", 1385, "v(Sx²+Sy²+Sz²)"},
    {1390, "KlaffungX", 1391, "Klaffung zu Passpunkt X Koordinate"},
    {1392, "KlaffungY", 1393, "Klaffung zu Passpunkt Y Koordinate"},
    {1394, "KlaffungZ", 1395, "Klaffung zu Passpunkt Z Koordinate"},
    {1396, "Redu1", 1397, "Redundanz 1"},
    {1398, "Redu2", 1399, "Redundanz 2"},
    {1400, "Redu3", 1401, "Redundanz 3"},
    {1402, "vNormX", 1403, "Normalvektor X"},
    {1404, "vNormY", 1405, "Normalvektor Y"},
    {1406, "vNormZ", 1407, "Normalvektor Z"},
    {1408, "FarbeRGB", 1409, "Farbwert als 32 Bit integer"},
    {1410, "FarbeR", 1411, "Farbanteil Rot"},
    {1412, "FarbeG", 1413, "Farbanteil Grün"},
    {1414, "FarbeB", 1415, "Farbanteil Blau"},
    {1416, "Messungen", 1417, "Anzahl Bildmessungen"},
    {1418, "NK0", 1419, "Alle folgenden Beschriftungen erfolgen mit 0 Nachkommastellen"},
    {1420, "NK1", 1421, "Alle folgenden Beschriftungen erfolgen mit einer Nachkommastelle"},
    {1422, "NK2", 1423, "Alle folgenden Beschriftungen erfolgen mit 2 Nachkommastellen"},
    {1424, "NK3", 1425, "Alle folgenden Beschriftungen erfolgen mit 3 Nachkommastellen"},
    {1426, "NK4", 1427, "Alle folgenden Beschriftungen erfolgen mit 4 Nachkommastellen"},
    {1428, "NK5", 1429, "Alle folgenden Beschriftungen erfolgen mit 5 Nachkommastellen"},
    {1430, "NK6", 1431, "Alle folgenden Beschriftungen erfolgen mit 6 Nachkommastellen"},
    {1432, "NK7", 1433, "Alle folgenden Beschriftungen erfolgen mit 7 Nachkommastellen"},
    {1434, "NK8", 1435, "Alle folgenden Beschriftungen erfolgen mit 8 Nachkommastellen"},
};

// Used by the word table and by VxExportStrings; both must name the same id for the description to
// be found.
constexpr unsigned kSeparatorDescriptionId = 1026;
constexpr const char* kSeparatorDescription =
    "Sonderzeichen für die Trennung 2er Bezeichner. Wird nicht in die Beschriftung mit aufgenommen.";

// The list items point at strings inside words, so words has to be declared first: it is then
// built before the list and destroyed after it. Copying a Tables object would leave the copied
// items pointing into the source.
struct Tables {
  VxTokenWordTable words{kTokens, kPtExpLastCode, kSeparatorDescriptionId};
  TVxListHeader<VxPointExportTokenListItem> list;

  Tables() {
    list.Add(new VxPointExportTokenListItem(2, &words.Separator(), &words.SeparatorDescription()));
    // Starts at 1 because code 0 is literal text and has no word.
    for (int code = 1; code <= kPtExpLastCode; ++code)
      list.Add(new VxPointExportTokenListItem(1, &words.Text(code), &words.Description(code)));
  }
};

// A function-local static is built once, on the first call, even if several threads arrive
// together.
const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

// The leading blank puts the first word between two blanks like the others, so a search for " PtNr
// " finds it too.
std::string WordList(int first, int last) { return " " + TheTables().words.WordList(first, last); }

}  // namespace

// Reads kTokens directly instead of going through TheTables, so the strings listed are the
// built-in German ones with their ids.
std::vector<VxResourceString> VxExportStrings() {
  std::vector<VxResourceString> strings;
  VxTokenWordTable::AddStrings(kTokens, kPtExpLastCode, strings);
  strings.push_back({kSeparatorDescriptionId, kSeparatorDescription, VxTextStyle::Plain});
  // The column titles of both token lists (gui/common/CVxTokenListCtrl).
  strings.push_back({1024, "Kürzel", VxTextStyle::Plain});
  strings.push_back({1025, "Beschreibung", VxTextStyle::Plain});
  return strings;
}

void VxPointExportTokenTextTable::Init() { TheTables(); }

// The longest match matters where one word begins another: with the built-in words "FarbeRGB"
// gives code 20, not "FarbeR" (21) with "GB" left over. matchedLength tells a parser how far to
// move on.
ePtExportToken VxPointExportTokenTextTable::GetToken(const std::string& text, int* matchedLength) {
  return static_cast<ePtExportToken>(TheTables().words.GetToken(text, matchedLength));
}

// With code 0 or 34 the string keeps its old content, so callers should pass in an empty one, as
// GetAsText does.
void VxPointExportTokenTextTable::GetText(std::string* text, int code) {
  if (text && code >= 1 && code <= kPtExpLastCode) *text = TheTables().words.Text(code);
}

std::string VxPointExportTokenTextTable::GetDescription(int code) { return TheTables().words.Description(code); }

const std::string& VxPointExportTokenTextTable::GetSeparatorText() { return TheTables().words.Separator(); }

const std::string& VxPointExportTokenTextTable::GetSeparatorDescription() {
  return TheTables().words.SeparatorDescription();
}

// The items belong to the static table: walk them with Next() and never delete them. The first one
// is the separator, of kind 2.
VxPointExportTokenListItem* VxPointExportTokenTextTable::GetFirstTokenListItem() { return TheTables().list.First(); }

std::string VxPointExportTokenTextTable::GetTokenPunktnummerAsString() { return WordList(1, ePtExpMessungen); }

std::string VxPointExportTokenTextTable::GetTokenGroupFormaterAsString() { return WordList(ePtExpNK0, ePtExpNK8); }
