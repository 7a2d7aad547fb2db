// The photo grid of the automatic orientation and its AUTOORIENTGRID block.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compute/orient/VxPhotoGrid.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxPhoto.h"

namespace {

// Reads the text's AUTOORIENTGRID blocks into grid; returns the error count.
int ReadBlock(VxPhotoGrid& grid, const std::string& text) {
  // The keyword object binds the block name to the grid's own LnkHdlRead and has to be registered
  // before DoProcess, which passes the block to it.
  TextReader reader(text, "memory.pro");
  VxReaderObject keyword("AUTOORIENTGRID", Link(&grid, &VxPhotoGrid::LnkHdlRead));
  reader.RegisterObject(keyword);
  reader.DoProcess(true);
  return reader.GetReadErrorCount();
}

// Write gives the contents of the block alone, so keyword and braces are added here; the result
// can go straight into ReadBlock.
std::string Block(const VxPhotoGrid& grid) {
  std::ostringstream os;
  os << "AUTOORIENTGRID" << Vxendl << VxBeginBlockNL;
  grid.Write(os);
  os << VxEndBlockNL << Vxendl;
  return os.str();
}

// Lists the cells row by row with x running fastest. A grid without cells gives an empty string,
// which the cases with refused dimensions compare against.
std::string Cells(const VxPhotoGrid& grid) {
  std::string s;
  for (int y = 0; y < grid.GetYDim(); ++y)
    for (int x = 0; x < grid.GetXDim(); ++x) s += (s.empty() ? "" : " ") + std::to_string(grid.Get(x, y));
  return s;
}

// "(1,2) (1,3)": the table's pairs in table order.
std::string Pairs(const VxIdPairTable& table) {
  std::string s;
  for (int i = 0; i < table.Size(); ++i)
    s += (s.empty() ? "(" : " (") + std::to_string(table[i].GetFirst()) + "," + std::to_string(table[i].GetSecond()) +
         ")";
  return s;
}

// A one-row grid of the given ids.
VxPhotoGrid Row(std::initializer_list<unsigned int> ids) {
  // CreateGrid has to come before Set, because Set ignores cells outside the current dimensions.
  VxPhotoGrid grid;
  grid.CreateGrid(static_cast<int>(ids.size()), 1);
  int x = 0;
  for (unsigned int id : ids) grid.Set(x++, 0, id);
  return grid;
}

// Binary mode keeps the line ends as they are in the file, since callers compare the text byte for
// byte. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(VxPhotoGrid, NewGridAndCells) {
  VxPhotoGrid grid;
  EXPECT_FALSE(grid.IsSet());
  EXPECT_EQ(grid.GetXOverlap(), 2);
  EXPECT_EQ(grid.GetYOverlap(), 2);
  grid.CreateGrid(3, 2);
  EXPECT_TRUE(grid.IsSet());
  EXPECT_EQ(Cells(grid), "0 0 0 0 0 0");
  // Cell (2, 1) of a grid three wide is number 1 * 3 + 2 = 5 counted from 0, so the 7 comes last
  // in the listing.
  grid.Set(2, 1, 7);
  grid.Set(3, 0, 9);  // outside: nothing
  grid.Set(-1, 0, 9);
  EXPECT_EQ(Cells(grid), "0 0 0 0 0 7");
  // Reading outside the grid gives 0, the same value as an empty cell.
  EXPECT_EQ(grid.Get(5, 5), 0u);
  // One dimension of 0 is enough for the grid to count as not set, whatever the other one is.
  grid.CreateGrid(0, 4);
  EXPECT_FALSE(grid.IsSet());
}

TEST(VxPhotoGrid, CopiesAreIndependent) {
  VxPhotoGrid grid;
  grid.CreateGrid(2, 2);
  grid.Set(0, 0, 1);
  grid.SetXOverlap(3);
  grid.SetYOverlap(1);
  grid.GetSelection().insert(1);

  VxPhotoGrid copy(grid);
  VxPhotoGrid assigned;
  // The target already holds 25 cells, so the assignment has to replace cells of another size and
  // not just fill an empty grid.
  assigned.CreateGrid(5, 5);
  assigned = grid;
  // The source changes after copying. Cells or a selection shared with the copies would show up
  // below as 99 or as a count of 0.
  grid.Set(0, 0, 99);
  grid.GetSelection().clear();
  for (const VxPhotoGrid* g : {&copy, &assigned}) {
    EXPECT_EQ(Cells(*g), "1 0 0 0");
    EXPECT_EQ(g->GetXOverlap(), 3);
    EXPECT_EQ(g->GetYOverlap(), 1);
    EXPECT_EQ(g->GetSelection().count(1), 1u);
  }
  // Self-assignment has to keep the cells; an operator that released its own cells before copying
  // would lose them here.
  assigned = assigned;
  EXPECT_EQ(Cells(assigned), "1 0 0 0");
}

TEST(VxPhotoGrid, BlockWritesAndReadsBack) {
  // With 21 cells to a written line, 3 cells stay below a line, 21 fill one exactly, and 33 cells
  // break inside the second row (11 + 10). The last case has a header and no cells.
  struct Case {
    int width, height;
  } cases[] = {{3, 1}, {21, 1}, {11, 3}, {0, 0}};
  for (const Case& c : cases) {
    VxPhotoGrid grid;
    // Overlaps of 1 and 3 differ from the default 2 and from each other, so a lost or exchanged
    // value is noticed.
    grid.SetXOverlap(1);
    grid.SetYOverlap(3);
    grid.CreateGrid(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) grid.Set(x, y, 100 + x + 10 * y);
    const std::string text = Block(grid);
    VxPhotoGrid back;
    EXPECT_EQ(ReadBlock(back, text), 0) << text;
    EXPECT_EQ(Cells(back), Cells(grid)) << text;
    EXPECT_EQ(back.GetXOverlap(), 1);
    EXPECT_EQ(back.GetYOverlap(), 3);
    EXPECT_EQ(Block(back), text);
  }
}

TEST(VxPhotoGrid, WrittenLayout) {
  VxPhotoGrid grid;
  grid.CreateGrid(3, 1);
  grid.Set(0, 0, 11);
  grid.Set(1, 0, 12);
  grid.Set(2, 0, 13);
  // w4, one blank, w4: two blanks between the numbers of a line.
  EXPECT_EQ(Block(grid),
            "AUTOORIENTGRID\n{\n"
            "        2     2\n"
            "        3     1\n"
            "       11    12    13 \n}\n");
  // 21 cells fill a line; the block then ends with a line of the indent only.
  grid.CreateGrid(21, 1);
  const std::string full = Block(grid);
  EXPECT_TRUE(full.ends_with("    0     0 \n    \n}\n")) << full;
  grid.CreateGrid(22, 1);
  // The 22nd cell opens a second line, so the block ends after that cell and has no line of the
  // indent alone.
  const std::string more = Block(grid);
  EXPECT_TRUE(more.ends_with("    0 \n        0 \n}\n")) << more;
}

TEST(VxPhotoGrid, ShortAndBrokenBlocks) {
  // A block holds x overlap, y overlap, width and height, then the cells row by row. In { 1 1 2 2
  // 5 6 } the header takes four numbers, 5 and 6 fill the first row, and the second row stays 0.
  // Running out of numbers is no error; a bad dimension or a word in place of a number counts as
  // one.
  struct Case {
    const char* what;
    const char* text;
    int errors;
    const char* cells;
    int xOverlap;
  } cases[] = {
      {"block ends inside the cells", "AUTOORIENTGRID { 1 1 2 2 5 6 }", 0, "5 6 0 0", 1},
      {"block ends inside the header", "AUTOORIENTGRID { 4 }", 0, "", 4},
      {"negative width", "AUTOORIENTGRID { 1 1 -2 2 5 6 }", 1, "", 1},
      {"more cells than the input holds", "AUTOORIENTGRID { 1 1 1000 1000 1 }", 1, "", 1},
      {"more cells than an int holds", "AUTOORIENTGRID { 1 1 100000 100000 1 }", 1, "", 1},
      {"text for a cell", "AUTOORIENTGRID { 1 1 2 1 5 x }", 1, "5 0", 1},
  };
  for (const Case& c : cases) {
    VxPhotoGrid grid;
    EXPECT_EQ(ReadBlock(grid, c.text), c.errors) << c.what;
    EXPECT_EQ(Cells(grid), c.cells) << c.what;
    // The overlap stands before the dimensions, so it is taken over even where the rest of the
    // block is refused.
    EXPECT_EQ(grid.GetXOverlap(), c.xOverlap) << c.what;
  }
}

TEST(VxPhotoGrid, CreateGridBeyondIntMaxCellsLeavesNoCells) {
  VxPhotoGrid grid;
  // Starting with cells shows that the refused size also drops the old grid.
  grid.CreateGrid(2, 2);
  // 46341 is the smallest side whose square exceeds the int maximum of 2,147,483,647; 46340
  // squared is 2,147,395,600 and still fits.
  grid.CreateGrid(46341, 46341);  // 2,147,488,281 cells
  EXPECT_FALSE(grid.IsSet());
  EXPECT_EQ(grid.GetXDim(), 0);
  EXPECT_EQ(grid.GetYDim(), 0);
}

TEST(VxPhotoGrid, PairsOfAStrip) {
  VxPhotoGrid grid = Row({1, 2, 3});
  VxIdPairTable table;
  table.Add(VxIdPair(7, 8));  // emptied first
  EXPECT_EQ(grid.GetRelorPairs(table), 3);
  EXPECT_EQ(Pairs(table), "(1,2) (1,3) (2,3)");

  VxPhotoGrid empty;
  // The table still holds the three pairs from above, so a grid without cells has to empty it too.
  EXPECT_EQ(empty.GetRelorPairs(table), 0);
  EXPECT_EQ(table.Size(), 0);
}

TEST(VxPhotoGrid, PairWindowByOffset) {
  // Photo 1 at (3, 3), photo 2 at the offset; the window's upper ends are
  // exclusive, so a pair forms when either photo lies in the other's window.
  struct Case {
    // The window runs from -overlap up to but not including +overlap on both axes. For (+2, -2)
    // with overlaps 2, photo 1 misses photo 2 by x = +2 and photo 2 misses photo 1 by y = +2: no
    // pair. For (+2, +2), photo 2 sees photo 1 at (-2, -2), which is inside.
    int dx, dy, xOverlap, yOverlap;
    bool pair;
  } cases[] = {
      {+2, -2, 2, 2, false}, {+2, +2, 2, 2, true}, {+2, -1, 2, 2, true}, {+1, -2, 2, 2, true},
      {-2, +2, 2, 2, false}, {+3, 0, 2, 2, false}, {+1, 0, 1, 3, true},  {+2, 0, 1, 3, false},
      {0, +3, 1, 3, true},   {0, -3, 1, 3, true},  {0, +4, 1, 3, false}, {+1, +3, 1, 3, true},
  };
  for (const Case& c : cases) {
    VxPhotoGrid grid;
    // From (3, 3) the offsets used reach y = 0 to 7, so 8 by 8 cells keep photo 2 inside; outside,
    // Set would drop it silently.
    grid.CreateGrid(8, 8);
    grid.SetXOverlap(c.xOverlap);
    grid.SetYOverlap(c.yOverlap);
    grid.Set(3, 3, 1);
    grid.Set(3 + c.dx, 3 + c.dy, 2);
    VxIdPairTable table;
    EXPECT_EQ(grid.GetRelorPairs(table), c.pair ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(Pairs(table), c.pair ? "(1,2)" : "") << c.dx << "," << c.dy;
  }
}

TEST(VxPhotoGrid, SelectionStartsPairsAndPersists) {
  // In a strip of four with overlaps 2, photo 2 reaches 1 and 3 but not 4,
  // while 4 reaches 2: the window is not symmetric.
  VxPhotoGrid grid = Row({1, 2, 3, 4});
  VxIdPairTable table;
  // Of the six possible pairs just (1,4) is missing, because its photos lie three cells apart.
  EXPECT_EQ(grid.GetRelorPairs(table), 5);
  EXPECT_EQ(Pairs(table), "(1,2) (1,3) (2,3) (2,4) (3,4)");

  // Only selected photos open a window, so (2,4) disappears: it is found from photo 4, not from
  // photo 2. Pairs still name the smaller number first.
  grid.GetSelection() = {2};
  EXPECT_EQ(grid.GetRelorPairs(table), 2);
  EXPECT_EQ(Pairs(table), "(1,2) (2,3)");

  VxPhotoList list;
  list.Add(new VxPhoto(4));
  // The photos passed in replace the selection {2}. Photo 4 reaches back to 2 and 3.
  EXPECT_EQ(grid.GetRelorPairs(table, &list), 2);
  EXPECT_EQ(Pairs(table), "(2,4) (3,4)");

  VxPhoto one(1);
  // The null entry is passed over. Photo 1 reaches 2 but not 3, which lies on the exclusive end of
  // its window.
  std::vector<VxPhoto*> photos = {&one, nullptr};
  EXPECT_EQ(grid.GetRelorPairs(table, photos), 1);
  EXPECT_EQ(Pairs(table), "(1,2)");
  // A later call without photos keeps the selection.
  EXPECT_EQ(grid.GetRelorPairs(table), 1);
  EXPECT_EQ(grid.GetSelection(), std::set<unsigned int>{1});

  // A null list empties it: every photo starts pairs again.
  EXPECT_EQ(grid.GetRelorPairs(table, static_cast<const VxPhotoList*>(nullptr)), 5);
  EXPECT_TRUE(grid.GetSelection().empty());
}

TEST(VxPhotoGrid, GridFileLayout) {
  projecttest::TempFolder folder;
  struct Case {
    int width, height;
    std::string text;
  } cases[] = {
      {0, 0, "AUTOORIENTGRID\n{\n        2     2\n        0     0\n    \n}\n\n\n"},
      {21, 1, ""},
      {7, 6, ""},
  };
  // 21 and 42 cells: full lines of 21, then the line of the indent alone.
  std::string line1, line2;
  // Each cell takes six characters: a blank, the number in width 4, and a blank. line1 holds 1 to
  // 21 and line2 holds 101 to 121.
  for (int i = 1; i <= 21; ++i) {
    line1 += (i < 10 ? "    " : "   ") + std::to_string(i) + " ";
    line2 += "  " + std::to_string(100 + i) + " ";
  }
  cases[1].text = "AUTOORIENTGRID\n{\n        2     2\n       21     1\n    " + line1 + "\n    \n}\n\n\n";
  cases[2].text =
      "AUTOORIENTGRID\n{\n        2     2\n        7     6\n    " + line1 + "\n    " + line2 + "\n    \n}\n\n\n";
  for (const Case& c : cases) {
    VxPhotoGrid grid;
    grid.CreateGrid(c.width, c.height);
    // i counts the cells across the rows, so the 7 by 6 grid puts i = 8 at (1, 1). The second
    // written line starts at i = 21 with 80 + 21 = 101. With width 0 the loop does not run, so
    // nothing is divided by 0.
    for (int i = 0; i < c.width * c.height; ++i) grid.Set(i % c.width, i / c.width, i < 21 ? i + 1 : 80 + i);
    const std::string path = folder.Path("grid" + std::to_string(c.width) + ".txt");
    EXPECT_TRUE(grid.WriteFile(path.c_str())) << c.width;
    EXPECT_EQ(ReadAll(path), c.text) << c.width;

    VxPhotoGrid back;
    // The 5 has to give way to the 2 from the file.
    back.SetXOverlap(5);
    EXPECT_TRUE(back.ReadFile(path.c_str())) << c.width;
    EXPECT_EQ(Cells(back), Cells(grid)) << c.width;
    EXPECT_EQ(back.GetXOverlap(), 2) << c.width;
  }
}

TEST(VxPhotoGrid, GridFileFailures) {
  projecttest::TempFolder folder;
  VxPhotoGrid grid = Row({4, 5});
  grid.SetYOverlap(1);

  // A missing file leaves the grid as it is.
  EXPECT_FALSE(grid.ReadFile(folder.Path("missing.txt").c_str()));
  EXPECT_EQ(Cells(grid), "4 5");
  // So does a file without the block; a broken block is no success.
  EXPECT_FALSE(grid.ReadFile(folder.Make("other.txt", "OTHER\n{\n 1\n}\n").c_str()));
  EXPECT_EQ(Cells(grid), "4 5");
  {
    projecttest::CaptureLog log;
    // A grid of its own takes whatever the broken block leaves, so the check of the y overlap
    // below still speaks for the untouched grid.
    VxPhotoGrid broken;
    EXPECT_FALSE(broken.ReadFile(folder.Make("broken.txt", "AUTOORIENTGRID\n{\n 2 2 x 1\n}\n").c_str()));
  }
  EXPECT_EQ(grid.GetYOverlap(), 1);

  // A path that cannot be written (a missing folder, a folder in the
  // file's place, a file in the folder's place) is logged at level 1.
  const std::string file = folder.Make("folder/grid.txt", "old");
  for (const std::string& path : {folder.Path("missing/grid.txt"), folder.Path("folder"), file + "/grid.txt"}) {
    projecttest::CaptureLog log;
    EXPECT_FALSE(grid.WriteFile(path.c_str()));
    EXPECT_TRUE(log.Has("1:Photo grid not saved: " + path + " could not be written")) << log.all;
  }
  // None of the failed writes may have changed the existing file.
  EXPECT_EQ(ReadAll(file), "old");
}

TEST(VxPhotoGrid, DebugDumpKeepsWideRowsWhole) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so it has to be reset before this function
  // returns.
  VxSetDebugSink([&lines](const char* text) { lines.emplace_back(text); });
  VxPhotoGrid grid;
  grid.CreateGrid(400, 2);
  grid.Set(0, 1, 17);
  grid.DbgPrintf("after matching");
  // The reset stands before the first ASSERT, which leaves the function when it fails and would
  // leave a sink with a dangling reference.
  VxResetDebugSink();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "after matching\n");
  EXPECT_EQ(lines[1], "VxPhotoGrid\n");
  EXPECT_EQ(lines[2], "x 400, y 2:\n");
  // A cell takes eight characters, so 400 of them and the line end make 3201 in a single call of
  // the sink.
  EXPECT_EQ(lines[3].size(), 400u * 8 + 1);
  EXPECT_TRUE(lines[4].starts_with("    17       0  ")) << lines[4].substr(0, 40);
}
