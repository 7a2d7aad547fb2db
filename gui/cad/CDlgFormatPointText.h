#pragma once
// "Punktbeschriftung einstellen": a point label written in its own field
// above the list of all point-number tokens; a double click types the
// entry's word at the field's caret. The dialog edits its own copy of the
// sequence: DoDlgFormatPointText copies it back on OK only.

#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/common/CVxTokenListDialog.h"

class CPointTextTokenListCtrl;
class CVxPointTextRichEditCtrl;

class CDlgFormatPointText : public CVxTokenListDialog {
  Q_OBJECT

 public:
  explicit CDlgFormatPointText(QWidget* parent = nullptr);
  ~CDlgFormatPointText() override;

  // Fill before the dialog runs; read after OK.
  VxCadPointTextTokenSequenz m_Sequenz;

  // Binds the field to m_Sequenz and builds the dialog (exec does it too).
  void OnInitDialog();
  int exec() override;

  CVxPointTextRichEditCtrl* GetField() const { return m_pField; }
  CPointTextTokenListCtrl* GetList() const { return m_pTokenList; }

 protected:
  void InsertWord(const QString& word) override;

 private:
  CVxPointTextRichEditCtrl* m_pField = nullptr;
  CPointTextTokenListCtrl* m_pTokenList = nullptr;
};

// Edits sequenz in the dialog: true on OK (sequenz then holds the edited
// tokens and flag; its name stays), false leaves it as it was.
bool DoDlgFormatPointText(VxCadPointTextTokenSequenz& sequenz, QWidget* parent = nullptr);
