// Instrument panoramas: tile photos by file name, the tile layout, finding
// the tile under a panorama coordinate, the VIVAPANO block, copies.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxZarerUruzPano.h"

namespace {

// A reader over a string whose error link points back to the object itself. LnkGoOn answers 1, so
// reading goes on after an error; this lets the tests count the errors of several blocks in one
// text and still look at the panoramas that follow a broken one.
class PanoFileReader : public VxReader, public LinkHdl {
 public:
  explicit PanoFileReader(const std::string& text) : VxReader(std::make_unique<std::istringstream>(text), "pano.pro") {
    SetParserErrorHdl(Link(this, &PanoFileReader::LnkGoOn));
  }
  int LnkGoOn(void*) { return 1; }
};

// Lets each VIVAPANO block of the text add a panorama to the list and returns the number of reader
// errors. The list is filled through the link while DoProcess runs, also when errors occur.
int ReadPanos(VxZoriPanoList& list, const std::string& text) {
  PanoFileReader reader(text);
  VxReaderObject k("VIVAPANO", Link(&list, &VxZoriPanoList::LnkAddPhoto));
  reader.RegisterObject(k);
  reader.DoProcess(true);
  return reader.GetReadErrorCount();
}

// Write puts out only the content of the block, so the keyword and the braces are added here. The
// result can be given straight back to ReadPanos.
std::string WriteBlock(const VxZarerUruzPano& pano) {
  std::ostringstream os;
  os << "VIVAPANO" << w4 << VxBeginBlockNL;
  pano.Write(os);
  os << VxEndBlockNL << Vxendl;
  return os.str();
}

// PANORAMA has the number of columns, then of rows, then the photo numbers row by row, so 23
// stands in column 2 of row 1, counted from 0.
const char* const kPanoBlock =
    "VIVAPANO { PHOTOID { 50 \"pano/IMG_PANO_150312_103045.jpg\" } COMMENT \"\" SCREENPOS { 0 0 } SCREENSIZE 0 "
    "SCREENFLAGS 0 TILESIZE_X 100 TILESIZE_Y 80 FRAME 1 PANORAMA { 3 2 11 12 13 21 22 23 } }";

// 3 columns, 2 rows, tiles of 100 x 80 with a frame of 1: 302 x 161 pixels.
VxZarerUruzPano MakePano() {
  VxZarerUruzPano pano(50, String("pano/p.jpg"));
  VxIdTable2D table(3, 2);
  // The array is indexed by row and then column, while Set takes the column first. Swapping the
  // two would write outside the table of 3 x 2.
  unsigned id[2][3] = {{11, 12, 13}, {21, 22, 23}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) table.Set(c, r, id[r][c]);
  pano.SetPhotoIdTable(table);
  pano.SetTileWidth(100);
  pano.SetTileHeight(80);
  pano.SetFrame(1);
  return pano;
}

}  // namespace

TEST(VxZoriPanoInfo, ClassifiesByFileName) {
  struct Case {
    const char* name;
    double width;
    bool tile, stitched;
    int row, column;
    // For tiles the date is turned round so that dates compare in time order: 150312 becomes
    // 120315 and 010199 becomes 990101. A date of five digits stays as it is, and so does the date
    // of a stitched image. Leading zeros are lost in the number, so the time 000001 is 1.
    double date, time;
  } cases[] = {
      {"IMG_PANO_001_002_150312_103045.jpg", 1600, true, false, 1, 2, 120315, 103045},
      {"C:\\job\\img\\IMG_PANO_003_000_010199_000001.JPG", 1600, true, false, 3, 0, 990101, 1},
      {"IMG_PANO_150312_103045.jpg", 1600, false, true, 0, 0, 150312, 103045},
      {"img_pano_x.y.jpg", 100, false, true, 0, 0, 0, 0},
      {"imgpano_001_002_150312_103045.jpg", 1600, false, false, 0, 0, 0, 0},
      {"IMG_PANO_001_002_12345_103045.jpg", 1600, true, false, 1, 2, 12345, 103045},
      {"IMG_PANO_001_002_150312_103045.jpg", 2600, false, true, 0, 0, 0, 0},
      {"pano/IMG_0001.jpg", 1600, false, false, 0, 0, 0, 0},
      {"PANO_IMG.jpg", 1600, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    VxPhoto photo(77, String(c.name));
    // The size takes part in the decision: a name with row and column is a tile at a width of
    // 1600, but a stitched image at 2600, and then row, column, date and time stay 0.
    photo.SetDigiRegion(VxRegion(0, 0, c.width, 1200));
    const VxZoriPanoInfo info(&photo);
    EXPECT_EQ(info.IsPanoImage(), c.tile) << c.name;
    EXPECT_EQ(info.IsStitchedImage(), c.stitched) << c.name;
    EXPECT_EQ(info.GetRow(), c.row) << c.name;
    EXPECT_EQ(info.GetColumn(), c.column) << c.name;
    EXPECT_EQ(info.GetDate(), c.date) << c.name;
    EXPECT_EQ(info.GetTime(), c.time) << c.name;
    // The photo number is taken over only for tiles; a stitched image has 0 like a photo of no
    // panorama.
    EXPECT_EQ(info.GetPhotoId(), c.tile ? 77u : 0u) << c.name;
  }
  VxPhoto tall(1, String("IMG_PANO_001_002_150312_103045.jpg"));
  // The height counts as well as the width: 100 x 2000 makes a stitched image out of a tile name.
  tall.SetDigiRegion(VxRegion(0, 0, 100, 2000));
  EXPECT_TRUE(VxZoriPanoInfo(&tall).IsStitchedImage());
  EXPECT_FALSE(VxZoriPanoInfo(nullptr).IsPanoImage());
}

TEST(VxZoriPanoInfo, OrderAndPanoramaStart) {
  // The photo is local to the lambda and gone when the info is used, so these tests rely on the
  // info needing nothing from the photo afterwards.
  auto info = [](const char* name) {
    VxPhoto p(1, String(name));
    p.SetDigiRegion(VxRegion(0, 0, 100, 100));
    return VxZoriPanoInfo(&p);
  };
  const VxZoriPanoInfo a = info("IMG_PANO_000_000_150312_103045.jpg");
  const VxZoriPanoInfo b = info("IMG_PANO_000_001_150312_103046.jpg");
  const VxZoriPanoInfo c = info("IMG_PANO_000_000_160312_000000.jpg");
  EXPECT_TRUE(a.IsPanoStart());
  EXPECT_FALSE(b.IsPanoStart());
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  // The time of c, 0, is smaller than that of a, 103045, so comparing the time first would reverse
  // this result. The dates are 120315 and 120316.
  EXPECT_TRUE(a < c) << "the date first";
  EXPECT_TRUE(b < c);
  EXPECT_FALSE(a < a);

  std::string line;
  // The sink refers to the local string, so it has to be reset before the string goes out of
  // scope.
  VxSetDebugSink([&line](const char* text) { line += text; });
  b.dbgprintf("tile");
  info("IMG_PANO_012_003_150312_103045.jpg").dbgprintf(nullptr);
  VxResetDebugSink();
  // The column is printed before the row: row 12 and column 3 give "003 012". A null text gives an
  // empty prefix, which leaves two blanks between the two outputs.
  EXPECT_EQ(line, "tile 120315 103046 001 000 Id 1  120315 103045 003 012 Id 1 ");
}

TEST(VxZarerUruzPano, FindTileAndPixel) {
  struct Case {
    double c;
    int s, f;
    bool ok;
    int k;
    double l;
  } cases[] = {
      {0, 100, 1, true, 0, 0},
      {100, 100, 1, true, 0, 100},
      {100.5, 100, 1, false, 0, 0},
      {101, 100, 1, true, 1, 0},
      {201, 100, 1, true, 1, 100},
      {201.5, 100, 1, false, 0, 0},
      {202, 100, 1, true, 2, 0},
      {-5, 100, 1, true, 0, -5},
      {250, 100, 0, true, 2, 50},
      {1e6 + 3, 100, 1, true, 9901, 2},
      {5, 0, 0, false, 0, 0},
      {1e300, 100, 1, false, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 100, 1, false, 0, 0},
      {std::numeric_limits<double>::infinity(), 100, 1, false, 0, 0},
      {50, -100, 1, false, 0, 0},
  };
  // Tiles repeat every size + frame pixels. With 100 and 1 that is 101, so 1000003 lies in tile
  // 9901 (9901 * 101 = 1000001) at pixel 2. Both edges of a tile belong to it; 100.5 falls into
  // the frame and is refused. -5 is accepted as pixel -5 of tile 0, so a caller has to check the
  // lower limit itself.
  for (const Case& c : cases) {
    // -7 is a value that no case expects, so an output written in spite of a refusal is noticed.
    int k = -7;
    double l = -7;
    EXPECT_EQ(VxZarerUruzPano::FindTileAndPixel(c.c, c.s, c.f, k, l), c.ok) << c.c;
    if (c.ok) {
      EXPECT_EQ(k, c.k) << c.c;
      EXPECT_EQ(l, c.l) << c.c;
    } else {
      EXPECT_EQ(k, -7) << c.c;
    }
  }
}

TEST(VxZarerUruzPano, LayoutAndSearch) {
  VxZarerUruzPano pano = MakePano();
  // 3 * 100 pixels plus two frames between them give 302; there is no frame after the last tile.
  EXPECT_EQ(VxZarerUruzPano::CalcTotalPixel(3, 100, 1), 302);
  EXPECT_EQ(pano.GetDigiRegion(), VxRegion(0, 0, 302, 161));

  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The index counts row by row, so 4 is column 1 of row 1. The region starts at 1 * 101 = 101 and
  // 1 * 81 = 81 and is one tile in size. Here row 1 has the larger y, unlike in the search below.
  ASSERT_TRUE(pano.GetPixelRegion(4, x0, y0, x1, y1));
  EXPECT_EQ(x0, 101);
  EXPECT_EQ(y0, 81);
  EXPECT_EQ(x1, 201);
  EXPECT_EQ(y1, 161);

  // Panorama y runs upward: the top row (row 0) lies at y 81 ... 161.
  struct Find {
    double x, y;
    bool ok;
    unsigned id;
    double px, py;
  } finds[] = {
      {150, 100, true, 12, 49, 19}, {0, 0, true, 21, 0, 0},      {302, 161, true, 13, 100, 80},
      {101, 80, true, 22, 0, 80},   {100.5, 40, false, 0, 0, 0}, {50, 80.5, false, 0, 0, 0},
      {303, 40, false, 0, 0, 0},    {50, -1, false, 0, 0, 0},
  };
  for (const Find& f : finds) {
    ASSERT_TRUE(pano.FindPhotoAndPixelXY(1, 1));  // a known result first
    EXPECT_EQ(pano.FindPhotoAndPixelXY(f.x, f.y), f.ok) << f.x << " " << f.y;
    // A failed search leaves the former result in place, here photo 21 from the call at (1, 1).
    // The found photo may therefore be used only after a search that returned true.
    EXPECT_EQ(pano.GetFoundPhotoId(), f.ok ? f.id : 21u) << f.x << " " << f.y;
    if (f.ok) {
      EXPECT_EQ(pano.GetFoundPixelX(), f.px);
      EXPECT_EQ(pano.GetFoundPixelY(), f.py);
    }
  }

  EXPECT_TRUE(pano.ContainsPhoto(23));
  EXPECT_FALSE(pano.ContainsPhoto(24));
  // The expectations fit a limit that the distance must stay below, in columns and in rows: 1
  // accepts just the photo itself, 2 also its direct and diagonal neighbours. 11 and 13 are two
  // columns apart and fail with 2. A photo outside the table fails with any limit used here.
  EXPECT_TRUE(pano.AreSideBySide(12, 12, 1));
  EXPECT_FALSE(pano.AreSideBySide(11, 12, 1));
  EXPECT_TRUE(pano.AreSideBySide(11, 12, 2));
  EXPECT_TRUE(pano.AreSideBySide(11, 22, 2)) << "diagonal neighbours";
  EXPECT_FALSE(pano.AreSideBySide(11, 22, 1));
  EXPECT_FALSE(pano.AreSideBySide(11, 13, 2));
  EXPECT_FALSE(pano.AreSideBySide(11, 99, 5));
}

TEST(VxZarerUruzPano, CalcOffset) {
  const VxZarerUruzPano pano = MakePano();
  struct Case {
    int index;
    bool flip;
    double x, y;
  } cases[] = {
      {0, false, 0, 81}, {0, true, 0, 80}, {4, false, 101, 0}, {4, true, 101, 161}, {5, false, 202, 0},
  };
  for (const Case& c : cases) {
    VxMatrix m(3, 3);
    m.SetIdent();
    // SetElem counts from 1, so this is the element that GetElemZeroIndex(2, 0) reads below. The 7
    // shows that only the translation is written.
    m.SetElem(3, 1, 7);
    ASSERT_TRUE(pano.CalcOffset(c.index, m, c.flip));
    // Index 4 lies in column 1 and so starts at x = 101. In y the top row lies at 81 and the
    // bottom row at 0; with flip the y axis is reversed, and the tiles have 80 and 161 instead.
    EXPECT_EQ(m.GetElemZeroIndex(0, 2), c.x) << c.index << c.flip;
    EXPECT_EQ(m.GetElemZeroIndex(1, 2), c.y) << c.index << c.flip;
    EXPECT_EQ(m.GetElemZeroIndex(0, 0), 1.0);
    EXPECT_EQ(m.GetElemZeroIndex(2, 0), 7.0) << "the rest is not touched";
  }
}

TEST(VxZarerUruzPano, TableWithoutColumns) {
  VxZarerUruzPano pano(3);
  pano.SetTileWidth(100);
  int x0 = 1, y0 = 2, x1 = 3, y1 = 4;
  // Row and column follow from the index by dividing by the number of columns, which is 0 here.
  // The call has to refuse before that.
  EXPECT_FALSE(pano.GetPixelRegion(0, x0, y0, x1, y1));
  EXPECT_EQ(x0 + y0 + x1 + y1, 10) << "outputs untouched";
  VxMatrix m(3, 3);
  m.SetIdent();
  EXPECT_FALSE(pano.CalcOffset(2, m, true));
  EXPECT_TRUE(m.IsIdent());
  EXPECT_FALSE(pano.ContainsPhoto(0));
  EXPECT_FALSE(pano.FindPhotoAndPixelXY(10, 10));
  EXPECT_FALSE(pano.AreSideBySide(0, 0, 3));
  // A matrix too small for a translation is refused, not overrun.
  VxZarerUruzPano grid = MakePano();
  // The offsets go into the third column, which a 2 x 2 matrix does not have.
  VxMatrix small(2, 2);
  EXPECT_FALSE(grid.CalcOffset(0, small, false));
}

TEST(VxZarerUruzPano, BlockReadsAndWritesBack) {
  VxZoriPanoList list;
  EXPECT_EQ(ReadPanos(list, std::string(kPanoBlock) + "\n" + kPanoBlock), 0);
  ASSERT_EQ(list.Count(), 2);
  VxZarerUruzPano& pano = *list.First();
  EXPECT_EQ(pano.GetId(), 50u);
  EXPECT_EQ(std::string(pano.GetName().chars()), "pano/IMG_PANO_150312_103045.jpg");
  EXPECT_EQ(pano.GetTileWidth(), 100);
  EXPECT_EQ(pano.GetTileHeight(), 80);
  EXPECT_EQ(pano.GetFrame(), 1);
  EXPECT_EQ(pano.GetPhotoIdTable().Get(2, 1), 23u);
  EXPECT_TRUE(pano.IsZoriPanorama());
  // The block names neither state nor digital nor orientation, so these values come from the
  // reading of a panorama itself.
  EXPECT_TRUE(pano.IsDigital());
  EXPECT_TRUE(pano.IsActive());
  EXPECT_TRUE(pano.HasAOR());
  // The region is not in the block either; it follows from table, tile size and frame.
  EXPECT_EQ(pano.GetDigiRegion(), VxRegion(0, 0, 302, 161));

  const std::string first = WriteBlock(pano);
  // Compares the exact layout, including the blanks in the line before the closing brace. A change
  // of a field width in Write fails here, even if the text would still be readable.
  EXPECT_EQ(first,
            "VIVAPANO    {\n"
            "    PHOTOID         {   50 \"pano/IMG_PANO_150312_103045.jpg\"}\n"
            "    COMMENT         \"\"\n"
            "    SCREENPOS       {                     0                     0}\n"
            "    SCREENSIZE      0\n"
            "    SCREENFLAGS     0\n"
            "    TILESIZE_X          100\n"
            "    TILESIZE_Y           80\n"
            "    FRAME                 1\n"
            "    PANORAMA    \n"
            "    {\n"
            "            3    2\n"
            "                 11         12         13\n"
            "                 21         22         23\n"
            "    }\n"
            "    \n"
            "}\n");
  std::ostringstream plain;
  pano.Write(plain);
  EXPECT_EQ(plain.precision(), 6) << "the caller's precision is kept";

  VxZoriPanoList back;
  EXPECT_EQ(ReadPanos(back, first), 0);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(WriteBlock(*back.First()), first);
  EXPECT_EQ(back.First()->GetPhotoIdTable().Get(0, 1), 21u);

  // State and orientation do not come from the block.
  VxZoriPanoList forced;
  // The three keywords cause no error, but their values have no effect.
  EXPECT_EQ(ReadPanos(forced, "VIVAPANO { PHOTOID { 1 \"p.jpg\" } STATE 1 DIGITAL 0 ORIENTED 0 }"), 0);
  ASSERT_EQ(forced.Count(), 1);
  EXPECT_TRUE(forced.First()->IsActive());
  EXPECT_TRUE(forced.First()->IsDigital());
  EXPECT_TRUE(forced.First()->HasAOR());
}

TEST(VxZarerUruzPano, BrokenBlocks) {
  VxZoriPanoList list;
  // Negative sizes are refused before anything is allocated; a table
  // larger than the input is too; the next panorama still reads.
  const int errors = ReadPanos(list,
                               "VIVAPANO { PHOTOID { 1 \"a\" } PANORAMA { -3 2 } FRAME 2 }\n"
                               "VIVAPANO { PHOTOID { 2 \"b\" } PANORAMA { 100000 100000 1 2 } FRAME 3 }\n"
                               "VIVAPANO { PHOTOID { 3 \"c\" } TILESIZE_X \"wide\" FRAME 4 }\n");
  EXPECT_EQ(errors, 3);
  ASSERT_EQ(list.Count(), 3);
  // The frame stands behind the faulty entry in each block. Finding 2, 3 and 4 in order shows that
  // reading went on inside the block and that no panorama was dropped.
  int frame = 2;
  for (const VxZarerUruzPano* p = list.First(); p; p = p->Next(), ++frame) {
    EXPECT_EQ(p->GetFrame(), frame);
    EXPECT_EQ(p->GetPhotoIdTable().GetColumns(), 0);
  }
}

TEST(VxZarerUruzPano, CopiesAndList) {
  VxZarerUruzPano pano = MakePano();
  ASSERT_TRUE(pano.FindPhotoAndPixelXY(150, 100));
  ASSERT_EQ(pano.GetFoundPhotoId(), 12u);

  const VxZarerUruzPano copy(pano);
  EXPECT_EQ(copy.GetFrame(), 1);
  EXPECT_EQ(copy.GetTileWidth(), 100);
  EXPECT_EQ(copy.GetTileHeight(), 80);
  EXPECT_EQ(copy.GetPhotoIdTable().Get(1, 1), 22u);
  EXPECT_TRUE(copy.HasAOR());
  // The copy constructor leaves out the result of the last search, while assignment below takes it
  // over along with the number 50.
  EXPECT_EQ(copy.GetFoundPhotoId(), 0u) << "a copy clears the found photo";
  EXPECT_EQ(copy.GetFoundPixelX(), 0.0);

  VxZarerUruzPano assigned(9);
  assigned = pano;
  EXPECT_EQ(assigned.GetFoundPhotoId(), 12u) << "assignment takes it";
  EXPECT_EQ(assigned.GetFoundPixelY(), 19.0);
  EXPECT_EQ(assigned.GetId(), 50u);

  VxZoriPanoList list;
  list.Add(new VxZarerUruzPano(pano));
  const VxZoriPanoList listCopy(list);
  ASSERT_EQ(listCopy.Count(), 1);
  EXPECT_EQ(listCopy.First()->GetPhotoIdTable().Get(2, 0), 13u);
  // The copied list has elements of its own, so changing or deleting one list leaves the other
  // alone.
  EXPECT_NE(listCopy.First(), list.First());
}

TEST(VxZarerUruzPano, CutAnywhereReadsWithoutHarm) {
  const std::string text = kPanoBlock;
  // The longest cut still lacks the closing brace of the block. Each panorama that reaches the
  // list is therefore incomplete and must come with at least one error.
  for (size_t n = 0; n + 1 < text.size(); ++n) {
    VxZoriPanoList list;
    const int errors = ReadPanos(list, text.substr(0, n));
    EXPECT_LE(list.Count(), 1) << n;
    if (list.Count() == 1) {
      EXPECT_GE(errors, 1) << n;
      // Whatever was read, the layout functions stay inside the table.
      VxZarerUruzPano& p = *list.First();
      p.GetDigiRegion();
      p.FindPhotoAndPixelXY(150, 100);
      // The full table has 3 * 2 = 6 cells, and a cut text must not produce a larger one.
      EXPECT_LE(p.GetPhotoIdTable().GetColumns() * p.GetPhotoIdTable().GetRows(), 6) << n;
    }
  }
}
