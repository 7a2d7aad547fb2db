/*
 * Implements a growable byte string, views into it, and the searching, editing, comparing and
 * splitting built on both. The lowest layer works on blocks that hold length, capacity and
 * characters together; its editing functions return the block to keep, which may be a new one with
 * the old one already freed, so the caller must store the result. String members wrap that layer,
 * and a string without a block of its own points at one shared static block that must be neither
 * written nor freed. Lengths are byte counts, and a NUL follows the last character.
 */
#include "core/base/String.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

// Length 0, capacity 0 and an empty text. Code that writes to or frees a block has to test isNil
// first, since a character stored here would show up in every string that points here.
StrRep _nilStrRep = {0, 0, {0}};
// constinit rules out dynamic initialization, so static objects in other translation units can use
// this string whatever order they are constructed in. Views that cannot be formed refer to it.
constinit String _nilString;

namespace {

// Largest length a representation may hold: the biggest block (2^31 bytes)
// minus the header, the NUL and the spare byte. Positions stay within int.
constexpr uint64_t kMaxLength = (uint64_t{1} << 31) - 10;
constexpr size_t kHeader = offsetof(StrRep, s);

inline bool isNil(const StrRep* r) { return r == &_nilStrRep; }

// Growth rule: the smallest power of two b >= 16 with b >= L + 10 bytes of
// block; the capacity is b - 10 (header, NUL and spare byte). The header of
// 8 bytes plus capacity plus 2 fills the block exactly, so the capacities
// are 6, 22, 54, 118, ...
StrRep* Snew(uint64_t length) {
  // Checked before the doubling loop, so b ends at 2^31 at most. Length 6 needs 16 bytes and gives
  // capacity 6; length 7 needs 17, so it takes 32 and gives capacity 22.
  if (length > kMaxLength) throw std::length_error("String: text too long");
  uint64_t b = 16;
  while (b < length + 10) b <<= 1;
  static_assert(kHeader == 8, "StrRep header of two 32-bit fields");
  auto* r = static_cast<StrRep*>(::operator new(static_cast<size_t>(b)));
  r->sz = static_cast<uint32_t>(b - 10);
  // The block starts as a valid empty text whatever length was asked for; callers set len once
  // they know what they store.
  r->len = 0;
  r->s[0] = 0;
  return r;
}

inline void Sfree(StrRep* r) {
  // The shared empty block is static storage, so handing it to operator delete would be undefined.
  if (!isNil(r)) ::operator delete(r);
}

// A negative len asks for the text to be measured, with null counting as empty. A count of zero or
// more is returned as given, without looking at t.
inline int cstrLength(const char* t, int len) {
  if (len >= 0) return len;
  if (t == nullptr) return 0;
  size_t n = std::strlen(t);
  if (n > kMaxLength) throw std::length_error("String: text too long");
  return static_cast<int>(n);
}

// True when p points into the block of r (characters, NUL or spare byte).
inline bool inside(const StrRep* r, const char* p) {
  if (isNil(r) || p == nullptr) return false;
  // Compared as integers because ordering pointers into unrelated objects has no specified result.
  // With capacity 6, offsets 0 to 7 count as inside.
  auto a = reinterpret_cast<uintptr_t>(p);
  auto lo = reinterpret_cast<uintptr_t>(r->s);
  return a >= lo && a < lo + r->sz + 2;
}

// Internal resize: a real representation with capacity >= L stays, otherwise
// a block by the growth rule receives the old characters. The length is set
// to L and a NUL stored there.
StrRep* Sresize(StrRep* old, uint64_t newlen) {
  StrRep* rep = old;
  if (isNil(old) || newlen > old->sz) {
    // Snew may throw, and nothing has changed by then, so the caller's block is still intact. The
    // old block goes only after its characters are copied.
    rep = Snew(newlen);
    if (old->len > 0) std::memcpy(rep->s, old->s, old->len);
    Sfree(old);
  }
  // When the text grows, the bytes between the old length and newlen hold no defined content; the
  // caller must fill them or set the length back.
  rep->len = static_cast<uint32_t>(newlen);
  rep->s[newlen] = 0;
  return rep;
}

// An empty result for dest: nil stays nil, a real block is emptied.
StrRep* Sempty(StrRep* dest) {
  // Nil is returned before the writes below, which would otherwise touch the shared block.
  if (isNil(dest)) return dest;
  dest->len = 0;
  dest->s[0] = 0;
  return dest;
}

inline bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Treats bytes as signed whatever the platform's char is, so bytes from 0x80 up sort before ASCII:
// 0xE9 gives -23, while 'a' gives 97.
inline int sbyte(char c) { return static_cast<signed char>(c); }

// Prepares dest to hold a transformed copy of src (same length).
StrRep* prepareDest(const StrRep* src, StrRep* dest) {
  // In-place work needs no room. For a separate dest, Salloc may replace the block, so callers
  // must go on with the returned pointer.
  if (src == dest) return dest;
  if (src->len == 0) return Sempty(dest);
  StrRep* rep = Salloc(dest, nullptr, 0, static_cast<int>(src->len));
  rep->s[src->len] = 0;
  return rep;
}

thread_local char tDummyChar = 0;

}  // namespace

// ---------------------------------------------------------------------------
// Representation functions

StrRep* Salloc(StrRep* old, const char* src, int srclen, int newlen) {
  // Stores srclen characters in a text of newlen, reusing old when its capacity suffices. newlen
  // is raised to srclen, which lets callers pass 0 to mean just the text. With a larger newlen,
  // the bytes behind the first NUL are left for the caller to fill.
  if (srclen < 0) srclen = cstrLength(src, -1);
  if (newlen < srclen) newlen = srclen;
  StrRep* rep = (!isNil(old) && static_cast<uint32_t>(newlen) <= old->sz) ? old : Snew(newlen);
  rep->len = static_cast<uint32_t>(newlen);
  // src may point into old. In a reused block the ranges can overlap, hence memmove; with a new
  // block the copy must finish before old is freed below.
  if (srclen > 0 && src != rep->s) std::memmove(rep->s, src, static_cast<size_t>(srclen));
  rep->s[srclen] = 0;
  rep->s[newlen] = 0;
  if (rep != old) Sfree(old);
  return rep;
}

// An empty source leaves a nil string nil and keeps the block of a real one, so its capacity
// remains for later use.
StrRep* Scopy(StrRep* old, const StrRep* src) {
  if (old == src) return old;
  if (src->len == 0) return Sempty(old);
  StrRep* rep = (!isNil(old) && old->sz >= src->len) ? old : Snew(src->len);
  std::memcpy(rep->s, src->s, src->len);
  rep->s[src->len] = 0;
  rep->len = src->len;
  if (rep != old) Sfree(old);
  return rep;
}

// Joins up to three pieces into old's block or a new one. Negative lengths are measured, and the
// pieces may point into old. The total is summed in 64 bits, so three long pieces cannot wrap
// before Snew checks the limit.
StrRep* Scat(StrRep* old, const char* s1, int l1, const char* s2, int l2, const char* s3, int l3) {
  l1 = cstrLength(s1, l1);
  l2 = cstrLength(s2, l2);
  l3 = cstrLength(s3, l3);
  const uint64_t total = uint64_t(l1) + uint64_t(l2) + uint64_t(l3);
  // The first piece may be old's own characters (an append); any other piece
  // inside old's block would be overwritten while copying, so take a new one.
  const bool firstInPlace = !isNil(old) && s1 == old->s;
  // Reuse needs enough capacity and no piece that copying could overwrite. Appending "abc" to
  // itself has its second piece inside old, so it gets a new block even where 6 characters would
  // fit.
  const bool reuse = !isNil(old) && total <= old->sz && (firstInPlace || !inside(old, s1) || l1 == 0) &&
                     (l2 == 0 || !inside(old, s2)) && (l3 == 0 || !inside(old, s3));
  StrRep* rep = reuse ? old : Snew(total);
  char* p = rep->s;
  // In an append the first piece already stands at the front and is not copied.
  if (l1 > 0 && s1 != p) std::memmove(p, s1, static_cast<size_t>(l1));
  p += l1;
  if (l2 > 0) std::memcpy(p, s2, static_cast<size_t>(l2));
  p += l2;
  if (l3 > 0) std::memcpy(p, s3, static_cast<size_t>(l3));
  p += l3;
  *p = 0;
  rep->len = static_cast<uint32_t>(total);
  // Freed last, since the pieces may have been read from this block.
  if (rep != old) Sfree(old);
  return rep;
}

StrRep* Scat(StrRep* old, const char* s1, int l1, const char* s2, int l2) {
  return Scat(old, s1, l1, s2, l2, nullptr, 0);
}

StrRep* Sprepend(StrRep* old, const char* t, int tlen) {
  tlen = cstrLength(t, tlen);
  const uint64_t total = uint64_t(old->len) + uint64_t(tlen);
  // Returning here also keeps a nil string nil when there is nothing to insert.
  if (tlen == 0) return old;
  if (!isNil(old) && total <= old->sz && !inside(old, t)) {
    // Shifts the old text right together with its NUL, hence len + 1 bytes. Prepending "ab" to
    // "cde" moves 4 bytes to offset 2 and then fills offsets 0 and 1.
    std::memmove(old->s + tlen, old->s, old->len + 1u);
    std::memcpy(old->s, t, static_cast<size_t>(tlen));
    old->len = static_cast<uint32_t>(total);
    return old;
  }
  // Taken when capacity is short, old is nil, or t lies inside old, where the shift above would
  // have moved the characters still to be read.
  StrRep* rep = Snew(total);
  std::memcpy(rep->s, t, static_cast<size_t>(tlen));
  if (old->len > 0) std::memcpy(rep->s + tlen, old->s, old->len);
  rep->s[total] = 0;
  rep->len = static_cast<uint32_t>(total);
  Sfree(old);
  return rep;
}

StrRep* Sreverse(const StrRep* src, StrRep* dest) {
  dest = prepareDest(src, dest);
  const uint32_t n = src->len;
  // Has to precede the loops: n is unsigned, so n - 1 would wrap for an empty text, and dest may
  // still be the shared nil block.
  if (n == 0) return dest;
  if (src == dest) {
    for (uint32_t i = 0, j = n - 1; i < j; ++i, --j) {
      char c = dest->s[i];
      dest->s[i] = dest->s[j];
      dest->s[j] = c;
    }
  } else {
    for (uint32_t i = 0; i < n; ++i) dest->s[i] = src->s[n - 1 - i];
  }
  return dest;
}

StrRep* Supcase(const StrRep* src, StrRep* dest) {
  dest = prepareDest(src, dest);
  for (uint32_t i = 0; i < src->len; ++i) dest->s[i] = toUpper(src->s[i]);
  return dest;
}

StrRep* Sdowncase(const StrRep* src, StrRep* dest) {
  dest = prepareDest(src, dest);
  for (uint32_t i = 0; i < src->len; ++i) dest->s[i] = toLower(src->s[i]);
  return dest;
}

// A word starts at an ASCII letter or digit and runs on through letters, digits and apostrophes;
// its first character is raised and the rest lowered. "o'neil 3RD" becomes "O'neil 3rd". Other
// characters are copied as they are.
StrRep* Scapitalize(const StrRep* src, StrRep* dest) {
  dest = prepareDest(src, dest);
  const uint32_t n = src->len;
  uint32_t i = 0;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(src->s[i]);
    if (isLetter(c) || isDigit(c)) {
      dest->s[i] = toUpper(src->s[i]);
      ++i;
      while (i < n) {
        unsigned char w = static_cast<unsigned char>(src->s[i]);
        if (!(isLetter(w) || isDigit(w) || w == '\'')) break;
        dest->s[i] = toLower(src->s[i]);
        ++i;
      }
    } else {
      dest->s[i] = src->s[i];
      ++i;
    }
  }
  return dest;
}

void Scapitalize(String& s) { s.capitalize(); }

// ---------------------------------------------------------------------------
// Construction and assignment

String::String(const String& x) : rep(&_nilStrRep) { rep = Scopy(rep, x.rep); }

// The source is left pointing at the shared empty block, so its destructor frees nothing and it
// can be assigned again.
String::String(String&& x) noexcept : rep(x.rep) { x.rep = &_nilStrRep; }

String::String(const SubString& x) : rep(&_nilStrRep) {
  if (x.length() > 0) rep = Salloc(rep, x.chars(), static_cast<int>(x.length()), static_cast<int>(x.length()));
}

// Null and empty text allocate nothing and leave the string on the shared block.
String::String(const char* t) : rep(&_nilStrRep) {
  int n = cstrLength(t, -1);
  if (n > 0) rep = Salloc(rep, t, n, n);
}

String::String(const char* t, int n) : rep(&_nilStrRep) {
  if (t == nullptr) return;
  // Never read past the NUL of t, whatever count the caller passes.
  size_t len = n < 0 ? std::strlen(t) : strnlen(t, static_cast<size_t>(n));
  if (len > kMaxLength) throw std::length_error("String: text too long");
  if (len > 0) rep = Salloc(rep, t, static_cast<int>(len), static_cast<int>(len));
}

String::String(char c) : rep(&_nilStrRep) { rep = Salloc(rep, &c, 1, 1); }

String::String(int n) : rep(&_nilStrRep) {
  // The longest int, -2147483648, takes 11 characters. to_chars writes no NUL; Salloc adds it and
  // raises the length 0 passed here to the number of digits written.
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  rep = Salloc(rep, buf, static_cast<int>(res.ptr - buf), 0);
}

String::String(double d) : rep(&_nilStrRep) {
  // "%6.3f" in the C locale whatever the thread's locale: to_chars never
  // uses a decimal comma. Right-aligned in a field of 6.
  char buf[400];
  // The largest double has 309 digits before the point; with sign, point and three decimals that
  // makes 314, which fits buf. For 3.14159 the result is "3.142", 5 characters, so one space is
  // put in front.
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 3);
  int n = static_cast<int>(res.ptr - buf);
  char out[408];
  int pad = n < 6 ? 6 - n : 0;
  std::memset(out, ' ', static_cast<size_t>(pad));
  std::memcpy(out + pad, buf, static_cast<size_t>(n));
  rep = Salloc(rep, out, pad + n, 0);
}

String::~String() { Sfree(rep); }

String& String::operator=(const String& y) {
  rep = Scopy(rep, y.rep);
  return *this;
}

String& String::operator=(String&& y) noexcept {
  // Without this test a self-move would free the block and then keep pointing at it.
  if (this != &y) {
    Sfree(rep);
    rep = y.rep;
    y.rep = &_nilStrRep;
  }
  return *this;
}

String& String::operator=(const SubString& y) {
  if (y.length() == 0) {
    rep = Sempty(rep);
    return *this;
  }
  // y may be a view of this same string. It is then no longer than the capacity, so the block is
  // reused and memmove slides the range to the front: assigning the part of "abcdef" from position
  // 2 leaves "cdef".
  rep = Salloc(rep, y.chars(), static_cast<int>(y.length()), static_cast<int>(y.length()));
  return *this;
}

String& String::operator=(const char* t) {
  // Measured before anything is written, because t may point into this string's own text.
  int n = cstrLength(t, -1);
  if (n == 0) {
    rep = Sempty(rep);
    return *this;
  }
  rep = Salloc(rep, t, n, n);
  return *this;
}

String& String::operator=(char c) {
  rep = Salloc(rep, &c, 1, 1);
  return *this;
}

// ---------------------------------------------------------------------------
// Concatenation in place

String& String::operator+=(const String& y) {
  // Passing the string's own characters as the first piece is what lets Scat append in place. The
  // same pattern serves the other overloads.
  rep = Scat(rep, rep->s, static_cast<int>(rep->len), y.rep->s, static_cast<int>(y.rep->len));
  return *this;
}
String& String::operator+=(const SubString& y) {
  rep = Scat(rep, rep->s, static_cast<int>(rep->len), y.chars(), static_cast<int>(y.length()));
  return *this;
}
String& String::operator+=(const char* t) {
  rep = Scat(rep, rep->s, static_cast<int>(rep->len), t, -1);
  return *this;
}
String& String::operator+=(char c) {
  rep = Scat(rep, rep->s, static_cast<int>(rep->len), &c, 1);
  return *this;
}

String& String::prepend(const String& y) {
  rep = Sprepend(rep, y.rep->s, static_cast<int>(y.rep->len));
  return *this;
}
String& String::prepend(const SubString& y) {
  rep = Sprepend(rep, y.chars(), static_cast<int>(y.length()));
  return *this;
}
String& String::prepend(const char* t) {
  rep = Sprepend(rep, t, -1);
  return *this;
}
String& String::prepend(char c) {
  // c is a by-value copy, so its address lies outside the block even when the caller passed one of
  // this string's characters.
  rep = Sprepend(rep, &c, 1);
  return *this;
}

// ---------------------------------------------------------------------------
// Access

void String::error(const char*) const {}

// A bad index yields the per-thread dummy, reset to 0 on each such access, so a write through the
// result leaves the text unchanged and an earlier stray write is not read back.
char& String::operator[](int i) {
  if (i < 0 || static_cast<uint32_t>(i) >= rep->len) {
    error("invalid index");
    tDummyChar = 0;
    return tDummyChar;
  }
  return rep->s[i];
}

const char& String::operator[](int i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= rep->len) {
    error("invalid index");
    tDummyChar = 0;
    return tDummyChar;
  }
  return rep->s[i];
}

char String::elem(int i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= rep->len) {
    error("invalid index");
    return 0;
  }
  return rep->s[i];
}

char String::firstchar() const {
  if (rep->len == 0) {
    error("invalid index");
    return 0;
  }
  return rep->s[0];
}

char String::lastchar() const {
  if (rep->len == 0) {
    error("invalid index");
    return 0;
  }
  return rep->s[rep->len - 1];
}

// Reserves capacity without changing the text; a request that already fits is ignored. Reserving
// 80 gives 118, because 90 bytes round up to a block of 128.
void String::alloc(int n) {
  if (n <= 0) return;
  uint32_t old = rep->len;
  if (!isNil(rep) && static_cast<uint32_t>(n) <= rep->sz) return;
  rep = Sresize(rep, static_cast<uint64_t>(n));
  // Sresize has set the length to n, so the real length and its NUL are put back.
  rep->len = old;
  rep->s[old] = 0;
}

// ---------------------------------------------------------------------------
// Search

int String::search(int start, int end, char c) const {
  // Finds c before position end, which is cut down to the length. A start of zero or more searches
  // forward from there; a negative start searches backward, with -1 meaning the last position
  // before end. In "abcabc" the letter 'a' is found at 0 from start 0 and at 3 from start -1. -1
  // means not found.
  if (end <= 0) return -1;
  if (static_cast<uint32_t>(end) > rep->len) end = static_cast<int>(rep->len);
  const char* s = rep->s;
  if (start >= 0) {
    if (start >= end) return -1;
    const void* p = std::memchr(s + start, c, static_cast<size_t>(end - start));
    return p ? static_cast<int>(static_cast<const char*>(p) - s) : -1;
  }
  int last = end + start;  // highest position the character may take
  if (last < 0) return -1;
  const void* p = memrchr(s, c, static_cast<size_t>(last) + 1);
  return p ? static_cast<int>(static_cast<const char*>(p) - s) : -1;
}

// The occurrence must lie wholly before end, and an empty or null pattern is not found. Backward
// example: "abc" in "abcabc" with start -1 gives first = 6 - 1 - 3 + 1 = 3, a match at 3; start -2
// gives first = 2, so the match is at 0.
int String::search(int start, int end, const char* t, int tlen) const {
  tlen = cstrLength(t, tlen);
  if (end <= 0 || tlen <= 0) return -1;
  if (static_cast<uint32_t>(end) > rep->len) end = static_cast<int>(rep->len);
  const char* s = rep->s;
  if (start >= 0) {
    if (start > end - tlen) return -1;
    const void* p = memmem(s + start, static_cast<size_t>(end - start), t, static_cast<size_t>(tlen));
    return p ? static_cast<int>(static_cast<const char*>(p) - s) : -1;
  }
  // Backwards: the occurrence whose last character lies at the highest
  // position <= end + start.
  int first = end + start - tlen + 1;
  if (first > end - tlen) first = end - tlen;
  const char c0 = t[0];
  // memrchr jumps to the nearest earlier position holding the first pattern character, and memcmp
  // tests the whole pattern there. first does not exceed end - tlen, so the comparison stays
  // within the text.
  while (first >= 0) {
    const void* p = memrchr(s, c0, static_cast<size_t>(first) + 1);
    if (p == nullptr) return -1;
    first = static_cast<int>(static_cast<const char*>(p) - s);
    if (std::memcmp(s + first, t, static_cast<size_t>(tlen)) == 0) return first;
    --first;
  }
  return -1;
}

// Tests t at one place instead of searching, and returns tlen or -1. A negative start fixes where
// the piece ends: ".txt" against "abc.txt" with start -1 gives 7 - 1 - 4 + 1 = 3, a suffix test.
// With exact set, a start of zero or more requires t to reach up to end, and a negative one
// requires the piece to begin at 0.
int String::match(int start, int end, int exact, const char* t, int tlen) const {
  tlen = cstrLength(t, tlen);
  if (start < 0) {
    start = end + start - tlen + 1;
    if (start < 0 || (exact && start != 0)) return -1;
  } else if (exact && end - start != tlen) {
    return -1;
  }
  if (end == 0 || tlen == 0 || end - start < tlen || start >= end) return -1;
  // Unlike search, an end beyond the text fails here instead of being cut down.
  if (static_cast<uint32_t>(end) > rep->len) return -1;
  return std::memcmp(rep->s + start, t, static_cast<size_t>(tlen)) == 0 ? tlen : -1;
}

// The index overloads search the whole text and differ only in how the pattern is given; startpos
// keeps the sign convention of search.
int String::index(char c, int startpos) const { return search(startpos, static_cast<int>(length()), c); }
int String::index(const String& y, int startpos) const {
  return search(startpos, static_cast<int>(length()), y.chars(), static_cast<int>(y.length()));
}
int String::index(const SubString& y, int startpos) const {
  return search(startpos, static_cast<int>(length()), y.chars(), static_cast<int>(y.length()));
}
int String::index(const char* t, int startpos) const { return search(startpos, static_cast<int>(length()), t); }

// Without a position, these overloads look for the pattern anywhere; an empty pattern is reported
// as not contained.
int String::contains(char c) const { return search(0, static_cast<int>(length()), c) >= 0; }
int String::contains(const String& y) const { return index(y, 0) >= 0; }
int String::contains(const SubString& y) const { return index(y, 0) >= 0; }
int String::contains(const char* t) const { return index(t, 0) >= 0; }

// With a position, the text must match right there and may continue behind it; a negative position
// asks whether it ends there instead.
int String::contains(char c, int pos) const { return match(pos, static_cast<int>(length()), 0, &c, 1) >= 0; }
int String::contains(const String& y, int pos) const {
  return match(pos, static_cast<int>(length()), 0, y.chars(), static_cast<int>(y.length())) >= 0;
}
int String::contains(const SubString& y, int pos) const {
  return match(pos, static_cast<int>(length()), 0, y.chars(), static_cast<int>(y.length())) >= 0;
}
int String::contains(const char* t, int pos) const { return match(pos, static_cast<int>(length()), 0, t) >= 0; }

// Exact variant: from pos of zero or more, the pattern has to cover the rest of the string, so
// "txt" matches "a.txt" at 2 while "tx" does not.
int String::matches(char c, int pos) const { return match(pos, static_cast<int>(length()), 1, &c, 1) >= 0; }
int String::matches(const String& y, int pos) const {
  return match(pos, static_cast<int>(length()), 1, y.chars(), static_cast<int>(y.length())) >= 0;
}
int String::matches(const SubString& y, int pos) const {
  return match(pos, static_cast<int>(length()), 1, y.chars(), static_cast<int>(y.length())) >= 0;
}
int String::matches(const char* t, int pos) const { return match(pos, static_cast<int>(length()), 1, t) >= 0; }

namespace {
// Counts the positions of s at which t occurs; overlapping ones count.
int countOccurrences(const char* s, uint32_t n, const char* t, int tlen) {
  // An empty pattern counts as 0; searching for it would succeed at each position.
  if (tlen <= 0 || static_cast<uint32_t>(tlen) > n) return 0;
  int count = 0;
  const char* p = s;
  const char* end = s + n;
  while (static_cast<size_t>(end - p) >= static_cast<size_t>(tlen)) {
    const void* q = memmem(p, static_cast<size_t>(end - p), t, static_cast<size_t>(tlen));
    if (q == nullptr) break;
    ++count;
    // Moves on by one character rather than by tlen, which is what lets overlaps count: "aa"
    // occurs twice in "aaa".
    p = static_cast<const char*>(q) + 1;
  }
  return count;
}
}  // namespace

int String::freq(char c) const { return countOccurrences(rep->s, rep->len, &c, 1); }
int String::freq(const String& y) const {
  return countOccurrences(rep->s, rep->len, y.chars(), static_cast<int>(y.length()));
}
int String::freq(const SubString& y) const {
  return countOccurrences(rep->s, rep->len, y.chars(), static_cast<int>(y.length()));
}
int String::freq(const char* t) const { return countOccurrences(rep->s, rep->len, t, cstrLength(t, -1)); }

// ---------------------------------------------------------------------------
// Substrings

SubString String::_substr(int first, int len) {
  // The sum is taken in 64 bits, since two large int values could overflow. A refused range
  // becomes an empty view on the shared empty string, and assigning to that view does nothing.
  if (first < 0 || len < 0 || int64_t(first) + int64_t(len) > int64_t(length())) return SubString(_nilString, 0, 0);
  return SubString(*this, static_cast<uint32_t>(first), static_cast<uint32_t>(len));
}

SubString String::operator()(int first, int len) { return _substr(first, len); }
SubString String::at(int first, int len) { return _substr(first, len); }
SubString String::before(int pos) { return _substr(0, pos); }
// pos + 1 would overflow for the largest int, so a length of -1 is passed to get the refused view.
SubString String::through(int pos) { return pos == INT32_MAX ? _substr(0, -1) : _substr(0, pos + 1); }
SubString String::from(int pos) { return _substr(pos, static_cast<int>(length()) - pos); }
SubString String::after(int pos) {
  // Same guard as in through, here with a start of -1 to force the refusal.
  if (pos == INT32_MAX) return _substr(-1, 0);
  return _substr(pos + 1, static_cast<int>(length()) - (pos + 1));
}

// The const overloads reuse the mutable ones and return a const SubString, so its non-const
// operators cannot be applied to the result.
const SubString String::operator()(int first, int len) const { return const_cast<String*>(this)->_substr(first, len); }
const SubString String::at(int first, int len) const { return const_cast<String*>(this)->_substr(first, len); }
const SubString String::before(int pos) const { return const_cast<String*>(this)->before(pos); }
const SubString String::through(int pos) const { return const_cast<String*>(this)->through(pos); }
const SubString String::from(int pos) const { return const_cast<String*>(this)->from(pos); }
const SubString String::after(int pos) const { return const_cast<String*>(this)->after(pos); }

// mode: 0 at, 1 before, 2 through, 3 from, 4 after.
SubString String::foundSub(int first, int xlen, int mode) {
  // A search that failed arrives as -1 and gives the view that ignores assignment. For "=" in
  // "key=value", first is 3 and xlen is 1: at gives "=", before "key", through "key=", from
  // "=value" and after "value".
  if (first < 0) return SubString(_nilString, 0, 0);
  const int n = static_cast<int>(length());
  switch (mode) {
    case 0: return _substr(first, xlen);
    case 1: return _substr(0, first);
    case 2: return _substr(0, first + xlen);
    case 3: return _substr(first, n - first);
    default: return _substr(first + xlen, n - (first + xlen));
  }
}

// Generates four mutable and four const overloads for one name. They run index for the pattern and
// hand the position, the pattern length and MODE to foundSub, so a negative startpos searches
// backward here too.
#define VX_STRING_FIND_SUBSTR(NAME, MODE)                                                                           \
  SubString String::NAME(char c, int startpos) { return foundSub(index(c, startpos), 1, MODE); }                    \
  SubString String::NAME(const String& y, int startpos) {                                                           \
    return foundSub(index(y, startpos), static_cast<int>(y.length()), MODE);                                        \
  }                                                                                                                 \
  SubString String::NAME(const SubString& y, int startpos) {                                                        \
    return foundSub(index(y, startpos), static_cast<int>(y.length()), MODE);                                        \
  }                                                                                                                 \
  SubString String::NAME(const char* t, int startpos) {                                                             \
    return foundSub(index(t, startpos), cstrLength(t, -1), MODE);                                                   \
  }                                                                                                                 \
  const SubString String::NAME(char c, int startpos) const { return const_cast<String*>(this)->NAME(c, startpos); } \
  const SubString String::NAME(const String& y, int startpos) const {                                               \
    return const_cast<String*>(this)->NAME(y, startpos);                                                            \
  }                                                                                                                 \
  const SubString String::NAME(const SubString& y, int startpos) const {                                            \
    return const_cast<String*>(this)->NAME(y, startpos);                                                            \
  }                                                                                                                 \
  const SubString String::NAME(const char* t, int startpos) const {                                                 \
    return const_cast<String*>(this)->NAME(t, startpos);                                                            \
  }
VX_STRING_FIND_SUBSTR(at, 0)
VX_STRING_FIND_SUBSTR(before, 1)
VX_STRING_FIND_SUBSTR(through, 2)
VX_STRING_FIND_SUBSTR(from, 3)
VX_STRING_FIND_SUBSTR(after, 4)
#undef VX_STRING_FIND_SUBSTR

// ---------------------------------------------------------------------------
// SubString

const char* SubString::chars() const { return S.rep->s + pos; }

// Searching stops at the end of the view, so an occurrence that reaches beyond pos + len does not
// count.
int SubString::contains(char c) const { return S.search(static_cast<int>(pos), static_cast<int>(pos + len), c) >= 0; }
int SubString::contains(const String& y) const {
  return S.search(static_cast<int>(pos), static_cast<int>(pos + len), y.chars(), static_cast<int>(y.length())) >= 0;
}
int SubString::contains(const SubString& y) const {
  return S.search(static_cast<int>(pos), static_cast<int>(pos + len), y.chars(), static_cast<int>(y.length())) >= 0;
}
int SubString::contains(const char* t) const {
  return S.search(static_cast<int>(pos), static_cast<int>(pos + len), t) >= 0;
}

// A view on an empty string fails this test, which covers the refused views as well.
int SubString::OK() const { return S.length() > 0 && uint64_t(pos) + uint64_t(len) <= uint64_t(S.length()); }

// Replaces the viewed range of the underlying string by ylen characters. The view's own pos and
// len stay as they were, so after a replacement of another length it no longer describes the
// inserted text.
void SubString::assign(const StrRep* ysrc, const char* ys, int ylen) {
  if (&S == &_nilString) return;
  ylen = cstrLength(ys, ylen);
  StrRep* targ = S.rep;
  // The view may have gone stale (the string shrank); never write outside it.
  if (uint64_t(pos) + uint64_t(len) > targ->len) return;
  const uint64_t newlen = uint64_t(targ->len) - len + uint64_t(ylen);
  // Putting nothing into a nil string leaves it on the shared block.
  if (isNil(targ) && newlen == 0) return;
  // A new block is built when the new text comes from the same string, as moving the tail could
  // overwrite it, or when newlen reaches the capacity. Nil has capacity 0 and so ends up here,
  // which keeps the shared block unwritten.
  if (ysrc == targ || inside(targ, ys) || newlen >= targ->sz) {
    StrRep* rep = Snew(newlen);
    std::memcpy(rep->s, targ->s, pos);
    if (ylen > 0) std::memcpy(rep->s + pos, ys, static_cast<size_t>(ylen));
    std::memcpy(rep->s + pos + ylen, targ->s + pos + len, targ->len - (pos + len));
    rep->s[newlen] = 0;
    rep->len = static_cast<uint32_t>(newlen);
    // The old block is freed only now, because ys may point into it.
    Sfree(targ);
    S.rep = rep;
    return;
  }
  // The tail moves with its NUL before the new text goes in. Replacing "ell" in "hello" by "i"
  // moves "o" and the NUL to offset 2 and gives "hio". With equal lengths the tail is already in
  // place.
  if (static_cast<uint32_t>(ylen) != len)
    std::memmove(targ->s + pos + ylen, targ->s + pos + len, targ->len - (pos + len) + 1u);
  if (ylen > 0) std::memcpy(targ->s + pos, ys, static_cast<size_t>(ylen));
  targ->len = static_cast<uint32_t>(newlen);
}

SubString& SubString::operator=(const String& y) {
  assign(y.rep, y.chars(), static_cast<int>(y.length()));
  return *this;
}
// Passing the representation of the source lets assign recognize two views of one string, whose
// ranges may overlap.
SubString& SubString::operator=(const SubString& y) {
  assign(y.S.rep, y.chars(), static_cast<int>(y.len));
  return *this;
}
SubString& SubString::operator=(const char* t) {
  assign(nullptr, t);
  return *this;
}
SubString& SubString::operator=(char c) {
  assign(nullptr, &c, 1);
  return *this;
}

// ---------------------------------------------------------------------------
// Editing

void String::reverse() { rep = Sreverse(rep, rep); }
// With source and destination the same representation, these edits change the characters in place
// and allocate nothing.
void String::upcase() { rep = Supcase(rep, rep); }
void String::downcase() { rep = Sdowncase(rep, rep); }
void String::capitalize() { rep = Scapitalize(rep, rep); }

// Replaces each non-overlapping match from left to right and returns how many there were. A null
// replacement has length 0 and deletes the matches. "a-b-c" with "-" replaced by "--" becomes
// "a--b--c" and returns 2.
int String::_gsub(const char* pat, int plen, const char* repl, int rlen) {
  plen = cstrLength(pat, plen);
  rlen = cstrLength(repl, rlen);
  const int sl = static_cast<int>(length());
  if (sl == 0 || plen <= 0 || plen > sl) return 0;
  // The work block is separate, so pattern or replacement may lie inside
  // this string; inserted text is never searched again.
  StrRep* work = &_nilStrRep;
  uint64_t wlen = 0;
  int pos = 0;
  int nmatches = 0;
  try {
    while (pos <= sl - plen) {
      int p = search(pos, sl, pat, plen);
      if (p < 0) break;
      const uint64_t need = wlen + uint64_t(p - pos) + uint64_t(rlen);
      // The length of work equals wlen at this point, so a growing block carries over exactly what
      // has been built so far.
      work = Sresize(work, need);
      std::memcpy(work->s + wlen, rep->s + pos, static_cast<size_t>(p - pos));
      if (rlen > 0) std::memcpy(work->s + wlen + (p - pos), repl, static_cast<size_t>(rlen));
      wlen = need;
      pos = p + plen;
      ++nmatches;
    }
    // work has not been allocated yet in this case, so there is nothing to release and the string
    // is untouched.
    if (nmatches == 0) return 0;
    const uint64_t need = wlen + uint64_t(sl - pos);
    // Even if the result is empty, work is a real block after the first match, so the NUL below is
    // not written into the shared one.
    work = Sresize(work, need);
    std::memcpy(work->s + wlen, rep->s + pos, static_cast<size_t>(sl - pos));
    work->s[need] = 0;
  } catch (...) {
    // Snew may throw on length or memory. The string itself is changed only after the loop, so it
    // still holds the old text when the exception leaves.
    Sfree(work);
    throw;
  }
  // Keeps the string's own block, and with it the capacity, if the result fits; otherwise work
  // becomes the string's block. pat and repl may point into the old block, so they must not be
  // used after this.
  if (!isNil(rep) && rep->sz >= work->len) {
    std::memcpy(rep->s, work->s, work->len + 1u);
    rep->len = work->len;
    Sfree(work);
  } else {
    Sfree(rep);
    rep = work;
  }
  return nmatches;
}

int String::gsub(const String& pat, const String& repl) {
  return _gsub(pat.chars(), static_cast<int>(pat.length()), repl.chars(), static_cast<int>(repl.length()));
}
int String::gsub(const SubString& pat, const String& repl) {
  return _gsub(pat.chars(), static_cast<int>(pat.length()), repl.chars(), static_cast<int>(repl.length()));
}
int String::gsub(const char* pat, const String& repl) {
  return _gsub(pat, -1, repl.chars(), static_cast<int>(repl.length()));
}
int String::gsub(const char* pat, const char* repl) { return _gsub(pat, -1, repl, -1); }

// Removes len characters and returns whether it did; a range not wholly inside the text changes
// nothing. Removing 2 at position 1 from "abcdef" moves "def" and its NUL, 4 bytes, and leaves
// "adef". The capacity stays.
bool String::del(int pos, int len) {
  if (pos < 0 || len <= 0 || int64_t(pos) + int64_t(len) > int64_t(length())) return false;
  std::memmove(rep->s + pos, rep->s + pos + len, rep->len - static_cast<uint32_t>(pos + len) + 1u);
  rep->len -= static_cast<uint32_t>(len);
  return true;
}
// An index of -1 for a missing pattern is refused by the range check in del, which then returns
// false. Only the one occurrence found is removed.
bool String::del(char c, int startpos) { return del(index(c, startpos), 1); }
bool String::del(const String& y, int startpos) { return del(index(y, startpos), static_cast<int>(y.length())); }
bool String::del(const SubString& y, int startpos) { return del(index(y, startpos), static_cast<int>(y.length())); }
bool String::del(const char* t, int startpos) { return del(index(t, startpos), cstrLength(t, -1)); }

// ---------------------------------------------------------------------------
// Comparison

int compare(const String& x, const String& y) {
  // Stops at the first NUL in either text, so characters behind an embedded NUL do not take part;
  // the overloads for views go by length instead. The result's sign gives the order.
  const char* a = x.chars();
  const char* b = y.chars();
  for (;;) {
    int d = sbyte(*a) - sbyte(*b);
    if (d != 0 || *a == 0) return d;
    ++a;
    ++b;
  }
}

int compare(const String& x, const char* y) {
  // Null ranks like an empty text: equal to an empty string and below others.
  if (y == nullptr) return x.empty() ? 0 : 1;
  const char* a = x.chars();
  for (;;) {
    int d = sbyte(*a) - sbyte(*y);
    if (d != 0 || *a == 0) return d;
    ++a;
    ++y;
  }
}

namespace {
int compareRanges(const char* a, unsigned alen, const char* b, unsigned blen) {
  const unsigned n = alen < blen ? alen : blen;
  for (unsigned i = 0; i < n; ++i) {
    int d = sbyte(a[i]) - sbyte(b[i]);
    if (d != 0) return d;
  }
  // When one range is the start of the other, the shorter sorts first. Lengths stay below 2^31, so
  // the difference fits int.
  return static_cast<int>(static_cast<int64_t>(alen) - static_cast<int64_t>(blen));
}
}  // namespace

int compare(const String& x, const SubString& y) { return compareRanges(x.chars(), x.length(), y.chars(), y.length()); }
int compare(const SubString& x, const String& y) { return compareRanges(x.chars(), x.length(), y.chars(), y.length()); }
int compare(const SubString& x, const SubString& y) {
  return compareRanges(x.chars(), x.length(), y.chars(), y.length());
}

// y is not read beyond its NUL, because a difference or the check in the loop returns there. The
// view "abc" against "abcd" passes the loop, finds 'd' at y[3] and gives -1.
int compare(const SubString& x, const char* y) {
  const unsigned n = x.length();
  if (y == nullptr) return static_cast<int>(n);
  const char* a = x.chars();
  for (unsigned i = 0; i < n; ++i) {
    int d = sbyte(a[i]) - sbyte(y[i]);
    if (d != 0) return d;
    if (y[i] == 0) return 1;  // an embedded NUL met the end of y: x is longer
  }
  return y[n] != 0 ? -1 : 0;
}

// Ignores the case of ASCII letters only. Lengths decide when the common part agrees, so "ABC"
// against "abcd" gives -1, and an embedded NUL is compared like other characters.
int fcompare(const String& x, const String& y) {
  const char* a = x.chars();
  const char* b = y.chars();
  const unsigned alen = x.length();
  const unsigned blen = y.length();
  const unsigned n = alen < blen ? alen : blen;
  for (unsigned i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      int d = sbyte(toUpper(a[i])) - sbyte(toUpper(b[i]));
      if (d != 0) return d;
    }
  }
  return static_cast<int>(static_cast<int64_t>(alen) - static_cast<int64_t>(blen));
}

// ---------------------------------------------------------------------------
// Concatenation

namespace {
inline uint64_t lenOf(const String& x) { return x.length(); }
inline uint64_t lenOf(const SubString& x) { return x.length(); }
inline uint64_t lenOf(const char* t) { return t ? std::strlen(t) : 0; }
inline uint64_t lenOf(char) { return 1; }

// One allocation: reserve the total, then append in place.
template <class A, class B>
String cat2(const A& a, const B& b) {
  const uint64_t total = lenOf(a) + lenOf(b);
  // Checked before the cast to int, which could turn a larger total into a negative number that
  // alloc ignores.
  if (total > kMaxLength) throw std::length_error("String: text too long");
  String r;
  // With the room reserved, both appends below find enough capacity and stay in the same block.
  r.alloc(static_cast<int>(total));
  r += a;
  r += b;
  return r;
}
}  // namespace

String operator+(const String& x, const String& y) { return cat2(x, y); }
String operator+(const String& x, const SubString& y) { return cat2(x, y); }
String operator+(const String& x, const char* y) { return cat2(x, y); }
String operator+(const String& x, char y) { return cat2(x, y); }
String operator+(const SubString& x, const String& y) { return cat2(x, y); }
String operator+(const SubString& x, const SubString& y) { return cat2(x, y); }
String operator+(const SubString& x, const char* y) { return cat2(x, y); }
String operator+(const SubString& x, char y) { return cat2(x, y); }
String operator+(const char* x, const String& y) { return cat2(x, y); }
String operator+(const char* x, const SubString& y) { return cat2(x, y); }
String operator+(char x, const String& y) { return cat2(x, y); }

// Uses unformatted output, so embedded NULs are written and a field width or fill set on the
// stream has no effect.
std::ostream& operator<<(std::ostream& os, const String& x) {
  return os.write(x.chars(), static_cast<std::streamsize>(x.length()));
}
std::ostream& operator<<(std::ostream& os, const SubString& x) {
  return os.write(x.chars(), static_cast<std::streamsize>(x.length()));
}

// ---------------------------------------------------------------------------
// Other free functions

int readline(std::istream& s, String& x, char terminator, int discard) {
  // Reads up to the terminator and returns the number of characters stored. With discard, the
  // terminator is consumed but neither stored nor counted, so an empty line returns 0 just as end
  // of input does; the stream's eofbit tells them apart.
  x = "";
  std::streambuf* sb = s.rdbuf();
  if (!s.good() || sb == nullptr) {
    if (sb == nullptr) s.setstate(std::ios::badbit);
    return 0;
  }
  x.alloc(80);
  int stored = 0;
  for (;;) {
    const int ch = sb->sbumpc();
    // Tested before narrowing to char, since a byte 0xFF cast to char could look like the end of
    // input.
    if (ch == std::char_traits<char>::eof()) {
      s.setstate(std::ios::eofbit);
      break;
    }
    const char c = static_cast<char>(ch);
    // Readers accept CRLF: a CR just before the line feed is dropped.
    if (c == '\r' && terminator == '\n' && sb->sgetc() == '\n') continue;
    if (c == terminator && discard) break;
    x += c;
    ++stored;
    if (c == terminator) break;
  }
  return stored;
}

// Cuts at each occurrence of sep, keeping empty pieces in the middle: "a,b,,c" gives "a", "b", ""
// and "c". A separator at the very end adds no empty piece, so "a," gives 1. Stops after n pieces
// and leaves the rest of the text out.
int split(const String& src, String results[], int n, const String& sep) {
  const String x = src;  // the results may include src itself
  const int xlen = static_cast<int>(x.length());
  const int seplen = static_cast<int>(sep.length());
  // Copied for the same reason as src: storing a piece could overwrite the separator.
  const String sepCopy = sep;
  int i = 0;
  int pos = 0;
  while (i < n && pos < xlen) {
    int p = x.index(sepCopy, pos);
    // The last piece runs to the end. An empty separator is not found either, so the whole text
    // becomes one piece.
    if (p < 0) p = xlen;
    results[i++] = x.at(pos, p - pos);
    pos = p + (p < xlen ? seplen : 0);
  }
  return i;
}

namespace {
// Calls emit(start, length) for every token of src; stops when emit returns false.
template <class Emit>
void forEachToken(const String& src, const String& delims, Emit emit) {
  // One flag per byte value. The table is complete before the first emit, so the results may
  // overwrite delims. The cast to unsigned char keeps bytes from 0x80 up from becoming negative
  // indexes.
  bool isDelim[256] = {};
  for (unsigned i = 0; i < delims.length(); ++i) isDelim[static_cast<unsigned char>(delims.chars()[i])] = true;
  const char* s = src.chars();
  const unsigned n = src.length();
  unsigned i = 0;
  while (i < n) {
    while (i < n && isDelim[static_cast<unsigned char>(s[i])]) ++i;
    // Only delimiters were left. Runs of them are skipped as a whole, so unlike split no empty
    // token arises: "a,,b" gives two.
    if (i >= n) break;
    unsigned start = i;
    while (i < n && !isDelim[static_cast<unsigned char>(s[i])]) ++i;
    if (!emit(static_cast<int>(start), static_cast<int>(i - start))) break;
  }
}
}  // namespace

int tokenize(const String& src, String results[], int n, const String& delims) {
  // The callback stores first and compares afterwards, so it must not run when there is no room at
  // all.
  if (n <= 0) return 0;
  const String x = src;  // the results may include src itself
  int count = 0;
  forEachToken(x, delims, [&](int start, int len) {
    results[count++] = x.at(start, len);
    return count < n;
  });
  return count;
}

// Appends behind what the vector already holds, and the returned size includes those earlier
// entries.
uint64_t tokenize(const String& src, std::vector<String>& results, const String& delims) {
  const String x = src;  // src may live inside the vector
  forEachToken(x, delims, [&](int start, int len) {
    results.emplace_back(x.at(start, len));
    return true;
  });
  return results.size();
}

String join(const String src[], int n, const String& sep) {
  String r;
  if (n < 1) return r;
  // n texts need n - 1 separators. The total is built in 64 bits and checked before the cast, then
  // reserved so that the appends do not reallocate.
  uint64_t total = uint64_t(sep.length()) * uint64_t(n - 1);
  for (int i = 0; i < n; ++i) total += src[i].length();
  if (total > kMaxLength) throw std::length_error("String: text too long");
  r.alloc(static_cast<int>(total));
  for (int i = 0; i < n; ++i) {
    if (i > 0) r += sep;
    r += src[i];
  }
  return r;
}

String replicate(char c, int n) {
  String r;
  // Zero or negative counts give the empty string; a negative one must not reach alloc, which
  // would ignore it.
  if (n <= 0) return r;
  r.alloc(n);
  for (int i = 0; i < n; ++i) r += c;
  return r;
}

String replicate(const String& y, int n) {
  String r;
  // An empty y returns early, so a huge n does not run a loop that adds nothing.
  if (n <= 0 || y.empty()) return r;
  const uint64_t total = uint64_t(y.length()) * uint64_t(n);
  if (total > kMaxLength) throw std::length_error("String: text too long");
  r.alloc(static_cast<int>(total));
  for (int i = 0; i < n; ++i) r += y;
  return r;
}

// Compares from startpos in both texts and returns the agreeing part from there on. "foobar" and
// "foobaz" from 0 agree for 5 characters, giving "fooba". A startpos outside either text gives an
// empty string.
String common_prefix(const String& x, const String& y, int startpos) {
  if (startpos < 0 || static_cast<unsigned>(startpos) >= x.length() || static_cast<unsigned>(startpos) >= y.length())
    return String();
  const char* a = x.chars() + startpos;
  const char* b = y.chars() + startpos;
  const unsigned limit = std::min(x.length(), y.length()) - static_cast<unsigned>(startpos);
  unsigned n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return String(x.at(startpos, static_cast<int>(n)));
}

// startpos is negative and counts from the end, with -1 the last character of both texts.
// "report.txt" and "notes.txt" then start at 9 and 8 and agree for 4 characters, so the result is
// taken at 9 - 4 + 1 = 6: ".txt".
String common_suffix(const String& x, const String& y, int startpos) {
  const int64_t xe = int64_t(x.length()) + startpos;  // last position compared in x
  const int64_t ye = int64_t(y.length()) + startpos;
  // A startpos of zero or more ends here as well, because it points past the last character.
  if (xe < 0 || ye < 0 || xe >= int64_t(x.length()) || ye >= int64_t(y.length())) return String();
  const char* a = x.chars();
  const char* b = y.chars();
  int64_t n = 0;
  while (n <= xe && n <= ye && a[xe - n] == b[ye - n]) ++n;
  return String(x.at(static_cast<int>(xe - n + 1), static_cast<int>(n)));
}

// Fills the placeholders in five passes, %1 first and %5 last, and returns the number of
// replacements. A later pass searches the whole text, so a %2 brought in by the first argument is
// replaced by the second. An argument without a placeholder is ignored.
int Sprintf(String& out, const char* format, const String& a1, const String& a2, const String& a3, const String& a4,
            const String& a5) {
  // Work on a copy: out may be one of the arguments or hold the format.
  String res(format);
  const String* args[5] = {&a1, &a2, &a3, &a4, &a5};
  int count = 0;
  for (int i = 0; i < 5; ++i) {
    const char placeholder[3] = {'%', static_cast<char>('1' + i), 0};
    const String& arg = *args[i];
    // Search from the beginning; after a replacement continue behind the
    // inserted text, so an argument holding its own placeholder cannot loop.
    int from = 0;
    for (;;) {
      int p = res.index(placeholder, from);
      if (p < 0) break;
      int end = p + 3;
      if (end > static_cast<int>(res.length())) end = static_cast<int>(res.length());
      // The right side is built completely in new strings before res changes, since both views
      // read from res.
      res = res.before(p) + arg + res.from(end);
      from = p + static_cast<int>(arg.length());
      ++count;
    }
  }
  // Assigned last, after the arguments have been read for the final time, because out may be one
  // of them.
  out = res;
  return count;
}

int String::Sprintf(String& out, const char* format, const String& a1, const String& a2, const String& a3,
                    const String& a4, const String& a5) {
  // The leading :: selects the free function; without it the member would call itself.
  return ::Sprintf(out, format, a1, a2, a3, a4, a5);
}
