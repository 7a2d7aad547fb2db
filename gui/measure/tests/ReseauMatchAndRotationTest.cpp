// Matching a digital photo to a réseau description, the silent réseau
// measurement, and turning photos by quarter turns.

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/CDlgRotateDigitalImage.h"
#include "gui/measure/VxMeasureDrawStyles.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "gui/measure/VxRotatePhoto.h"
#include "imaging/IGImageTag.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/geotiff/VxGeoTiffData.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A réseau description in short form: `type` becomes the réseau's name, which is compared with the
// camera type, and the size is in pixels.
struct Entry {
  const char* type;
  int width, height;  // 0 × 0: any size
};

VxReseaufileList MakeList(const std::vector<Entry>& entries) {
  VxReseaufileList list;
  unsigned int id = 1;
  for (const Entry& e : entries) {
    auto* reseau = new VxReseauFile;
    reseau->SetName(String(e.type));
    // An entry of 0 × 0 gets no digital format at all, which lets it match a photo of another
    // size. Otherwise the format is 0.005 per pixel: 4000 × 3000 gives 20 × 15.
    if (e.width > 0) reseau->CreateDigitalFormat(e.width, e.height, e.width * 0.005, e.height * 0.005);
    // Ids run from 1 in list order, so an expected id is the position in the list and 0 stays free
    // for "none".
    reseau->SetId(id++);
    list.Add(reseau);
  }
  return list;
}

TEST(ReseauMatch, Table) {
  struct Case {
    const char* name;
    std::vector<Entry> list;
    const char* photoType;
    int headerWidth;        // 0: the header cannot be read
    unsigned int expected;  // id in the list, 0 for none
  };
  // The photo is 4000 × 3000 in all rows. A match by camera type comes first, then the header size
  // decides. There an entry without type beats a typed one, but not in every mixture: two without
  // and one with give the last one without (3), two of each give none. Two typed entries alone are
  // ambiguous too.
  const Case cases[] = {
      {"capitals and trailing blank, size 0 x 0", {{"canon eos", 0, 0}}, "Canon EOS  ", 4000, 1},
      {"the same size", {{"canon eos", 4000, 3000}}, "CANON EOS", 4000, 1},
      {"the last match wins",
       {{"canon eos", 4000, 3000}, {"nikon", 4000, 3000}, {"canon eos", 0, 0}},
       "Canon EOS",
       4000,
       3},
      {"another size falls back to the header", {{"canon eos", 5000, 4000}, {"", 4000, 3000}}, "Canon EOS", 4000, 2},
      {"header: the last one without camera type",
       {{"", 4000, 3000}, {"a", 4000, 3000}, {"", 4000, 3000}},
       "",
       4000,
       3},
      {"header: one with camera type", {{"a", 4000, 3000}, {"", 5000, 3000}}, "", 4000, 1},
      {"header: two with camera type are ambiguous", {{"a", 4000, 3000}, {"b", 4000, 3000}}, "", 4000, 0},
      {"header: two with and one without", {{"a", 4000, 3000}, {"", 4000, 3000}, {"b", 4000, 3000}}, "", 4000, 2},
      {"header: two with and two without",
       {{"a", 4000, 3000}, {"", 4000, 3000}, {"b", 4000, 3000}, {"", 4000, 3000}},
       "",
       4000,
       0},
      {"header unreadable", {{"", 4000, 3000}}, "", 0, 0},
      {"nothing of that size", {{"", 4000, 2000}}, "x", 4000, 0},
  };
  for (const Case& c : cases) {
    const VxReseaufileList list = MakeList(c.list);
    VxReseauMatchData data;
    data.cameraType = c.photoType;
    data.width = 4000;
    data.height = 3000;
    // A header width of 0 in the table marks the header as unknown.
    data.headerKnown = c.headerWidth > 0;
    data.headerWidth = c.headerWidth;
    data.headerHeight = 3000;
    // The path names no file, so a header size can come only from `data`. In the row with the
    // unreadable header, an attempt to read the file finds nothing either.
    const VxReseauFile* found = VxMatchReseauFile(list, data, "/nonexistent/file.jpg");
    EXPECT_EQ(found ? found->GetId() : 0u, c.expected) << c.name;
  }
}

TEST(ReseauMatch, TheHeaderSizeComesFromTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.png"));
  // The picture is left unfilled, as only the size in its header counts.
  QImage(64, 48, QImage::Format_Grayscale8).save(path);
  int w = 0, h = 0;
  ASSERT_TRUE(VxReadImageHeaderSize(path.toStdString(), &w, &h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  const VxReseaufileList list = MakeList({{"", 64, 48}});
  VxReseauMatchData data;
  // `data` is left at its defaults and carries no header size, so the match has to read the file
  // at the path itself.
  EXPECT_NE(VxMatchReseauFile(list, data, path.toStdString()), nullptr);
  EXPECT_FALSE(VxReadImageHeaderSize("/nonexistent/file.jpg", &w, &h));
}

// ---- the silent measurement

TEST(AutoReseau, MeasuresAMatchedDigitalPhotoAndTurnsItBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("img.png"));
  QImage(640, 480, QImage::Format_Grayscale8).save(path);
  VxProject project;
  auto* reseau = new VxReseauFile;
  reseau->SetName(String("cam"));
  reseau->CreateDigitalFormat(640, 480, 6.4, 4.8);
  reseau->SetId(1);
  project.GetReseaufileList()->Add(reseau);
  auto* photo = new VxPhoto(3, String(path.toLocal8Bit().constData()));
  photo->SetPhototype(Digital);
  // The photo starts turned, so that the check further down can show that its rotation survives
  // the measurement.
  photo->SetRotation(1);
  project.GetPhotoList()->Add(photo);
  auto* other = new VxPhoto(4, String("/nonexistent/x.png"));
  other->SetPhototype(Digital);
  project.GetPhotoList()->Add(other);

  VxMeasureGUI measure;
  measure.SetProject(&project);
  // The loader's halves: the header on the worker, the rest here.
  const VxPhoto snapshot(*photo);
  // The first half gets only a copy of the photo and returns the change as a function. The project
  // and the live photo are touched only when that function is called, so the first half can run on
  // another thread.
  std::function<void(VxProject&, VxPhoto&)> change = VxComputeAutoReseau(snapshot);
  ASSERT_TRUE(change);
  change(project, *photo);
  EXPECT_TRUE(photo->IsActive());
  EXPECT_EQ(String(photo->GetReseauData().GetName()), String("cam"));
  EXPECT_EQ(photo->GetDigPictRot(), 1);
  // No match (no header): the photo stays as it was.
  VxComputeAutoReseau(VxPhoto(*other))(project, *other);
  // Even for a file that cannot be read, a callable function comes back, as calling an empty
  // std::function would throw. It just changes nothing.
  EXPECT_TRUE(other->IsInactive());
  // An active photo needs nothing.
  EXPECT_FALSE(VxComputeAutoReseau(VxPhoto(*photo)));
  // A photo of a project that is not the measuring object's is measured on
  // its own project's réseau list (a document opened but not switched in).
  VxProject elsewhere;
  auto* own = new VxReseauFile;
  own->SetName(String("other"));
  own->CreateDigitalFormat(640, 480, 3.2, 2.4);
  own->SetId(7);
  elsewhere.GetReseaufileList()->Add(own);
  // Same id and same file as the photo in the first project, so only the project handed in can
  // decide between "cam" and "other".
  auto* stranger = new VxPhoto(3, String(path.toLocal8Bit().constData()));
  stranger->SetPhototype(Digital);
  elsewhere.GetPhotoList()->Add(stranger);
  VxComputeAutoReseau(VxPhoto(*stranger))(elsewhere, *stranger);
  EXPECT_TRUE(stranger->IsActive());
  EXPECT_EQ(String(stranger->GetReseauData().GetName()), String("other"));
  // A photo handed with a project that does not hold it is left alone.
  auto* loose = new VxPhoto(9, String(path.toLocal8Bit().constData()));
  loose->SetPhototype(Digital);
  VxProject third;
  third.GetPhotoList()->Add(loose);
  // The file is readable and its size would match the réseau in `elsewhere`; what stops the
  // measurement is that the photo belongs to `third`.
  VxComputeAutoReseau(VxPhoto(*loose))(elsewhere, *loose);
  EXPECT_TRUE(loose->IsInactive());
  measure.SetProject(nullptr);
}

// ---- rotation

struct Rotation : ::testing::Test {
  Rotation() {
    photo.SetPhototype(Digital);
    // A 4 × 2 image, black but for its top-left pixel.
    std::vector<std::uint8_t> bytes(4 * 2 * 3, 0);
    // The first three bytes are the RGB values of column 0, row 0. A single white pixel is enough
    // to tell all four turns apart.
    bytes[0] = bytes[1] = bytes[2] = 255;
    auto image = std::make_unique<VexaGmImage>();
    image->read(4u, 2u, "RGB", Magick::CharPixel, bytes.data());
    attribute = new VxAttributeImage;
    attribute->SetImage(image.release());
    photo.GetAttributeList()->Add2(attribute);
  }
  // The column and row of the white pixel.
  std::pair<int, int> White() {
    // The pixels are read between BeginPixelOperation() and EndPixelOperation(). The loops use the
    // view size, which follows a turn: 4 × 2 becomes 2 × 4. Without a white pixel the result is
    // (-1, -1).
    VexaGmImage* image = attribute->GetImage();
    image->BeginPixelOperation();
    std::pair<int, int> at{-1, -1};
    for (int y = 0; y < image->GetViewHeight(); ++y)
      for (int x = 0; x < image->GetViewWidth(); ++x) {
        VxPixel p;
        if (image->GetPixelSaveLKS(x, y, p) && p.red > 128) at = {x, y};
      }
    image->EndPixelOperation();
    return at;
  }
  VxPhoto photo{9};
  VxAttributeImage* attribute = nullptr;
};

TEST_F(Rotation, ThreeToOneIsTwoQuarterTurns) {
  // Sets only the number; the pixels stay as they are. Going from 3 to 1 is (1 - 3) mod 4 = 2
  // quarter turns, so the size stays 4 × 2 and the white pixel moves from (0, 0) to (3, 1).
  photo.SetDigPictRot(3);
  VxRotatePhoto rotate(&photo);
  rotate.Rotate(1);
  EXPECT_EQ(photo.GetDigPictRot(), 1);
  EXPECT_EQ(attribute->GetSize().cx, 4);
  EXPECT_EQ(White(), (std::pair<int, int>{3, 1}));
  // Two more clicks, then Cancel: back to where it started.
  rotate.Rotate(2);
  // From 1 to 2 is one quarter turn, so width and height change places.
  EXPECT_EQ(attribute->GetSize().cx, 2);
  rotate.Rotate(0);
  // Returns to 3, the rotation when `rotate` was built, not to the one before the last click. The
  // pixels have then made 2 + 1 + 2 + 3 = 8 quarter turns, two full circles, and the white pixel
  // is back at (0, 0).
  rotate.CancelRotation();
  EXPECT_EQ(photo.GetDigPictRot(), 3);
  EXPECT_EQ(attribute->GetSize().cx, 4);
  EXPECT_EQ(White(), (std::pair<int, int>{0, 0}));
}

TEST_F(Rotation, TheSameRotationStillRefreshesTheSymbols) {
  VxMeasureGUI measure;
  photo.AddImo(new VxPoint(5, 1.0, 1.0), NoBikoConversion);
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(&photo);
  ASSERT_NE(items, nullptr);
  items->ImageMeasurements().Add(
      new VxDrawItemSymbol(77, 0, 0, VxMeasureDrawStyles::Symbol(VxMeasureDrawStyles::ImageMeasurement)), 1);
  items->Suggestions().Add(new VxDrawItemSymbol(78, 0, 0, VxMeasureDrawStyles::Symbol(VxMeasureDrawStyles::Suggestion)),
                           1);
  // From 0 to 0 no pixel moves, but the symbols are still refreshed: the photo holds one point, so
  // one measurement symbol is expected, and the suggestion is dropped.
  VxRotatePhoto(&photo).Rotate(0);
  EXPECT_EQ(White(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(items->ImageMeasurements().Count(), 1);
  EXPECT_EQ(items->Suggestions().Count(), 0);
}

TEST(RotateDialog, ClicksMoveTheMarkerAndCancelRestoresOnlyTheCurrentPhoto) {
  VxProject project;
  auto* first = new VxPhoto(1, String("/a.jpg"));
  auto* second = new VxPhoto(2, String("/b.jpg"));
  project.GetPhotoList()->Add(first);
  project.GetPhotoList()->Add(second);
  {
    CDlgRotateDigitalImage dialog(first);
    EXPECT_EQ(dialog.MarkedRotation(), 0);
    dialog.ImageButton(2)->click();
    EXPECT_EQ(first->GetDigPictRot(), 2);
    EXPECT_EQ(dialog.MarkedRotation(), 2);
    dialog.ImageButton(3)->click();
    // After clicks on 2 and 3 the photo goes back to 0, the rotation it had when the dialog
    // opened, not to the 2 before the last click.
    dialog.reject();
    EXPECT_EQ(first->GetDigPictRot(), 0);
  }
  {
    CDlgRotateDigitalImage dialog(first);
    dialog.ImageButton(1)->click();
    // Going on to the next photo keeps the turn of the one left behind. From here on Cancel
    // concerns only the second photo.
    dialog.NextButton()->click();
    ASSERT_EQ(dialog.GetPhoto(), second);
    dialog.NextButton()->click();  // no photo after it: stays
    EXPECT_EQ(dialog.GetPhoto(), second);
    dialog.ImageButton(3)->click();
    dialog.ImageButton(2)->click();
    EXPECT_EQ(dialog.MarkedRotation(), 2);
    dialog.reject();
    EXPECT_EQ(first->GetDigPictRot(), 1);  // left earlier: kept
    EXPECT_EQ(second->GetDigPictRot(), 0);
  }
  {
    CDlgRotateDigitalImage dialog(second);
    dialog.ImageButton(3)->click();
    dialog.accept();
    EXPECT_EQ(second->GetDigPictRot(), 3);
  }
}

TEST_F(Rotation, ThePreviewsShowEachTurnFromTheOriginal) {
  CDlgRotateDigitalImage dialog(&photo);
  // Turns the photo first, so that previews made from its current state would show the white pixel
  // in the wrong corner.
  dialog.ImageButton(1)->click();
  ASSERT_EQ(photo.GetDigPictRot(), 1);
  // The white pixel of the unturned image is top-left in preview 0 and
  // bottom-right in preview 2, whatever the photo's rotation now.
  const QImage unturned = dialog.ImageButton(0)->icon().pixmap(QSize(120, 120)).toImage();
  const QImage halfTurn = dialog.ImageButton(2)->icon().pixmap(QSize(120, 120)).toImage();
  ASSERT_FALSE(unturned.isNull());
  // Sampled a little inside the corner, away from the outermost edge. The far corner is counted
  // from the picture's own size, because QIcon may return a pixmap smaller than the one asked for.
  EXPECT_GT(qRed(unturned.pixel(2, 2)), 128);
  EXPECT_LT(qRed(unturned.pixel(unturned.width() - 3, unturned.height() - 3)), 128);
  EXPECT_GT(qRed(halfTurn.pixel(halfTurn.width() - 3, halfTurn.height() - 3)), 128);
  EXPECT_LT(qRed(halfTurn.pixel(2, 2)), 128);
}

TEST_F(Rotation, AnOrthophotosGeoreferenceTurnsIntoTheSecondTagSet) {
  VxGeoTiffData geo;
  geo.SetModelType(1);
  // Tie points at three consecutive corners of the 4 × 2 image.
  for (const double v :
       {0.0, 0.0, 0.0, 100.0, 200.0, 0.0, 4.0, 0.0, 0.0, 104.0, 200.0, 0.0, 4.0, 2.0, 0.0, 104.0, 198.0, 0.0})
    geo.m_TiePoints.Add(v);
  // Each tie point has six values, column, row and 0, then x, y and 0. The corner (4, 2) lies at
  // (104, 198): x grows by 1 per column and y falls by 1 per row.
  VexaGmImage& image = *attribute->GetImage();
  geo.WriteTags(image.GetTagSet(0));
  ASSERT_NE(image.GetTagSet(0).FindTag(VxTagGeoKeyDirectory), nullptr);
  // The expected points are read back from the same tags and turned in memory. The test thus
  // checks which tag set is read and written, and takes RotateTiePoints() itself as given.
  VxGeoTiffData expected;
  expected.ReadTags(&image.GetTagSet(0));
  expected.RotateTiePoints(0, 1);

  VxRotatePhoto::RotateGeoreference(image, 0, 1);
  // The key directory leaves the first set, so only the second still gives a georeference; the
  // double parameters stay in the first.
  EXPECT_EQ(image.GetTagSet(0).FindTag(VxTagGeoKeyDirectory), nullptr);
  EXPECT_NE(image.GetTagSet(0).FindTag(VxTagGeoDoubleParams), nullptr);
  ASSERT_NE(image.GetTagSet(1).FindTag(VxTagGeoKeyDirectory), nullptr);
  VxGeoTiffData turned;
  turned.ReadTags(&image.GetTagSet(1));
  ASSERT_EQ(turned.m_TiePoints.Size(), 18);
  // Guards against a comparison that holds only because neither side was turned: at least one
  // value must differ from the original points.
  bool changed = false;
  for (int i = 0; i < 18; ++i) {
    EXPECT_DOUBLE_EQ(turned.m_TiePoints[i], expected.m_TiePoints[i]) << i;
    changed = changed || turned.m_TiePoints[i] != geo.m_TiePoints[i];
  }
  EXPECT_TRUE(changed);
  // A second turn reads the second set: 1 -> 2 from the turned points.
  expected.RotateTiePoints(1, 2);
  // Had this turn started again from the original points, it would miss the first quarter turn and
  // differ from `expected`, which has made both.
  VxRotatePhoto::RotateGeoreference(image, 1, 2);
  VxGeoTiffData again;
  again.ReadTags(&image.GetTagSet(1));
  ASSERT_EQ(again.m_TiePoints.Size(), 18);
  for (int i = 0; i < 18; ++i) EXPECT_DOUBLE_EQ(again.m_TiePoints[i], expected.m_TiePoints[i]) << i;
}

}  // namespace
