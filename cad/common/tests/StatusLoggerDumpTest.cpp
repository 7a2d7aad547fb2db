// Status texts and their printer, the command-line log sink and its
// registration, the result-buffer dumps and the model-space dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "cad/common/AcDbResbufDump.h"
#include "cad/common/AcadErrorStatus.h"
#include "cad/common/AutoCadLogger.h"
#include "cad/common/tests/CadCommonTestSupport.h"

using cadcommontest::Printed;

TEST(AcadErrorStatus, PrinterPrintsFailuresAndNamesUnknownCodesApart) {
  cadhost::TestHost t;
  Printed printed(t);
  struct Case {
    // line is the complete expected output. One that starts with a minus sign is only the expected
    // ending.
    int code;
    const char* context;
    bool always;
    const char* line;
  };
  // Code 0 prints nothing unless always is set. The context follows after a colon, and with a null
  // context the colon is left out too. An unknown code is still printed with its number.
  const Case cases[] = {
      {0, "Ort", false, ""},
      {0, "Ort", true, "AutoCAD ERROR: 0 - Acad::eOk : Ort\n"},
      {22, nullptr, false, "AutoCAD ERROR: 22 - Acad::eKeyNotFound\n"},
      {124, "AcDbXRecordManager::Create", false,
       "AutoCAD ERROR: 124 - Acad::eNoDatabase : AcDbXRecordManager::Create\n"},
      {Acad::eWasErased, nullptr, false, "- Acad::eWasErased\n"},
      {424242, nullptr, false, "AutoCAD ERROR: 424242 - Unknown Acad Error\n"},
  };
  for (const Case& c : cases) {
    // The printer hands the code back, so a caller can print and return a status in one
    // expression.
    EXPECT_EQ(AcadPrintErrorStatus(c.code, c.context, c.always), c.code);
    const std::string line = printed.take();
    // The number of eWasErased is not fixed in the table above, so for that case only the text
    // after the number is compared.
    if (*c.line == '-')
      EXPECT_TRUE(line.ends_with(c.line)) << line;
    else
      EXPECT_EQ(line, c.line);
  }
  // The bare lookup says "Unknown Error" where the printer says "Unknown Acad Error"; the two
  // texts differ and must not be merged.
  EXPECT_STREQ(AcadErrorStatusText(424242), "Unknown Error");
  // The tabs are part of the stored text.
  EXPECT_STREQ(AcadErrorStatusText(20048), "Acad::eInetInternetError \t\t\tall other error codes");
  EXPECT_STREQ(AcadErrorStatusText(20052), "Acad::eAlreadyInactive");
  EXPECT_STREQ(AcadErrorStatusText(Acad::eOnLockedLayer), "Acad::eOnLockedLayer");
}

TEST(AcadErrorStatus, TableHoldsEveryHostStatusOnceInAscendingOrder) {
  int count = 0;
  const AcadErrorStatusRow* rows = AcadErrorStatusTable(count);
  // Strictly ascending codes also rule out duplicates, so one loop checks both the order and the
  // uniqueness.
  for (int i = 1; i < count; ++i) EXPECT_LT(rows[i - 1].code, rows[i].code);
  int hostCount = 0;
  const Acad::ErrorStatusEntry* host = Acad::errorStatusTable(hostCount);
  // Each host status must be found under its own code, with the host's name behind the prefix. A
  // status added to the host but not to the table fails here.
  for (int i = 0; i < hostCount; ++i)
    EXPECT_EQ(AcadErrorStatusText(host[i].code), "Acad::" + std::string(host[i].name));
  EXPECT_EQ(count, hostCount + 3);  // 20000, 20048 and 20052 besides the host's own
}

TEST(AutoCadLogger, LinesReachTheCommandLineAndTheOldMasterComesBack) {
  cadhost::TestHost t;
  Printed printed(t);
  AutoCadLogger sink;
  EXPECT_EQ(sink.GetLevel(), 3);
  // A null text still prints a line with the sink's default wording.
  EXPECT_EQ(sink.Log(1, nullptr), 0);
  EXPECT_EQ(printed.take(), "\nVEXAMETRIC Information\n");

  VxMasterLogger before;
  // Registering a master first gives the registration below something to remember and to put back.
  VxApplicationLogger::RegisterMasterLogger(&before);
  {
    // The text takes the place of $mesg in the format, so "Punkte gelesen" becomes "VEXAMETRIC 10
    // Punkte gelesen" on a line of its own.
    AutoCadLoggerRegistration registration("VEXAMETRIC 10 $mesg");
    EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &registration.Master());
    EXPECT_EQ(registration.Previous(), &before);
    // The level limit is 3: a message of level 3 is shown, one of level 4 is dropped.
    VxApplicationLogger::LogText(3, "Punkte gelesen");
    VxApplicationLogger::LogText(4, "nicht gezeigt");
    EXPECT_EQ(printed.take(), "\nVEXAMETRIC 10 Punkte gelesen\n");
  }
  // The registration went out of scope at the brace above, and its destructor put the old master
  // back.
  EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &before);
  // The restored master has no connection to the command line, so this text must not appear there.
  VxApplicationLogger::LogText(1, "danach");
  EXPECT_EQ(printed.take(), "");
  // before is a local object, so it has to be unregistered before it is destroyed.
  VxApplicationLogger::RegisterMasterLogger(nullptr);
}

// Two modules, each with its registration, unloaded in either order: the
// master that comes back is never one that has gone.
TEST(AutoCadLogger, RegistrationsOfTwoModulesGoInAnyOrder) {
  cadhost::TestHost t;
  VxMasterLogger before;
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst);
    VxApplicationLogger::RegisterMasterLogger(&before);
    auto first = std::make_unique<AutoCadLoggerRegistration>();
    auto second = std::make_unique<AutoCadLoggerRegistration>();
    EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &second->Master());
    // The harder order: first goes while second is on top. second stays the master, but its
    // previous one must now be before, since the master of first no longer exists.
    if (firstGoesFirst) {
      first.reset();
      EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &second->Master());
      EXPECT_EQ(second->Previous(), &before);
      second.reset();
    } else {
      // The plain stack order: removing second brings back first, and removing first brings back
      // before.
      second.reset();
      EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &first->Master());
      first.reset();
    }
    EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), &before);
  }
  VxApplicationLogger::RegisterMasterLogger(nullptr);
}

namespace {

// A two-buffer chain with a point (10) and a text (8), which covers both the three-number and the
// quoted form. The caller releases it.
resbuf* pointAndLayer() {
  resbuf* point = acutNewRb(10);
  point->resval.rpoint[0] = 1;
  point->resval.rpoint[1] = 2.5;
  point->resval.rpoint[2] = -3.25;
  point->rbnext = cadcommontest::textBuffer(8, "Mauer");
  return point;
}

}  // namespace

TEST(ResbufDump, ChainOnTheCommandLine) {
  cadhost::TestHost t;
  Printed printed(t);
  resbuf* chain = pointAndLayer();
  EXPECT_EQ(AcDbPrintResbufChain(chain, "Kette"), 1);
  // Title, one line for each buffer with coordinates to three decimals, then an empty line to end
  // the chain.
  EXPECT_EQ(printed.take(), "Kette\n(10 . 1.000 2.500 -3.250)\n(8 . \"Mauer\")\n\n");
  // Without a title and without a chain, a fixed line is printed that says the pointer is NULL.
  AcDbPrintResbufChain(nullptr);
  EXPECT_EQ(printed.take(), "const resbuf *eb = NULL\n\n");
  acutRelRb(chain);
}

TEST(ResbufDump, OneLinePerTypeCode) {
  struct Case {
    int type;
    const char* line;
  };
  // The printed form follows the type code alone. RTPOINT gives "Unknown type" although group 10
  // prints its coordinates in the chain test above.
  const Case cases[] = {
      {1, "(1 . \"Tür\")\n"},
      {1000, "(1000 . \"Tür\")\n"},
      {RTSTR, "(5005 . \"Tür\")\n"},
      {40, "(40 . 0.125)\n"},
      {RTREAL, "(5001 . 0.125)\n"},
      {62, "(62 . 6)\n"},
      {RTSHORT, "(5003 . 6)\n"},
      {90, "(90 . 100000)\n"},
      {1002, "(1002 . Unknown type)\n"},
      {RTPOINT, "(5002 . Unknown type)\n"},
      {-3, "(-3 . Unknown type)\n"},
      {5010, "(5010 . Unknown type)\n"},
      {RTNONE, "(5000 . Unknown type)\n"},
  };
  for (const Case& c : cases) {
    resbuf rb{};
    rb.restype = static_cast<short>(c.type);
    char text[] = "Tür";
    // resval is a union, so only the member that the type code selects may be set. The types with
    // no form of their own get an integer that must not show up in the line.
    if (c.type == 1 || c.type == 1000 || c.type == RTSTR)
      rb.resval.rstring = text;
    else if (c.type == 40 || c.type == RTREAL)
      rb.resval.rreal = 0.125;
    else if (c.type == 90)
      rb.resval.rlong = 100000;
    else
      rb.resval.rint = 6;
    std::string line;
    EXPECT_EQ(AcDbFormatResbuf(line, &rb), c.type);
    EXPECT_EQ(line, c.line) << c.type;
  }
  resbuf name{};
  name.restype = -1;
  // The 7 lies in the upper 32 bits and the 2a in the lower ones. Only the lower half appears, in
  // hexadecimal and padded on the left.
  name.resval.rlname[0] = (Adesk::Int64{7} << 32) | 0x2a;
  std::string line;
  AcDbFormatResbuf(line, &name);
  EXPECT_EQ(line, "(-1 . <Entity name:       2a>)\n");
  // A null buffer empties the string, which still held the entity name, and reports RTNONE.
  EXPECT_EQ(AcDbFormatResbuf(line, nullptr), RTNONE);
  EXPECT_EQ(line, "");
}

TEST(ResbufDump, FileDumpAppendsUtf8AndRefusesAFileItCannotOpen) {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/resbuf-dump.txt";
  // The dump appends, so a file left by an earlier run would spoil the comparison.
  std::remove(path.c_str());
  resbuf* chain = pointAndLayer();
  EXPECT_EQ(AcDbWriteResbufChain(chain, path.c_str(), "Erste"), 1);
  // The second call adds to the same file. With a null chain it writes the title, the NULL line
  // and the empty line.
  EXPECT_EQ(AcDbWriteResbufChain(nullptr, path.c_str(), "Größe"), 1);
  acutRelRb(chain);
  // Opened as binary so that the UTF-8 bytes and line ends are compared exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Erste\n(10 . 1.000 2.500 -3.250)\n(8 . \"Mauer\")\n\nGröße\nep = NULL\n\n");
  // The folder does not exist, so the file cannot be opened, and the result is -1 instead of 1.
  EXPECT_EQ(AcDbWriteResbufChain(nullptr, "/no/such/folder/dump.txt"), -1);
  std::remove(path.c_str());
}

TEST(ModelSpaceDump, EntityOnALockedLayerCannotBeOpenedForWrite) {
  cadhost::TestHost t;
  cadcommontest::addLayer("Gesperrt", false, false, true);
  AcDbLine* free = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // From here on the database owns the line; free and locked are not deleted in this test.
  const AcDbObjectId freeId = cadcommontest::appendToModelSpace(free);
  AcDbLine* locked = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
  locked->setLayer("Gesperrt");
  const AcDbObjectId lockedId = cadcommontest::appendToModelSpace(locked);
  // The dump runs as a command of the host, hence the echoed "Befehl: Zeigen" before its output.
  t.AddCommand("Zeigen", AcDbDumpModelSpace);
  Printed printed(t);
  EXPECT_TRUE(t.Run("Zeigen\n"));
  char handles[2][24];
  freeId.handle().getIntoAsciiBuffer(handles[0], 24);
  lockedId.handle().getIntoAsciiBuffer(handles[1], 24);
  char expected[512];
  // Ids and handles differ between runs, so the expected text is built from the real ones. The
  // class name is padded to 15 characters, and the last number is 1 if the entity could be opened
  // for writing, 0 for the one on the locked layer.
  std::snprintf(expected, sizeof expected,
                "Befehl: Zeigen\n"
                "Object Id %lx, handle %s, class %-15s AcDb::kForWrite: 1\n"
                "Object Id %lx, handle %s, class %-15s AcDb::kForWrite: 0\n",
                static_cast<unsigned long>(freeId.asOldId()), handles[0], "AcDbLine",
                static_cast<unsigned long>(lockedId.asOldId()), handles[1], "AcDbLine");
  EXPECT_EQ(printed.take(), expected);
  EXPECT_TRUE(t.AllObjectsClosed());
}
