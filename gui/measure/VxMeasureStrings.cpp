/*
 * Supplies the German texts of the measuring windows as a table of number, text and style. The
 * style follows the placeholders: Numbered entries carry %1 or %2, the Printf entry carries %d,
 * and Plain entries have none. Numbers 769 to 785 are the ones that VxMeasureMessages.cpp asks for
 * as literals, so a number changed here must change there too.
 */
#include "gui/measure/VxMeasureStrings.h"

std::vector<VxResourceString> VxMeasureStrings() {
  using S = VxTextStyle;
  // Placeholder order is a contract with the code that fills the text: in 780, %1 is the expected
  // photo and %2 the measured one; in 785, %1 is the distance limit and %2 the number of the
  // cross. A reworded text may move the placeholders but must keep their meaning.
  return {
      // Errors and warnings of the measuring engine.
      {769, "Sie haben kein Photo gemessen.", S::Plain},
      {780, "Es wird eine Messung aus dem Photo\n<%1> \nerwartet, gemessen wurde aber in dem Photo\n<%2>", S::Numbered},
      {776, "Das Photo\n%1\n ist kein aktives Photo.\nFühren Sie zuerst die Réseaumessung mit diesem Photo durch.",
       S::Numbered},
      {777,
       "Das Photo\n%1\n ist nicht orientiert.\nFühren Sie zuerst den Orientierungsprozess  mit diesem Photo durch.",
       S::Numbered},
      {778, "Es wurde kein passendes Réseaukreuz gefunden.", S::Plain},
      {783, "Das Bild %1 hat keine Entzerrungsebenen", S::Numbered},
      {779,
       "Es ist keine Einbildmessungsebene aktiv\nErzeugen Sie zuerst eine Einbildmessungsebene,\noder wählen Sie im "
       "Projektverwalter eine aus.",
       S::Plain},
      {782,
       "Es sind mehrere Einbildmessungsebenen aktiv\nDeaktivieren sie im Projektverwalter die Ebenen die nicht "
       "zutreffen.",
       S::Plain},
      {785,
       "Es wurde kein Réseaukreuz innerhalb der Schranke von %1 gefunden.\nDas nächstgelegene Réseaukreuz hat die "
       "Nummer %2.\nSoll dieses Réseaukreuz akzeptiert werden?",
       S::Numbered},
      {781,
       "Es wurde die Warnschranke für Punktmessungen überschritten.\n Prüfen Sie die Messungen oder stellen Sie in "
       "den Einstellungen die Warnschranke höher.\nMit Ja wird die Messung trotzdem akzeptiert, bei Nein können Sie "
       "nachmessen.",
       S::Plain},
      // The progress of the digital rectification.
      {866, "Entzerre", S::Plain},
      // The automatic measurement window.
      {1248, "Zielmarken", S::Plain},
      {1244, "Ecken", S::Plain},
      {1148, "Kreisdurchmesser: %d Pixel\n", S::Printf},
      {1149, "Wird erkannt.", S::Plain},
      {1150, "Wird ausgefiltert.", S::Plain},
  };
}
