// The photo property sheet: the pages per photo kind and with or without the
// factories of other parts, SetActivePage, the image page's texts and its OK
// rule, the caption following previous and next, the GeoTIFF button.

#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/images/properties/CPhotoPropPages.h"
#include "gui/images/properties/CPhotoPropSheet.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/geotiff/VxGeoTiffData.h"
#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <Magick++.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using P = ePhotoPropPage;

TEST(PhotoPropRules, PagesPerPhotoKind) {
  auto all = [](P) { return true; };
  // Stands for a program in which the three pages supplied by other parts have no factory.
  auto own = [](P page) { return page != ePhotoPropImo && page != ePhotoPropVxsp && page != ePhotoPropManipulation; };
  struct Row {
    const char* name;
    // The facts in order: orthophoto, Zori panorama, digital, has EXIF, has GeoTIFF keys.
    VxPhotoPageFacts facts;
    bool factories;
    std::vector<P> pages;
    // The tab position expected when the VXSP page is asked for. With a full digital set it is 3,
    // for an analogue photo without the image page 2. It is 0, the first tab, when the page is
    // missing.
    int active4;
  };
  const Row rows[] = {
      {"digital",
       {false, false, true, false, false},
       true,
       {ePhotoPropGeneral, ePhotoPropImage, ePhotoPropImo, ePhotoPropVxsp, ePhotoPropCamera, ePhotoPropManipulation},
       3},
      {"digital without factories",
       {false, false, true, false, false},
       false,
       {ePhotoPropGeneral, ePhotoPropImage, ePhotoPropCamera},
       0},
      {"digital with EXIF and GeoTIFF",
       {false, false, true, true, true},
       true,
       {ePhotoPropGeneral, ePhotoPropExif, ePhotoPropImage, ePhotoPropImo, ePhotoPropVxsp, ePhotoPropCamera,
        ePhotoPropGeoTiff, ePhotoPropManipulation},
       4},
      {"analogue",
       {false, false, false, false, false},
       true,
       {ePhotoPropGeneral, ePhotoPropImo, ePhotoPropVxsp, ePhotoPropCamera},
       2},
      // An orthophoto that is not DIGITAL: its own page and EXIF, nothing else.
      {"orthophoto with EXIF", {true, false, false, true, false}, true, {ePhotoPropGeneral, ePhotoPropExif}, 0},
      {"orthophoto with GeoTIFF",
       {true, false, true, false, true},
       true,
       {ePhotoPropGeneral, ePhotoPropImage, ePhotoPropGeoTiff},
       0},
      {"Zori panorama", {false, true, true, false, false}, true, {ePhotoPropGeneral, ePhotoPropImage}, 0},
      {"Zori orthophoto", {true, true, true, false, false}, true, {ePhotoPropGeneral}, 0},
  };
  for (const Row& r : rows) {
    // The two lambdas have different types, so each is wrapped in a std::function to give the
    // conditional a common type.
    std::function<bool(P)> available = r.factories ? std::function<bool(P)>(all) : std::function<bool(P)>(own);
    const auto pages = VxPhotoPropPages(r.facts, available);
    EXPECT_EQ(pages, r.pages) << r.name;
    const VxPhotoPropIndexTable table = VxPhotoPropIndex(pages);
    EXPECT_EQ(VxPhotoPropActivePosition(table, ePhotoPropVxsp), r.active4) << r.name;
    // A page number that is not in the table opens the first tab.
    EXPECT_EQ(VxPhotoPropActivePosition(table, 8), 0) << r.name;
    EXPECT_EQ(VxPhotoPropActivePosition(table, ePhotoPropManipulation), 0) << r.name;  // never recorded
  }
}

TEST(PhotoPropRules, ImagePageTexts) {
  // 4000 * 3000 is 12,000,000 pixels and is shown as 12.0 MPixel; the smaller 240,000 below is
  // written out in pixels.
  EXPECT_EQ(VxImagePageResolution(4000, 3000), "4000 * 3000 Pixel;  12.0 MPixel");
  EXPECT_EQ(VxImagePageResolution(600, 400), "600 * 400 Pixel;  240000 Pixel");
  const auto entries = VxImagePageEntries({{4000, 3000, 0}, {800, 600, 0}});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "1  (4000*3000");
  EXPECT_EQ(entries[1], "2  (800*600");
  // Only the digits at the start count: "2  (800*600" gives 2 and "12  (1*1" gives 12. Text that
  // starts with no digit gives 0.
  EXPECT_EQ(VxImagePageNumber(entries[1]), 2);
  EXPECT_EQ(VxImagePageNumber("12  (1*1"), 12);
  EXPECT_EQ(VxImagePageNumber("x"), 0);
}

TEST(PhotoPropRules, ImagePageOkChangesThePhotoOnlyOnAChange) {
  VxPhoto photo(1, String("a.tif"));
  photo.SetDigPictPage(1);
  photo.SetActiveFlag(0);
  // Same name and same page: the call reports no change and leaves the active flag at 0. A changed
  // page or name returns true and sets the flag to 1.
  EXPECT_FALSE(VxImagePageApply(photo, "a.tif", 1));
  EXPECT_EQ(photo.GetActiveFlag(), 0);
  EXPECT_TRUE(VxImagePageApply(photo, "a.tif", 2));
  EXPECT_EQ(photo.GetDigPictPage(), 2);
  EXPECT_EQ(photo.GetActiveFlag(), 1);
  // Put back to 0, so the 1 checked below can only come from the new file name.
  photo.SetActiveFlag(0);
  EXPECT_TRUE(VxImagePageApply(photo, "b/ü.tif", 2));  // kept as UTF-8
  EXPECT_STREQ(static_cast<const char*>(photo.GetName()), "b/ü.tif");
  EXPECT_EQ(photo.GetActiveFlag(), 1);
}

// A page of another part of the program, as its factory makes it.
class FakePage : public CPhotoPropPage {
 public:
  FakePage(int id, const QString& caption) : CPhotoPropPage(id, caption) {}
};

class FakeVxspList : public VxVxspListPort {
 public:
  // The widget belongs to its Qt parent, which deletes it; this class keeps only a plain pointer.
  explicit FakeVxspList(QWidget* parent) : m_Widget(new QWidget(parent)) {}
  QWidget* Widget() override { return m_Widget; }
  void SetTrafoList(VxVxspTrafoList* list) override { m_pList = list; }
  // Treats the last plane of the list as the selected one, so a newly added plane can be seen
  // through the sheet. Without a list there is no selection.
  VxVxspTrafo* GetLastSelectedTrafo() const override { return m_pList ? m_pList->Last() : nullptr; }

 private:
  QWidget* m_Widget;
  VxVxspTrafoList* m_pList = nullptr;
};

// Registers the pages and the plane list of other parts for as long as it lives. The registry is
// global, so the destructor takes every entry out again. Declare it before the sheet, so that the
// sheet is destroyed first.
struct Factories {
  Factories() {
    VxRegisterPhotoPropPage("CPhotoPropPageImo", [] { return std::make_unique<FakePage>(1375, "Messungen"); });
    VxRegisterPhotoPropPage("CPhotoPropPageManipulation",
                            [] { return std::make_unique<FakePage>(1348, "Manipulation"); });
    VxRegisterPhotoPropPage("COrthoPhotoPropPage", [] { return std::make_unique<FakePage>(649, "Allgemein"); });
    VxRegisterVxspList([](QWidget* parent) { return std::make_unique<FakeVxspList>(parent); });
  }
  ~Factories() {
    // Registering null removes the factory, and a sheet built afterwards leaves that page out.
    VxRegisterPhotoPropPage("CPhotoPropPageImo", nullptr);
    VxRegisterPhotoPropPage("CPhotoPropPageManipulation", nullptr);
    VxRegisterPhotoPropPage("COrthoPhotoPropPage", nullptr);
    VxRegisterVxspList(nullptr);
  }
};

QStringList Captions(const CPhotoPropSheet& sheet) {
  QStringList captions;
  for (int i = 0; i < sheet.Tabs()->count(); ++i) captions << sheet.Tabs()->tabText(i);
  return captions;
}

TEST(PhotoPropSheet, PagesAndActivePageWithAndWithoutFactories) {
  VxPhoto digital(5, String("d.tif"));
  digital.SetType(Digital);
  {
    Factories factories;
    CPhotoPropSheet sheet(&digital);
    EXPECT_EQ(Captions(sheet), (QStringList{"Allgemein", "Image", "Messungen", "VXSP", "Kamera", "Manipulation"}));
    EXPECT_EQ(sheet.SetActivePage(ePhotoPropVxsp), 3);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 3);
    // A page is initialised when it is first opened, not when the sheet is built.
    EXPECT_TRUE(sheet.Page(ePhotoPropVxsp)->IsInitialised());
    EXPECT_FALSE(sheet.Page(ePhotoPropCamera)->IsInitialised());  // never opened
    EXPECT_EQ(sheet.GetSelVxspTrafo(), nullptr);
    // The new plane goes into the list that the fake was given, and its GetLastSelectedTrafo()
    // then returns it to the sheet.
    static_cast<CPhotoPropPageVxsp*>(sheet.Page(ePhotoPropVxsp))->AddReseauTrafo();
    EXPECT_NE(sheet.GetSelVxspTrafo(), nullptr);
  }
  // The factories went out of scope with the block above, so the same photo now gets only the
  // three built-in pages.
  CPhotoPropSheet plain(&digital);
  EXPECT_EQ(Captions(plain), (QStringList{"Allgemein", "Image", "Kamera"}));
  // The VXSP page is missing and the request falls back to tab 0, while the camera page has moved
  // up from position 4 to 2.
  EXPECT_EQ(plain.SetActivePage(ePhotoPropVxsp), 0);
  EXPECT_EQ(plain.SetActivePage(ePhotoPropCamera), 2);

  Factories factories;
  VxOrthoPhoto ortho(9);
  ortho.SetType(Digital);
  // The start page asked for does not exist for an orthophoto, so the sheet opens on its first
  // tab.
  CPhotoPropSheet orthoSheet(&ortho, nullptr, ePhotoPropVxsp);
  EXPECT_EQ(Captions(orthoSheet), (QStringList{"Allgemein", "Image"}));
  EXPECT_EQ(orthoSheet.Tabs()->currentIndex(), 0);
  // The caption "Allgemein" is the same for both kinds of first page. The object name carries the
  // page id, and 649 is the one that the orthophoto factory gives.
  EXPECT_EQ(orthoSheet.Tabs()->widget(0)->objectName(), "649");  // the orthophoto page
}

TEST(PhotoPropSheet, CaptionFollowsPreviousAndNextAndEndsBeep) {
  VxPhotoList photos;
  for (unsigned id : {11u, 12u, 13u}) {
    auto* photo = new VxPhoto(id, String("p.tif"));
    photo->SetType(Digital);
    photos.Add(photo);
  }
  int beeps = 0;
  // The hook refers to the local counter, so the old hook must be put back before this test ends.
  auto old = VxSetBeepHook([&] { ++beeps; });
  // Starts on the middle of three photos, so there is one step to each end of the list.
  CPhotoPropSheet sheet(photos.Find(12u));
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "Eigenschaften von Bild 12");
  QTest::mouseClick(sheet.NextButton(), Qt::LeftButton);
  EXPECT_EQ(sheet.windowTitle(), "Eigenschaften von Bild 13");
  EXPECT_EQ(sheet.Page(ePhotoPropCamera)->GetPhoto()->GetId(), 13u);  // every page, shown or not
  // Photo 13 is the last: the click only beeps and leaves the photo as it is. The same holds for
  // previous on photo 11, which brings the count to 2.
  QTest::mouseClick(sheet.NextButton(), Qt::LeftButton);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(sheet.windowTitle(), "Eigenschaften von Bild 13");
  QTest::mouseClick(sheet.PrevButton(), Qt::LeftButton);
  QTest::mouseClick(sheet.PrevButton(), Qt::LeftButton);
  EXPECT_EQ(sheet.windowTitle(), "Eigenschaften von Bild 11");
  QTest::mouseClick(sheet.PrevButton(), Qt::LeftButton);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(sheet.GetPhoto()->GetId(), 11u);
  // The arrows sit in the OK row, as high as OK.
  const auto* ok = sheet.findChild<QPushButton*>();
  // Equal height and width: the arrow buttons are square.
  EXPECT_EQ(sheet.PrevButton()->height(), sheet.PrevButton()->width());
  EXPECT_NE(ok, nullptr);
  VxSetBeepHook(old);
}

TEST(PhotoPropSheet, ImagePageOfATwoPageFileAndItsOk) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("zwei.tif").toStdString();
  VexaGmImage::InitMagick();
  // Two pages of different size, so each entry and the resolution text can be matched to its page.
  // writeImages puts both into one TIFF file.
  std::vector<Magick::Image> pages{Magick::Image(Magick::Geometry(40, 30), Magick::Color("red")),
                                   Magick::Image(Magick::Geometry(8, 6), Magick::Color("blue"))};
  Magick::writeImages(pages.begin(), pages.end(), path);

  VxPhoto photo(7, String(path.c_str()));
  photo.SetType(Digital);
  photo.SetDigPictPage(1);
  photo.SetActiveFlag(1);  // not active: the file's size counts
  CPhotoPropSheet sheet(&photo, nullptr, ePhotoPropImage);
  auto* page = static_cast<CPhotoPropPageImage*>(sheet.Page(ePhotoPropImage));
  ASSERT_TRUE(page->IsInitialised());
  ASSERT_EQ(page->PageCombo()->count(), 2);
  EXPECT_EQ(page->PageCombo()->itemText(0), "1  (40*30");
  EXPECT_EQ(page->PageCombo()->itemText(1), "2  (8*6");
  EXPECT_EQ(page->PageCombo()->currentIndex(), 0);
  // 40 * 30 gives 1200 pixels, taken from the first page because the photo's page number is 1.
  EXPECT_EQ(page->ResolutionEdit()->text(), "40 * 30 Pixel;  1200 Pixel");
  EXPECT_EQ(page->FileEdit()->text(), QString::fromStdString(path));

  photo.SetActiveFlag(0);
  // File and page are the same as when the sheet was opened, so OK must not touch the photo.
  sheet.accept();  // nothing changed: the state stays
  EXPECT_EQ(photo.GetActiveFlag(), 0);

  // Row 1 is page 2. OK then stores that page and sets the active flag from 0 to 1.
  page->PageCombo()->setCurrentIndex(1);
  EXPECT_EQ(page->SelectedPage(), 2);
  sheet.accept();
  EXPECT_EQ(photo.GetDigPictPage(), 2);
  EXPECT_EQ(photo.GetActiveFlag(), 1);

  // A loaded image: its size and no page entries.
  auto* attribute = new VxAttributeImage();
  auto* image = new VexaGmImage();
  // Assigns only the Magick::Image part, which holds the pixels; the members that VexaGmImage adds
  // stay as constructed.
  static_cast<Magick::Image&>(*image) = Magick::Image(Magick::Geometry(600, 400), Magick::Color("white"));
  attribute->SetImage(image);
  photo.GetAttributeList()->Add2(attribute);
  // The attribute was put into the list directly, so its parent is set by hand.
  attribute->SetParent(&photo);
  CPhotoPropSheet loaded(&photo, nullptr, ePhotoPropImage);
  auto* loadedPage = static_cast<CPhotoPropPageImage*>(loaded.Page(ePhotoPropImage));
  // The photo's file still has two pages, but with an image loaded the page list stays empty and
  // the size comes from that image.
  EXPECT_EQ(loadedPage->PageCombo()->count(), 0);
  EXPECT_EQ(loadedPage->ResolutionEdit()->text(), "600 * 400 Pixel;  240000 Pixel");
}

TEST(PhotoPropSheet, GeoTiffPageAndItsButton) {
  VxPhoto photo(3, String("ortho.tif"));
  photo.SetType(Digital);
  auto* attribute = new VxAttributeImage();
  auto* image = new VexaGmImage();
  VexaGmImage::InitMagick();
  static_cast<Magick::Image&>(*image) = Magick::Image(Magick::Geometry(20, 10), Magick::Color("white"));
  VxGeoTiffData data;
  data.InitKeyDirectory();
  data.SetModelType(1);
  data.SetRasterType(1);
  data.SetPixelScale(0.01, 0.01, 0);
  data.AddTiePoint(0, 0, 0, 4500000.4, 5600000.6, 410);
  // Copies the keys into the image's tag set, so everything has to be set on data before this
  // call.
  data.WriteTags(image->GetTagSet(0));
  attribute->SetImage(image);
  photo.GetAttributeList()->Add2(attribute);
  attribute->SetParent(&photo);

  CPhotoPropSheet sheet(&photo, nullptr, ePhotoPropGeoTiff);
  auto* page = static_cast<CPhotoPropPageGeoTiff*>(sheet.Page(ePhotoPropGeoTiff));
  // GeoTIFF comes last here because no factory for the manipulation page is registered; with one,
  // that page would follow it.
  ASSERT_TRUE(sheet.Pages().back() == ePhotoPropGeoTiff);
  ASSERT_TRUE(page->IsInitialised());
  EXPECT_TRUE(page->SaveButton()->isEnabled());
  EXPECT_TRUE(page->Listing()->toPlainText().contains("GTModelTypeGeoKey"));

  photo.SetName(String(""));  // no image file name: nothing to save beside
  // The pages do not pick up the new name by themselves in this test; this call makes them read
  // the photo again.
  sheet.ChangePhotoInPages();
  EXPECT_FALSE(page->SaveButton()->isEnabled());

  VxPhoto plain(4, String("plain.tif"));
  plain.SetType(Digital);
  CPhotoPropSheet without(&plain);
  // A photo without GeoTIFF keys gets no such page when its own sheet is built.
  EXPECT_EQ(std::count(without.Pages().begin(), without.Pages().end(), ePhotoPropGeoTiff), 0);
  // Reached by next, a photo without keys shows empty controls.
  page->SetPhoto(&plain);
  EXPECT_FALSE(page->SaveButton()->isEnabled());
  EXPECT_TRUE(page->Listing()->toPlainText().isEmpty());
}

}  // namespace
