#pragma once
// Prompts on the host's command line, and command text typed into the host
// by tool bars and modeless dialogs.
//
// Prompts report cancel and failure by returning false and print nothing
// themselves. Numbers in prompts are printf-formatted (the programs run
// with LC_NUMERIC "C").

#include "cadhost/arx/acge.h"

// A keyword prompt. The list holds the keywords separated by blanks ("Nein
// Ja"). A prompt ending in neither ":" nor ": " gets ": "; then " <first>/
// second/… " follows. Enter takes the first keyword (index 0); an answer is
// compared exactly with each keyword. False on cancel or an answer that is
// no keyword.
bool AcEdGetKeywordIndex(int& index, const char* prompt, const char* keywordList);
// A point (rubber band from the base point when given). True only for a
// picked or typed point, which the host gives in the UCS; with toWorld it
// is converted to world coordinates.
bool AcEdGetPoint(const char* prompt, AcGePoint3d& point, const AcGePoint3d* base = nullptr, bool toWorld = true);
// Asks "%s <%f> " with the prompt and the current value; the entry replaces
// the value (true). Enter and cancel return false and keep it.
bool AcEdGetRealDefault(const char* prompt, double* value);
// The n-th (from 0) upper-case letter A-Z of the text, 0 when there are fewer.
char VxGetUpperCaseLetter(const char* text, int n);

// Hands the text to the host for execution in the current document (its
// input queue) and gives the keyboard focus back to the host's main frame.
// A failure of the host gives the beep; nothing escapes.
void AcEdSendCommand(const char* command);
// Cancels the running command: keep-focus off, two cancels into the
// current document's input queue, keep-focus on again.
void AcEdCancelCommand();
