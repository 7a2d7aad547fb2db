// Project settings, their PROJECTSETTINGS block, and the process-wide settings.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "compute/project/VxProjectSettings.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxWriter.h"

using namespace projecttest;

namespace {

// Reads the text into the given settings in place and returns the number of read errors. Members
// that the text does not name keep the value they had before the call.
int ReadBlock(VxProjectSettings& settings, const std::string& text) {
  TextReader reader(text, "memory.pro");
  VxReaderObject keyword("PROJECTSETTINGS", Link(&settings, &VxProjectSettings::LnkHdlRead));
  reader.RegisterObject(keyword);
  reader.DoProcess(true);
  return reader.GetReadErrorCount();
}

// Write puts out only the entries, so the keyword and the block marks are added here. The result
// can be passed straight to ReadBlock.
std::string Block(const VxProjectSettings& settings) {
  std::ostringstream os;
  os << "PROJECTSETTINGS" << w4 << VxBeginBlock << Vxendl;
  settings.Write(os);
  os << VxEndBlock << Vxendl;
  return os.str();
}

// Every member, so that two settings objects can be compared.
std::string Dump(const VxProjectSettings& s) {
  std::ostringstream os;
  // 17 significant digits tell any two different doubles apart, so equal dumps mean equal values.
  // The price is that 0.2 appears as 0.20000000000000001.
  os.precision(17);
  os << s.m_dReseauMeasure << ' ' << s.m_dReseauError << ' ' << s.m_nNoKeywordSetting << ' ' << s.m_dMeasureError << ' '
     << s.m_dRelorSigma0 << ' ' << s.m_dOrientAbsor << ' ' << s.m_dOrientUpdate << ' ' << s.m_dBundleMaxSigma << ' '
     << s.m_nBundleLokalSys << ' ' << s.m_nBundleAob << ' ' << s.m_nBundleKamera << ' ' << s.m_nBundleIterat << ' '
     << s.m_nBundleCamIterat << ' ' << s.m_dBundleBikoPrec << ' ' << s.m_dBundlePtPrec << ' ' << s.m_dBundleBiko << ' '
     << s.m_dBundleAob << ' ' << s.m_nMeasProcess << ' ' << s.m_nMeasProject << ' ' << s.m_nMeasPlaneId << ' '
     << s.m_nMeasRounding << ' ' << s.m_dMeasRoundX << ' ' << s.m_dMeasRoundY << ' ' << s.m_dMeasRoundZ << ' '
     << s.m_nCadVxspDrawingPath << " [" << s.m_CadVxspPath.chars() << "] " << s.m_nCadVxspAntialias << ' '
     << s.m_dCadVxspPixelSize << ' ' << s.m_nCadVxspBitPerPixel << ' ' << s.m_nCadVxspImageFormatV8 << ' '
     << s.m_nAutoOrientStartId;
  return os.str();
}

}  // namespace

TEST(VxProjectSettings, Defaults) {
  VxProjectSettings s;
  // The values are matched by position. A member added to Dump or moved within it needs the same
  // change in this string.
  EXPECT_EQ(Dump(s),
            "0.20000000000000001 0.014999999999999999 1 0.050000000000000003 0.0080000000000000002 1 1 1 "
            "1 1 0 15 5 0.014999999999999999 0.01 0.029999999999999999 20 0 0 0 0 0 0 0 1 [] 1 0 24 0 0");
}

TEST(VxProjectSettings, ABlockChangesOnlyWhatItNames) {
  VxProjectSettings defaults;
  struct Case {
    const char* body;
    void (*expect)(VxProjectSettings&);
  } cases[] = {
      {"BUNDLE_ITERAT 7", [](VxProjectSettings& s) { s.m_nBundleIterat = 7; }},
      // BUNDLE_AOB reaches the double; the int of the same name keeps 1.
      {"BUNDLE_AOB 3", [](VxProjectSettings& s) { s.m_dBundleAob = 3.0; }},
      {"BUNDLE_AOB 2.5 BUNDLE_AOB 4", [](VxProjectSettings& s) { s.m_dBundleAob = 4.0; }},
      {"MEAS_PLANEID 12 BUNDLE_KAMERA 3 AUTOORIENTSTARTID 40",
       [](VxProjectSettings& s) {
         s.m_nMeasPlaneId = 12;
         s.m_nBundleKamera = 3;
         s.m_nAutoOrientStartId = 40;
       }},
      {"CADVXSP_PATH \"/cad/out\" RESEAU_ERROR 1e-3",
       [](VxProjectSettings& s) {
         s.m_CadVxspPath = "/cad/out";
         s.m_dReseauError = 0.001;
       }},
      {"UNKNOWN_KEY 5 MEAS_ROUND_Z 0.25", [](VxProjectSettings& s) { s.m_dMeasRoundZ = 0.25; }},
      {"", [](VxProjectSettings&) {}},
  };
  // Each case applies its changes to a fresh settings object and compares complete dumps, so a
  // member altered by mistake fails too. The cases also fix that the last of two equal keywords
  // wins, that an unknown keyword is skipped without an error, and that an empty block is valid.
  for (const Case& c : cases) {
    VxProjectSettings read;
    EXPECT_EQ(ReadBlock(read, std::string("PROJECTSETTINGS { ") + c.body + " }\n"), 0) << c.body;
    VxProjectSettings expected;
    c.expect(expected);
    EXPECT_EQ(Dump(read), Dump(expected)) << c.body;
    EXPECT_EQ(read.m_nBundleAob, 1) << c.body;
  }
}

TEST(VxProjectSettings, AWrongTokenKeepsTheMemberAndTheRest) {
  VxProjectSettings s;
  // A quoted text where a number is expected counts as one error, and the member keeps its default
  // of 15.
  EXPECT_EQ(ReadBlock(s, "PROJECTSETTINGS {\n BUNDLE_ITERAT \"many\"\n BUNDLE_CAMITERAT 8\n}\n"), 1);
  EXPECT_EQ(s.m_nBundleIterat, 15);
}

TEST(VxProjectSettings, CopiesCarryTheMembersWithoutKeyword) {
  VxProjectSettings s;
  // This member and m_nBundleAob are not carried by the settings block, so a copy made by way of
  // the text would lose them.
  s.m_nNoKeywordSetting = 42;
  s.m_nBundleAob = 0;
  s.m_nCadVxspBitPerPixel = 8;
  s.m_CadVxspPath = "p";
  VxProjectSettings copy(s);
  // Constructed first and assigned on a separate line, so that the assignment operator is tested
  // and not the copy constructor again.
  VxProjectSettings assigned;
  assigned = s;
  EXPECT_EQ(Dump(copy), Dump(s));
  EXPECT_EQ(Dump(assigned), Dump(s));
  EXPECT_EQ(copy.m_nNoKeywordSetting, 42);
  // Init goes back to the defaults.
  copy.Init();
  EXPECT_EQ(Dump(copy), Dump(VxProjectSettings()));
}

TEST(VxProjectSettings, WriteAndReadBackRestoreEveryKeywordMember) {
  VxProjectSettings s;
  // The sum is not exactly 0.3 but 0.30000000000000004, so it survives only if the writer puts out
  // enough digits. The values 1e-7 and 1e20 below test very small and very large numbers in the
  // same way.
  s.m_dReseauMeasure = 0.1 + 0.2;
  s.m_dReseauError = 1e-7;
  s.m_dMeasureError = 123456.789;
  s.m_dRelorSigma0 = 0.0081;
  s.m_dOrientAbsor = 0.5;
  s.m_dOrientUpdate = 2.25;
  s.m_dBundleMaxSigma = 3;
  s.m_nBundleLokalSys = 0;
  s.m_nBundleKamera = 2;
  s.m_nBundleIterat = 30;
  s.m_nBundleCamIterat = 9;
  s.m_dBundleBikoPrec = 0.0025;
  s.m_dBundlePtPrec = 0.02;
  s.m_dBundleBiko = 0.07;
  s.m_dBundleAob = 12.5;
  s.m_nMeasProcess = 1;
  s.m_nMeasProject = 2;
  s.m_nMeasPlaneId = 77;
  s.m_nMeasRounding = 1;
  s.m_dMeasRoundX = 0.001;
  s.m_dMeasRoundY = -0.5;
  s.m_dMeasRoundZ = 1e20;
  s.m_nCadVxspDrawingPath = 0;
  s.m_CadVxspPath = "/home/u/Zeichnungen/Entzerrt";
  s.m_nCadVxspAntialias = 0;
  s.m_dCadVxspPixelSize = 0.004;
  s.m_nCadVxspBitPerPixel = 8;
  s.m_nCadVxspImageFormatV8 = 3;
  s.m_nAutoOrientStartId = 1001;

  const std::string text = Block(s);
  EXPECT_NE(text.find("\n    BUNDLE_ITERAT   30\n    BUNDLE_CAMITERAT    9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    ORIENT_ABSOR  0.5\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("BUNDLE_AOB"), text.rfind("BUNDLE_AOB"));  // written once
  VxProjectSettings back;
  EXPECT_EQ(ReadBlock(back, text), 0);
  // Reading the block cannot restore these two members. They are carried over by hand so that the
  // dumps compare only what went through the text.
  back.m_nNoKeywordSetting = s.m_nNoKeywordSetting;
  back.m_nBundleAob = s.m_nBundleAob;
  EXPECT_EQ(Dump(back), Dump(s));
  // Writing what was read must give the identical text, so repeated saving does not alter the
  // block.
  EXPECT_EQ(Block(back), text);
}

TEST(VxGeneralVexaSettings, DefaultsAndSharedCopies) {
  VxGeneralVexaSettings g;
  EXPECT_EQ(g.m_nAutoSave, 1);
  EXPECT_EQ(g.m_nBackupInterval, 30);
  EXPECT_EQ(g.m_nBackupCopies, 10);
  EXPECT_DOUBLE_EQ(g.m_dInitialZoom, 25.0);
  EXPECT_EQ(g.m_nJpegQuality, 75);
  EXPECT_EQ(g.m_nAutoMeasureDelay, 350);
  EXPECT_EQ(g.m_nVxspCalcDpi, 600);
  EXPECT_TRUE(g.m_Text.empty());
  EXPECT_TRUE(g.m_PrintFormat[1][2].empty());
  // Only the end of the path is compared; the folder in front of it is left open.
  EXPECT_TRUE(std::string(g.m_DefaultReseauFile.chars()).ends_with("/vexametric/Digicam.res"));
  EXPECT_TRUE(std::string(g.m_DefaultCameraFile.chars()).ends_with("/vexametric/vx10Lumo.cam"));

  // Copy out, change, assign back.
  const VxGeneralVexaSettings saved = sVxGeneralVexaSettings;
  VxGeneralVexaSettings s = sVxGeneralVexaSettings;
  s.m_nJpegQuality = 90;
  s.m_PrintFormat[0][1] = "Format";
  // The local copy has no effect on the shared object until it is assigned back as a whole.
  sVxGeneralVexaSettings = s;
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_nJpegQuality, 90);
  EXPECT_EQ(std::string(sVxGeneralVexaSettings.Get().m_PrintFormat[0][1].chars()), "Format");
  sVxGeneralVexaSettings = saved;
}

TEST(VxGeneralVexaSettings, ReadersAndAWriterOnSeveralThreads) {
  const VxGeneralVexaSettings saved = sVxGeneralVexaSettings;
  // Each version ties a text to a print resolution: "a" with 1, 200 times 'b' with 2. A copy taken
  // halfway through an assignment could show one version's number with the other's text.
  VxGeneralVexaSettings a = saved, b = saved;
  a.m_Text = "a";
  a.m_nPrintDpi = 1;
  b.m_Text = std::string(200, 'b').c_str();
  b.m_nPrintDpi = 2;
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) sVxGeneralVexaSettings = (i % 2) ? a : b;
  });
  int mismatches = 0;
  for (int i = 0; i < 2000; ++i) {
    // One copy is taken per round and all checks use it. Reading the shared object separately for
    // each member could meet two different versions and count a false mismatch.
    const VxGeneralVexaSettings s = sVxGeneralVexaSettings;
    const bool isA = s.m_nPrintDpi == 1 && std::string(s.m_Text.chars()) == "a";
    const bool isB = s.m_nPrintDpi == 2 && s.m_Text.length() == 200;
    // The reader may run before the writer's first assignment, so the original settings are
    // accepted as well.
    const bool isSaved = s.m_nPrintDpi == saved.m_nPrintDpi;
    if (!isA && !isB && !isSaved) ++mismatches;
  }
  // The writer must have finished before the settings are restored, or a late assignment would
  // overwrite them. It also uses a and b by reference, so it must not outlive this function.
  writer.join();
  EXPECT_EQ(mismatches, 0);
  sVxGeneralVexaSettings = saved;
}
