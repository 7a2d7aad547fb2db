#pragma once
// "Befehlsliste": the modeless list of a mode's label tokens that types the
// double-clicked entry's word into a field of another window (the stamp
// dialog's label, the stamp fields of the door and window dialogs). At most
// one exists; Enter, Escape and the close box close it, and it deletes
// itself. The target is watched: once it is gone the list inserts nothing.

#include "gui/cad/VxCadTokenTextTable.h"
#include "gui/common/CVxTokenListDialog.h"

#include <QPointer>

class CPointTextTokenListCtrl;

class CDlgFormatStempelText : public CVxTokenListDialog {
  Q_OBJECT

 public:
  CDlgFormatStempelText(QWidget* parent, QWidget* target, eVxCadPointTextFormaterMode mode);
  ~CDlgFormatStempelText() override;

  QWidget* GetTarget() const { return m_pTarget; }
  eVxCadPointTextFormaterMode GetMode() const { return m_eMode; }
  CPointTextTokenListCtrl* GetList() const { return m_pTokenList; }
  void OnInitDialog();

 protected:
  void InsertWord(const QString& word) override;
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* m_pParent;
  QPointer<QWidget> m_pTarget;
  CPointTextTokenListCtrl* m_pTokenList = nullptr;
  eVxCadPointTextFormaterMode m_eMode;
};

class CDlgFormatStempelTextSingleton {
 public:
  // The open command list unchanged (its target and mode stay), or a new
  // one on target, shown.
  static CDlgFormatStempelText* Create(QWidget* parent, QWidget* target, eVxCadPointTextFormaterMode mode);
  static CDlgFormatStempelText* Dlg();
  // Closes the open command list, if any.
  static void DestroyWindow();

 protected:
  friend class CDlgFormatStempelText;
  static void DialogDestroyed();
  static QPointer<CDlgFormatStempelText> m_pDlg;
};

// Puts the command list into the slot VxLaunch::OpenStampCommandList.
void VxRegisterStampCommandList();
