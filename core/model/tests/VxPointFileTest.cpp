// Point files: the line reader of coordinate files, the MEASUREMENTS block,
// the writer and its failures, and the merge of the two object-point files.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "core/base/VxNumberText.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxPointList.h"
#include "core/model/tests/ModelTestSupport.h"

using namespace modeltest;

namespace {

// Each line probes one rule: a plain number as id, an id with letters, a quoted name with mixed
// separators, an id of 0, and words where numbers belong. The expected ids of the named lines fit
// a running thousand plus the digits in the name: A12 gives 1012, "P 7" gives 2007, Kommentar
// gives 3000.
const char* const kCooLines[] = {
    "1001 123 100.000 200.000 50.000", "A12 123 1.0 2.0 3.0", "\"P 7\";XY;5,5;6;7", "0 123 1 2 3",
    "Kommentar ohne Ziffern",
};

// Every line gets the line end, the last one too, so one more eol appended by the caller makes a
// truly empty line.
std::string CooText(const std::string& eol) {
  std::string s;
  for (const char* line : kCooLines) s += line + eol;
  return s;
}

// An empty name leaves two blanks in a row, as in "1001  7 100 200 50". %g drops trailing zeros,
// so 100.000 in the file compares as 100.
std::string Describe(const VxPoint& p) {
  char b[160];
  std::snprintf(b, sizeof b, "%u %s %d %g %g %g", p.GetId(), p.GetName().chars(), p.ControlFlags, p.X, p.Y, p.Z);
  return b;
}

class PointFile : public TempDir {};

}  // namespace

TEST_F(PointFile, CooLinesWithNumbersAndNames) {
  // The codes are column numbers of the point mask: 3 is the alphanumeric id, 5 the control flags,
  // 10 to 12 are X, Y and Z. In the flags column "123" is expected as 7 and "XY" as 3, one bit per
  // coordinate.
  const Mask coo = Layout({3, 5, 10, 11, 12});
  const Mask numbered = Layout({1, 5, 10, 11, 12});
  for (const std::string eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol == "\n" ? "LF" : "CRLF");
    const std::string path = Make("points.coo", CooText(eol) + eol);  // and a trailing empty line
    // Both rounds expect the same ids 1012, 2007 and 3000, so the numbering of names must start
    // afresh before each read.
    VxResetAlphaNumericIds();
    VxPointList list;
    EventLog log(&list);
    EXPECT_EQ(list.ReadFile(path.c_str(), coo), 4);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(Describe(*list.Get(0)), "1001  7 100 200 50");
    EXPECT_EQ(Describe(*list.Get(1)), "1012 A12 7 1 2 3");
    // "5,5;6;7" splits into four numbers. X, Y and Z take 5, 5 and 6, and the surplus 7 is
    // ignored.
    EXPECT_EQ(Describe(*list.Get(2)), "2007 P 7 3 5 5 6");        // the comma separates
    EXPECT_EQ(Describe(*list.Get(3)), "3000 Kommentar 0 0 0 0");  // the "0" line is dropped
    // One event of kind 2 for each point added; the dropped "0" line and the empty line raise
    // none.
    EXPECT_EQ(log.kinds, "2 2 2 2");
    EXPECT_EQ(list.GetMask().Size(), 5);  // the list keeps the layout
    EXPECT_EQ(list.GetMask()[0], VxRWAlphaId);

    // With a numeric first column only the first line forms a point;
    // reading appends, and the count includes the points already there.
    VxPointList plain;
    // A12, the quoted name and Kommentar are no numbers, and the id 0 is dropped here as well,
    // which leaves 1001 alone.
    EXPECT_EQ(plain.ReadFile(path.c_str(), numbered), 1);
    EXPECT_EQ(plain.ReadFile(path.c_str(), numbered), 2);
    EXPECT_EQ(Ids(plain), "1001 1001");
  }

  // A text column placed last keeps no CR.
  const std::string names = Make("names.txt",
                                 "5 Nord\r\n6 \"S\xc3\xbc"
                                 "d Ost\"\r\n");
  VxPointList named;
  EXPECT_EQ(named.ReadFile(names.c_str(), Layout({1, 2})), 2);
  EXPECT_STREQ(named.First()->GetName().chars(), "Nord");
  // The literal is cut after \xbc because a hex escape swallows all hex digits that follow it, and
  // the "d" of "d Ost" is one.
  EXPECT_STREQ(named.Last()->GetName().chars(),
               "S\xc3\xbc"
               "d Ost");
}

TEST_F(PointFile, LongLinesArriveInPieces) {
  // 2500 characters: a piece of 1999 and one of 501, each read as a line.
  std::string line = "77 123 1 2 3";
  // Twelve characters of data and 1987 blanks fill the first piece exactly, so "78" opens the
  // second piece at index 1999.
  line.resize(1999, ' ');
  line += "78 123 4 5 6";
  line.resize(2500, ' ');
  ASSERT_EQ(line.size(), 2500u);
  const std::string path = Make("long.coo", line + "\r\n" + "79 0 7 8 9\r\n");
  VxPointList list;
  // Two lines in the file give three points. The 0 in the row of point 79 is its flags column, not
  // its id, so that row counts.
  EXPECT_EQ(list.ReadFile(path.c_str(), Layout({3, 5, 10, 11, 12})), 3);
  EXPECT_EQ(Ids(list), "77 78 79");
  EXPECT_EQ(list.Get(1)->Z, 6);

  // A piece boundary inside a token splits the token.
  std::string cut(1997, ' ');
  // The 1997 blanks leave room for two characters in the first piece: it ends in "12", and the
  // second piece starts with "345 9 9 9". The first piece still forms a point although its
  // coordinates are missing.
  cut += "12345 9 9 9";
  const std::string cutPath = Make("cut.coo", cut + "\n");
  VxPointList pieces;
  EXPECT_EQ(pieces.ReadFile(cutPath.c_str(), Layout({1, 10, 11, 12})), 2);
  EXPECT_EQ(Ids(pieces), "12 345");
}

TEST_F(PointFile, MissingFilesAndPathForms) {
  VxPointList list;
  // The return value is the number of points in the list, so a failed read gives 0 only because
  // the list is still empty.
  EXPECT_EQ(list.ReadFile(Path("none.coo").c_str(), Layout({1, 10})), 0);
  EXPECT_EQ(list.ReadFile(static_cast<const char*>(nullptr), Layout({1, 10})), 0);
  EXPECT_EQ(list.ReadFile("", Layout({1, 10})), 0);
  const std::string path = Make("wide.coo", "4 1.5\n");
  const std::wstring wide(path.begin(), path.end());
  EXPECT_EQ(list.ReadFile(wide.c_str(), Layout({1, 10})), 1);
  // This constructor reads the file at once and keeps the layout as the mask of the list.
  const VxPointList constructed(String(path.c_str()), Layout({1, 10}));
  EXPECT_EQ(Ids(constructed), "4");
  EXPECT_EQ(constructed.First()->X, 1.5);
  EXPECT_EQ(constructed.GetMask()[1], VxRWX);
  const VxPointList byMask(Layout({8, 1}));
  EXPECT_TRUE(byMask.IsEmpty());
  EXPECT_EQ(byMask.GetMask()[0], VxRWPhotoId);
  // The 1 is the point left from the wide-path read above, not a point from the folder.
  EXPECT_EQ(list.ReadFile(dir.c_str(), Layout({1, 10})), 1);  // a folder reads nothing
}

TEST_F(PointFile, WriteAndReadBack) {
  VxPointList list;
  // Add returns the element held by the list, so the name set through the pointer is the one
  // written later.
  VxPoint* a = list.Add(VxPoint(7, 1234.5, -0.25, 100, 7));
  // A quote or a line break inside the name would end the quoted field or the row early. The
  // writer is expected to turn them into an apostrophe and a blank.
  a->SetName("Pfeiler \"Nord\"\nzwei");
  list.Add(VxPoint(8, 0.1, 1e300, -3e-300))->SetName("x");
  const Mask layout = Layout({1, 2, 5, 10, 11, 12});
  const std::string path = Path("out.coo");
  // The result 1 means success, not a count: the list holds two points.
  EXPECT_EQ(list.WriteFile(path.c_str(), layout), 1);
  // The layout passed to WriteFile stays in the list as its mask.
  EXPECT_EQ(list.GetMask().Size(), 6);
  const std::string text = Slurp(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);  // no line end after the last point
  EXPECT_NE(text.find("\"Pfeiler 'Nord' zwei\""), std::string::npos);

  VxPointList back;
  EXPECT_EQ(back.ReadFile(path.c_str(), layout), 2);
  EXPECT_STREQ(back.First()->GetName().chars(), "Pfeiler 'Nord' zwei");
  EXPECT_EQ(back.First()->ControlFlags, 7);
  EXPECT_EQ(back.First()->X, 1234.5);
  EXPECT_EQ(back.Last()->Y, 1e300);
  // The tolerance is about 3e-15 of the value, which leaves room for rounding in the last digits
  // of the text.
  EXPECT_NEAR(back.Last()->Z, -3e-300, 1e-314);

  // Wide path; an empty list writes an empty file.
  VxPointList empty;
  const std::string emptyPath = Path("empty.coo");
  const std::wstring wide(emptyPath.begin(), emptyPath.end());
  EXPECT_EQ(empty.WriteFile(wide.c_str()), 1);
  EXPECT_EQ(Slurp(emptyPath), "");
  EXPECT_EQ(empty.WriteFile(wide.c_str(), layout), 1);
}

TEST_F(PointFile, FailedWritesKeepTheOldFile) {
  VxPointList list;
  list.Add(VxPoint(1, 2, 3, 4));
  const std::string old = Make("keep.coo", "old bytes\n");

  // A path below a file and an empty name cannot be written.
  EXPECT_EQ(list.WriteFile((old + "/x.coo").c_str()), 0);
  EXPECT_EQ(list.WriteFile(""), 0);
  EXPECT_EQ(list.WriteFile(static_cast<const char*>(nullptr)), 0);

  // The disk runs full while writing: the old file keeps its bytes.
  for (int i = 0; i < 3000; ++i) list.Add(VxPoint(i + 2, i * 1.5, -i * 0.25, 1e-9 * i));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit return an
  // error that WriteFile can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after limit and signal handler are restored, because the
  // limit applies to every file the process writes, test output included.
  const int result = list.WriteFile(old.c_str(), Layout({1, 10, 11, 12}));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Slurp(old), "old bytes\n");
  // The folder holds keep.coo and nothing else, so a failed write must also leave no partly
  // written file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(PointFile, ReadOnlyFolder) {
  VxPointList list;
  list.Add(VxPoint(1, 2, 3, 4));
  const std::string old = Make("keep.coo", "old bytes\n");
  // Without write permission on the folder no entry can be created, renamed or removed in it,
  // while keep.coo itself keeps its own permissions.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(dir.c_str(), W_OK) == 0) {
    // GTEST_SKIP returns at once, so the permissions must be restored before it or the folder
    // stays locked.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "running as root: a read-only folder stays writeable";
  }
  // The write must fail even though only the folder is locked, so WriteFile may not fall back to
  // overwriting the old file in place.
  EXPECT_EQ(list.WriteFile(old.c_str()), 0);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  EXPECT_EQ(Slurp(old), "old bytes\n");
}

namespace {

// Reads a MEASUREMENTS block with the image-measurement layout.
struct Measurements : LinkHdl {
  // The columns are photo id, point id, X, Y, Dx and Dy: "4 7 -0.5 1e-3 1 2" is point 7 in photo
  // 4.
  VxPointList list{Layout({8, 1, 10, 11, 13, 14})};
  // Filled by the reader from the AFTER entry behind the block, it shows that reading went on past
  // the "}".
  int after = 0;
  // Starts as a type other than the block end, so a later VxTokenBlockEnd can only come from
  // OnBlock.
  eVxTokentype currentAfterRead = VxTokenOther;
  // Called through the Link when the reader meets MEASUREMENTS. The list takes its rows from the
  // reader's own parser and must leave the "}" as the current token, which the reader needs to
  // close the block.
  int OnBlock(void* o) {
    VxReaderObject* reader = static_cast<VxReaderObject*>(o);
    const int r = list.Read(reader);
    currentAfterRead = reader->GetStreamParser().GetParser()->GetToken().GetType();
    return r;
  }
};

}  // namespace

TEST(VxPointListBlock, MeasurementsUpToTheClosingBrace) {
  const std::string good =
      "MEASUREMENTS {\n"
      "    3 7 1.5 -2.5 0.001 0.002\n"
      "    3 8 10 20 0 0\n"
      "    4 7 -0.5 1e-3 1 2\n"
      "}\n"
      "AFTER 5\n";
  Measurements m;
  {
    TextReader reader(good, "project.pro");
    VxReaderObject block("MEASUREMENTS", Link(&m, &Measurements::OnBlock));
    VxReaderObject tail("AFTER", &m.after);
    reader.RegisterObject(block);
    reader.RegisterObject(tail);
    reader.DoProcess(true);
    EXPECT_EQ(reader.GetReadErrorCount(), 0);
  }
  EXPECT_EQ(m.currentAfterRead, VxTokenBlockEnd);
  EXPECT_EQ(m.after, 5);
  ASSERT_EQ(m.list.Count(), 3);
  const VxPoint* p = m.list.Last();
  EXPECT_EQ(p->PhotoId, 4u);
  EXPECT_EQ(p->GetId(), 7u);
  EXPECT_EQ(p->X, -0.5);
  EXPECT_EQ(p->Y, 0.001);
  EXPECT_EQ(p->Dx, 1);
  EXPECT_EQ(p->Dy, 2);

  // A wrong token inside: one reader error with its line; the points read
  // before stay, and so do the ones after it.
  const std::string bad =
      "MEASUREMENTS {\n"
      "    3 7 1.5 -2.5 0.001 0.002\n"
      "    3 8 10 \"y\" 0 0\n"
      "    4 7 -0.5 1e-3 1 2\n"
      "}\n";
  Measurements broken;
  TextReader reader(bad, "project.pro");
  VxReaderObject block("MEASUREMENTS", Link(&broken, &Measurements::OnBlock));
  reader.RegisterObject(block);
  reader.DoProcess(true);
  ASSERT_EQ(reader.GetReadErrorCount(), 1);
  EXPECT_EQ(reader.GetReaderErrorList().First()->GetStatus(), ParserErrorNotSpecifiedToken);
  EXPECT_EQ(reader.GetReaderErrorList().First()->GetLine(), 3);
  // Both remaining points have id 7, one from photo 3 and one from photo 4; the row of point 8 is
  // gone as a whole, not kept with its first columns.
  EXPECT_EQ(Ids(broken.list), "7 7");
}

// Each bad row is refused with one reader error at its line; the rows
// around it are read, and so is what follows the block.
TEST(VxPointListBlock, BadRowsAreRefusedOneByOne) {
  // Numbers such as 1e999 are reported as invalid numbers, words as unexpected tokens. The bad
  // value sits in the first, a middle or the last column, to show that a row is dropped whole
  // wherever it fails.
  const struct {
    const char* what;
    const char* rows;                                     // rows 2 to 4 of the block (lines 3 to 5)
    const char* photos;                                   // photo ids read, the first row's 3 included
    std::vector<std::pair<int, eVxParserStatus>> errors;  // line, status
  } cases[] = {
      {"x beyond the double range",
       "5 8 1e999 2 0 0\n6 9 1 2 0 0\n7 9 1 2 0 0\n",
       "3 6 7",
       {{3, ParserErrorInvalidNumber}}},
      {"photo id beyond the double range",
       "1e999 8 1 2 0 0\n6 9 1 2 0 0\n7 9 1 2 0 0\n",
       "3 6 7",
       {{3, ParserErrorInvalidNumber}}},
      {"last column beyond the double range",
       "5 8 1 2 0 -1e999\n6 9 1 2 0 0\n7 9 1 2 0 0\n",
       "3 6 7",
       {{3, ParserErrorInvalidNumber}}},
      {"a word for a number", "5 8 1 y 0 0\n6 9 1 2 0 0\n7 9 1 2 0 0\n", "3 6 7", {{3, ParserErrorNotSpecifiedToken}}},
      {"two bad rows",
       "5 8 1e999 2 0 0\n6 9 1 2 0 x\n7 9 1 2 0 0\n",
       "3 7",
       {{3, ParserErrorInvalidNumber}, {4, ParserErrorNotSpecifiedToken}}},
      {"the last row bad", "5 8 1 2 0 0\n6 9 1 2 0 0\n7 9 1 1e999 0 0\n", "3 5 6", {{5, ParserErrorInvalidNumber}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("MEASUREMENTS {\n3 7 1.5 -2.5 0.001 0.002\n") + c.rows + "}\nAFTER 5\n";
    Measurements m;
    TextReader reader(text, "project.pro");
    VxReaderObject block("MEASUREMENTS", Link(&m, &Measurements::OnBlock));
    VxReaderObject tail("AFTER", &m.after);
    reader.RegisterObject(block);
    reader.RegisterObject(tail);
    reader.DoProcess(true);
    std::string photos;
    for (const VxPoint* p = m.list.First(); p; p = p->Next())
      photos += (photos.empty() ? "" : " ") + std::to_string(p->PhotoId);
    EXPECT_EQ(photos, c.photos);
    // Comparing the whole sequence also catches a second error for the same row or errors in the
    // wrong order.
    std::vector<std::pair<int, eVxParserStatus>> errors;
    for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
      errors.emplace_back(e->GetLine(), e->GetStatus());
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(m.currentAfterRead, VxTokenBlockEnd);
    EXPECT_EQ(m.after, 5);
  }
}

// A refused row costs the rest of its line, but never the "}" of its block:
// a block written on one line ends there, and what follows it is read.
TEST(VxPointListBlock, ARefusedRowStopsAtItsBlocksBrace) {
  const struct {
    const char* what;
    const char* block;  // the MEASUREMENTS block from its "{" on
    const char* photos;
    std::vector<std::pair<int, eVxParserStatus>> errors;  // line, status
  } cases[] = {
      {"one line", "{ 3 7 1 2 0 0 5 8 1 y 0 0 6 9 1 2 0 0 }\n", "3", {{1, ParserErrorNotSpecifiedToken}}},
      {"one line, number beyond the double range",
       "{ 3 7 1 2 0 0 5 8 1e999 2 0 0 }\n",
       "3",
       {{1, ParserErrorInvalidNumber}}},
      {"bad numbers passed over", "{ 3 7 1 2 0 0 5 8 1 y 1e999 0 }\n", "3", {{1, ParserErrorNotSpecifiedToken}}},
      {"a quoted brace passed over", "{ 3 7 1 2 0 0 5 8 1 y \"}\" 0 }\n", "3", {{1, ParserErrorNotSpecifiedToken}}},
      {"a nested block passed over", "{ 3 7 1 2 0 0 5 8 1 y { 0 } 0 }\n", "3", {{1, ParserErrorNotSpecifiedToken}}},
      {"a nested block over two lines",
       "{ 3 7 1 2 0 0 5 8 1 y {\n 0 } 6 9 1 2 0 0\n 7 9 1 2 0 0 }\n",
       "3 6 7",
       {{1, ParserErrorNotSpecifiedToken}}},
      {"the brace behind the bad row's line",
       "{\n3 7 1 2 0 0\n5 8 1 y 0 0 }\n",
       "3",
       {{3, ParserErrorNotSpecifiedToken}}},
      {"the next line's first token bad too",
       "{\n5 8 1 y 0 0\n1e999 9 1 2 0 0\n6 9 1 2 0 0 }\n",
       "6",
       {{2, ParserErrorNotSpecifiedToken}, {3, ParserErrorInvalidNumber}}},
      {"rows on a line after the bad one",
       "{\n3 7 1 2 0 0 5 8 1 y 0 0 6 9 1 2 0 0\n7 9 1 2 0 0\n}\n",
       "3 7",
       {{2, ParserErrorNotSpecifiedToken}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("MEASUREMENTS ") + c.block + "AFTER 5\n";
    Measurements m;
    TextReader reader(text, "project.pro");
    VxReaderObject block("MEASUREMENTS", Link(&m, &Measurements::OnBlock));
    VxReaderObject tail("AFTER", &m.after);
    reader.RegisterObject(block);
    reader.RegisterObject(tail);
    reader.DoProcess(true);
    std::string photos;
    for (const VxPoint* p = m.list.First(); p; p = p->Next())
      photos += (photos.empty() ? "" : " ") + std::to_string(p->PhotoId);
    EXPECT_EQ(photos, c.photos);
    std::vector<std::pair<int, eVxParserStatus>> errors;
    for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
      errors.emplace_back(e->GetLine(), e->GetStatus());
    EXPECT_EQ(errors, c.errors);
    // Holds for blocks closed on the line of the bad row as well; if the skipping ran past the
    // "}", AFTER would be taken for part of the block.
    EXPECT_EQ(m.currentAfterRead, VxTokenBlockEnd);
    EXPECT_EQ(m.after, 5);
  }
}

// A coordinate file with values that are not finite numbers: those lines
// are refused with a reader error naming the file and the line; nothing
// read is lost at the next save.
TEST_F(PointFile, NonFiniteValuesAreRefused) {
  const std::string path = Make("points.coo",
                                "1 123 1 2 3\n"
                                "2 123 1e999 2 3\n"
                                "3 123 1 inf 3\n"
                                "4 123 1 2 nan\n"
                                "5 123 -INF 2 3\n"
                                "6 123 4 5 6\n");
  const Mask numbered = Layout({1, 5, 10, 11, 12});
  // Must exist before ReadFile runs, since the refusals are reported through the log and not by an
  // exception.
  CaptureLog log;
  VxPointList list;
  // Receives the number of refused lines, apart from the return value: four refused and two read
  // make up the six lines.
  int refused = 0;
  EXPECT_EQ(list.ReadFile(path.c_str(), numbered, &refused), 2);
  EXPECT_EQ(Ids(list), "1 6");
  EXPECT_EQ(refused, 4);
  // Each point id equals its line number in the file, so one variable checks both numbers in the
  // message.
  for (int line : {2, 3, 4, 5})
    EXPECT_NE(log.All().find("2:Point file " + path + ", line " + std::to_string(line) + ": point " +
                             std::to_string(line) + " is not read"),
              std::string::npos)
        << log.All();
  // No layout is given here; the list still has the one that ReadFile stored.
  ASSERT_EQ(list.WriteFile(path.c_str()), 1);
  VxPointList again;
  EXPECT_EQ(again.ReadFile(path.c_str(), numbered), 2);
}

TEST(VxPointListMerge, MergeCooCoo2CopiesTheExtraFieldsOnly) {
  VxPointList coo, coo2;
  VxPoint* first = coo.Add(VxPoint(5, 1, 2, 3, 7));
  first->SetName("5");
  first->PhotoId = 11;
  first->CameraId = 12;
  first->SetFlag(0x100);
  // A second point with id 5 behind the first, to show that the merge stops at the first match.
  VxPoint* repeated = coo.Add(VxPoint(5, 9, 9, 9));
  VxPoint* other = coo.Add(VxPoint(6, 4, 5, 6));

  // Every field set here differs from its counterpart in the first point, so each check below can
  // tell copied from kept.
  VxPoint extra(5, 100, 200, 300, 0);
  extra.SetName("Pfeiler Nord");
  extra.PhotoId = 99;
  extra.CameraId = 98;
  extra.SetFlag(0x3);
  extra.Dx = 0.1;
  extra.Dy = 0.2;
  extra.Dz = 0.3;
  extra.Redu1 = 1;
  extra.Redu2 = 2;
  extra.Redu3 = 3;
  extra.DirX = 0.5f;
  extra.DirY = 0.25f;
  extra.DirZ = 0.125f;
  extra.NImo = 4;
  extra.Color = 0xFF00;
  extra.Mark = 8;
  coo2.Add(extra);
  // Id 42 has no partner in coo; the merge must neither add it nor count it.
  coo2.Add(VxPoint(42, 1, 1, 1))->SetName("absent");

  // Attached only after the points are added, so the count covers the merge alone.
  EventLog log(&coo);
  // Counts the points that received fields: only id 5 occurs in both lists.
  EXPECT_EQ(MergeCooCoo2(coo, coo2), 1);
  EXPECT_EQ(log.count, 0);  // no notification
  // Copied.
  EXPECT_STREQ(first->GetName().chars(), "Pfeiler Nord");
  // The flags are replaced, not combined: the earlier 0x100 is gone, where a union would give
  // 0x103.
  EXPECT_EQ(first->GetFlag(), 0x3);
  EXPECT_EQ(first->Dz, 0.3);
  EXPECT_EQ(first->Redu2, 2);
  EXPECT_EQ(first->DirZ, 0.125f);
  EXPECT_EQ(first->NImo, 4);
  EXPECT_EQ(first->Color, 0xFF00);
  // Kept.
  EXPECT_EQ(first->X, 1);
  EXPECT_EQ(first->Z, 3);
  EXPECT_EQ(first->ControlFlags, 7);
  EXPECT_EQ(first->PhotoId, 11u);
  EXPECT_EQ(first->CameraId, 12u);
  // Mark is 8 in the source, yet it stays 0: it belongs to the fields the merge leaves alone.
  EXPECT_EQ(first->Mark, 0);
  // Only the first point of an id; other points untouched; coo2 unchanged.
  EXPECT_STREQ(repeated->GetName().chars(), "");
  EXPECT_EQ(repeated->Dx, 0);
  EXPECT_STREQ(other->GetName().chars(), "");
  EXPECT_EQ(Ids(coo), "5 5 6");
  EXPECT_EQ(Ids(coo2), "5 42");
  EXPECT_EQ(coo2.First()->X, 100);

  VxPointList none;
  // An empty list on either side gives 0, as there is no pair to merge.
  EXPECT_EQ(MergeCooCoo2(coo, none), 0);
  EXPECT_EQ(MergeCooCoo2(none, coo2), 0);
}
