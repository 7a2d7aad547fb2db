#pragma once
// The system's own 8-bit text class.
//
// A String owns one separately allocated representation (StrRep) and never
// shares it; a SubString is a light view of a range of one String through
// which ranges are read, searched and replaced. Text is handled as bytes;
// by convention it holds UTF-8 (see TextConversion.h).
//
// Lengths, capacities and positions are 32-bit. Positions are passed as int:
// a negative start position searches backwards from the end (-1 = the last
// character), a negative length of a C string means "up to its NUL".

#include <cstdint>
#include <iosfwd>
#include <vector>

// One heap block: the header, then `sz` characters, the NUL and one spare
// byte. The characters always form a C string.
struct StrRep {
  uint32_t len;  // characters in use
  uint32_t sz;   // characters that fit without reallocation
  char s[1];     // len characters followed by a NUL (the block is longer)
};

// The shared empty representation: never written, never freed.
extern StrRep _nilStrRep;

// Representation functions. Each returns the representation the caller
// must store from now on; the old one is reused or freed. A length below 0
// means the length of the C string (a null pointer has length 0).
StrRep* Salloc(StrRep* old, const char* src, int srclen, int newlen);
StrRep* Scopy(StrRep* old, const StrRep* src);
StrRep* Scat(StrRep* old, const char* s1, int l1, const char* s2, int l2);
StrRep* Scat(StrRep* old, const char* s1, int l1, const char* s2, int l2, const char* s3, int l3);
StrRep* Sprepend(StrRep* old, const char* t, int tlen);
// The transformed text of src, built in dest (in place when both are the same).
StrRep* Sreverse(const StrRep* src, StrRep* dest);
StrRep* Supcase(const StrRep* src, StrRep* dest);
StrRep* Sdowncase(const StrRep* src, StrRep* dest);
StrRep* Scapitalize(const StrRep* src, StrRep* dest);

class String;
class SubString;

// The empty string: a String on _nilStrRep. Never change it.
extern String _nilString;

// ---------------------------------------------------------------------------
// SubString: valid only while its String lives and is not reallocated.

class SubString {
  friend class String;

 public:
  SubString(const SubString& x) = default;

  // Assignment replaces the viewed range inside its string by the new text.
  // A view bound to nothing ignores it.
  SubString& operator=(const String& y);
  SubString& operator=(const SubString& y);
  SubString& operator=(const char* t);
  SubString& operator=(char c);

  unsigned length() const { return len; }
  int empty() const { return len == 0; }
  // Pointer to the first viewed character; the range is not NUL-terminated.
  const char* chars() const;

  // Searches only inside the viewed range.
  int contains(char c) const;
  int contains(const String& y) const;
  int contains(const SubString& y) const;
  int contains(const char* t) const;

  // Nonzero when the view's string is non-empty and the range lies within it.
  int OK() const;

 protected:
  SubString(String& x, uint32_t first, uint32_t l) : S(x), pos(first), len(l) {}
  void assign(const StrRep* ysrc, const char* ys, int ylen = -1);

  String& S;     // the viewed string
  uint32_t pos;  // first viewed character
  uint32_t len;  // number of viewed characters
};

// ---------------------------------------------------------------------------

class String {
  friend class SubString;

 public:
  constexpr String() : rep(&_nilStrRep) {}
  String(const String& x);
  String(String&& x) noexcept;
  String(const SubString& x);
  String(const char* t);
  // The first n bytes of t (stopping at its NUL); n below 0: the whole C string.
  String(const char* t, int n);
  String(char c);
  String(int n);     // printed with "%d"
  String(double d);  // printed with "%6.3f", always with a decimal point
  virtual ~String();

  String& operator=(const String& y);
  String& operator=(String&& y) noexcept;
  String& operator=(const SubString& y);
  String& operator=(const char* t);
  String& operator=(char c);

  // Concatenation in place.
  String& operator+=(const String& y);
  String& operator+=(const SubString& y);
  String& operator+=(const char* t);
  String& operator+=(char c);

  String& prepend(const String& y);
  String& prepend(const SubString& y);
  String& prepend(const char* t);
  String& prepend(char c);

  // Access.
  unsigned length() const { return rep->len; }
  int empty() const { return rep->len == 0; }
  unsigned allocation() const { return rep->sz; }
  const char* chars() const { return rep->s; }
  operator const char*() const { return rep->s; }
  // Out of range: reports through error() and yields a harmless dummy.
  char& operator[](int i);
  const char& operator[](int i) const;
  char elem(int i) const;
  char firstchar() const;
  char lastchar() const;
  // Ensures a capacity of at least n, keeping text and length.
  void alloc(int n);
  int OK() const { return 1; }
  // The class's error hook; does nothing.
  void error(const char* msg) const;

  // Search. index: position of x found from start (-1 from the end), or -1.
  int index(char c, int startpos = 0) const;
  int index(const String& y, int startpos = 0) const;
  int index(const SubString& y, int startpos = 0) const;
  int index(const char* t, int startpos = 0) const;

  // contains(x): x occurs anywhere. contains(x, pos): x occurs anchored at pos.
  int contains(char c) const;
  int contains(const String& y) const;
  int contains(const SubString& y) const;
  int contains(const char* t) const;
  int contains(char c, int pos) const;
  int contains(const String& y, int pos) const;
  int contains(const SubString& y, int pos) const;
  int contains(const char* t, int pos) const;

  // matches(x, pos): x matches exactly from pos to the end.
  int matches(char c, int pos = 0) const;
  int matches(const String& y, int pos = 0) const;
  int matches(const SubString& y, int pos = 0) const;
  int matches(const char* t, int pos = 0) const;

  // Number of positions at which x occurs (overlapping ones count).
  int freq(char c) const;
  int freq(const String& y) const;
  int freq(const SubString& y) const;
  int freq(const char* t) const;

  // Substrings by position.
  SubString operator()(int first, int len);
  SubString at(int first, int len);
  SubString before(int pos);
  SubString through(int pos);
  SubString from(int pos);
  SubString after(int pos);
  const SubString operator()(int first, int len) const;
  const SubString at(int first, int len) const;
  const SubString before(int pos) const;
  const SubString through(int pos) const;
  const SubString from(int pos) const;
  const SubString after(int pos) const;

  // Substrings around the occurrence of x that index(x, startpos) finds;
  // the empty substring bound to nothing when x does not occur.
  SubString at(char c, int startpos = 0);
  SubString at(const String& y, int startpos = 0);
  SubString at(const SubString& y, int startpos = 0);
  SubString at(const char* t, int startpos = 0);
  SubString before(char c, int startpos = 0);
  SubString before(const String& y, int startpos = 0);
  SubString before(const SubString& y, int startpos = 0);
  SubString before(const char* t, int startpos = 0);
  SubString through(char c, int startpos = 0);
  SubString through(const String& y, int startpos = 0);
  SubString through(const SubString& y, int startpos = 0);
  SubString through(const char* t, int startpos = 0);
  SubString from(char c, int startpos = 0);
  SubString from(const String& y, int startpos = 0);
  SubString from(const SubString& y, int startpos = 0);
  SubString from(const char* t, int startpos = 0);
  SubString after(char c, int startpos = 0);
  SubString after(const String& y, int startpos = 0);
  SubString after(const SubString& y, int startpos = 0);
  SubString after(const char* t, int startpos = 0);
  const SubString at(char c, int startpos = 0) const;
  const SubString at(const String& y, int startpos = 0) const;
  const SubString at(const SubString& y, int startpos = 0) const;
  const SubString at(const char* t, int startpos = 0) const;
  const SubString before(char c, int startpos = 0) const;
  const SubString before(const String& y, int startpos = 0) const;
  const SubString before(const SubString& y, int startpos = 0) const;
  const SubString before(const char* t, int startpos = 0) const;
  const SubString through(char c, int startpos = 0) const;
  const SubString through(const String& y, int startpos = 0) const;
  const SubString through(const SubString& y, int startpos = 0) const;
  const SubString through(const char* t, int startpos = 0) const;
  const SubString from(char c, int startpos = 0) const;
  const SubString from(const String& y, int startpos = 0) const;
  const SubString from(const SubString& y, int startpos = 0) const;
  const SubString from(const char* t, int startpos = 0) const;
  const SubString after(char c, int startpos = 0) const;
  const SubString after(const String& y, int startpos = 0) const;
  const SubString after(const SubString& y, int startpos = 0) const;
  const SubString after(const char* t, int startpos = 0) const;

  // Editing in place.
  void reverse();
  void upcase();
  void downcase();
  void capitalize();
  // Replace every occurrence of pat by repl; returns the number replaced.
  int gsub(const String& pat, const String& repl);
  int gsub(const SubString& pat, const String& repl);
  int gsub(const char* pat, const String& repl);
  int gsub(const char* pat, const char* repl);
  // Delete a range, or the occurrence of x that index(x, startpos) finds.
  bool del(int pos, int len);
  bool del(char c, int startpos = 0);
  bool del(const String& y, int startpos = 0);
  bool del(const SubString& y, int startpos = 0);
  bool del(const char* t, int startpos = 0);

  // Same as the free Sprintf below.
  static int Sprintf(String& out, const char* format, const String& a1 = _nilString, const String& a2 = _nilString,
                     const String& a3 = _nilString, const String& a4 = _nilString, const String& a5 = _nilString);

 protected:
  // Position of x between start and end (exclusive), backwards for a negative
  // start; -1 when not found.
  int search(int start, int end, char c) const;
  int search(int start, int end, const char* t, int tlen = -1) const;
  // Length of t when it matches at start (exact: and ends at end), else -1.
  int match(int start, int end, int exact, const char* t, int tlen = -1) const;
  SubString _substr(int first, int len);
  int _gsub(const char* pat, int plen, const char* repl, int rlen);

  StrRep* rep;

 private:
  SubString foundSub(int first, int xlen, int mode);
};

// ---------------------------------------------------------------------------
// Comparison: the sign tells the order, 0 means equal. Bytes compare as
// signed 8-bit values, so UTF-8 bytes sort before ASCII.

int compare(const String& x, const String& y);
int compare(const String& x, const char* y);
int compare(const String& x, const SubString& y);
int compare(const SubString& x, const String& y);
int compare(const SubString& x, const SubString& y);
int compare(const SubString& x, const char* y);
// Ignores the case of the ASCII letters.
int fcompare(const String& x, const String& y);

#define VX_STRING_COMPARE_OPS(X, Y, CMP)                \
  inline bool operator==(X x, Y y) { return CMP == 0; } \
  inline bool operator!=(X x, Y y) { return CMP != 0; } \
  inline bool operator<(X x, Y y) { return CMP < 0; }   \
  inline bool operator>(X x, Y y) { return CMP > 0; }   \
  inline bool operator<=(X x, Y y) { return CMP <= 0; } \
  inline bool operator>=(X x, Y y) { return CMP >= 0; }
VX_STRING_COMPARE_OPS(const String&, const String&, compare(x, y))
VX_STRING_COMPARE_OPS(const String&, const char*, compare(x, y))
VX_STRING_COMPARE_OPS(const String&, const SubString&, compare(x, y))
VX_STRING_COMPARE_OPS(const SubString&, const String&, compare(x, y))
VX_STRING_COMPARE_OPS(const SubString&, const SubString&, compare(x, y))
VX_STRING_COMPARE_OPS(const SubString&, const char*, compare(x, y))
VX_STRING_COMPARE_OPS(const char*, const String&, -compare(y, x))
VX_STRING_COMPARE_OPS(const char*, const SubString&, -compare(y, x))
#undef VX_STRING_COMPARE_OPS

// ---------------------------------------------------------------------------
// Concatenation: one allocation per result.

String operator+(const String& x, const String& y);
String operator+(const String& x, const SubString& y);
String operator+(const String& x, const char* y);
String operator+(const String& x, char y);
String operator+(const SubString& x, const String& y);
String operator+(const SubString& x, const SubString& y);
String operator+(const SubString& x, const char* y);
String operator+(const SubString& x, char y);
String operator+(const char* x, const String& y);
String operator+(const char* x, const SubString& y);
String operator+(char x, const String& y);

std::ostream& operator<<(std::ostream& os, const String& x);
std::ostream& operator<<(std::ostream& os, const SubString& x);

// ---------------------------------------------------------------------------
// Other free functions.

// Reads up to and including the terminator or the end of the stream; with a
// nonzero discard flag the terminator is not stored. With the terminator
// '\n' a CR just before it is dropped. At the end of the stream the
// end-of-file state is set. Returns the number of characters stored.
int readline(std::istream& s, String& x, char terminator = '\n', int discard = 1);

// Pieces of src between occurrences of the whole separator text (empty pieces
// kept, no trailing empty piece); at most n. Returns the number stored.
int split(const String& src, String results[], int n, const String& sep);

// Tokens of src between runs of any of the delimiter characters (no empty
// tokens). The array form stores at most n; the vector form appends all and
// returns the vector's size.
int tokenize(const String& src, String results[], int n, const String& delims);
uint64_t tokenize(const String& src, std::vector<String>& results, const String& delims);

// src[0] sep src[1] sep ... src[n-1]; empty for n below 1.
String join(const String src[], int n, const String& sep);
// n copies; empty for n <= 0.
String replicate(char c, int n);
String replicate(const String& y, int n);
// Longest run of equal bytes from startpos in both (forwards), or ending at
// length + startpos in each (backwards; -1 = the last characters).
String common_prefix(const String& x, const String& y, int startpos = 0);
String common_suffix(const String& x, const String& y, int startpos = -1);

// out becomes format with every "%i?" (i = 1..5; '%', the digit and one more
// character) replaced by ai. Returns the number of replacements.
int Sprintf(String& out, const char* format, const String& a1 = _nilString, const String& a2 = _nilString,
            const String& a3 = _nilString, const String& a4 = _nilString, const String& a5 = _nilString);

// Capitalizes every word of s in place (see String::capitalize).
void Scapitalize(String& s);
