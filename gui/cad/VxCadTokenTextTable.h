#pragma once
// The words and descriptions of the CAD label tokens, from the module's
// texts (a language pack may rename the words; stored labels keep codes),
// and the three pick lists of the label editors. Filled on first use, kept
// for the process.

#include "core/base/TVxListHeader.h"
#include "gui/cad/VxCadPointTextToken.h"

#include <string>

// The vocabulary an editor offers.
enum eVxCadPointTextFormaterMode : int {
  eVxCadModePointNumber = 0,
  eVxCadModeStamp = 1,
  eVxCadModeArchStamp = 2,
};

// One entry of a pick list: kind 1 a value token, 2 the separator or a
// formatting token; the texts belong to the table.
class VxCadTokenListItem : public VxListnode {
 public:
  VxCadTokenListItem() = default;
  VxCadTokenListItem(int kind, const std::string* text, const std::string* description)
      : m_nKind(kind), m_pText(text), m_pDescription(description) {}
  VxCadTokenListItem(const VxCadTokenListItem& other) = default;

  int GetKind() const { return m_nKind; }
  // "" for an empty item.
  const std::string& GetText() const { return m_pText ? *m_pText : Empty(); }
  const std::string& GetDescription() const { return m_pDescription ? *m_pDescription : Empty(); }
  VxCadTokenListItem* Next() const { return static_cast<VxCadTokenListItem*>(VxListnode::Next()); }
  VxCadTokenListItem* Previous() const { return static_cast<VxCadTokenListItem*>(VxListnode::Previous()); }

 private:
  static const std::string& Empty();

  int m_nKind = 0;
  const std::string* m_pText = nullptr;
  const std::string* m_pDescription = nullptr;
};

class VxCadTokenTextTable {
 public:
  VxCadTokenTextTable() { Init(); }
  virtual ~VxCadTokenTextTable() = default;

  // Fills the tables once; every operation below does so first.
  static void Init();
  // The code whose word is the longest prefix of text (case-sensitive; of
  // two equally long words the lower code); 0 and a length of 0 when none.
  static ePtToken GetToken(const std::string& text, int* matchedLength = nullptr);
  // Sets *text to the code's word for codes 1 to 51; otherwise leaves it.
  static void GetText(std::string* text, int code);
  static std::string GetDescription(int code);
  static const std::string& GetSeparatorText();
  static const std::string& GetSeparatorDescription();

  // The pick lists: "##", then the point tokens 1 to 13 and the formatting
  // tokens 31 to 41; the stamp list adds 14 to 30 after 13; the
  // architecture list has 42 to 51 before 1 to 13.
  static VxCadTokenListItem* GetFirstCadTokenPunktnummerListItem();
  static VxCadTokenListItem* GetFirstCadTokenStempelListItem();
  static VxCadTokenListItem* GetFirstCadTokenArchStempelListItem();
  static VxCadTokenListItem* GetFirstListItem(eVxCadPointTextFormaterMode mode);

  // " " and each word followed by " ", for the syntax colouring: codes 1
  // to 13; 1 to 30; 42 to 51 then 1 to 13; 31 to 51.
  static std::string GetTokenPunktnummerAsString();
  static std::string GetTokenStempelAsString();
  static std::string GetTokenArchStempelAsString();
  static std::string GetTokenGroupFormaterAsString();
};
