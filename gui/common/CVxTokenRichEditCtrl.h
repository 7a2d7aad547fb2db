#pragma once
// The common part of the token edit controls (point line formats, CAD
// labels): a syntax-colouring line over a vocabulary whose words are
// coloured and put into the spelling of their list as the user types, and
// whose text is turned into sequence pieces by VxParseTokenText. Words are
// inserted at the caret through the editor's own cursor (one undo step,
// followed by the usual colouring), also while the control has no focus.

#include "gui/common/VxTokenText.h"
#include "mfcutil/syntax/CSyntaxColorRichEditCtrl.h"

class CVxTokenRichEditCtrl : public CSyntaxColorRichEditCtrl {
  Q_OBJECT

 public:
  explicit CVxTokenRichEditCtrl(QWidget* parent = nullptr);
  ~CVxTokenRichEditCtrl() override;

  // The pieces of the current text, scanned afresh.
  VxTokenTextParse Parse() const;
  // Types word at the caret (replacing a selection).
  void InsertWord(const QString& word);

 protected:
  // Initialises the base, switches case sensitivity off and sets the lists.
  void InitVocabulary(const QString& keywords, const QString& constants);
  // The vocabulary's lookup (VxTokenLookup).
  virtual int LookupToken(const std::string& text, int* matchedLength) const = 0;
};
