#pragma once
// The version record of a module file: the record that each module of the
// system carries in its ELF section ".vexa_version" (written at build time,
// see cmake/VexaVersionRecord.cmake), read without loading the file. A file
// without the section has no version block.
//
// Values are found by the paths of a Windows version block:
// "\StringFileInfo\040704b0\FileVersion" (language and code page as eight
// hexadecimal digits), "\VarFileInfo\Translation", "\" (the fixed part).

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The fixed part of a version block.
struct VS_FIXEDFILEINFO {
  std::uint32_t dwSignature = 0xFEEF04BD;
  std::uint32_t dwStrucVersion = 0x00010000;
  std::uint32_t dwFileVersionMS = 0;
  std::uint32_t dwFileVersionLS = 0;
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
};

// Kinds of locale information for CFileVersion::GetLanguage.
inline constexpr std::uint32_t LOCALE_SLANGUAGE = 0x00000002;
inline constexpr std::uint32_t LOCALE_SNATIVELANGNAME = 0x00000004;
inline constexpr std::uint32_t LOCALE_SENGLANGUAGE = 0x00001001;

class CFileVersion {
 public:
  CFileVersion() = default;
  explicit CFileVersion(const QString& path);

  // Reads the file's version block; 1 on success, else 0 and closed.
  int Open(const QString& path);
  void Close();
  // 1 while a block is held.
  int IsValidVersion() const { return m_bOpen ? 1 : 0; }

  // The string value name of the given language and code page (high and low
  // 16 bits; 0 for the default one, the first of the translation table).
  QString QueryValue(const QString& name, std::uint32_t langCodePage = 0) const;
  // The text at a value path of the block; "" when it has none.
  QString VerQueryValue(const QString& path) const;

  QString GetFileDescription() const { return QueryValue("FileDescription"); }
  QString GetFileVersion() const { return QueryValue("FileVersion"); }
  QString GetInternalName() const { return QueryValue("InternalName"); }
  QString GetCompanyName() const { return QueryValue("CompanyName"); }
  QString GetLegalCopyright() const { return QueryValue("LegalCopyright"); }
  QString GetOriginalFilename() const { return QueryValue("OriginalFilename"); }
  QString GetProductName() const { return QueryValue("ProductName"); }
  QString GetProductVersion() const { return QueryValue("ProductVersion"); }

  int GetFixedInfo(VS_FIXEDFILEINFO& info) const;
  // "10,0,3,7"; "" without a block.
  QString GetFixedFileVersion() const;
  QString GetFixedProductVersion() const;

  // Locale information of the block's language for one of the LOCALE_S*
  // kinds; "ERROR_INVALID_PARAMETER" for a language without a locale,
  // "ERROR_INVALID_FLAGS" for another kind, "" without a block.
  QString GetLanguage(std::uint32_t kind) const;

  // The default language and code page; 0 when closed.
  std::uint32_t GetDefaultLangCodePage() const { return m_nDefault; }

 private:
  bool Parse(const std::string& record);

  bool m_bOpen = false;
  std::uint32_t m_nDefault = 0;
  std::vector<std::uint32_t> m_Translations;
  VS_FIXEDFILEINFO m_Fixed;
  std::map<QString, QString> m_Values;  // by value path
};
