// The test host end to end: a command run by a script, and each failure
// kind it reports at the command boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// Converts a point from user to world coordinates. In acedTrans a short of 1 stands for the user
// system and 0 for the world system, and the 0 after the two buffers marks the value as a point
// rather than a displacement, so the origin's offset is applied.
AcGePoint3d toWorld(const ads_point ucs) {
  resbuf from{}, to{};
  from.restype = to.restype = RTSHORT;
  from.resval.rint = 1;
  to.resval.rint = 0;
  ads_point world;
  acedTrans(ucs, &from, &to, 0, world);
  return {world[0], world[1], world[2]};
}

// Appends the entity to the model space of the working drawing, which owns it from then on, and
// returns its id. With close set to false the entity stays open for write; the open object case
// below needs that.
AcDbObjectId appendToModelSpace(AcDbEntity* entity, bool close = true) {
  AcDbBlockTableRecord* space = nullptr;
  acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  space->appendAcDbEntity(id, entity);
  space->close();
  if (close) entity->close();
  return id;
}

// A test command: the circle through three points.
void circleByThreePoints() {
  static const char* const prompts[] = {"Erster Punkt: ", "Zweiter Punkt: ", "Dritter Punkt: "};
  ads_point p[3];
  // From the second prompt on, the previous point is passed as base point, which draws the rubber
  // band. An answer other than a point ends the command before anything is added to the drawing.
  for (int i = 0; i < 3; ++i)
    if (acedGetPoint(i ? p[i - 1] : nullptr, prompts[i], p[i]) != RTNORM) return;
  const AcGePoint3d a = toWorld(p[0]);
  const AcGeVector3d u = toWorld(p[1]) - a, v = toWorld(p[2]) - a, w = u.crossProduct(v);
  // The centre of the circle through a, a + u and a + v. For 0,0,0, 2,0,0 and 0,2,0, w is (0,0,4),
  // so the sum is (0,8,0) * 4 + (8,0,0) * 4 = (32,32,0). Divided by 2 * 16 this gives (1,1,0), and
  // the distance to a is the square root of 2.
  const AcGePoint3d centre =
      a + (w.crossProduct(u) * v.lengthSqrd() + v.crossProduct(w) * u.lengthSqrd()) / (2 * w.lengthSqrd());
  appendToModelSpace(new AcDbCircle(centre, w.normal(), centre.distanceTo(a)));
}

TEST(TestHostTest, CircleByThreePointsLeavesOneCircleACleanTranscriptAndNothingOpen) {
  cadhost::TestHost t;
  t.AddCommand("Circle3", circleByThreePoints);
  // The first line of the script names the command; the next three answer its prompts in order.
  EXPECT_TRUE(t.Run("Circle3\n0,0,0\n2,0,0\n0,2,0\n"));
  EXPECT_EQ(t.Transcript(), "Befehl: Circle3\nErster Punkt: 0,0,0\nZweiter Punkt: 2,0,0\nDritter Punkt: 0,2,0\n");
  EXPECT_TRUE(t.AllObjectsClosed());
  // Three prompts give two rubber bands, as the first one has no base point.
  EXPECT_EQ(t.GrDrawLog(), (std::vector<std::string>{"rubberband 0,0,0", "rubberband 2,0,0"}));
  {
    // The result lives in a block of its own, so that it is gone before AllObjectsClosed is asked
    // again.
    const auto circle = t.Only<AcDbCircle>();
    ASSERT_TRUE(circle);
    EXPECT_TRUE(circle->center().isEqualTo({1, 1, 0}));
    EXPECT_NEAR(circle->radius(), std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(circle->normal().isEqualTo(AcGeVector3d::kZAxis));
  }
  EXPECT_TRUE(t.AllObjectsClosed());
  EXPECT_NE(t.Dump().find(" CIRCLE "), std::string::npos);
}

TEST(TestHostTest, TheKeyStoreLivesInATemporaryFolderForTheHostsLife) {
  const char* before = std::getenv("VEXA_REGISTRY_DIR");
  // The value is copied because a later change of the environment may invalidate the pointer from
  // getenv. An unset variable is kept as an empty string, and the comparison at the end treats it
  // alike.
  const std::string saved = before ? before : "";
  std::string folder;
  {
    cadhost::TestHost t;
    folder = t.RegistryFolder();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_STREQ(std::getenv("VEXA_REGISTRY_DIR"), folder.c_str());
    // A second host cannot start; the first one's key store stays chosen.
    EXPECT_THROW(cadhost::TestHost second, std::logic_error);
    EXPECT_STREQ(std::getenv("VEXA_REGISTRY_DIR"), folder.c_str());
  }
  // The host is gone here: its folder must be deleted and the variable must have its earlier value
  // again.
  EXPECT_FALSE(std::filesystem::exists(folder));
  const char* after = std::getenv("VEXA_REGISTRY_DIR");
  EXPECT_EQ(after ? after : "", saved);
}

TEST(TestHostTest, CommandNamesIgnoreCaseAndTheGlobalPrefixAndTypedTextRunsThemToo) {
  cadhost::TestHost t;
  int runs = 0;
  t.AddCommand("VxPlumb", [&] { ++runs; });
  EXPECT_TRUE(t.Run("vxplumb\n_VXPLUMB\n"));
  // No command is running, so the sent text starts the command at once; the trailing space ends
  // the name like an enter. With the two script lines this makes three runs.
  acDocManager->sendStringToExecute(acDocManager->curDocument(), "VxPlumb ");
  EXPECT_EQ(runs, 3);
}

// Text sent while a command runs waits: its prompts take it, and a command
// name in it runs only after the running command has ended.
TEST(TestHostTest, NothingRunsACommandFromInsideAnothersPrompt) {
  cadhost::TestHost t;
  std::vector<std::string> order;
  t.AddCommand("Second", [&] { order.push_back("Second"); });
  t.AddCommand("First", [&] {
    order.push_back("First begins");
    // "_Top" is taken by the prompt below. "Second" is also a command name, but it has to wait
    // until First has returned.
    acDocManager->sendStringToExecute(acDocManager->curDocument(), "_Top Second ");
    // The names after the lone underscore are the global ones, so "_Top" selects the keyword shown
    // locally as "Oben".
    acedInitGet(0, "Oben _ Top");
    ads_point p;
    EXPECT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTKWORD);
    order.push_back("First ends");
  });
  EXPECT_TRUE(t.Run("First\n"));
  EXPECT_EQ(order, (std::vector<std::string>{"First begins", "First ends", "Second"}));
}

// A modeless dialog's close button cancels the running command with two
// escape characters; the second one meets no prompt and does nothing.
TEST(TestHostTest, TwoEscapeCharactersCancelTheRunningPrompt) {
  cadhost::TestHost t;
  int rc = 0;
  t.AddCommand("Measure", [&] {
    // The characters are sent before the prompt exists, so they wait and the first one cancels the
    // prompt as soon as it asks.
    acDocManager->sendStringToExecute(acDocManager->curDocument(), "\x1b\x1b");
    ads_point p;
    rc = acedGetPoint(nullptr, "Punkt: ", p);
  });
  EXPECT_TRUE(t.Run("Measure\n"));
  EXPECT_EQ(rc, RTCAN);
  // One cancel appears in the transcript although two characters were sent.
  EXPECT_EQ(t.Transcript(), "Befehl: Measure\nPunkt: @esc\n*Abbruch*\n");
}

// One row of the failure table: a command, the script that runs it and the failure expected. The
// failure text is compared as a prefix, so further details after it do not matter.
struct FailureCase {
  const char* name;
  std::function<void()> command;
  const char* script;
  const char* failure;  // the start of the one failure
};

TEST(TestHostTest, EachFailureKindFailsTheRun) {
  // In the open object case the point has handle 20, the first free one in a new drawing. The
  // leftover cases give more input than the command asks for: "4,5,6" after its single prompt, or
  // a blank line, which counts as an enter and is reported as an empty token.
  const FailureCase cases[] = {
      {"exception", [] { throw std::runtime_error("kaputt"); }, "Cmd\n", "[EXCEPTION] Cmd: kaputt"},
      {"open object", [] { appendToModelSpace(new AcDbPoint(AcGePoint3d(1, 2, 3)), false); }, "Cmd\n",
       "[OPEN] 20 AcDbPoint kForWrite"},
      {"script exhausted",
       [] {
         ads_point p;
         EXPECT_EQ(acedGetPoint(nullptr, "Lotpunkt: ", p), RTCAN);
       },
       "Cmd\n", "[SCRIPT] script exhausted at prompt \"Lotpunkt: \""},
      {"token left over",
       [] {
         ads_point p;
         EXPECT_EQ(acedGetPoint(nullptr, "Lotpunkt: ", p), RTNORM);
       },
       "Cmd\n1,2,3\n4,5,6\n", "token left over: \"4,5,6\""},
      {"enter left over", [] {}, "Cmd\n\n", "token left over: \"\""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host in each round gives each case an empty drawing and no earlier failures. It must
    // end with the round, since a second host cannot start while one lives.
    cadhost::TestHost t;
    std::vector<std::string> failures;
    // The sink collects the failures, so that the expected one can be examined here.
    t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
    t.AddCommand("Cmd", c.command);
    EXPECT_FALSE(t.Run(c.script));
    // Exactly one failure: a single mistake must not bring others after it.
    ASSERT_EQ(failures.size(), 1u) << t.Transcript();
    // rfind with position 0 looks at the start of the string alone, so the result is 0 just when
    // the failure begins with the expected text.
    EXPECT_EQ(failures[0].rfind(c.failure, 0), 0u) << failures[0];
    EXPECT_EQ(t.Failures(), failures);
  }
}

TEST(TestHostDeathTest, ACommandThatNeverEndsOnCancelStopsTheProgram) {
  // The statement runs in a child process, so the stop ends that process and not the test program.
  // The text below is matched against its error output.
  EXPECT_DEATH(
      {
        cadhost::TestHost t;
        t.SetFailureSink(nullptr);
        t.AddCommand("Endless", [] {
          ads_point p;
          // The loop ignores the cancel returned once the input has run out, so it would ask
          // forever if the host did not stop it.
          while (acedGetPoint(nullptr, "Punkt: ", p) != RTNORM) {}
        });
        t.Run("Endless\n");
      },
      "asked 10000 times after its input was exhausted");
}

TEST(TestHostTest, OnlyFailsUnlessThereIsExactlyOne) {
  cadhost::TestHost t;
  std::vector<std::string> failures;
  t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
  t.AddCommand("Points", [] {
    appendToModelSpace(new AcDbPoint(AcGePoint3d(0, 0, 0)));
    appendToModelSpace(new AcDbPoint(AcGePoint3d(1, 0, 0)));
  });
  EXPECT_TRUE(t.Run("Points\n"));
  // Two points and no line: too many and none both count as failures, and both give an empty
  // result. The run itself succeeded before that.
  EXPECT_FALSE(t.Only<AcDbPoint>());
  EXPECT_FALSE(t.Only<AcDbLine>());
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], "expected one AcDbPoint in model space, found 2");
  EXPECT_EQ(t.All<AcDbPoint>().size(), 2u);
}

TEST(TestHostTest, AModuleRegistersItsCommands) {
  cadhost::TestHost t;
  int runs = 0;
  const cadhost::ModuleInfo module{
      "VexaTool",
      {"VexaTool2015.arx"},
      [&](AcRx::AppMsgCode message, void*) {
        // The commands are registered on the init message; other messages are just answered with
        // kRetOK.
        if (message == AcRx::kInitAppMsg) {
          acedRegCmds->addCommand("VEXATOOLS", "VxAlignText", "VxTextAusrichten", ACRX_CMD_MODAL, [&] { ++runs; });
          acedRegCmds->addCommand("VEXATOOLS", "VxPlumb", "VxLot", ACRX_CMD_MODAL, [&] { runs += 10; });
        }
        return AcRx::kRetOK;
      },
      acrxGetApiVersion()};
  EXPECT_TRUE(t.AddModule(module));
  EXPECT_TRUE(t.Run("VxAlignText\nVxPlumb\n"));
  // The commands add 1 and 10, so 11 shows that each ran once; two runs of the first alone would
  // give 2.
  EXPECT_EQ(runs, 11);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(t.ModuleFolder()) / "VexaTool2015.arx"));
}

}  // namespace
