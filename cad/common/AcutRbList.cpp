/*
 * Edits singly linked resbuf chains in place by changing rbnext pointers. Apart from AcutRbNew
 * nothing is allocated, and nothing is freed here, so ownership stays with the callers. Appending
 * walks to the end each time and so costs the chain's length.
 */
#include "cad/common/AcutRbList.h"

#include <cstring>

#include "cadhost/arx/acutads.h"

namespace {
resbuf* lastOf(resbuf* chain) {
  while (chain && chain->rbnext) chain = chain->rbnext;
  return chain;
}
}  // namespace

resbuf* AcutRbAppend(resbuf* chain, resbuf* add, resbuf** last) {
  resbuf* head = chain;
  if (chain)
    lastOf(chain)->rbnext = add;
  else
    head = add;
  if (last) *last = lastOf(head);
  return head;
}

resbuf* AcutRbFindType(resbuf* chain, int type, resbuf** previous) {
  resbuf* before = nullptr;
  for (resbuf* rb = chain; rb; before = rb, rb = rb->rbnext)
    if (rb->restype == type) {
      if (previous) *previous = before;
      return rb;
    }
  if (previous) *previous = nullptr;
  return nullptr;
}

resbuf* AcutRbFindTypeAt(resbuf** chain, int type) {
  if (!chain || !*chain) return nullptr;
  return AcutRbFindType(*chain, type);
}

resbuf* AcutRbInsertFront(resbuf** chain, resbuf* insert) {
  if (!chain || !insert) return nullptr;
  // The end of the inserted chain must be found before linking, for afterwards lastOf would run on
  // into the old chain. Putting X-Y before A-B gives X-Y-A-B and returns A; before an empty chain
  // it returns Y.
  resbuf* last = lastOf(insert);
  resbuf* following = *chain;
  last->rbnext = following;
  *chain = insert;
  return following ? following : last;
}

resbuf* AcutRbNew() {
  resbuf* rb = acutNewRb(0);
  if (rb) std::memset(rb, 0, sizeof *rb);
  return rb;
}

resbuf* AcutRbUnlink(resbuf* chain, resbuf* rb) {
  // The head is refused because the caller's own pointer to the chain could not be updated from
  // here.
  if (!chain || !rb || rb == chain) return nullptr;
  for (resbuf* before = chain; before->rbnext; before = before->rbnext)
    if (before->rbnext == rb) {
      before->rbnext = rb->rbnext;
      rb->rbnext = nullptr;
      return rb;
    }
  return nullptr;
}

resbuf* AcutRbMoveToEnd(resbuf* target, resbuf* source, resbuf* rb) {
  // Unlinking first clears rb's next pointer, so the target gains this one buffer and not the rest
  // of source.
  if (!AcutRbUnlink(source, rb)) return nullptr;
  if (target) lastOf(target)->rbnext = rb;
  return rb;
}
