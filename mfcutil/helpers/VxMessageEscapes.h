#pragma once
// The escapes that point-line formats and CAD label formats accept in their
// literal texts, as the Windows message formatter reads them: a format is
// typed on one line, so tabs, line breaks and trailing blanks are written as
// escapes. Only literal texts typed by the user go through here; values
// (point names, numbers) are appended as they are, so a name like "A%0" or
// "x%ny" prints itself.
//
//   %n  line break (the caller's text for it)     %r  carriage return
//   %t  tab                                       %0  ends the text here
//   %%  "%"    %.  "."    %!  "!"    "% " (percent, blank)  " "
//
// Numbered inserts (%1 to %99, with an optional "!format!") have no
// arguments here and stay as typed, as does a percent sign before any other
// character. A lone "%" at the end makes the text malformed: it is then
// taken as typed, unprocessed.

#include <string>
#include <string_view>

struct VxEscapedText {
  std::string text;
  // "%0" ended the text: nothing that follows it belongs to the line.
  bool ended = false;
  // False for a malformed text; text is then the input as typed.
  bool wellFormed = true;
};

VxEscapedText VxExpandMessageEscapes(std::string_view text, std::string_view lineBreak);
