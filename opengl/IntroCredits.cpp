/*
 * Defines the credit texts as constant tables whose lengths come from the header: a surplus string
 * does not compile, a missing one leaves a null pointer at the end.
 */
#include "opengl/IntroCredits.h"

// The header's extern declarations give these constants external linkage; without them other
// source files could not link to them.
const char* const kIntroTitle = "VEXAMETRIC 10";
const char* const kIntroProgrammedBy = "Programmed by";

const char* const kIntroTextBefore[kIntroLinesBefore] = {
    "Seit über 25 Jahren", "wird diese Software", "von diesen tapferen", "Programmiereren", "erdacht und geschaffen",
};

const char* const kIntroProgrammerNames[kIntroProgrammers] = {
    "Programmierer A",
    "Programmierer B",
    "Programmierer C",
};

const char* const kIntroTextAfter[kIntroLinesAfter] = {
    "... und mit der Hilfe", "von zahlreichern", "Unterstützern", "wird dieses Unterfangen", "immer besser und besser",
};

const char* const kIntroCreditNames[kIntroFurtherCredits] = {
    "Mitwirkende 1",  "Mitwirkende 2",  "Mitwirkende 3",  "Mitwirkende 4",  "Mitwirkende 5",  "Mitwirkende 6",
    "Mitwirkende 7",  "Mitwirkende 8",  "Mitwirkende 9",  "Mitwirkende 10", "Mitwirkende 11", "Mitwirkende 12",
    "Mitwirkende 13", "Mitwirkende 14", "Mitwirkende 15", "Mitwirkende 16",
};
