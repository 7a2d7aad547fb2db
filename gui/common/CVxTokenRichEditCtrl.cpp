/*
 * Gives the token edit controls their vocabulary, word insertion, parsing and placement in a
 * dialog or tool bar. Parse() scans the current window text through the subclass's LookupToken and
 * keeps no result between calls.
 */
#include "gui/common/CVxTokenRichEditCtrl.h"

#include <QLayout>
#include <QTextCursor>
#include <QToolBar>

CVxTokenRichEditCtrl::CVxTokenRichEditCtrl(QWidget* parent) : CSyntaxColorRichEditCtrl(parent) {}

CVxTokenRichEditCtrl::~CVxTokenRichEditCtrl() = default;

void CVxTokenRichEditCtrl::InitVocabulary(const QString& keywords, const QString& constants) {
  Initialize();
  SetCaseSensitive(0);
  SetListedWordsFirst(true);
  // The old lists are emptied first, so a repeated call replaces the vocabulary and does not add
  // to it.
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
  // textCursor() returns a copy, so the visible caret moves behind the word only when it is set
  // back.
  setTextCursor(cursor);
}

void CVxTokenRichEditCtrl::ReplaceStandIn(QWidget* parent, int id) {
  const QString name = QString::number(id);
  // Looked up before this control takes the same name and parent, or the search could find the
  // control itself.
  QWidget* standIn = parent ? parent->findChild<QWidget*>(name) : nullptr;
  setParent(parent);
  setObjectName(name);
  if (standIn && standIn != this && standIn->parentWidget() && standIn->parentWidget()->layout()) {
    delete standIn->parentWidget()->layout()->replaceWidget(standIn, this);
    delete standIn;
  }
}

void CVxTokenRichEditCtrl::AddToToolBar(QToolBar* bar, const QRect& rect) {
  if (!bar) return;
  setParent(bar);
  setGeometry(rect.x(), rect.y(), rect.width(), height());
  bar->addWidget(this);
}

void CVxTokenRichEditCtrl::ShowSequenzText(const std::string& text) {
  SetWindowText(QString::fromStdString(text));
  FormatAll();
  moveCursor(QTextCursor::End);
}
