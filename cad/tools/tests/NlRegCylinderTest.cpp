// The cylinder by outside regression: the NLREG script with its data lines
// in the C locale under a German process locale, the clipboard, the
// deviations on a vertical cylinder, the deviation vectors outward and
// inward (none for a point on the axis), and the values kept only by OK.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <clocale>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxAcDbNLRCylinder.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"
#include "platform/registry/CRegistry.h"

using vexatools::CDlgCylinderNLREG;
using vexatools::VxAcDbNLRCylinder;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Loads the plug-in before the test's own lines run. The check is an EXPECT, since the ASSERT
// macros return from their function and cannot stand in a constructor.
struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

void DrawPoints(cadhost::TestHost& t, const std::vector<AcGePoint3d>& points) {
  // The command keeps its own copy of the points, so it does not depend on the caller's vector,
  // which may be a temporary.
  t.AddCommand("Points", [points] {
    AcDbConnector connector(true);
    for (const AcGePoint3d& p : points) connector.AppendToModelSpace(new AcDbPoint(p), true);
  });
  ASSERT_TRUE(t.Run("Points\n"));
}

// Points on the vertical cylinder of radius r around (5, 5), at heights
// from 1 to 4.
std::vector<AcGePoint3d> Vertical(double r) {
  std::vector<AcGePoint3d> points;
  // Six points 60 degrees apart, each 0.6 higher than the one before: with r = 1 they start at (6,
  // 5, 1), and the last one has the height 1 + 0.6 * 5 = 4.
  for (int i = 0; i < 6; ++i) {
    const double a = i * kPi / 3;
    points.emplace_back(5 + r * std::cos(a), 5 + r * std::sin(a), 1 + 0.6 * i);
  }
  return points;
}

// The first dialog closes with result=0, which leads to the selection, and the dialog then opens
// again. Each test appends the line that answers this second dialog.
const std::string kSelect = "VxtTest5\n@dialog CDlgCylinderNLREG result=0\n@select all\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Line {
  AcGePoint3d start, end;
};

// Start and end are copied out of the opened entities. The tests pick lines by index: deviation
// vectors come first if there are any, then the axis, then the cross lines.
std::vector<Line> Lines(cadhost::TestHost& t) {
  std::vector<Line> lines;
  for (const AcDbObjectId id : t.All<AcDbLine>()) {
    const cadhost::ReadOpened<AcDbLine> line(id);
    lines.push_back({line->startPoint(), line->endPoint()});
  }
  return lines;
}

// Restores the process locale.
class GermanLocale {
 public:
  // A null locale only asks for the current name. It is copied into a string, because the next
  // setlocale may overwrite the buffer behind the pointer. If the German locale is missing, m_Set
  // stays null and nothing has changed.
  GermanLocale() : m_Previous(std::setlocale(LC_ALL, nullptr)) { m_Set = std::setlocale(LC_ALL, "de_DE.utf8"); }
  ~GermanLocale() { std::setlocale(LC_ALL, m_Previous.c_str()); }
  bool IsSet() const { return m_Set != nullptr; }

 private:
  std::string m_Previous;
  const char* m_Set = nullptr;
};

}  // namespace

TEST(NlRegCylinder, ScriptUnderAGermanLocaleThroughTheClipboardSeam) {
  Tools tools;
  DrawPoints(tools.t, {{1.5, -2.25, 3.125}, {2600000.123456, 1200000.5, -7}, {0, 0.0000004, 1e-7}});
  const GermanLocale german;
  if (!german.IsSet()) GTEST_SKIP() << "no German locale on this machine";
  char decimal[8];
  std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
  // Proves that the decimal comma is in force; without it, a script written with the process
  // locale would pass as well.
  ASSERT_STREQ(decimal, "0,5");
  std::vector<std::string> copied;
  // The replacement refers to the local vector, so the previous function, which this call returns,
  // is put back after the run. Returning true reports a successful copy.
  const vexatools::VxClipboardFn previous =
      vexatools::SetNlRegClipboard([&](const std::string& text) { return copied.push_back(text), true; });
  ASSERT_TRUE(tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG copy=1\n"));
  vexatools::SetNlRegClipboard(previous);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0], ReadFile(TOOLS_TEST_DATA "/nlreg/script.txt"));
  // A clipboard that cannot be opened: the message, and the dialog stays.
  vexatools::SetNlRegClipboard([](const std::string&) { return false; });
  ASSERT_TRUE(tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG copy=1 R=2\n@esc\n"));
  vexatools::SetNlRegClipboard(previous);
  EXPECT_NE(tools.t.Transcript().find("Kann Zwischenablage nicht öffnen"), std::string::npos);
}

TEST(NlRegCylinder, TheDefaultClipboardIsTheApplications) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no GUI application";
  Tools tools;
  DrawPoints(tools.t, {{1, 2, 3}});
  // Emptied first, so that text from an earlier test cannot satisfy the checks.
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG copy=1\n"));
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(text.startsWith("/*\n * Einen Zylinder in eine 3D Punktwolke einbetten\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("    Data;\n1.000000 2.000000 3.000000\n")) << text.toStdString();
}

TEST(NlRegCylinder, VerticalCylinderHasNoDeviationsAndItsAxisSpansThePoints) {
  Tools tools;
  DrawPoints(tools.t, Vertical(1.0));
  ASSERT_TRUE(tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG R=1 X0=5 Y0=5 Vx=0 Vy=0 calc=1 result=1\n"));
  // The deviations were shown before OK; the dialog's dx reads them.
  bool checked = false;
  tools.t.AddCommand("Check", [&] {
    VxAcDbNLRCylinder cylinder;
    // The new cylinder starts from the values kept by the OK above, R = 1 and a vertical axis
    // through (5, 5). The first point lies 1 from the axis, a deviation of 0; the second lies 2
    // from it, a deviation of 1.
    cylinder.m_Points.Add(new VxPoint(0, 6, 5, 0));
    cylinder.m_Points.Add(new VxPoint(0, 5, 7, 2));
    CDlgCylinderNLREG model(&cylinder);
    ASSERT_TRUE(model.setField("calc", ""));
    EXPECT_EQ(model.field("dx"), "0.0000 1.0000");
    checked = true;
  });
  ASSERT_TRUE(tools.t.Run("Check\n"));
  // An ASSERT inside the lambda leaves only the lambda, so the flag tells whether the command ran
  // to its end.
  EXPECT_TRUE(checked);
  const std::vector<Line> lines = Lines(tools.t);
  // The axis and four cross lines, no vectors.
  ASSERT_EQ(lines.size(), 5u);
  const Line& axis = lines[0];
  EXPECT_NEAR(std::min(axis.start.z, axis.end.z), 1.0, 1e-12);
  EXPECT_NEAR(std::max(axis.start.z, axis.end.z), 4.0, 1e-12);
  EXPECT_NEAR(axis.start.x, 5, 1e-12);
  EXPECT_NEAR(axis.start.y, 5, 1e-12);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i].start.distanceTo(lines[i].end), 2.0, 1e-12);
  const auto mesh = tools.t.Only<AcDbPolygonMesh>();
  ASSERT_TRUE(mesh);
  for (const AcGePoint3d& v : mesh->vertexPositions()) {
    EXPECT_NEAR(std::hypot(v.x - 5, v.y - 5), 1.0, 1e-9);
    EXPECT_GE(v.z, 1 - 1e-9);
    EXPECT_LE(v.z, 4 + 1e-9);
  }
  EXPECT_NE(tools.t.Transcript().find("(5.00, 5.00, 4.00) (5.00, 5.00, 1.00) - 3.00"), std::string::npos)
      << tools.t.Transcript();
}

TEST(NlRegCylinder, DeviationVectorsPointOutwardAndInward) {
  Tools tools;
  // 0.01 outside, 0.01 inside and one on the axis.
  DrawPoints(tools.t, {{6.01, 5, 1}, {5, 4.01, 2}, {5, 5, 3}});
  // With the scale 100 a deviation of 0.01 gives a vector of length 1. The vector from x = 6.01
  // leads away from the axis to 7.01; the point at y = 4.01 lies inside, 0.99 from the axis, and
  // its vector leads inward to 5.01.
  ASSERT_TRUE(
      tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG R=1 X0=5 Y0=5 Vx=0 Vy=0 vectors=1 vectorScale=100 result=1\n"));
  const std::vector<Line> lines = Lines(tools.t);
  // Two vectors (the point on the axis has none), the axis and four crosses.
  ASSERT_EQ(lines.size(), 7u);
  const Line& outward = lines[0];
  const Line& inward = lines[1];
  EXPECT_TRUE(outward.start.isEqualTo({6.01, 5, 1}));
  EXPECT_NEAR(outward.end.x, 7.01, 1e-9);
  EXPECT_NEAR(outward.end.y, 5, 1e-9);
  EXPECT_TRUE(inward.start.isEqualTo({5, 4.01, 2}));
  EXPECT_NEAR(inward.end.x, 5, 1e-9);
  EXPECT_NEAR(inward.end.y, 5.01, 1e-9);
  // The point on the axis has no radial direction; dividing by its zero distance would put values
  // that are not finite into a line.
  for (const Line& line : lines)
    for (const AcGePoint3d& p : {line.start, line.end})
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(NlRegCylinder, OnlyOkKeepsTheValues) {
  Tools tools;
  DrawPoints(tools.t, Vertical(2.0));
  const CRegistry registry(HKEY_CURRENT_USER);
  // Values kept by an earlier test of this process go first.
  registry.DeleteKey("NlRegCylinder");
  std::string text;
  // result=2 closes the dialog without OK: LoadKey then returns 0, as the value is not there, and
  // no line is drawn.
  ASSERT_TRUE(tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG R=2 X0=5 Y0=5 Vx=0.25 Vy=-0.5 result=2\n"));
  EXPECT_EQ(registry.LoadKey("NlRegCylinder", "R", text), 0);
  EXPECT_TRUE(Lines(tools.t).empty());
  ASSERT_TRUE(tools.t.Run(kSelect + "@dialog CDlgCylinderNLREG R=2 X0=5 Y0=5 Vx=0.25 Vy=-0.5 vectors=1 vectorScale=2.5 "
                                    "result=1\n"));
  // The last two names differ from the dialog's fields vectors and vectorScale. The numbers are
  // kept as text with a decimal point and no trailing zeros.
  const std::pair<const char*, const char*> values[] = {
      {"R", "2"}, {"X0", "5"}, {"Y0", "5"}, {"Vx", "0.25"}, {"Vy", "-0.5"}, {"Vector", "1"}, {"VectorScale", "2.5"}};
  for (const auto& [name, value] : values) {
    ASSERT_NE(registry.LoadKey("NlRegCylinder", name, text), 0) << name;
    EXPECT_EQ(text, value) << name;
  }
  // The next run starts from them.
  bool checked = false;
  tools.t.AddCommand("Check", [&] {
    VxAcDbNLRCylinder cylinder;
    EXPECT_EQ(cylinder.m_R, 2);
    EXPECT_EQ(cylinder.m_Vy, -0.5);
    EXPECT_EQ(cylinder.m_DrawVectors, 1);
    EXPECT_EQ(cylinder.m_VectorScale, 2.5);
    checked = true;
  });
  ASSERT_TRUE(tools.t.Run("Check\n"));
  EXPECT_TRUE(checked);
}
