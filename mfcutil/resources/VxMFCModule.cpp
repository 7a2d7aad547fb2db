/*
 * Holds the utility library's German texts in one module object and brings modules into service.
 * Start-up registers the module, loads its pack and then loads Qt's translation; that last step
 * looks through the started modules for a pack, so it depends on the two before it. The language
 * functions use the same object to find the German line and the stored code.
 */
#include "mfcutil/resources/VxMFCModule.h"

#include "mfcutil/resources/VxLanguagePack.h"

namespace {

std::vector<VxResourceString> MfcStrings() {
  using S = VxTextStyle;
  // Packs hold their translations under these numbers, so a changed number loses its translation.
  // A pack without a text for 100 is refused, and the language lists leave out a pack whose text
  // for 100 contains "Deutsch". Entry 404 is marked Printf for its "%d".
  return {
      {100, "Deutsch: Wählen Sie diese Zeile für Deutsch", S::Plain},
      {401, "Wollen Sie die ausgewählten Daten wirklich löschen ?", S::Plain},
      {402,
       "Auf Ihrem System sind einige Systemdateien veraltet, VEXAMETRIC benötigt aktuellere Versionen.\n"
       "Kontaktieren Sie die Norbel AG für weitere Hilfe",
       S::Plain},
      {403, "VEXAMETRIC 10", S::Plain},
      {404, "Seite %d", S::Printf},
      {407, ".", S::Plain},
      // The colour picker's colours.
      {408, "Schwarz", S::Plain},
      {409, "Braun", S::Plain},
      {410, "Dunkles Olivengrün", S::Plain},
      {411, "Dunkelgrün", S::Plain},
      {412, "Kobaltblau", S::Plain},
      {413, "Dunkelblau", S::Plain},
      {414, "Indigo", S::Plain},
      {415, "Dunkelgrau", S::Plain},
      {416, "Dunkelrot", S::Plain},
      {417, "Orange", S::Plain},
      {418, "Dunkelgelb", S::Plain},
      {419, "Grün", S::Plain},
      {420, "Blaugrün", S::Plain},
      {421, "Blau", S::Plain},
      {422, "Blaugrau", S::Plain},
      {423, "Grau 40%", S::Plain},
      {424, "Rot", S::Plain},
      {425, "Helles Orange", S::Plain},
      {426, "Limone", S::Plain},
      {427, "Meergrün", S::Plain},
      {428, "Wasserblau", S::Plain},
      {429, "Hellblau", S::Plain},
      {430, "Violett", S::Plain},
      {431, "Grau 50%", S::Plain},
      {432, "Pink", S::Plain},
      {433, "Gold", S::Plain},
      {434, "Gelb", S::Plain},
      {435, "Hellgrün", S::Plain},
      {436, "Türkis", S::Plain},
      {437, "Himmelblau", S::Plain},
      {438, "Pflaumenblau", S::Plain},
      {439, "Hellgrau", S::Plain},
      {440, "Rosé", S::Plain},
      {441, "Gelbbraun", S::Plain},
      {442, "Hellgelb", S::Plain},
      {443, "Blassgrün", S::Plain},
      {444, "Blasstürkis", S::Plain},
      {445, "Blassblau", S::Plain},
      {446, "Lavendel", S::Plain},
      {447, "Weiss", S::Plain},
      {448, "Standardfarbe", S::Plain},
      {449, "Eigene Farbe...", S::Plain},
      // Command prompts of the list control.
      {35202, "Löschen", S::Plain},
      {35204, "Excel starten", S::Plain},
      {35205, "Spalte aufsteigend sortieren", S::Plain},
  };
}

}  // namespace

VxResourceModule& VxMFCModule() {
  // Built on the first call, and only once even when several threads call together.
  static VxResourceModule module("VexaMFC", MfcStrings());
  return module;
}

int VxInitModule(VxResourceModule& module) {
  module.Register();
  const int loaded = LoadLanguageResourceDll(module, false);
  VxLoadQtTranslation();
  // Tells only about the module's pack, not whether Qt's translation was found.
  return loaded;
}

int InitModule() { return VxInitModule(VxMFCModule()); }
