// Photo attributes: kinds and names, the "gui" link, EXIF records on photos
// and cameras from them, the "image" attribute with its page choice, the
// thumbnail cache, and the hand-over from worker threads.

#include "ImageFixtures.h"

#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxMsgTarget.h"
#include "core/base/VxProgressBarRouter.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeHandOver.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeImageAdjust.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/attributes/VxImageSettings.h"
#include "imaging/attributes/VxPhotoImagePorts.h"
#include "imaging/attributes/VxPhotoImageServices.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Counts the calls a FakeViewLink receives. It lives outside the link so that a test can still
// read it after the attribute has deleted the link.
struct ViewRecord {
  int closed = 0, regen = 0, warned = 0;
};

// Stands in for a photo window. It counts closing, redrawing and the warning that a photo goes
// away, and answers the other requests with a fixed result. The record is not owned and must
// outlive the link.
class FakeViewLink : public VxPhotoViewLink {
 public:
  explicit FakeViewLink(ViewRecord* record) : m_Record(record) {}
  VxProject* GetProject() const override { return nullptr; }
  void CloseView() override { ++m_Record->closed; }
  // Counts and answers in one step: the counter is at least 1 after the increment, so the result
  // is true.
  bool RegenImageView() override { return ++m_Record->regen > 0; }
  void SetWindowPosition() override {}
  bool SetAsMagnifierParent(VxPhoto*) override { return true; }
  bool FlashWindow() override { return true; }
  void PhotoWillBeDeleted(VxPhoto*) override { ++m_Record->warned; }

 private:
  ViewRecord* m_Record;
};

// Collects the application's log lines while it is in scope. It puts a master logger of its own in
// place, with itself as the receiver, so one instance at a time is the rule.
class CapturedLog : public VxLogger {
 public:
  CapturedLog() : VxLogger(4) {
    // Reduces a line to the bare message, which lets the tests compare whole strings.
    m_Master.SetFormat("$mesg");
    m_Master.AddLogger(this);
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  ~CapturedLog() override {
    // Unregistered first, because m_Master is a member and dies with this object. The application
    // logger must not keep a pointer to it.
    VxApplicationLogger::RegisterMasterLogger(nullptr);
    m_Master.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    // Copies the text into a string, so the line does not depend on how long the caller's buffer
    // lives.
    lines.emplace_back(level, text);
    return 0;
  }
  std::vector<std::pair<int, std::string>> lines;

 private:
  VxMasterLogger m_Master;
};

// Answers the page question with a fixed number and counts how often it was asked. It installs
// itself for its lifetime. Pages count from 1, and the answer 0 stands for cancelling.
class FakeChooser : public VxPageChooser {
 public:
  explicit FakeChooser(int answer) : m_Answer(answer) { VxSetPageChooser(this); }
  ~FakeChooser() override { VxSetPageChooser(nullptr); }
  int ChoosePage(const VxPhoto&, const std::vector<VexaGmImageInfo>& pages) override {
    ++asked;
    offered = int(pages.size());
    return m_Answer;
  }
  int asked = 0, offered = 0;

 private:
  int m_Answer;
};

// Sets the image settings for one scope. On leaving it puts the defaults back, not the earlier
// settings, so scopes must not be nested.
class SettingsScope {
 public:
  explicit SettingsScope(const VxImageSettings& s) { VxSetImageSettings(s); }
  ~SettingsScope() { VxSetImageSettings(VxImageSettings()); }
};

// The smallest record the camera tests need: marked as EXIF and with a focal length. The field is
// a float, so 5.8 is held only to about seven digits.
ExifInfo ExifWithFocal(double f) {
  ExifInfo x;
  x.IsExif = 1;
  x.FocalLength = float(f);
  return x;
}

// An "Exif" attribute holding the record.
class TestExif : public VxAttributeExif {
 public:
  explicit TestExif(const ExifInfo& info) { SetInfo(info); }
};

// Two attributes of the same kind on one photo: the lookups must agree on the first one, and
// deleting removes just that one, which brings the second to light.
TEST(PhotoAttributes, NamesIgnoreCaseAndOnlyTheFirstOfANameIsFound) {
  VxPhoto photo(1, "a.jpg");
  auto* first = new VxAttributeImageAdjust();
  photo.AddAttribute(first);
  photo.AddAttribute(new VxAttributeImageAdjust());
  EXPECT_EQ(VxAttributeImageAdjust::Find(&photo), first);
  EXPECT_EQ(photo.FindAttribute("IMGADJ"), first);
  EXPECT_EQ(VxAttributeImageAdjust::FindOrAdd(&photo), first);
  VxAttributeImageAdjust::Delete(&photo);
  EXPECT_NE(VxAttributeImageAdjust::Find(&photo), nullptr);  // the second one
  EXPECT_EQ(VxAttributeImageAdjust::Find(nullptr), nullptr);
  EXPECT_EQ(VxAttributeGUI::Find(&photo), nullptr);
}

// Follows a window link through its life: used, taken off, put back, deleted, and finally deleted
// after the window has gone by itself.
TEST(PhotoAttributes, GuiLinkClosesTheWindowOnlyWhenDeleted) {
  VxPhoto photo(1, "a.jpg");
  ViewRecord record;
  photo.AddAttribute(new VxAttributeGUI(std::make_unique<FakeViewLink>(&record)));
  EXPECT_TRUE(VxAttributeGUI::Regen(&photo));
  EXPECT_TRUE(VxAttributeGUI::FlashFotoWindow(&photo));
  EXPECT_EQ(record.regen, 1);

  // Subtracting without deleting: the magnifier hears of it, the window stays.
  VxAttributeGUI* gui = VxAttributeGUI::Find(&photo);
  // Subtracting hands the attribute back alive, so the same pointer can be added again below. The
  // closed counter must stay at 0 in between.
  photo.SubtractAttribute(gui);
  EXPECT_EQ(record.warned, 1);
  EXPECT_EQ(record.closed, 0);
  photo.AddAttribute(gui);

  VxAttributeGUI::Delete(&photo);
  EXPECT_EQ(record.closed, 1);
  EXPECT_EQ(VxAttributeGUI::Find(&photo), nullptr);
  // Without the attribute there is no window to redraw, and the static calls report false instead
  // of failing.
  EXPECT_FALSE(VxAttributeGUI::Regen(&photo));
  EXPECT_FALSE(VxAttributeGUI::SetAsMagnifierParentView(nullptr));

  // A window that closed itself first is not closed again.
  ViewRecord other;
  photo.AddAttribute(new VxAttributeGUI(std::make_unique<FakeViewLink>(&other)));
  // Takes the view away from the attribute first, as a closing window would. The deletion then has
  // nothing to close and the counter stays at 0.
  VxAttributeGUI::Find(&photo)->SetImageView(nullptr);
  VxAttributeGUI::Delete(&photo);
  EXPECT_EQ(other.closed, 0);
}

// First the GPS position and a text field of one record, then a table of projects in which cameras
// are made from the photos' focal lengths.
TEST(PhotoAttributes, ExifRecordsGiveGpsAndCameras) {
  ExifInfo gps = ExifWithFocal(5.8);
  gps.GpsInfoPresent = 1;
  // The numeric fields carry no sign, so the hemisphere has to come from this text. 48 degrees 30
  // minutes south gives -(48 + 30 / 60) = -48.5, and 11 degrees 36 seconds east gives 11 + 36 /
  // 3600 = 11.01.
  std::strcpy(gps.GpsLat, "S 48d 30m  0s");
  std::strcpy(gps.GpsLong, "E 11d  0m 36s");
  gps.GpsLatDeg = 48;
  gps.GpsLatMin = 30;
  gps.GpsLongDeg = 11;
  gps.GpsLongSec = 36;
  gps.GpsAltitude = 512.5;
  std::strcpy(gps.CameraModel, "X100");
  VxPhoto withGps(1, "a.jpg"), without(2, "b.jpg");
  withGps.AddAttribute(new TestExif(gps));
  EXPECT_TRUE(withGps.GetGPSPosition().IsSet());
  EXPECT_DOUBLE_EQ(withGps.GetGPSPosition().GetLatitude(), -48.5);
  EXPECT_DOUBLE_EQ(withGps.GetGPSPosition().GetLongitude(), 11.01);
  EXPECT_DOUBLE_EQ(withGps.GetGPSPosition().GetAltitude(), 512.5);
  without.AddAttribute(new TestExif(ExifWithFocal(5.8)));
  EXPECT_FALSE(without.GetGPSPosition().IsSet());

  // The third setting chooses which EXIF text is handed out; with this value it is the camera
  // model.
  SettingsScope settings({0, 0, 6});
  EXPECT_STREQ(VxAttributeExif::GetExifAssignDataFromCurrentSettings(&withGps), "X100");
  EXPECT_EQ(VxAttributeExif::GetExifAssignDataFromCurrentSettings(nullptr), nullptr);

  // One project per row, with one photo per focal length. firstHasCamera gives photo 1 a camera
  // beforehand, and all says whether such a photo gets a new one as well.
  struct Case {
    std::vector<double> focals;
    bool firstHasCamera, all;
    std::vector<double> cameras;  // camera constants made, in id order
  };
  // Focal lengths are compared after cutting to thousandths: 5.8 and 5.801 need two cameras, while
  // 5.8004 is cut to 5.8 and shares one. A focal length of 0 makes none. The results come in
  // rising order, so 24 and 12 are expected as 12, 24.
  const Case cases[] = {
      {{5.8, 5.801}, false, false, {5.8, 5.801}}, {{5.8004, 5.8}, false, false, {5.8}},
      {{24, 0, 12}, false, false, {12, 24}},      {{24, 12}, true, false, {12}},
      {{24, 12}, true, true, {12, 24}},
  };
  for (const Case& c : cases) {
    VxProject project;
    for (std::size_t i = 0; i < c.focals.size(); ++i) {
      auto* photo = new VxPhoto(unsigned(i + 1), ("p" + std::to_string(i) + ".jpg").c_str());
      project.GetPhotoList()->Add(photo);
      photo->AddAttribute(new TestExif(ExifWithFocal(c.focals[i])));
    }
    if (c.firstHasCamera) {
      // Named "own" and not "Exif", so the count of made cameras below passes over it. Its
      // constant of 50 matches no focal length in the table, which shows later whether it was
      // replaced.
      project.GetCameraList()->Add(new VxCamera(7, 50, 0, 0, 0, 0, 0, "own"));
      project.GetPhotoList()->First()->SetCamera(project.GetCameraList()->Find(7u));
    }
    VxAttributeExif::CreateCameraFromExifData(&project, c.all);
    std::vector<double> made;
    for (VxCamera* cam = project.GetCameraList()->First(); cam != nullptr; cam = cam->Next())
      if (std::strcmp(cam->GetName(), "Exif") == 0) made.push_back(cam->c);
    // Stops the test on a wrong count, because the next loop uses the same index for both lists.
    ASSERT_EQ(made.size(), c.cameras.size());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i], c.cameras[i], 1e-9);
    // Every photo with a focal length has a camera of its own focal length.
    for (VxPhoto* p = project.GetPhotoList()->First(); p != nullptr; p = p->Next()) {
      const double f = VxAttributeExif::GetFocalLenght(p);
      // Leaves out photos without a focal length, and the first photo when it was meant to keep
      // its own camera.
      if (f == 0 || (c.firstHasCamera && !c.all && p == project.GetPhotoList()->First())) continue;
      // Repeats the cut to thousandths: 5.8004 becomes 5800 and then 5.8, the constant of the
      // shared camera.
      EXPECT_NEAR(p->GetCamera().c, int(f * 1000) / 1000.0, 1e-9);
    }
    if (c.firstHasCamera && !c.all) {
      EXPECT_EQ(project.GetPhotoList()->First()->GetCamera().c, 50);
    }
  }
}

// Gives each test a scratch folder with a three-page TIFF and a one-page JPEG of 64 × 48. The
// image library is initialised before the first file is written.
class ImageAttribute : public ::testing::Test {
 protected:
  void SetUp() override {
    VexaGmImage::InitMagick();
    // Pages 100 × 75, 400 × 300 (the largest), 200 × 150.
    VxWriteFrames({VxGradientImage(100, 75), VxGradientImage(400, 300), VxGradientImage(200, 150)}, File("three.tif"));
    VxGradientImage(64, 48).write(File("plain.jpg"));
  }
  std::string File(const std::string& name) const { return folder.File(name); }
  VxScratchFolder folder;
};

// Runs through the ways a page is found: a stored page, the setting for the largest one, the
// dialog, or a file with a single page. Each row checks the question count, the decoded width and
// the page number stored in the photo.
TEST_F(ImageAttribute, PageChoiceDecodesAndStoresThePageTheDialogShows) {
  // Stored pages count from 1, and 0 means none chosen yet. A width of -1 means that the expected
  // size is read from the file itself.
  struct Case {
    const char* file;
    int multiPageSetting, pcdSetting, digitalPage, chooserAnswer;
    int asked;
    int width;  // 0: nothing decoded
    int storedPage;
  };
  VxGradientImage(768, 512).write(File("photo.pcd"));
  const Case cases[] = {
      {"three.tif", 0, 0, 0, 3, 1, 200, 3},  // asked: page 3
      {"three.tif", 0, 0, 0, 1, 1, 100, 1},  // asked: the first page
      {"three.tif", 1, 0, 0, 1, 0, 400, 2},  // largest page, its number stored
      {"three.tif", 0, 0, 2, 1, 0, 400, 2},  // chosen before
      {"three.tif", 0, 0, 3, 1, 0, 200, 3},  // the last page
      {"three.tif", 0, 0, 0, 0, 1, 0, 0},    // cancelled
      {"plain.jpg", 1, 0, 5, 1, 0, 64, 5},   // one page: page 0, the stored page stays
      {"photo.pcd", 0, 1, 0, 1, 0, -1, 1},   // the setting's Photo CD resolution
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.digitalPage));
    // The order is Photo CD resolution, multi-page choice, EXIF text. Settings and chooser are
    // made anew for each row, so no row sees the answers of another.
    SettingsScope settings({c.pcdSetting, c.multiPageSetting, 0});
    FakeChooser chooser(c.chooserAnswer);
    VxPhoto photo(1, File(c.file).c_str());
    photo.SetDigPictPage(c.digitalPage);
    // This one call chooses the page, decodes it and attaches the result. The checks after it look
    // at its traces in the chooser and the photo.
    VxAttributeImage* image = VxAttributeImage::FindOrAdd(&photo);
    EXPECT_EQ(chooser.asked, c.asked);
    EXPECT_EQ(photo.GetDigPictPage(), c.storedPage);
    if (c.width == 0) {
      // A cancelled dialog leaves no attribute, and the stored page is still 0, so a later attempt
      // can ask again.
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    if (c.width > 0) {
      EXPECT_EQ(image->GetSize().cx, c.width);
    }
    // The width depends on how the library reads this file, so it is compared with a direct read
    // that uses the same setting.
    if (c.width < 0) {
      VexaGmImage direct;
      ASSERT_TRUE(direct.ReadImageFile(File(c.file), 1));
      EXPECT_EQ(image->GetSize().cx, direct.Width());
    }
  }
  // No chooser: the first page.
  VxPhoto photo(1, File("three.tif").c_str());
  // The loop's chooser and settings are out of scope by now, so this runs with no chooser
  // installed and the default settings.
  ASSERT_NE(VxAttributeImage::FindOrAdd(&photo), nullptr);
  EXPECT_EQ(photo.GetDigPictPage(), 1);
}

// Checks that the turn and the colour adjustment are applied while decoding, and that a file that
// cannot be decoded leaves one log line and no attribute.
TEST_F(ImageAttribute, TurnsAdjustmentAndFailedDecodes) {
  VxPhoto photo(1, File("plain.jpg").c_str());
  photo.SetDigPictRot(1);
  // Has to be set before the image is loaded. An offset of 255 drives red to its maximum whatever
  // the gradient holds, so the pixel check needs no knowledge of the picture.
  VxAttributeImageAdjust::FindOrAdd(&photo)->GetAdjust().m_RedOffset = 255;
  VxAttributeImage* image = VxAttributeImage::FindOrAdd(&photo);
  ASSERT_NE(image, nullptr);
  // One quarter turn swaps the sides: 64 × 48 becomes 48 × 64.
  EXPECT_EQ(image->GetSize().cx, 48);
  EXPECT_EQ(image->GetSize().cy, 64);
  ASSERT_TRUE(image->GetImage()->BeginPixelOperation());
  VxPixel p;
  image->GetImage()->GetPixelLKS(10, 10, p);
  EXPECT_EQ(p.red, 255);
  // A second request returns the attribute already there instead of decoding again.
  EXPECT_EQ(VxAttributeImage::FindOrAdd(&photo), image);

  // Two kinds of failure: a file that does not exist, and one that exists but holds plain text.
  // Both must give the same message.
  for (const std::string& name : {File("missing.jpg"), File("three.tif") + ".broken"}) {
    if (name.ends_with(".broken")) VxWriteBytes(name, "not an image");
    CapturedLog log;
    VxPhoto missing(2, name.c_str());
    EXPECT_EQ(VxAttributeImage::FindOrAdd(&missing), nullptr);
    // A failed decode must not leave an empty attribute, or later lookups would take it for a
    // loaded image.
    EXPECT_EQ(VxAttributeImage::Find(&missing), nullptr);
    // An assertion, since the next lines read the first entry. It also shows that the failure is
    // reported once and not at several levels.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, 2);
    EXPECT_EQ(log.lines[0].second, "Kann das Bild " + name + " nicht laden.");
  }
}

// Three quarter turns make the 64 × 48 file 48 × 64 in memory. At half size the copy is 24 wide
// when the turn is kept and 32 wide when it goes back to the file's orientation, with both
// rotation values at 0.
TEST_F(ImageAttribute, CopyAndScaleGivesTheFileOrientation) {
  VxPhoto photo(1, File("plain.jpg").c_str());
  photo.SetDigPictRot(3);
  photo.SetRotation(3);
  ASSERT_NE(VxAttributeImage::FindOrAdd(&photo), nullptr);
  for (const bool keep : {false, true}) {
    std::unique_ptr<VxPhoto> copy(VxAttributeImage::CopyAndScalePhoto(&photo, 0.5, keep));
    ASSERT_NE(copy, nullptr);
    const VxAttributeImage* image = VxAttributeImage::Find(copy.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSize().cx, keep ? 24 : 32);
    EXPECT_EQ(copy->GetDigPictRot(), keep ? 3 : 0);
    EXPECT_EQ(copy->GetRotation(), keep ? 3 : 0);
  }
  // Without a loaded image the copy decodes its file.
  VxPhoto unloaded(2, File("plain.jpg").c_str());
  std::unique_ptr<VxPhoto> copy(VxAttributeImage::CopyAndScalePhoto(&unloaded, 0.25, false));
  ASSERT_NE(copy, nullptr);
  // A quarter of the file's width of 64.
  EXPECT_EQ(VxAttributeImage::Find(copy.get())->GetSize().cx, 16);
  EXPECT_EQ(VxAttributeImage::CreatePinholeImage(&unloaded, 1.0), nullptr);

  // Saving under a new name makes it the photo's file; a failed write keeps the old one.
  ASSERT_TRUE(VxAttributeImage::SaveImageAs(&photo, File("saved.png")));
  EXPECT_STREQ(photo.GetName(), File("saved.png").c_str());
  // The photo now names the new file, and its quarter turns start from 0 again.
  EXPECT_EQ(photo.GetDigPictRot(), 0);
  // The target folder does not exist, so the write fails. The photo must go on naming the last
  // file that was written.
  EXPECT_FALSE(VxAttributeImage::SaveImageAs(&photo, File("no/such/folder/x.png")));
  EXPECT_STREQ(photo.GetName(), File("saved.png").c_str());
}

// Sets access and modification time to a whole second, so the tests can order files by age without
// waiting. The assertion leaves just this helper; the calling test goes on.
void SetTime(const std::string& path, std::time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Covers where thumbnails are stored, when a stored pair counts as valid, and what happens when
// two images share the same thumbnail names.
TEST_F(ImageAttribute, ThumbnailCacheNamesAndValidity) {
  const std::string jpg = File("plain.jpg");
  // For an image with a folder the thumbnail goes into a subfolder beside it, with the size in its
  // name. The next line shows that asking for the name already creates that folder.
  EXPECT_EQ(VxAttributeThumbnail::GetThumbFilename(jpg, 256, ".tif"), folder.Path() + "/Thumbnails/plain_256.tif");
  EXPECT_TRUE(fs::is_directory(folder.Path() + "/Thumbnails"));

  // A bare name: the user's cache folder, with the file's time (UTC) or "X".
  const std::string cache = VxAttributeThumbnail::GetTempFolderThumbPath();
  EXPECT_TRUE(cache.ends_with("/vexametric/ThumbnailsV8"));
  // The file does not exist, so it has no time to put into the name and "X" takes its place.
  EXPECT_EQ(VxAttributeThumbnail::GetThumbFilename(std::string("nowhere-here.jpg"), 384, ".tif"),
            cache + "/nowhere-here_384_X.tif");
  const fs::path old = fs::current_path();
  // A bare name is looked up in the current folder, so that is moved to the scratch folder. It
  // belongs to the whole process and is put back right after the check.
  fs::current_path(folder.Path());
  SetTime(jpg, 1600000000);  // 2020-09-13 12:26:40 UTC
  EXPECT_EQ(VxAttributeThumbnail::GetThumbFilename(std::string("plain.jpg"), 256, ".tif"),
            cache + "/plain_256_20200913122640.tif");
  fs::current_path(old);

  // Built on first use; valid while the image is strictly older.
  VxPhoto photo(1, jpg.c_str());
  // An image from 2020 is older than any thumbnail built now, which makes the new pair valid.
  SetTime(jpg, 1600000000);
  VxAttributeThumbnail* thumb = VxAttributeThumbnail::FindOrAdd(&photo);
  ASSERT_NE(thumb, nullptr);
  // The longer side is brought to 256 even though the image is just 64 wide, so small images are
  // enlarged. The big thumbnail does the same with 384.
  EXPECT_EQ(thumb->GetSize().cx, 256);
  EXPECT_EQ(VxAttributeBigThumbnail::FindOrAdd(&photo)->GetSize().cx, 384);
  const std::string small = folder.Path() + "/Thumbnails/plain_256.tif";
  const std::string big = folder.Path() + "/Thumbnails/plain_384.tif";
  EXPECT_TRUE(VxAttributeThumbnail::HasValidThumbnailFiles(&photo, true));
  SetTime(small, 1600000000);  // the same time: stale
  // Equal times count as stale in the strict check, while the same files still pass when the flag
  // is false.
  EXPECT_FALSE(VxAttributeThumbnail::HasValidThumbnailFiles(&photo, true));
  EXPECT_TRUE(VxAttributeThumbnail::HasValidThumbnailFiles(&photo, false));
  // One second younger than the image, so the small file is valid again and the missing big one is
  // the sole reason for the next result.
  SetTime(small, 1600000001);
  fs::remove(big);  // one missing: both are rebuilt
  EXPECT_FALSE(VxAttributeThumbnail::HasValidThumbnailFiles(&photo, true));
  // Drops the thumbnail held in memory. Otherwise the next call would return it and never look at
  // the files.
  VxAttributeThumbnail::Delete(&photo);
  ASSERT_NE(VxAttributeThumbnail::FindOrAdd(&photo), nullptr);
  EXPECT_TRUE(fs::exists(big));
  // The small file was dated 2020 a moment ago, so a time within the last minute proves that it
  // was written anew together with the big one.
  EXPECT_GT(fs::last_write_time(small), fs::file_time_type::clock::now() - std::chrono::minutes(1));

  // a.jpg and a.tif of one folder: the pair names its image, so each rebuilds its own.
  VxGradientImage(300, 100).write(File("twin.jpg"));
  VxGradientImage(100, 300).write(File("twin.tif"));
  VxPhoto jpeg(2, File("twin.jpg").c_str()), tiff(3, File("twin.tif").c_str());
  // Both images lead to twin_256.tif. The JPEG is 300 × 100 and gives a width of 256, the TIFF is
  // 100 × 300 and gives a height of 256, so a mix-up shows in the size.
  ASSERT_NE(VxAttributeThumbnail::FindOrAdd(&jpeg), nullptr);
  EXPECT_EQ(VxAttributeThumbnail::Find(&jpeg)->GetSize().cx, 256);
  // The files are young enough for the TIFF as well, so the age alone would accept them. They are
  // refused because they were made from the other image.
  EXPECT_FALSE(VxAttributeThumbnail::HasValidThumbnailFiles(&tiff, true));
  ASSERT_NE(VxAttributeThumbnail::FindOrAdd(&tiff), nullptr);
  EXPECT_EQ(VxAttributeThumbnail::Find(&tiff)->GetSize().cy, 256);
}

// The thumbnail files keep the orientation of the image file, and the photo's turn is applied when
// they are loaded. The last part checks a folder that cannot be written.
TEST_F(ImageAttribute, ThumbnailsFollowTheQuarterTurnsAndFailQuietly) {
  const std::string jpg = File("plain.jpg");
  for (const bool turnFirst : {true, false}) {
    // Each pass starts without thumbnails, so the second one cannot pass with files left by the
    // first.
    fs::remove_all(folder.Path() + "/Thumbnails");
    VxPhoto photo(1, jpg.c_str());
    if (turnFirst) photo.SetDigPictRot(1);
    if (!turnFirst) VxAttributeThumbnail::CreateThumbnailFiles(&photo);  // built before the turn
    // The call sets the number of turns and does not add to it, so both passes arrive here with
    // one quarter turn.
    photo.SetDigPictRot(1);
    VxAttributeThumbnail* thumb = VxAttributeThumbnail::FindOrAdd(&photo);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetSize().cx, 192);  // 256 × 192 turned
    EXPECT_EQ(thumb->GetSize().cy, 256);
  }
  // With a loaded, turned image the files still hold the file's orientation.
  fs::remove_all(folder.Path() + "/Thumbnails");
  VxPhoto loaded(2, jpg.c_str());
  loaded.SetDigPictRot(1);
  // The image in memory is turned to 48 × 64 now. The file made from it must still be 256 wide, so
  // the turn is undone before writing.
  ASSERT_NE(VxAttributeImage::FindOrAdd(&loaded), nullptr);
  ASSERT_TRUE(VxAttributeThumbnail::CreateThumbnailFiles(&loaded));
  VexaGmImage file;
  ASSERT_TRUE(file.ReadImageFile(folder.Path() + "/Thumbnails/plain_256.tif"));
  EXPECT_EQ(file.Width(), 256);

  // A write-protected image folder: nothing is shown, nothing reported.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // Has to happen while the folder can still be written, so that no earlier thumbnail is found
  // afterwards.
  fs::remove_all(folder.Path() + "/Thumbnails");
  fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::remove);
  VxPhoto locked(3, jpg.c_str());
  EXPECT_EQ(VxAttributeThumbnail::FindOrAdd(&locked), nullptr);
  // Gives the right to write back, so that the scratch folder can be emptied at the end of the
  // test.
  fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::add);
}

// Counts posted messages. The counter is atomic because Post is called from the worker thread.
class CountingTarget : public VxMsgTarget {
 public:
  bool Post(unsigned, VxWParam, VxLParam) override {
    ++posted;
    return true;
  }
  std::atomic<int> posted{0};
};

// A worker makes a thumbnail for 50 photos while this thread deletes half of them and delivers
// what has arrived. Results travel by project and photo id, so one for a deleted photo finds no
// owner and is dropped.
TEST_F(ImageAttribute, WorkersHandThumbnailsOverWhileThePhotosChange) {
  VxProject project;
  for (unsigned id = 1; id <= 50; ++id) project.GetPhotoList()->Add(new VxPhoto(id, File("plain.jpg").c_str()));
  CountingTarget target;
  // Target and project are set up before the worker starts, since a post for a project that is not
  // open is not kept.
  VxAttributeHandOver::SetTarget(&target);
  VxAttributeHandOver::OpenProject(&project);
  // The worker reads only what the GUI thread leaves alone: its own copy of
  // each photo record (the loader's photos stay alive while it runs).
  std::vector<std::unique_ptr<VxPhoto>> records;
  for (VxPhoto* p = project.GetPhotoList()->First(); p != nullptr; p = p->Next())
    records.push_back(std::make_unique<VxPhoto>(*p));

  std::thread worker([&] {
    for (const auto& record : records) {
      // The first photos get thumbnails built from the cache; the rest a small
      // image, which keeps the test short.
      std::unique_ptr<VxAttributeThumbnail> thumb;
      if (record->GetId() <= 4) {
        thumb = VxAttributeThumbnail::Build(record.get());
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->GetSize().cx, 256);
      } else {
        thumb = std::make_unique<VxAttributeThumbnail>();
        thumb->SetImage(new VexaGmImage(GearRect(4, 4)));
      }
      // Hands ownership over together with the id. The worker never touches a photo of the
      // project's list.
      VxAttributeHandOver::Post(&project, record->GetId(), std::move(thumb));
    }
  });
  int attached = 0;
  for (unsigned id = 2; id <= 50; id += 2) {  // the GUI thread deletes every second photo
    // Subtract takes the photo off the list and returns it, and the delete frees it with any
    // thumbnail it already has. Delivering after each deletion mixes both kinds of change with the
    // worker's posts.
    delete project.GetPhotoList()->Subtract(id);
    attached += VxAttributeHandOver::Deliver();
  }
  worker.join();
  // After the join no more posts can come, so this last delivery empties the queue.
  attached += VxAttributeHandOver::Deliver();
  EXPECT_EQ(VxAttributeHandOver::Pending(), 0);
  // One message per post, including those whose photo was gone by then.
  EXPECT_EQ(target.posted, 50);
  int withThumb = 0;
  for (VxPhoto* p = project.GetPhotoList()->First(); p != nullptr; p = p->Next()) {
    const VxAttributeThumbnail* thumb = VxAttributeThumbnail::Find(p);
    if (thumb != nullptr) {
      ++withThumb;
      // A delivered thumbnail must point to the photo it hangs on, not to the worker's copy of the
      // record.
      EXPECT_EQ(thumb->GetParent(), p);
    }
  }
  // The loop above removed the even ids from 2 to 50, which are 25, and leaves the 25 odd ones.
  EXPECT_EQ(withThumb, 25);  // every photo left
  // A lower bound, because a thumbnail for an even id may have been attached before its photo was
  // deleted. How many were depends on the timing.
  EXPECT_GE(attached, 25);

  // A closed project takes nothing.
  VxAttributeHandOver::CloseProject(&project);
  VxAttributeHandOver::Post(&project, 1, std::make_unique<VxAttributeThumbnail>());
  EXPECT_EQ(VxAttributeHandOver::Pending(), 0);
  // The target is a local object, so it is taken out before it goes out of scope.
  VxAttributeHandOver::SetTarget(nullptr);
}

// On the GUI thread the services share the photo's own attributes. On another thread they work
// with a private image and must not change the photo.
TEST_F(ImageAttribute, MatchingServicesOnAndOffTheGuiThread) {
  VxPhotoImageServices services;
  VxPhoto photo(1, File("plain.jpg").c_str());
  photo.SetDigiRegion(VxRegion(0, 0, 64, 48));
  bool loaded = false;
  // The flag reports whether this call did the decoding. The repeated call further down returns
  // the same map with the flag false.
  ImageMap<VxBgra>* map = services.FindOrLoadImage(&photo, loaded);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(map->GetWidth(), 64);
  VexaGmImage direct;
  ASSERT_TRUE(direct.ReadImageFile(File("plain.jpg")));
  ASSERT_TRUE(direct.BeginPixelOperation());
  VxPixel p;
  direct.GetPixelLKS(40, 30, p);
  // Red and blue are both compared with a direct read, since swapped channels would show in these
  // two and not in green.
  EXPECT_EQ(map->At(40, 30).r, p.red);
  EXPECT_EQ(map->At(40, 30).b, p.blue);
  EXPECT_EQ(services.FindOrLoadImage(&photo, loaded), map);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(services.IsShownInView(&photo));

  // Another thread decodes its own image and leaves the photo alone.
  std::thread worker([&] {
    bool own = false;
    // The photo already has a loaded image, yet the worker gets a different map with equal pixels
    // and the flag set.
    ImageMap<VxBgra>* image = services.FindOrLoadImage(&photo, own);
    EXPECT_TRUE(own);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, map);
    EXPECT_EQ(image->At(40, 30).r, p.red);
    // Off the GUI thread no big thumbnail is attached, so the answer is null.
    EXPECT_EQ(services.FindOrLoadBigThumbnail(&photo), nullptr);
    // Frees the worker's own image. The check after the join shows that the photo's image is still
    // in place.
    services.ReleaseImage(&photo);
  });
  worker.join();
  EXPECT_EQ(VxAttributeImage::Find(&photo)->GetBgraMap(), map);
  // The same call on the GUI thread removes the attribute from the photo.
  services.ReleaseImage(&photo);
  EXPECT_EQ(VxAttributeImage::Find(&photo), nullptr);

  // The big thumbnail and its scale; a scaled copy.
  ImageMap<VxBgra>* thumb = services.FindOrLoadBigThumbnail(&photo);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->GetWidth(), 384);
  // Thumbnail width over image width: 384 / 64 = 6, above 1 because the small image was enlarged.
  EXPECT_DOUBLE_EQ(services.GetBigThumbnailScale(&photo), 384.0 / 64);
  std::unique_ptr<VxPhoto> copy(services.CopyAndScalePhoto(&photo, 0.5, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(VxAttributeImage::Find(copy.get())->GetSize().cx, 32);
  EXPECT_EQ(services.CreatePinholeImage(&photo, 1.0), nullptr);  // no plane digitizer here
  VxPhoto missing(2, File("none.jpg").c_str());
  EXPECT_EQ(services.FindOrLoadImage(&missing, loaded), nullptr);
  EXPECT_FALSE(loaded);

  VxPhotoList list;
  auto* listed = new VxPhoto(3, File("plain.jpg").c_str());
  list.Add(listed);
  ASSERT_NE(services.FindOrLoadBigThumbnail(listed), nullptr);
  services.DeleteBigThumbnails(&list);
  EXPECT_EQ(VxAttributeBigThumbnail::Find(listed), nullptr);
  // Without a thumbnail the scale falls back to 1, so a caller can multiply by it without asking
  // first.
  EXPECT_DOUBLE_EQ(services.GetBigThumbnailScale(listed), 1.0);
}

// Keeps the posted messages in order. Post takes the lock because decoding may run on several
// threads. The tests read the list without it, when no worker is running.
class MessageLog : public VxMsgTarget {
 public:
  bool Post(unsigned message, VxWParam, VxLParam) override {
    std::lock_guard lock(m_Mutex);
    messages.push_back(message);
    return true;
  }
  std::vector<unsigned> messages;

 private:
  std::mutex m_Mutex;
};

// Loading on the GUI thread must begin with the show message and end with the hide message. The
// same decoding on a worker must post nothing.
TEST_F(ImageAttribute, DecodingShowsProgressOnlyOnTheGuiThread) {
  MessageLog log;
  VxProgressBarRouter::SetMsgHWND(&log);
  VxPhoto photo(1, File("three.tif").c_str());
  // With the page already chosen, the page choice plays no part in this test.
  photo.SetDigPictPage(2);
  ASSERT_NE(VxAttributeImage::FindOrAdd(&photo), nullptr);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.front(), VxProgressBarRouter::GetMsgShowProgressBar());
  EXPECT_EQ(log.messages.back(), VxProgressBarRouter::GetMsgHideProgresBar());
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), "Lade Bilddatei " + File("three.tif"));

  // Emptied so that any message found after the join must come from the worker.
  log.messages.clear();
  std::thread worker([&] { EXPECT_NE(DecodePhotoImage(photo, false), nullptr); });
  worker.join();
  EXPECT_TRUE(log.messages.empty());
  // The router holds a pointer to the local log, so it is cleared before the log is destroyed.
  VxProgressBarRouter::SetMsgHWND(nullptr);
}

}  // namespace
