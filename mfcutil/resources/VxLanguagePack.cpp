/*
 * Finds, reads, checks and installs language packs and keeps Qt's own translation matched to them.
 * VxTranslationFolders gives the places, VxFindPack the file, ReadPack its bytes and OpenPack a
 * checked translator over those bytes; VxLoadPackFile then hands translator and bytes to the
 * module together. The code chooses the file name and, if it is in the table, the locale. Qt's
 * translation is separate, process-wide state chosen from the started modules, so a module's pack
 * has to be loaded before VxLoadQtTranslation is called.
 */
#include "mfcutil/resources/VxLanguagePack.h"

#include "mfcutil/resources/VxMessageSink.h"
#include "platform/registry/CRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#ifndef VEXA_DATADIR
#define VEXA_DATADIR "/usr/local/share"
#endif

// The escapes are the UTF-8 bytes of the accented letter. The literal is split after them because
// a hex escape takes in every hex digit that follows, and the next letter, "e", is one.
const char* const kVxLanguageNotice =
    "A part of VEXAMETRiC 10 will not switch into the desired language.\n"
    "Ein Teil von VEXAMETRiC 10 wird die Sprache nicht umschalten.\n"
    "Une partie de VEXAMETRiC 10 va pas changer dans la langue souhait\xC3\xA9"
    "e";

namespace {

// The size limit of a pack file, 64 MiB; ReadPack refuses a longer one with EFBIG.
constexpr qint64 kMaxPackSize = 64 * 1024 * 1024;

QString InvalidMessage(const QString& file) {
  // arg() with several arguments replaces the markers in one pass, so a "%2" inside the file name
  // stays plain text.
  return QString::fromUtf8("Error Loading Language DLL %1 \nIsValidVersion() failed\n\n%2")
      .arg(file, QString::fromUtf8(kVxLanguageNotice));
}

QString LoadFailedMessage(const QString& file, const QString& reason) {
  return QString::fromUtf8("Error Loading Language DLL %1 \n%2\n\n%3")
      .arg(file, reason, QString::fromUtf8(kVxLanguageNotice));
}

// The whole file; false with errno set when it cannot be read.
bool ReadPack(const QString& path, QByteArray& bytes) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has moved no data and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    // Checked before appending, so bytes does not grow past the limit; a file of exactly
    // kMaxPackSize still passes.
    if (n < 0 || bytes.size() + n > kMaxPackSize) {
      if (n >= 0) errno = EFBIG;
      // close() may change errno, and VxLoadPackFile puts its text into the message.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<qsizetype>(n));
  }
  ::close(fd);
  return true;
}

// A translator over bytes, when they are a pack of the module: a
// translation file that names its language and has string 100.
std::unique_ptr<QTranslator> OpenPack(const std::string& module, const QByteArray& bytes) {
  // load() does not copy the data, so bytes must stay alive and unchanged for as long as the
  // returned translator is used. The cast to int below fits because ReadPack caps the size.
  auto pack = std::make_unique<QTranslator>();
  if (!pack->load(reinterpret_cast<const uchar*>(bytes.constData()), static_cast<int>(bytes.size())) ||
      pack->language().isEmpty() || pack->translate(module.c_str(), "100").isEmpty())
    return nullptr;
  return pack;
}

// Guards the two variables below, which change together.
std::mutex g_QtMutex;
std::unique_ptr<QTranslator> g_QtTranslation;
QString g_QtLanguage;

}  // namespace

const char* const kVxLanguageKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo";
const char* const kVxToolsLanguageKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";

std::string ReadLanguageCode() { return VxReadLanguageCode(kVxLanguageKey); }

std::string VxReadLanguageCode(const char* key) {
  CRegVal value;
  if (!CRegistry().LoadKey(key, "VexaLanguage", value) || value.GetRawData() == nullptr) return std::string();
  // The raw text of the value, whatever its type.
  const std::uint8_t* data = value.GetRawData();
  std::u16string units;
  // Joins the bytes, low byte first, into UTF-16 units. The condition i + 1 < size drops an odd
  // last byte, and the end of the data stops the loop when there is no zero unit. The bytes 45 00
  // 4E 00 55 00 00 00 give "ENU".
  for (std::uint32_t i = 0; i + 1 < value.GetSize(); i += 2) {
    const char16_t u = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (u == 0) break;
    units.push_back(u);
  }
  return VxRegUtf16ToUtf8(units.data(), units.size());
}

QStringList VxTranslationFolders() {
  QStringList folders;
  const QByteArray env = qgetenv("VEXA_TRANSLATIONS_DIR");
  if (!env.isEmpty()) folders << QFile::decodeName(env);
  // applicationDirPath() needs an application object; before one exists only the environment
  // folder and the fixed data folder are searched.
  if (QCoreApplication::instance() != nullptr) {
    folders << QCoreApplication::applicationDirPath();
    // Installed, the programs lie in <prefix>/lib/vexametric and the packs
    // in <prefix>/share/vexametric/translations, wherever the tree was put.
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../share/vexametric/translations");
  }
  folders << QString::fromUtf8(VEXA_DATADIR "/vexametric/translations");
  return folders;
}

QString VxLanguagePackName(const std::string& module, const std::string& code) {
  if (code.empty()) return QString();
  return QString::fromUtf8(module) + "_" + QString::fromUtf8(code) + ".qm";
}

QString VxLocaleOfLanguageCode(const std::string& code) {
  static const std::map<std::string, const char*> kLocales = {
      {"ENU", "en_US"}, {"FRA", "fr_FR"}, {"ITA", "it_IT"}, {"ESP", "es_ES"}};
  auto it = kLocales.find(code);
  return it != kLocales.end() ? QString::fromLatin1(it->second) : QString();
}

QString VxFindPack(const QString& name) {
  for (const QString& folder : VxTranslationFolders()) {
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo::exists(path)) return path;
  }
  return QString();
}

std::unique_ptr<QTranslator> VxOpenPackFile(const QString& path, const std::string& module, QByteArray& bytes) {
  if (!ReadPack(path, bytes)) return nullptr;
  return OpenPack(module, bytes);
}

int VxLoadLanguagePack(VxResourceModule& module, const std::string& code, bool switchNow) {
  const QString name = VxLanguagePackName(module.Name(), code);
  if (name.isEmpty() || QString::fromUtf8(code).size() < 3) {
    // A pack loaded earlier stays in the module even though the code now means German.
    if (module.HasPack() && switchNow) VxSetDefaultResourceModule(&module);
    return 0;
  }
  return VxLoadPackFile(module, name, code, switchNow);
}

int VxLoadPackFile(VxResourceModule& module, const QString& name, const std::string& code, bool switchNow) {
  // A name is a file beside the others, never a path.
  const QString path = name.contains(QLatin1Char('/')) ? QString() : VxFindPack(name);
  // A name with a "/" is treated like one that no folder has: the same message, and 0.
  if (path.isEmpty()) {
    VxShowMessage(InvalidMessage(name));
    return 0;
  }
  QByteArray bytes;
  if (!ReadPack(path, bytes)) {
    VxShowMessage(LoadFailedMessage(name, QString::fromLocal8Bit(std::strerror(errno))));
    return 0;
  }
  std::unique_ptr<QTranslator> pack = OpenPack(module.Name(), bytes);
  if (!pack) {
    VxShowMessage(InvalidMessage(name));
    return 0;
  }
  QString locale = VxLocaleOfLanguageCode(code);
  // A code outside the table takes the language the file itself names, which OpenPack has checked
  // to be non-empty.
  if (locale.isEmpty()) locale = pack->language();
  // Moving a QByteArray keeps its buffer in place, so the translator's pointers into it remain
  // valid.
  module.SetPack(std::move(pack), std::move(bytes), path, locale);
  if (switchNow) VxSetDefaultResourceModule(&module);
  return 1;
}

int LoadLanguageResourceDll(VxResourceModule& module, bool switchNow) {
  return VxLoadLanguagePack(module, ReadLanguageCode(), switchNow);
}

void VxLoadQtTranslation() {
  QString language = QStringLiteral("de");
  for (const VxResourceModule* module : VxResourceModule::Started()) {
    if (module->HasPack()) {
      language = module->PackLocale();
      break;
    }
  }
  std::lock_guard<std::mutex> lock(g_QtMutex);
  // Modules that start one after another with the same language do not reload the file.
  if (g_QtTranslation && language == g_QtLanguage) return;
  if (g_QtTranslation && QCoreApplication::instance() != nullptr)
    QCoreApplication::removeTranslator(g_QtTranslation.get());
  g_QtTranslation.reset();
  g_QtLanguage.clear();
  auto translation = std::make_unique<QTranslator>();
  // If this fails both variables stay empty, so VxQtTranslationLanguage gives "" and the next call
  // tries again.
  if (!translation->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  // The application does not take ownership; g_QtTranslation keeps the object alive.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::installTranslator(translation.get());
  g_QtTranslation = std::move(translation);
  g_QtLanguage = language;
}

QString VxQtTranslationLanguage() {
  std::lock_guard<std::mutex> lock(g_QtMutex);
  return g_QtLanguage;
}

std::vector<VxLanguageEntry> VxListLanguages(const std::string& module) {
  std::vector<VxLanguageEntry> languages;
  const QString prefix = QString::fromUtf8(module) + "_";
  for (const QString& folder : VxTranslationFolders()) {
    const QStringList files = QDir(folder).entryList({prefix + "*.qm"}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files) {
      // The 3 is the length of ".qm": "VexaMFC_ENU.qm" has 14 characters and its prefix 8, so
      // mid(8, 3) gives "ENU".
      const QString code = file.mid(prefix.size(), file.size() - prefix.size() - 3);
      bool seen = false;
      // The list holds accepted packs only, so an unusable file in an early folder does not hide a
      // usable one with the same code in a later folder.
      for (const VxLanguageEntry& e : languages) seen = seen || e.code == code;
      if (seen || code.isEmpty()) continue;
      const QString path = QDir(folder).filePath(file);
      QByteArray bytes;
      if (!ReadPack(path, bytes)) continue;
      std::unique_ptr<QTranslator> pack = OpenPack(module, bytes);
      if (!pack) continue;
      const QString name = pack->translate(module.c_str(), "100");
      if (name.contains(QStringLiteral("Deutsch"))) continue;
      languages.push_back({code, name, path});
    }
  }
  return languages;
}
