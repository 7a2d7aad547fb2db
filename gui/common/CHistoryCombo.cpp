// The remembered texts of a combo box.

#include "gui/common/CHistoryCombo.h"

#include "gui/common/VxSettingsKey.h"

#include <string>

CHistoryCombo::CHistoryCombo(QWidget* parent) : QComboBox(parent) {}

void CHistoryCombo::LoadHistory(const QString& prefix) {
  m_Prefix = prefix;
  // Clearing and refilling would otherwise report index changes to the listeners as if the user
  // had chosen something.
  const QSignalBlocker block(this);
  clear();
  const VxSettingsKey key;
  for (int i = 0; i < m_nMaxItems; ++i) {
    std::string text;
    // Reading ends at the first missing or empty value, so the stored numbers must run from 0
    // without gaps.
    if (!key.ReadText((prefix + QString::number(i)).toUtf8().constData(), text) || text.empty()) break;
    const QString entry = QString::fromStdString(text);
    if (findText(entry) < 0) addItem(entry);
  }
}

void CHistoryCombo::SaveHistory() const {
  if (m_Prefix.isEmpty()) return;
  const VxSettingsKey key;
  for (int i = 0; i < count() && i < m_nMaxItems; ++i)
    key.Write((m_Prefix + QString::number(i)).toUtf8().constData(), String(itemText(i).toUtf8().constData()));
}

// With the limit at 10, an eleventh text pushes out the last one; adding C to A, B, C gives C, A,
// B.
int CHistoryCombo::AddString(const QString& text) {
  const QSignalBlocker block(this);
  const int at = findText(text);
  if (at >= 0) removeItem(at);
  insertItem(0, text);
  while (count() > m_nMaxItems) removeItem(count() - 1);
  return 0;
}

int CHistoryCombo::SelectString(const QString& text) {
  const QSignalBlocker block(this);
  const int at = findText(text);
  setCurrentIndex(at);
  return at;
}
