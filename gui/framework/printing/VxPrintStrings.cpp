/*
 * Holds the German texts of printing under their resource numbers and fetches a single text from
 * the GUI module as UTF-8.
 */
#include "gui/framework/printing/VxPrintStrings.h"

#include "gui/common/VxGUIModule.h"

std::vector<VxResourceString> VxPrintStrings() {
  using S = VxTextStyle;
  // The numbers from 880 on must stay without gaps and in token order, since
  // kPrintTokenListFirstString gives only the first: the token at index 3 has text 883. The text
  // with the placeholder %1 is the one marked Numbered.
  return {
      {874, "Kopfzeile", S::Plain},
      {877, "Bildbeschriftung", S::Plain},
      {878, "Fußzeile", S::Plain},
      {879, "Drucke %1", S::Numbered},
      {880, "Datum: Tag", S::Plain},
      {881, "Datum. Monat", S::Plain},
      {882, "Datum: Jahr", S::Plain},
      {883, "Uhrzeit: Stunde 12h", S::Plain},
      {884, "Uhrzeit: Stunde 24h", S::Plain},
      {885, "Uhrzeit: Minute", S::Plain},
      {886, "Uhrzeit: Sekunde", S::Plain},
      {887, "Uhrzeit: AM/PM", S::Plain},
      {888, "Bild: Bildnummer", S::Plain},
      {889, "Bild: Dateiname (Mit Pfad)", S::Plain},
      {890, "Bild: Nur Dateiname", S::Plain},
      {891, "Bild: Kommentar", S::Plain},
      {892, "Projekt: Dateiname (Mit Pfad)", S::Plain},
      {893, "Projekt: Nur Dateiname", S::Plain},
      {894, "Drucken. Aktuelle Seite", S::Plain},
      {895, "Drucken: Anzahl Seiten", S::Plain},
      {896, "Information: VEXAMETRIC 10 Version", S::Plain},
      {897, "Information: Benützer", S::Plain},
      {898, "Maßstab: Maßstab", S::Plain},
      {899, "Maßstab: Einheit", S::Plain},
  };
}

std::string VxPrintText(unsigned id) { return VxGUIModule().String(id).toStdString(); }
