// The prompts of the command line: acedInitGet, acedGetPoint, acedGetReal,
// acedGetKword and acedGetInput.
#include <algorithm>
#include <cstring>

#include "cadhost/arx/acedads.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/Prompt.h"
#include "cadhost/editor/ScriptText.h"

namespace cadhost {

Prompt::Prompt(Editor& editor, std::string_view text) : mEditor(editor), mText(text) {
  mFlags = mEditor.takeInitFlags(mKeywords);
  mEditor.print(mText);
}

std::optional<std::string> Prompt::next() {
  std::optional<std::string> token = mEditor.nextToken("prompt \"" + mText + "\"");
  // Printed here for all prompts, so callers merely return RTCAN.
  if (isCancel(token)) mEditor.printLine(HostText::kCancelled);
  return token;
}

void Prompt::refuse(std::string_view message) {
  mEditor.printLine(message);
  mEditor.print(mText);
}

// Where Enter is not allowed, answer passes the empty token on; neither a number, a point nor a
// keyword matches it, and it ends in refuse.
bool Prompt::enterAllowed() const noexcept { return !(mFlags & RSG_NONULL); }

// Listed keywords come before free text, so with RSG_OTHER an abbreviation still yields the global
// keyword and not the typed letters.
bool Prompt::keyword(const std::string& token, std::string& result) {
  if (const int k = mKeywords.match(token); k >= 0)
    result = mKeywords.global(k);
  else if ((mFlags & RSG_OTHER) && !token.empty())
    result = token;
  else
    return false;
  mEditor.setLastInput(result);
  return true;
}

namespace {

// Copies text into a caller's buffer of bufLen bytes, cut on a character
// boundary.
void copyOut(const std::string& text, ACHAR* buffer, std::size_t bufLen) {
  // bufLen must be at least 1, or the subtraction wraps; both callers check this. With bufLen 4,
  // "Größe" in UTF-8 starts at n = 3, inside the two bytes of "ö", and steps back to 2, which
  // leaves "Gr".
  std::size_t n = std::min(text.size(), bufLen - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

}  // namespace cadhost

using cadhost::currentEditor;
using cadhost::Editor;
using cadhost::Prompt;
namespace HostText = cadhost::HostText;

int acedInitGet(int flags, const ACHAR* keywordList) {
  Editor* editor = currentEditor();
  if (!editor) return RTERROR;
  editor->initGet(flags, keywordList ? keywordList : "");
  return RTNORM;
}

int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result) {
  Editor* editor = currentEditor();
  if (!editor || !result) return RTERROR;
  cadhost::InputRequest request{cadhost::InputRequest::Kind::Point};
  if (base) {
    editor->logGraphics("rubberband " + cadhost::formatPoint({base[0], base[1], base[2]}));
    request.hasBase = true;
    request.base = {base[0], base[1], base[2]};
  }
  // Constructed before the Prompt, so the request is in place when the prompt text is printed and
  // the scope outlives the reading of the answer.
  const cadhost::InputRequestScope scope(*editor, request);
  Prompt ask(*editor, prompt ? prompt : "");
  // Not handed to the caller, who sees RTKWORD and fetches the text with acedGetInput;
  // Prompt::keyword has stored it in the editor.
  std::string keyword;
  return ask.answer(
      [&](const std::string& token) {
        AcGePoint3d p;
        if (!cadhost::parseTypedPoint(token, p)) return Prompt::kNoValue;
        // The result is written for RTNORM only; a cancel, Enter or a keyword leaves the caller's
        // point untouched.
        result[0] = p.x;
        result[1] = p.y;
        result[2] = p.z;
        return RTNORM;
      },
      RTKWORD, keyword);
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
  Editor* editor = currentEditor();
  if (!editor || !result) return RTERROR;
  Prompt ask(*editor, prompt ? prompt : "");
  std::string keyword;
  return ask.answer(
      [&](const std::string& token) {
        double value = 0;
        if (!cadhost::parseTypedReal(token, value)) return Prompt::kNoValue;
        if (value == 0 && (ask.flags() & RSG_NOZERO)) {
          ask.refuse(HostText::kNotZero);
          // kRefused keeps answer from printing the general refusal after this specific one.
          return Prompt::kRefused;
        }
        if (value < 0 && (ask.flags() & RSG_NONEG)) {
          ask.refuse(HostText::kNotNegative);
          return Prompt::kRefused;
        }
        *result = value;
        return RTNORM;
      },
      RTKWORD, keyword);
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, std::size_t bufLen) {
  Editor* editor = currentEditor();
  if (!editor || !result || bufLen == 0) return RTERROR;
  Prompt ask(*editor, prompt ? prompt : "");
  std::string keyword;
  // The reader accepts no value, so each token goes straight to the keyword list, and a match
  // counts as RTNORM here instead of RTKWORD.
  const int rc = ask.answer([](const std::string&) { return Prompt::kNoValue; }, RTNORM, keyword);
  // After Enter the keyword is still empty, so the caller gets an empty string; a cancel leaves
  // the buffer alone.
  if (rc == RTNORM || rc == RTNONE) cadhost::copyOut(keyword, result, bufLen);
  return rc;
}

int acedGetInput(ACHAR* result, std::size_t bufLen) {
  Editor* editor = currentEditor();
  std::string input;
  if (!editor || !result || bufLen == 0 || !editor->lastInput(input)) return RTERROR;
  cadhost::copyOut(input, result, bufLen);
  return RTNORM;
}
