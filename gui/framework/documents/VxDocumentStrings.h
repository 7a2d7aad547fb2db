#pragma once
// The texts of documents, file dialogs and insertion helpers by number, in
// the module "VexaGUI" (German unless its language pack has them).

#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <vector>

inline constexpr unsigned kFileNotAcceptedString = 750;  // "Die Datei \n%1\nwird nicht akzeptiert."
inline constexpr unsigned kFilterAorString = 751;
inline constexpr unsigned kFilterCooString = 752;
inline constexpr unsigned kImageLoadFailedString = 753;  // "Kann das Bild %1 nicht laden."
inline constexpr unsigned kFilterImoString = 754;
inline constexpr unsigned kFilterProString = 755;
inline constexpr unsigned kFilterSipString = 756;
inline constexpr unsigned kLoadProjectString = 757;  // "Lade Projekt %1"
inline constexpr unsigned kNoValidFileString = 788;
inline constexpr unsigned kNoValidProjectString = 791;
inline constexpr unsigned kPhotoPropertiesString = 901;  // "Eigenschaften von Bild %u" (photo dialogs)
inline constexpr unsigned kSaveProjectString = 917;      // "Speichere Projekt %1"
inline constexpr unsigned kFilterCloudString = 979;
inline constexpr unsigned kFilterMeshString = 981;
inline constexpr unsigned kFilterAobString = 1283;
inline constexpr unsigned kFilterGsiString = 1307;
inline constexpr unsigned kFilterPointFilesString = 1308;
inline constexpr unsigned kFilterAtimoString = 1310;
inline constexpr unsigned kFilterZipString = 1311;
inline constexpr unsigned kInstrumentNotCalibratedString = 1362;

std::vector<VxResourceString> VxDocumentStrings();
// A text of the module.
QString VxDocumentText(unsigned id);
