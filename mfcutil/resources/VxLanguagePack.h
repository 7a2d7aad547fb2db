#pragma once
// Language packs: one Qt translation file per module and language,
// "<module>_<code>.qm" (for example "VexaMFC_ENU.qm"), with the code from the
// registry value "VexaLanguage". Packs are looked for in the folder
// VEXA_TRANSLATIONS_DIR, the program's folder and <datadir>/vexametric/
// translations, in this order.
//
// A pack is taken when it loads as a translation file, names its language
// and has string 100. A missing or unusable pack gives a message and leaves
// the module German; a code shorter than 3 characters means German without
// a message. Qt's own texts follow: qtbase_<language>.qm with a pack,
// qtbase_de.qm without one.

#include "mfcutil/resources/VxResourceModule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

#include <string>
#include <vector>

// "A part of VEXAMETRiC 10 will not switch ..." in three languages.
extern const char* const kVxLanguageNotice;

// The keys that hold "VexaLanguage" below HKEY_CURRENT_USER: every module
// reads the first, the tools plug-in the second; the language tool writes
// both.
extern const char* const kVxLanguageKey;       // "Software\Norbel AG Kalderoptik\VEXAMETRIC 10 Lumo"
extern const char* const kVxToolsLanguageKey;  // "Software\Norbel AG Kalderoptik\VEXAMETRIC 10"

// The text of "VexaLanguage" below kVxLanguageKey (whatever its type); ""
// when missing.
std::string ReadLanguageCode();
// The same below another key.
std::string VxReadLanguageCode(const char* key);

// The folders searched for packs, in order.
QStringList VxTranslationFolders();
// "<module>_<code>.qm"; "" for an empty code.
QString VxLanguagePackName(const std::string& module, const std::string& code);

// Loads the module's pack for the language code of the registry. With
// switchNow the module becomes the process's default module. Returns 1 when
// a pack was loaded, else 0 (after the message, when there is one).
int LoadLanguageResourceDll(VxResourceModule& module, bool switchNow);
// The same for a given code.
int VxLoadLanguagePack(VxResourceModule& module, const std::string& code, bool switchNow);
// Loads the pack of that file name (looked for in the pack folders; a name
// with a folder is refused) into the module, with the message of a missing or unusable pack; the code
// chooses the pack's locale.
int VxLoadPackFile(VxResourceModule& module, const QString& name, const std::string& code, bool switchNow);

// The first pack folder's file of that name; "" when none has it.
QString VxFindPack(const QString& name);
// Reads a pack file without installing it: null when it cannot be read or
// is no pack of the module (see above). The translator reads from bytes.
std::unique_ptr<QTranslator> VxOpenPackFile(const QString& path, const std::string& module, QByteArray& bytes);

// The locale of a language code ("ENU" → "en_US"); "" for an unknown code.
QString VxLocaleOfLanguageCode(const std::string& code);

// Loads Qt's own translation that fits the started modules: the language
// of the first module with a pack, else German. Replaces what it loaded
// before.
void VxLoadQtTranslation();
// The language of the Qt translation in use ("de", "en_US"); "" for none.
QString VxQtTranslationLanguage();

// The languages offered for a module: every valid pack "<module>_<code>.qm"
// in the pack folders (the first folder that has a code wins), with its
// string 100, except packs whose string 100 contains "Deutsch" (German is
// built in).
struct VxLanguageEntry {
  QString code;
  QString name;  // string 100
  QString file;
};
std::vector<VxLanguageEntry> VxListLanguages(const std::string& module);
