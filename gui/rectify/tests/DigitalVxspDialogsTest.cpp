// The digital rectification dialogs: the information texts, estimate,
// steps, size bound and calculator figures as tables; then the dialogs
// offscreen with a real rectification object on two photos of one plane
// side by side (flat blue and red images): texts, bounded sizes, the real
// preview, the order buttons, the arrangement dialog, the calculator's OK
// and the stored orthophoto chosen in the chooser.

#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/ortho/dialogs/CDlgSelectOrthoPhoto.h"
#include "gui/rectify/CVxspListCtrl.h"
#include "gui/rectify/digital/CDlgVxspDigital.h"
#include "gui/rectify/digital/CDlgVxspDigitalDPICalc.h"
#include "gui/rectify/digital/CDlgVxspDigitalMosaik.h"
#include "gui/rectify/digital/CVxspPreviewCtrl.h"
#include "gui/rectify/digital/VxVxspDigitalRules.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// These calls need no dialog, project or photo: each result depends only on the figures passed in,
// so the figures below can be recomputed by hand.
TEST(VxspDigitalRules, TextsEstimateStepsBoundAndCalculator) {
  EXPECT_EQ(VxVxspUnitText(VxUnitNone), "");
  EXPECT_EQ(VxVxspUnitText(VxUnitMeter), "[m]");
  EXPECT_EQ(VxVxspUnitText(VxUnitMicrometer), "[µm]");
  // 42 has no text of its own and falls through to question marks, whereas "no unit" gives an
  // empty string.
  EXPECT_EQ(VxVxspUnitText(eVxUnit(42)), "??");

  // An empty project: zeros with the unit.
  VxVxspDigitalFigures f;
  // Only the unit is set; the other figures keep their defaults, which the next checks show to be
  // an object of no extent and a bitmap of 200 * 150 pixels.
  f.unit = VxUnitMeter;
  VxVxspDigitalTexts t = VxMakeVxspDigitalTexts(f);
  EXPECT_EQ(t.object, "0.000 * 0.000 [m]");
  EXPECT_EQ(t.photos, "0");
  EXPECT_EQ(t.planes, "0");
  EXPECT_EQ(t.pixels, "200 * 150");
  EXPECT_EQ(t.speed, "1.0");
  // Size 0: no pixels, "1 Pixel" divided by 1, no megabytes.
  f.percent = 0.0;
  // One pixel is the object width divided by the pixel count, and size 0 has no pixels, so the
  // divisor is raised to 1 and the whole 5 m come out. At 200 % it is 5 / 400 = 0.0125 m, and 400
  // * 300 pixels of 3 bytes are 360000 bytes, or 0.360 megabytes.
  f.width = 5.0;
  f.height = 3.0;
  t = VxMakeVxspDigitalTexts(f);
  EXPECT_EQ(t.pixels, "0 * 0");
  EXPECT_EQ(t.onePixel, "5.000000 [m]");
  EXPECT_EQ(t.megabytes, "0.000");
  f.percent = 200.0;
  t = VxMakeVxspDigitalTexts(f);
  EXPECT_EQ(t.pixels, "400 * 300");
  EXPECT_EQ(t.onePixel, "0.012500 [m]");
  EXPECT_EQ(t.megabytes, "0.360");

  // Seconds are pixels divided by speed, so 61 * 1 at speed 1 gives 1 min 1 sec. An empty bitmap
  // still counts as one pixel. Speed 0 is replaced by a million pixels per second, which turns
  // 3000 * 1000 into 3 sec. 1200 seconds are still spelled out, 1261 give only a dash.
  const struct {
    int w, h;
    double speed;
    const char* text;
  } estimates[] = {{60, 1, 1.0, "60 sec"},     {61, 1, 1.0, "1 min 1 sec"}, {1200, 1, 1.0, "20 min 0 sec"},
                   {1261, 1, 1.0, "-"},        {0, 0, 1.0, "1 sec"},        {3000, 1000, 0.0, "3 sec"},
                   {1000, 1000, 1e30, "0 sec"}};
  for (const auto& e : estimates) EXPECT_EQ(VxVxspTimeEstimate(e.w, e.h, e.speed), e.text) << e.w << " " << e.speed;

  // The step is subtracted: -1 raises the value and 1 lowers it, the reverse of stepBy() on the
  // dialog's spins. The result is then bounded, so 1.5 - 1 = 0.5 becomes 1 for the size, and the
  // angle stops at 0 and 180.
  EXPECT_EQ(VxStepVxspSize(5, -1), 6);
  EXPECT_EQ(VxStepVxspSize(5, 1), 4);
  EXPECT_EQ(VxStepVxspSize(1.5, 1), 1);
  EXPECT_EQ(VxStepVxspSize(0, -1), 1);
  EXPECT_EQ(VxStepVxspAngle(180, -1), 180);
  EXPECT_EQ(VxStepVxspAngle(0, 1), 0);
  EXPECT_EQ(VxStepVxspAngle(9, -1), 10);

  // 3 GB: 200 x 150 pixels at 100 % of 3 bytes fit sqrt(1e9 / 30000) times.
  const double most = 100.0 * std::sqrt(3e9 / (3.0 * 200 * 150));
  // The byte count grows with the square of the percentage, hence the root: 3e9 / 90000 is about
  // 33333, its root 182.57, so the bound lies near 18257 %.
  EXPECT_NEAR(VxBoundBitmapScale(1e9, 200, 150, 3000000000ull), most, 1e-6);
  EXPECT_EQ(VxBoundBitmapScale(50, 200, 150, 3000000000ull), 50);
  EXPECT_EQ(VxBoundBitmapScale(-5, 200, 150, 3000000000ull), 0);
  // NAN fails every comparison, so a plain minimum or maximum could let it through; it has to end
  // as 0 like a negative size.
  EXPECT_EQ(VxBoundBitmapScale(NAN, 200, 150, 3000000000ull), 0);
  EXPECT_EQ(VxBoundBitmapScale(0, 200, 150, 3000000000ull), 0);
  // With height 0 the bitmap takes no bytes and the memory bound sets no limit. The width in
  // pixels must still fit an int, which is a second bound of its own.
  EXPECT_LE(VxBoundBitmapScale(1e300, 200, 0, 3000000000ull) * 200 / 100, double(INT_MAX));

  // Reading stops at the first character that no longer belongs to a number, so "2e" gives 2. The
  // word "inf" reads 0, yet "1e999" overflows to infinity, so a caller has to bound the value
  // before computing with it.
  const struct {
    const char* text;
    double value;
  } numbers[] = {{"12.5%", 12.5}, {"  7", 7}, {"-5 %", -5}, {"1e9 %", 1e9}, {"2e", 2},
                 {"abc", 0},      {"inf", 0}, {"", 0},      {"%", 0},       {"1e999", HUGE_VAL}};
  for (const auto& n : numbers) EXPECT_EQ(VxLeadingNumber(n.text), n.value) << n.text;

  // 5 m at 1:25 are 20 cm on paper; 20 / 2.54 * 600 = 4724.4 pixels, and 12 cm give 2834.6,
  // rounded to 2835. The percentage comes from the unrounded width: 4724.4 of 200 pixels are
  // 2362.2, while 4724 would give 2362.0 and miss the tolerance.
  VxVxspDpiFigures d = VxCalcVxspDpiFigures(600, 25, 5.0, 3.0, VxUnitMeter, 200, 0);
  EXPECT_EQ(d.printed, "20.0 * 12.0 [cm]");
  EXPECT_EQ(d.pixels, "4724 * 2835");
  EXPECT_NEAR(d.percent, 2362.2, 0.05);
  d = VxCalcVxspDpiFigures(600, 25, 0.0, 0.0, VxUnitMeter, 200, 90000);
  EXPECT_EQ(d.printed, "0.0 * 0.0 [cm]");
  EXPECT_EQ(d.pixels, "0 * 0");
  EXPECT_EQ(d.percent, 0.0);
  EXPECT_EQ(d.megabytes, "0.000");
  // DPI below 1 and scale 0 count as 1; a default width of 0 as 1; mm.
  d = VxCalcVxspDpiFigures(0, 0, 254.0, 0.0, VxUnitMillimeter, 0, 1000000);
  // 254 mm at scale 1 are 25.4 cm or 10 inches, so one dot per inch gives 10 pixels, ten times the
  // default width of 1.
  EXPECT_EQ(d.printed, "25.4 * 0.0 [cm]");
  EXPECT_EQ(d.pixels, "10 * 0");
  EXPECT_NEAR(d.percent, 1000.0, 1e-9);
  EXPECT_EQ(d.megabytes, "10.000");
}

// -------------------------------------------------------------- dialogs

constexpr VxPixel kBlue{200, 40, 10, 0};
constexpr VxPixel kRed{10, 40, 200, 0};

// The image goes to the attribute and the attribute to the photo; nothing here deletes either. The
// real preview takes its colours from this image, which the callers make as large as the photo.
void AttachImage(VxPhoto* photo, int w, int h, const VxPixel& colour) {
  auto* image = new VexaGmImage(GearRect(w, h));
  image->FillImage(colour);
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image);
  photo->AddAttribute(attribute);
}

// Two photos with planes side by side in one plane, flat blue and red.
struct TwoPlanes {
  // The scene must stand before the GUI object: members are built in this order and destroyed in
  // reverse, and the GUI object holds a pointer to the scene's measuring object.
  rectify_test::SyntheticPlanes scene;
  VxDigitalVxspGUI digital{&scene.measure};

  TwoPlanes() {
    scene.project.SetUnit(VxUnitMeter);
    for (unsigned int id : {1u, 2u}) {
      VxPhoto* photo = scene.AddPhoto(id, 400, 300);
      // Both planes get the same arguments except the last, 0.0 and 3.0, which sets them apart.
      scene.AddPlane(photo, 0.0, 0.01, id == 1 ? 0.0 : 3.0);
      AttachImage(photo, 400, 300, id == 1 ? kBlue : kRed);
    }
    digital.SetShowProgress(false);
  }
};

// Reads the arrangement from first to last as photo numbers. That identifies the planes because
// every photo here has just one, and unlike plane pointers the numbers stay comparable when the
// preview replaces the planes by copies.
std::vector<unsigned int> Order(VxDigitalVxspGUI& digital) {
  std::vector<unsigned int> ids;
  for (VxRectPlane* p = digital.GetMosaik().First(); p; p = p->Next()) ids.push_back(p->GetPhotoId());
  return ids;
}

VxPixel PixelAt(VexaGmImage& image, int x, int row) {
  VxPixel p;
  image.BeginPixelOperation();
  image.GetPixelLKS(x, row, p);
  image.EndPixelOperation();
  return p;
}

// How many pixels of the image have the colour.
int Count(VexaGmImage& image, const VxPixel& colour) {
  int n = 0;
  // The pixel reads have to lie between BeginPixelOperation() and EndPixelOperation(), so one pair
  // encloses the whole loop.
  image.BeginPixelOperation();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      VxPixel p;
      image.GetPixelLKS(x, y, p);
      // Only exact matches count; a pixel blended from two colours belongs to neither count.
      n += p == colour ? 1 : 0;
    }
  image.EndPixelOperation();
  return n;
}

TEST(VxspDigitalDialog, AnEmptyProjectShowsZerosAndTheBackground) {
  rectify_test::SyntheticPlanes scene;
  scene.project.SetUnit(VxUnitMeter);
  VxDigitalVxspGUI digital(&scene.measure);
  CDlgVxspDigital dialog;
  // The object is handed over before OnInitDialog(), which fills lists, texts and preview from it.
  // It is declared before the dialog and so outlives it.
  dialog.SetDigitalVxsp(&digital);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.PhotoList()->GetItemCount(), 0);
  EXPECT_EQ(dialog.PlaneList()->GetItemCount(), 0);
  EXPECT_EQ(dialog.Text(1875)->text(), "0");
  EXPECT_EQ(dialog.Text(1872)->text(), "0");
  EXPECT_EQ(dialog.Text(1862)->text(), "0.000 * 0.000 [m]");
  VexaGmImage* preview = dialog.Preview()->GetImage();
  ASSERT_NE(preview, nullptr);
  // The count must equal the full area: a single pixel of another colour fails the test.
  EXPECT_EQ(Count(*preview, VxDigitalVxspGUI::kWhite), preview->Width() * preview->Height());
}

TEST(VxspDigitalDialog, TextsFollowTheSizeWhichStaysBoundedAndThePreviewShowsBothPlanes) {
  TwoPlanes s;
  CDlgVxspDigital dialog;
  dialog.SetDigitalVxsp(&s.digital);
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.PhotoList()->GetItemCount(), 2);
  EXPECT_EQ(dialog.PlaneList()->GetItemCount(), 1);  // the first photo's planes
  EXPECT_EQ(dialog.Text(1875)->text(), "2");
  EXPECT_EQ(dialog.Text(1872)->text(), "2");
  ASSERT_EQ(s.digital.GetMosaik().Count(), 2);
  EXPECT_EQ(dialog.SizeEdit()->text(), "100.0000%");
  // The default size is read once here as the reference for 100 %; the typed sizes below are
  // measured against it.
  const int w = s.digital.GetDefaultBitmapX(), h = s.digital.GetDefaultBitmapY();
  EXPECT_EQ(dialog.Text(1861)->text(), QString("%1 * %2").arg(w).arg(h));

  // Typed sizes: the text stays as typed, the size is bounded.
  dialog.SizeEdit()->setText(QStringLiteral("0"));
  EXPECT_EQ(dialog.SizeEdit()->text(), "0");
  EXPECT_EQ(s.digital.BitmapScale(), 0.0);
  EXPECT_EQ(dialog.Text(1861)->text(), "0 * 0");
  EXPECT_EQ(dialog.Text(1879)->text(), "0.000");
  // With no pixels the width is divided by 1, as in the rules test, so the label shows the full
  // width of the arrangement.
  EXPECT_EQ(dialog.Text(1867)->text(), QString::asprintf("%.6f [m]", s.digital.GetMosaik().Width()));
  dialog.SizeEdit()->setText(QStringLiteral("-5"));
  EXPECT_EQ(s.digital.BitmapScale(), 0.0);
  dialog.SizeEdit()->setText(QStringLiteral("1e9"));
  EXPECT_EQ(dialog.SizeEdit()->text(), "1e9");
  const double bounded = s.digital.BitmapScale();
  EXPECT_GT(bounded, 100.0);
  EXPECT_LT(bounded, 1e9);
  EXPECT_NEAR(bounded, VxBoundBitmapScale(1e9, w, h), bounded * 0.05);  // the free memory moves
  // The byte count must stay positive at the bound; one that ran past the range of its type could
  // come out negative.
  EXPECT_GT(s.digital.GetBitMapSize(), 0);
  // The caret stays where the user typed.
  dialog.SizeEdit()->setText(QStringLiteral("50"));
  // With the caret after the first digit of "50" the key gives "550" and leaves the caret at 2.
  // Had the dialog written the text back, QLineEdit::setText() would have moved the caret to the
  // end, position 3.
  dialog.SizeEdit()->setCursorPosition(1);
  QTest::keyClick(dialog.SizeEdit(), Qt::Key_5);
  EXPECT_EQ(dialog.SizeEdit()->text(), "550");
  EXPECT_EQ(dialog.SizeEdit()->cursorPosition(), 2);
  EXPECT_EQ(s.digital.BitmapScale(), 550.0);

  // The spins: the size never below 1, the angle within 0 and 180.
  dialog.SizeEdit()->setText(QStringLiteral("1.5"));
  // 1.5 - 1 = 0.5 is raised to 1. Unlike typing, a spin step rewrites the text, with four decimals
  // and a percent sign.
  dialog.SizeSpin()->stepBy(-1);  // down
  EXPECT_EQ(s.digital.BitmapScale(), 1.0);
  EXPECT_EQ(dialog.SizeEdit()->text(), "1.0000%");
  dialog.SizeSpin()->stepBy(1);
  EXPECT_EQ(s.digital.BitmapScale(), 2.0);
  dialog.AngleEdit()->setText(QStringLiteral("179.5"));
  EXPECT_DOUBLE_EQ(s.digital.GetMaxAngleDeg(), 179.5);
  // 179.5 + 1 would be 180.5 and stops at 180. At the other end 0.5 falls to 0 with the first
  // step, and the second must not make it negative.
  dialog.AngleSpin()->stepBy(1);
  EXPECT_DOUBLE_EQ(s.digital.GetMaxAngleDeg(), 180.0);
  dialog.AngleEdit()->setText(QStringLiteral("0.5"));
  dialog.AngleSpin()->stepBy(-1);
  dialog.AngleSpin()->stepBy(-1);
  EXPECT_DOUBLE_EQ(s.digital.GetMaxAngleDeg(), 0.0);
  // The limit was just run down to 0; it goes back to 9 degrees, and both planes must be in the
  // arrangement before their colours are counted.
  dialog.AngleEdit()->setText(QStringLiteral("9"));
  ASSERT_EQ(s.digital.GetMosaik().Count(), 2);

  // The real preview: blue, red, and the background where nothing covers;
  // the arrangement as it was.
  s.digital.BitmapScale() = 100.0;
  const std::vector<unsigned int> before = Order(s.digital);
  dialog.ShowVxspPreview();
  VexaGmImage* preview = dialog.Preview()->GetImage();
  ASSERT_NE(preview, nullptr);
  const int blue = Count(*preview, kBlue), red = Count(*preview, kRed);
  const int white = Count(*preview, VxDigitalVxspGUI::kWhite);
  EXPECT_GT(blue, 1000);
  EXPECT_GT(red, 1000);
  EXPECT_GT(white, 1000);  // the preview is taller than the two planes
  EXPECT_EQ(Order(s.digital), before);
  // The antialiasing box sets the flag.
  dialog.AntialiasBox()->click();
  // The first click switches the flag off, so the box starts out checked.
  EXPECT_EQ(s.digital.Antialaising(), 0);
  dialog.AntialiasBox()->click();
  EXPECT_EQ(s.digital.Antialaising(), 1);
}

TEST(VxspDigitalDialog, OrderButtonsAndTheArrangementDialog) {
  TwoPlanes s;
  // Three planes are needed to tell the moves apart: with two, moving the first to the end and
  // moving the last to the front give the same order. The photo is added before the dialog starts,
  // so the first arrangement already holds it.
  VxPhoto* third = s.scene.AddPhoto(3, 400, 300);
  s.scene.AddPlane(third, 0.0, 0.01, 6.0);
  AttachImage(third, 400, 300, kBlue);
  CDlgVxspDigital dialog;
  dialog.SetDigitalVxsp(&s.digital);
  dialog.OnInitDialog();
  const std::vector<unsigned int> start = Order(s.digital);
  ASSERT_EQ(start.size(), 3u);
  // The up arrow as often as there are planes gives the order from before.
  QPushButton* up = dialog.findChild<QPushButton*>("1614");
  ASSERT_NE(up, nullptr);
  // Each click takes the first plane to the end: 1 2 3 becomes 2 3 1, then 3 1 2, then 1 2 3
  // again.
  up->click();
  EXPECT_NE(Order(s.digital), start);
  up->click();
  up->click();
  EXPECT_EQ(Order(s.digital), start);

  CDlgVxspDigitalMosaik arrange(&dialog);
  arrange.SetDigitalVxsp(&s.digital, &dialog);
  arrange.OnInitDialog();
  ASSERT_EQ(arrange.PlaneList()->GetItemCount(), 3);
  std::string cell;
  arrange.PlaneList()->GetItemTextEx(0, 0, cell);
  EXPECT_EQ(cell, "1 - plane.jpg");
  // The last plane selected and moved up one place; a second click without
  // a new selection moves the first plane to the end.
  arrange.PlaneList()->SelectLine(2, true);
  arrange.OnButtonUp();
  EXPECT_EQ(Order(s.digital), (std::vector<unsigned int>{1, 3, 2}));
  // From 1 3 2 the first plane goes to the end, giving 3 2 1. The move before has cleared the
  // selection; otherwise photo 3 would have moved up again.
  arrange.OnButtonUp();
  EXPECT_EQ(Order(s.digital), (std::vector<unsigned int>{3, 2, 1}));
  // Top and bottom need a selection.
  arrange.OnButtonTop();
  EXPECT_EQ(Order(s.digital), (std::vector<unsigned int>{3, 2, 1}));
  arrange.PlaneList()->SelectLine(2, true);
  arrange.OnButtonTop();
  EXPECT_EQ(Order(s.digital), (std::vector<unsigned int>{1, 3, 2}));
  // The preview replaces the planes by copies: a plane selected before is
  // forgotten, the next move works on the new list.
  arrange.PlaneList()->SelectLine(1, true);
  // The selected plane is photo 3. A pointer kept across the preview would refer to a plane that
  // is no longer in the arrangement, so the selection must be null afterwards.
  arrange.OnButtonPreview();
  EXPECT_EQ(arrange.PlaneList()->GetSelPlane(), nullptr);
  arrange.OnButtonDown();  // no plane: the last to the front
  EXPECT_EQ(Order(s.digital), (std::vector<unsigned int>{2, 1, 3}));
  EXPECT_EQ(arrange.PlaneList()->GetItemCount(), 3);
}

TEST(VxspDigitalDialog, TheCalculatorSetsSizeSettingsAndTheProjectUnitWhichMarksItModified) {
  TwoPlanes s;
  CDlgVxspDigital dialog;
  dialog.SetDigitalVxsp(&s.digital);
  dialog.OnInitDialog();
  // The calculator takes its starting values from these global settings, so they are set before it
  // is opened.
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_nVxspCalcDpi = 600;
  settings.m_dVxspCalcValue = 25;
  sVxGeneralVexaSettings.Set(settings);
  // Setting up the scene may already have marked the project; it is cleared here so that a later
  // mark can only come from the calculator.
  s.scene.project.SetDirty(false);
  const double width = s.digital.GetMosaik().Width();
  {
    CDlgVxspDigitalDPICalc calc(&dialog);
    calc.OnInitDialog();
    EXPECT_EQ(GetSelectedUnit(calc.UnitCombo()), VxUnitMeter);
    EXPECT_EQ(calc.DpiEdit()->text(), "600");
    EXPECT_EQ(calc.ScaleEdit()->text(), "25");
    // The width in metres times 100 gives centimetres, divided by the scale of 25.
    EXPECT_EQ(calc.PrintedText()->text(),
              QString::asprintf("%.1f * %.1f [cm]", width * 100 / 25, s.digital.GetMosaik().Height() * 100 / 25));
    calc.ScaleEdit()->setText(QStringLiteral("50"));
    calc.reject();  // Cancel changes nothing
  }
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_dVxspCalcValue, 25);
  EXPECT_FALSE(s.scene.project.IsDirty());
  EXPECT_EQ(s.digital.BitmapScale(), 100.0);

  CDlgVxspDigitalDPICalc calc(&dialog);
  calc.OnInitDialog();
  calc.DpiEdit()->setText(QStringLiteral("300"));
  calc.ScaleEdit()->setText(QStringLiteral("10"));
  // Choosing another unit does not convert the width: the same number now counts as centimetres. A
  // width of 7 would be printed as 0.7 cm, which at 300 dpi is 0.7 / 2.54 * 300 = 82.7 pixels.
  SelectUnit(calc.UnitCombo(), VxUnitCentimeter);
  // The percentage is read before accept() so that it can be compared with what the main dialog
  // takes over.
  const double percent = calc.Percent();
  EXPECT_NEAR(percent, width / 10 * 300 / 2.54 / s.digital.GetDefaultBitmapX() * 100, 1e-6);
  calc.accept();
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_nVxspCalcDpi, 300);
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_dVxspCalcValue, 10);
  EXPECT_EQ(s.scene.project.GetUnit(), VxUnitCentimeter);
  EXPECT_TRUE(s.scene.project.IsDirty());
  EXPECT_DOUBLE_EQ(s.digital.BitmapScale(), percent);
  EXPECT_EQ(dialog.SizeEdit()->text(), QString::asprintf("%.4f%%", percent));
  EXPECT_EQ(dialog.Text(1862)->text().right(4), "[cm]");
}

TEST(VxspDigitalDialog, AStoredOrthophotoRebuildsSelectionPlanesAngleAndOrder) {
  TwoPlanes s;
  CDlgVxspDigital dialog;
  dialog.SetDigitalVxsp(&s.digital);
  dialog.OnInitDialog();
  // Stored: both planes, the second in front, at 20 degrees.
  s.digital.SetMaxAngleDeg(20);
  s.digital.BuildPlaneMosaik();
  // With no plane given the last one goes to the front, which turns 1 2 into 2 1. This differs
  // from the order a fresh build gives, so the check at the end can tell a restored order from a
  // rebuilt one.
  s.digital.DownPlane(nullptr);
  ASSERT_EQ(Order(s.digital), (std::vector<unsigned int>{2, 1}));
  s.digital.BitmapScale() = 20;
  VxOrthoPhoto* ortho = s.digital.CalcVxspPhoto(false);
  ASSERT_NE(ortho, nullptr);
  // Then changed: photo 2 unselected, its plane off, 9 degrees.
  VxPhoto* second = s.scene.project.FindPhoto(2);
  // Photo and plane have separate switches, and both are turned off, so the chooser has to restore
  // each of them.
  second->ClearFlag(VxPhoto::CheckActive);
  second->FirstVxspTrafo()->SetActive(false);
  s.digital.SetMaxAngleDeg(9);
  // The switches above were set directly on the objects. This call announces the change to the
  // observers of the photo list, after which the arrangement and the label must show one photo.
  s.scene.project.GetPhotoList()->NotifyChanged(nullptr, nullptr);
  ASSERT_EQ(Order(s.digital), (std::vector<unsigned int>{1}));
  EXPECT_EQ(dialog.Text(1875)->text(), "1");

  int refreshed = 0;
  // The callback refers to the counter and the dialog, so both are declared before the chooser and
  // outlive it.
  CDlgSelectOrthoPhoto chooser(&s.digital, [&] {
    ++refreshed;
    dialog.ShowVxspDataAndSchematicPreview();
  });
  chooser.OnInitDialog();
  ASSERT_EQ(chooser.List()->GetItemCount(), 1);
  // Selecting the row is enough to restore the stored state; no OK follows. How often the callback
  // runs is left open, hence "at least once".
  chooser.List()->SelectLine(0, true);
  EXPECT_GE(refreshed, 1);
  EXPECT_TRUE(second->IsFlagSet(VxPhoto::CheckActive));
  EXPECT_TRUE(second->FirstVxspTrafo()->IsActive());
  EXPECT_DOUBLE_EQ(s.digital.GetMaxAngleDeg(), 20);
  EXPECT_EQ(Order(s.digital), (std::vector<unsigned int>{2, 1}));
  EXPECT_EQ(dialog.Text(1875)->text(), "2");
  EXPECT_EQ(dialog.AngleEdit()->text(), "20");
}

TEST(VxspDigitalDialog, TheSlotRunsTheDialogAndOkGoesOn) {
  TwoPlanes s;
  VxRegisterDigitalVxspDialogs();
  QString title;
  // The timer must be set before the launcher is called, because that call returns only when the
  // dialog closes. The timer fires inside the dialog's own event loop, where the dialog is the
  // active modal widget.
  QTimer::singleShot(0, [&title] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      title = dialog->windowTitle();
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  // The result follows the way the dialog was closed: accept() gives true, reject() below gives
  // false.
  EXPECT_TRUE(VxLaunch::DoDlgVxspDigital(&s.digital));
  EXPECT_EQ(title, "Vxsp Digitale Entzerrung");
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) static_cast<QDialog*>(dialog)->reject();
  });
  EXPECT_FALSE(VxLaunch::DoDlgVxspDigital(&s.digital));
  // The slot outlives this test, so the registered dialog is taken out again; otherwise a later
  // test in the same process could open it.
  VxLaunch::DoDlgVxspDigital.Reset();
}

}  // namespace
