/*
 * Pure functions over plain tab data, with no widget and no stored state.
 */
#include "mfcutil/tabs/VxTabRules.h"

int VxNextEnabledTab(const std::vector<int>& enabled, int current, bool forward) {
  const int count = static_cast<int>(enabled.size());
  for (int i = current + (forward ? 1 : -1); i >= 0 && i < count; i += forward ? 1 : -1)
    if (enabled[i]) return i;
  return -1;
}

COLORREF VxTabTextColour(const VxTabColours& colours, const VxTabLook& tab, COLORREF btnText, COLORREF grayText) {
  // Selection is tested first, so a tab both selected and disabled keeps the selected colour and
  // is not grayed.
  if (tab.selected) return colours.selectedSet ? colours.selected : btnText;
  if (!tab.enabled) return colours.disabledSet ? colours.disabled : grayText;
  if (tab.hot && colours.mouseOverSet) return colours.mouseOver;
  return colours.normalSet ? colours.normal : btnText;
}
