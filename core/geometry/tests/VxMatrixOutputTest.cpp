// Text and debug output of matrices, vectors and the centroid accumulator.
#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPoint3d.h"

namespace {

// Collects the texts sent to the debug channel while it lives.
class DebugCapture {
 public:
  DebugCapture() {
    VxSetDebugSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
  std::vector<std::string> lines;
};

// Right-aligns s by putting width - s.size() blanks in front of it. s must not be longer than
// width, because the unsigned difference would wrap to a huge count.
std::string Pad(const std::string& s, std::size_t width) { return std::string(width - s.size(), ' ') + s; }

}  // namespace

TEST(VxMatrixOutput, WriteLayout) {
  const double v[] = {1, -0.5, 0.1, 3e-20};
  const VxMatrix m(v, 2, 2);
  std::ostringstream os;
  os.imbue(std::locale::classic());
  // With three digits 0.1 would print as 0.1, so the 17 digits expected below show that Write uses
  // a precision of its own.
  os.precision(3);
  m.Write(os);
  // The dimensions fill fields of width 5; each element follows a blank in a field of width 24. No
  // line break comes after the last row.
  const std::string expected = "    2    2\n " + Pad("1", 24) + " " + Pad("-0.5", 24) + "\n " +
                               Pad("0.10000000000000001", 24) + " " + Pad("3.0000000000000003e-20", 24);
  EXPECT_EQ(os.str(), expected);
  EXPECT_EQ(os.precision(), 3);  // the caller's precision is restored

  std::ostringstream vs;
  VxVector(1, 2, 0.25).Write(vs);
  EXPECT_EQ(vs.str(), "    3 " + Pad("1", 24) + " " + Pad("2", 24) + " " + Pad("0.25", 24));

  // Inside a block every row line is indented.
  std::ostringstream bs;
  bs << VxBeginBlockNL;
  VxMatrix(1, 1).Write(bs);
  bs << VxEndBlockNL;
  // Four blanks of indentation come before the dimension line and the row line; the fifth blank of
  // the row line is the element separator.
  EXPECT_EQ(bs.str(), "{\n        1    1\n     " + Pad("0", 24) + "\n}");
}

TEST(VxMatrixOutput, DebugLines) {
  DebugCapture capture;
  VxVector two(2);
  two[1] = 1;
  two[2] = 2;
  two.DbgPrintf("v");
  two.DbgPrintf(nullptr);
  ASSERT_EQ(capture.lines.size(), 2u);
  // The number in parentheses is the length, sqrt(1 + 4).
  EXPECT_EQ(capture.lines[0], "v 1.0000000   2.0000000    (2.2360680)");
  EXPECT_EQ(capture.lines[1], "1.0000000   2.0000000    (2.2360680)");

  capture.lines.clear();
  const double v[] = {1, -2.5, 0, 100};
  VxMatrix(v, 2, 2).DbgPrintf("Transformation %d", 7);
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_EQ(capture.lines[0], "Transformation 7");
  EXPECT_EQ(capture.lines[1], "  1.0000000  -2.5000000 ");
  EXPECT_EQ(capture.lines[2], "  0.0000000 100.0000000 ");

  capture.lines.clear();
  VxCenterPoint3d c;
  c.Add(1, 2, 3);
  c.DbgPrintf("after %s", "add");
  // The format is not empty here, only the formatted result is, so the check for an empty message
  // has to come after formatting.
  c.DbgPrintf("%s", "");
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_EQ(capture.lines[0], "after add");
  EXPECT_EQ(capture.lines[1], "m_iCount: 1, m_x 1.000000, m_y 2.000000, m_z 3.000000");
  EXPECT_EQ(capture.lines[2], capture.lines[1]);  // an empty message sends nothing
}
