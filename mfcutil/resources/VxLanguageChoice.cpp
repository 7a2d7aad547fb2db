/*
 * Keeps texts and codes in two parallel lists, seeds German at index 0 before the packs are
 * appended, and converts between the stored code and an index.
 */
#include "mfcutil/resources/VxLanguageChoice.h"

#include "mfcutil/resources/VxLanguageDll.h"
#include "mfcutil/resources/VxMFCModule.h"

namespace {

// The utility library's packs name the languages (string 100).
constexpr unsigned kLanguageLineId = 100;

}  // namespace

void VxLanguageChoice::Load() {
  m_Lines = {QString::fromUtf8(VxMFCModule().Find(kLanguageLineId)->german)};
  m_Codes = {QString()};
  EnumLanguageDlls(m_Lines, m_Codes, QString::fromStdString(VxMFCModule().Name()), kLanguageLineId);
  // With the codes "", "ENU" and "FRA", a stored "FRA" gives 2, while a stored "DE" matches
  // nothing and gives 0.
  m_Selected = IndexOfCode(m_Codes, QString::fromUtf8(GetLanguageCode(VxMFCModule())));
}

void VxLanguageChoice::Select(int index) { m_Selected = index >= 0 && index < m_Codes.size() ? index : -1; }

void VxLanguageChoice::Store() const {
  if (m_Selected >= 0) SetLanguageCode(m_Codes[m_Selected].toStdString());
}

int VxLanguageChoice::IndexOfCode(const QStringList& codes, const QString& current) {
  const qsizetype last = codes.lastIndexOf(current);
  return last < 0 ? 0 : static_cast<int>(last);
}
