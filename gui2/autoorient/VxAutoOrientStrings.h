#pragma once
// The texts by number of the automatic orientation wizard: its pages,
// labels and log lines. The stop request (3037) and "Analysiere Bild %s"
// (3043) are shared with the other wizards (VxWizardStrings.h).

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

enum : unsigned {
  kStrAutoFinalGlobal = 3005,       // "Absolute und Globale Orientierung"
  kStrAutoAddPair = 3007,           // "Orientiere %1 --- %2"
  kStrAutoImosMade = 3009,          // "Erzeugte Bildmessungen: %1 - %2, Total %3"
  kStrAutoCreateImos = 3011,        // "Erzeuge Bildmessungen"
  kStrAutoNoPair = 3013,            // "Kein Bildpaar: %1"
  kStrAutoNoSse2 = 3015,            // "Der Prozessor muss SSE2 unterstützen."
  kStrAutoPrioIdle = 3019,          // "Sehr niedrig"
  kStrAutoPrioLowest = 3021,        // "Niedrig"
  kStrAutoPrioBelow = 3023,         // "Niedriger als normal"
  kStrAutoPrioNormal = 3025,        // "Normal"
  kStrAutoCaption = 3031,           // "Automatisch orientieren"
  kStrAutoNoPhotos = 3033,          // "Keine Photos für die Automatische Orientierung ausgwählt!"
  kStrAutoStart = 3035,             // "Start!"
  kStrAutoFoundPoints = 3039,       // "Gefundene Punkte: %d + %d  =  %d"
  kStrAutoStartAnalysis = 3041,     // "Starte Analyse der digitalen Bilder...."
  kStrAutoLowMemory = 3044,         // "Warnung: Dieser Computer hat zu wenig Speicher. ..."
  kStrAutoStartOrient = 3046,       // "Starte Orientierung der Bilder...."
  kStrAutoPairSearch = 3048,        // "Suche Bildpaare"
  kStrAutoPairFound = 3051,         // "Bildpaar gefunden: %1 --- %2"
  kStrAutoNoPairs = 3053,           // "Es wurden keine passenden Bildpaare gefunden. ..."
  kStrAutoModel = 3055,             // "Orientiere %1 von %2 Bildern:"
  kStrAutoKorrel = 3059,            // "Korreliere Bilder"
  kStrAutoKorrelPair = 3061,        // "%1 --- %2"
  kStrAutoSelected = 3062,          // "Selektierte Bilder: %d"
  kStrAutoTargets = 3064,           // "Gefundene Zielmarken: %d"
  kStrAutoNeedCamera = 3083,        // "\n\nDen Photos muss auch eine Kamera zugewiesen sein."
  kStrAutoHomologous = 3130,        // "Homologe Punkte: %1,  Genauigkeitsniveau %2 µm"
  kStrAutoVerify = 3131,            // "Verifiziere Bildmessungen: "
  kStrAutoRemoved = 3132,           // "%d entfernt."
  kStrAutoRate = 3133,              // "Bewerte Bildmessungen: "
  kStrAutoTypes = 3134,             // "Typ1: %d, Typ 2: %d"
  kStrAutoDensify = 3135,           // "Konsolidere Bildmessungen"
  kStrAutoGlobal = 3136,            // "Berechne finale globale Orientierung."
  kStrAutoAddedPair = 3137,         // " Orientierte Bilder %1, Objektpunkte %2, Genauigkeit %3"
  kStrAutoStatistics = 3138,        // "Statistik:"
  kStrAutoDuration = 3139,          // "Zeitdauer:"
  kStrAutoPerPhoto = 3140,          // "Mittlere Zeit pro Photo: %.2fs"
  kStrAutoPairDuration = 3141,      // "Zeitdauer:"
  kStrAutoPairStatistics = 3142,    // "Statistik"
  kStrAutoPairRate = 3143,          // "Anzahl Bildvergleiche: %d; Bildvergleiche pro Sekunde: %.2f"
  kStrAutoKorrelStatistics = 3144,  // "Statistik:"
  kStrAutoKorrelDuration = 3145,    // "Zeitdauer"
  kStrAutoKorrelRate = 3146,        // "Anzahl durchgeführte Korrelationen: %d; ..."
  kStrAutoPhotoCount = 3147,        // "Anzahl Bilder: %d"
};

std::vector<VxResourceString> VxAutoOrientStrings();
