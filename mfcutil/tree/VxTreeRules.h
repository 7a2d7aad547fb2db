#pragma once
// The rules of the tree control that need no widget: where a dragged
// branch may go, when a drag may start, how fast the tree scrolls while
// dragging at its edges, and how a search text matches an item's text.
// Items are given by their paths (child indexes from the top level).

#include <QString>

#include <vector>

// A branch moves onto target (null: the top level) unless the target is
// the source itself or lies inside the source's branch.
bool VxTreeDropMoves(const std::vector<int>& source, const std::vector<int>* target);

// A drag starts only when enabled, at least delay milliseconds after the
// button went down, and, for an item with children, while parents may be
// dragged.
bool VxTreeDragMayStart(long long elapsedMs, int delayMs, bool enabled, bool hasChildren, bool parentDragging);

// Auto-scrolling while dragging: within 10 pixels of the top (bottom) edge
// or beyond it, one line up (down) on every `every`-th tick of the drag
// timer, every = 6 − distance into the band / 20, at least 1.
struct VxTreeAutoScroll {
  int direction = 0;  // −1 up, 1 down, 0 none
  int every = 0;
};
VxTreeAutoScroll VxTreeAutoScrollAt(int y, int top, int bottom);

// Whether text occurs in itemText (ignoring case unless matchCase); with
// wholeWord an occurrence counts only when the characters around it are
// neither letters nor '_'.
bool VxTreeTextMatches(const QString& itemText, const QString& text, bool matchCase, bool wholeWord);
