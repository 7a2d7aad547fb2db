/*
 * Works out which pack file a module needs, loads it, and lists the packs that exist. The file
 * name links the two: MakeLanguageDllName joins module name and code with "_", and PackModule and
 * GetLanguageCodeFromDllName split it at the first "_" again. Loading goes from the registry code
 * through the name to VxLoadPackFile and records the result in the module's loader state. Listing
 * passes "*" as the code, which turns the name into a file pattern, and opens the matches without
 * installing them.
 */
#include "mfcutil/resources/VxLanguageDll.h"

#include "mfcutil/resources/VxLanguagePack.h"
#include "platform/registry/CRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <map>

namespace {

const char* const kToolsModuleName = "VexaTool.arx";

// The module of a pack file: its base name up to the first "_".
std::string PackModule(const QString& file) {
  const QString base = QFileInfo(file).completeBaseName();
  // Without a "_" indexOf() gives -1, for which left() returns the whole base name.
  return base.left(base.indexOf(QLatin1Char('_'))).toStdString();
}

}  // namespace

void SetResourceDllModuleName(VxResourceModule& module, const std::string& name) { module.Loader().moduleName = name; }

const std::string& GetResourceDllModuleName(const VxResourceModule& module) { return module.Loader().moduleName; }

void SetResourceDllInstance(VxResourceModule& module, const VxResourceModule* instance) {
  if (instance != nullptr) module.Loader().instance = instance;
}

const VxResourceModule* GetResourceDllInstance(const VxResourceModule& module) { return module.Loader().instance; }

std::string GetLanguageCode(const VxResourceModule& module) {
  const bool tools = GetResourceDllModuleName(module) == kToolsModuleName;
  return VxReadLanguageCode(tools ? kVxToolsLanguageKey : kVxLanguageKey);
}

int SetLanguageCode(const std::string& code) {
  CRegistry registry;
  registry.SaveKey(kVxLanguageKey, "VexaLanguage", code);
  registry.SaveKey(kVxToolsLanguageKey, "VexaLanguage", code);
  return 1;
}

bool IsLanguageSelected(const VxResourceModule& module) {
  return QString::fromUtf8(GetLanguageCode(module)).size() >= 3;
}

QString MakeLanguageDllName(const QString& path, const QString& code, const QString& extension) {
  if (code.isEmpty()) return QString();
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // Without a slash lastIndexOf() gives -1, so the folder is empty and file is the whole path.
  // Splitting here first keeps a dot in a folder name from being taken for the extension:
  // "bin.d/VexaTool" with "ENU" and ".qm" gives "bin.d/VexaTool_ENU.qm".
  const QString folder = path.left(slash + 1);
  const QString file = path.mid(slash + 1);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? file : file.left(dot);
  const QString ownExtension = dot < 0 ? QString() : file.mid(dot);
  return folder + base + QLatin1Char('_') + code + (extension.isEmpty() ? ownExtension : extension);
}

QString GetLanguageDllName(const VxResourceModule& module, const QString& path) {
  return MakeLanguageDllName(path, QString::fromUtf8(GetLanguageCode(module)), QStringLiteral(".qm"));
}

QString GetLanguageCodeFromDllName(const QString& file) {
  const QString base = QFileInfo(file).completeBaseName();
  // Only the first "_" counts, so "VexaMFC_EN_US.qm" gives "EN_US".
  const qsizetype underscore = file.isEmpty() ? -1 : base.indexOf(QLatin1Char('_'));
  return underscore < 0 ? file : base.mid(underscore + 1);
}

int LoadLanguageDll(VxResourceModule& module, bool switchNow) {
  const std::string code = GetLanguageCode(module);
  const QString name = MakeLanguageDllName(QString::fromUtf8(GetResourceDllModuleName(module)), QString::fromUtf8(code),
                                           QStringLiteral(".qm"));
  if (!name.isEmpty() && QString::fromUtf8(code).size() >= 3) return LoadLanguageDllFile(module, name, switchNow);
  // This happens whatever switchNow says, and the result is still 0 because this call loaded
  // nothing.
  if (!module.Loader().loadedPack.isEmpty()) VxSetDefaultResourceModule(&module);
  return 0;
}

int LoadLanguageDllFile(VxResourceModule& module, QString file, bool switchNow) {
  VxResourceModule::LoaderState& state = module.Loader();
  const bool loadedBefore = !state.loadedPack.isEmpty() && state.loadedPack == file && module.HasPack();
  // Passes false so that the switch is made in one place below, for a newly read pack and a kept
  // one alike.
  if (!loadedBefore && !VxLoadPackFile(module, file, GetLanguageCodeFromDllName(file).toStdString(), false)) {
    // With the name cleared, LoadLanguageDll no longer takes this module for one that has loaded a
    // pack.
    state.loadedPack.clear();
    return 0;
  }
  state.loadedPack = file;
  state.instance = &module;
  if (switchNow) VxSetDefaultResourceModule(&module);
  return 1;
}

int FindVersionedFiles(QStringList& languages, QStringList& files, const QString& pattern) {
  languages.clear();
  files.clear();
  const QString filePattern = QFileInfo(pattern).fileName();
  std::map<QString, QString> found;  // by name: the first folder's file
  // emplace() leaves a name that is already present alone, which lets the earlier folder win, and
  // the map's order gives the sorted result.
  for (const QString& folder : VxTranslationFolders())
    for (const QString& name : QDir(folder).entryList({filePattern}, QDir::Files))
      found.emplace(name, QDir(folder).filePath(name));
  for (const auto& [name, path] : found) {
    // Declared before pack so that it is destroyed after it; the translator reads from this
    // buffer.
    QByteArray bytes;
    const std::unique_ptr<QTranslator> pack = VxOpenPackFile(path, PackModule(name), bytes);
    if (!pack) continue;
    languages << QLocale(pack->language()).nativeLanguageName();
    files << name;
  }
  return static_cast<int>(files.size());
}

bool GetLanguageDllString(const QString& file, QString& text, unsigned id) {
  const QString path = file.contains(QLatin1Char('/')) ? file : VxFindPack(file);
  if (path.isEmpty()) return false;
  QByteArray bytes;
  const std::string module = PackModule(file);
  const std::unique_ptr<QTranslator> pack = VxOpenPackFile(path, module, bytes);
  if (!pack) return false;
  // In a pack the module name is the context and the decimal number is the source text, "100" for
  // id 100.
  text = pack->translate(module.c_str(), QByteArray::number(id).constData());
  return true;
}

int EnumLanguageDlls(QStringList& lines, QStringList& codes, const QString& modulePath, unsigned id) {
  QStringList languages, files;
  FindVersionedFiles(languages, files, MakeLanguageDllName(modulePath, QStringLiteral("*"), QStringLiteral(".qm")));
  int appended = 0;
  for (const QString& file : files) {
    QString line;
    if (!GetLanguageDllString(file, line, id) || line.contains(QStringLiteral("Deutsch"))) continue;
    const QString code = GetLanguageCodeFromDllName(file);
    if (code.isEmpty() || line.isEmpty()) continue;
    // Both lists grow in step and are not cleared here, so the caller's own entries stay in front.
    lines << line;
    codes << code;
    ++appended;
  }
  return appended;
}
