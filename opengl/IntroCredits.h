#pragma once
// The texts of the about box's credits. The German lines are the program's
// own; the names are neutral placeholders.

constexpr int kIntroLinesBefore = 5;
constexpr int kIntroProgrammers = 3;
constexpr int kIntroLinesAfter = 5;
constexpr int kIntroFurtherCredits = 16;

extern const char* const kIntroTitle;
extern const char* const kIntroProgrammedBy;
extern const char* const kIntroTextBefore[kIntroLinesBefore];
extern const char* const kIntroProgrammerNames[kIntroProgrammers];
extern const char* const kIntroTextAfter[kIntroLinesAfter];
extern const char* const kIntroCreditNames[kIntroFurtherCredits];
