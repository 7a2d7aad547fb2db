// Planes: distances, projection, angles and intersections; the plane list
// with its active plane and the plane file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFilter.h"
#include "core/base/VxLogger.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPoint.h"

namespace {

// Stores the coefficients as given, without normalizing, so tests can build planes with a long,
// tiny or zero normal.
VxPlane MakePlane(double a, double b, double c, double d, unsigned id = 0, const char* name = "") {
  VxPlane p;
  p.A() = a;
  p.B() = b;
  p.C() = c;
  p.D() = d;
  p.SetId(id);
  p.SetName(name);
  return p;
}

// Divides d by the length of the normal as well, which keeps the plane where it is and makes
// FastDist equal to the true distance. The normal must not be zero.
VxPlane UnitPlane(double a, double b, double c, double d) {
  const double l = std::sqrt(a * a + b * b + c * c);
  return MakePlane(a / l, b / l, c / l, d / l);
}

class DebugCapture {
 public:
  // The sink keeps a pointer to this object, so the object has to stay in place until the
  // destructor has reset the sink.
  DebugCapture() {
    VxSetDebugSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
  std::vector<std::string> lines;
};

// Collects the application log while it lives.
class LogCapture : public VxLogger {
 public:
  // Two registrations form the chain: this logger is added to m_Master, and m_Master becomes the
  // application's master logger. From then on application messages arrive in Log.
  LogCapture() : VxLogger(4) {
    m_Master.SetFormat("$mesg");
    m_Master.AddLogger(this);
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  // Runs before m_Master and lines are destroyed, so the application logger is not left pointing
  // at a dead object.
  ~LogCapture() override { VxApplicationLogger::RegisterMasterLogger(nullptr); }
  // The level is ignored, so messages of every severity that reach this logger are collected.
  int Log(int /*level*/, const char* text) override {
    lines.emplace_back(text);
    return 1;
  }
  std::vector<std::string> lines;

 private:
  VxMasterLogger m_Master;
};

// Falls back to /tmp when TMPDIR is unset or empty. Binary mode keeps line ends such as \r\n
// exactly as given, and the temporary stream closes at the end of its statement, so the file is
// complete when the path is returned. A file of the same name is replaced.
std::string TempFile(const char* name, const std::string& text) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Reads "PLANE { ... }" blocks of a text with AddPlane.
struct PlaneBlocks : LinkHdl {
  VxPlaneList list;
  // Returns 1 whatever AddPlane does; errors are seen through the reader's error count instead.
  int OnPlane(void* o) {
    list.AddPlane(static_cast<VxReaderObject*>(o));
    return 1;
  }
  // The block object has to be registered before DoProcess runs. The return value is the number of
  // read errors, so 0 means that all was accepted, and the planes are left in list.
  int Read(const std::string& text) {
    TextReader reader(text, "planes.txt");
    VxReaderObject plane("PLANE", Link(this, &PlaneBlocks::OnPlane));
    reader.RegisterObject(plane);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
};

}  // namespace

TEST(VxPlane, DefaultAndValidity) {
  VxPlane p;
  EXPECT_EQ(p.GetId(), 0u);
  EXPECT_EQ(p.GetFlag(), 0);
  EXPECT_EQ(p.GetNorm().GetSize(), 3);
  EXPECT_EQ(p.IsValid(), 0);
  VxPoint out(1, 7, 8, 9);
  // A plane without a normal has no foot point; the call returns false and leaves the output as it
  // was.
  EXPECT_FALSE(p.ProjectPoint(&out, VxPoint(2, 1, 2, 3)));
  EXPECT_EQ(out.X, 7);
  // The length of the normal is zero, so the division gives no finite number. Callers have to
  // check IsValid first.
  EXPECT_FALSE(std::isfinite(p.Dist(1, 2, 3)));
  // The square of 1e-300 underflows to 0, so a validity check based on the squared length would
  // wrongly reject this plane.
  EXPECT_EQ(MakePlane(0, 0, 1e-300, 0).IsValid(), 1);

  double a, b, c, d;
  MakePlane(1, 2, 3, 4).Get(&a, &b, &c, &d);
  // Each coefficient gets its own decimal digit, so one comparison checks all four values and
  // their order.
  EXPECT_EQ(a + 10 * b + 100 * c + 1000 * d, 4321);
  VxVector n(1);  // too short: made a 3-element vector
  MakePlane(1, 2, 3, 4).Get(&n, &d);
  ASSERT_EQ(n.GetSize(), 3);
  EXPECT_EQ(n[3], 3);
}

TEST(VxPlane, DistancesAndProjection) {
  // The plane z = 2 with a normal of length 2. For z = 5, FastDist only inserts the point, 2 * 5 -
  // 4 = 6, while Dist also divides by the length and gives 3.
  const VxPlane p = MakePlane(0, 0, 2, -4);
  EXPECT_EQ(p.Dist(0, 0, 5), 3);
  EXPECT_EQ(p.FastDist(0, 0, 5), 6);
  // The first argument of the point is its id; the coordinates are 3, 4, 5.
  EXPECT_EQ(p.Dist(VxPoint(1, 3, 4, 5)), 3);
  EXPECT_EQ(p.FastDist(VxPoint(1, 3, 4, 5)), 6);

  const VxPlane u = UnitPlane(1, -2, 3, 5);
  VxPoint in(7, 3.5, -1.25, 8);
  in.Dx = 42;
  in.SetName("keep");
  VxPoint out(9);
  out.Dx = 11;
  ASSERT_TRUE(u.ProjectPoint(&out, in));
  EXPECT_NEAR(u.FastDist(out), 0.0, 1e-14);
  EXPECT_EQ(out.GetId(), 9u);  // only the coordinates change
  EXPECT_EQ(out.Dx, 11);
  // The foot moved along the normal by the distance.
  EXPECT_NEAR(in.X - out.X, u.A() * u.Dist(in), 1e-14);
  // In place works too.
  ASSERT_TRUE(u.ProjectPoint(&in, in));
  EXPECT_NEAR(u.FastDist(in), 0.0, 1e-14);
}

TEST(VxPlane, MirrorNormalKeepsThePlaneAndWritesToTheDebugChannel) {
  DebugCapture debug;
  VxPlane p = UnitPlane(1, 2, 2, -3);
  const VxPlane copy(p);
  EXPECT_TRUE(p.IsParallel(copy));
  const VxPoint off(1, 4, 5, 6);
  const double before = p.Dist(off);
  p.MirrorNormal();
  // Exactly one line so far: neither IsParallel nor Dist has written to the channel.
  ASSERT_EQ(debug.lines.size(), 1u);
  EXPECT_EQ(debug.lines[0].rfind("Mirror ", 0), 0u) << debug.lines[0];
  // All signs change together, so the distance flips its sign exactly, without rounding. The
  // points on the plane stay on it, as the foot point below shows.
  EXPECT_EQ(p.Dist(off), -before);
  VxPoint foot;
  ASSERT_TRUE(copy.ProjectPoint(&foot, off));
  EXPECT_NEAR(p.Dist(foot), 0.0, 1e-14);
  // The direction of the normal counts: opposite normals enclose the angle pi and are not parallel
  // in this sense.
  EXPECT_FALSE(p.IsParallel(copy));
  EXPECT_NEAR(p.CalcAngle(copy), std::numbers::pi, 1e-12);
}

TEST(VxPlane, AnglesParallelNormalAndPlaneDistance) {
  const VxPlane z1 = MakePlane(0, 0, 1, -1), z3 = MakePlane(0, 0, 1, -3);
  // The distance is signed along the normal of the plane it is called on: from z = 1 to z = 3 it
  // is 2, the other way round -2.
  EXPECT_EQ(z1.Dist(z3), 2);
  EXPECT_EQ(z3.Dist(z1), -2);
  const VxPlane x = MakePlane(1, 0, 0, 0);
  // Planes that are not parallel have no single distance, and the result is 0.
  EXPECT_EQ(z1.Dist(x), 0);
  // Unnormalised normals compare by direction.
  EXPECT_TRUE(MakePlane(0, 0, 5, 1).IsParallel(z1));

  const double tol = VxPlane::ParallelTolerance;
  struct Case {
    double angle;
    bool parallel, normal;
  } cases[] = {
      {0.0, true, false},
      {0.5 * tol, true, false},
      {2.0 * tol, false, false},
      {std::numbers::pi / 4, false, false},
      {std::numbers::pi / 2, false, true},
      {std::numbers::pi / 2 + 0.5 * tol, false, true},
      {std::numbers::pi / 2 - 2.0 * tol, false, false},
      {std::numbers::pi, false, false},
  };
  // The angles stay half a tolerance inside or a whole tolerance outside the limits, so rounding
  // in sine and cosine cannot decide the result.
  for (const Case& c : cases) {
    // Turns the normal away from the z axis within the x-z plane, so the angle to z1 is exactly
    // the one in the table. The 7 only shifts the plane and has no influence on angles.
    const VxPlane tilted = MakePlane(std::sin(c.angle), 0, std::cos(c.angle), 7);
    EXPECT_EQ(z1.IsParallel(tilted), c.parallel) << c.angle;
    EXPECT_EQ(z1.IsNormal(tilted), c.normal) << c.angle;
    EXPECT_NEAR(z1.CalcAngle(tilted), c.angle, 1e-9) << c.angle;
  }
}

TEST(VxPlane, CalcIntersection) {
  struct Case {
    VxPlane p, q;
    double px, py, pz;  // expected point
    double dx, dy, dz;  // expected direction
  } cases[] = {
      // General planes: the point with z = 0.
      {MakePlane(1, 0, 1, -2), MakePlane(0, 1, 1, -3), 2, 3, 0, -1 / std::sqrt(3.0), -1 / std::sqrt(3.0),
       1 / std::sqrt(3.0)},
      // A horizontal line (z = 1 and x = 2): no point with z = 0, so y = 0.
      {MakePlane(0, 0, 1, -1), MakePlane(1, 0, 0, -2), 2, 0, 1, 0, 1, 0},
      // A line along x (z = 1 and y = 3): neither z = 0 nor y = 0, so x = 0.
      {MakePlane(0, 0, 1, -1), MakePlane(0, 1, 0, -3), 0, 3, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    VxVector point, direction;
    // The direction is the normalized cross product of the two normals, with this plane's normal
    // first. In the first case (1, 0, 1) x (0, 1, 1) = (-1, -1, 1), divided by sqrt(3); swapping
    // the planes would reverse it.
    ASSERT_TRUE(c.p.CalcIntersection(point, direction, c.q));
    EXPECT_NEAR(point[1], c.px, 1e-14);
    EXPECT_NEAR(point[2], c.py, 1e-14);
    EXPECT_NEAR(point[3], c.pz, 1e-14);
    EXPECT_NEAR(direction[1], c.dx, 1e-14);
    EXPECT_NEAR(direction[2], c.dy, 1e-14);
    EXPECT_NEAR(direction[3], c.dz, 1e-14);
    // The point lies on both planes.
    EXPECT_NEAR(c.p.FastDist(point[1], point[2], point[3]), 0, 1e-14);
    EXPECT_NEAR(c.q.FastDist(point[1], point[2], point[3]), 0, 1e-14);
  }

  // Parallel planes and opposite normals give no line; outputs unchanged.
  const VxPlane z = MakePlane(0, 0, 1, -1);
  // IsParallel returns false for this pair although the planes never meet, so CalcIntersection
  // cannot rely on IsParallel alone to refuse it.
  VxPlane flipped = MakePlane(0, 0, -1, 5);
  VxVector point(9, 9, 9), direction(8, 8, 8);
  EXPECT_FALSE(z.CalcIntersection(point, direction, MakePlane(0, 0, 2, 4)));
  EXPECT_FALSE(z.IsParallel(flipped));
  EXPECT_FALSE(z.CalcIntersection(point, direction, flipped));
  // A default plane has a zero normal, which leaves no direction for a line.
  EXPECT_FALSE(z.CalcIntersection(point, direction, VxPlane()));
  EXPECT_EQ(point[1], 9);
  EXPECT_EQ(direction[1], 8);
}

TEST(VxPlane, CalcPlaneVectorForSip) {
  struct Case {
    double a, b, c, d, x, y, z;
  } cases[] = {
      {2, 2, 1, -4, 0, 0, 4},    // tie between A and B: the z axis
      {0, 0, 0, 5, 0, 0, 0},     // no normal
      {4, 1, 2, -8, 2, 0, 0},    // A largest
      {1, -4, 2, -8, 0, -2, 0},  // B largest
      {3, 1, 3, 6, 0, 0, -2},    // tie between A and C: C
      {1, 3, 3, 6, 0, 0, -2},    // tie between B and C: C
  };
  for (const Case& c : cases) {
    // The result is the point where the plane crosses one coordinate axis. The axis of the
    // strictly largest coefficient by magnitude is taken, and ties go to z: for (1, -4, 2, -8) it
    // is y = 8 / -4 = -2, for (2, 2, 1, -4) it is z = 4 / 1 = 4.
    const VxVector v = MakePlane(c.a, c.b, c.c, c.d).CalcPlaneVectorForSip();
    ASSERT_EQ(v.GetSize(), 3);
    EXPECT_EQ(v[1], c.x);
    EXPECT_EQ(v[2], c.y);
    EXPECT_EQ(v[3], c.z);
  }
}

TEST(VxPlane, CopyFlagsAndNavigation) {
  VxPlaneList list;
  VxPlane* a = list.Add(new VxPlane(MakePlane(0, 0, 1, 0, 1, "a")));
  VxPlane* b = list.Add(new VxPlane(MakePlane(0, 1, 0, 0, 2, "b")));
  VxPlane* c = list.Add(new VxPlane(MakePlane(1, 0, 0, 0, 3, "c")));
  EXPECT_EQ(list.GetActivePlane(), nullptr);
  EXPECT_EQ(list.CountActivePlanes(), 0);

  b->SetFlag(VxPlane::FlagGuiSelect);
  c->SetActive(true);
  a->SetActive(true);
  EXPECT_EQ(list.CountActivePlanes(), 2);
  // The first active plane in list order counts, not the one activated last: c was activated
  // before a, yet a is returned.
  EXPECT_EQ(list.GetActivePlane(), a);
  a->SetActive(false);
  EXPECT_EQ(a->IsActive(), 0);
  EXPECT_EQ(list.GetActivePlane(), c);

  EXPECT_EQ(a->First(VxPlane::FlagGuiSelect), b);
  // First can return the plane it is called on, whereas Next and Previous leave that plane out: c
  // is active itself, but its Next finds nothing.
  EXPECT_EQ(b->First(VxPlane::FlagGuiSelect), b);
  EXPECT_EQ(a->Next(VxPlane::FlagActive), c);
  EXPECT_EQ(c->Next(VxPlane::FlagActive), nullptr);
  EXPECT_EQ(c->Previous(VxPlane::FlagGuiSelect), b);
  EXPECT_EQ(b->Previous(VxPlane::FlagGuiSelect), nullptr);
  EXPECT_EQ(a->Next(), b);

  EXPECT_EQ(IsPlaneFlagGuiSelect(b), 1u);
  EXPECT_EQ(IsPlaneFlagGuiSelect(c), 0u);
  // The filter functions return the flag bit itself, here 2, and not just 0 or 1. A null pointer
  // gives 0, so it needs no check beforehand.
  EXPECT_EQ(IsPlaneFlagGuiCheckActive(c), 2u);
  EXPECT_EQ(IsPlaneFlagGuiCheckActive(nullptr), 0u);
  EXPECT_EQ(IsPlaneFlagGuiSelect(nullptr), 0u);
  VxTestFilter active(&IsPlaneFlagGuiCheckActive);
  EXPECT_NE(active.Test(c), 0u);

  // Assignment copies id, name, flags and values; the links stay.
  VxPlane& target = *a;
  // If the links were copied too, a would take over the end position of c, and the rest of the
  // list could no longer be reached from it.
  target = *c;
  EXPECT_EQ(target.GetId(), 3u);
  EXPECT_EQ(target.GetName(), String("c"));
  EXPECT_EQ(target.IsActive(), VxPlane::FlagActive);
  EXPECT_EQ(target.A(), 1);
  EXPECT_EQ(a->Next(), b);

  // The list copy holds copies in the same order.
  const VxPlaneList copy(list);
  ASSERT_EQ(copy.Count(), 3);
  // A different address shows that the copy has plane objects of its own.
  EXPECT_NE(copy.First(), list.First());
  EXPECT_EQ(copy.Get(1)->GetName(), String("b"));
  VxPlaneList assigned;
  // This plane has to disappear in the assignment; otherwise the count below would be 4.
  assigned.Add(new VxPlane);
  assigned = list;
  EXPECT_EQ(assigned.Count(), 3);
  EXPECT_EQ(assigned.CountActivePlanes(), 2);
}

TEST(VxPlane, WriteReadRoundTrip) {
  VxPlane p = MakePlane(0.1, -2.5e-7, 12345.678901234, -1.0 / 3.0, 17, "Wand \"Nord\"");
  std::ostringstream os;
  os.imbue(std::locale::classic());
  p.Write(os);
  const std::string text = os.str();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // The id takes 5 characters and each number 22. Double quotes inside the name become single
  // ones, because the name itself is enclosed in double quotes and would otherwise end early when
  // read.
  EXPECT_EQ(text,
            "   17 \"Wand 'Nord'\"                   0.1              -2.5e-07       12345.678901234"
            "   -0.3333333333333333");

  PlaneBlocks blocks;
  // The second block gives its coefficients as integers, which must be accepted in place of
  // floating-point numbers.
  EXPECT_EQ(blocks.Read("PLANE { " + text + " }\nPLANE { 3 \"int\" 1 2 3 -4 }\n"), 0);
  ASSERT_EQ(blocks.list.Count(), 2);
  const VxPlane* r = blocks.list.First();
  EXPECT_EQ(r->GetId(), 17u);
  EXPECT_EQ(r->GetName(), String("Wand 'Nord'"));
  EXPECT_EQ(r->A(), 0.1);
  EXPECT_EQ(r->B(), -2.5e-7);
  EXPECT_EQ(r->C(), p.C());
  // The value is written with 16 significant digits, which do not restore every double exactly, so
  // a tolerance is used here. The short literals above do come back exactly.
  EXPECT_NEAR(r->D(), p.D(), 1e-16);
  const VxPlane* i = r->Next();
  EXPECT_EQ(i->A() + i->B() + i->C() + i->D(), 2);
  // The text holds no flags, so a plane that was read starts with none.
  EXPECT_EQ(i->GetFlag(), 0);
}

TEST(VxPlaneList, ReadFile) {
  LogCapture log;
  // Mixes both kinds of line ends, a comment line, a block spread over several lines, and numbers
  // in integer, decimal and exponent form.
  const std::string path = TempFile("two.pln",
                                    "{ 4 \"Boden\" 0 0 1 0.5 }\r\n"
                                    "; a comment\n"
                                    "{\n  2 \"Wand\"\n  1.0 0 0 -3e1\n}\n");
  VxPlaneList list;
  list.Add(new VxPlane(MakePlane(0, 1, 0, 0, 99, "old")));
  EXPECT_EQ(list.ReadFile(String(path.c_str())), 1);
  ASSERT_EQ(list.Count(), 3);  // appended to what was there
  // Get counts from 0, so index 1 is the first plane from the file, after the one already in the
  // list.
  const VxPlane* b = list.Get(1);
  EXPECT_EQ(b->GetId(), 4u);
  EXPECT_EQ(b->GetName(), String("Boden"));
  EXPECT_EQ(b->C(), 1);
  EXPECT_EQ(b->D(), 0.5);
  const VxPlane* w = list.Get(2);
  EXPECT_EQ(w->GetId(), 2u);
  EXPECT_EQ(w->GetName(), String("Wand"));
  EXPECT_EQ(w->D(), -30);
  EXPECT_TRUE(log.lines.empty());

  // The constructor from a file name reads it.
  const VxPlaneList fromFile{String(path.c_str())};
  EXPECT_EQ(fromFile.Count(), 2);
}

// Reading stops at the first error: the broken plane is not added, and neither are intact ones
// after it. Planes read before it remain.
TEST(VxPlaneList, BrokenPlaneFilesKeepWhatWasReadAndLogTheError) {
  struct Case {
    const char* text;
    int planes;
  } cases[] = {
      {"{ 1 \"a\" 0 0 1 0 }\n{ 2 \"b\" 0 x 1 0 }\n{ 3 \"c\" 0 0 1 0 }\n", 1},  // a word for a number
      {"{ 1 \"a\" 0 0 1 0 }\n7 { 2 \"b\" 0 0 1 0 }\n", 1},                     // a number outside a block
      {"{ 1 \"a\" 0 0 1 0 }\n{ 2 \"b\" 0 0", 1},                               // cut off
      {"{ \"a\" 1 0 0 1 0 }\n", 0},                                            // name before id
      {"", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    LogCapture log;
    const std::string path = TempFile(("broken" + std::to_string(n++) + ".pln").c_str(), c.text);
    VxPlaneList list;
    // ReadFile returns 1 even for a broken file, so the return value does not tell success from
    // failure; the log does.
    EXPECT_EQ(list.ReadFile(String(path.c_str())), 1);
    EXPECT_EQ(list.Count(), c.planes) << c.text;
    // For the empty text only the plane count is checked, since no error message is required
    // there.
    if (*c.text) {
      ASSERT_FALSE(log.lines.empty()) << c.text;
      EXPECT_NE(log.lines[0].find("Read Error"), std::string::npos) << log.lines[0];
    }
  }

  LogCapture log;
  VxPlaneList list;
  // A file that cannot be opened also returns 1 and is reported by a single log line containing
  // its name.
  EXPECT_EQ(list.ReadFile(String("/nonexistent/folder/none.pln")), 1);
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("none.pln"), std::string::npos);
}
