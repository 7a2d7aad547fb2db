#pragma once
// One prompt on the command line, as the editor's input functions share
// it: prints the text, takes the flags and keywords of acedInitGet, reads
// tokens until one answers, refuses input with "Ungültige Eingabe." and
// asks again. Inside the host.

#include <optional>
#include <string>
#include <string_view>

#include "cadhost/arx/adsdef.h"
#include "cadhost/editor/KeywordList.h"

namespace cadhost {

class Editor;

// The host's texts on the command line.
namespace HostText {
constexpr const char* kInvalid = "Ungültige Eingabe.";
constexpr const char* kCancelled = "*Abbruch*";
constexpr const char* kNotZero = "Der Wert muss ungleich Null sein.";
constexpr const char* kNotNegative = "Der Wert darf nicht negativ sein.";
constexpr const char* kSelectObject = "Objekt wählen: ";
constexpr const char* kSelectObjects = "Objekte wählen: ";
constexpr const char* kFound = "%d gefunden";
}  // namespace HostText

class Prompt {
 public:
  Prompt(Editor& editor, std::string_view text);

  // The next token; nothing when the queue is exhausted. A cancel
  // ("@esc" or exhausted input) prints "*Abbruch*".
  std::optional<std::string> next();
  static bool isCancel(const std::optional<std::string>& token) { return !token || *token == "@esc"; }
  // Prints the message and the prompt again.
  void refuse(std::string_view message = HostText::kInvalid);

  int flags() const noexcept { return mFlags; }
  bool enterAllowed() const noexcept;
  // A keyword of the list, or with RSG_OTHER any text: the answer (the
  // global keyword) into result and the editor's last input; true then.
  bool keyword(const std::string& token, std::string& result);

  Editor& editor() noexcept { return mEditor; }

  // What a prompt's reader makes of a token that is neither a cancel nor
  // Enter: a result code, kNoValue (the keywords are tried next) or
  // kRefused (it refused the token itself; the prompt reads on).
  static constexpr int kNoValue = 0, kRefused = 1;
  // Reads until a token answers: RTCAN for a cancel, RTNONE for Enter
  // where allowed, the reader's code for a value, keywordCode for a
  // keyword (into keyword); anything else is refused and asked again.
  template <class Reader>
  int answer(Reader&& read, int keywordCode, std::string& keyword) {
    for (;;) {
      const std::optional<std::string> token = next();
      if (isCancel(token)) return RTCAN;
      if (token->empty() && enterAllowed()) return RTNONE;
      if (const int code = read(*token); code == kRefused)
        continue;
      else if (code != kNoValue)
        return code;
      if (this->keyword(*token, keyword)) return keywordCode;
      refuse();
    }
  }

 private:
  Editor& mEditor;
  std::string mText;
  int mFlags = 0;
  KeywordList mKeywords;
};

}  // namespace cadhost
