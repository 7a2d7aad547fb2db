// The pure parts of printing: the overview grid, the print masks and the
// placement and scale labels of a single picture.

#include "compute/project/VxProject.h"
#include "core/base/VxClock.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "gui/framework/printing/CCalcOverviewLayout.h"
#include "gui/framework/printing/CPageInfo.h"
#include "gui/framework/printing/CPrintMessageFormater.h"
#include "gui/framework/printing/VxCalcPrintScaleHelper.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// --- overview layout

TEST(PrintOverviewLayout, CountTableNextAndPrevious) {
  const std::vector<int> counts = {1,  2,  3,  4,  6,  8,  9,  10, 12, 15, 16, 18, 20,
                                   21, 24, 25, 27, 28, 30, 32, 33, 35, 36, 39, 40};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(OverviewLayoutFindIndex(counts[i]), static_cast<int>(i));
    EXPECT_EQ(OverviewLayoutNextCount(counts[i]), i + 1 < counts.size() ? counts[i + 1] : 40);
    EXPECT_EQ(OverviewLayoutPrevCount(counts[i]), i > 0 ? counts[i - 1] : 1);
  }
  for (int absent : {0, 5, 7, 41, -3}) {
    EXPECT_EQ(OverviewLayoutFindIndex(absent), -1) << absent;
    EXPECT_EQ(OverviewLayoutNextCount(absent), 40) << absent;
    EXPECT_EQ(OverviewLayoutPrevCount(absent), 1) << absent;
  }
  // A typed count rounds up to the next valid one, within 1 ... 40.
  const int typed[][2] = {{7, 8}, {41, 40}, {0, 1}, {-5, 1}, {13, 15}, {12, 12}, {37, 39}};
  for (const auto& [in, out] : typed) EXPECT_EQ(OverviewLayoutRoundCount(in), out) << in;
}

TEST(PrintOverviewLayout, DivCeil) {
  EXPECT_EQ(DivCeil(5, 4), 2);
  EXPECT_EQ(DivCeil(8, 4), 2);
  EXPECT_EQ(DivCeil(0, 4), 0);
  EXPECT_EQ(DivCeil(5, 0), 5);
  EXPECT_EQ(DivCeil(1, 40), 1);
}

TEST(PrintOverviewLayout, FourPerPageOnPortraitFillsColumnsLeftFirst) {
  const CCalcOverviewLayout layout(GearRect(0, 0, 1000, 2000), 4, 0);
  int page = 0;
  // Pictures 1 and 2 in the left column, top to bottom; 3 and 4 right.
  EXPECT_EQ(layout.GetCell(1, page), GearRect(0, 0, 500, 1000));
  EXPECT_EQ(page, 1);
  EXPECT_EQ(layout.GetCell(2, page), GearRect(0, 1000, 500, 2000));
  EXPECT_EQ(layout.GetCell(3, page), GearRect(500, 0, 1000, 1000));
  EXPECT_EQ(layout.GetCell(4, page), GearRect(500, 1000, 1000, 2000));
  EXPECT_EQ(page, 1);
  // The fifth picture starts page 2 in its first cell.
  EXPECT_EQ(layout.GetCell(5, page), GearRect(0, 0, 500, 1000));
  EXPECT_EQ(page, 2);
}

TEST(PrintOverviewLayout, TwoPerPageSideBySideOnLandscapeStackedOnPortrait) {
  int page = 0;
  const CCalcOverviewLayout landscape(GearRect(100, 50, 2100, 1050), 2, 4);
  const GearRect a = landscape.GetCell(1, page), b = landscape.GetCell(2, page);
  EXPECT_EQ(a.top, b.top);
  EXPECT_LT(a.right, b.left);
  // Gap 4 % of 2000 = 80: cells of (2000 - 80) / 2 = 960.
  EXPECT_EQ(a, GearRect(100, 50, 1060, 1050));
  EXPECT_EQ(b, GearRect(1140, 50, 2100, 1050));

  const CCalcOverviewLayout portrait(GearRect(0, 0, 1000, 2000), 2, 4);
  const GearRect c = portrait.GetCell(1, page), d = portrait.GetCell(2, page);
  EXPECT_EQ(c.left, d.left);
  EXPECT_EQ(c, GearRect(0, 0, 1000, 960));
  EXPECT_EQ(d, GearRect(0, 1040, 1000, 2000));
}

TEST(PrintOverviewLayout, CountsOutsideTheTable) {
  int page = 0;
  // 7 is no count: no cells; 50 becomes 40; 0 becomes 1.
  EXPECT_EQ(CCalcOverviewLayout(GearRect(0, 0, 100, 100), 7, 0).GetCell(1, page), GearRect());
  EXPECT_EQ(CCalcOverviewLayout(GearRect(0, 0, 100, 100), 50, 0).GetCount(), 40);
  const CCalcOverviewLayout one(GearRect(0, 0, 100, 100), 0, 0);
  EXPECT_EQ(one.GetCount(), 1);
  EXPECT_EQ(one.GetCell(3, page), GearRect(0, 0, 100, 100));
  EXPECT_EQ(page, 3);
}

TEST(PrintOverviewLayout, FitCellCentresAndTakesZeroExtentAsOne) {
  const CCalcOverviewLayout layout(GearRect(0, 0, 1000, 2000), 1, 0);
  int page = 0;
  // A landscape picture 400 x 200 in a 1000 x 2000 cell: width-limited.
  EXPECT_EQ(layout.FitCell(1, page, GearRect(0, 0, 400, 200)), GearRect(0, 750, 1000, 1250));
  // A tall picture: height-limited, centred horizontally.
  EXPECT_EQ(layout.FitCell(1, page, GearRect(0, 0, 100, 400)), GearRect(250, 0, 750, 2000));
  // Width 0 counts as 1: a 1 x 2 extent.
  EXPECT_EQ(layout.FitCell(1, page, GearRect(5, 0, 5, 2)), GearRect(0, 0, 1000, 2000));
  // Height 0 counts as 1: a 4 x 1 extent, width-limited.
  EXPECT_EQ(layout.FitCell(1, page, GearRect(0, 0, 4, 0)), GearRect(0, 875, 1000, 1125));
}

// --- print masks

class PrintMasks : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    m_pOld = VxSetClock(&m_Clock);
  }
  void TearDown() override { VxSetClock(m_pOld); }
  void At(int hour, int minute) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    m_Clock.SetWallLocal(t);
  }
  std::string Expand(const char* mask) {
    m_Formatter.SetMask(mask);
    return m_Formatter.Expand().chars();
  }

  VxManualClock m_Clock;
  VxClock* m_pOld = nullptr;
  CPrintMessageFormater m_Formatter;
};

TEST_F(PrintMasks, TwelveHourClockAndAmPm) {
  const struct {
    int hour, minute;
    const char* expected;
  } cases[] = {{0, 30, "00:30 AM"}, {12, 30, "12:30 PM"}, {13, 5, "01:05 PM"}, {11, 59, "11:59 AM"}};
  for (const auto& c : cases) {
    At(c.hour, c.minute);
    EXPECT_EQ(Expand("$hour12:$minute $ampm"), c.expected) << c.hour;
  }
  At(13, 5);
  EXPECT_EQ(Expand("$day.$month.$year $hour24:$minute:$second"), "07.03.2026 13:05:09");
}

TEST_F(PrintMasks, TextsWithoutAndWithPhotoAndProject) {
  At(10, 0);
  EXPECT_EQ(Expand("Plan ohne Zeichen"), "Plan ohne Zeichen");
  EXPECT_EQ(Expand("$PhotoId $PhotoName $PhotoShortName $PhotoComment"), "PhotoId PhotoName PhotoName PhotoComment");
  EXPECT_EQ(Expand("$ProjectName|$ProjectShortName"), "ProjectName|ProjectName");
  EXPECT_EQ(Expand("$Vexa"), "VEXAMETRIC 10 Version 8.205 Lumo (.NET4) 64 Bit");

  VxPhoto photo(17, "/data/fassade/IMG_0042.JPG");
  photo.SetComment("Nordseite");
  VxProject project;
  project.SetProjectFilename("/data/fassade/haus.pro");
  m_Formatter.SetPhoto(&photo);
  m_Formatter.SetProject(&project);
  EXPECT_EQ(Expand("$PhotoId - $PhotoShortName ($PhotoComment) in $ProjectShortName"),
            "17 - IMG_0042.JPG (Nordseite) in haus.pro");
  EXPECT_EQ(Expand("$PhotoName"), "/data/fassade/IMG_0042.JPG");
  EXPECT_EQ(Expand("$ProjectName"), "/data/fassade/haus.pro");

  // A comment holding a token later in the order is expanded too; the same
  // token twice is replaced twice.
  photo.SetComment("Seite $Page");
  m_Formatter.SetPage(3);
  m_Formatter.SetPageCount(5);
  EXPECT_EQ(Expand("$PhotoComment von $NbrOfPages"), "Seite 3 von 5");
  EXPECT_EQ(Expand("$Page/$Page/$NbrOfPages"), "3/3/5");

  const std::string user = Expand("$User");
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(user.find('\n'), std::string::npos);
}

TEST_F(PrintMasks, ScaleAndUnit) {
  m_Formatter.SetScale(47.619047);
  EXPECT_EQ(Expand("1:$Scale"), "1:47.619");
  VxProject project;
  const struct {
    int unit;
    const char* text;
  } units[] = {{0, ""}, {1, "mm"}, {3, "m"}, {4, "µm"}, {6, "in"}, {7, "??"}, {-1, "??"}};
  for (const auto& u : units) {
    project.SetUnit(static_cast<eVxUnit>(u.unit));
    m_Formatter.SetProject(&project);
    EXPECT_EQ(Expand("[$Unit]"), std::string("[") + u.text + "]") << u.unit;
  }
  // A null project keeps the unit text.
  m_Formatter.SetProject(nullptr);
  EXPECT_EQ(Expand("$Unit"), "??");
}

TEST(PrintMaskTokens, NamesByIndex) {
  EXPECT_STREQ(CPrintMessageFormater::PrintTokenName(0), "$day");
  EXPECT_STREQ(CPrintMessageFormater::PrintTokenName(14), "$Page");
  EXPECT_STREQ(CPrintMessageFormater::PrintTokenName(19), "$Unit");
  EXPECT_EQ(CPrintMessageFormater::PrintTokenName(20), nullptr);
  EXPECT_EQ(CPrintMessageFormater::PrintTokenName(-1), nullptr);
  EXPECT_EQ(CPrintMessageFormater::PrintTokenListText(14), "Drucken. Aktuelle Seite");
  EXPECT_EQ(CPrintMessageFormater::PrintTokenListText(17), "Information: Benützer");
}

// --- scale and scale labels

std::vector<double> Values(const std::vector<VxScaleLabel>& labels) {
  std::vector<double> values;
  for (const VxScaleLabel& label : labels) values.push_back(label.value);
  return values;
}

TEST(PrintScale, TicksStartAtTheFloorOfTheFirstValue) {
  std::vector<VxScaleLabel> labels;
  // 37 m wide from 3.7: step 5, ticks 8, 13 ... 38 after 3.7, then 40.7.
  VxCalcPrintScaleHelper::AddTicks(labels, 3.7, 40.7, 0, 37000, 0, 37000, VxCalcPrintScaleHelper::Axis::X, 500);
  const std::vector<double> expected = {3.7, 8, 13, 18, 23, 28, 33, 38, 40.7};
  ASSERT_EQ(labels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(labels[i].value, expected[i], 1e-9);
    EXPECT_EQ(labels[i].y, 500);
  }
  EXPECT_EQ(labels[1].x, 4300);  // (8 - 3.7) * 1000
  EXPECT_EQ(labels.back().x, 37000);

  // 0.8 m: step 0.05.
  labels.clear();
  VxCalcPrintScaleHelper::AddTicks(labels, 0.0, 0.8, 0, 800, 0, 800, VxCalcPrintScaleHelper::Axis::X, 0);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_NEAR(labels[2].value - labels[1].value, 0.05, 1e-12);
  EXPECT_EQ(labels.size(), 1u + 16u + 1u);  // 0, ticks 0 ... 0.75, 0.8

  // A zero-length axis and a wrong order of the visible bounds give nothing.
  labels.clear();
  VxCalcPrintScaleHelper::AddTicks(labels, 2, 2, 0, 100, 0, 100, VxCalcPrintScaleHelper::Axis::X, 0);
  VxCalcPrintScaleHelper::AddTicks(labels, 0, 10, 0, 100, 100, 0, VxCalcPrintScaleHelper::Axis::X, 0);
  VxCalcPrintScaleHelper::AddTicks(labels, 0, 10, 0, 100, 0, 100, VxCalcPrintScaleHelper::Axis::Y, 0);
  EXPECT_TRUE(labels.empty());
}

// A 10 m x 5 m orthophoto (project in metres) on an A4 portrait paper.
struct OrthoOnA4 {
  OrthoOnA4() {
    project.SetUnit(VxUnitMeter);
    ortho.SetObjectRegion(VxRegion(100.0, 200.0, 110.0, 205.0));
    helper.SetProject(&project);
    helper.SetPhoto(&ortho);
    helper.SetPaper(GearRect(0, 0, 21000, 29700));
  }
  VxProject project;
  VxOrthoPhoto ortho{1};
  VxCalcPrintScaleHelper helper;
};

TEST(PrintScale, FitCentresAndStepsMoveTheShift) {
  OrthoOnA4 a4;
  VxCalcPrintScaleHelper& helper = a4.helper;
  helper.Fit();
  EXPECT_NEAR(helper.GetScale(), 0.021, 1e-12);
  // 210 mm x 105 mm, centred: top at (297 - 105) / 2 = 96 mm.
  const GearRect picture = helper.GetPictureRect();
  EXPECT_NEAR(picture.left, 0, 1);
  EXPECT_NEAR(picture.right, 21000, 1);
  EXPECT_NEAR(picture.top, 9600, 1);
  EXPECT_NEAR(picture.bottom, 20100, 1);
  EXPECT_EQ(helper.GetVisiblePaperRect(), picture);

  // Right twice by the default step: 10 mm; up moves towards the top.
  helper.MoveRight();
  helper.MoveRight();
  EXPECT_NEAR(helper.GetPictureRect().left - picture.left, 1000, 1);
  helper.MoveUp();
  EXPECT_NEAR(helper.GetPictureRect().top - picture.top, -500, 1);
  // Partly off the paper on the right: the visible part ends at the paper.
  EXPECT_EQ(helper.GetVisiblePaperRect().right, 21000);
  helper.SetStep(0.010);
  helper.MoveLeft();
  EXPECT_NEAR(helper.GetPictureRect().left - picture.left, 0, 1);

  // A new scale keeps the picture's centre (world coordinates far from the
  // origin would otherwise move it off the paper).
  helper.Fit();
  helper.SetScale(0.01);
  const GearRect smaller = helper.GetPictureRect();
  EXPECT_NEAR((smaller.left + smaller.right) / 2.0, 10500, 1);
  EXPECT_NEAR((smaller.top + smaller.bottom) / 2.0, 14850, 1);
  EXPECT_NEAR(smaller.Width(), 10000, 1);

  // Paper changes are reported.
  EXPECT_FALSE(helper.SetPaper(GearRect(0, 0, 21000, 29700)));
  EXPECT_TRUE(helper.SetPaper(GearRect(1000, 1000, 20000, 28700)));
}

TEST(PrintScale, YLabelsReachAboveTheVisiblePartAtTheTop) {
  OrthoOnA4 a4;
  VxCalcPrintScaleHelper& helper = a4.helper;
  helper.SetScale(0.01);  // 1:100, 100 mm x 50 mm
  helper.Centre();
  helper.SetStep(0.15);
  helper.MoveUp();  // top 123.5 - 150: 26.5 mm above the paper
  helper.SetXLabelsOn(true);
  helper.SetYLabelsOn(true);
  helper.CalcScaleLabels();
  const GearRect visible = helper.GetVisiblePaperRect();
  const GearRect picture = helper.GetPictureRect();
  ASSERT_LT(picture.top, 0);
  EXPECT_EQ(visible.top, 0);

  // y: from 200 at the picture's bottom up to 205 at its top, beyond the
  // visible part; all 10 mm right of the visible part.
  const std::vector<VxScaleLabel>& y = helper.GetYLabels();
  ASSERT_FALSE(y.empty());
  EXPECT_NEAR(y.front().value, 200, 1e-9);
  EXPECT_NEAR(y.back().value, 205, 1e-9);
  EXPECT_EQ(y.back().y, picture.top);
  for (const VxScaleLabel& label : y) EXPECT_EQ(label.x, visible.right + 1000);
  const std::vector<double> yValues = Values(y);
  EXPECT_EQ(yValues, (std::vector<double>{200, 200, 200.5, 201, 201.5, 202, 202.5, 203, 203.5, 204, 204.5, 205}));

  // x: within the visible part only, 10 mm below it.
  const std::vector<VxScaleLabel>& x = helper.GetXLabels();
  ASSERT_FALSE(x.empty());
  for (const VxScaleLabel& label : x) {
    EXPECT_GE(label.x, visible.left);
    EXPECT_LE(label.x, visible.right);
    EXPECT_EQ(label.y, visible.bottom + 1000);
  }
  EXPECT_NEAR(x.front().value, 100, 1e-9);
  EXPECT_NEAR(x.back().value, 110, 1e-9);

  // Labels off: nothing.
  helper.SetXLabelsOn(false);
  helper.SetYLabelsOn(false);
  helper.CalcScaleLabels();
  EXPECT_TRUE(helper.GetXLabels().empty() && helper.GetYLabels().empty());
}

TEST(PrintScale, PictureRegionsByKind) {
  VxProject project;
  project.SetUnit(VxUnitMillimeter);
  VxOrthoPhoto ortho(1);
  ortho.SetObjectRegion(VxRegion(0.0, 0.0, 2000.0, 1000.0));
  const VxRegion orthoRegion = VxCalcPrintScaleHelper::PictureWorldRegion(&ortho, &project);
  EXPECT_DOUBLE_EQ(orthoRegion.Width(), 2.0);
  EXPECT_DOUBLE_EQ(orthoRegion.Height(), 1.0);

  // An active digitised photo: the pixel region in image coordinates, mm to m,
  // turned by a quarter.
  VxPhoto photo(2, "a.jpg");
  photo.SetActiveFlag(0);
  photo.SetDigiRegion(VxRegion(0.0, 0.0, 4000.0, 3000.0));
  const VxRegion plain = VxCalcPrintScaleHelper::PictureWorldRegion(&photo, &project);
  photo.SetRotation(1);
  const VxRegion turned = VxCalcPrintScaleHelper::PictureWorldRegion(&photo, &project);
  EXPECT_NEAR(turned.Width(), plain.Height(), 1e-12);
  EXPECT_NEAR(turned.Height(), plain.Width(), 1e-12);
  EXPECT_GT(plain.Width(), 0.0);

  // An inactive photo without a loaded image has no extent.
  photo.SetActiveFlag(1);
  const VxRegion none = VxCalcPrintScaleHelper::PictureWorldRegion(&photo, &project);
  EXPECT_EQ(none.Width(), 0.0);
  EXPECT_EQ(VxCalcPrintScaleHelper::PictureWorldRegion(nullptr, &project).Width(), 0.0);
}

TEST(PrintPageInfo, PrintAreaInLogicalUnits) {
  CPageInfo page;
  page.m_bHimetric = 1;
  page.m_nPaperWidth = 21000;
  page.m_nPaperHeight = 29700;
  page.m_nMarginLeft = page.m_nMarginRight = 2540;
  page.m_nMarginTop = page.m_nMarginBottom = 1270;
  VxPrintInfo info;
  // 600 dpi: 1 inch = 600, A4 width 210 mm = 4961.
  EXPECT_EQ(page.GetPrintArea(info), GearRect(600, 300, 4961 - 600, 7016 - 300));
  EXPECT_EQ(info.pageWidth, 4361 - 600);
  EXPECT_EQ(info.pageHeight, 6716 - 300);
  page.m_bHimetric = 0;
  EXPECT_EQ(page.GetPrintArea(info), GearRect(2540, 1270, 21000 - 2540, 29700 - 1270));
}

}  // namespace
