#pragma once
// The language loader's operations as each module calls them: the module
// remembers its file name ("VexaTool.arx") and resource instance, reads the
// selected language code, builds its pack's name from both ("VexaTool_ENU.qm"),
// loads the pack, and lists the packs that exist for a module. The state is
// the module's own (VxResourceModule::Loader()), since both CAD plug-ins run
// in one process here.
//
// A "language library" is the module's language pack (VxLanguagePack.h): a
// file is valid when it loads as a translation file, names its language and
// holds string 100. Packs are looked for in the pack folders
// (VxTranslationFolders), never by a folder in the name.

#include "mfcutil/resources/VxResourceModule.h"

#include <QString>
#include <QStringList>

#include <string>

void SetResourceDllModuleName(VxResourceModule& module, const std::string& name);
const std::string& GetResourceDllModuleName(const VxResourceModule& module);
// A null instance leaves the old one. The pack joins the module itself, so
// the instance a module sets at start stays valid after a load.
void SetResourceDllInstance(VxResourceModule& module, const VxResourceModule* instance);
const VxResourceModule* GetResourceDllInstance(const VxResourceModule& module);

// "VexaLanguage" of the module's key: the tools plug-in (module name
// "VexaTool.arx") reads kVxToolsLanguageKey, every other module
// kVxLanguageKey. "" when missing.
std::string GetLanguageCode(const VxResourceModule& module);
// Writes the code under kVxLanguageKey, then kVxToolsLanguageKey; 1 whatever
// the writes gave.
int SetLanguageCode(const std::string& code);
// A code of at least 3 characters selects a language; shorter means German.
bool IsLanguageSelected(const VxResourceModule& module);

// folder + base name + "_" + code + extension (the path's own extension when
// extension is empty); "" for an empty code.
QString MakeLanguageDllName(const QString& path, const QString& code, const QString& extension);
// MakeLanguageDllName of the path, the module's code and ".qm".
QString GetLanguageDllName(const VxResourceModule& module, const QString& path);
// What follows the first "_" of the file's base name; the whole name when the
// base name has none.
QString GetLanguageCodeFromDllName(const QString& file);

// Loads the module's pack for its code: 1 when loaded. Without a selected
// language nothing loads and no message shows; a module that loaded a pack
// before becomes the default module again. With switchNow a loaded pack's
// module becomes the default module.
int LoadLanguageDll(VxResourceModule& module, bool switchNow);
// Loads the named pack into the module (with the message of a missing or
// unusable pack). A pack stays for the module's life: loading the pack the
// module has already loaded does not read it again.
int LoadLanguageDllFile(VxResourceModule& module, QString file, bool switchNow);

// Every valid pack matching the pattern's file name ("VexaMFC_*.qm") in the
// pack folders, in name order: its language in that language
// (QLocale::nativeLanguageName) and its bare file name. A name in an earlier
// folder hides the same name in later ones. Empties both lists first;
// returns the number of packs.
int FindVersionedFiles(QStringList& languages, QStringList& files, const QString& pattern);
// String id of a pack (a bare name is looked for in the pack folders),
// without installing it. False when the file is no valid pack; a missing
// string gives "" and true.
bool GetLanguageDllString(const QString& file, QString& text, unsigned id);
// Appends the line (string id) and code of every pack of the module path
// ("VexaMFC") whose line is not empty and has no "Deutsch" (German is built
// in) and whose name carries a code. Returns the number appended.
int EnumLanguageDlls(QStringList& lines, QStringList& codes, const QString& modulePath, unsigned id);
