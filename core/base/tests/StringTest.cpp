/*
 * Pins the exact results of String, SubString and the free functions around them, mostly through a
 * table whose rows run an operation and print its outcome as one text. The tests after the table
 * look at what printed text can't show: block capacities, whether a block is kept or replaced, and
 * ownership after copy and move. Several cases pass a string, or a view or pointer into it, as the
 * source of its own change, where the old characters have to be read before they are overwritten.
 * A SubString is used as a live view, so assigning to it edits the String it came from.
 */
#include "core/base/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string S(const String& s) { return std::string(s.chars(), s.length()); }
std::string S(const SubString& s) { return std::string(s.chars(), s.length()); }

// One row per behaviour: the operation's printed result must match.
struct Case {
  const char* name;
  // Runs only when the loop at the end of the test calls it. The rows build their own strings
  // inside, so they don't depend on one another, apart from the shared empty string that some of
  // them inspect.
  std::function<std::string()> run;
  std::string expected;
};

// Also takes bool and char: true prints as 1, and a char prints as its numeric code, so a zero
// character shows as 0.
std::string num(long v) { return std::to_string(v); }

TEST(String, BehaviourTable) {
  const std::vector<Case> cases = {
      {"index char from end", [] { return num(String("banana").index('a', -1)); }, "5"},
      {"index text from 0", [] { return num(String("banana").index("an", 0)); }, "1"},
      {"index text from end", [] { return num(String("banana").index("an", -1)); }, "3"},
      {"index text from -2", [] { return num(String("banana").index("an", -2)); }, "3"},
      {"index text from -3", [] { return num(String("banana").index("an", -3)); }, "1"},
      {"index missing", [] { return num(String("banana").index("x")); }, "-1"},
      {"index empty text", [] { return num(String("banana").index("")); }, "-1"},
      {"contains anchored", [] { return num(String("banana").contains("na", 2) != 0); }, "1"},
      {"contains anchored miss", [] { return num(String("banana").contains("na", 1) != 0); }, "0"},
      {"contains anywhere", [] { return num(String("banana").contains(String("nan")) != 0); }, "1"},
      {"matches exact", [] { return num(String("banana").matches("nana", 2) != 0); }, "1"},
      {"matches not to the end", [] { return num(String("banana").matches("nan", 2) != 0); }, "0"},
      {"matches from end", [] { return num(String("banana").matches("ana", -1) != 0); }, "0"},
      {"contains ending at end", [] { return num(String("banana").contains("ana", -1) != 0); }, "1"},
      {"before missing char is unbound",
       [] {
         String s("banana");
         // With no 'x' in the text the view is bound to nothing. The assignment below must change
         // neither s nor the shared _nilString.
         SubString sub = s.before('x');
         sub = "zzz";
         return S(s) + "|" + num(sub.length()) + "|" + num(S(_nilString).size());
       },
       "banana|0|0"},
      {"at(0,0) on empty string binds it",
       [] {
         String s;
         // Position 0 with length 0 is valid even on an empty string. The text has to go into a
         // block of the string's own, so the shared empty representation still has length 0 and a
         // zero first character.
         s.at(0, 0) = "abc";
         return S(s) + "|" + num(_nilStrRep.len) + num(_nilStrRep.s[0]);
       },
       "abc|00"},
      {"at out of range is unbound", [] { return num(String("abc").at(2, 2).length()); }, "0"},
      {"before/through/after/from by text",
       [] {
         String s("key=value=x");
         // The text searches stop at the first '=', index 3. The last call starts from the end and
         // finds the one at index 9, leaving "x".
         return S(s.before("=")) + "|" + S(s.through("=")) + "|" + S(s.after("=")) + "|" + S(s.from("=")) + "|" +
                S(s.after('=', -1));
       },
       "key|key=|value=x|=value=x|x"},
      {"positional substrings",
       [] {
         String s("abcdef");
         // before and after leave out position 2, through and from include it. The call operator
         // takes a start and a length, so (1, 3) is "bcd".
         return S(s.before(2)) + "|" + S(s.through(2)) + "|" + S(s.after(2)) + "|" + S(s.from(2)) + "|" + S(s(1, 3));
       },
       "ab|abc|def|cdef|bcd"},
      {"gsub",
       [] {
         String s("aaaa");
         int n = s.gsub("aa", "b");
         return S(s) + "|" + num(n);
       },
       "bb|2"},
      {"gsub on empty",
       [] {
         String s;
         int n = s.gsub("aa", "b");
         return S(s) + "|" + num(n);
       },
       "|0"},
      {"gsub longer",
       [] {
         String s("a-b-c");
         // The replacement contains the pattern; a count of 2 shows that inserted text is not
         // searched again.
         int n = s.gsub("-", "--=");
         return S(s) + "|" + num(n);
       },
       "a--=b--=c|2"},
      {"gsub none",
       [] {
         String s("abc");
         int n = s.gsub("x", "yy");
         return S(s) + "|" + num(n);
       },
       "abc|0"},
      {"gsub by itself",
       [] {
         String s("abab");
         // Pattern and replacement both come from the string being edited. They must keep their
         // old values "ab" and "abab" throughout, which gives "abab" twice.
         int n = s.gsub(s.at(0, 2), s);
         return S(s) + "|" + num(n);
       },
       "abababab|2"},
      {"freq overlapping", [] { return num(String("aaa").freq("aa")); }, "2"},
      {"freq char", [] { return num(String("banana").freq('a')); }, "3"},
      {"split",
       [] {
         String r[5];
         // The empty piece between the two commas counts, but the comma at the end adds none,
         // hence 3.
         int n = split(String("a,,b,"), r, 5, String(","));
         return num(n) + ":" + S(r[0]) + "|" + S(r[1]) + "|" + S(r[2]);
       },
       "3:a||b"},
      {"split limited",
       [] {
         String r[2];
         // The limit is reached after two pieces; "c" is dropped, not joined to the last piece.
         int n = split(String("a::b::c"), r, 2, String("::"));
         return num(n) + ":" + S(r[0]) + "|" + S(r[1]);
       },
       "2:a|b"},
      {"split empty",
       [] {
         String r[2];
         return num(split(String(), r, 2, String(",")));
       },
       "0"},
      {"tokenize",
       [] {
         String r[5];
         int n = tokenize(String("a,,b,"), r, 5, String(","));
         return num(n) + ":" + S(r[0]) + "|" + S(r[1]);
       },
       "2:a|b"},
      {"tokenize vector",
       [] {
         std::vector<String> v{String("x")};
         // New tokens go behind the existing element, and the result is the vector's size
         // afterwards, 4, not the 3 tokens added.
         auto n = tokenize(String(" ;a b;;c; "), v, String("; "));
         return num(static_cast<long>(n)) + ":" + S(v[1]) + S(v[2]) + S(v[3]);
       },
       "4:abc"},
      {"capitalize",
       [] {
         String s("hello wORLD o'neil 3rd");
         // Letters after the first of a word become lower case. An apostrophe or a digit does not
         // begin a new word, so "o'neil" gives "O'neil" and "3rd" stays.
         s.capitalize();
         return S(s);
       },
       "Hello World O'neil 3rd"},
      {"Scapitalize alias",
       [] {
         String s("über aLLES");
         Scapitalize(s);
         return S(s);
       },
       "üBer Alles"},  // only ASCII letters start a word
      {"upcase/downcase ASCII only",
       [] {
         String a("Grüße AbC"), b("Grüße AbC");
         a.upcase();
         b.downcase();
         return S(a) + "|" + S(b);
       },
       "GRüßE ABC|grüße abc"},
      {"reverse",
       [] {
         String s("abc");
         s.reverse();
         return S(s);
       },
       "cba"},
      {"fcompare", [] { return num(fcompare(String("abc"), String("ABD")) < 0); }, "1"},
      {"fcompare equal ignoring case", [] { return num(fcompare(String("aBc"), String("AbC"))); }, "0"},
      {"fcompare by length", [] { return num(fcompare(String("ab"), String("ABC")) < 0); }, "1"},
      {"compare with null C string",
       [] {
         // A null pointer compares like an empty text.
         return num(compare(String("x"), static_cast<const char*>(nullptr))) + "|" +
                num(compare(String(), static_cast<const char*>(nullptr)));
       },
       "1|0"},
      {"compare signed bytes: UTF-8 before ASCII", [] { return num(compare(String("ü"), String("a")) < 0); }, "1"},
      {"compare substring with C string",
       [] {
         String s("abcd");
         // A view that is a prefix of the C string is less, with -1. Against null the result is 2
         // for this view of two characters.
         return num(compare(s.at(0, 2), "ab")) + "|" + num(compare(s.at(0, 2), "abc")) + "|" +
                num(compare(s.at(0, 2), "a") > 0) + "|" + num(compare(s.at(0, 2), nullptr));
       },
       "0|-1|1|2"},
      {"compare substrings by length",
       [] {
         String s("abab");
         return num(compare(s.at(0, 2), s.at(0, 3)));
       },
       "-1"},
      {"operators",
       [] {
         String a("abc");
         return num(a == "abc") + num("abc" == a) + num(a != String("abd")) + num(a < "abd") + num("abd" > a) +
                num(a.at(0, 2) == "ab") + num(a.at(0, 2) < a);
       },
       "1111111"},
      {"double", [] { return S(String(2.5)); }, " 2.500"},
      {"double wide", [] { return S(String(-1234.56789)); }, "-1234.568"},
      {"int", [] { return S(String(-7)); }, "-7"},
      {"char and count",
       [] {
         // The count is an upper limit: 9 stops at the end of "ab", and -1 takes the whole text.
         return S(String('x')) + "|" + S(String("abcdef", 3)) + "|" + S(String("ab", 9)) + "|" + S(String("abc", -1));
       },
       "x|abc|ab|abc"},
      {"null C string", [] { return num(String(static_cast<const char*>(nullptr)).length()); }, "0"},
      {"readline with discard",
       [] {
         std::istringstream in("ab\ncd");
         String s;
         int a = readline(in, s, '\n', 1);
         std::string first = S(s);
         // Read before the second call, which runs into the end of the input and sets the flag.
         bool eofAfterFirst = in.eof();
         int b = readline(in, s, '\n', 1);
         return num(a) + first + num(eofAfterFirst) + "|" + num(b) + S(s) + num(in.eof());
       },
       "2ab0|2cd1"},
      {"readline keeps terminator, drops CR before LF",
       [] {
         std::istringstream in("ab\r\ncd\rx\n");
         String s;
         // With 0 as the last argument the terminator stays in the text. The CR before it is
         // dropped, so "ab" and LF make 3 characters; the CR in the second line isn't followed by
         // LF and stays.
         int a = readline(in, s, '\n', 0);
         std::string first = S(s);
         readline(in, s, '\n', 1);
         return num(a) + first + "|" + S(s);
       },
       "3ab\n|cd\rx"},
      {"readline other terminator",
       [] {
         std::istringstream in("a\r;b");
         String s;
         // Dropping CR is tied to LF as terminator; before ';' it is kept.
         readline(in, s, ';', 1);
         return S(s);
       },
       "a\r"},
      {"Sprintf",
       [] {
         String o;
         int n = Sprintf(o, "%1s and %2s", "a", "b");
         return S(o) + "|" + num(n);
       },
       "a and b|2"},
      {"Sprintf at end",
       [] {
         String o;
         int n = Sprintf(o, "%1", "a");
         return S(o) + "|" + num(n);
       },
       "a|1"},
      {"Sprintf repeated",
       [] {
         String o;
         // A placeholder may be used twice and an argument not at all. %3d accepts text as well,
         // and the result counts replacements, here 3.
         int n = String::Sprintf(o, "%1s-%1s-%3d", "x", "", "z");
         return S(o) + "|" + num(n);
       },
       "x-x-z|3"},
      {"Sprintf argument holds its own placeholder",
       [] {
         String o;
         // Inserted text must not be scanned for placeholders, or the argument would expand into
         // itself.
         int n = Sprintf(o, "[%1s][%1s]", "%1s");
         return S(o) + "|" + num(n);
       },
       "[%1s][%1s]|2"},
      {"Sprintf output is an argument",
       [] {
         String o("me");
         // The output is also an argument, so its old text "me" must be read before the result is
         // stored.
         int n = Sprintf(o, "<%1s>", o);
         return S(o) + "|" + num(n);
       },
       "<me>|1"},
      {"join",
       [] {
         String a[3] = {"a", "", "c"};
         return S(join(a, 3, String(", ")));
       },
       "a, , c"},
      {"join none",
       [] {
         String a[1] = {"a"};
         return S(join(a, 0, String(","))) + "|" + S(join(a, -1, String(",")));
       },
       "|"},
      {"replicate",
       [] { return S(replicate('x', 3)) + "|" + S(replicate(String("ab"), 2)) + "|" + S(replicate('x', -1)); },
       "xxx|abab|"},
      {"common prefix/suffix",
       [] {
         return S(common_prefix(String("abcx"), String("abcy"))) + "|" +
                S(common_prefix(String("xabc"), String("yabd"), 1)) + "|" +
                S(common_suffix(String("xyz"), String("ayz"))) + "|" +
                S(common_suffix(String("xyz1"), String("ayz2"), -2));
       },
       "abc|ab|yz|yz"},
      {"del range",
       [] {
         String s("abcdef");
         bool ok = s.del(1, 2);
         // The string now has 4 characters, so 5 and -1 are both out of range. The failing calls
         // must leave s alone, as C++ doesn't fix whether S(s) is evaluated before or after them.
         return S(s) + num(ok) + num(s.del(5, 1)) + num(s.del(-1, 1));
       },
       "adef100"},
      {"del occurrence",
       [] {
         String s("a-b-c");
         bool ok = s.del('-', -1);
         return S(s) + num(ok) + num(s.del("zz"));
       },
       "a-bc10"},
      {"SubString contains only in range",
       [] {
         String s("abcabc");
         // In the first view, "abc", the match would need the character after its end, so it
         // doesn't count. The second view is "bcab" and holds it fully.
         return num(s.at(0, 3).contains("ca")) + num(s.at(1, 4).contains("ca"));
       },
       "01"},
      {"SubString OK",
       [] {
         String s("abc");
         String e;
         // OK() is 0 for the view on an empty string, even though assigning through such a view
         // works.
         return num(s.at(1, 2).OK()) + num(e.at(0, 0).OK());
       },
       "10"},
      {"out of range access",
       [] {
         String s("ab");
         // A write past the end must leave the text unchanged; reads out of range give a zero
         // character.
         s[5] = 'x';
         const String& c = s;
         String e;
         return S(s) + num(c[-1]) + num(s.elem(2)) + num(e.firstchar()) + num(e.lastchar()) + s.lastchar();
       },
       "ab0000b"},
  };
  // EXPECT instead of ASSERT lets the remaining rows run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(String, GrowthCapacities) {
  struct Row {
    int length;
    unsigned capacity;
  };
  // The capacities are powers of two less 10: 16 - 10 = 6, 32 - 10 = 22, 64 - 10 = 54. Lengths 6
  // and 7 sit on both sides of the first step.
  for (Row r : {Row{1, 6}, Row{6, 6}, Row{7, 22}, Row{22, 22}, Row{23, 54}, Row{55, 118}, Row{119, 246}}) {
    std::string text(static_cast<size_t>(r.length), 'x');
    String s(text.c_str());
    EXPECT_EQ(s.allocation(), r.capacity) << r.length;
  }
  EXPECT_EQ(String().allocation(), 0u);
  // Assigning a shorter text keeps the block.
  String s(std::string(50, 'y').c_str());
  const char* block = s.chars();
  s = "short";
  EXPECT_EQ(s.chars(), block);
  s.alloc(500);
  EXPECT_GE(s.allocation(), 500u);
  EXPECT_EQ(S(s), "short");
}

TEST(String, SelfAppendAndPrepend) {
  String s("abc");
  s += s;
  EXPECT_EQ(S(s), "abcabc");
  s.prepend(s);
  EXPECT_EQ(S(s), "abcabcabcabc");
  // Pieces of itself, also when the block has room.
  String t("0123456789");
  // Enough room for the appends and the prepend below, so the source pieces lie in the same block
  // that is being written.
  t.alloc(100);
  t += t.at(2, 3);
  EXPECT_EQ(S(t), "0123456789234");
  // Prepending has to shift the text that the view points into, yet the old first two characters
  // must arrive at the front.
  t.prepend(t.at(0, 2));
  EXPECT_EQ(S(t), "010123456789234");
  // Index 10 of the 15 characters begins "89234". The first character appended lands on the
  // terminator that ends this source, so its length has to be known before copying.
  t += t.chars() + 10;
  EXPECT_EQ(S(t), "01012345678923489234");
  String u("ab");
  u = u + u + u.at(0, 1);
  EXPECT_EQ(S(u), "ababa");
  u = u.at(1, 3);
  EXPECT_EQ(S(u), "bab");
}

TEST(String, SubStringAssignment) {
  // In place: the block has room; shorter and longer replacements.
  String s("hello world");
  s.alloc(40);
  const char* block = s.chars();
  s.at(0, 5) = "HI";
  EXPECT_EQ(S(s), "HI world");
  s.at("world") = "everybody";
  EXPECT_EQ(S(s), "HI everybody");
  EXPECT_EQ(s.chars(), block);
  // Into a new block: the text does not fit.
  String t("ab");
  // A zero-length range replaces nothing and so inserts between 'a' and 'b'.
  t.at(1, 0) = std::string(30, 'x').c_str();
  EXPECT_EQ(S(t), "a" + std::string(30, 'x') + "b");
  // Into a new block: the text comes from the string itself.
  String u("abcdef");
  u.alloc(40);
  // "cdef" replaces "ab", and the rest "cdef" follows, giving "cdefcdef".
  u.at(0, 2) = u.at(2, 4);
  EXPECT_EQ(S(u), "cdefcdef");
  u.at(4, 4) = u;
  EXPECT_EQ(S(u), "cdefcdefcdef");
  // The first 'f' is at index 3; the 8 characters behind it give way to one 'X'.
  u.after('f') = 'X';
  EXPECT_EQ(S(u), "cdefX");
  // A stale view on a shrunken string writes nothing.
  String v("abcdef");
  // The view covers positions 3 to 5, which no longer exist once v holds only two characters.
  SubString tail = v.from(3);
  v = "ab";
  tail = "zz";
  EXPECT_EQ(S(v), "ab");
}

TEST(String, CopiesOwnTheirBlocks) {
  String a("text");
  String b(a);
  String c;
  c = a;
  // Different addresses show that copies don't share a block, which is why the write through b
  // can't reach a.
  EXPECT_NE(a.chars(), b.chars());
  EXPECT_NE(a.chars(), c.chars());
  b[0] = 'n';
  EXPECT_EQ(S(a), "text");
  String d(std::move(b));
  EXPECT_EQ(S(d), "next");
  EXPECT_EQ(b.length(), 0u);
  c = String();
  EXPECT_EQ(c.length(), 0u);
  EXPECT_STREQ(c.chars(), "");
}

TEST(String, LongTextsNeverWrap) {
  // 70000 is above 65535, so a length kept in 16 bits would wrap.
  std::string big(70000, 'q');
  String s(big.c_str());
  EXPECT_EQ(s.length(), 70000u);
  s += s;
  EXPECT_EQ(s.length(), 140000u);
  EXPECT_EQ(s.index('q', -1), 139999);
  String r = replicate(String("ab"), 40000);
  EXPECT_EQ(r.length(), 80000u);
  // 4,000,000,000 characters don't fit a 32-bit int; the call must throw instead of returning a
  // shortened text.
  EXPECT_THROW(replicate(String("ab"), 2000000000), std::length_error);
}

}  // namespace
