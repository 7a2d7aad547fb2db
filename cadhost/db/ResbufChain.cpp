/*
 * Classifies result buffers by type code and creates, copies, measures and frees them and their
 * chains. rbKind decides whether resval owns heap memory, and both copyRb and acutRelRb rely on
 * it: a code classed as String or Binary is duplicated on copy and freed on release, so a change
 * to its ranges changes ownership too. Memory comes from calloc, malloc and strdup and goes back
 * through free.
 */
#include "cadhost/db/ResbufChain.h"

#include <cstdlib>
#include <cstring>

#include "cadhost/arx/acutads.h"

namespace cadhost {

namespace {
bool in(int code, int low, int high) noexcept { return code >= low && code <= high; }
}  // namespace

RbKind rbKind(int c) noexcept {
  switch (c) {
    case RTREAL:
    case RTANG:
    case RTORINT: return RbKind::Real;
    case RTPOINT:
    case RT3DPOINT: return RbKind::Point;
    case RTSHORT: return RbKind::Short;
    case RTLONG: return RbKind::Long;
    case RTSTR: return RbKind::String;
    case RTENAME:
    case RTPICKS: return RbKind::Name;
    case -1:
    case -2: return RbKind::Name;
    // Must be matched before the ranges below, where 1000-1009 would class it as String and its
    // chunk would be copied and freed as text.
    case 1004: return RbKind::Binary;
    case 1071: return RbKind::Long;
    default: break;
  }
  if (in(c, 0, 9) || in(c, 100, 102) || c == 105 || in(c, 300, 309) || in(c, 390, 399) || in(c, 410, 419) ||
      in(c, 430, 439) || in(c, 470, 479) || c == 999 || in(c, 1000, 1009))
    return RbKind::String;
  if (in(c, 10, 39) || in(c, 110, 139) || in(c, 210, 239) || in(c, 1010, 1039)) return RbKind::Point;
  if (in(c, 40, 59) || in(c, 140, 149) || in(c, 460, 469) || in(c, 1040, 1059)) return RbKind::Real;
  if (in(c, 60, 79) || in(c, 170, 179) || in(c, 270, 299) || in(c, 370, 389) || in(c, 400, 409) || in(c, 1060, 1070))
    return RbKind::Short;
  if (in(c, 90, 99) || in(c, 420, 429) || in(c, 440, 459)) return RbKind::Long;
  if (in(c, 160, 169)) return RbKind::Int64;
  if (in(c, 320, 369)) return RbKind::Name;
  if (in(c, 310, 319)) return RbKind::Binary;
  return RbKind::None;
}

resbuf* copyRb(const resbuf& rb) {
  resbuf* copy = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  copy->restype = rb.restype;
  // Copies the whole union, which is enough for numbers and points. For strings and binary chunks
  // the pointer still belongs to rb until the switch replaces it. rbnext stays null from calloc.
  copy->resval = rb.resval;
  switch (rbKind(rb.restype)) {
    case RbKind::String: copy->resval.rstring = rb.resval.rstring ? ::strdup(rb.resval.rstring) : nullptr; break;
    case RbKind::Binary:
      if (rb.resval.rbinary.buf && rb.resval.rbinary.clen > 0) {
        copy->resval.rbinary.buf = static_cast<char*>(std::malloc(rb.resval.rbinary.clen));
        std::memcpy(copy->resval.rbinary.buf, rb.resval.rbinary.buf, rb.resval.rbinary.clen);
      } else {
        copy->resval.rbinary.buf = nullptr;
        copy->resval.rbinary.clen = 0;
      }
      break;
    default: break;
  }
  return copy;
}

resbuf* copyRbChain(const resbuf* first, int count) {
  resbuf* head = nullptr;
  // tail points at the link to fill next: first head, then the rbnext of the newest copy. The
  // first buffer therefore needs no special case, and a count of 0 or less returns null.
  resbuf** tail = &head;
  for (const resbuf* rb = first; rb && count > 0; rb = rb->rbnext, --count) {
    *tail = copyRb(*rb);
    tail = &(*tail)->rbnext;
  }
  return head;
}

resbuf* copyRbChain(const resbuf* first) { return copyRbChain(first, rbChainLength(first)); }

int rbChainLength(const resbuf* first) noexcept {
  int n = 0;
  for (const resbuf* rb = first; rb; rb = rb->rbnext) ++n;
  return n;
}

resbuf* rbChainLast(resbuf* first) noexcept {
  while (first && first->rbnext) first = first->rbnext;
  return first;
}

}  // namespace cadhost

// ---- the result-buffer functions of the interface ----

resbuf* acutNewRb(int type) {
  // restype is a short, so a type such as 40000 would not survive the cast and is refused with
  // null.
  if (type < -32768 || type > 32767) return nullptr;
  resbuf* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  rb->restype = static_cast<short>(type);
  return rb;
}

int acutRelRb(resbuf* rb) {
  while (rb) {
    // The successor has to be read before rb is freed.
    resbuf* next = rb->rbnext;
    switch (cadhost::rbKind(rb->restype)) {
      case cadhost::RbKind::String: std::free(rb->resval.rstring); break;
      case cadhost::RbKind::Binary: std::free(rb->resval.rbinary.buf); break;
      default: break;
    }
    std::free(rb);
    rb = next;
  }
  return RTNORM;
}

int acutNewString(const ACHAR* src, ACHAR*& dest) {
  dest = src ? ::strdup(src) : nullptr;
  return src ? RTNORM : RTERROR;
}

void acutDelString(ACHAR*& str) {
  std::free(str);
  // Clearing the caller's pointer makes a second call harmless, since free ignores null.
  str = nullptr;
}
