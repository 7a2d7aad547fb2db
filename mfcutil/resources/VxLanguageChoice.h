#pragma once
// What the language dialog offers and stores: German (built in) first, then
// every language of the utility library's packs, in the packs' name order;
// the entry of the stored code is selected, and OK stores the selected
// entry's code for every module.

#include <QString>
#include <QStringList>

class VxLanguageChoice {
 public:
  // Fills the lists and selects the entry of the stored code.
  void Load();

  // The display lines and their codes (index i of one belongs to index i of
  // the other); German has the code "".
  const QStringList& Lines() const { return m_Lines; }
  const QStringList& Codes() const { return m_Codes; }

  // The selected entry; -1 for none.
  int Selected() const { return m_Selected; }
  void Select(int index);

  // Writes the selected entry's code under both language keys; nothing
  // when no entry is selected.
  void Store() const;

  // The last entry whose code equals current exactly; 0 (German) when none
  // does.
  static int IndexOfCode(const QStringList& codes, const QString& current);

 private:
  QStringList m_Lines;
  QStringList m_Codes;
  int m_Selected = -1;
};
