#pragma once
// The texts of the main window's commands: the menu text of each command
// id (with its shortcut after "\t" or "\b", as the menus write it) and the
// short status-bar tip. Hosts add the texts of their own commands.

#include <QKeySequence>
#include <QString>

struct VxMenuText {
  QString text;           // with its "&" mnemonic
  QKeySequence shortcut;  // empty when the text names none
};

// Splits "Ö&ffnen...\tStrg+O" (or "Kopieren\bStrg+C") into text and
// shortcut; the German key names Strg, Umschalt and Entf become Qt's.
VxMenuText VxSplitMenuText(const QString& menuText);

// The menu text and the status tip of a command; empty for an unknown id.
QString VxCommandMenuText(unsigned id);
QString VxCommandStatusTip(unsigned id);
// Adds or replaces the texts of a command (a host's own commands).
void VxSetCommandTexts(unsigned id, const QString& menuText, const QString& statusTip);
