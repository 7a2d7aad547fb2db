#pragma once
// The flashing of a label: its text (shown and blanked in turn) or its
// background (its own colour and the button face in turn). Phase 0 shows
// the label as it is; the first tick switches to phase 1, the "off" phase.

#include <QString>

class VxFlashState {
 public:
  enum Kind { None = 0, Text = 1, Background = 2 };

  // Text flashing on or off. Stopping text flashing gives back the text to
  // restore (the text before flashing); *restore is false otherwise.
  // Returns whether the timer runs afterwards.
  bool FlashText(bool on, const QString& currentText, QString* restoreText, bool* restore);
  // Background flashing on or off; stopping leaves the last phase.
  bool FlashBackground(bool on);
  // The next phase; for text flashing the text to show.
  QString Tick();

  bool IsFlashing() const { return m_bFlashing; }
  int Phase() const { return m_nPhase; }
  Kind GetKind() const { return m_eKind; }
  // Whether the background shows the button face now.
  bool BackgroundOff() const { return m_eKind == Background && m_nPhase == 1; }

 private:
  bool m_bFlashing = false;
  int m_nPhase = 0;
  Kind m_eKind = None;
  QString m_strSaved;
};
