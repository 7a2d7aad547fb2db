#pragma once
// The print masks: a header, footer or caption line is a text with "$"
// tokens that Expand replaces by the date and time (of the process clock),
// photo and project data, page numbers, the version, the user and the print
// scale. Tokens are replaced one after the other in the order of the token
// table, every occurrence of each; text put in for one token is searched
// again for the tokens that follow it (so a comment holding "$Page" prints the
// page number).

#include "core/base/String.h"

#include <string>

class VxPhoto;
class VxProject;

class CPrintMessageFormater {
 public:
  static constexpr int kTokenCount = 20;

  CPrintMessageFormater();
  CPrintMessageFormater(const CPrintMessageFormater&) = default;
  CPrintMessageFormater& operator=(const CPrintMessageFormater&) = default;
  virtual ~CPrintMessageFormater();

  void SetMask(const String& mask) { m_Mask = mask; }
  const String& GetMask() const { return m_Mask; }
  void SetPhoto(VxPhoto* photo) { m_pPhoto = photo; }
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  // Also takes the unit text from the project's length unit (not for null).
  void SetProject(VxProject* project);
  VxProject* GetProject() const { return m_pProject; }
  void SetPage(int page) { m_nPage = page; }
  int GetPage() const { return m_nPage; }
  void SetPageCount(int count) { m_nPageCount = count; }
  int GetPageCount() const { return m_nPageCount; }
  // The denominator n of the scale 1 : n.
  void SetScale(double scale) { m_dScale = scale; }
  double GetScale() const { return m_dScale; }
  void SetUnit(const String& unit) { m_Unit = unit; }
  const String& GetUnit() const { return m_Unit; }

  String Expand() const;

  // The token of index 0 ... 19 ("$day" ...), null for any other index.
  static const char* PrintTokenName(int index);
  // The text that names the token in the mask editor's list (string
  // 880 + index of the module); empty for any other index.
  static std::string PrintTokenListText(int index);

 private:
  String m_Mask;
  VxPhoto* m_pPhoto = nullptr;
  VxProject* m_pProject = nullptr;
  int m_nPage = 1;
  int m_nPageCount = 1;
  double m_dScale = 1.0;
  String m_Unit;
};

// The text of a length unit (eVxUnit): "" for none, "mm", "cm", "m", "µm",
// "ft", "in"; "??" for any other value.
const char* VxPrintUnitText(int unit);
// The user of this session: the first field of the account's full name, else
// the login name; only the text before the first line feed.
std::string VxPrintUserText();
// The version text of "$Vexa".
const char* VxPrintVersionText();
