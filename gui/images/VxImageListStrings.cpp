/*
 * Supplies the German texts of the photo, Spheron and property lists, each under a number, and
 * offers a lookup by number. The two functions do not call each other: VxImageListStrings returns
 * the table, while VxGuiText asks the GUI module, so a text reaches a caller only through what
 * that module holds.
 */
#include "gui/images/VxImageListStrings.h"

#include "gui/common/VxGUIModule.h"

// Builds a new vector on each call, so a caller that needs the table repeatedly should keep the
// result.
std::vector<VxResourceString> VxImageListStrings() {
  using S = VxTextStyle;
  // The number identifies a text, not its wording: "Aktiv" appears under 827, 859 and 807, and
  // "Ja" under 865 and 934. Equal texts must therefore not be merged, since code may ask for
  // either number. The groups follow use and not numeric order; 854, for example, stands among the
  // property lists. A new entry needs a number not used in any group.
  return {
      // Photo lists: headers and cells.
      {748, "Orientierung Z", S::Plain}, {827, "Aktiv", S::Plain}, {828, "Orientierung X", S::Plain},
      {829, "Orientierung Y", S::Plain}, {830, "Region", S::Plain}, {831, "A1", S::Plain}, {832, "A2", S::Plain},
      {833, "C", S::Plain}, {834, "Kamera", S::Plain}, {835, "Kamera Name", S::Plain}, {836, "Verwerfen", S::Plain},
      {837, "R0", S::Plain}, {838, "Xh", S::Plain}, {839, "Yh", S::Plain}, {840, "Kommentar", S::Plain},
      {841, "Digitzer", S::Plain}, {842, "Vxsp Ebenen", S::Plain}, {843, "Seite", S::Plain}, {844, "Datei", S::Plain},
      {845, "Akzept.", S::Plain}, {846, "Selektiert", S::Plain}, {847, "Mitteln", S::Plain},
      {848, "Orientiert", S::Plain}, {849, "Nr.", S::Plain}, {850, "Bildmessungen", S::Plain},
      {851, "Layer", S::Plain}, {852, "Bildmessungen", S::Plain}, {853, "Réseaudatei", S::Plain},
      {855, "Réseau Transformation", S::Plain}, {856, "Kappa", S::Plain}, {857, "Maßstab", S::Plain},
      {858, "Type", S::Plain}, {859, "Aktiv", S::Plain}, {860, "Digital", S::Plain}, {861, "Analog", S::Plain},
      {862, "Extern", S::Plain}, {863, "Nein", S::Plain}, {864, "Inaktiv", S::Plain}, {865, "Ja", S::Plain},
      {1128, "AOR wx", S::Plain}, {1129, "AOR wy", S::Plain}, {1130, "AOR wz", S::Plain},
      // Spheron lists.
      {1234, "Nr.", S::Plain}, {1235, "Orientiert", S::Plain}, {1236, "Bilddatei 1", S::Plain},
      {1237, "Bilddatei 2", S::Plain}, {1238, "Kommentar", S::Plain}, {790, "Nein", S::Plain}, {934, "Ja", S::Plain},
      // Units.
      {928, "Zentimeter [cm]", S::Plain}, {929, "Meter [m]", S::Plain}, {930, "Millimeter [mm]", S::Plain},
      {1251, "Feet [ft]", S::Plain}, {1252, "Inch [in]", S::Plain},
      // Property lists.
      {903, "Eigenschaft", S::Plain}, {921, "Wert", S::Plain}, {802, "Nummer", S::Plain},
      {807, "Aktiv", S::Plain}, {808, "Kommentar", S::Plain}, {810, "Bilddatei", S::Plain},
      {811, "Kamera", S::Plain}, {812, "Réseautransformation", S::Plain}, {814, "Orientiert", S::Plain},
      {816, "Réseaudatei", S::Plain}, {823, "Digital", S::Plain}, {824, "Bildtyp", S::Plain},
      {825, "Analog (Papierabzug)", S::Plain}, {948, "Pixelgröße", S::Plain},
      {854, "...davon analog", S::Plain}, {867, "Anzahl Objektpunkte", S::Plain},
      {868, "...davon digital", S::Plain}, {869, "Anzahl Bildmessungen", S::Plain},
      {870, "Anzahl Entzerrungsebenen", S::Plain}, {871, "...davon extern", S::Plain},
      {872, "Anzahl Bilder", S::Plain}, {873, "Projektdatei", S::Plain}, {875, "Maßeinheit", S::Plain},
      {876, "Anzahl Einbildmessungsebenen", S::Plain}, {906, "Kameradaten", S::Plain},
      {967, "...in Panoramen", S::Plain}, {991, "Punktwolken", S::Plain}, {993, "... Anzahl Punkte", S::Plain},
      {995, "... Ausdehnung", S::Plain},
  };
}

// toStdString encodes as UTF-8, so umlauts take two bytes and the length of the result is not a
// character count.
std::string VxGuiText(unsigned id) { return VxGUIModule().String(id).toStdString(); }
