// Scale, ticks, point series, the graph table and the axis formats, without
// windows.

#include "gui/chart/CGraphWnd.h"
#include "gui/chart/FRuler.h"
#include "gui/chart/GraphAxisScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The sign plays no part, as -1000.1 gives 3. The value 0.1 gives -2 like 0.03, while 0.5 gives
// -1.
TEST(ChartScale, DecimalExponentAndStepFollowTheirFormulas) {
  const struct {
    double value;
    int exponent;
  } exponents[] = {{0, 0}, {250, 2}, {1, 0}, {0.5, -1}, {0.03, -2}, {0.1, -2}, {-1000.1, 3}};
  for (const auto& c : exponents) EXPECT_EQ(GraphAxisScale::DecimalExponent(c.value), c.exponent) << c.value;
  EXPECT_DOUBLE_EQ(GraphAxisScale::ChooseStep(0, 0, 8), GraphAxisScale::kTenth);
  EXPECT_DOUBLE_EQ(GraphAxisScale::ChooseStep(4, 0, 8), 2.0);
  EXPECT_DOUBLE_EQ(GraphAxisScale::ChooseStep(5, 0, 2.5), 0.5);
  EXPECT_DOUBLE_EQ(GraphAxisScale::ChooseStep(3, 0, 0.3), GraphAxisScale::kTenth);
  EXPECT_DOUBLE_EQ(GraphAxisScale::ChooseStep(2, 0, 300), 200.0);
  // This is 0.1 as a float widened to double, slightly above the double 0.1, so the test compares
  // all its digits.
  EXPECT_EQ(GraphAxisScale::kTenth, 0.10000000149011612);
}

// The distance between ticks is the step times ten to the exponent: 0 to 250 has step 0.5 and
// exponent 2, so 50, and the reversed range 10 to 0 goes down by 0.5 times 10. The wanted count is
// only a guide, as 5 gives six ticks here.
TEST(ChartScale, TicksOfTheTypicalRanges) {
  const struct {
    double w0, w1;
    int n;
    int exponent;
    double step;
    std::vector<double> values;
  } cases[] = {
      {0, 8, 4, 0, 2.0, {0, 2, 4, 6, 8}},
      {0, 250, 5, 2, 0.5, {0, 50, 100, 150, 200, 250}},
      {10, 0, 4, 1, 0.5, {10, 5, 0}},
      {5, 5, 4, 0, 0.0, {5, 5, 5, 5}},
  };
  for (const auto& c : cases) {
    const GraphAxisScale scale(0, 400, c.w0, c.w1);
    const GraphTicks ticks = scale.CalcTicks(c.n);
    EXPECT_EQ(ticks.exponent, c.exponent) << c.w0 << ".." << c.w1;
    EXPECT_NEAR(ticks.step, c.step, 1e-6) << c.w0 << ".." << c.w1;
    ASSERT_EQ(ticks.Count(), static_cast<int>(c.values.size())) << c.w0 << ".." << c.w1;
    for (int i = 0; i < ticks.Count(); ++i) {
      EXPECT_NEAR(ticks.values[i], c.values[i], 1e-6);
      // A range without width gives equal ticks, here four times 5, and their positions are
      // expected at 0 instead of at a scaled pixel.
      EXPECT_NEAR(ticks.positions[i], c.w0 == c.w1 ? 0.0 : scale.ToPixel(c.values[i]), 1e-6);
    }
  }
  // Labels and the unit text of the first two rulers.
  EXPECT_EQ(FRuler::TickLabel(8, 0), "8.0");
  // The label shows the value divided by ten to the exponent, 150 / 100, and the unit text below
  // carries the exponent, which is left out when it is 0.
  EXPECT_EQ(FRuler::TickLabel(150, 2), "1.5");
  EXPECT_EQ(FRuler::UnitText("mm", 0), "mm");
  EXPECT_EQ(FRuler::UnitText("mm", 2), "mm*2");
}

TEST(ChartScale, NarrowRangeLowersTheExponentAndBadRangesGiveNoTicks) {
  const GraphTicks narrow = GraphAxisScale(0, 400, 1000, 1000.1).CalcTicks(4);
  EXPECT_EQ(narrow.exponent, 1);
  // Scaled ends 100 and 100.01 are closer than the smallest step.
  EXPECT_EQ(narrow.Count(), 0);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  // With an infinite or NaN end the call must still return, and without ticks.
  for (auto range : {std::pair{0.0, inf}, std::pair{nan, 1.0}, std::pair{-inf, inf}})
    EXPECT_EQ(GraphAxisScale(0, 400, range.first, range.second).CalcTicks(5).Count(), 0);
  // Ends that differ only in their last bits end the exponent loop.
  const double a = -1000.0, b = std::nextafter(a, 0.0);
  EXPECT_LE(GraphAxisScale(0, 400, a, b).CalcTicks(5).Count(), 100000);
  // Wanted count 0 and a huge count.
  EXPECT_GT(GraphAxisScale(0, 400, 0, 1).CalcTicks(0).Count(), 0);
  // This asks for more than a billion ticks; the result has to stay within 100000.
  EXPECT_LE(GraphAxisScale(0, 400, 0, 1).CalcTicks(1 << 30).Count(), 100000);
}

TEST(ChartSeries, SortedInsertReplaceAndKeepEqual) {
  const struct {
    bool keepEqual;
    std::vector<double> xs;
  } cases[] = {{false, {1, 2, 3}}, {true, {1, 2, 2, 3}}};
  for (const auto& c : cases) {
    GraphPointSeries series(true, c.keepEqual);
    EXPECT_EQ(series.Add(1, 10, true), 0);
    EXPECT_EQ(series.Add(3, 30, true), 1);
    EXPECT_EQ(series.Add(2, 20, true), 1);
    // Both cases return 1 and leave y 25 at index 1: without equal x the point (2, 20) is
    // replaced, with them the new point goes in front of it and the old one moves to index 2.
    EXPECT_EQ(series.Add(2, 25, true), 1);
    ASSERT_EQ(series.GetCount(), static_cast<int>(c.xs.size()));
    for (int i = 0; i < series.GetCount(); ++i) EXPECT_EQ(series.GetAt(i).x(), c.xs[i]);
    EXPECT_EQ(series.GetAt(1).y(), 25);
    EXPECT_EQ(series.MinY(), 10);
    EXPECT_EQ(series.MaxY(), 30);
  }
  // Replacing the point that held a bound with exact bounds shrinks them.
  GraphPointSeries unsorted;
  unsorted.Add(0, 0, true);
  unsorted.Add(1, 100, true);
  EXPECT_EQ(unsorted.SetAt(1, 1, 5, true), 1);
  EXPECT_EQ(unsorted.MaxY(), 5);
  EXPECT_EQ(unsorted.InsertAt(5, 0, 0, true), -1);
  // Index 2 equals the count. SetAt refuses it because there is no point to replace, while
  // InsertAt would append there.
  EXPECT_EQ(unsorted.SetAt(2, 0, 0, true), -1);
  // Only (1, 5) is left, so the exact bounds must give up the 0 of the removed point.
  unsorted.RemoveAt(0, true);
  EXPECT_EQ(unsorted.MinX(), 1);
  unsorted.Clear();
  EXPECT_EQ(unsorted.MaxY(), 0);
}

TEST(ChartTable, FullTableSlotReuseAndIndexesOutsideIt) {
  CGraphWnd chart(32);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(chart.AddGraph(Qt::red, QString::number(i), 0, 0, 0), i);
  EXPECT_EQ(chart.AddGraph(Qt::red, "full", 0, 0, 0), -1);
  // The freed slot is the only one in the full table, so the next graph gets index 5 and the other
  // graphs keep theirs.
  EXPECT_EQ(chart.RemoveGraph(5, 0), 5);
  EXPECT_EQ(chart.AddGraph(Qt::blue, "again", 0, 0, 0), 5);
  // One below the table, the first index past its 32 slots, and one far outside. ClearGraph has no
  // result to compare, so the count after the loop shows that the table is unchanged.
  for (int bad : {-1, 32, 1000}) {
    EXPECT_EQ(chart.RemoveGraph(bad, 0), -1);
    EXPECT_EQ(chart.GetGraph(bad), nullptr);
    EXPECT_EQ(chart.AddPoint(bad, 1, 1, 0), -1);
    EXPECT_EQ(chart.EditPoint(bad, 0, 1, 1, 0), -1);
    EXPECT_EQ(chart.RemovePoint(bad, 0, 0), -1);
    chart.ClearGraph(bad, 0);
  }
  EXPECT_EQ(chart.GetGraphCount(), 32);
  // Index -1 returns the point's position.
  EXPECT_EQ(chart.AddPoint(0, 4, 4, 0), 0);
  EXPECT_EQ(chart.AddPoint(0, 5, 5, 0), 1);
  // The last argument is the position to insert at; the two calls above leave it out and append.
  EXPECT_EQ(chart.AddPoint(0, 9, 9, 0, 0), 0);
  // Iteration in slot order.
  int position = -1;
  int seen = 0;
  // The position is handed back through the pointer after each step and is -1 again once the slots
  // are used up.
  for (CGraphProps* g = chart.GetFirstGraph(&position); g != nullptr; g = chart.GetNextGraph(&position)) ++seen;
  EXPECT_EQ(seen, 32);
  EXPECT_EQ(position, -1);
}

TEST(ChartTable, BoundsSkipInvisibleGraphs) {
  CGraphWnd chart(4);
  const int a = chart.AddGraph(Qt::red, "a", 0, 0, 0);
  const int b = chart.AddGraph(Qt::red, "b", 0, 0, 0);
  chart.AddPoint(a, 1, 2, 0);
  chart.AddPoint(b, -5, 7, 0);
  chart.GetGraph(a)->SetVisible(false);
  chart.GetGraph(b)->SetVisible(false);
  // The value 42 occurs in no point, so it shows whether a call that returns 0 leaves the outputs
  // alone.
  double x0 = 42, x1 = 42, y0 = 42, y1 = 42;
  EXPECT_EQ(chart.GetBoundRect(&x0, &x1, &y0, &y1), 0);
  EXPECT_EQ(x0, 42);
  chart.GetGraph(a)->SetVisible(true);
  chart.GetGraph(b)->SetVisible(true);
  // The rectangle joins (1, 2) and (-5, 7): x from -5 to 1 and y from 2 to 7.
  ASSERT_EQ(chart.GetBoundRect(&x0, &x1, &y0, &y1), 1);
  EXPECT_EQ(x0, -5);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y0, 2);
  EXPECT_EQ(y1, 7);
}

TEST(ChartAxis, FormatsByKindWithPercentSignsAsText) {
  CGraphWnd chart(1);
  chart.SetAxisProps("Radius", "mm", 2, 1, 0);
  const struct {
    int kind;
    const char* text;
  } cases[] = {{0, "1.50"}, {1, "1.50 mm"}, {2, "Radius: 1.50 mm"}, {3, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(chart.FormatAxisOutput(1.5, 1, c.kind), QString(c.text)) << c.kind;
  // Title and unit hold printf patterns on purpose: only the number may pass through the
  // formatting, or these would be read as conversions without arguments.
  chart.SetAxisProps("100%s", "%d%%", 1, 0, 0);
  EXPECT_EQ(chart.FormatAxisOutput(2, 0, 2), "100%s: 2.0 %d%%");
  EXPECT_EQ(chart.GetAxisProps(0)->GetLabel(), "100%s, %d%%");
  // A new axis has precision 3.
  EXPECT_EQ(CGraphWnd(1).FormatAxisOutput(1, 1, 0), "1.000");
}

}  // namespace
