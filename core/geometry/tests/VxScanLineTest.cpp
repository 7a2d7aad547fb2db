/*
 * Checks that a closed outline is cut into the right horizontal spans on evenly spaced scan lines.
 * Recording subclasses copy the line index, y and span ends in Callback_Line, and the tests
 * compare that list with hand-worked shapes or with intervals found by crossing the edges
 * directly. The edge table is built at construction and used up by one Process, so a second scan
 * needs a new object. With normal clipping a span is 0.5 wider at both ends than the outline, and
 * n steps give n + 1 lines. Debug listings and the debug sink are shared state that the tests
 * switch back.
 */
#include "core/geometry/VxScanLine.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Span {
  int line;  // the lowered line index the callback sees
  double y;
  double left;
  double right;
};

// Records every span; builds its table from a vertex list the way the
// parameter constructor does (n = 0 taken as 1, dY = (yMax − yMin) / n).
class RecordingScan : public VxScanLine {
 public:
  // The step and the limits must be set before CreateEdgeTable, whose result depends on them.
  // built keeps that result, because a constructor cannot return it.
  RecordingScan(const std::vector<VxPoint2d>& vertices, int n, double yMin, double yMax) {
    m_iNumLines = n == 0 ? 1 : n;
    m_dYMin = yMin;
    m_dYMax = yMax;
    // Uses the corrected line count, so n = 0 cannot divide by zero. A negative n passes through
    // and gives a negative step.
    m_dDeltaY = (yMax - yMin) / m_iNumLines;
    built = CreateEdgeTable(vertices);
  }
  bool Callback_Line() override {
    spans.push_back({m_iCurrentLine, m_dCurrentY, m_dSpanLeft, m_dSpanRight});
    return true;
  }
  std::vector<Span> SpansOfLine(int lineIndex) const {
    std::vector<Span> r;
    for (const Span& s : spans)
      if (s.line + 1 == lineIndex) r.push_back(s);
    return r;
  }
  int BucketCount() const { return static_cast<int>(m_EdgeTable.size()); }

  bool built = false;
  std::vector<Span> spans;
};

// Exposes the active list for the repair rule.
class RepairProbe : public VxScanLine {
 public:
  // Appends through a pointer to the last link, so the list keeps the order of the entries. The
  // head is overwritten, so call it once, on a fresh probe; the nodes then belong to the base
  // class.
  void SetActive(std::initializer_list<std::pair<int, double>> entries) {
    EdgeTableEntry** link = &m_pActiveEdges;
    for (const auto& [iYmax, x] : entries) {
      // next is not set here; Active relies on a new entry starting with a null link.
      auto* e = new EdgeTableEntry;
      e->iYmax = iYmax;
      e->dXmin = x;
      *link = e;
      link = &e->next;
    }
  }
  std::vector<std::pair<int, double>> Active() const {
    std::vector<std::pair<int, double>> r;
    for (const EdgeTableEntry* e = m_pActiveEdges; e; e = e->next) r.push_back({e->iYmax, e->dXmin});
    return r;
  }
  void Fix() { FixActitveEdgeTable(); }
};

std::vector<VxPoint2d> Reversed(std::vector<VxPoint2d> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// The inside intervals of the closed outline on the line y, by crossing
// every edge that strictly spans y (y must not be a vertex level).
std::vector<std::pair<double, double>> CrossingIntervals(const std::vector<VxPoint2d>& v, double y) {
  std::vector<double> xs;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const VxPoint2d& a = v[k];
    const VxPoint2d& b = v[(k + 1) % v.size()];
    // Horizontal edges fail both tests, so b.y - a.y is never 0 in the division. The edge from (0,
    // 0) to (10, 5) gives x = 0 + 2 * 10 / 5 = 4 at y = 2.
    if ((a.y < y && y < b.y) || (b.y < y && y < a.y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
  }
  std::sort(xs.begin(), xs.end());
  std::vector<std::pair<double, double>> r;
  // Even-odd rule: inside runs from the 1st crossing to the 2nd, then from the 3rd to the 4th.
  // Writing k + 1 < size keeps an empty list from underflowing.
  for (std::size_t k = 0; k + 1 < xs.size(); k += 2) r.push_back({xs[k], xs[k + 1]});
  return r;
}

// A star-shaped polygon around (cx, cy): k vertices at increasing angles.
std::vector<VxPoint2d> RandomStar(std::mt19937& gen, int k, bool integerY) {
  std::uniform_real_distribution<double> angle(0.0, 2 * std::acos(-1.0));
  std::uniform_real_distribution<double> radius(5.0, 40.0);
  std::uniform_real_distribution<double> centre(-20.0, 20.0);
  std::vector<double> angles(static_cast<std::size_t>(k));
  for (double& a : angles) a = angle(gen);
  std::sort(angles.begin(), angles.end());
  const double cx = centre(gen), cy = centre(gen);
  std::vector<VxPoint2d> v;
  for (double a : angles) {
    const double r = radius(gen);
    double y = cy + r * std::sin(a);
    // Puts the vertices on whole levels, which can also produce horizontal edges and several
    // vertices on one scan line.
    if (integerY) y = std::round(y);
    v.push_back({cx + r * std::cos(a), y});
  }
  return v;
}

}  // namespace

TEST(VxScanLine, RectangleDiamondAndU) {
  RecordingScan rect({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 5, 0, 5);
  ASSERT_TRUE(rect.built);
  ASSERT_TRUE(rect.Process());
  ASSERT_EQ(rect.spans.size(), 6u);
  for (std::size_t i = 0; i < rect.spans.size(); ++i) {
    EXPECT_EQ(rect.spans[i].line, static_cast<int>(i) - 1);
    EXPECT_EQ(rect.spans[i].y, static_cast<double>(i));
    EXPECT_EQ(rect.spans[i].left, -0.5);
    EXPECT_EQ(rect.spans[i].right, 10.5);
  }

  RecordingScan diamond({{0, 0}, {10, 5}, {0, 10}, {-10, 5}}, 10, 0, 10);
  ASSERT_TRUE(diamond.Process());
  ASSERT_EQ(diamond.spans.size(), 11u);
  EXPECT_NEAR(diamond.spans[0].left, -0.5, 1e-12);
  EXPECT_NEAR(diamond.spans[0].right, 0.5, 1e-12);
  EXPECT_NEAR(diamond.spans[5].left, -10.5, 1e-12);  // the side vertices count once
  EXPECT_NEAR(diamond.spans[5].right, 10.5, 1e-12);
  EXPECT_NEAR(diamond.spans[10].left, -0.5, 1e-12);
  EXPECT_NEAR(diamond.spans[10].right, 0.5, 1e-12);
  for (int i = 0; i <= 10; ++i) {
    const double half = 2.0 * (i <= 5 ? i : 10 - i);
    EXPECT_NEAR(diamond.spans[static_cast<std::size_t>(i)].left, -half - 0.5, 1e-12) << i;
    EXPECT_NEAR(diamond.spans[static_cast<std::size_t>(i)].right, half + 0.5, 1e-12) << i;
  }

  const std::vector<VxPoint2d> u = {{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
  for (const auto& outline : {u, Reversed(u)}) {
    RecordingScan scan(outline, 20, 0, 20);
    ASSERT_TRUE(scan.Process());
    for (int line = 0; line <= 20; ++line) {
      const std::vector<Span> s = scan.SpansOfLine(line);
      if (line < 10) {
        ASSERT_EQ(s.size(), 1u) << line;
        EXPECT_EQ(s[0].left, -0.5);
        EXPECT_EQ(s[0].right, 30.5);
      } else {
        ASSERT_EQ(s.size(), 2u) << line;
        EXPECT_EQ(s[0].left, -0.5);
        EXPECT_EQ(s[0].right, 10.5);
        EXPECT_EQ(s[1].left, 19.5);
        EXPECT_EQ(s[1].right, 30.5);
      }
    }
  }
}

TEST(VxScanLine, SelfTestPolygonInBothOrders) {
  const std::vector<VxPoint2d> clockwise = {{0, 0}, {0, 119}, {112, 120}, {113, 0}};
  const std::vector<VxPoint2d> counter = {{0, 0}, {113, 0}, {112, 120}, {0, 119}};
  for (const auto& outline : {clockwise, counter}) {
    RecordingScan scan(outline, 120, 0, 120);
    ASSERT_TRUE(scan.Process());
    ASSERT_EQ(scan.spans.size(), 121u);
    const Span& first = scan.spans.front();
    EXPECT_EQ(first.line, -1);
    EXPECT_EQ(first.y, 0.0);
    EXPECT_EQ(first.left, -0.5);
    EXPECT_EQ(first.right, 113.5);
    const Span& last = scan.spans.back();
    EXPECT_EQ(last.line, 119);
    EXPECT_EQ(last.y, 120.0);
    EXPECT_EQ(last.left, -0.5);
    // The right edge loses 1/120 in x per line. Summing that 120 times leaves it about 8e-13 short
    // of 112.5.
    EXPECT_NEAR(last.right, 112.4999999999992, 1e-12);
  }
}

TEST(VxScanLine, ClippingOffReportsTheExtent) {
  RecordingScan scan({{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {-3, 20}}, 20, 0, 20);
  scan.SetNormalClippingMode(false);
  ASSERT_TRUE(scan.Process());
  ASSERT_EQ(scan.spans.size(), 21u);
  for (const Span& s : scan.spans) {
    EXPECT_EQ(s.left, -3.0);
    EXPECT_EQ(s.right, 30.0);
  }
}

TEST(VxScanLine, EmptyAndUnusableInput) {
  RecordingScan empty({}, 10, 0, 10);
  EXPECT_FALSE(empty.built);
  EXPECT_FALSE(empty.Process());
  EXPECT_TRUE(empty.spans.empty());

  RecordingScan nZero({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 0, 0, 1);  // n = 0 is taken as 1
  EXPECT_TRUE(nZero.Process());
  EXPECT_EQ(nZero.spans.size(), 2u);

  RecordingScan flat({{0, 0}, {4, 0}, {4, 1}}, 5, 3, 3);  // dY = 0: no scan
  EXPECT_FALSE(flat.built);
  EXPECT_FALSE(flat.Process());

  RecordingScan negative({{0, 0}, {4, 0}, {4, 1}}, -4, 0, 1);
  EXPECT_FALSE(negative.Process());
  EXPECT_EQ(negative.BucketCount(), 0);

  const double nan = std::nan("");
  const double inf = INFINITY;
  RecordingScan broken({{0, 0}, {nan, 5}, {inf, 1e300}, {3, -inf}, {1, nan}}, 10, 0, 10);
  broken.Process();  // whatever it reports, it must not crash or leak

  RecordingScan onlyLevel({{0, 2}, {5, 2}, {9, 2}}, 4, 0, 4);  // every edge horizontal
  EXPECT_TRUE(onlyLevel.built);
  EXPECT_FALSE(onlyLevel.Process());
}

TEST(VxScanLine, PolygonReachingBelowAndAboveTheLines) {
  // A triangle from y −10 to 10 scanned on lines 0 … 5 only: edges start at
  // line 0 with their x advanced, and the edges left above line 5 are freed
  // by the destructor.
  const std::vector<VxPoint2d> tri = {{-10, -10}, {10, -10}, {0, 10}};
  RecordingScan scan(tri, 5, 0, 5);
  ASSERT_TRUE(scan.Process());
  ASSERT_EQ(scan.spans.size(), 6u);
  for (int line = 0; line <= 5; ++line) {
    const auto want = CrossingIntervals(tri, line + 0.001);
    const Span& s = scan.spans[static_cast<std::size_t>(line)];
    EXPECT_NEAR(s.left + 0.5, want[0].first, 1e-2) << line;
    EXPECT_NEAR(s.right - 0.5, want[0].second, 1e-2) << line;
    EXPECT_NEAR(s.left + 0.5, -(10 - line) / 2.0, 1e-12) << line;
  }

  // Never processed: the destructor frees the whole table.
  RecordingScan unprocessed(tri, 50, -20, 30);
  EXPECT_TRUE(unprocessed.built);
}

TEST(VxScanLine, RepairRuleForThreeActiveEdges) {
  struct Case {
    std::initializer_list<std::pair<int, double>> in;
    std::vector<std::pair<int, double>> out;
  };
  const Case cases[] = {
      {{{0, 1.0}, {5, 2.0}, {7, 3.0}}, {{5, 2.0}, {7, 3.0}}},  // first expires at 0: goes
      {{{4, 1.0}, {0, 2.0}, {7, 3.0}}, {{4, 1.0}, {7, 3.0}}},  // second at 0: goes
      {{{4, 1.0}, {9, 2.0}, {7, 3.0}}, {{4, 1.0}, {9, 3.0}}},  // third not 0: second goes, third takes 9
      {{{4, 1.0}, {9, 2.0}, {0, 3.0}}, {{4, 1.0}, {9, 2.0}}},  // else the third goes
      {{{0, 1.0}, {0, 2.0}}, {{0, 1.0}, {0, 2.0}}},            // two entries: untouched
      {{{0, 1.0}, {0, 2.0}, {0, 3.0}, {0, 4.0}}, {{0, 1.0}, {0, 2.0}, {0, 3.0}, {0, 4.0}}},
  };
  for (const Case& c : cases) {
    RepairProbe probe;
    probe.SetActive(c.in);
    probe.Fix();
    EXPECT_EQ(probe.Active(), c.out);
  }
}

// Random star-shaped polygons in both orientations against the crossing
// intervals computed here: with integer vertex levels the spans are exact on
// every line that is not a vertex level; with real-valued vertices on every
// line farther than one line spacing from every vertex level.
TEST(VxScanLine, RandomStarsMatchCrossingIntervals) {
  std::mt19937 gen(20240611);
  std::uniform_int_distribution<int> corners(3, 14);
  int comparedLines = 0;
  for (int round = 0; round < 400; ++round) {
    const bool integerY = round % 2 == 0;
    const std::vector<VxPoint2d> star = RandomStar(gen, corners(gen), integerY);
    double lo = star[0].y, hi = star[0].y;
    for (const VxPoint2d& p : star) lo = std::min(lo, p.y), hi = std::max(hi, p.y);

    double yMin, yMax;
    int n;
    if (integerY) {
      // Whole limits with a margin of 2 make the step exactly 1, so scan lines fall on whole y and
      // the vertex test below can use ==.
      yMin = lo - 2;
      yMax = hi + 2;
      n = static_cast<int>(yMax - yMin);
    } else {
      std::uniform_real_distribution<double> spacing(0.2, 1.7);
      const double dY = spacing(gen);
      yMin = lo - 1.3 * dY;
      // Rounding down and adding 2 puts the last line between one and two steps above the top.
      // With lo 0, hi 10 and step 1, yMin is -1.3, n = 11 + 2 = 13 and yMax = 11.7.
      n = static_cast<int>((hi - yMin) / dY) + 2;
      yMax = yMin + n * dY;
    }
    for (const auto& outline : {star, Reversed(star)}) {
      RecordingScan scan(outline, n, yMin, yMax);
      scan.Process();
      const double dY = (yMax - yMin) / n;
      for (int line = 0; line <= n; ++line) {
        const double y = yMin + line * dY;
        bool nearVertex = false;
        for (const VxPoint2d& p : outline)
          if (integerY ? p.y == y : std::fabs(p.y - y) <= dY * (1 + 1e-9)) nearVertex = true;
        if (nearVertex) continue;
        const auto want = CrossingIntervals(outline, y);
        const std::vector<Span> got = scan.SpansOfLine(line);
        ASSERT_EQ(got.size(), want.size()) << "round " << round << " line " << line;
        for (std::size_t k = 0; k < want.size(); ++k) {
          EXPECT_NEAR(got[k].left + 0.5, want[k].first, 1e-9) << "round " << round << " line " << line;
          EXPECT_NEAR(got[k].right - 0.5, want[k].second, 1e-9) << "round " << round << " line " << line;
        }
        ++comparedLines;
      }
    }
  }
  // Makes sure that the skipping above has not left the test with little to compare.
  EXPECT_GT(comparedLines, 10000);
}

namespace {
// A file that cannot be opened gives an empty string, so a missing listing fails the text
// comparison instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST(VxScanLine, DebugListingsOnlyWhenSwitchedOn) {
  namespace fs = std::filesystem;
  const fs::path dir = VxGetDiagDir();
  const fs::path active = dir / "ActiveEdgeTableLog.txt";
  fs::remove(active);
  const std::vector<VxPoint2d> rect = {{0, 0}, {10, 0}, {10, 2}, {0, 2}};
  {
    RecordingScan quiet(rect, 2, 0, 2);
    quiet.Process();
  }
  EXPECT_FALSE(fs::exists(active));

  // The switch is static and acts on all scanners, so it is turned on before loud is built and off
  // again straight after its scan.
  VxScanLine::SetDebugListings(true);
  RecordingScan loud(rect, 2, 0, 2);
  loud.Process();
  VxScanLine::SetDebugListings(false);

  std::string table;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("EdgeTableEntriesLog_", 0) == 0) table = ReadAll(entry.path().string());
  }
  EXPECT_EQ(table,
            "Edge Table Entrys\nFormat: iYmax, dXmin, d1m\n"
            "  0  -    2     0.000    0.000 |   2    10.000    0.000 |\n"
            "  1  - \n");
  EXPECT_EQ(ReadAll((dir / "aetprnt.log").string()), "Scan Line Conversation\nFormat: iYmax, dXmin, d1m\n");
  EXPECT_EQ(ReadAll(active.string()),
            "  0  -    2     0.000    0.000 |   2    10.000    0.000 |\n"
            "  1  -    2     0.000    0.000 |   2    10.000    0.000 |\n"
            "  2  -    2     0.000    0.000 |   2    10.000    0.000 |\n");
}

namespace {

// Inherits the base constructors, so the table comes from a VxPolygon rather than from a vertex
// list as in RecordingScan.
class PolygonScan : public VxScanLine {
 public:
  using VxScanLine::VxScanLine;
  bool Callback_Line() override {
    spans.push_back({m_iCurrentLine, m_dCurrentY, m_dSpanLeft, m_dSpanRight});
    return true;
  }
  std::vector<Span> spans;
};

}  // namespace

TEST(VxScanLine, ScansAPolygon) {
  VxPolygon diamond;
  for (const VxPoint2d& p : std::vector<VxPoint2d>{{0, 0}, {10, 5}, {0, 10}, {-10, 5}})
    diamond.AddPoint(VxPoint(0, p.x, p.y));
  PolygonScan scan(&diamond, 10, 0, 10);
  ASSERT_TRUE(scan.Process());
  ASSERT_EQ(scan.spans.size(), 11u);
  EXPECT_NEAR(scan.spans[5].left, -10.5, 1e-12);
  EXPECT_NEAR(scan.spans[5].right, 10.5, 1e-12);
  EXPECT_FALSE(scan.Process());  // the table is consumed

  VxPolygon empty;
  PolygonScan none(&empty, 10, 0, 10);
  EXPECT_FALSE(none.Process());
  EXPECT_TRUE(none.spans.empty());
  PolygonScan noPolygon(nullptr, 10, 0, 10);
  EXPECT_FALSE(noPolygon.Process());

  // n = 0 is taken as 1: lines at y 0 and 4.
  VxPolygon rect;
  for (const VxPoint2d& p : std::vector<VxPoint2d>{{0, 0}, {6, 0}, {6, 4}, {0, 4}}) rect.AddPoint(VxPoint(0, p.x, p.y));
  PolygonScan single(&rect, 0, 0, 4);
  ASSERT_TRUE(single.Process());
  ASSERT_EQ(single.spans.size(), 2u);
  EXPECT_EQ(single.spans[1].y, 4.0);
}

TEST(VxScanLine, SelfTestReportsOnTheDebugChannel) {
  std::vector<std::string> lines;
  VxSetDebugSink([&lines](const char* text) { lines.push_back(text); });
  SelftestVxScanLine();
  // Detached before the assertions, because a failing ASSERT leaves the function and would leave
  // the sink pointing at a dead vector.
  VxResetDebugSink();

  // Two runs of 1 title, 121 spans and 1 count make 246, plus one separator between them.
  ASSERT_EQ(lines.size(), 247u);
  EXPECT_EQ(lines[0], "Selftest VxScanline, Test 0 Uhrzeigersinn");
  EXPECT_EQ(lines[1], "Scanline iY -1, dy 0.000000, xmin -0.500000, xmax 113.500000");
  EXPECT_EQ(lines[121], "Scanline iY 119, dy 120.000000, xmin -0.500000, xmax 112.500000");
  EXPECT_EQ(lines[122], "#Scanlines called 121");
  EXPECT_EQ(lines[123], "***************************");
  EXPECT_EQ(lines[124], "Selftest VxScanline, Test 1 Gegenuhrzeigersinn");
  EXPECT_EQ(lines[125], "Scanline iY -1, dy 0.000000, xmin -0.500000, xmax 113.500000");
  EXPECT_EQ(lines[246], "#Scanlines called 121");

  VxPointList quad;
  for (const VxPoint2d& p : std::vector<VxPoint2d>{{0, 0}, {0, 119}, {112, 120}, {113, 0}})
    quad.Add(VxPoint(0, p.x, p.y));
  // The constructor itself runs the scan, so the count is ready at once.
  const VxSelftestScanline direct(quad);
  EXPECT_EQ(direct.GetCallCount(), 121);

  VxPointList flat;  // every Y equal: no lines to scan, no crash
  flat.Add(VxPoint(0, 0, 3));
  flat.Add(VxPoint(0, 5, 3));
  EXPECT_EQ(VxSelftestScanline(flat).GetCallCount(), 0);
}
