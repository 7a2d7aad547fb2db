#pragma once
// The words and descriptions of the point line tokens, from the module's
// texts (so a language pack may rename the words; stored formats keep
// codes), and the list the token pick list shows: the separator "##", then
// the tokens in code order. Filled on first use, kept for the process.

#include "core/base/TVxListHeader.h"
#include "gui/export/VxPointExportToken.h"

#include <string>

// One entry of the token list: kind 1 a token, 2 the separator; the texts
// belong to the table.
class VxPointExportTokenListItem : public VxListnode {
 public:
  VxPointExportTokenListItem(int kind, const std::string* text, const std::string* description)
      : m_nKind(kind), m_pText(text), m_pDescription(description) {}

  int GetKind() const { return m_nKind; }
  const std::string& GetText() const { return *m_pText; }
  const std::string& GetDescription() const { return *m_pDescription; }
  VxPointExportTokenListItem* Next() const { return static_cast<VxPointExportTokenListItem*>(VxListnode::Next()); }
  VxPointExportTokenListItem* Previous() const {
    return static_cast<VxPointExportTokenListItem*>(VxListnode::Previous());
  }

 private:
  int m_nKind;
  const std::string* m_pText;
  const std::string* m_pDescription;
};

class VxPointExportTokenTextTable {
 public:
  VxPointExportTokenTextTable() { Init(); }
  virtual ~VxPointExportTokenTextTable() = default;

  // Fills the tables once; every operation below does so first.
  static void Init();
  // The code whose word is the longest prefix of text (case-sensitive; of
  // two equally long words the lower code); 0 and a length of 0 when none.
  static ePtExportToken GetToken(const std::string& text, int* matchedLength = nullptr);
  // Sets *text to the code's word for codes 1 to 33; otherwise leaves it.
  static void GetText(std::string* text, int code);
  static std::string GetDescription(int code);
  static const std::string& GetSeparatorText();
  static const std::string& GetSeparatorDescription();
  static VxPointExportTokenListItem* GetFirstTokenListItem();
  // " " and each word followed by " ": the value tokens (codes 1 to 24)
  // and the precision tokens (25 to 33), for the syntax colouring.
  static std::string GetTokenPunktnummerAsString();
  static std::string GetTokenGroupFormaterAsString();
};
