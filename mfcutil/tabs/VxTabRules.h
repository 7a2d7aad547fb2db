#pragma once
// The rules of the tab control that need no widget: which tabs can be
// selected, where the next enabled tab lies, and the colour of a tab's
// text.

#include "mfcutil/gdi/VxColorRef.h"

#include <vector>

// The next enabled tab from current, stepping by +1 (forward) or −1 to
// either end without wrapping; −1 when there is none.
int VxNextEnabledTab(const std::vector<int>& enabled, int current, bool forward);

// The text colours of the tabs; a colour that was never set falls back to
// a system colour (the mouse-over colour has none and is only used when
// set).
struct VxTabColours {
  COLORREF selected = 0, disabled = 0, normal = 0, mouseOver = 0;
  bool selectedSet = false, disabledSet = false, normalSet = false, mouseOverSet = false;
};

struct VxTabLook {
  bool selected = false;
  bool enabled = true;
  bool hot = false;  // under the mouse while hover tracking runs
};

// btnText and grayText are the system colours COLOR_BTNTEXT and
// COLOR_GRAYTEXT.
COLORREF VxTabTextColour(const VxTabColours& colours, const VxTabLook& tab, COLORREF btnText, COLORREF grayText);
