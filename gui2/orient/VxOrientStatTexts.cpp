/*
 * Turns status values into the user texts registered with the module. An orientation status finds
 * its text by arithmetic, the status plus a base number, while a 3D transformation status is
 * looked up in a small table. VxOrientStatStrings() registers the texts under the same numbers, so
 * a number changed in one place has to change in the other.
 */
#include "gui2/orient/VxOrientStatTexts.h"

#include "gui2/VxGUI2Module.h"

namespace {

// The orientation statuses' texts have numbers of this module's own, from
// 3900 on: the status plus 3900.
constexpr unsigned kOrientStatBase = 3900;
// This number lies inside the range that starts at kOrientStatBase: an accepted orientation status
// of value 12 would show this text.
constexpr unsigned kInvalidDistanceText = 3912;

struct StatusText {
  int status;
  unsigned id;
};

// The order of the entries does not matter, because the lookup compares each status until one
// matches.
constexpr StatusText kTrafoTexts[] = {
    {Trafo3dTooFewPoints, 3123},        {Trafo3dUnknownPoint, 3127}, {Trafo3dInvalidPointId, 3126},
    {Trafo3dBadPointCombination, 3125}, {Trafo3dScaleError, 3120},   {Trafo3dInvalidDistance, kInvalidDistanceText},
};

}  // namespace

QString GetOrientStatAsText(eOrientStat status) {
  // A status added behind MsgInversModel gets no text until this upper bound moves with it. Within
  // the bounds a value of 5 gives text 3905.
  if (status < Ok || status > MsgInversModel || status == ErrorZeroPrincipalDistance) return QString();
  return VxGUI2Text(kOrientStatBase + static_cast<unsigned>(status));
}

QString GetTrafo3DErrorAsText(eTrafo3DStatus status) {
  for (const StatusText& entry : kTrafoTexts)
    if (entry.status == status) return VxGUI2Text(entry.id);
  // Reached for a status without an entry in kTrafoTexts, so the caller gets an empty string.
  return QString();
}

std::vector<VxResourceString> VxOrientStatStrings() {
  using S = VxTextStyle;
  return {
      {3120, "Maßstabsfehler in der Strecke %1 - %2  (%3) festgestellt.\n", S::Plain},
      {3123,
       "Nicht genügend Punkte für eine 3D Transformation\n\nEs existieren nicht genügend gemeinsame 3D Punkte "
       "zwischen\ndem Modell und Projekt, um das in der Relativen Orientierung\nberechnete Modell auf die 3D Punkte "
       "abzubilden.",
       S::Plain},
      {3125, "Die Kombination der Punktnummern ist nicht zulässig.", S::Plain},
      {3126, "Ungültige Punktnummer", S::Plain},
      {3127, "Es wird eine Punktnummer verwendet, die nicht existiert.", S::Plain},
      {kOrientStatBase + Ok, "Berechnung erfolgreich beendet.", S::Plain},
      {kOrientStatBase + ErrorSingular, "Keine Lösung gefunden (singular)", S::Plain},
      {kOrientStatBase + ErrorLessThanMinRelorPoint, "Zu wenig gemeinsame Messungen  für die relative Orientierung",
       S::Plain},
      {kOrientStatBase + ErrorLessThanMinEinorPoint, "Zu wenig Messungen für die Einbildorientierung.", S::Plain},
      {kOrientStatBase + ErrorInversModel, "Keine Lösung gefunden. (Inverses Modell)", S::Plain},
      {kOrientStatBase + ErrorNoConvergence, "Keine Lösung gefunden. (Keine Konvergenz)", S::Plain},
      {kOrientStatBase + ErrorInvalidStartvalue, "Keine Lösung gefunden. (Ungültige Startwerte)", S::Plain},
      {kOrientStatBase + ErrorInvalidPhoto, "Keine Lösung gefunden. (Ungültiges Photo)", S::Plain},
      {kOrientStatBase + ErrorSamePhotoPos, "Beide Bilder vom selben Standpunkt.", S::Plain},
      {kOrientStatBase + MsgOrientCalc, "Berechne Orientierung...", S::Plain},
      {kOrientStatBase + MsgInversModel, "Inverses Modell festgestellt .. starte neue Berechnung", S::Plain},
      {kInvalidDistanceText, "Ungültige Streckeninformation.", S::Plain},
  };
}
