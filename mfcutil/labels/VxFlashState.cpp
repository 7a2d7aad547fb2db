/*
 * Keeps the phase, kind and saved text of a flashing label; the owner runs the timer and applies
 * what Tick returns.
 */
#include "mfcutil/labels/VxFlashState.h"

bool VxFlashState::FlashText(bool on, const QString& currentText, QString* restoreText, bool* restore) {
  *restore = false;
  QString current = currentText;
  if (m_bFlashing) {
    // Only text flashing has a text to give back.
    if (m_eKind == Text) {
      *restore = true;
      *restoreText = m_strSaved;
      // The label may be blank at this moment, so a restart must take the saved text, not
      // currentText.
      current = m_strSaved;
    }
    m_bFlashing = false;
  }
  if (!on) return false;
  m_strSaved = current;
  m_nPhase = 0;
  m_bFlashing = true;
  m_eKind = Text;
  return true;
}

bool VxFlashState::FlashBackground(bool on) {
  m_bFlashing = false;
  if (!on) return false;
  m_nPhase = 0;
  m_bFlashing = true;
  m_eKind = Background;
  return true;
}

QString VxFlashState::Tick() {
  m_nPhase = m_nPhase == 0 ? 1 : 0;
  return m_eKind == Text && m_nPhase == 1 ? QString() : m_strSaved;
}
