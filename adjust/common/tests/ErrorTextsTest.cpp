// The result texts of the engine and of its set-up step.

#include "adjust/common/ResultText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using kavrin::FindKavrinErrorText;
using kavrin::KavrinErrorTexts;
using kavrin::KsetupErrorTexts;

// The expected text of the end pair, spelled exactly as in the tables. The comparisons are by
// content, so a change of spelling there must be made here as well.
constexpr const char* kUnknown = "?|!! Unkown Error ?|!!";

// The engine texts every user of the bundle GUI has always seen, exactly.
TEST(ErrorTexts, EngineTableHoldsTheUserInterfaceTextsExactly) {
  // A second, independent copy of the texts. It is written out by hand and not taken from the
  // table, because a list derived from the table would agree with any accidental edit of it.
  // Changing a text on purpose means changing it in both places.
  const struct {
    int code;
    const char* text;
  } shown[] = {
      {1, "KVPARM  Wrong Additional Parameter Group Requested"},
      {2, "KVPARM  Wrong Number Of Iterations Requested ( < 1, > 50)"},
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
  };
  // Gathers the codes checked in the loop, so that the rest of the table can be found by
  // difference afterwards.
  std::set<int> listed;
  for (const auto& c : shown) {
    // Goes through the lookup and not by position, since the codes have gaps. EXPECT lets the loop
    // run on after a mismatch, and the code printed with it tells which texts differ.
    EXPECT_STREQ(FindKavrinErrorText(KavrinErrorTexts(), c.code), c.text) << c.code;
    listed.insert(c.code);
  }
  // Beyond them the table has only the engine's own codes of damaged input
  // and its end pair.
  std::set<int> extra;
  // Keeps the table codes that the list above does not have. The set sorts them, so the order of
  // entries in the table plays no part in the comparison.
  for (const auto& e : KavrinErrorTexts())
    if (!listed.count(e.code)) extra.insert(e.code);
  // Guards against additions and losses. A new engine code such as 122 would land in extra and
  // fail here until it is added to the list above or to this set; a code removed from the table
  // would be missing from it. 120 is absent because the table has no such entry, so its lookup
  // gives the unknown text.
  EXPECT_EQ(extra, (std::set<int>{0, 3, 113, 114, 115, 116, 117, 118, 119, 121}));
}

// Checks a sample of the set-up texts, then the shape of the table, then that the two tables are
// kept apart.
TEST(ErrorTexts, SetupTableAndLookup) {
  // The last three cases have no entry: 2 lies in a gap between 1 and 3, 127 is above the highest
  // code, 36, and -5 is negative. For each the search must run through to the end pair.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {1, "Can not allocate block list"},
      {5, "Kvtil: Can not allocate block list"},
      {12, "Point : this will not happen ..."},
      {20, "AddObs: Station Point %s: not found"},  // the "%s" stays as it is
      {21, "AddObs: Target Point %s: not found"},
      {29, "Message index  too high in  ( allowed)"},
      {36, "Error processing Command Line"},
      {2, kUnknown},
      {127, kUnknown},
      {-5, kUnknown},
  };
  for (const auto& c : cases) EXPECT_STREQ(FindKavrinErrorText(KsetupErrorTexts(), c.code), c.text) << c.code;
  // 25 codes, each once, then the end pair.
  std::set<int> codes;
  // insert reports false in second when the code is already in the set. A repeated code matters
  // because the lookup stops at the first match, so the later text could not be shown.
  for (const auto& e : KsetupErrorTexts()) EXPECT_TRUE(codes.insert(e.code).second) << e.code;
  // 25 codes and the end pair make 26. A new set-up code needs this number raised.
  EXPECT_EQ(KsetupErrorTexts().size(), 26u);
  // The end pair must be last, because the search stops at code 0 and would miss whatever followed
  // it.
  EXPECT_EQ(KsetupErrorTexts().back().code, 0);
  EXPECT_STREQ(KsetupErrorTexts().back().text, kUnknown);
  // A code of the other table is unknown here.
  EXPECT_STREQ(FindKavrinErrorText(KsetupErrorTexts(), 104), kUnknown);
  // The same number asked of its own table has a text, which shows that the result above came from
  // the choice of table and not from the code.
  EXPECT_STREQ(FindKavrinErrorText(KavrinErrorTexts(), 104), "Kavrin aborted by user");
}

}  // namespace
