#pragma once
// "Exportformat definieren": a point line format written in its token edit
// line above the list of all point line tokens; a double click types the
// entry's word at the line's caret. The dialog edits its own copy: the
// caller fills m_Sequenz before and takes it back after OK.

#include "gui/common/CVxTokenListDialog.h"
#include "gui/export/VxPointExportTokenSequenz.h"

class CPointExportTokenListCtrl;
class CVxPointExportRichEditCtrl;

class CDlgDefinePointExportFormat : public CVxTokenListDialog {
  Q_OBJECT

 public:
  explicit CDlgDefinePointExportFormat(QWidget* parent = nullptr);
  ~CDlgDefinePointExportFormat() override;

  VxPointExportTokenSequenz m_Sequenz;

  // Binds the line to m_Sequenz and builds the dialog (exec does it too).
  void OnInitDialog();
  int exec() override;

  CVxPointExportRichEditCtrl* GetField() const { return m_pField; }
  CPointExportTokenListCtrl* GetList() const { return m_pTokenList; }

 protected:
  void InsertWord(const QString& word) override;

 private:
  CVxPointExportRichEditCtrl* m_pField = nullptr;
  CPointExportTokenListCtrl* m_pTokenList = nullptr;
};

// Edits sequenz in the dialog: true on OK (sequenz then holds the edited
// tokens and Activ; its name stays), false leaves it as it was.
bool DoDlgDefinePointExportFormat(VxPointExportTokenSequenz& sequenz, QWidget* parent = nullptr);
