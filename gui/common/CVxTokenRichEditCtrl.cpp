#include "gui/common/CVxTokenRichEditCtrl.h"

#include <QTextCursor>

CVxTokenRichEditCtrl::CVxTokenRichEditCtrl(QWidget* parent) : CSyntaxColorRichEditCtrl(parent) {}

CVxTokenRichEditCtrl::~CVxTokenRichEditCtrl() = default;

void CVxTokenRichEditCtrl::InitVocabulary(const QString& keywords, const QString& constants) {
  Initialize();
  SetCaseSensitive(0);
  SetListedWordsFirst(true);
  ClearKeywords();
  ClearConstants();
  AddKeywords(keywords);
  AddConstants(constants);
}

VxTokenTextParse CVxTokenRichEditCtrl::Parse() const {
  return VxParseTokenText(GetWindowText(), Rules(),
                          [this](const std::string& text, int* matched) { return LookupToken(text, matched); });
}

void CVxTokenRichEditCtrl::InsertWord(const QString& word) {
  if (word.isEmpty()) return;
  QTextCursor cursor = textCursor();
  // One edit block: the colouring's case correction joins it, so one undo
  // step takes the word out again.
  cursor.beginEditBlock();
  cursor.insertText(word);
  cursor.endEditBlock();
  setTextCursor(cursor);
}
