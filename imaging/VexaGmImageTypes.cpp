/*
 * Finds the largest page of a multi-page image and gives the library name of a built-in pattern.
 * GetLargestPageSize reads its result from the page that GetLargestPageIndex picks, so the two
 * agree on ties and on an empty list. The pattern name comes from a table indexed by the
 * enumerator's value. No state changes between calls.
 */
#include "imaging/VexaGmImageTypes.h"

#include <array>

int GetLargestPageIndex(const std::vector<VexaGmImageInfo>& pages) {
  int best = -1;
  std::int64_t bestArea = -1;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Widened before multiplying: 50000 × 50000 is 2,500,000,000, more than a 32-bit int holds.
    const std::int64_t area = std::int64_t(pages[i].width) * pages[i].height;
    // Strictly greater keeps the first of equal pages: areas 100, 400, 400 give index 1. Starting
    // from -1 lets a page of area 0 count.
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
    }
  }
  return best;
}

bool GetLargestPageSize(int* width, int* height, const std::vector<VexaGmImageInfo>& pages) {
  const int i = GetLargestPageIndex(pages);
  if (i < 0) return false;
  // Either pointer may be null when the caller wants one value; an empty list leaves both targets
  // unwritten.
  if (width) *width = pages[i].width;
  if (height) *height = pages[i].height;
  return true;
}

const char* GetBuiltInImageName(BuiltInImages pattern) {
  // The order must follow BuiltInImages entry by entry, since the value is the index: GRAY0 is 7
  // and names[7] is "image:GRAY0".
  static constexpr std::array<const char*, 54> names = {
      "image:BRICKS",
      "image:CIRCLES",
      "image:CROSSHATCH",
      "image:CROSSHATCH30",
      "image:CROSSHATCH45",
      "image:FISHSCALES",
      "image:GRANITE",
      "image:GRAY0",
      "image:GRAY5",
      "image:GRAY10",
      "image:GRAY15",
      "image:GRAY20",
      "image:GRAY25",
      "image:GRAY30",
      "image:GRAY35",
      "image:GRAY40",
      "image:GRAY45",
      "image:GRAY50",
      "image:GRAY55",
      "image:GRAY60",
      "image:GRAY65",
      "image:GRAY70",
      "image:GRAY75",
      "image:GRAY80",
      "image:GRAY85",
      "image:GRAY90",
      "image:GRAY95",
      "image:GRAY100",
      "image:HEXAGONS",
      "image:HORIZONTAL",
      "image:HORIZONTALSAW",
      "image:HS_BDIAGONAL",
      "image:HS_CROSS",
      "image:HS_DIAGCROSS",
      "image:HS_FDIAGONAL",
      "image:HS_HORIZONTAL",
      "image:HS_VERTICAL",
      "image:LEFT30",
      "image:LEFT45",
      "image:LEFTSHINGLE",
      "image:LOGO",
      "image:NETSCAPE",
      "image:OCTAGONS",
      "image:RIGHT30",
      "image:RIGHT45",
      "image:RIGHTSHINGLE",
      "image:ROSE",
      "image:SMALLFISHSCALES",
      "image:CHECKERBOARD",
      "image:VERTICAL",
      "image:VERTICALBRICKS",
      "image:VERTICALLEFTSHINGLE",
      "image:VERTICALRIGHTSHINGLE",
      "image:VERTICALSAW",
  };
  const int i = static_cast<int>(pattern);
  return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : "";
}
