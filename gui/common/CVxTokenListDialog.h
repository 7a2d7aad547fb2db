#pragma once
// The common frame of the label and format dialogs: from the top an
// optional field with its title (1944, 1943), the hint 1945, the token list
// 1946 (the only part that grows in height), the description 1947 of the
// selected entry and, when asked, a row of OK and "Abbrechen". A double
// click on a list entry hands the entry's word to InsertWord. The window's
// place is kept under the dialog's key name.

#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

class CVxTokenListCtrl;
class QLabel;

class CVxTokenListDialog : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  ~CVxTokenListDialog() override;

  CVxTokenListCtrl* GetTokenList() const { return m_pList; }
  QLabel* GetDescription() const { return m_pDescription; }
  // The double click on the list: the last selected entry's word, when it
  // has one, goes to InsertWord.
  void OnDblClkList();
  bool IsInitialised() const { return m_bInit != 0; }

 protected:
  CVxTokenListDialog(QWidget* parent, const char* keyName);
  // Builds and fills everything; field may be null (no field and title).
  void BuildDialog(const QString& caption, const QString& fieldTitle, QWidget* field, const QString& hint,
                   CVxTokenListCtrl* list, bool buttons);
  virtual void InsertWord(const QString& word) = 0;
  void SavePosition();

  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  CVxTokenListCtrl* m_pList = nullptr;
  QLabel* m_pDescription = nullptr;
  int m_bInit = 0;
  bool m_bSaved = false;
};
