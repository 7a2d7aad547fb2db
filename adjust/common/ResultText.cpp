/*
 * Maps numeric result codes to fixed message texts through two constant tables, one for the engine
 * and one for the set-up step. A lookup walks the chosen table from the front and stops at the
 * code it wants or at the pair with code 0, which therefore has to stay last. The same number can
 * mean different things in the two tables: 20 is about geodetical observations in one and about a
 * missing station point in the other. A caller must know which step produced a code before asking
 * for its text.
 */
#include "adjust/common/ResultText.h"

namespace kavrin {

namespace {

// Texts kept exactly as the user interface has always shown them, spelling
// and stale numbers included (code 50 still speaks of 30 photos).
constexpr ResultTextEntry kEngineTable[] = {
    {1, "KVPARM  Wrong Additional Parameter Group Requested"},
    {2, "KVPARM  Wrong Number Of Iterations Requested ( < 1, > 50)"},
    {3, "KVREXC  More Than One Camera to Calibrate"},
    {4, "KVIMTR  Singular Reduced Normal Equations"},
    {5, "KVREXC  Too Many Additional Parameter Groups, AP's disabled"},
    {6, "KVREXC  Too Many Border Parameters"},
    {11, "KVIMTR  Too Large Block or Bandwidth"},
    {14, "KVROBS  Too Many Observations for Point"},
    {16, "KVROG   Severe Error in Queue Manager"},
    {19, "KVPADR  Point has Wrong Observation Type"},
    {20, "KVRPTN  Too Many Points With Geodetical Observations"},
    {21, "KVRPTN  Point Node Missing on Stack"},
    {22, "KVRPTN  Unexpected End-Of-File on the Original Point File"},
    {23, "KVRPTN  Found Wrong Point when Searching the Original Point File"},
    {24, "KVRPTN  Unexpected End-Of-File on the Updated Point File"},
    {25, "KVRPTN  Found Wrong Point when Searching the Updated Point File"},
    {26, "KVBEQS  More Than 25 Photo Observations for Point (obsolete!)"},
    {28, "KVBSCH  Normal Equation Part for Point is Singular"},
    {30, "KVBORD  The Band-Border Matrix is Singular"},
    {36, "KVGETR  Observation Type Not Implemented"},
    {37, "KVGETR  Internal Error @ Kavrin31:198"},
    {38, "KVRGOB  Too Many Geodetical Observations on Point"},
    {39, "KVCHOL  Singular at row',I4,' : ',G13.5,'>~')"},
    {40, "KVUPTS  Photo Not Found. Internal error @ Kavrin32:122"},
    {44, "KVRSCH  Error Reading Schreiber File @ Kavrin33:141"},
    {45, "KVRSCH  Error Reading Schreiber File @ Kavrin33:150"},
    {46, "KVRSCH  Error Reading Schreiber File @ Kavrin33:163"},
    {47, "KVOPTS  Photo Not Found. Internal error @ Kavrin34:109"},
    {50, "KVREXC  More Than 30 Photos in the Block"},
    {51, "KVAPPR  Negative Sum of Squares or Degree of Freedom"},
    {56, "KVREXC  Can Not Open KAVRIN.PAR"},
    {57, "KVPRPT  Too Many Observations for Point"},
    {60, "        Missing Project Name"},
    {61, "KVUPTS  Point to Update Not Found on Geodetic Stack"},
    {63, "        Point No is Disabled"},
    {64, "        No Points With Large Residuals Were Found"},
    {65, "KVOPTS  Point to Compute Not Found on Geodetic Stack"},
    {66, "KVREXC  Too Many Geodetically Observed Points"},
    {68, "KVPARM  Can Not Find KAVRIN.JCP File"},
    {69, "SEQINI  Wrong Init Parameter"},
    {70, "SEQOPN  Wrong Option Requested"},
    {71, "SEQOPN  Wrong Record Length"},
    {72, "SEQWRI  Called in Input Mode"},
    {75, "GET_INT, GET_REAL, GET_SYMBOL  Parameter Missing in KAVRIN.JCP"},
    {79, "        Singular Inverse of Point 3x3 Submatrix"},
    {80, "RNDREA  Record no out of range on unit"},
    {81, "RNDREA  Too large record on unit"},
    {82, "RNDWRI  Record no out of range on unit"},
    {83, "RNDWRI  Too large record on unit"},
    {84, "KVBEQS  Point Observed in Only One Photo"},
    {85, "KAVRIN  User Interrupt, Ctrl-C Has Been Pressed"},
    {86, "SEQREA  Called in Output Mode"},
    {87, "SEQREA  Read Error"},
    {88, "SEQFIN  Read Error"},
    {89, "KAVRIN  Memory Shortage, Can not Allocate Band-Border Submatrix"},
    {90, "read_info  Can not find KVINFO.TXT"},
    {91, "read_info  Not Enough Space in Heap"},
    {92, "read_info  Can Not Open KVINFO.TXT"},
    {93, "DIALOG  Can Not Open KAVRIN.GPS"},
    {94, "DIALOG  Can Not Open KAVRIN.IMS"},
    {95, "DIALOG  Can Not Open KAVRIN.OR"},
    {96, "BOCONV  Can Not Allocate Conversion Buffer"},
    {97, "BOAMB   Can Not Allocate Column Buffer"},
    {98, "KVIMTR  Can Not Invert Reduced Normal Equations"},
    {99, "KVPARM  Can Not Open KAVRIN.JCP File"},
    {100, "KVOPTS  Memory Shortage, Can not Allocate Matrix Buffers"},
    {101, "GetSolution  Memory Shortage, Can not Allocate Matrix Buffer"},
    {102, "KVOPTS  Normal Equation Part for Point is Singular"},
    {103, "Math error"},
    {104, "Kavrin aborted by user"},
    {105, "KVBEQS  Memory Shortage, Can not Allocate APS"},
    {106, "KVNEBL  Twin measurements on one point"},
    {107, "KVIMTR  Memory Shortage, Can not Allocate APPTNN"},
    {108, "KVIMTR  Memory Shortage, Can not Allocate OBS"},
    {109, "KVIMTR  Memory Shortage, Can not Allocate OGRP"},
    {110, "KVIMTR  Memory Shortage, Can not Allocate Error Equations"},
    {111, "KVIMTR  Memory Shortage, Can not Allocate Schreiber Equations"},
    {112, "KVINIT  Memory Shortage, Can not Allocate Camera Queue"},
    {113, "KVNEBL  Coupling Outside the Band Width"},
    {114, "KAVRIN  Write Error on an Engine File"},
    {115, "KVROBS  Incomplete Line in KAVRIN.IMS"},
    {116, "KVRPTN  Incomplete Line in KAVRIN.GPS"},
    {117, "KVREXC  Sizes in KAVRIN.PAR Do Not Fit the Input Files"},
    {118, "KVPARM  Damaged Line in KAVRIN.JCP"},
    {119, "KVREXC  Damaged Line in KAVRIN.PAR"},
    {121, "KVROG   Damaged Record in KAVRIN.OR"},
    {0, "?|!! Unkown Error ?|!!"},
};

// The set-up step's texts. "%s" in 20 and 21 is part of the text: these
// texts are shown as they stand, never used as formats.
constexpr ResultTextEntry kSetupTable[] = {
    {1, "Can not allocate block list"},
    {3, "Not enough space allocated for point coordinates"},
    {4, "Camera not found"},
    {5, "Kvtil: Can not allocate block list"},
    {6, "Point : Photo not found"},
    {7, "Not enough space allocated for photo coordinates"},
    {12, "Point : this will not happen ..."},
    {13, "Point : no photo observations made"},
    {14, "Point : no object co-ordinates given"},
    {15, "Point : only one photo observation"},
    {20, "AddObs: Station Point %s: not found"},
    {21, "AddObs: Target Point %s: not found"},
    {24, "Can not open the Object Point File"},
    {25, "Can not open the Camera Calibration File"},
    {26, "Can not open the External Orientation File"},
    {27, "Can not open the Photo Observation File"},
    {28, "Can not find the text file (KSETUP.TXT)"},
    {29, "Message index  too high in  ( allowed)"},
    {30, "Not enough space in heap for text messages"},
    {31, "Can not open text file (KSETUP.TXT)"},
    {32, "Can not create output file for object points"},
    {33, "Can not create output file for observations"},
    {34, "More than 25 observations on a point"},
    {35, "Can not allocate start nodes"},
    {36, "Error processing Command Line"},
    {0, "?|!! Unkown Error ?|!!"},
};

}  // namespace

// The span refers to a constant array with static storage, so it and the text pointers in it stay
// valid for the whole run and nobody has to free them. The end pair is part of the span: code that
// lists the entries meets code 0 as the last one, and the size counts it too.
std::span<const ResultTextEntry> KavrinErrorTexts() { return kEngineTable; }
// The set-up table has the same form and lifetime as the engine's, end pair included. Its texts 20
// and 21 contain "%s"; passed to printf as a format, they would make it read an argument that
// nobody supplied. Print them through a "%s" format or as plain strings.
std::span<const ResultTextEntry> KsetupErrorTexts() { return kSetupTable; }

// Searches linearly, so the codes need not be sorted and may have gaps; if a code stood twice, the
// first entry would win. Engine code 7, for example, matches nothing, and the search runs on to
// the end pair and returns its text. The result points into the table's text and is not a copy, so
// the caller must not free it.
const char* FindKavrinErrorText(std::span<const ResultTextEntry> table, std::int32_t code) {
  for (const ResultTextEntry& e : table) {
    // The test for 0 makes the end pair match whatever code was asked for. An entry placed behind
    // it could not be found, so new codes belong in front of it. Asking for code 0 itself also
    // gives the unknown text, so a caller that uses 0 for success must handle it before the
    // lookup.
    if (e.code == code || e.code == 0) return e.text;
  }
  // Reached when a table is empty or has no end pair, which is not so for the two tables above.
  // The empty check is needed because back() on an empty span is undefined; otherwise the last
  // text stands in for the missing end pair.
  return table.empty() ? "" : table.back().text;
}

// Shorthand for the engine's table alone. A set-up code passed here would get the engine's text
// for the same number: 1 would be reported as a wrong parameter group, not as a failed block list
// allocation.
const char* ResultText(std::int32_t code) { return FindKavrinErrorText(KavrinErrorTexts(), code); }

}  // namespace kavrin
