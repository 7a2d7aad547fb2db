/*
 * Supplies the column headers and status texts of the coordinate list in two steps.
 * VxCoordListHeaderOf and VxVwsStatusTextId turn a column code or a status into a text number, and
 * VxCoordListStrings delivers the German texts under those numbers. The numbers are the only tie
 * between the tables, so a number added to kHeaders or kStatusTexts also needs its entry in the
 * string list.
 */
#include "gui/measure/VxCoordListStrings.h"

#include "mfcutil/coordlist/VxCoordListColumns.h"

#include <iterator>

namespace {

constexpr const char* kDigits7 = "9999999";

// Rows are code, text number, alignment, width sample. Codes may share a text: 1 and 3 both show
// "Nr.", 24 and 110 both "Messungen". The order carries no meaning for the lookup, which compares
// codes.
const VxCoordListHeader kHeaders[] = {
    {1, 712, 0, kDigits7},   {3, 712, 0, kDigits7},
    {2, 1250, 0, "9999"},    {5, 702, 1, nullptr},
    {7, 704, 0, "999"},      {8, 713, 1, nullptr},
    {9, 701, 1, nullptr},    {10, 723, 1, kDigits7},
    {11, 724, 1, kDigits7},  {12, 725, 1, kDigits7},
    {13, 708, 1, kDigits7},  {14, 710, 1, kDigits7},
    {15, 711, 1, kDigits7},  {16, 720, 1, nullptr},
    {17, 688, 1, nullptr},   {18, 714, 1, nullptr},
    {19, 716, 1, nullptr},   {20, 1358, 1, nullptr},
    {21, 1359, 1, nullptr},  {22, 1360, 1, nullptr},
    {23, 1361, 1, nullptr},  {24, 721, 1, nullptr},
    {110, 721, 1, nullptr},  {25, 671, 1, kDigits7},
    {26, 674, 1, kDigits7},  {27, 675, 1, kDigits7},
    {29, 717, 1, nullptr},   {30, 718, 1, nullptr},
    {31, 719, 1, nullptr},   {105, 939, 1, kDigits7},
    {106, 941, 1, kDigits7}, {107, 943, 1, kDigits7},
    {108, 997, 1, nullptr},  {VxCoordColStatusText, 722, 0, "99999999999999999999"},
    {111, 709, 1, nullptr},  {112, 705, 1, nullptr},
    {113, 707, 1, nullptr},  {114, 706, 1, nullptr},
};

// Position is status minus 1, so the order must stay: status 1 gives 933 (too few measurements),
// status 5 gives 1068.
const unsigned kStatusTexts[] = {933, 932, 931, 926, 1068};

}  // namespace

std::vector<VxResourceString> VxCoordListStrings() {
  using S = VxTextStyle;
  return {
      {671, "vNorm X", S::Plain},
      {674, "vNorm Y", S::Plain},
      {675, "vNorm Z", S::Plain},
      {688, "Redundanz", S::Plain},
      {701, "Kamera", S::Plain},
      {702, "Code", S::Plain},
      {704, "Kodierung", S::Plain},
      {705, "Akzept.", S::Plain},
      {706, "Mitteln", S::Plain},
      {707, "Verwerfen", S::Plain},
      {708, "dx", S::Plain},
      {709, "Aktiv", S::Plain},
      {710, "dy", S::Plain},
      {711, "dz", S::Plain},
      {712, "Nr.", S::Plain},
      {713, "Photo", S::Plain},
      {714, "Redundanz 2", S::Plain},
      {716, "Redundanz 3", S::Plain},
      {717, "Klaffung X", S::Plain},
      {718, "Klaffung Y", S::Plain},
      {719, "Klaffung Z", S::Plain},
      {720, "Sxyz", S::Plain},
      {721, "Messungen", S::Plain},
      {722, "Status", S::Plain},
      {723, "X", S::Plain},
      {724, "Y", S::Plain},
      {725, "Z", S::Plain},
      {926, "Ungültiges Photo verwendet", S::Plain},
      {931, "Keine Konvergenz", S::Plain},
      {932, "Abweichung außerhalb der Toleranz", S::Plain},
      {933, "Zu wenig Messungen (min. 2)", S::Plain},
      {939, "Sx", S::Plain},
      {941, "Sy", S::Plain},
      {943, "Sz", S::Plain},
      {997, "Klaffung", S::Plain},
      {1068, "Klaffung Passpunkt", S::Plain},
      {1250, "Name", S::Plain},
      {1358, "Farbe", S::Plain},
      {1359, "Rot", S::Plain},
      {1360, "Grün", S::Plain},
      {1361, "Blau", S::Plain},
  };
}

VxCoordListHeader VxCoordListHeaderOf(int code) {
  for (const VxCoordListHeader& header : kHeaders)
    if (header.code == code) return header;
  // An unknown code comes back with text 0, left alignment and no sample, so callers can test text
  // for 0.
  return VxCoordListHeader{code};
}

// The range test comes before the subtraction: 0, negative values and 6 give 0 without touching
// the table.
unsigned VxVwsStatusTextId(int status) {
  return status >= 1 && status <= static_cast<int>(std::size(kStatusTexts)) ? kStatusTexts[status - 1] : 0;
}
