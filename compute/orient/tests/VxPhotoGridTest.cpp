// The photo grid of the automatic orientation and its AUTOORIENTGRID block.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "compute/orient/VxPhotoGrid.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"

namespace {

// Reads the text's AUTOORIENTGRID blocks into grid; returns the error count.
int ReadBlock(VxPhotoGrid& grid, const std::string& text)
{
    TextReader reader(text, "memory.pro");
    VxReaderObject keyword("AUTOORIENTGRID", Link(&grid, &VxPhotoGrid::LnkHdlRead));
    reader.RegisterObject(keyword);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
}

std::string Block(const VxPhotoGrid& grid)
{
    std::ostringstream os;
    os << "AUTOORIENTGRID" << Vxendl << VxBeginBlockNL;
    grid.Write(os);
    os << VxEndBlockNL << Vxendl;
    return os.str();
}

std::string Cells(const VxPhotoGrid& grid)
{
    std::string s;
    for (int y = 0; y < grid.GetYDim(); ++y)
        for (int x = 0; x < grid.GetXDim(); ++x)
            s += (s.empty() ? "" : " ") + std::to_string(grid.Get(x, y));
    return s;
}

}  // namespace

TEST(VxPhotoGrid, NewGridAndCells)
{
    VxPhotoGrid grid;
    EXPECT_FALSE(grid.IsSet());
    EXPECT_EQ(grid.GetXOverlap(), 2);
    EXPECT_EQ(grid.GetYOverlap(), 2);
    grid.CreateGrid(3, 2);
    EXPECT_TRUE(grid.IsSet());
    EXPECT_EQ(Cells(grid), "0 0 0 0 0 0");
    grid.Set(2, 1, 7);
    grid.Set(3, 0, 9);   // outside: nothing
    grid.Set(-1, 0, 9);
    EXPECT_EQ(Cells(grid), "0 0 0 0 0 7");
    EXPECT_EQ(grid.Get(5, 5), 0u);
    grid.CreateGrid(0, 4);
    EXPECT_FALSE(grid.IsSet());
}

TEST(VxPhotoGrid, CopiesAreIndependent)
{
    VxPhotoGrid grid;
    grid.CreateGrid(2, 2);
    grid.Set(0, 0, 1);
    grid.SetXOverlap(3);
    grid.SetYOverlap(1);
    grid.GetSelection().insert(1);

    VxPhotoGrid copy(grid);
    VxPhotoGrid assigned;
    assigned.CreateGrid(5, 5);
    assigned = grid;
    grid.Set(0, 0, 99);
    grid.GetSelection().clear();
    for (const VxPhotoGrid* g : {&copy, &assigned}) {
        EXPECT_EQ(Cells(*g), "1 0 0 0");
        EXPECT_EQ(g->GetXOverlap(), 3);
        EXPECT_EQ(g->GetYOverlap(), 1);
        EXPECT_EQ(g->GetSelection().count(1), 1u);
    }
    assigned = assigned;
    EXPECT_EQ(Cells(assigned), "1 0 0 0");
}

TEST(VxPhotoGrid, BlockWritesAndReadsBack)
{
    struct Case {
        int width, height;
    } cases[] = {{3, 1}, {21, 1}, {11, 3}, {0, 0}};
    for (const Case& c : cases) {
        VxPhotoGrid grid;
        grid.SetXOverlap(1);
        grid.SetYOverlap(3);
        grid.CreateGrid(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                grid.Set(x, y, 100 + x + 10 * y);
        const std::string text = Block(grid);
        VxPhotoGrid back;
        EXPECT_EQ(ReadBlock(back, text), 0) << text;
        EXPECT_EQ(Cells(back), Cells(grid)) << text;
        EXPECT_EQ(back.GetXOverlap(), 1);
        EXPECT_EQ(back.GetYOverlap(), 3);
        EXPECT_EQ(Block(back), text);
    }
}

TEST(VxPhotoGrid, WrittenLayout)
{
    VxPhotoGrid grid;
    grid.CreateGrid(3, 1);
    grid.Set(0, 0, 11);
    grid.Set(1, 0, 12);
    grid.Set(2, 0, 13);
    // w4, one blank, w4: two blanks between the numbers of a line.
    EXPECT_EQ(Block(grid), "AUTOORIENTGRID\n{\n"
                           "        2     2\n"
                           "        3     1\n"
                           "       11    12    13 \n}\n");
    // 21 cells fill a line; the block then ends with a line of the indent only.
    grid.CreateGrid(21, 1);
    const std::string full = Block(grid);
    EXPECT_TRUE(full.ends_with("    0     0 \n    \n}\n")) << full;
    grid.CreateGrid(22, 1);
    const std::string more = Block(grid);
    EXPECT_TRUE(more.ends_with("    0 \n        0 \n}\n")) << more;
}

TEST(VxPhotoGrid, ShortAndBrokenBlocks)
{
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
        EXPECT_EQ(grid.GetXOverlap(), c.xOverlap) << c.what;
    }
}
