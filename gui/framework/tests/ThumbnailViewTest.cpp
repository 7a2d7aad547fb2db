// The thumbnail grid and the single-photo views (offscreen): the grid's
// geometry as functions, cells and marks in painted pixels, size modes and
// their setting, panorama and rectified modes, the tool tip, the wheel, the
// context commands, the print commands and the delayed repaint.

#include "FrameworkTestSupport.h"

#include "core/base/VxDebugOutput.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/views/CSingleThumbnailView.h"
#include "gui/framework/views/CThumbnailView.h"
#include "gui/framework/views/VxThumbnailGrid.h"
#include "gui/framework/views/VxThumbnailToolTip.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

namespace framework_test {
namespace {

// The formulas are checked without a widget. The view tests below compute their expected positions
// with the same functions, so an error here would shift both sides of those comparisons unnoticed.
TEST(ThumbnailGrid, Geometry) {
  struct ModeCase {
    int mode;
    int edge;
  };
  // Modes outside 0 to 2, negative ones included, fall back to the small edge of 128.
  for (const ModeCase& c : std::vector<ModeCase>{{0, 128}, {1, 192}, {2, 256}, {3, 128}, {-1, 128}})
    EXPECT_EQ(VxThumbnailGrid::EdgeOfSizeMode(c.mode), c.edge) << c.mode;

  // A cell is the edge plus 16 wide and plus 24 high: 128 gives 144 x 152, 192 gives 208 x 216.
  EXPECT_EQ(VxThumbnailGrid::CellSize(128), QSize(144, 152));
  // Arguments are index, column count and edge. Index 5 in two columns is column 5 % 2 = 1 and row
  // 5 / 2 = 2.
  EXPECT_EQ(VxThumbnailGrid::CellOrigin(5, 2, 128), QPoint(144, 2 * 152));
  EXPECT_EQ(VxThumbnailGrid::CellOrigin(5, 3, 192), QPoint(2 * 208, 216));
  // The square sits 8 right of and 4 below the cell's origin. The label starts 2 below the square:
  // 20 + 4 + 128 + 2 = 154.
  EXPECT_EQ(VxThumbnailGrid::ImageSquare({10, 20}, 128), QRect(18, 24, 128, 128));
  EXPECT_EQ(VxThumbnailGrid::LabelRect({10, 20}, 128), QRect(18, 154, 128, 13));

  // Wide, tall and odd thumbnails: fitted and centred with integer halves.
  EXPECT_EQ(VxThumbnailGrid::ImageRect({0, 0}, 128, {200, 100}), QRect(8, 36, 128, 64));
  // The longer side takes the full edge: 90 x 180 becomes 64 x 128, and the 64 spare columns are
  // split, so x is 8 + 32 = 40.
  EXPECT_EQ(VxThumbnailGrid::ImageRect({0, 0}, 128, {90, 180}), QRect(40, 4, 64, 128));
  // The height 171 * 192 / 256 = 128.25 is cut to 128. Half of it, 64, is taken off the square's
  // middle at 4 + 96.
  EXPECT_EQ(VxThumbnailGrid::ImageRect({144, 0}, 192, {256, 171}), QRect(144 + 8, 4 + 96 - 64, 192, 128));
  // A thumbnail without extent gives an empty rectangle instead of a division by zero.
  EXPECT_TRUE(VxThumbnailGrid::ImageRect({0, 0}, 128, {0, 0}).isEmpty());

  // Columns at least one; rows rounded up; no cells: the client size.
  EXPECT_EQ(VxThumbnailGrid::ColumnCount(100, 128), 1);
  EXPECT_EQ(VxThumbnailGrid::ColumnCount(300, 128), 2);
  // Five cells in two columns need three rows. The width stays the client's 300, not the 288 that
  // the two columns occupy.
  EXPECT_EQ(VxThumbnailGrid::TotalSize(5, {300, 200}, 128), QSize(300, 3 * 152));
  EXPECT_EQ(VxThumbnailGrid::TotalSize(4, {300, 200}, 128), QSize(300, 2 * 152));
  EXPECT_EQ(VxThumbnailGrid::TotalSize(0, {300, 200}, 128), QSize(300, 200));

  // A wheel step is a quarter of the edge, or half of it when the second argument, the Ctrl state,
  // is true.
  EXPECT_EQ(VxThumbnailGrid::WheelStep(128, false), 32);
  EXPECT_EQ(VxThumbnailGrid::WheelStep(128, true), 64);
  EXPECT_EQ(VxThumbnailGrid::WheelStep(192, false), 48);

  // Active flag 0 means active and 1 inactive, the reverse of what the name suggests. An inactive
  // photo without orientation gets no mark.
  VxPhoto photo(1, String("a.jpg"));
  photo.SetActiveFlag(1);
  EXPECT_TRUE(VxThumbnailGrid::OrientationMark({0, 0}, 128, photo).isEmpty());
  photo.SetActiveFlag(0);
  // The mark is 3 wide and starts at the label's top. An active photo gets half the label height,
  // 13 / 2 = 6; an oriented one gets the full 13.
  EXPECT_EQ(VxThumbnailGrid::OrientationMark({0, 0}, 128, photo), QRect(9, 134, 3, 6));
  photo.SetHasAOR(true);
  EXPECT_EQ(VxThumbnailGrid::OrientationMark({0, 0}, 128, photo), QRect(9, 134, 3, 13));
}

const QColor kRed(255, 0, 0);
const QColor kMark(0, 143, 0);

// Holds one document and at most one view on it. Tests fill the project first, then call Show and
// Paint, because the view's cells exist only after a paint.
class ThumbnailViewTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VexaGmImage::InitMagick();
    m_pDoc = std::make_unique<CVexaDoc>();
  }
  void TearDown() override {
    // The view was built on the raw document pointer and observes the project's lists, so it has
    // to go before the document.
    m_pView.reset();
    m_pDoc.reset();
    FrameworkTest::TearDown();
  }
  VxProject& Project() { return *m_pDoc->GetProject(); }

  // Gives a photo a thumbnail of one plain colour, so that a single pixel tells whether the
  // picture was drawn at a place.
  static void AddThumbnail(VxPhoto* photo, QSize size, const char* colour = "red") {
    auto* thumbnail = new VxAttributeThumbnail();
    // Switched off before the attribute is added: the photo names used here have no picture files
    // behind them, and the image set next is all there is.
    thumbnail->SetLoadThumbnailOnAdd(0);
    thumbnail->SetImage(new VexaGmImage(GearRect(size.width(), size.height()), Magick::Color(colour)));
    photo->AddAttribute(thumbnail);
  }
  VxPhoto* AddPhoto(unsigned id, const std::string& name, bool thumbnail = true) {
    VxPhoto photo(id, String(name.c_str()));
    photo.SetPhototype(Digital);
    // The local photo ends with this function. The thumbnail and the returned pointer therefore
    // belong to the photo that the project hands back.
    VxPhoto* added = Project().AddPhoto(photo);
    if (thumbnail) AddThumbnail(added, {200, 100});
    return added;
  }
  // Photos 1 … n with 200 × 100 thumbnails.
  void AddPhotos(unsigned n) {
    for (unsigned id = 1; id <= n; ++id) AddPhoto(id, "p" + std::to_string(id) + ".jpg");
  }
  template <class View = CThumbnailView>
  View* Show(QSize size = {300, 400}) {
    auto* view = new View(m_pDoc.get());
    m_pView.reset(view);
    // A vertical scroll bar would narrow the viewport. At a width of 300, losing more than 12
    // pixels would drop the grid from two columns of 144 to one.
    view->GetScrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(size);
    view->show();
    // No frame window sends the initial update in these tests, so it is called by hand once the
    // view has its size.
    view->OnInitialUpdate();
    return view;
  }
  QImage Paint() {
    // grab() paints the viewport at once, without the event loop, and this painting also fills
    // GetCells(). Tests call it before they read cells, even when they ignore the image.
    QImage image = m_pView->Viewport()->grab().toImage();
    return image;
  }
  std::vector<unsigned> CellIds() const {
    std::vector<unsigned> ids;
    for (const CThumbnailInfo& cell : m_pView->GetCells()) ids.push_back(cell.photo->GetId());
    return ids;
  }
  // Opens the context menu at a viewport point and picks the command.
  void Choose(QPoint at, unsigned command) {
    // The runner stands in for showing the menu and returns the action that was picked. It stays
    // set on the view and replaces one set earlier.
    m_pView->SetMenuRunner([command](QMenu* menu, const QPoint&) { return VxFindMenuCommand(menu, command); });
    m_pView->ContextMenu(at, m_pView->Viewport()->mapToGlobal(at));
  }

  std::unique_ptr<CVexaDoc> m_pDoc;
  std::unique_ptr<CThumbnailView> m_pView;
};

TEST_F(ThumbnailViewTest, CellsAndMarksInPixels) {
  AddPhotos(4);
  AddPhoto(5, "none.jpg", false);  // no thumbnail: no cell
  AddPhoto(6, "p6.jpg");
  Project().FindPhoto(1)->SetActiveFlag(1);
  Project().FindPhoto(2)->SetHasAOR(true);
  Project().FindPhoto(3)->SetActiveFlag(0);
  Show({300, 300});  // two columns of 144, three rows of 152
  const QImage image = Paint();
  // Two rows are 304 high, so the third row starts below the 300 visible pixels and photo 6 gets
  // no entry yet.
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{1, 2, 3, 4}));  // the visible rows only
  for (int k = 0; k < 4; ++k) {
    const QPoint origin = VxThumbnailGrid::CellOrigin(k, 2, 128);
    EXPECT_EQ(m_pView->GetCells()[k].square, VxThumbnailGrid::ImageSquare(origin, 128)) << k;
    // The 200 × 100 thumbnail fills the square's middle band.
    const QRect picture = VxThumbnailGrid::ImageRect(origin, 128, {200, 100});
    if (picture.bottom() < image.height()) {
      EXPECT_EQ(image.pixelColor(picture.topLeft()), kRed) << k;
      EXPECT_EQ(image.pixelColor(picture.bottomRight()), kRed) << k;
      // Two pixels above the picture is still inside the square, in the band left free by the 2:1
      // thumbnail.
      EXPECT_NE(image.pixelColor(picture.topLeft() - QPoint(0, 2)), kRed) << k;
    }
  }
  const QColor face = m_pView->palette().color(QPalette::Button);
  // The mark covers x 9 to 11 of the cell, so x = 10 is its middle column. dy counts from the
  // label's top: a full mark ends at dy 12, a half one at dy 5.
  auto markPixel = [&](int k, int dy) {
    return image.pixelColor(VxThumbnailGrid::CellOrigin(k, 2, 128) + QPoint(10, 134 + dy));
  };
  EXPECT_NE(markPixel(0, 1), kMark);   // inactive, not oriented
  EXPECT_EQ(markPixel(1, 12), kMark);  // oriented: the label's height
  EXPECT_EQ(markPixel(2, 5), kMark);   // active: half of it
  EXPECT_NE(markPixel(2, 7), kMark);
  EXPECT_EQ(image.pixelColor(VxThumbnailGrid::CellOrigin(0, 2, 128) + QPoint(2, 2)), face);

  // Hits in the squares only, moved by the scroll position.
  EXPECT_EQ(m_pView->PhotoFromPoint({8 + 144 + 5, 10}), Project().FindPhoto(2));
  EXPECT_EQ(m_pView->PhotoFromPoint({2, 2}), nullptr);
  // The content is 3 * 152 = 456 high, so 300 visible pixels allow scrolling up to 156, and 152 is
  // reached without clamping.
  m_pView->ScrollToPosition({0, 152});
  EXPECT_EQ(m_pView->GetScrollPosition(), QPoint(0, 152));
  // Viewport y 10 is now content y 162, inside the square of cell 2, which starts at 152 + 4 =
  // 156.
  EXPECT_EQ(m_pView->PhotoFromPoint({10, 10}), Project().FindPhoto(3));
  // Photo 5 has no thumbnail: photo 6 takes cell 4.
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{3, 4, 6}));
  // The stored squares are in content coordinates: cell 4 stays at y 2 * 152 although the view is
  // scrolled by 152.
  EXPECT_EQ(m_pView->GetCells()[2].square, VxThumbnailGrid::ImageSquare({0, 2 * 152}, 128));
}

TEST_F(ThumbnailViewTest, SizeModeFromSettingAndCommands) {
  AddPhotos(3);
  // Written before the view exists, since the view takes its mode from the setting while it
  // starts.
  VxSettingsKey().Write(CThumbnailView::kSizeModeValue, 1);
  CThumbnailView* view = Show({500, 600});
  EXPECT_EQ(view->GetSizeMode(), 1);
  Paint();
  EXPECT_EQ(view->GetThumbnailEdge(), 192);
  EXPECT_EQ(view->GetCells()[1].square, VxThumbnailGrid::ImageSquare({208, 0}, 192));

  // The menu's size items: a new mode lays out anew at the new pitch.
  Choose({20, 20}, CThumbnailView::kSizeLarge);
  // A mode change drops the cells at once, and the next paint builds them. Until then there are no
  // squares of the old pitch to read.
  EXPECT_TRUE(view->GetCells().empty());
  Paint();
  EXPECT_EQ(view->GetThumbnailEdge(), 256);
  // 500 / 272 gives one column, so the second photo moves below the first, to y 256 + 24 = 280.
  EXPECT_EQ(view->GetCells()[1].square, VxThumbnailGrid::ImageSquare({0, 280}, 256));  // one column of 272
  view->SetSizeMode(7);                                                                // unknown: drawn at 128
  Paint();
  EXPECT_EQ(view->GetThumbnailEdge(), 128);

  view->SetSizeMode(2);
  m_pView.reset();  // written when the view goes
  // -1 is no size mode, so the 2 expected below can only have come from the setting.
  int stored = -1;
  VxSettingsKey().Read(CThumbnailView::kSizeModeValue, stored);
  EXPECT_EQ(stored, 2);
}

TEST_F(ThumbnailViewTest, PanoramaAndRectifiedModes) {
  AddPhoto(1, "p1.jpg");
  // Photos 1 to 3 differ in nothing but id and name, so it is the name that marks 2 and 3 as
  // single images of a panorama. Photo 4 has such a name too, but no thumbnail, and so takes no
  // cell.
  AddPhoto(2, "IMG_PANO_0_0_010125_120000.jpg");
  AddPhoto(3, "IMG_PANO_0_1_010125_120000.jpg");
  AddPhoto(4, "IMG_PANO_0_2_010125_120000.jpg", false);
  auto* pano = new VxZarerUruzPano(10, String("pano.jpg"));
  Project().GetPanoramaList()->Add(pano);
  AddThumbnail(pano, {300, 100});
  auto* ortho = new VxOrthoPhoto(20);
  ortho->SetName("ortho.tif");
  Project().GetOrthoPhotoList()->Add(ortho);
  AddThumbnail(ortho, {100, 100});

  CThumbnailView* view = Show();
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{10, 1}));  // panoramas first, no single images

  view->SetPanoramaMode(true);
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(view->GetThumbnailCount(), 2);
  // Both photos fit into one row. The total height is that row's 152 and is not stretched to the
  // client's 400.
  EXPECT_EQ(view->GetTotalSize(), QSize(300, 152));

  // The project window sets the mode as a property: 0, 1 rectified, 2 panorama.
  view->setProperty(CThumbnailView::kModeProperty, 0);
  EXPECT_FALSE(view->GetPanoramaMode());
  view->setProperty(CThumbnailView::kModeProperty, 2);
  EXPECT_TRUE(view->GetPanoramaMode());
  EXPECT_FALSE(view->GetRectifiedMode());
  // The two modes exclude each other: setting 1 also ends the panorama mode that 2 had switched
  // on.
  view->setProperty(CThumbnailView::kModeProperty, 1);
  EXPECT_FALSE(view->GetPanoramaMode());
  EXPECT_TRUE(view->GetRectifiedMode());
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{20}));
  // The observed list follows the mode. Without the switch, a removed rectified photo would go
  // unreported and its cell would keep the pointer.
  EXPECT_EQ(view->GetNotifyParent(), Project().GetOrthoPhotoList());
  // The observed list reports a removal: laid out anew.
  Project().GetOrthoPhotoList()->Subtract(ortho);
  EXPECT_TRUE(view->GetCells().empty());
  Paint();
  EXPECT_TRUE(view->GetCells().empty());
  // Subtract only takes the photo out of the list, so the test deletes it, after the view has
  // dropped its cell.
  delete ortho;
}

TEST_F(ThumbnailViewTest, ToolTipLines) {
  VxPhoto* plain = AddPhoto(1, "dir/p1.jpg");
  plain->SetActiveFlag(0);
  // The region's corners are inclusive: 0 to 1999 is 2000 pixels, and 2000 * 1500 gives the 3.0
  // MPixel expected below.
  plain->SetDigiRegion(VxRegion(0, 0, 1999, 1499));
  plain->GetReseauData().Set(String("Digicam"), 1);
  // Without a name the camera is shown by number and focal length. The named camera of the second
  // photo is shown by its name alone.
  plain->GetCamera() = VxCamera(7, 24.5, 0, 0, 0, 0, 0, "");
  VxPhoto* inactive = AddPhoto(2, "p2.jpg");
  inactive->SetActiveFlag(1);
  inactive->GetCamera() = VxCamera(3, 35, 0, 0, 0, 0, 0, "Nikon");
  inactive->SetHasAOR(true);
  auto* pano = new VxZarerUruzPano(10, String("pano.jpg"));
  VxIdTable2D table(2, 2);
  // Set takes column, row and id: id 2 goes to column 1 of row 0. In the tip each row is a line,
  // with ids right-aligned to four places and followed by a blank.
  table.Set(0, 0, 1);
  table.Set(1, 0, 2);
  table.Set(0, 1, 13);
  table.Set(1, 1, 140);
  pano->SetPhotoIdTable(table);
  pano->SetDigiRegion(VxRegion(0, 0, 99, 49));
  pano->SetActiveFlag(0);
  Project().GetPanoramaList()->Add(pano);

  // The transformation's name is read from the photo, so the expected text does not depend on its
  // wording.
  const QString trafo = QString::fromUtf8(plain->GetReseauTrafoName());
  EXPECT_EQ(VxThumbnailToolTip(Project(), plain),
            QString::fromUtf8("Photo 1 - dir/p1.jpg\n2000 * 1500 Pixel;  3.0 MPixel"
                              "\nRéseaudaten: Digicam, ") +
                trafo + "\nKamera 7 - 24.500mm\nNicht orientiert.");
  const QStringList lines = VxThumbnailToolTip(Project(), inactive).split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[2], QString::fromUtf8("Keine Réseaudaten."));
  EXPECT_EQ(lines[3], "Kamera Nikon");
  EXPECT_EQ(lines[4], "Orientiert");
  EXPECT_EQ(VxThumbnailToolTip(Project(), pano),
            "Photo 10 - pano.jpg\n100 * 50 Pixel;  0.0 MPixel\n   1    2 \n  13  140 ");

  // A photo that is gone shows nothing.
  VxPhoto gone(3, String("gone.jpg"));
  EXPECT_EQ(VxThumbnailToolTip(Project(), &gone), QString());

  // The view's tip is the one of the photo under the point.
  Show();
  Paint();
  // The panorama has no thumbnail and takes no cell, so photo 1 is in cell 0 and the point (20,
  // 40) lies in its square.
  EXPECT_TRUE(m_pView->ToolTipText({20, 40}).startsWith("Photo 1 - dir/p1.jpg\n"));
  EXPECT_TRUE(m_pView->ToolTipText({2, 2}).isEmpty());
  // Sent straight to the viewport, which spares the test the hover delay.
  QHelpEvent help(QEvent::ToolTip, QPoint(20, 40), m_pView->Viewport()->mapToGlobal(QPoint(20, 40)));
  QApplication::sendEvent(m_pView->Viewport(), &help);
  EXPECT_TRUE(QToolTip::text().startsWith("Photo 1 - dir/p1.jpg\n"));
  // The tip's window is a private Qt class, so it can only be found by its class name among the
  // top-level widgets.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->inherits("QTipLabel")) {
      EXPECT_EQ(widget->maximumWidth(), 800);
    }
  QToolTip::hideText();
}

TEST_F(ThumbnailViewTest, WheelStepsWithCtrlAndTrace) {
  AddPhotos(12);
  CThumbnailView* view = Show({300, 300});  // 6 rows of 152
  Paint();
  std::vector<std::string> traces;
  VxSetDebugSink([&traces](const char* text) { traces.emplace_back(text); });
  auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
    // One wheel notch is an angle of 120, and a negative one scrolls down. The lambda returns the
    // position after the turn.
    QWheelEvent event(QPointF(10, 10), view->Viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->Viewport(), &event);
    return view->GetScrollPosition().y();
  };
  // From 0 the steps of 32, or 64 with Ctrl, lead to 32, 96, 64 and 0. The last turn moves nothing
  // but still writes a trace, which makes five.
  EXPECT_EQ(wheel(-120, Qt::NoModifier), 32);
  EXPECT_EQ(wheel(-120, Qt::ControlModifier), 96);
  EXPECT_EQ(wheel(120, Qt::NoModifier), 64);
  EXPECT_EQ(wheel(120, Qt::ControlModifier), 0);
  EXPECT_EQ(wheel(120, Qt::NoModifier), 0);  // at the top already
  // The sink refers to the local vector. It is reset before the ASSERT, which could leave the test
  // early and keep a dangling reference installed.
  VxResetDebugSink();
  ASSERT_EQ(traces.size(), 5u);
  // The second turn was the first with Ctrl, reported as flags 8. Searching from position 0 and
  // expecting 0 compares the beginning only.
  EXPECT_EQ(traces[1].rfind("OnMouseWheel flags 8 zdelta -120 ", 0), 0u) << traces[1];
}

TEST_F(ThumbnailViewTest, ContextCommands) {
  AddPhotos(3);
  Show();
  Paint();
  ASSERT_EQ(CellIds(), (std::vector<unsigned>{1, 2, 3}));

  // Off the cells no menu shows.
  bool shown = false;
  m_pView->SetMenuRunner([&shown](QMenu*, const QPoint&) {
    shown = true;
    return nullptr;
  });
  m_pView->ContextMenu({2, 2}, {});
  EXPECT_FALSE(shown);

  // Deleting asks first, naming the photo: "Nein" keeps it.
  VxPrompts::QueueAnswer("no");
  Choose({20, 40}, CThumbnailView::kDelete);
  ASSERT_NE(Project().FindPhoto(1u), nullptr);
  const QStringList asked = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("Bild 1 - ")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].endsWith("aus dem Projekt entfernen?\nDie Bilddatei selbst bleibt erhalten."))
      << asked[0].toStdString();

  // Deleting the menu photo forgets it; the list's removal lays out anew.
  VxPrompts::QueueAnswer("yes");
  Choose({20, 40}, CThumbnailView::kDelete);
  EXPECT_EQ(Project().FindPhoto(1u), nullptr);
  // Id 0 stands for no menu photo. A kept pointer would refer to a photo that has left the
  // project.
  EXPECT_EQ(m_pView->GetMenuPhoto().PhotoId, 0u);
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{2, 3}));

  // A deleted panorama lays the grid out at once.
  auto* pano = new VxZarerUruzPano(10, String("pano.jpg"));
  Project().GetPanoramaList()->Add(pano);
  AddThumbnail(pano, {100, 100});
  // The view observes the photo list in this mode, so neither the new panorama nor its thumbnail
  // reaches it, and the layout is requested by hand.
  m_pView->RelayoutThumbnails();
  Paint();
  ASSERT_EQ(CellIds(), (std::vector<unsigned>{10, 2, 3}));
  VxPrompts::QueueAnswer("yes");
  Choose({20, 40}, CThumbnailView::kDelete);
  EXPECT_EQ(Project().FirstZoriPano(), nullptr);
  // Checked without a paint: the delete command itself has to drop the cells, as they would still
  // point to the deleted panorama.
  EXPECT_TRUE(m_pView->GetCells().empty());
}

TEST_F(ThumbnailViewTest, SortCommand) {
  AddPhotos(3);
  VxPhoto* third = Project().FindPhoto(3u);
  // Subtract takes the photo out without deleting it, so the same object can be put back in front
  // of the first one.
  Project().GetPhotoList()->Subtract(third);
  Project().GetPhotoList()->Insert(Project().GetPhotoList()->First(), third);  // 3, 1, 2
  Show();
  Paint();
  ASSERT_EQ(CellIds(), (std::vector<unsigned>{3, 1, 2}));
  Choose({20, 40}, CThumbnailView::kSort);
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{1, 2, 3}));
  EXPECT_EQ(m_pView->GetMenuPhoto().PhotoId, 0u);
}

TEST_F(ThumbnailViewTest, PrintCommandsDriveTheImagePrinter) {
  AddPhotos(1);
  CThumbnailView* view = Show();
  CImagePrinter& printer = CImagePrinter::Instance();
  std::vector<int> modes;
  // Returning false declines the dialog, so nothing is printed. The mode is noted while the dialog
  // would be open: 1 for the overview, 2 for the rectified one.
  printer.SetDialogRunner([&modes, &printer](CVexaPageSetupDialog&) {
    modes.push_back(printer.GetMode());
    return false;
  });
  VxCommandRouter router;
  // The commands run through the router, as from a menu, with the view's own tables as the active
  // frame's chain.
  router.SetSource(VxCommandRouter::ActiveFrame,
                   [view](std::vector<const VxCommandTable*>& chain) { view->AppendCommandTables(chain); });
  EXPECT_TRUE(router.QueryState(CThumbnailView::kPrintOverview).enabled);
  EXPECT_TRUE(router.Dispatch(CThumbnailView::kPrintOverview));
  EXPECT_TRUE(router.Dispatch(CThumbnailView::kPrintOverviewRectified));
  EXPECT_EQ(modes, (std::vector<int>{1, 2}));
  EXPECT_EQ(printer.GetProject(), &Project());
  // The printer is a single shared object and its runner refers to local variables, so the runner
  // is removed before they go.
  printer.SetDialogRunner({});
}

TEST_F(ThumbnailViewTest, UpdatesAndNotifications) {
  AddPhotos(2);
  CThumbnailView* view = Show();
  Paint();
  CVxHint endOfPass(5);
  view->OnUpdate(nullptr, 0, nullptr);  // without a hint nothing happens
  EXPECT_FALSE(view->IsRepaintPending());
  view->OnUpdate(nullptr, 0, &endOfPass);
  EXPECT_TRUE(view->IsRepaintPending());
  // The repaint is delayed by a timer, so the event loop has to run past the delay; 100 ms are
  // added as a margin.
  QTest::qWait(CThumbnailView::kRepaintDelayMs + 100);
  EXPECT_FALSE(view->IsRepaintPending());

  // An added photo waits for the next paint; repainting the view (the
  // project window does on a new thumbnail) repaints the grid.
  AddPhoto(3, "p3.jpg");
  QApplication::processEvents();
  // Adding a photo neither drops the cells nor schedules a paint, so handling the pending events
  // leaves the old two in place.
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{1, 2}));
  view->update();
  QApplication::processEvents();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{1, 2, 3}));

  // Observing the photo list: a removal lays out anew.
  ASSERT_EQ(view->GetNotifyParent(), Project().GetPhotoList());
  VxPhoto* first = Project().FindPhoto(1u);
  Project().GetPhotoList()->Subtract(first);
  EXPECT_TRUE(view->GetCells().empty());
  // Cells hold plain photo pointers. Deleting is possible here because the removal has already
  // emptied them.
  delete first;
  Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{2, 3}));
}

TEST_F(ThumbnailViewTest, SinglePhotoViewsCentreTheCurrentPhoto) {
  AddPhotos(2);
  auto* ortho = new VxOrthoPhoto(20);
  ortho->SetName("ortho.tif");
  Project().GetOrthoPhotoList()->Add(ortho);
  AddThumbnail(ortho, {100, 100}, "blue");

  // The single view shows the document's current photo, so that is set before the view is created.
  m_pDoc->SetCurrentPhoto(Project().FindPhoto(2u));
  CSingleThumbnailView* single = Show<CSingleThumbnailView>({400, 300});
  EXPECT_EQ(single->GetThumbnailCount(), 1);
  EXPECT_EQ(single->GetColumnCount(), 1);
  EXPECT_EQ(single->GetTotalSize(), QSize(400, 300));
  QImage image = Paint();
  // With room to spare the cell is centred: (400 - 144) / 2 = 128 and (300 - 152) / 2 = 74.
  const QPoint origin((400 - 144) / 2, (300 - 152) / 2);
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{2}));
  EXPECT_EQ(single->GetCells()[0].square, VxThumbnailGrid::ImageSquare(origin, 128));
  EXPECT_EQ(image.pixelColor(VxThumbnailGrid::ImageRect(origin, 128, {200, 100}).center()), kRed);

  // A client smaller than the cell: at the origin, the cell's extent.
  m_pView->resize(100, 100);
  // Centring in 100 x 100 would give the negative origin (-22, -26), where scrolling cannot reach.
  // The origin stays at 0 and the total size grows to the cell.
  EXPECT_EQ(single->GetTotalSize(), QSize(144, 152));
  Paint();
  EXPECT_EQ(single->GetCells()[0].square, VxThumbnailGrid::ImageSquare({0, 0}, 128));

  m_pDoc->SetCurrentPhoto(ortho);
  // Show creates the new view before it deletes the previous one, so both exist on the document
  // for a moment.
  auto* orthoView = Show<CSingleOrthoThumbnailView>({400, 300});
  EXPECT_TRUE(orthoView->GetRectifiedMode());
  image = Paint();
  EXPECT_EQ(CellIds(), (std::vector<unsigned>{20}));
  // The square thumbnail fills its cell's square, and its blue tells it from the red photos.
  EXPECT_EQ(image.pixelColor(orthoView->GetCells()[0].square.center()), QColor(0, 0, 255));
}

}  // namespace
}  // namespace framework_test
