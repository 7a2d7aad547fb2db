/*
 * Decides drops, drag starts, edge scrolling and text matches from plain values alone. The
 * functions keep no state and can be called in any order.
 */
#include "mfcutil/tree/VxTreeRules.h"

#include <algorithm>

bool VxTreeDropMoves(const std::vector<int>& source, const std::vector<int>* target) {
  if (target == nullptr) return true;
  // A shorter path cannot lie inside the source; the test also keeps std::equal within the target.
  // For source {0, 1}, target {0, 1, 2} is refused and {0, 2} accepted.
  if (target->size() < source.size()) return true;
  return !std::equal(source.begin(), source.end(), target->begin());
}

bool VxTreeDragMayStart(long long elapsedMs, int delayMs, bool enabled, bool hasChildren, bool parentDragging) {
  if (!enabled || elapsedMs < delayMs) return false;
  return !hasChildren || parentDragging;
}

VxTreeAutoScroll VxTreeAutoScrollAt(int y, int top, int bottom) {
  // At 30 pixels above the top the distance is 40, so every is 6 − 2 = 4.
  if (y < top + 10) return {-1, std::max(1, 6 - (top + 10 - y) / 20)};
  if (y > bottom - 10) return {1, std::max(1, 6 - (y - bottom + 10) / 20)};
  return {};
}

namespace {

bool IsWordCharacter(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

}  // namespace

bool VxTreeTextMatches(const QString& itemText, const QString& text, bool matchCase, bool wholeWord) {
  if (text.isEmpty()) return false;
  const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int from = 0;;) {
    const int at = itemText.indexOf(text, from, sensitivity);
    if (at < 0) return false;
    if (!wholeWord) return true;
    const int end = at + static_cast<int>(text.size());
    const bool before = at > 0 && IsWordCharacter(itemText[at - 1]);
    const bool after = end < itemText.size() && IsWordCharacter(itemText[end]);
    if (!before && !after) return true;
    // Looks on after a rejected occurrence: "cat" in "concat cat" fails at 3 and matches at 7.
    from = end;
  }
}
