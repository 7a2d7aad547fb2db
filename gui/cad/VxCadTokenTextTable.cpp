/*
 * Translates between the codes of the CAD label tokens and their words and descriptions, and
 * builds the pick lists of the label editors from them. One Tables object, created by the first
 * call that needs it and constant afterwards, serves all the lookups. VxCadStrings works apart
 * from it and hands out the same token array as numbered texts. The code ranges used for lists and
 * word strings rely on the order of that array, so moving an entry changes both what a code means
 * and which group it belongs to.
 */
#include "gui/cad/VxCadTokenTextTable.h"

#include "gui/cad/VxCadStrings.h"
#include "gui/common/VxTokenWordTable.h"

namespace {

// Indexed by code - 1.
constexpr VxTokenWordTexts kTokens[kPtTokLastCode] = {
    {965, "PtNr", 1000, "Die Punktnummer der Messung"},
    {966, "bksX", 1001, "Der X Wert des Punktes im aktuellen Benutzerkoordinatensystem"},
    {968, "bksY", 1002, "Der Y Wert des Punktes im aktuellen Benutzerkoordinatensystem"},
    {971, "bksZ", 1004, "Der Z Wert des Punktes im aktuellen Benutzerkoordinatensystem"},
    {973, "wksX", 1006, "Der X Wert des Punktes im Weltkoordinatensystem"},
    {974, "wksY", 1007, "Der Y Wert des Punktes im Weltkoordinatensystem"},
    {975, "wksZ", 1009, "Der Z Wert des Punktes im Weltkoordinatensystem"},
    {994, "dx", 1019, "Die Standardabweichung des Punktes in X"},
    {996, "dy", 1020, "Die Standardabweichung des Punktes in Y"},
    {998, "dz", 1021, "Die Standardabweichung des Punktes in Z"},
    {1023, "ds", 1022, "Die Gesamtabweichung des Punktes: sqrt(dx²+dy²+dz²)"},
    {1029, "Code123", 1031, "Die Passinformation des Punktes im Format 123 (1:X, 2:Y, 3:Z)"},
    {1030, "CodeXYZ", 1032, "Die Passinformation des Punktes im Format XYZ"},
    {1066, "PtNr2", 1067, "Die Punktnummer der 2. Messung"},
    {1034, "bksX2", 1048, "Der X Wert des 2. Punktes im aktuellen Benutzerkoordinatensystem"},
    {1035, "bksY2", 1049, "Der Y Wert des 2. Punktes im aktuellen Benutzerkoordinatensystem"},
    {1036, "bksZ2", 1050, "Der Z Wert des 2. Punktes im aktuellen Benutzerkoordinatensystem"},
    {1037, "wksX2", 1051, "Der X Wert des 2. Punktes im Weltkoordinatensystem"},
    {1038, "wksY2", 1052, "Der Y Wert des 2. Punktes im Weltkoordinatensystem"},
    {1039, "wksZ2", 1053, "Der Z Wert des 2. Punktes im Weltkoordinatensystem"},
    {1040, "dx2", 1054, "Die Standardabweichung des 2. Punktes in X"},
    {1041, "dy2", 1055, "Die Standardabweichung des 2. Punktes in Y"},
    {1042, "dz2", 1056, "Die Standardabweichung des 2. Punktes in Z"},
    {1062, "ds2", 1063, "Die Gesamtabweichung des 2. Punktes: sqrt(dx²+dy²+dz²)"},
    {1043, "2Code123", 1057, "Die Passinformation des 2. Punktes im Format 123 (1:X, 2:Y, 3:Z)"},
    {1044, "CodeXYZ2", 1058, "Die Passinformation des 2. Punktes im Format XYZ"},
    {1045, "DeltaX", 1059, "Der Abstand der beiden Punkte in X"},
    {1046, "DeltaY", 1060, "Der Abstand der beiden Punkte in Y"},
    {1065, "DeltaZ", 1061, "Der Abstand der beiden Punkte in Z"},
    {1047, "DeltaS", 1064, "Die Schrägdistanz der beiden Punkte "},
    {1027, "WieBKS", 1028,
     "Die Beschriftung wird anhand des BKS ausgerichtet. (XY Ebene des BKS ist parallel zu der Schriftebene)"},
    {1247, "WieAnsicht", 1253, "Die Beschriftung wird anhand der aktuellen Ansicht ausgerichtet."},
    {976, "NK0", 1010, "Alle folgenden Beschriftungen erfolgen mit 0 Nachkommastellen"},
    {978, "NK1", 1011, "Alle folgenden Beschriftungen erfolgen mit einer Nachkommastelle"},
    {980, "NK2", 1012, "Alle folgenden Beschriftungen erfolgen mit 2 Nachkommastellen"},
    {982, "NK3", 1013, "Alle folgenden Beschriftungen erfolgen mit 3 Nachkommastellen"},
    {984, "NK4", 1014, "Alle folgenden Beschriftungen erfolgen mit 4 Nachkommastellen"},
    {986, "NK5", 1015, "Alle folgenden Beschriftungen erfolgen mit 5 Nachkommastellen"},
    {988, "NK6", 1016, "Alle folgenden Beschriftungen erfolgen mit 6 Nachkommastellen"},
    {990, "NK7", 1017, "Alle folgenden Beschriftungen erfolgen mit 7 Nachkommastellen"},
    {992, "NK8", 1018, "Alle folgenden Beschriftungen erfolgen mit 8 Nachkommastellen"},
    {1074, "Tuerbreite", 1082, "Breite der Türe"},
    {1075, "Schwellenhoehe", 1083, "Höhe der Türschwelle"},
    {1076, "Tuerhoehe", 1084, "Höhe der Türe (Höhe Türsturz - Türschwelle)"},
    {1077, "Tuersturz", 1085, "Höhe des Türsturzes"},
    {1078, "Fensterbreite", 1086, "Breite des Fensters"},
    {1079, "Fensterbruestung", 1087, "Höhe der Fensterbrüstung"},
    {1080, "Fensterhoehe", 1088, "Höhe des Fensters (Höhe Fenstersturz - Brüstungshöhe)"},
    {1081, "Fenstersturz", 1089, "Höhe des Fenstersturzes"},
    {1240, "Tuerflaeche", 1242, "Die Türfläche: Türbreite * Türhöhe"},
    {1241, "Fensterflaeche", 1243, "Die Fensterfläche: Fensterbreite * Fensterhöhe"},
};

// The literal pieces of the sample labels (VxCadSampleLabels.h).
constexpr VxResourceString kSampleTexts[] = {
    {1033, "Brüstungshöhe: ", VxTextStyle::Plain}, {1069, "Brüstungshöhe: ", VxTextStyle::Plain},
    {1070, "Fensterhöhe:   ", VxTextStyle::Plain}, {1071, "Schwellenhöhe: ", VxTextStyle::Plain},
    {1072, "Türhöhe:       ", VxTextStyle::Plain}, {1073, "Raumhöhe: ", VxTextStyle::Plain},
};

// Only looked up here; VxCadStrings does not hand it out.
constexpr unsigned kSeparatorDescriptionId = 1026;

// The list items hold pointers to strings inside words. As words is declared first, it is built
// before the lists and destroyed after them, so no item outlives its texts.
struct Tables {
  VxTokenWordTable words{kTokens, kPtTokLastCode, kSeparatorDescriptionId};
  TVxListHeader<VxCadTokenListItem> pointNumberList;
  TVxListHeader<VxCadTokenListItem> stampList;
  TVxListHeader<VxCadTokenListItem> archStampList;

  // The order of the calls is the order in the pick list. The point list gets 1 + 13 + 11 = 25
  // entries, the stamp list 1 + 30 + 11 = 42 and the architecture list 1 + 10 + 13 + 11 = 35.
  Tables() {
    AddSeparator(pointNumberList);
    AddCodes(pointNumberList, ePtTokPtNr, ePtTokCodeXYZ, 1);
    AddCodes(pointNumberList, ePtTokWieBKS, ePtTokNK8, 2);
    AddSeparator(stampList);
    AddCodes(stampList, ePtTokPtNr, ePtTokDeltaS, 1);
    AddCodes(stampList, ePtTokWieBKS, ePtTokNK8, 2);
    AddSeparator(archStampList);
    AddCodes(archStampList, ePtTokTuerbreite, ePtTokFensterflaeche, 1);
    AddCodes(archStampList, ePtTokPtNr, ePtTokCodeXYZ, 1);
    AddCodes(archStampList, ePtTokWieBKS, ePtTokNK8, 2);
  }

  // The separator is listed as kind 2, like the formatting tokens, though it has no code of its
  // own in kTokens.
  void AddSeparator(TVxListHeader<VxCadTokenListItem>& list) {
    list.Add(new VxCadTokenListItem(2, &words.Separator(), &words.SeparatorDescription()));
  }
  // Both ends are included, so 1 to 13 gives 13 items. The codes in between must be consecutive
  // and lie within kTokens.
  void AddCodes(TVxListHeader<VxCadTokenListItem>& list, int first, int last, int kind) {
    for (int code = first; code <= last; ++code)
      list.Add(new VxCadTokenListItem(kind, &words.Text(code), &words.Description(code)));
  }
};

const Tables& TheTables() {
  // Built exactly once, even if several threads come here first together, and not refilled later;
  // the texts the words come from have to be in place by then.
  static const Tables tables;
  return tables;
}

std::string WordList(int first, int last) { return TheTables().words.WordList(first, last); }

}  // namespace

// Reads only the constant arrays and does not call TheTables(), so it can run before the tables
// are filled. The order is tokens, sample labels, then column titles.
std::vector<VxResourceString> VxCadStrings() {
  std::vector<VxResourceString> strings;
  VxTokenWordTable::AddStrings(kTokens, kPtTokLastCode, strings);
  for (const VxResourceString& sample : kSampleTexts) strings.push_back(sample);
  // The columns of the superimposed drawing elements.
  strings.push_back({1151, "Zeichenelement", VxTextStyle::Plain});
  strings.push_back({1152, "Farbe", VxTextStyle::Plain});
  strings.push_back({1153, "Anzeigen", VxTextStyle::Plain});
  return strings;
}

// GetText and GetDescription return references, so an item without texts needs a string that
// outlives the call.
const std::string& VxCadTokenListItem::Empty() {
  static const std::string empty;
  return empty;
}

// Only the side effect counts: the first call fills the tables, later ones return at once.
void VxCadTokenTextTable::Init() { TheTables(); }

// The longest word wins, which keeps words apart that begin alike: with the default words, text
// starting with "dx2" gives code 21 and length 3, not "dx" with code 8 and length 2.
ePtToken VxCadTokenTextTable::GetToken(const std::string& text, int* matchedLength) {
  return static_cast<ePtToken>(TheTables().words.GetToken(text, matchedLength));
}

void VxCadTokenTextTable::GetText(std::string* text, int code) {
  // A null pointer or a code outside the table leaves everything as it was, so a caller can preset
  // *text with a fallback.
  if (text && code >= 1 && code <= kPtTokLastCode) *text = TheTables().words.Text(code);
}

std::string VxCadTokenTextTable::GetDescription(int code) { return TheTables().words.Description(code); }

// Refers to a string inside the static tables, so the caller need not copy it.
const std::string& VxCadTokenTextTable::GetSeparatorText() { return TheTables().words.Separator(); }

const std::string& VxCadTokenTextTable::GetSeparatorDescription() { return TheTables().words.SeparatorDescription(); }

// The items belong to the tables and every caller gets the same ones: walk them with Next(), but
// do not delete, relink or change them.
VxCadTokenListItem* VxCadTokenTextTable::GetFirstCadTokenPunktnummerListItem() {
  return TheTables().pointNumberList.First();
}

VxCadTokenListItem* VxCadTokenTextTable::GetFirstCadTokenStempelListItem() { return TheTables().stampList.First(); }

VxCadTokenListItem* VxCadTokenTextTable::GetFirstCadTokenArchStempelListItem() {
  return TheTables().archStampList.First();
}

// The point number list serves its own mode and also any value outside the enum.
VxCadTokenListItem* VxCadTokenTextTable::GetFirstListItem(eVxCadPointTextFormaterMode mode) {
  switch (mode) {
    case eVxCadModeStamp: return GetFirstCadTokenStempelListItem();
    case eVxCadModeArchStamp: return GetFirstCadTokenArchStempelListItem();
    default: return GetFirstCadTokenPunktnummerListItem();
  }
}

// The leading blank puts a blank on both sides of the first word too, so a search for " dx " finds
// that word but not "dx2".
std::string VxCadTokenTextTable::GetTokenPunktnummerAsString() { return " " + WordList(ePtTokPtNr, ePtTokCodeXYZ); }

std::string VxCadTokenTextTable::GetTokenStempelAsString() { return " " + WordList(ePtTokPtNr, ePtTokDeltaS); }

std::string VxCadTokenTextTable::GetTokenArchStempelAsString() {
  // Each word list already ends with a blank, so the two join without a further separator and
  // without a second leading blank.
  return " " + WordList(ePtTokTuerbreite, ePtTokFensterflaeche) + WordList(ePtTokPtNr, ePtTokCodeXYZ);
}

std::string VxCadTokenTextTable::GetTokenGroupFormaterAsString() {
  // One range covers two groups because their codes adjoin: the 11 formatting tokens 31 to 41 and
  // the 10 architecture tokens 42 to 51.
  return " " + WordList(ePtTokWieBKS, ePtTokFensterflaeche);
}
