// Slots: neutral answers with one log line while empty, exact arguments when
// filled, unique names.

#include "FrameworkTestSupport.h"

#include "gui/common/VxLaunchers.h"

#include <set>
#include <thread>
#include <vector>

using namespace framework_test;

TEST(Launcher, EmptySlotAnswersNeutrallyAndLogsOnce) {
  LogCapture log;
  // The neutral answer is 0 unless the constructor gets another one, as the slot below does with
  // 2.
  VxLauncher<int(int)> zero("TestZero");
  VxLauncher<int(VxProject*)> two("TestTwo", 2);
  VxLauncher<void()> nothing("TestNothing");
  EXPECT_FALSE(zero.IsSet());
  EXPECT_EQ(zero(5), 0);
  EXPECT_EQ(zero(6), 0);
  EXPECT_EQ(two(nullptr), 2);
  nothing();
  // Called twice with one line to show for it: each slot logs its first empty call and is silent
  // afterwards, while the neutral answer comes every time.
  EXPECT_EQ(log.Count("In dieser Version nicht verfügbar: TestZero", 2), 1);
  EXPECT_EQ(log.Count("In dieser Version nicht verfügbar: TestTwo", 2), 1);
  EXPECT_EQ(log.Count("TestNothing", 2), 1);
  EXPECT_EQ(VxLaunch::DlgDoDisplayCameraDistortion.Neutral(), 2);
}

TEST(Launcher, TheLogNamesTheOperationInWordsAndQuestionsStaySilent) {
  // Every slot of the GUI has its words (or is a question).
  for (const std::string& name : VxLauncherBase::AllNames()) {
    // Slots made by tests carry names starting with Test and have no words, so they are left out.
    if (name.rfind("Test", 0) == 0) continue;
    bool known = false;
    VxLauncherBase::DescriptionOf(name.c_str(), known);
    EXPECT_TRUE(known) << name;
  }
  LogCapture log;
  {
    // Slots of the same names, so that the first call logs here.
    VxLauncher<int(VxPhoto*)> rotate("DoDlgRotateDigitalImage");
    VxLauncher<bool()> converter("IsInstrumentConverterInstalled");
    rotate(nullptr);
    EXPECT_FALSE(converter());
  }
  EXPECT_EQ(log.Count("In dieser Version nicht verfügbar: Bild drehen", 2), 1);
  // A slot that only asks a question logs nothing when empty, as a plain no is a full answer to
  // it.
  EXPECT_EQ(log.Count("IsInstrumentConverterInstalled"), 0);
  EXPECT_EQ(log.Count("DoDlgRotateDigitalImage"), 0);
}

TEST(Launcher, FilledSlotGetsTheArguments) {
  LogCapture log;
  VxLauncher<bool(VxProject*, unsigned int, const QString&)> slot("TestFilled");
  VxProject project;
  VxProject* gotProject = nullptr;
  unsigned int gotId = 0;
  QString gotText;
  // The function keeps references to the three locals, so the slot must not be called once they
  // are gone.
  slot.Set([&](VxProject* p, unsigned int id, const QString& text) {
    gotProject = p;
    gotId = id;
    gotText = text;
    return true;
  });
  EXPECT_TRUE(slot.IsSet());
  EXPECT_TRUE(slot(&project, 4711u, QStringLiteral("Bild")));
  EXPECT_EQ(gotProject, &project);
  EXPECT_EQ(gotId, 4711u);
  EXPECT_EQ(gotText, "Bild");
  slot.Reset();
  EXPECT_FALSE(slot(&project, 1u, QString()));
  // The single line comes from the call after Reset; the filled call before it left none.
  EXPECT_EQ(log.Count("TestFilled"), 1);
}

// Four threads make 400 calls on one empty slot. They can arrive at the first call together, so
// the check for the first log line has to hold across threads.
TEST(Launcher, EmptySlotCalledByWorkersLogsOnce) {
  LogCapture log;
  VxLauncher<bool(VxPhoto*)> slot("TestWorkers");
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&slot] {
      for (int n = 0; n < 100; ++n) EXPECT_FALSE(slot(nullptr));
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(log.Count("TestWorkers"), 1);
}

TEST(Launcher, OutArgumentsReachTheCaller) {
  LogCapture log;
  // Starting values other than empty and false make it visible if an empty slot were to clear its
  // out arguments.
  QString hexml = QStringLiteral("unverändert");
  bool continuous = true;
  // Empty: neutral result, the caller's values untouched.
  EXPECT_FALSE(VxLaunch::SelectJobAndGenerateHeXML(QStringLiteral("/daten/job.x01"), hexml));
  EXPECT_EQ(VxLaunch::DoDlgCadSuperimposition(continuous, nullptr), 0);
  EXPECT_EQ(hexml, "unverändert");
  EXPECT_TRUE(continuous);

  VxLaunch::SelectJobAndGenerateHeXML.Set([](const QString& database, QString& out) {
    out = database + QStringLiteral(".xml");
    return true;
  });
  VxLaunch::DoDlgCadSuperimposition.Set([](bool& state, QWidget*) {
    state = !state;
    return 2;
  });
  EXPECT_TRUE(VxLaunch::SelectJobAndGenerateHeXML(QStringLiteral("/daten/job.x01"), hexml));
  EXPECT_EQ(hexml, "/daten/job.x01.xml");
  // The function flips the state it is given, so true becoming false shows that the reference
  // reached the caller's own variable and not a copy.
  EXPECT_EQ(VxLaunch::DoDlgCadSuperimposition(continuous, nullptr), 2);
  EXPECT_FALSE(continuous);
  // Both slots are global, and the first half of this test counts on finding them empty; so may
  // others.
  VxLaunch::SelectJobAndGenerateHeXML.Reset();
  VxLaunch::DoDlgCadSuperimposition.Reset();
}

TEST(Launcher, NamesAreUnique) {
  const std::vector<std::string> names = VxLauncherBase::AllNames();
  // The lower bound keeps the test from passing on an empty or nearly empty list.
  EXPECT_GE(names.size(), 30u);
  const std::set<std::string> unique(names.begin(), names.end());
  // The set merges equal names, so a single duplicate makes it smaller than the list.
  EXPECT_EQ(unique.size(), names.size());
}
