/*
 * Reads a module's version record from its ELF section and answers queries from memory. Open
 * closes the old state, fetches the section's bytes and hands them to Parse, which fills the fixed
 * versions, the translation list and a map of strings keyed by value path. The queries build the
 * same paths again and look them up, so Parse and QueryValue must format keys alike. Once Open has
 * returned, the file is no longer needed.
 */
#include "mfcutil/sysinfo/CFileVersion.h"

#include "mfcutil/sysinfo/VxElfSection.h"

#include <QFile>
#include <QLocale>

#include <sstream>

namespace {

constexpr const char* kSection = ".vexa_version";

// "a.b.c.d" into the two 32-bit halves of a version.
bool ParseVersion(const std::string& text, std::uint32_t& ms, std::uint32_t& ls) {
  unsigned part[4];
  char tail = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &part[0], &part[1], &part[2], &part[3], &tail) != 4) return false;
  for (unsigned p : part)
    if (p > 0xFFFF) return false;
  ms = (part[0] << 16) | part[1];
  ls = (part[2] << 16) | part[3];
  return true;
}

QString VersionText(std::uint32_t ms, std::uint32_t ls) {
  return QStringLiteral("%1,%2,%3,%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

// Padded to eight lower-case digits, 0x040704B0 becoming "040704b0", to match the keys that Parse
// lower-cases.
QString HexPair(std::uint32_t langCodePage) { return QStringLiteral("%1").arg(langCodePage, 8, 16, QLatin1Char('0')); }

}  // namespace

CFileVersion::CFileVersion(const QString& path) { Open(path); }

int CFileVersion::Open(const QString& path) {
  // Drops the previous file's block first, so a failed Open never leaves old values behind; the
  // Close below also clears what a failed Parse had already stored.
  Close();
  std::string record;
  if (!VxReadElfSection(QFile::encodeName(path).toStdString(), kSection, record) || !Parse(record)) {
    Close();
    return 0;
  }
  m_bOpen = true;
  return 1;
}

void CFileVersion::Close() {
  m_bOpen = false;
  m_nDefault = 0;
  m_Translations.clear();
  m_Fixed = VS_FIXEDFILEINFO();
  m_Values.clear();
}

bool CFileVersion::Parse(const std::string& record) {
  // The text ends at the first zero byte, or at the end of the section when there is none.
  std::istringstream lines(record.substr(0, record.find('\0')));
  std::string line;
  if (!std::getline(lines, line) || line != "VEXAVERSION 1") return false;
  bool fixed = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "FIXED") {
      std::string file, product;
      words >> file >> product;
      // Both versions must parse. With several FIXED lines the last one decides.
      fixed = ParseVersion(file, m_Fixed.dwFileVersionMS, m_Fixed.dwFileVersionLS) &&
              ParseVersion(product, m_Fixed.dwProductVersionMS, m_Fixed.dwProductVersionLS);
    } else if (kind == "TRANSLATION") {
      std::string pair;
      words >> pair;
      bool ok = false;
      const std::uint32_t value = QString::fromStdString(pair).toUInt(&ok, 16);
      if (ok) m_Translations.push_back(value);
    } else if (kind == "STRING") {
      std::string pair, name, value;
      words >> pair >> name;
      // The value is the rest of the line, blanks inside it included; only the blanks before it
      // are skipped.
      std::getline(words >> std::ws, value);
      // A repeated language and name replaces the earlier value.
      m_Values[QStringLiteral("\\StringFileInfo\\%1\\%2")
                   .arg(QString::fromStdString(pair).toLower(), QString::fromStdString(name))] =
          QString::fromUtf8(value.c_str());
    }
  }
  // A record needs a valid FIXED line and at least one translation, since the first translation
  // becomes the default for queries.
  if (m_Translations.empty() || !fixed) return false;
  m_nDefault = m_Translations.front();
  return true;
}

QString CFileVersion::VerQueryValue(const QString& path) const {
  // An exact match: the hexadecimal digits must be in lower case and the name spelled as in the
  // record.
  auto it = m_Values.find(path);
  return it != m_Values.end() ? it->second : QString();
}

QString CFileVersion::QueryValue(const QString& name, std::uint32_t langCodePage) const {
  if (!m_bOpen) return QString();
  const std::uint32_t pair = langCodePage != 0 ? langCodePage : m_nDefault;
  return VerQueryValue(QStringLiteral("\\StringFileInfo\\%1\\%2").arg(HexPair(pair), name));
}

int CFileVersion::GetFixedInfo(VS_FIXEDFILEINFO& info) const {
  if (!m_bOpen) return 0;
  info = m_Fixed;
  return 1;
}

QString CFileVersion::GetFixedFileVersion() const {
  return m_bOpen ? VersionText(m_Fixed.dwFileVersionMS, m_Fixed.dwFileVersionLS) : QString();
}

QString CFileVersion::GetFixedProductVersion() const {
  return m_bOpen ? VersionText(m_Fixed.dwProductVersionMS, m_Fixed.dwProductVersionLS) : QString();
}

QString CFileVersion::GetLanguage(std::uint32_t kind) const {
  if (!m_bOpen) return QString();
  // The primary language of the language id; the sub-language picks the
  // country where it matters to the name.
  const std::uint32_t langId = (m_nDefault >> 16) | 0x400;
  // The low ten bits of the language id are the primary language: 0x040704b0 has the id 0x0407,
  // which masks to 0x07, German. An unlisted language returns before kind is looked at.
  QLocale::Language language = QLocale::AnyLanguage;
  switch (langId & 0x3FF) {
    case 0x07: language = QLocale::German; break;
    case 0x09: language = QLocale::English; break;
    case 0x0A: language = QLocale::Spanish; break;
    case 0x0C: language = QLocale::French; break;
    case 0x10: language = QLocale::Italian; break;
    default: return QStringLiteral("ERROR_INVALID_PARAMETER");
  }
  const QLocale locale(language);
  switch (kind) {
    case LOCALE_SNATIVELANGNAME: return locale.nativeLanguageName();
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE: return QLocale::languageToString(language);
    default: return QStringLiteral("ERROR_INVALID_FLAGS");
  }
}
