#pragma once
// Numbers as text: grouped decimal numbers, numeric ids of alphanumeric
// point names, and a token splitter that knows quoted tokens.

#include <cstdint>

// The number in decimal with digit grouping ("1,234,567"). The separator is
// the first character of the thread's locale's monetary thousands separator,
// or ',' when the locale has none. The text lives in a buffer of the calling
// thread and stays valid until the next call of the same function there.
const char* vx_itoa10_A(uint32_t value);
const wchar_t* vx_itoa10_W(uint32_t value);

// The numeric id of a point name: the value of its decimal digits (in order;
// 0 without digits, saturating at 2,147,483,647) plus the block offset of its
// other characters. Each distinct letter part gets, on first sight in this
// process, the next block of 1000 (1000, 2000, ...), so "A12" is 1012 when A
// came first, and the same text always gives the same id. The 8-bit and the
// wide form keep separate tables. Null gives 0.
int GetIdFromAlphaNumericString(const char* text);
int GetIdFromAlphaNumericString(const wchar_t* text);
// Forgets both tables (for tests).
void VxResetAlphaNumericIds();

// Splits text in place like strtok, remembering the position per thread (a
// non-null text starts a new scan). Leading delimiters are skipped; a token
// beginning with the quote character runs to the next quote (or the end) and
// is returned without its quotes; the character after the closing quote is
// passed over as well. Returns null when no token is left, and from then on
// for a null text (the old text is not looked at again). Never reads past
// the terminating NUL.
char* strstok(char* text, const char* delimiters, char quote);
