// Signalised and coded target detection on rendered photos of a target
// board, and the target file.
#include "compute/matching/VxAnalyzeAutoTargetPhoto.h"
#include "compute/matching/VxBgraImageAttribute.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/matching/tests/support/TargetBoard.h"
#include "compute/project/VxPhotoPixelFrame.h"
#include "core/base/VxClock.h"
#include "core/model/VxPhoto.h"
#include "match/targets/rings/VxRingCodeLists.h"
#include "match/targets/tests/VxRingTargetImages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using matching_test::MatchCamera;

using matching_test::BoardPhoto;
using matching_test::BoardTarget;
using matching_test::DotEllipseCentre;
using matching_test::kBoardCamera;
using matching_test::RenderBoard;
using matching_test::TargetBoard;
constexpr const matching_test::MatchCamera& kCamera = kBoardCamera;

// Gives each test an empty folder and fresh photo services. A detector for BoardPhoto(n, folder)
// reads and writes board<n>.atimo in that folder, and a current file there makes it restore
// instead of detect, so tests that want a second detection for one photo have to remove or spoil
// that file first.
class TargetDetection : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs that go on at the same time out of each other's
    // target files.
    folder = fs::temp_directory_path() / ("vexa-targets-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id could hold a target file that would
    // be restored in place of a detection. Removing a folder that does not exist is no error.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    // One test takes the write permission from the folder. Without it the entries could not be
    // deleted, so the owner's rights come back before remove_all.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }

  static TargetBoard Board(double tilt) { return TargetBoard::Sample(tilt); }

  fs::path folder;
  // Lives in the fixture and so outlasts the photos, which are locals of the tests. Its counters
  // start at zero for each test because gtest builds a new fixture every time.
  matching_test::TestPhotoServices services;
};

// Returns the whole file as one string. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Renders the sample board at three tilts and compares both target lists with the projected
// centres: the coded ones by id and position, the uncoded ones also by number, so that neither a
// missed dot nor an extra one goes unnoticed.
TEST_F(TargetDetection, CodedAndPlainTargetsOfATiltedBoard) {
  for (const double tilt : {0.0, 20.0, 40.0}) {
    SCOPED_TRACE(testing::Message() << "tilt " << tilt);
    const TargetBoard board = Board(tilt);
    std::unique_ptr<VxPhoto> photo = BoardPhoto(1, folder);
    services.SetImage(photo.get(), RenderBoard(*photo, board));
    std::vector<int> progress;
    struct Recorder : LinkHdl {
      std::vector<int>* out;
      // The progress value travels in the pointer itself and is not an address to read from: a
      // step of 30 arrives as a pointer with the value 30 and is cast back.
      int On(void* p) {
        out->push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(p)));
        return 0;
      }
    } recorder;
    recorder.out = &progress;
    // All three tilts use photo 1 and hence one file. Were it left in place, the second tilt would
    // restore the targets of the first and report no progress. In the first round there is nothing
    // to remove, which std::remove only signals by its result.
    std::remove((folder / "board1.atimo").c_str());
    // The constructor does the whole detection, so the lists and the recorded progress are
    // complete when it returns.
    const VxDetectSignalizedTargets targets(photo.get(), Link(&recorder, &Recorder::On));
    // Values and order are both compared, so adding, dropping or moving a progress step in the
    // detector needs a change here.
    EXPECT_EQ(progress, (std::vector<int>{20, 30, 40, 60, 80, 99}));
    // Detection fills only the detector's own lists. The photo gets targets through the separate
    // assigning calls.
    EXPECT_EQ(photo->GetVxspList()->Count(), 0);
    EXPECT_EQ(photo->CountMeasure(), 0);
    EXPECT_EQ(services.loads, services.releases);

    std::vector<unsigned int> codes;
    for (VxPoint* p = targets.m_codedTargets.First(); p; p = p->Next()) codes.push_back(p->GetId());
    // The order counts too: the coded targets are listed by ascending id, whatever their places on
    // the board.
    EXPECT_EQ(codes, (std::vector<unsigned int>{2, 17, 23, 48, 333, 800}));
    // Uncoded: the plain dots once each and nothing else. Blobs of dark
    // cells are closed, nearly elliptic outlines that pass for dots in light
    // rings; they lie in the surround of their coded target and are dropped.
    std::vector<std::pair<double, double>> truth;
    // Filled in the order of board.targets, so one index serves both vectors in the search for the
    // nearest target.
    for (const BoardTarget& t : board.targets) {
      double u0 = 0, v0 = 0;
      ASSERT_TRUE(DotEllipseCentre(*photo, board, t, u0, v0));
      truth.emplace_back(u0, v0);
    }
    // Counts the uncoded finds per board target. The entries of coded targets stay 0 and are not
    // examined.
    std::vector<int> uncodedAt(board.targets.size(), 0);
    for (VxPoint* p = targets.m_uncodedTargets.First(); p; p = p->Next()) {
      std::size_t nearest = 0;
      for (std::size_t i = 1; i < truth.size(); ++i)
        if (std::hypot(p->X - truth[i].first, p->Y - truth[i].second) <
            std::hypot(p->X - truth[nearest].first, p->Y - truth[nearest].second))
          nearest = i;
      const double distance = std::hypot(p->X - truth[nearest].first, p->Y - truth[nearest].second);
      // A find whose nearest target is coded is a piece of that target's ring, so it fails here,
      // with its distance in the message.
      EXPECT_EQ(board.targets[nearest].cells, 0) << "an uncoded target " << distance << " mm from a coded one";
      // Such a stray find is reported once. It does not go through the distance check as well and
      // is not counted.
      if (board.targets[nearest].cells == 0) {
        // Positions are in image millimetres; multiplying by the pixel size turns the limit of 0.2
        // pixels into the same unit.
        EXPECT_LT(distance, 0.2 * kCamera.pixel);
        ++uncodedAt[nearest];
      }
    }
    for (std::size_t i = 0; i < board.targets.size(); ++i)
      if (board.targets[i].cells == 0) {
        // A count of 0 is a missed dot and 2 is a dot reported twice, for instance from both edges
        // of one outline.
        EXPECT_EQ(uncodedAt[i], 1) << i;
      }
    // Centres against the ellipse of each dot.
    for (const BoardTarget& t : board.targets) {
      double u0 = 0, v0 = 0;
      ASSERT_TRUE(DotEllipseCentre(*photo, board, t, u0, v0));
      const VxPointList& list = t.cells ? targets.m_codedTargets : targets.m_uncodedTargets;
      const VxPoint* best = nullptr;
      for (VxPoint* p = list.First(); p; p = p->Next())
        if (!best || std::hypot(p->X - u0, p->Y - v0) < std::hypot(best->X - u0, best->Y - v0)) best = p;
      // Stops the test on an empty list, since the lines below dereference best.
      ASSERT_NE(best, nullptr);
      if (t.cells) {
        EXPECT_EQ(best->GetId(), static_cast<unsigned int>(t.code));
      }
      EXPECT_LT(std::hypot(best->X - u0, best->Y - v0), 0.2 * kCamera.pixel) << t.a << " " << t.b;
      EXPECT_EQ(best->GetPhotoId(), photo->GetId());
      // Dx holds the width and Dy the height of the ellipse, and the detector keeps the shorter
      // axis in Dx.
      EXPECT_LE(best->Dx, best->Dy);
    }
  }
}

}  // namespace

namespace {

// Packs an ellipse into a point the way the detector does: width in Dx, height in Dy and the angle
// in degrees in Dz.
VxPoint Target(unsigned int id, double x, double y, double w, double h, double angle) {
  VxPoint p(id, x, y, 0.0);
  p.Dx = w;
  p.Dy = h;
  p.Dz = angle;
  return p;
}

// A detector whose lists are set by hand, for the target file.
struct FileFixture {
  // Setting m_photo directly on a default constructed detector runs neither a detection nor a
  // restore. The rows of the file follow the order of these Add calls. 0.1 and 0.2 have no exact
  // binary form, so they show whether the file gets the short decimal text.
  explicit FileFixture(VxPhoto* photo) {
    targets.m_photo = photo;
    targets.m_codedTargets.Add(new VxPoint(Target(17, 1.25, -0.5, 10.5, 12.25, 33.5)));
    targets.m_codedTargets.Add(new VxPoint(Target(23, -2.125, 0.75, 9.0, 9.5, 170.0)));
    targets.m_codedTargets.Add(new VxPoint(Target(800, 0.1, 0.2, 14.0, 15.0, 0.0)));
    targets.m_uncodedTargets.Add(new VxPoint(Target(0, 2.5, 1.5, 8.0, 8.5, 90.0)));
    targets.m_uncodedTargets.Add(new VxPoint(Target(0, -1.0, -1.0, 6.5, 7.0, 12.0)));
  }
  VxDetectSignalizedTargets targets;
};

// Years count from 1900 and months from 0, so 126 and 11 mean December 2026. The weekday is left
// at 0, a Sunday, while the expected header says Mon, so it has to be worked out from the date.
// With tm_isdst at -1 the library decides about summer time.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  return t;
}

}  // namespace

// Rows: a blank before each column, the id in 10, the name left in 21,
// X, Y, flags and colour in 21, dx, dy, dz in 24.
std::string Row(const char* id, const char* x, const char* y, const char* dx, const char* dy, const char* dz) {
  // With every text inside its column a row has 5 + 10 + 22 + 3 x 22 + 3 x 25 + 22 = 200
  // characters, which fits. The widths are minimums, so a longer text would push the columns after
  // it to the right.
  char line[256];
  std::snprintf(line, sizeof line, "     %10s %-21s %21s %21s %21s %24s %24s %24s %21s", id, "\"\"", x, y, "0", dx, dy,
                dz, "0");
  return line;
}

// The surround is four times the dot, with half axes of 4 x 18 / 2 = 36 px along the width and 4 x
// 20 / 2 = 40 px along the height. The cases at 35.5 and 36.5 and at 39.5 and 40.5 lie half a
// pixel to either side of these limits.
TEST(TargetSurround, PartsOfACodeRingAndTargetsBesideIt) {
  // A coded dot of 20 x 18 px (the width axis turned by 30 degrees), its
  // surround an ellipse of 80 x 72 px.
  const VxBox2D coded{500.0f, 400.0f, 18.0f, 20.0f, 30.0f};
  const double a = 30.0 * 3.141592653589793 / 180.0;
  // Along the width axis (cos a, -sin a) and the height axis (sin a, cos a).
  auto along = [&](double w, double h, float width, float height) {
    // Turns an offset in the dot's own axes into an image position. For w = 22.5 and h = 0 the
    // centre is (500 + 22.5 x 0.866, 400 - 22.5 x 0.5) = (519.5, 388.75).
    return VxBox2D{static_cast<float>(500.0 + w * std::cos(a) + h * std::sin(a)),
                   static_cast<float>(400.0 - w * std::sin(a) + h * std::cos(a)), width, height, 0.0f};
  };
  // The centre of a part decides about its place: at 35.5 px it counts as inside although its box
  // reaches beyond the limit. Size matters too, by the narrow side: a run of 11.5 x 25 px is a
  // part of the ring, while a dot of 18 x 18 px at the same distance as a cell is not.
  const struct {
    const char* what;
    VxBox2D part;
    bool inside;
  } cases[] = {
      {"a dark cell at 2.5 radii", along(22.5, 0.0, 9.0, 10.0), true},
      {"a run of cells, longer than the dot", along(0.0, -25.0, 11.5, 25.0), true},
      {"just inside the surround along the width", along(35.5, 0.0, 9.0, 10.0), true},
      {"just outside it along the width", along(36.5, 0.0, 9.0, 10.0), false},
      {"inside along the height", along(0.0, 39.5, 9.0, 10.0), true},
      {"outside along the height", along(0.0, 40.5, 9.0, 10.0), false},
      {"a dot as wide as the coded one", along(22.5, 0.0, 18.0, 18.0), false},
      {"a plain dot beside the target", along(60.0, 0.0, 18.0, 20.0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(VxDetectSignalizedTargets::LiesInSurround(c.part, coded), c.inside) << c.what;
}

TEST_F(TargetDetection, TargetFileText) {
  // The header of the file contains the date, so the text can be compared as a whole only under a
  // fixed clock.
  VxManualClock clock(FixedTime());
  VxClock* previous = VxSetClock(&clock);
  const std::string golden =
      "; VEXAMETRIC 10 Auto Target Measurement\n"
      "; Date: Mon Dec  7 09:05:03 2026\n"
      "; \n"
      "; DETECTEDTARGETID:  3, DETECTEDTARGETNOID:  2\n"
      "\n"
      "VERSION 2.01\n"
      "\n"
      "DETECTEDTARGET_ID\n"
      "{\n" +
      Row("17", "1.25", "-0.5", "10.5", "12.25", "33.5") + "\n" + Row("23", "-2.125", "0.75", "9", "9.5", "170") +
      "\n" + Row("800", "0.1", "0.2", "14", "15", "0") + "\n" +
      "}\n\n\n"
      "DETECTEDTARGETNO_ID\n"
      "{\n" +
      Row("0", "2.5", "1.5", "8", "8.5", "90") + "\n" + Row("0", "-1", "-1", "6.5", "7", "12") + "\n" + "}\n\n\n";
  // The German locale writes a decimal comma. The file must read 1.25 under both locales, or a
  // file saved under one could not be read under the other.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    // A missing locale counts as a failure, so the comma case cannot drop out unnoticed. The check
    // also has to come first, because std::locale throws on an unknown name.
    if (!std::setlocale(LC_ALL, locale)) {
      ADD_FAILURE() << "locale " << locale << " is not installed";
      continue;
    }
    // New C++ streams take this global locale and the printf family takes the C one, so number
    // formatting of either kind is put to the test.
    std::locale::global(std::locale(locale));
    std::unique_ptr<VxPhoto> photo = BoardPhoto(3, folder);
    FileFixture f(photo.get());
    ASSERT_TRUE(f.targets.SaveTargets());
    // Both rounds save for photo 3, so the second also shows that saving replaces the file and
    // does not append to it.
    EXPECT_EQ(ReadText(folder / "board3.atimo"), golden);
    // The locale belongs to the whole process; it is put back so that the part below and later
    // tests do not inherit the comma.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
  // An empty list: a line of four blanks between the braces.
  std::unique_ptr<VxPhoto> photo = BoardPhoto(4, folder);
  FileFixture f(photo.get());
  // Leaves the three coded targets in place, so the header must say 3 and 0.
  f.targets.m_uncodedTargets.Destroy();
  ASSERT_TRUE(f.targets.SaveTargets());
  const std::string text = ReadText(folder / "board4.atimo");
  EXPECT_NE(text.find("; DETECTEDTARGETID:  3, DETECTEDTARGETNOID:  0\n"), std::string::npos);
  EXPECT_NE(text.find("DETECTEDTARGETNO_ID\n{\n    \n}\n\n\n"), std::string::npos);
  // The installed clock is a local of this test, so the previous one goes back before it is
  // destroyed.
  VxSetClock(previous);
}

// The temporary stream is closed at the end of the statement, so the text is in the file before a
// detector opens it. Earlier content is overwritten.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Follows one file through its states: saved and restored, left alone when current, detected anew
// when its version is not accepted, and read in the old row layout under the current version. Each
// stage works on the file that the stage before left or wrote.
TEST_F(TargetDetection, RestoringTheTargetFile) {
  const TargetBoard board = Board(0.0);
  std::unique_ptr<VxPhoto> photo = BoardPhoto(5, folder);
  const fs::path file = folder / "board5.atimo";
  const ImageMap<VxBgra> image = RenderBoard(*photo, board);
  services.SetImage(photo.get(), image);
  // Saved and restored.
  FileFixture f(photo.get());
  ASSERT_TRUE(f.targets.SaveTargets());
  const std::string saved = ReadText(file);
  {
    // With false the constructor reads the target file but does not detect.
    VxDetectSignalizedTargets restored(photo.get(), false);
    ASSERT_EQ(restored.m_codedTargets.Count(), 3);
    ASSERT_EQ(restored.m_uncodedTargets.Count(), 2);
    // Get counts from 0, so this is the second coded target. Its values are exact in binary and
    // can be compared without a tolerance.
    const VxPoint* p = restored.m_codedTargets.Get(1);
    EXPECT_EQ(p->GetId(), 23u);
    EXPECT_EQ(p->X, -2.125);
    EXPECT_EQ(p->Dz, 170.0);
    // The rows hold no photo id; it is set from the photo while reading.
    EXPECT_EQ(p->GetPhotoId(), photo->GetId());
  }
  // Version 2.01: detection does nothing (no image loaded, the file untouched, no progress).
  {
    std::vector<int> progress;
    struct Recorder : LinkHdl {
      std::vector<int>* out;
      int On(void* p) {
        out->push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(p)));
        return 0;
      }
    } recorder;
    recorder.out = &progress;
    VxDetectSignalizedTargets again(photo.get(), Link(&recorder, &Recorder::On));
    EXPECT_TRUE(progress.empty());
    // SetImage does not count as a load, so 0 means that the detector never asked for the image.
    EXPECT_EQ(services.loads, 0);
    EXPECT_EQ(ReadText(file), saved);
    EXPECT_EQ(again.m_codedTargets.Count(), 3);
  }
  // Version 2, no version with targets, the old layout with 1.5: restoring
  // fails, detection runs and the file holds only what it found.
  std::string v2 = saved;
  // 12 is the length of "VERSION 2.01". The rows stay as they were, so the version alone decides
  // about the failure.
  v2.replace(v2.find("VERSION 2.01"), 12, "VERSION 2");
  std::string none = saved;
  none.erase(none.find("VERSION 2.01"), 12);
  // The older layout has section names without the underscore and rows that end after the two
  // zeros, without dx, dy and dz.
  const std::string old =
      "VERSION 1.5\nDETECTEDTARGETID\n{\n 17 \"\" 1.0 2.0 0 0\n}\n"
      "DETECTEDTARGETNOID\n{\n 0 \"\" 3.0 4.0 0 0\n}\n";
  const std::string* texts[] = {&v2, &none, &old};
  for (const std::string* textp : texts) {
    const std::string& text = *textp;
    WriteFile(file, text);
    VxDetectSignalizedTargets restore(photo.get(), false);
    // The constructor has already tried the file; this second attempt makes the result visible.
    EXPECT_FALSE(restore.RestoreTargets());
    if (textp != &none) {
      EXPECT_EQ(restore.m_codedTargets.Count(), 0);
      EXPECT_EQ(restore.m_uncodedTargets.Count(), 0);
    } else {
      // Three and not six after two reads of the same rows: a read replaces what the lists held.
      EXPECT_EQ(restore.m_codedTargets.Count(), 3);  // kept as read
    }
    VxDetectSignalizedTargets detected(photo.get(), true);
    std::vector<unsigned int> codes;
    for (VxPoint* p = detected.m_codedTargets.First(); p; p = p->Next()) codes.push_back(p->GetId());
    // 17, 23 and 800 also stood in the rejected file, so a list that was not emptied first would
    // show them twice.
    EXPECT_EQ(codes, (std::vector<unsigned int>{2, 17, 23, 48, 333, 800}));
    // Reads back what the detection has just saved, which shows that the file was rewritten with a
    // version that is accepted.
    VxDetectSignalizedTargets reread(photo.get(), false);
    EXPECT_EQ(reread.m_codedTargets.Count(), 6);
    EXPECT_EQ(reread.m_uncodedTargets.Count(), detected.m_uncodedTargets.Count());
  }
  // The old layout's rows are read (with a current version).
  WriteFile(file, "VERSION 2.01\n" + old.substr(old.find('\n') + 1));
  VxDetectSignalizedTargets oldRows(photo.get(), false);
  ASSERT_EQ(oldRows.m_codedTargets.Count(), 1);
  EXPECT_EQ(oldRows.m_codedTargets.First()->Y, 2.0);
  EXPECT_EQ(oldRows.m_uncodedTargets.Count(), 1);
}

TEST_F(TargetDetection, NoImageDeletesTheOldFile) {
  std::unique_ptr<VxPhoto> photo = BoardPhoto(6, folder);
  const fs::path file = folder / "board6.atimo";
  WriteFile(file, "VERSION 1.5\n");
  // The services have no image for photo 6. The old file cannot be restored and nothing can be
  // detected, so it must not stay behind as if it were a result.
  VxDetectSignalizedTargets targets(photo.get(), true);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(targets.m_codedTargets.Count(), 0);
  // Without a photo there is neither a file nor an image; construction and restoring must both
  // cope with that.
  VxDetectSignalizedTargets none(nullptr, true);
  EXPECT_FALSE(none.RestoreTargets());
}

TEST_F(TargetDetection, SavingIntoAReadOnlyFolderKeepsTheOldFile) {
  // A target file name that is taken by a folder cannot be replaced (also
  // for root, who writes into read-only folders).
  {
    std::unique_ptr<VxPhoto> photo = BoardPhoto(11, folder);
    // The entry inside makes the folder non-empty, so it can be neither removed nor replaced like
    // a plain file.
    fs::create_directories(folder / "board11.atimo" / "inside");
    FileFixture f(photo.get());
    EXPECT_FALSE(f.targets.SaveTargets());
    EXPECT_TRUE(fs::is_directory(folder / "board11.atimo" / "inside"));
  }
  // Permission bits do not hold back root, so the second half would prove nothing. The skip leaves
  // the test here, after the half that works for every user.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  std::unique_ptr<VxPhoto> photo = BoardPhoto(7, folder);
  const fs::path file = folder / "board7.atimo";
  WriteFile(file, "old\n");
  // Only the write bits go. The file has to be written before this, and reading it stays possible.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  FileFixture f(photo.get());
  EXPECT_FALSE(f.targets.SaveTargets());
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(ReadText(file), "old\n");
}

TEST_F(TargetDetection, AssigningWithAnOffset) {
  std::unique_ptr<VxPhoto> photo = BoardPhoto(8, folder);
  photo->AddImo(VxPoint(17, 5.0, 5.0), NoBikoConversion);
  photo->AddImo(VxPoint(5000017, 6.0, 6.0), NoBikoConversion);
  photo->AddImo(VxPoint(99, 7.0, 7.0), NoBikoConversion);
  FileFixture f(photo.get());
  // Each coded id is raised by the offset: 17 becomes 5000017 and takes the place of the
  // measurement that already has this id, while plain 17 stays untouched.
  f.targets.AssignTargetsAsImo(5000000);
  EXPECT_EQ(f.targets.m_idOffset, 5000000u);
  EXPECT_EQ(photo->CountImo(), 5);  // 3 targets (5000017 replaced), 17 and 99 kept
  EXPECT_EQ(photo->FindImo(17)->X, 5.0);
  EXPECT_EQ(photo->FindImo(5000017)->X, 1.25);
  EXPECT_EQ(photo->FindImo(5000023)->X, -2.125);
  EXPECT_EQ(photo->FindImo(99)->X, 7.0);
  EXPECT_EQ(photo->FindImo(0), nullptr);  // uncoded targets are never assigned
  photo->AddMeasure(VxPoint(23, 1.0, 1.0), NoBikoConversion);
  // With offset 0 the ids stay as they are, so target 23 replaces the measurement added above and
  // the count is 3, not 4.
  f.targets.AssingTargetsAsMeasure(0);
  EXPECT_EQ(photo->CountMeasure(), 3);
  EXPECT_EQ(photo->FindMeasure(23)->X, -2.125);
}

TEST_F(TargetDetection, RegionsOfInterestAndTheImageBorder) {
  TargetBoard board = Board(0.0);
  // A target whose dot lies in the photo but whose outline does not.
  board.targets.push_back({1.25, 0.0, 16, 55});
  std::unique_ptr<VxPhoto> photo = BoardPhoto(9, folder);
  services.SetImage(photo.get(), RenderBoard(*photo, board));
  double X[3], u, v;
  // PointAt turns board coordinates into a point in space, and ProjectToImage takes that to the
  // image position in millimetres used for the comparison.
  board.PointAt(1.25, 0.0, X);
  ASSERT_TRUE(matching_test::ProjectToImage(*photo, X, kCamera, u, v));
  {
    VxDetectSignalizedTargets targets(photo.get(), true);
    EXPECT_EQ(targets.m_codedTargets.Count(), 6);
    for (VxPoint* p = targets.m_codedTargets.First(); p; p = p->Next()) EXPECT_NE(p->GetId(), 55u);
    for (VxPoint* p = targets.m_uncodedTargets.First(); p; p = p->Next())
      EXPECT_GT(std::hypot(p->X - u, p->Y - v), 0.035 * 2.4);  // not its dot (cells of its ring may be)
  }
  // One region of interest around the target with code 333 (in image mm:
  // corner in X, Y, the opposite one in dx, dy).
  board.PointAt(0.0, 0.25, X);
  ASSERT_TRUE(matching_test::ProjectToImage(*photo, X, kCamera, u, v));
  VxPoint region(1, u - 0.5, v - 0.5);
  region.Dx = u + 0.5;
  region.Dy = v + 0.5;
  photo->GetRegionsOfInterest()->Add(new VxPoint(region));
  // The detection above saved its targets for this photo. Without the removal they would be
  // restored and the region would have no effect.
  fs::remove(folder / "board9.atimo");
  VxDetectSignalizedTargets inside(photo.get(), true);
  ASSERT_EQ(inside.m_codedTargets.Count(), 1);
  EXPECT_EQ(inside.m_codedTargets.First()->GetId(), 333u);
  // The region is 1 mm wide and high around (u, v), so uncoded finds may lie up to 0.5 mm from its
  // centre in each direction.
  for (VxPoint* p = inside.m_uncodedTargets.First(); p; p = p->Next()) {
    EXPECT_LE(std::fabs(p->X - u), 0.5);
    EXPECT_LE(std::fabs(p->Y - v), 0.5);
  }
}

TEST_F(TargetDetection, MirroredCodesReadOtherwise) {
  TargetBoard board = Board(0.0);
  // The flag must be set before rendering, which is when the board is drawn.
  board.mirrored = true;
  std::unique_ptr<VxPhoto> photo = BoardPhoto(10, folder);
  services.SetImage(photo.get(), RenderBoard(*photo, board));
  VxDetectSignalizedTargets targets(photo.get(), true);
  // Only the codes 17, 333 and 800 are ruled out; the test leaves open what the mirrored rings
  // read as.
  for (VxPoint* p = targets.m_codedTargets.First(); p; p = p->Next())
    EXPECT_TRUE(p->GetId() != 17 && p->GetId() != 333 && p->GetId() != 800) << p->GetId();
}

// One pixel convention: a target rendered at a known image position is
// found there, not half a pixel beside it.
TEST_F(TargetDetection, TargetsLieWhereTheyWereRendered) {
  // Starts from an empty board and gets 15 targets. Those with (i + j) divisible by 3 are coded,
  // at i = 0 and 3, 2, 1 and 4 in the three rows, which gives the five different codes 100 to 104.
  // The small extra terms put each target at another place within its pixel.
  TargetBoard board;
  // Plain dots and coded targets at positions off the pixel grid.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j)
      board.targets.push_back({-1.0 + 0.5 * i + 0.0013 * j, -0.6 + 0.6 * j + 0.0021 * i, (i + j) % 3 == 0 ? 16 : 0,
                               (i + j) % 3 == 0 ? 100 + i : 0});
  std::unique_ptr<VxPhoto> photo = BoardPhoto(12, folder);
  services.SetImage(photo.get(), RenderBoard(*photo, board));
  const VxDetectSignalizedTargets targets(photo.get(), true);
  double sumX = 0.0, sumY = 0.0;
  int found = 0;
  for (const BoardTarget& t : board.targets) {
    double X[3], u = 0, v = 0;
    board.PointAt(t.a, t.b, X);
    ASSERT_TRUE(matching_test::ProjectToImage(*photo, X, kCamera, u, v));
    const VxPointList& list = t.cells ? targets.m_codedTargets : targets.m_uncodedTargets;
    const VxPoint* best = nullptr;
    for (const VxPoint* p = list.First(); p; p = p->Next())
      if (!best || std::hypot(p->X - u, p->Y - v) < std::hypot(best->X - u, best->Y - v)) best = p;
    ASSERT_NE(best, nullptr);
    // Divided by the pixel size, so the limits below are in pixels.
    const double dx = (best->X - u) / kCamera.pixel, dy = (best->Y - v) / kCamera.pixel;
    // Sub-pixel edges: each centre within a few hundredths of a pixel
    // (0.022 px at most here, 0.25 px with the edge pixels themselves).
    EXPECT_LT(std::hypot(dx, dy), 0.035) << t.a << " " << t.b;
    // The signed differences are added: scattered errors cancel out, while a shift shared by all
    // targets stays in the mean. A half pixel offset would show up as 0.5.
    sumX += dx;
    sumY += dy;
    ++found;
  }
  // No offset common to all targets (the half pixel of two conventions).
  EXPECT_LT(std::fabs(sumX / found), 0.02);
  EXPECT_LT(std::fabs(sumY / found), 0.02);
}

// Each thread has its own photo and target file, while the photo services are shared. All photos
// and images are set up before the first thread starts.
TEST_F(TargetDetection, FourPhotosOnFourThreads) {
  std::vector<std::unique_ptr<VxPhoto>> photos;
  for (unsigned int i = 0; i < 4; ++i) {
    photos.push_back(BoardPhoto(20 + i, folder));
    services.SetImage(photos.back().get(), RenderBoard(*photos.back(), Board(10.0 * i)));
  }
  // Sized in advance, so each thread appends to its own element and the outer vector never moves
  // under the others.
  std::vector<std::vector<unsigned int>> codes(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      VxDetectSignalizedTargets targets(photos[static_cast<std::size_t>(t)].get(), true);
      for (VxPoint* p = targets.m_codedTargets.First(); p; p = p->Next())
        codes[static_cast<std::size_t>(t)].push_back(p->GetId());
    });
  // The codes may be read only after all threads have ended; destroying a thread that was not
  // joined would also end the program.
  for (std::thread& t : threads) t.join();
  for (const auto& c : codes) EXPECT_EQ(c, (std::vector<unsigned int>{2, 17, 23, 48, 333, 800}));
  for (unsigned int i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(folder / ("board" + std::to_string(20 + i) + ".atimo")));
}

namespace {

// Puts the grey value into all three colour channels, so the target looks the same to the analysis
// whichever channel it uses.
VxBgraImageAttribute* ImageAttribute(const char* name, const ImageMap<unsigned char>& grey) {
  auto* a = new VxBgraImageAttribute(name);
  a->image.Create(grey.GetWidth(), grey.GetHeight(), false);
  for (std::size_t i = 0; i < grey.CellCount(); ++i) a->image[i] = VxBgra{grey[i], grey[i], grey[i], 0};
  return a;
}

TEST(AnalyzeAutoTargetPhoto, TheWiderImageIsAnalysedAndTheVerdictIsTheComment) {
  vxtest::RingTarget coded;
  coded.size = 121;
  // The position in the code list is the code itself, which is why the cases below expect 17.
  const VxRingWord16& word = VxRingCodeList16()[17];
  coded.cells.assign(word.begin(), word.end());
  // Without dot and cells the image holds no target, so the code that comes out tells which of the
  // two images was analysed.
  vxtest::RingTarget light = coded;
  light.dot = false;
  light.cellCount = 0;
  vxtest::RingTarget smallLight = light;
  smallLight.size = 61;
  const ImageMap<unsigned char> codedImage = vxtest::RenderRingTarget(coded);
  const ImageMap<unsigned char> lightImage = vxtest::RenderRingTarget(light);
  const ImageMap<unsigned char> smallLightImage = vxtest::RenderRingTarget(smallLight);
  struct Case {
    const ImageMap<unsigned char>* image;
    const ImageMap<unsigned char>* thumbnail;
    int code;  // -1: not analysed
  } cases[] = {
      {&codedImage, &smallLightImage, 17},  // the image is wider
      {&smallLightImage, &codedImage, 17},  // the thumbnail is wider
      {&codedImage, &lightImage, 0},        // equally wide: the thumbnail
      {nullptr, &codedImage, 17},          {&codedImage, nullptr, 17}, {nullptr, nullptr, -1},
  };
  for (const Case& c : cases) {
    VxPhoto photo(1, "rectified");
    photo.SetComment("before");
    // A null entry means that the photo lacks this attribute altogether, not that it has an empty
    // image.
    if (c.image) photo.AddAttribute(ImageAttribute("image", *c.image));
    if (c.thumbnail) photo.AddAttribute(ImageAttribute("thumbnail", *c.thumbnail));
    const VxAnalyzeAutoTargetPhoto analysis(&photo);
    EXPECT_EQ(analysis.WasAnalysed(), c.code >= 0);
    // A photo that was not analysed also reports code 0, so only WasAnalysed tells it from one
    // without a target.
    EXPECT_EQ(analysis.GetCode(), std::max(c.code, 0));
    const std::string comment(photo.GetComment().chars());
    if (c.code < 0) {
      EXPECT_EQ(comment, "before");
    } else if (c.code) {
      EXPECT_EQ(comment, "Target Id: 0  Alles weiss");  // the 12-cell verdict comes last
    } else {
      // rfind with position 0 looks only at the start of the comment, so the text after the
      // verdict is free to vary.
      EXPECT_EQ(comment.rfind("No Target (Color Diff)", 0), 0u) << comment;
    }
  }
}

}  // namespace
