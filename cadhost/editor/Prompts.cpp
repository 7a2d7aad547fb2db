// The prompts of the command line: acedInitGet, acedGetPoint, acedGetReal,
// acedGetKword and acedGetInput.
#include <cstring>

#include "cadhost/arx/acedads.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/Prompt.h"
#include "cadhost/editor/ScriptText.h"

namespace cadhost {

Prompt::Prompt(Editor& editor, std::string_view text) : mEditor(editor), mText(text)
{
    mFlags = mEditor.takeInitFlags(mKeywords);
    mEditor.print(mText);
}

std::optional<std::string> Prompt::next()
{
    std::optional<std::string> token = mEditor.nextToken("prompt \"" + mText + "\"");
    if (isCancel(token))
        mEditor.printLine(HostText::kCancelled);
    return token;
}

void Prompt::refuse(std::string_view message)
{
    mEditor.printLine(message);
    mEditor.print(mText);
}

bool Prompt::enterAllowed() const noexcept
{
    return !(mFlags & RSG_NONULL);
}

bool Prompt::keyword(const std::string& token, std::string& result)
{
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
void copyOut(const std::string& text, ACHAR* buffer, std::size_t bufLen)
{
    std::size_t n = std::min(text.size(), bufLen - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

}  // namespace cadhost

using cadhost::currentEditor;
using cadhost::Editor;
using cadhost::Prompt;
namespace HostText = cadhost::HostText;

int acedInitGet(int flags, const ACHAR* keywordList)
{
    Editor* editor = currentEditor();
    if (!editor)
        return RTERROR;
    editor->initGet(flags, keywordList ? keywordList : "");
    return RTNORM;
}

int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result)
{
    Editor* editor = currentEditor();
    if (!editor || !result)
        return RTERROR;
    if (base)
        editor->logGraphics("rubberband " + cadhost::formatPoint({base[0], base[1], base[2]}));
    Prompt ask(*editor, prompt ? prompt : "");
    for (;;) {
        const std::optional<std::string> token = ask.next();
        if (Prompt::isCancel(token))
            return RTCAN;
        std::string keyword;
        AcGePoint3d p;
        if (token->empty() && ask.enterAllowed())
            return RTNONE;
        if (cadhost::parseTypedPoint(*token, p)) {
            result[0] = p.x;
            result[1] = p.y;
            result[2] = p.z;
            return RTNORM;
        }
        if (ask.keyword(*token, keyword))
            return RTKWORD;
        ask.refuse();
    }
}

int acedGetReal(const ACHAR* prompt, ads_real* result)
{
    Editor* editor = currentEditor();
    if (!editor || !result)
        return RTERROR;
    Prompt ask(*editor, prompt ? prompt : "");
    for (;;) {
        const std::optional<std::string> token = ask.next();
        if (Prompt::isCancel(token))
            return RTCAN;
        std::string keyword;
        double value = 0;
        if (token->empty() && ask.enterAllowed())
            return RTNONE;
        if (cadhost::parseTypedReal(*token, value)) {
            if (value == 0 && (ask.flags() & RSG_NOZERO))
                ask.refuse(HostText::kNotZero);
            else if (value < 0 && (ask.flags() & RSG_NONEG))
                ask.refuse(HostText::kNotNegative);
            else {
                *result = value;
                return RTNORM;
            }
            continue;
        }
        if (ask.keyword(*token, keyword))
            return RTKWORD;
        ask.refuse();
    }
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, std::size_t bufLen)
{
    Editor* editor = currentEditor();
    if (!editor || !result || bufLen == 0)
        return RTERROR;
    Prompt ask(*editor, prompt ? prompt : "");
    for (;;) {
        const std::optional<std::string> token = ask.next();
        if (Prompt::isCancel(token))
            return RTCAN;
        std::string keyword;
        if (token->empty() && ask.enterAllowed()) {
            result[0] = '\0';
            return RTNONE;
        }
        if (ask.keyword(*token, keyword)) {
            cadhost::copyOut(keyword, result, bufLen);
            return RTNORM;
        }
        ask.refuse();
    }
}

int acedGetInput(ACHAR* result, std::size_t bufLen)
{
    Editor* editor = currentEditor();
    std::string input;
    if (!editor || !result || bufLen == 0 || !editor->lastInput(input))
        return RTERROR;
    cadhost::copyOut(input, result, bufLen);
    return RTNORM;
}
