/*
 * Supplies the German texts of the bundle adjustment GUI as one table, built afresh on each call.
 * An entry ties a text number from the header to its wording and a style. The entries marked
 * Numbered are those with placeholders such as %1, and the Plain ones have none.
 */
#include "gui2/bundle/VxBundleStrings.h"

std::vector<VxResourceString> VxBundleStrings() {
  using S = VxTextStyle;
  // The rows don't follow the order of their numbers. The blank ending kTextEngineError separates
  // it from the error's words that follow.
  return {
      {kTextLoadImos, "Lade Orientierungsmessungen", S::Plain},
      {kTextLokalSystemDone, "Neues Koordinatensystem berechnet.", S::Plain},
      {kTextVwsDone, "Berechnung beendet: %1 Koordinaten OK %2 mit Fehler", S::Numbered},
      {kTextRunEnd, "Die Globale Orientierung wurde beendet.", S::Plain},
      {kTextEngineError, "Es ist folgender Fehler in der Globale Orientierung aufgetreten: ", S::Plain},
      {kTextTooFewControl, "Es sind zu wenige Passpunkte für die Orientierung vorhanden.   Sie werden jetzt entfernt.",
       S::Plain},
      {kTextAobIncorrect, "Die zusätzlichen Beobachtungen sind nicht korrekt.", S::Plain},
      {kTextPhotoTooFewImos, "Das Photo %1 hat weniger als 4 Bildmessungen und wird somit ignoriert.", S::Numbered},
      {kTextLokalSystemStart, "Berechne neues Koordinatensystem", S::Plain},
      {kTextVwsStart, "Berechne Vorwärtsschnitt über alle Bilder", S::Plain},
      {kTextRunStart, "Die Globale Orientierung wird gestartet.", S::Plain},
      {kTextTooLittleInfo,
       "Es sind zuwenig Informationen für die Globale Orientierung vorhanden. Sie wird aber Versuchsweise "
       "trotzdem gestartet.",
       S::Plain},
      {kTextEngineSignal, "Die Globale Orientierung wurde durch das Signal %1 beendet.", S::Numbered},
  };
}
