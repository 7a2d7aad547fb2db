#pragma once
// The language dialog of the program VexaLang and of Vx10's "Extras" menu:
// a bilingual list of the languages (VxLanguageChoice); OK stores the
// selected one, which every module takes at its next start.

#include "mfcutil/resources/VxLanguageChoice.h"

#include <QDialog>

class QListWidget;

class CVexaLangDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 102 };

  explicit CVexaLangDlg(QWidget* parent = nullptr);

  const VxLanguageChoice& Choice() const { return m_Choice; }

 protected:
  // Fills the list and selects the stored language.
  void OnInitDialog();
  void OnOK();

 private:
  VxLanguageChoice m_Choice;
  QListWidget* m_pList = nullptr;
};
