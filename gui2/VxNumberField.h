#pragma once
// Plain number fields of the orientation dialogs: shown through the utility
// library's exchange (the user's decimal point, a printf format) and read
// whole, "," or "." as the decimal point. A text that is not a number is
// refused with the settings sheet's message ("Bitte geben Sie eine Zahl
// ein."), the field focused and its text selected; the value then stays.

class QLineEdit;

void VxShowNumber(QLineEdit* edit, double value, const char* format);
// False after the message when the text is not a number.
bool VxReadNumber(QLineEdit* edit, double& value);
