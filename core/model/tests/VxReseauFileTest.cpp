// Réseau files, digital camera réseau files, réseau descriptions and lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/VxLogger.h"
#include "core/base/VxReader.h"
#include "core/model/VxReseauFile.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder that lives as long as one test: the constructor creates it under the system's
// temporary folder, file() builds paths inside it, and the destructor removes it with its
// contents.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writeable string of our own
    // and not a literal.
    std::string pattern = (fs::temp_directory_path() / "vxresXXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The overloads that take an error code report failure through ec instead of throwing. An
    // exception leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  String file(const char* name) const { return String((path / name).string().c_str()); }
};

// Binary mode keeps line ends as they are on disk, so tests can compare byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const String& path) {
  std::ifstream in(path.chars(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the next
// line of a test can already read the file. Earlier content is replaced.
void Spit(const String& path, const std::string& text) { std::ofstream(path.chars(), std::ios::binary) << text; }

// Takes the place of the application's master logger while it exists and gathers the messages in
// one string. Create it before the code whose messages are to be checked.
class CaptureLog : public VxLogger {
 public:
  CaptureLog() : VxLogger(4) {
    m_Master.SetFormat("$mesg");
    m_Master.AddLogger(this);
    // The former logger is fetched before ours is registered. The destructor puts it back,
    // otherwise the application would keep a pointer to m_Master after that is gone.
    m_pPrevious = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  ~CaptureLog() override { VxApplicationLogger::RegisterMasterLogger(m_pPrevious); }
  // The level is ignored. Each message ends with a line feed, so a search cannot match across two
  // messages run together.
  int Log(int, const char* text) override {
    all += std::string(text) + "\n";
    return 1;
  }
  std::string all;

 private:
  VxMasterLogger m_Master;
  VxMasterLogger* m_pPrevious = nullptr;
};

// Used in two ways: as the start of the input, where the reader has to skip it as comment, and as
// the exact text expected from WriteHeaderComment. A change of wording there has to be made here
// too.
const char kHeader[] =
    "; \n"
    "; VEXAMETRIC 10 Version 8.205 Reseau File\n"
    "; \n"
    "; File Format:\n"
    "; \"Infotext\"         ... Commenttext displayed in a graphical view\n"
    "; { x1, y1, x2, y2 } ... Size of Photo in Bikos [mm]\n"
    "; { x1, y1, x2, y2 } ... Pos. and size of Commenttext\n"
    "; { Id, x, y, Code } ... List of Reseaucrosses\n"
    ";             Code  Description\n"
    ";              0 .. Small Reseaucross\n"
    ";              1 .. Big Reseaucross\n"
    ";              2 .. Not really a cross, a Corner of the Picture\n"
    "; \n"
    "\n";

// A film réseau: comment, photo region, box region, nine crosses.
std::string FilmReseau() {
  // Ids are 11 + 10 * row + col, so the rows hold 11 to 13, 21 to 23 and 31 to 33. The suffix
  // ".0015" is joined as text: x becomes -20.0015, 0.0015 and 20.0015, while y falls from 20 to
  // -20.
  std::string s = kHeader;
  s += "\"Rollei 6006 Reseau\"\n{ -30 -30 30 30 }\n{ 5 -30 30 -26 }\n\n";
  int k = 0;
  for (int row = 0; row < 3; ++row) {
    // k counts through all rows, so k == 4 is the middle cross, id 22, the only one given code 1.
    for (int col = 0; col < 3; ++col, ++k)
      s += "{ " + std::to_string(11 + 10 * row + col) + " " + std::to_string(-20 + 20 * col) + ".0015 " +
           std::to_string(20 - 20 * row) + " " + (k == 4 ? "1" : "0") + " }\n";
  }
  return s;
}

// Name and sub id can be set first because CreateDigitalFormat leaves them alone. It makes the
// four corner crosses and the regions from the pixel counts and the sensor size.
VxReseauFile Digital(const char* type, unsigned int sub, int px, int py, double w, double h) {
  VxReseauFile r;
  r.SetName(String(type));
  r.SetSubId(sub);
  r.CreateDigitalFormat(px, py, w, h);
  return r;
}

}  // namespace

// Reads a film réseau, writes it, reads the result and writes once more. Equal values after the
// second read and equal text after the second write show that nothing is lost on the way.
TEST(VxReseauFile, ReadAndWriteBackAFilmReseau) {
  TempDir dir;
  const String path = dir.file("Rollei.res");
  Spit(path, FilmReseau());
  VxReseauFile r(path);
  ASSERT_TRUE(r.IsValid());
  // The name is the file name with its extension but without the folder. The quoted text inside
  // the file becomes the comment.
  EXPECT_EQ(std::string(r.GetName().chars()), "Rollei.res");
  EXPECT_EQ(std::string(r.GetComment().chars()), "Rollei 6006 Reseau");
  EXPECT_EQ(r.GetPhotoRegion(), VxRegion(-30, -30, 30, 30));
  EXPECT_EQ(r.GetBoxRegion(), VxRegion(5, -30, 30, -26));
  ASSERT_EQ(r.GetCrossList().Count(), 9);
  EXPECT_EQ(r.GetCrossList().Get(4)->GetId(), 22u);
  EXPECT_EQ(r.GetCrossList().Get(4)->ControlFlags, VxReseauCrossBig);
  EXPECT_DOUBLE_EQ(r.GetCrossList().Get(2)->X, 20.0015);
  // The width is the spread of the crosses, not the photo region: from -20.0015 to 20.0015 is
  // 40.003, while the photo region is 60 wide.
  EXPECT_DOUBLE_EQ(r.GetReseauWidth(), 40.003);
  EXPECT_DOUBLE_EQ(r.GetReseauHeight(), 40.0);
  EXPECT_DOUBLE_EQ(r.GetReseauArea(), 40.003 * 40.0);

  std::ostringstream os;
  r.WriteHeaderComment(os);
  r.Write(os);
  const std::string text = os.str();
  // sizeof counts the terminating zero of the array, hence the - 1. The next check starts right
  // behind the header and spans 22 characters: 20 for the quoted comment, the line feed and the
  // brace.
  EXPECT_EQ(text.substr(0, sizeof kHeader - 1), kHeader);
  EXPECT_EQ(text.substr(sizeof kHeader - 1, 22), "\"Rollei 6006 Reseau\"\n{");
  const String copy = dir.file("copy.res");
  Spit(copy, text);
  VxReseauFile back(copy);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetPhotoRegion(), r.GetPhotoRegion());
  EXPECT_EQ(back.GetBoxRegion(), r.GetBoxRegion());
  ASSERT_EQ(back.GetCrossList().Count(), 9);
  // The loop ends with the shorter list. The count check above makes sure that no cross is left
  // uncompared.
  for (const VxPoint *a = r.GetCrossList().First(), *b = back.GetCrossList().First(); a && b;
       a = a->Next(), b = b->Next()) {
    EXPECT_EQ(a->GetId(), b->GetId());
    // Compared exactly and not with a tolerance: the text form must carry enough digits to give
    // back the same double.
    EXPECT_EQ(a->X, b->X);
    EXPECT_EQ(a->Y, b->Y);
    EXPECT_EQ(a->ControlFlags, b->ControlFlags);
  }
  std::ostringstream again;
  back.WriteHeaderComment(again);
  back.Write(again);
  EXPECT_EQ(again.str(), text);
}

TEST(VxReseauFile, CopiesAreDeep) {
  VxReseauFile r = Digital("Cam", 3, 4000, 3000, 24, 18);
  r.SetComment(String("c"));
  VxReseauFile copy(r);
  EXPECT_EQ(copy.GetSubId(), 3u);
  EXPECT_EQ(copy.GetExifPixelWidth(), 4000);
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(std::string(copy.GetComment().chars()), "c");
  ASSERT_EQ(copy.GetCrossList().Count(), 4);
  // Different addresses show that the copy has points of its own, so changing or destroying one
  // réseau leaves the other's crosses intact.
  EXPECT_NE(copy.GetCrossList().First(), r.GetCrossList().First());
  EXPECT_EQ(copy.GetCrossList().GetMask().Size(), 4);
  VxReseauFile assigned;
  assigned = r;
  EXPECT_EQ(assigned.GetCrossList().Count(), 4);
  EXPECT_EQ(assigned.GetPhotoRegion(), r.GetPhotoRegion());
}

TEST(VxReseauFile, DigitalCameraEntry) {
  TempDir dir;
  const String path = dir.file("cams.dres");
  // The fields are name, sub id, comment, pixels in x and y, then the sensor size in x and y. The
  // crosses and regions checked below are not in the file but derived from the sensor size.
  Spit(path, "; digital cameras\n{ \"Canon EOS 5D\" 0 \"Vollformat\" 4368 2912 36 24 }\n");
  VxReseaufileList list;
  ASSERT_TRUE(list.ReadReseauFile(path));
  ASSERT_EQ(list.Count(), 1);
  const VxReseauFile& r = *list.First();
  EXPECT_EQ(std::string(r.GetName().chars()), "Canon EOS 5D");
  EXPECT_EQ(std::string(r.GetComment().chars()), "Vollformat");
  EXPECT_EQ(r.GetExifPixelWidth(), 4368);
  EXPECT_EQ(r.GetExifPixelHeight(), 2912);
  // The crosses lie at half the sensor size around the origin: 36 / 2 = 18 and 24 / 2 = 12. Their
  // order is top left, top right, bottom left, bottom right, with the row in the tens digit of the
  // id.
  const struct {
    unsigned int id;
    double x, y;
  } crosses[] = {{11, -18, 12}, {12, 18, 12}, {21, -18, -12}, {22, 18, -12}};
  ASSERT_EQ(r.GetCrossList().Count(), 4);
  const VxPoint* p = r.GetCrossList().First();
  for (const auto& c : crosses) {
    EXPECT_EQ(p->GetId(), c.id);
    EXPECT_EQ(p->X, c.x);
    EXPECT_EQ(p->Y, c.y);
    EXPECT_EQ(p->ControlFlags, VxReseauCrossCorner);
    p = p->Next();
  }
  // The photo region reaches 5 % beyond the crosses on each side: 18 * 1.05 = 18.9 and 12 * 1.05 =
  // 12.6.
  EXPECT_DOUBLE_EQ(r.GetPhotoRegion().Left(), -18.9);
  EXPECT_DOUBLE_EQ(r.GetPhotoRegion().Right(), 18.9);
  EXPECT_DOUBLE_EQ(r.GetPhotoRegion().Bottom(), -12.6);
  EXPECT_DOUBLE_EQ(r.GetPhotoRegion().Top(), 12.6);
  // The comment box sits in the lower right corner of the photo region. Its left edge is 18.9 / 6
  // = 3.15, and its height is a twelfth of the region's: 25.2 / 12 = 2.1, which puts the top at
  // -10.5.
  EXPECT_DOUBLE_EQ(r.GetBoxRegion().Left(), 3.15);
  EXPECT_DOUBLE_EQ(r.GetBoxRegion().Bottom(), -12.6);
  EXPECT_DOUBLE_EQ(r.GetBoxRegion().Right(), 18.9);
  EXPECT_DOUBLE_EQ(r.GetBoxRegion().Top(), -10.5);
  // The pixel size is the mean of the x and y values. GetCCDMPixel gives the plain product,
  // 12719616 here, not a number of millions.
  EXPECT_NEAR(r.GetCCDPixelSize(), (36.0 / 4368 + 24.0 / 2912) / 2, 1e-15);
  EXPECT_EQ(r.GetCCDMPixel(), 4368.0 * 2912.0);

  // One line back, which reads again to the same réseau.
  std::ostringstream os;
  r.WriteDigitalCameraFormat(os);
  EXPECT_EQ(os.str(),
            "{  \"Canon EOS 5D\"         0  \"Vollformat\"            4368      2912        36        24  }\n");
  const String out = dir.file("out.dres");
  ASSERT_TRUE(list.WriteDigitalCameraFormat(out));
  // The list writes its own header, then the same line that the single réseau gives. The closing
  // EOF line starts with a semicolon, so it is skipped as a comment when the file is read again.
  EXPECT_EQ(Slurp(out),
            "; \n"
            "; VEXAMETRIC 10 Version 8.205 Digital Camera Reseau File\n"
            "; \n"
            "; File Format:\n"
            ";  { \"ExifKameraType\"  SubId \"Comment\"              Pixel_X  Pixel_Y   CCD_X    CCD_Y    }\n"
            "; \n"
            "\n" +
                os.str() + "\n; EOF\n");
  VxReseaufileList back;
  ASSERT_TRUE(back.ReadReseauFile(out));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.First()->GetName(), r.GetName());
  EXPECT_EQ(back.First()->GetPhotoRegion(), r.GetPhotoRegion());
  // Entries of an existing name are appended, not replaced.
  ASSERT_TRUE(back.ReadReseauFile(out));
  EXPECT_EQ(back.Count(), 2);
}

// The digital line has no place for crosses, so it can only stand for a réseau with exactly the
// four corners. With 3 or 5 crosses nothing at all is written.
TEST(VxReseauFile, OnlyFourCrossesWriteADigitalLine) {
  for (int n : {3, 4, 5}) {
    VxReseauFile r = Digital("x", 0, 100, 100, 10, 10);
    // SubtractLast takes the cross out of the list and hands it to the caller, who has to delete
    // it.
    if (n == 3) delete r.GetCrossList().SubtractLast();
    if (n == 5) r.GetCrossList().Add(new VxPoint(99, 0, 0));
    std::ostringstream os;
    r.WriteDigitalCameraFormat(os);
    EXPECT_EQ(os.str().empty(), n != 4) << n;
  }
}

TEST(VxReseauFile, CreateDigitalFormatFromRegions) {
  VxReseauFile r;
  r.SetName(String("keep"));
  r.SetSubId(2);
  // In this overload the first region gives the pixel counts and the second the sensor. The second
  // is used as the photo region unchanged, without the 5 % margin that the overload with plain
  // numbers adds.
  r.CreateDigitalFormat(VxRegion(0, 0, 5999.7, 3999), VxRegion(-11.8, -7.9, 11.8, 7.9));
  EXPECT_EQ(r.GetExifPixelWidth(), 5999);  // truncated, no + 1
  EXPECT_EQ(r.GetExifPixelHeight(), 3999);
  EXPECT_EQ(r.GetPhotoRegion(), VxRegion(-11.8, -7.9, 11.8, 7.9));
  EXPECT_EQ(std::string(r.GetName().chars()), "keep");
  ASSERT_EQ(r.GetCrossList().Count(), 4);
  // The crosses are the corners of the sensor region: index 0 is the top left at (-11.8, 7.9),
  // index 2 the bottom left.
  EXPECT_EQ(r.GetCrossList().Get(0)->X, -11.8);
  EXPECT_EQ(r.GetCrossList().Get(0)->Y, 7.9);
  EXPECT_EQ(r.GetCrossList().Get(2)->GetId(), 21u);
  EXPECT_EQ(r.GetCrossList().Get(2)->Y, -7.9);
  EXPECT_TRUE(r.IsValid());
  // Made again, the crosses are replaced.
  r.CreateDigitalFormat(4000, 3000, 24, 18);
  EXPECT_EQ(r.GetCrossList().Count(), 4);
}

TEST(VxReseauFile, DummyDataAndEmptyReseau) {
  VxReseauFile r;
  EXPECT_FALSE(r.IsValid());
  // Without crosses the result is -20000, not 0. Callers need to check for crosses before they use
  // width or height as a size.
  EXPECT_EQ(r.GetReseauWidth(), -20000.0);
  EXPECT_EQ(r.GetReseauHeight(), -20000.0);
  unsigned int a = 5, b = 6;
  EXPECT_FALSE(r.FindCrossId(a, b));
  // An empty list gives a null pointer, and the distance argument may be null when the caller does
  // not need it.
  EXPECT_EQ(r.FindNearest(VxPoint(), nullptr), nullptr);
  r.GenerateDummyData();
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(std::string(r.GetName().chars()), ">>DUMMY DATA<<");
  EXPECT_EQ(r.GetCrossList().Count(), 9);
  EXPECT_EQ(r.GetPhotoRegion(), VxRegion(-20, -14, 20, 14));
  EXPECT_EQ(r.GetBoxRegion(), VxRegion(2, -14, 20, -12));
  EXPECT_EQ(r.GetReseauWidth(), 30.0);
  ASSERT_TRUE(r.FindCrossId(a, b));
  EXPECT_EQ(a, 11u);
  EXPECT_EQ(b, 57u);
  double d = 0;
  // The point has id 0 and lies at x = 1, y = 9. The distance returned is the true length and not
  // its square, hence the root.
  EXPECT_EQ(r.FindNearest(VxPoint(0, 1, 9), &d)->GetId(), 14u);
  EXPECT_DOUBLE_EQ(d, std::sqrt(2.0));
  // Only an invalid réseau is filled.
  r.SetName(String("mine"));
  r.GenerateDummyData();
  EXPECT_EQ(std::string(r.GetName().chars()), "mine");
  EXPECT_EQ(r.GetCrossList().Count(), 9);
}

TEST(VxReseauFile, DescNamePixelSizeAndSelection) {
  // The sub id appears only when it is not 0, and the pixel counts only when both are set: 4000 by
  // 0 leaves just the name.
  const struct {
    unsigned int sub;
    int px, py;
    const char* name;
  } names[] = {
      {0, 0, 0, "Cam"},
      {2, 0, 0, "Cam (2)"},
      {2, 4000, 3000, "Cam (2) 4000 * 3000 Pixel"},
      {0, 4000, 3000, "Cam 4000 * 3000 Pixel"},
      {0, 4000, 0, "Cam"},
  };
  for (const auto& n : names) {
    VxReseauFile r = Digital("Cam", n.sub, n.px, n.py, 24, 18);
    EXPECT_EQ(std::string(r.GetDescName().chars()), n.name);
    if (n.px == 0 || n.py == 0) {
      // With a pixel count of 0 there is nothing to divide by, so a fixed tiny size comes back
      // instead of infinity.
      EXPECT_EQ(r.GetCCDPixelSize(), 1e-6);
    }
  }

  VxReseauFile r;
  r.GenerateDummyData();
  // Cross 37 is flagged beforehand and is not in the wanted list. That only 11 and 54 are found
  // later shows that SelectCross clears the old selection first.
  r.GetCrossList().Find(37u)->SetFlag(1);
  // Ids 99 and 1000 do not exist in the dummy data. They are passed over without an error, so two
  // of four are selected.
  const unsigned int wanted[] = {11, 99, 54, 1000};
  EXPECT_EQ(r.SelectCross(wanted, 4), 2);
  unsigned int selected[9] = {};
  EXPECT_EQ(r.FindUserSelectedCrosses(selected, 9), 2);
  EXPECT_EQ(selected[0], 11u);
  EXPECT_EQ(selected[1], 54u);
  // The second argument is the room in the array. The result is the number of ids stored, 1 here,
  // not the number selected.
  EXPECT_EQ(r.FindUserSelectedCrosses(selected, 1), 1);
  EXPECT_EQ(r.SelectCross(nullptr, 3), 0);
  EXPECT_EQ(r.SelectCross(wanted, 0), 0);
  EXPECT_EQ(r.FindUserSelectedCrosses(selected, 9), 2);  // nothing changed
}

TEST(VxReseauFile, DescriptionsMatchByNameAndSubId) {
  VxReseauFile file = Digital("Canon EOS 5D", 3, 1, 1, 36, 24);
  file.SetComment(String("full"));
  const VxReseauDataDesc fromFile(&file);
  EXPECT_EQ(std::string(fromFile.GetName().chars()), "Canon EOS 5D");
  EXPECT_EQ(fromFile.GetId(), 3u);
  EXPECT_EQ(std::string(fromFile.GetComment().chars()), "full");
  const VxReseauDataDesc copy(fromFile);
  EXPECT_EQ(copy.GetComment().length(), 0u);  // a copy takes name and sub id
  VxReseauDataDesc assigned;
  // Assignment takes the comment as well, unlike the copy constructor checked just above.
  assigned = fromFile;
  EXPECT_EQ(std::string(assigned.GetComment().chars()), "full");

  // The three spellings differ in case only, which the name comparison ignores. What separates
  // these descriptions is the sub id.
  const VxReseauDataDesc anySub("canon eos 5d", 0);
  const VxReseauDataDesc sub3("CANON EOS 5D", 3);
  const VxReseauDataDesc sub4("Canon EOS 5D", 4);
  EXPECT_TRUE(fromFile == anySub);   // sub id 0 in the argument matches any
  EXPECT_FALSE(anySub == fromFile);  // not the other way round
  // In Match the sub id 0 of the object itself also works as a wildcard, where operator== above
  // gave false for the same order. ExactMatch wants equal sub ids.
  EXPECT_TRUE(anySub.Match(fromFile));
  EXPECT_FALSE(anySub.ExactMatch(fromFile));
  EXPECT_TRUE(fromFile == sub3);
  EXPECT_FALSE(fromFile == sub4);

  VxReseaufileList list;
  list.Add(file);
  EXPECT_EQ(list.FindReseauFile(sub3), list.First());
  EXPECT_EQ(list.FindReseauFile(anySub), nullptr);  // the list always needs equal sub ids
  // The cast selects the constructor that takes a réseau file. A null file gives an empty
  // description.
  VxReseauDataDesc none(static_cast<const VxReseauFile*>(nullptr));
  EXPECT_EQ(none.GetName().length(), 0u);
}

TEST(VxReseauFile, ListReplacesAFileOfTheSameName) {
  TempDir dir;
  fs::create_directory(dir.path / "a");
  fs::create_directory(dir.path / "b");
  // Two folders, and names that differ only in case: the list must treat both files as the same
  // réseau, so neither folder nor case may count.
  const String first((dir.path / "a" / "Film.res").string().c_str());
  const String second((dir.path / "b" / "FILM.RES").string().c_str());
  Spit(first, FilmReseau());
  std::string other = FilmReseau();
  // 11 is the length of "Rollei 6006". The comment becomes "Other Reseau", which tells the two
  // files apart after reading.
  other.replace(other.find("Rollei 6006"), 11, "Other");
  Spit(second, other);

  VxReseaufileList list;
  // An unrelated entry that must survive. Three réseaus go in and one replaces another, so two
  // remain, with the newly read one at the end. The argument is a temporary, so the list has to
  // keep a copy.
  list.Add(Digital("Canon", 0, 1, 1, 36, 24));
  ASSERT_TRUE(list.ReadReseauFile(first));
  ASSERT_TRUE(list.ReadReseauFile(second));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(std::string(list.Last()->GetName().chars()), "FILM.RES");
  EXPECT_EQ(std::string(list.Last()->GetComment().chars()), "Other Reseau");
  EXPECT_EQ(list.FindReseauFile(VxReseauDataDesc("film.res", 0)), list.Last());

  // Copies of the list are deep.
  VxReseaufileList copy(list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.Last(), list.Last());
  EXPECT_EQ(copy.Last()->GetCrossList().Count(), 9);
}

TEST(VxReseauFile, BrokenAndMissingFiles) {
  TempDir dir;
  // A film file counts as read once comment and both regions are complete; a bad cross then ends
  // the list but keeps the crosses before it. A digital file likewise keeps the entries before the
  // bad one. Damage earlier than that gives false and an empty list.
  const struct {
    const char* what;
    const char* name;
    std::string text;
    bool result;
    int reseaus;
    int crosses;  // of the réseau read, -1 when none
    // Part of the message expected in the log, with the line where reading failed. Null means that
    // the log is not checked, not that it must be empty.
    const char* logged;
  } cases[] = {
      {"missing file", "none.res", "", false, 0, -1, nullptr},
      {"empty file", "empty.res", "", false, 0, -1, nullptr},
      {"another kind", "x.txt", "\"a\" { 0 0 1 1 } { 0 0 1 1 }", false, 0, -1, nullptr},
      {"header cut off", "cut.res", "\"a\"\n{ 0 0 1 1 }\n{ 0 0\n", false, 0, -1, "Line: 000003"},
      {"text for a number in the photo region", "word.res", "\"a\"\n{ 0 zero 1 1 }\n{ 0 0 1 1 }\n", false, 0, -1,
       "Line: 000002"},
      {"cross cut off", "cross.res", "\"a\"\n{ 0 0 1 1 }\n{ 0 0 1 1 }\n{ 1 0 0 0 }\n{ 2 5\n", true, 1, 1,
       "Line: 000005"},
      {"cross with text for a number", "crossw.res", "\"a\"\n{ 0 0 1 1 }\n{ 0 0 1 1 }\n{ 1 0 0 0 }\n{ 2 x 0 0 }\n",
       true, 1, 1, "Line: 000005"},
      {"digital entry cut off", "cut.dres", "{ \"A\" 0 \"c\" 10 10 1 1 }\n{ \"B\" 0 \"c\" 10\n", true, 1, 4,
       "Line: 000002"},
      {"digital entry with text for a number", "word.dres",
       "{ \"A\" 0 \"c\" 10 10 1 1 }\n{ \"B\" 0 \"c\" ten 10 1 1 }\n", true, 1, 4, "Line: 000002"},
  };
  for (const auto& c : cases) {
    const String path = dir.file(c.name);
    if (std::string(c.what) != "missing file") Spit(path, c.text);
    CaptureLog log;
    VxReseaufileList list;
    EXPECT_EQ(list.ReadReseauFile(path), c.result) << c.what;
    // ASSERT and not EXPECT: with an empty list First() below would give no réseau to look at.
    ASSERT_EQ(list.Count(), c.reseaus) << c.what;
    if (c.crosses >= 0) {
      EXPECT_EQ(list.First()->GetCrossList().Count(), c.crosses) << c.what;
    }
    if (c.logged) {
      EXPECT_NE(log.all.find(c.logged), std::string::npos) << c.what << "\n" << log.all;
    }
  }
}

TEST(VxReseauFile, FailedSaveOfADigitalCameraFile) {
  TempDir dir;
  VxReseaufileList list;
  list.Add(Digital("Cam", 0, 10, 10, 1, 1));
  // The folder in this path does not exist, and the save must report that.
  EXPECT_FALSE(list.WriteDigitalCameraFormat(dir.file("no/folder/x.dres")));
  // Permission bits do not stop root, so the second half could not fail as intended. The check
  // above has already run by then.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder stays writeable";
  fs::create_directory(dir.path / "ro");
  const String existing((dir.path / "ro" / "x.dres").string().c_str());
  Spit(existing, "old bytes");
  // Only the folder is made read only; the file itself stays writeable. The failure expected next
  // therefore rests on the save having to create an entry in the folder, not on writing straight
  // into the old file.
  fs::permissions(dir.path / "ro", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  EXPECT_FALSE(list.WriteDigitalCameraFormat(existing));
  EXPECT_EQ(Slurp(existing), "old bytes");
}
