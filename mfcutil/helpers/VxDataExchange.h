#pragma once
// Data exchange between values and line edits. Numbers are shown in the
// user's locale (its decimal point) with the given printf format, and read
// accepting both "," and "." as the decimal point: leading blanks, a sign
// and the longest numeric prefix count ("12abc" reads 12), anything else
// reads 0; reading never fails. Writing leaves a control whose text is
// already the same untouched; with keepSelection the selection is restored
// after the text is replaced.
//
// save true: control → value; false: value → control.

#include "core/base/String.h"

class QLineEdit;

void DDX_Text(bool save, QLineEdit* edit, double& value, const char* format, bool keepSelection = false);
void DDX_Text(bool save, QLineEdit* edit, float& value, const char* format, bool keepSelection = false);
void DDX_Text(bool save, QLineEdit* edit, int& value, const char* format, bool keepSelection = false);
void DDX_Text(bool save, QLineEdit* edit, long& value, const char* format, bool keepSelection = false);
void DDX_Text(bool save, QLineEdit* edit, unsigned int& value, const char* format, bool keepSelection = false);
void DDX_Text(bool save, QLineEdit* edit, String& value, bool keepSelection = false);
