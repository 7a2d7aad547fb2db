#include "gui/export/VxPointExportTokenTextTable.h"

#include "gui/common/VxGUIModule.h"
#include "gui/export/VxExportStrings.h"

#include <array>

namespace {

struct TokenTexts {
  unsigned textId;
  const char* text;
  unsigned descriptionId;
  const char* description;
};

// Indexed by code - 1.
constexpr TokenTexts kTokens[kPtExpLastCode] = {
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

constexpr unsigned kSeparatorDescriptionId = 1026;
constexpr const char* kSeparatorDescription =
    "Sonderzeichen für die Trennung 2er Bezeichner. Wird nicht in die Beschriftung mit aufgenommen.";

// A token word is one word: blanks become "_", points go.
std::string OneWord(std::string text) {
  std::string word;
  for (char c : text) {
    if (c == '.') continue;
    word += c == ' ' ? '_' : c;
  }
  return word;
}

std::string ModuleText(unsigned id) { return VxGUIModule().String(id).toStdString(); }

struct Tables {
  std::array<std::string, kPtExpLastCode + 1> texts;  // slot 0 stays empty
  std::array<std::string, kPtExpLastCode + 1> descriptions;
  std::string separator = "##";
  std::string separatorDescription;
  TVxListHeader<VxPointExportTokenListItem> list;

  Tables() {
    separatorDescription = ModuleText(kSeparatorDescriptionId);
    for (int code = 1; code <= kPtExpLastCode; ++code) {
      texts[code] = OneWord(ModuleText(kTokens[code - 1].textId));
      descriptions[code] = ModuleText(kTokens[code - 1].descriptionId);
    }
    list.Add(new VxPointExportTokenListItem(2, &separator, &separatorDescription));
    for (int code = 1; code <= kPtExpLastCode; ++code)
      list.Add(new VxPointExportTokenListItem(1, &texts[code], &descriptions[code]));
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

std::string WordList(int first, int last) {
  std::string list = " ";
  for (int code = first; code <= last; ++code) list += TheTables().texts[code] + " ";
  return list;
}

}  // namespace

std::vector<VxResourceString> VxExportStrings() {
  std::vector<VxResourceString> strings;
  for (const TokenTexts& token : kTokens) {
    strings.push_back({token.textId, token.text, VxTextStyle::Plain});
    strings.push_back({token.descriptionId, token.description, VxTextStyle::Plain});
  }
  strings.push_back({kSeparatorDescriptionId, kSeparatorDescription, VxTextStyle::Plain});
  // The column titles of both token lists (gui/common/CVxTokenListCtrl).
  strings.push_back({1024, "Kürzel", VxTextStyle::Plain});
  strings.push_back({1025, "Beschreibung", VxTextStyle::Plain});
  return strings;
}

void VxPointExportTokenTextTable::Init() { TheTables(); }

ePtExportToken VxPointExportTokenTextTable::GetToken(const std::string& text, int* matchedLength) {
  const Tables& tables = TheTables();
  int best = 0;
  std::size_t bestLength = 0;
  for (int code = 1; code <= kPtExpLastCode; ++code) {
    const std::string& word = tables.texts[code];
    if (word.empty() || word.size() <= bestLength) continue;
    if (text.compare(0, word.size(), word) == 0) {
      best = code;
      bestLength = word.size();
    }
  }
  if (matchedLength) *matchedLength = static_cast<int>(bestLength);
  return static_cast<ePtExportToken>(best);
}

void VxPointExportTokenTextTable::GetText(std::string* text, int code) {
  if (text && code >= 1 && code <= kPtExpLastCode) *text = TheTables().texts[code];
}

std::string VxPointExportTokenTextTable::GetDescription(int code) {
  if (code < 1 || code > kPtExpLastCode) return std::string();
  return TheTables().descriptions[code];
}

const std::string& VxPointExportTokenTextTable::GetSeparatorText() { return TheTables().separator; }

const std::string& VxPointExportTokenTextTable::GetSeparatorDescription() { return TheTables().separatorDescription; }

VxPointExportTokenListItem* VxPointExportTokenTextTable::GetFirstTokenListItem() { return TheTables().list.First(); }

std::string VxPointExportTokenTextTable::GetTokenPunktnummerAsString() { return WordList(1, ePtExpMessungen); }

std::string VxPointExportTokenTextTable::GetTokenGroupFormaterAsString() { return WordList(ePtExpNK0, ePtExpNK8); }
