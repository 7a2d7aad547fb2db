#pragma once
// The separator of a list's exported rows: ";" where the user's locale
// writes decimal commas (as spreadsheets there expect), "," elsewhere. A
// caller may overwrite it with at most 5 characters.

#include <QString>

#include <string>

class CCSVListSeperator {
 public:
  CCSVListSeperator();
  CCSVListSeperator(const CCSVListSeperator&) = default;
  CCSVListSeperator& operator=(const CCSVListSeperator&) = default;
  virtual ~CCSVListSeperator() = default;

  // UTF-8.
  const char* GetSeperator() const { return m_Separator.c_str(); }
  // Keeps at most the first 5 characters.
  void Overwrite(const QString& separator);

  // The rule for a locale's decimal point.
  static QString ForDecimalPoint(const QString& decimalPoint);

 private:
  std::string m_Separator;
};
