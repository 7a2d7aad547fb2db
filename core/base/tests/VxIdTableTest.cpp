/*
 * Tests tables of ids, of id pairs and of ids in a grid, mainly their text form. Reading starts
 * with the parser already on the first token of a block and ends on the closing "}", which the
 * table leaves for its caller. Writing gives only the content, so the tests add the "}" themselves
 * before reading a text back. The last test runs all three tables through the keyword reader, with
 * block handlers that pass the reader object on to the tables.
 */
#include "core/base/VxIdTable.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"

namespace {

// A parser positioned on the first token of text, as a block handler finds it.
struct Input {
  // Both members are constructed before this body runs; the first token has to be loaded here
  // because Read begins with the current token.
  explicit Input(const std::string& text) : is(text) { parser.ParseForToken(is); }
  std::istringstream is;
  VxParser parser;
  eVxTokentype Current() const { return parser.GetToken().GetType(); }
};

template <class T>
std::string Written(const T& table) {
  std::ostringstream os;
  // The classic locale keeps digits ungrouped, so the exact texts below do not depend on the
  // global locale.
  os.imbue(std::locale::classic());
  table.Write(os);
  return os.str();
}

}  // namespace

TEST(VxIdPair, Operations) {
  const VxIdPair p(3, 5);
  EXPECT_EQ(p.OtherId(3), 5u);
  EXPECT_EQ(p.OtherId(5), 3u);
  EXPECT_EQ(p.OtherId(7), 3u);  // not in the pair: the first id
  EXPECT_TRUE(p.HasId(5));
  EXPECT_FALSE(p.HasId(4));

  EXPECT_TRUE(VxIdPair(1, 9) < VxIdPair(2, 0));
  EXPECT_TRUE(VxIdPair(2, 0) < VxIdPair(2, 1));
  EXPECT_FALSE(VxIdPair(2, 1) < VxIdPair(2, 1));
  EXPECT_TRUE(VxIdPair(2, 1) <= VxIdPair(2, 1));
  EXPECT_FALSE(VxIdPair(3, 0) <= VxIdPair(2, 1));
  EXPECT_TRUE(VxIdPair(0, 0xFFFFFFFFu) < VxIdPair(1, 0));  // unsigned

  VxIdPair s(9, 2);
  // Returns true only if the ids were exchanged, so the second call on the ordered pair returns
  // false.
  EXPECT_TRUE(s.Sort());
  EXPECT_EQ(s, VxIdPair(2, 9));
  EXPECT_FALSE(s.Sort());
  EXPECT_EQ(s, VxIdPair(2, 9));
  s.Clear();
  EXPECT_EQ(s, VxIdPair());

  VxIdPairTable t;
  t.Add(VxIdPair(9, 2));
  t.Add(VxIdPair(2, 9));
  t.Add(VxIdPair(7, 7));
  t.Add(VxIdPair(8, 1));
  t.SortIdPairs();
  EXPECT_EQ(t[0], VxIdPair(2, 9));
  EXPECT_EQ(t[1], VxIdPair(2, 9));
  EXPECT_EQ(t[2], VxIdPair(7, 7));
  EXPECT_EQ(t[3], VxIdPair(1, 8));  // pairs keep their order in the table
}

TEST(VxIdTable, ReadStopsAtTheBlockEnd) {
  VxIdTable t;
  t.Add(100);
  Input in("3 4000000000 5 }");
  // Read appends and returns the size of the whole table: one id from before plus three from the
  // text.
  EXPECT_EQ(t.Read(in.parser, in.is), 4);  // earlier ids count too
  EXPECT_EQ(in.Current(), VxTokenBlockEnd);
  EXPECT_EQ(t[1], 3u);
  EXPECT_EQ(t[2], 4000000000u);  // ids are unsigned
  EXPECT_EQ(t[3], 5u);

  VxIdTable empty;
  Input none("}");
  EXPECT_EQ(empty.Read(none.parser, none.is), 0);
  EXPECT_EQ(none.Current(), VxTokenBlockEnd);

  VxIdTable bad;
  Input word("1 2 word }");
  try {
    bad.Read(word.parser, word.is);
    // FAIL also leaves the test function, so the lines after the try block run only when the
    // exception was thrown.
    FAIL() << "a word in an id list is a read error";
  } catch (const VxParserStatus& s) {
    EXPECT_EQ(s.GetStatus(), ParserErrorNotSpecifiedToken);
  }
  // Ids read before the wrong word stay in the table, so a caller that catches the error finds a
  // partly filled table.
  EXPECT_EQ(bad.Size(), 2);

  VxIdTable cut;
  Input end("1 2");  // the input ends before the "}"
  EXPECT_THROW(cut.Read(end.parser, end.is), VxParserStatus);
}

TEST(VxIdPairTable, ReadDropsAnIncompletePair) {
  VxIdPairTable t;
  Input in("1 2 3 4 5 }");
  // Returns the number of pairs: (1, 2) and (3, 4) are kept, and the single 5 before the "}" is
  // dropped without an error.
  EXPECT_EQ(t.Read(in.parser, in.is), 2);
  EXPECT_EQ(in.Current(), VxTokenBlockEnd);
  EXPECT_EQ(t[1], VxIdPair(3, 4));

  VxIdPairTable bad;
  Input word("1 2 3 x }");
  EXPECT_THROW(bad.Read(word.parser, word.is), VxParserStatus);
}

TEST(VxIdTable, GoldenWrites) {
  VxIdTable ten, twenty;
  for (unsigned int i = 1; i <= 20; ++i) {
    if (i <= 10) ten.Add(i);
    twenty.Add(i * 1000);
  }
  // Each id is left-aligned in 10 characters and followed by a blank, so it takes 11 characters
  // and a full row 110.
  const std::string row10 =
      "1          2          3          4          5          6          "
      "7          8          9          10         \n";
  // One line end follows each tenth id and one more closes the table, which is why an empty table
  // still writes a single line end.
  EXPECT_EQ(Written(ten), row10 + "\n");  // a multiple of 10 ends with two line ends
  std::string row20a, row20b;
  for (int i = 1; i <= 10; ++i) {
    std::string a = std::to_string(i * 1000), b = std::to_string((i + 10) * 1000);
    row20a += a + std::string(10 - a.size(), ' ') + ' ';
    row20b += b + std::string(10 - b.size(), ' ') + ' ';
  }
  EXPECT_EQ(Written(twenty), row20a + "\n" + row20b + "\n\n");
  EXPECT_EQ(Written(VxIdTable()), "\n");

  // A row holds five pairs. Each pair takes 23 characters: two ids of 10, one blank between them
  // and two after.
  VxIdPairTable five;
  for (unsigned int i = 1; i <= 5; ++i) five.Add(VxIdPair(i, 100 + i));
  std::string pairs;
  for (unsigned int i = 1; i <= 5; ++i) {
    const std::string a = std::to_string(i), b = std::to_string(100 + i);
    pairs += a + std::string(10 - a.size(), ' ') + ' ' + b + std::string(10 - b.size(), ' ') + "  ";
  }
  EXPECT_EQ(Written(five), pairs + "\n\n");

  // An empty pair table: the width 12 pads the indentation after the line
  // end (here, inside one block, 4 blanks padded to 12).
  std::ostringstream os;
  os << VxTabPlus;
  VxIdPairTable().Write(os);
  EXPECT_EQ(os.str(), "\n" + std::string(12, ' '));

  // Written tables read back.
  VxIdTable back;
  Input in(Written(twenty) + "}");
  back.Read(in.parser, in.is);
  EXPECT_TRUE(back == twenty);
  VxIdPairTable backPairs;
  Input pin(Written(five) + "}");
  backPairs.Read(pin.parser, pin.is);
  EXPECT_TRUE(backPairs == five);
}

TEST(VxIdTable2D, RoundTripCopyAndSelfAssignment) {
  VxIdTable2D t(2, 3);  // 2 columns, 3 rows
  EXPECT_EQ(t.GetColumns(), 2);
  EXPECT_EQ(t.GetRows(), 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(t.Get(c, r), 0u);
      // The value encodes the position: column 1 in row 2 gets 10 * 2 + 1 + 1 = 22, so mixed-up
      // rows and columns would show.
      t.Set(c, r, 10 * r + c + 1);
    }
  EXPECT_EQ(t.Cells()[3], 12u);  // (1, 1) at 1 * 2 + 1
  const std::string text = Written(t);
  // The two sizes take 5 characters each and every cell 11, right-aligned, with no line end after
  // the last row.
  EXPECT_EQ(text, "    2    3\n          1          2\n         11         12\n         21         22");

  // Starts with other sizes, so the test also shows that Read replaces them.
  VxIdTable2D back(7, 7);
  Input in(text + " }");
  EXPECT_EQ(back.Read(in.parser, in.is), 1);
  EXPECT_EQ(in.Current(), VxTokenBlockEnd);
  EXPECT_EQ(back.GetColumns(), 2);
  EXPECT_EQ(back.GetRows(), 3);
  EXPECT_EQ(Written(back), text);

  VxIdTable2D copy(t);
  EXPECT_EQ(Written(copy), text);
  copy.Set(0, 0, 99);
  EXPECT_EQ(t.Get(0, 0), 1u);  // a deep copy
  VxIdTable2D assigned;
  assigned = copy;
  EXPECT_EQ(assigned.Get(0, 0), 99u);
  // This is a self-assignment; an operator that released its own cells before copying would lose
  // them here.
  assigned = *&assigned;
  EXPECT_EQ(assigned.Get(1, 2), 22u);
  assigned = VxIdTable2D();
  EXPECT_EQ(assigned.GetColumns(), 0);
  EXPECT_EQ(assigned.Cells(), nullptr);

  // Sizes 2 and 3 expect six further integers.
  VxIdTable2D shortTable;
  // The "}" stands where the sixth integer is expected.
  Input cut("2 3 1 2 3 4 5 }");
  EXPECT_THROW(shortTable.Read(cut.parser, cut.is), VxParserStatus);
}

TEST(VxIdTable2D, BadSizesFailBeforeAllocating) {
  // Negative sizes are bad numbers; sizes beyond the rest of the input are
  // stream errors that say so.
  const struct {
    // 65536 * 65536 is 2 to the power of 32, which becomes 0 in 32-bit arithmetic; a size check on
    // such a product would let this input pass.
    const char* text;
    eVxParserStatus status;
  } inputs[] = {{"-1 3 }", ParserErrorInvalidNumber},
                {"3 -2 }", ParserErrorInvalidNumber},
                {"100000 100000 1 2 3 }", ParserErrorStream},
                {"2147483647 2147483647 }", ParserErrorStream},
                {"65536 65536 }", ParserErrorStream}};
  for (const auto& c : inputs) {
    VxIdTable2D t(1, 1);
    Input in(c.text);
    try {
      t.Read(in.parser, in.is);
      FAIL() << c.text;
    } catch (const VxParserStatus& s) {
      EXPECT_EQ(s.GetStatus(), c.status) << c.text;
      EXPECT_EQ(s.GetDetail(), c.status == ParserErrorStream ? ParserDetailCountBeyondInput : ParserDetailNone)
          << c.text;
    }
    EXPECT_EQ(t.GetColumns(), 1) << c.text;  // untouched
  }
  // A table without rows has no cells to read, whatever its column count.
  VxIdTable2D empty;
  Input none("300 0 }");
  EXPECT_EQ(empty.Read(none.parser, none.is), 1);
  EXPECT_EQ(empty.GetColumns(), 300);
  EXPECT_EQ(empty.GetRows(), 0);
}

namespace {

// Each handler gets the reader object of its block as a void pointer and has to cast it back to
// exactly that type.
struct IdBlocks : LinkHdl {
  VxIdTable ids;
  VxIdPairTable pairs;
  VxIdTable2D grid;
  int OnIds(void* o) { return ids.Read(static_cast<VxReaderObject*>(o)); }
  int OnPairs(void* o) { return pairs.Read(static_cast<VxReaderObject*>(o)); }
  int OnGrid(void* o) { return grid.Read(static_cast<VxReaderObject*>(o)); }
};

}  // namespace

TEST(VxIdTable, ReadThroughTheKeywordReader) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  VxIdTable ids;
  for (unsigned int i = 0; i < 23; ++i) ids.Add(i * 7);
  VxIdPairTable pairs;
  for (unsigned int i = 0; i < 7; ++i) pairs.Add(VxIdPair(i, 2 * i));
  VxIdTable2D grid(3, 2);
  // Larger than a signed 32-bit integer can hold, so the round trip fails if a cell is treated as
  // signed on the way.
  grid.Set(2, 1, 4000000000u);
  os << s12 << "BUNDLEPHOTOSID" << VxBeginBlockNL;
  ids.Write(os);
  os << VxEndBlockNL << Vxendl << s12 << "AUTOORIENTRELOR" << VxBeginBlockNL;
  pairs.Write(os);
  os << VxEndBlockNL << Vxendl << s12 << "PANORAMA" << VxBeginBlockNL;
  grid.Write(os);
  os << VxEndBlockNL << Vxendl << s12 << "AFTER" << w4 << 5 << Vxendl;

  IdBlocks b;
  int after = 0;
  TextReader reader(os.str(), "ids.txt");
  VxReaderObject r1("BUNDLEPHOTOSID", Link(&b, &IdBlocks::OnIds));
  VxReaderObject r2("AUTOORIENTRELOR", Link(&b, &IdBlocks::OnPairs));
  VxReaderObject r3("PANORAMA", Link(&b, &IdBlocks::OnGrid));
  VxReaderObject r4("AFTER", &after);
  reader.RegisterObject(r1);
  reader.RegisterObject(r2);
  reader.RegisterObject(r3);
  reader.RegisterObject(r4);
  reader.DoProcess(true);
  EXPECT_EQ(reader.GetReadErrorCount(), 0) << os.str();
  EXPECT_TRUE(b.ids == ids);
  EXPECT_TRUE(b.pairs == pairs);
  // Comparing the written texts covers the sizes and all cells at once.
  EXPECT_EQ(Written(b.grid), Written(grid));
  EXPECT_EQ(after, 5);  // reading went on behind the blocks
}
