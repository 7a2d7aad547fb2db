// Start and end of the measuring context, the debug trace lines and the help
// file.

#include "FrameworkTestSupport.h"

#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxTabletManagerBase.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QDir>
#include <QFile>

using namespace framework_test;

namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A device that records being stopped and deleted.
class FakeDevice : public VxDigitizer {
 public:
  FakeDevice(VxVirtualDigitizer* owner, int caps, const char* name) : VxDigitizer(owner, caps), m_pName(name) {}
  ~FakeDevice() override { Events().push_back(std::string("delete ") + m_pName); }
  void StopDigitizer() override {
    Events().push_back(std::string("stop ") + m_pName);
    VxDigitizer::StopDigitizer();
  }

 private:
  const char* m_pName;
};

// A tablet manager with one serial tablet in the measuring object; its end
// takes the tablet out of the measuring object, as the reader thread's owner
// does after joining it.
class FakeTabletManager : public VxTabletManagerBase {
 public:
  explicit FakeTabletManager(VxMeasureGUI* measure)
      : m_pMeasure(measure), m_pTablet(new FakeDevice(measure, 0x10004, "tablet")) {}
  ~FakeTabletManager() override {
    Events().push_back("delete manager");
    m_pMeasure->VxVirtualDigitizer::Subtract(m_pTablet);
    delete m_pTablet;
  }

 private:
  VxMeasureGUI* m_pMeasure;
  FakeDevice* m_pTablet;
};

void FillDigitizerFactories() {
  VxLaunch::CreateTabletDigitizerManager.Set(
      [](VxMeasureGUI* measure) -> VxTabletManagerBase* { return new FakeTabletManager(measure); });
  VxLaunch::CreateDigitalDigitizer.Set(
      [](VxMeasureGUI* measure) -> VxDigitizer* { return new FakeDevice(measure, 0xF8, "screen"); });
  VxLaunch::CloseTargetScanner.Set([] { Events().push_back("close scanner"); });
}

using StartEnd = FrameworkTest;

}  // namespace

// Start, End, Start, End: every object is made and deleted once, the tablet
// manager before the measuring object, and every pointer is cleared.
TEST_F(StartEnd, TwoRounds) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Events().clear();
    FillDigitizerFactories();
    EXPECT_EQ(CVexaAppBaseStatic::StartVexametric(), 1);
    VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(VxMeasure::GetInstance(), measure);
    EXPECT_EQ(measure->GetStartFlags(), 1);
    EXPECT_EQ(measure->GetProject(), nullptr);
    ASSERT_NE(CVexaAppBaseStatic::GetDigitalDigitizer(), nullptr);
    EXPECT_NE(CVexaAppBaseStatic::GetTabletDigitizerManager(), nullptr);
    EXPECT_EQ(measure->VxVirtualDigitizer::Count(), 2);
    EXPECT_TRUE(CVexaAppBaseStatic::StartSerialDigitizer());
    EXPECT_TRUE(CVexaAppBaseStatic::IsSerialDigitizerRunning());
    measure->StartDigitizer(8);

    CVexaAppBaseStatic::EndVexametric();
    EXPECT_EQ(Events(), (std::vector<std::string>{"close scanner", "stop tablet", "stop screen", "delete manager",
                                                  "delete tablet", "delete screen"}));
    EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject(), nullptr);
    EXPECT_EQ(CVexaAppBaseStatic::GetDigitalDigitizer(), nullptr);
    EXPECT_EQ(CVexaAppBaseStatic::GetTabletDigitizerManager(), nullptr);
    EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), nullptr);
    EXPECT_EQ(VxMeasure::GetInstance(), nullptr);
    EXPECT_FALSE(CVexaAppBaseStatic::IsSerialDigitizerRunning());
  }
}

TEST_F(StartEnd, EndWithoutStartAndEmptyFactories) {
  Events().clear();
  VxLaunch::CloseTargetScanner.Set([] { Events().push_back("close scanner"); });
  CVexaAppBaseStatic::EndVexametric();
  EXPECT_EQ(Events(), (std::vector<std::string>{"close scanner"}));
  EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject(), nullptr);

  // Without factories of its own the start takes the measurement GUI's
  // on-screen digitizer and tablet manager; with no tablet configured and
  // no one to ask, the serial tablet does not start.
  CVexaAppBaseStatic::StartVexametric();
  EXPECT_NE(CVexaAppBaseStatic::GetMeasureObject(), nullptr);
  ASSERT_NE(CVexaAppBaseStatic::GetDigitalDigitizer(), nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetDigitalDigitizer()->GetId(), 20u);
  EXPECT_NE(CVexaAppBaseStatic::GetTabletDigitizerManager(), nullptr);
  CVexaAppBaseStatic::StartSerialDigitizer();
  EXPECT_FALSE(CVexaAppBaseStatic::IsSerialDigitizerRunning());
  CVexaAppBaseStatic::EndVexametric();
  CVexaAppBaseStatic::EndVexametric();
}

// The start fills the slots of the library's own modules.
TEST_F(StartEnd, StartFillsTheLibrarysSlots) {
  EXPECT_FALSE(VxLaunch::ShowPhotoIdLabel.IsSet());
  CVexaAppBaseStatic::StartVexametric();
  EXPECT_TRUE(VxLaunch::ShowPhotoIdLabel.IsSet());
}

// The start reads the registry into the live settings.
TEST_F(StartEnd, StartAppliesTheStoredSettings) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(kVexaSettingsKey, "AutoMeasureDelayTime", "500");
  CVexaAppBaseStatic::StartVexametric();
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_nAutoMeasureDelay, 500);
}

// The trace lines of start and end exist only with the debug protocol.
TEST_F(StartEnd, TraceLinesOnlyWithDebugLog) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    Clean();
    LogCapture log;
    if (debug) CRegistry(HKEY_CURRENT_USER).SaveKey(kVexaSettingsKey, "DebugLog", "1");
    CVexaAppBaseStatic::StartVexametric();
    CVexaAppBaseStatic::EndVexametric();
    EXPECT_EQ(log.Count("CVexaAppBaseStatic::StartVexametric()", 4), debug ? 1 : 0);
    EXPECT_EQ(log.Count("CVexaAppBaseStatic::EndVexametric()", 4), debug ? 1 : 0);
    if (!debug) {
      EXPECT_EQ(log.CountLevel(4), 0);
    }
    UninstallVexaDebugLogger();
  }
}

TEST_F(StartEnd, HelpFile) {
  LogCapture log;
  const QString folder = QDir::tempPath() + "/help/";
  QDir(folder).removeRecursively();
  CVexaAppBaseStatic::SetVexaHelpfile(folder + "vx10");
  EXPECT_EQ(CVexaAppBaseStatic::GetVexaHelpfile(), folder + "Vx10.hlp");
  CRegistry(HKEY_CURRENT_USER).SaveKey(kVexaUserKey, "VexaLanguage", "ENG");
  CVexaAppBaseStatic::SetVexaHelpfile(folder + "vx10");
  EXPECT_EQ(CVexaAppBaseStatic::GetVexaHelpfile(), folder + "Vx10_ENG.hlp");

  EXPECT_TRUE(CVexaAppBaseStatic::FindDisplayableHelp().isEmpty());
  CVexaAppBaseStatic::DisplayVexaHelp();
  const QString missing = "Die Hilfedatei " + folder + "Vx10_ENG.hlp wurde nicht gefunden.";
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{missing});
  EXPECT_EQ(log.Count(missing.toStdString()), 1);

  QDir().mkpath(folder);
  QFile file(folder + "Vx10_ENG.hlp");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  VxCapturedUrls urls;
  CVexaAppBaseStatic::DisplayVexaHelp();
  ASSERT_EQ(urls.Urls().size(), 1);
  EXPECT_EQ(urls.Urls().front().toLocalFile(), folder + "Vx10_ENG.hlp");
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
  // The same name as a web page, which this system can show, comes first.
  QFile page(folder + "Vx10_ENG.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  EXPECT_EQ(CVexaAppBaseStatic::FindDisplayableHelp(), folder + "Vx10_ENG.html");
  CVexaAppBaseStatic::DisplayVexaHelp();
  ASSERT_EQ(urls.Urls().size(), 2);
  EXPECT_EQ(urls.Urls().back().toLocalFile(), folder + "Vx10_ENG.html");
}
