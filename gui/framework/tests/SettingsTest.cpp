// The settings object: registry values, the install folder rules, the live
// objects, locale-free numbers; the display colours.

#include "FrameworkTestSupport.h"

#include "core/base/VxDetectVexaFiles.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/VxCadPointLabelSequence.h"
#include "gui/images/overlays/VxDrawItem.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/testsupport/VxRecordingPainter.h"
#include "imaging/attributes/VxImageSettings.h"

#include <clocale>
#include <string>

using namespace framework_test;

namespace {

// Gives "<missing>" when no text can be loaded, so a test can tell an absent value from an empty
// one.
std::string Stored(const char* name, const char* key = kVexaSettingsKey) {
  std::string text;
  if (!CRegistry(HKEY_CURRENT_USER).LoadKey(key, name, text)) return "<missing>";
  return text;
}

void Store(const char* name, const std::string& text, const char* key = kVexaSettingsKey) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(key, name, text);
}

// Reads the registry into a fresh settings object.
VxGeneralVexaSettings ReadBack() {
  // A new object, so a value that was never stored cannot be hidden by what the writing object
  // still holds.
  CVexaSettings settings;
  settings.ReadFromRegistry();
  return settings.m_GeneralSettings;
}

// Switches the whole process to a locale with a decimal comma while it lives.
class GermanLocale {
 public:
  GermanLocale() {
    // The name is copied at once, because the buffer setlocale returns may be overwritten by the
    // next call. That call gives null and changes nothing when the German locale is not installed.
    m_Old = std::setlocale(LC_ALL, nullptr);
    m_bSet = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() {
    std::setlocale(LC_ALL, m_Old.c_str());
    // Restoring LC_ALL also brings back the old number format; this second call then sets it to
    // "C", so numbers use a decimal point again whatever was active before.
    std::setlocale(LC_NUMERIC, "C");
  }
  // To be asserted before anything else: without the comma locale a test would pass without having
  // tried the case it is meant for.
  bool IsSet() const { return m_bSet; }

 private:
  std::string m_Old;
  bool m_bSet = false;
};

using Settings = FrameworkTest;

}  // namespace

// The install folder rules: the default files follow VexaPath, a WIN64
// sub-folder gives its parent, and a "Digicam.dres" réseau file switches the
// automatic réseau measurement on.
TEST_F(Settings, InstallFolderTable) {
  struct Case {
    const char* vexaPath;  // nullptr: not set
    const char* storedAutoReseau;
    const char* reseauFile;  // expected; nullptr: the built-in default
    const char* cameraFile;
    int autoReseau;
  };
  // The WIN64 part is cut off in upper or lower case, with or without a separator behind it, and
  // the file name is joined with "/": "C:\\Vx10\\WIN64\\" gives "C:\\Vx10/Digicam.dres". In the
  // last row nothing stands before "win64" that could be its parent, so the folder is kept.
  const Case cases[] = {
      {nullptr, "0", nullptr, nullptr, 0},
      {"/opt/vexa/", "0", "/opt/vexa/Digicam.dres", "/opt/vexa/vx10Lumo.cam", 1},
      {"/opt/vexa/WIN64/", "0", "/opt/vexa/Digicam.dres", "/opt/vexa/vx10Lumo.cam", 1},
      {"/opt/vexa/win64", "0", "/opt/vexa/Digicam.dres", "/opt/vexa/vx10Lumo.cam", 1},
      {"C:\\Vx10\\WIN64\\", "0", "C:\\Vx10/Digicam.dres", "C:\\Vx10/vx10Lumo.cam", 1},
      {"win64/", "0", "win64/Digicam.dres", "win64/vx10Lumo.cam", 1},  // "win64" at the first character
  };
  const VxGeneralVexaSettings defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vexaPath ? c.vexaPath : "(none)");
    // Each case starts afresh, so a VexaPath stored for the row before cannot answer for this one.
    Clean();
    if (c.vexaPath) Store("VexaPath", c.vexaPath, kVexaInstallKey);
    // "0" is stored in every row. Where the réseau file turns out to be Digicam.dres the result is
    // still 1, so the file outweighs the stored value.
    Store("AutoReseauMeasureOnLoad", c.storedAutoReseau);
    const VxGeneralVexaSettings read = ReadBack();
    EXPECT_STREQ(read.m_DefaultReseauFile.chars(), c.reseauFile ? c.reseauFile : defaults.m_DefaultReseauFile.chars());
    EXPECT_STREQ(read.m_DefaultCameraFile.chars(), c.cameraFile ? c.cameraFile : defaults.m_DefaultCameraFile.chars());
    EXPECT_EQ(read.m_nAutoMeasureReseau, c.autoReseau);
  }
}

// The files shipped beside the program are what a new project reads when
// the program's folder is the install folder.
TEST_F(Settings, ShippedDefaultFiles) {
  // The folder constant ends with its separator, as the file names are appended to it directly
  // below.
  Store("VexaPath", VEXA_DEFAULT_FILES_DIR, kVexaInstallKey);
  CVexaSettings settings;
  settings.ReadFromRegistry();
  // Makes the values live. A new project reads its default files from the live settings, so this
  // has to happen before the project is made.
  settings.SetSettings();
  const VxGeneralVexaSettings live = sVxGeneralVexaSettings.Get();
  EXPECT_STREQ(live.m_DefaultReseauFile.chars(), VEXA_DEFAULT_FILES_DIR "Digicam.dres");
  EXPECT_STREQ(live.m_DefaultCameraFile.chars(), VEXA_DEFAULT_FILES_DIR "vx10Lumo.cam");
  EXPECT_EQ(VxDetectVexaFiles(live.m_DefaultReseauFile.chars()).IsValidVexaFile(), VexaFileDres);
  // Set up before the project, so that whatever is logged while the default files are read is
  // caught.
  LogCapture log;
  VxProject project;
  EXPECT_EQ(project.GetReseaufileList()->Count(), 1);
  EXPECT_EQ(project.GetCameraList()->Count(), 0);
  EXPECT_EQ(log.CountLevel(1), 0);
}

TEST_F(Settings, EmptyRegistryGivesTheDefaults) {
  const VxGeneralVexaSettings read = ReadBack();
  const VxGeneralVexaSettings defaults;
  EXPECT_EQ(read.m_nLoadLastProject, 0);
  // The numbers are written out here and not taken from a default object, so a changed default
  // makes the test fail.
  EXPECT_EQ(read.m_nBackupInterval, 30);
  EXPECT_EQ(read.m_nJpegQuality, 75);
  EXPECT_DOUBLE_EQ(read.m_dInitialZoom, 25.0);
  EXPECT_EQ(read.m_nAutoMeasureDelay, 350);
  EXPECT_STREQ(read.m_DefaultCameraFile.chars(), defaults.m_DefaultCameraFile.chars());
}

// Every value written is read back; reals keep their exact value and are
// stored with a point whatever the process locale.
TEST_F(Settings, WriteAndReadBackUnderAGermanLocale) {
  GermanLocale german;
  ASSERT_TRUE(german.IsSet()) << "de_DE.UTF-8 is installed by scripts/setup";
  CVexaSettings settings;
  VxGeneralVexaSettings& g = settings.m_GeneralSettings;
  g.m_nLoadLastProject = 1;
  g.m_nAutoReloadImages = 1;
  g.m_nAutoSave = 0;
  g.m_nBackupInterval = 7;
  g.m_nBackupCopies = 3;
  g.m_DefaultReseauFile = "/data/Other.res";
  // A name with an umlaut, to check that text beyond ASCII survives writing and reading.
  g.m_DefaultCameraFile = "/data/Käse.cam";
  g.m_nDefaultCameraId = 12;
  g.m_nAutoAssignCamera = 0;
  g.m_nExifInfoTag = 272;
  g.m_dInitialZoom = 12.5;
  g.m_nPrintDpi = 150;
  // Above the limit of 100 that applies to the live quality. Storing and reading have to keep the
  // 150; the clamp belongs to SetSettings.
  g.m_nJpegQuality = 150;
  g.m_nPhotoCdPage = 3;
  g.m_nMultiPageMode = 0;
  g.m_nAutoMeasureReseau = 0;
  g.m_nAutoPhotoNumbers = 0;
  g.m_nConfigureSerialDigitizers = 0;
  g.m_nAutoMeasureDelay = 999;
  g.m_Text = "ITA";
  g.m_nBeepOnMeasure = 0;
  g.m_nDebugLog = 0;
  g.m_PrintFormat[0][2] = "$name $date";
  g.m_PrintFormat[1][0] = "Kopf";
  g.m_nVxspCalcDpi = 1200;
  g.m_dVxspCalcValue = 1234567.891;
  g.m_nAutoStartRelor = 0;
  g.m_nCameraWithDistortion = 0;
  g.m_nInsertNewPhotoIds = 0;
  g.m_nInsertNewCloudIds = 0;
  settings.WriteToRegistry();

  EXPECT_EQ(Stored("DefaultDigitalPicturesize"), "12.5");
  // Seventeen significant digits, enough to give back the exact double. A value that a short text
  // already describes exactly, like the 12.5 above, is stored short.
  EXPECT_EQ(Stored("VxspDigitalScale"), "1234567.8910000001");  // "%g" would lose digits
  EXPECT_EQ(Stored("ImageDefaultCompression"), "150");
  // Each print format has a registry name of its own; the one at row 0, column 2 is stored as
  // "OverviewPhoto".
  EXPECT_EQ(Stored("OverviewPhoto"), "$name $date");
  // WriteToRegistry puts nothing under the name of the point label; saving the label is left to
  // SetSettings.
  EXPECT_EQ(Stored("VexaPointString"), "<missing>");

  const VxGeneralVexaSettings read = ReadBack();
  EXPECT_EQ(read.m_nLoadLastProject, 1);
  EXPECT_EQ(read.m_nAutoReloadImages, 1);
  EXPECT_EQ(read.m_nAutoSave, 0);
  EXPECT_EQ(read.m_nBackupInterval, 7);
  EXPECT_EQ(read.m_nBackupCopies, 3);
  EXPECT_STREQ(read.m_DefaultReseauFile.chars(), "/data/Other.res");
  EXPECT_STREQ(read.m_DefaultCameraFile.chars(), "/data/Käse.cam");
  EXPECT_EQ(read.m_nDefaultCameraId, 12);
  EXPECT_EQ(read.m_nAutoAssignCamera, 0);
  EXPECT_EQ(read.m_nExifInfoTag, 272);
  EXPECT_EQ(read.m_dInitialZoom, 12.5);
  EXPECT_EQ(read.m_nPrintDpi, 150);
  EXPECT_EQ(read.m_nJpegQuality, 150);
  EXPECT_EQ(read.m_nPhotoCdPage, 3);
  EXPECT_EQ(read.m_nMultiPageMode, 0);
  EXPECT_EQ(read.m_nAutoMeasureReseau, 0);
  EXPECT_EQ(read.m_nAutoPhotoNumbers, 0);
  EXPECT_EQ(read.m_nConfigureSerialDigitizers, 0);
  EXPECT_EQ(read.m_nAutoMeasureDelay, 999);
  EXPECT_STREQ(read.m_Text.chars(), "ITA");
  EXPECT_EQ(read.m_nBeepOnMeasure, 0);
  EXPECT_STREQ(read.m_PrintFormat[0][2].chars(), "$name $date");
  EXPECT_STREQ(read.m_PrintFormat[1][0].chars(), "Kopf");
  EXPECT_EQ(read.m_nVxspCalcDpi, 1200);
  // Compared with plain equality and not with a tolerance: the stored digits have to give the same
  // double again.
  EXPECT_EQ(read.m_dVxspCalcValue, 1234567.891);
  EXPECT_EQ(read.m_nAutoStartRelor, 0);
  EXPECT_EQ(read.m_nCameraWithDistortion, 0);
  EXPECT_EQ(read.m_nInsertNewPhotoIds, 0);
  EXPECT_EQ(read.m_nInsertNewCloudIds, 0);
}

TEST_F(Settings, RealNumbersKeepTheirValue) {
  // Values that are awkward as text: 0.1 and a third have no exact binary form, and 1e-7 is
  // written with an exponent. Each has to come back bit for bit.
  for (const double value : {12.5, 1e-7, 1234567.891, 0.1, -3.25, 25.0, 1.0 / 3.0}) {
    const std::string text = VxFormatSettingReal(value);
    EXPECT_EQ(VxParseSettingReal(text), value) << text;
  }
  EXPECT_EQ(VxFormatSettingReal(25.0), "25");
  EXPECT_EQ(VxFormatSettingReal(1e-7), "1e-07");
}

// Texts that are not numbers read as 0 (their leading number when they have
// one); values of another type count as missing.
TEST_F(Settings, ParsingTable) {
  struct Case {
    const char* text;
    int asInt;
    double asReal;
  };
  // Reading stops at the first character that does not fit. "12,5" gives 12 for both kinds, as the
  // comma is no decimal sign here, while "12.5" gives 12 and 12.5. A number too large for int ends
  // at 2147483647, whereas the real keeps its value.
  const Case cases[] = {
      {"abc", 0, 0.0},    {"", 0, 0.0},       {" 42", 42, 42.0}, {"-7x", -7, -7.0},
      {"12,5", 12, 12.0}, {"12.5", 12, 12.5}, {"+3", 3, 3.0},    {"99999999999", 2147483647, 99999999999.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(VxParseSettingInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(VxParseSettingReal(c.text), c.asReal) << c.text;
  }
  // Written as a number and not as text, so the interval counts as missing and keeps its default
  // of 30. "viele" is present as text and therefore reads as 0, not as the default.
  CRegistry(HKEY_CURRENT_USER).SaveKey(kVexaSettingsKey, "AutoSaveIntervall", std::uint32_t{5});
  Store("AutoSaveBackups", "viele");
  const VxGeneralVexaSettings read = ReadBack();
  EXPECT_EQ(read.m_nBackupInterval, 30);
  EXPECT_EQ(read.m_nBackupCopies, 0);
}

// Only the live JPEG quality is clamped; the copy and the registry keep the
// stored value.
TEST_F(Settings, CompressionIsClampedWhenApplied) {
  Store("ImageDefaultCompression", "150");
  Store("DigiPhotoCDDefaultPage", "4");
  CVexaSettings settings;
  settings.ReadFromRegistry();
  settings.SetSettings();
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_nJpegQuality, 100);
  EXPECT_EQ(settings.m_GeneralSettings.m_nJpegQuality, 150);
  EXPECT_EQ(Stored("ImageDefaultCompression"), "150");
  // SetSettings also hands the page on to the settings of the imaging code, where it arrives as 4.
  EXPECT_EQ(VxGetImageSettings().DigiPhotoCDDefaultPage, 4);
}

TEST_F(Settings, ProjectSettingsAndUnitText) {
  CVexaSettings none;
  // Without a project there is no unit to name, and "[?]" comes with its brackets whichever form
  // is asked for. With one, the argument decides between "[m]" and "m".
  EXPECT_EQ(none.GetUnitText(true), "[?]");
  EXPECT_EQ(none.GetUnitText(false), "[?]");
  VxProject project;
  project.GetProjectSettings().m_dMeasureError = 0.5;
  // The constructor copies the project's settings. The change to 0.25 below stays in that copy
  // until SetSettings writes it back to the project.
  CVexaSettings settings(&project);
  EXPECT_TRUE(settings.IsProjectValid());
  EXPECT_EQ(settings.m_ProjectSettings.m_dMeasureError, 0.5);
  settings.m_ProjectSettings.m_dMeasureError = 0.25;
  settings.SetSettings();
  EXPECT_EQ(project.GetProjectSettings().m_dMeasureError, 0.25);
  EXPECT_EQ(settings.GetUnitText(true), "[m]");
  EXPECT_EQ(settings.GetUnitText(false), "m");
}

// A point-label sequence, when the CAD transfer GUI provides one: read in
// GetSettings, saved by SetSettings only.
TEST_F(Settings, PointLabelSequenceThroughItsSlot) {
  struct Calls {
    int reads = 0;
    int saves = 0;
  };
  // Static, because the local class below cannot use automatic variables of the function. The
  // counts are reset explicitly, since a static would keep them if the test ran again in the same
  // process.
  static Calls calls;
  calls = Calls();
  class Sequence : public VxPointLabelSequence {
   public:
    // A clone comes from make_unique and not from the registry, so copying settings does not count
    // as a read.
    std::unique_ptr<VxPointLabelSequence> Clone() const override { return std::make_unique<Sequence>(); }
    bool ReadFromRegistry(const char* name) override {
      EXPECT_STREQ(name, "VexaPointString");
      return ++calls.reads > 0;
    }
    bool SaveToRegistry(const char*) const override { return ++calls.saves > 0; }
  };
  {
    // Nothing fills the slot yet: writing and applying the settings have to work without a label
    // sequence.
    CVexaSettings skip;
    skip.WriteToRegistry();
    skip.SetSettings();
  }
  // Set before the settings object is made, because the constructor asks the slot and reads the
  // label right away; the count of 1 below shows it. Each call gives a new object, which the
  // settings keep.
  VxLaunch::CreatePointLabelSequence.Set([]() -> VxPointLabelSequence* { return new Sequence; });
  CVexaSettings settings;
  EXPECT_EQ(calls.reads, 1);
  CVexaSettings copy(settings);
  ASSERT_NE(copy.m_pPointTextSequenz, nullptr);
  settings.WriteToRegistry();
  // Writing the other settings leaves the label unsaved; the one save expected below comes from
  // SetSettings.
  EXPECT_EQ(calls.saves, 0);
  settings.SetSettings();
  EXPECT_EQ(calls.saves, 1);
}

// The CAD transfer's label through the slot: "VexaPointString" with its
// Activ flag is read by GetSettings and written by SetSettings; a missing
// label keeps labelling on.
TEST_F(Settings, PointLabelSequenceOfTheCadTransfer) {
  VxRegisterCadPointLabelSequence();
  // The label has a key of its own below the user key, with values for the flag, the token count
  // and each token.
  const std::string key = std::string(kVexaUserKey) + "\\VexaPointString";
  {
    CVexaSettings fresh;
    ASSERT_NE(fresh.m_pPointTextSequenz, nullptr);
    EXPECT_TRUE(fresh.m_pPointTextSequenz->IsActive());
    // Reading a label that is not there must not create it.
    EXPECT_EQ(Stored("SequenzCount", key.c_str()), "<missing>");
  }
  VxCadPointTextTokenSequenz stored;
  stored.Add(VxCadPointTextToken(ePtTokPtNr));
  stored.Add(VxCadPointTextToken(std::string(": ")));
  stored.Add(VxCadPointTextToken(ePtTokWksZ));
  // Stored as switched off, the opposite of what a missing label gives, so the flag read below
  // must come from the registry.
  stored.SetActiv(0);
  stored.SaveToRegistry("VexaPointString");

  CVexaSettings settings;
  // The settings know the label by its base class; the cast reaches the sequence inside and gives
  // null if the slot had made another type.
  auto* label = dynamic_cast<VxCadPointLabelSequence*>(settings.m_pPointTextSequenz.get());
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->IsActive());
  EXPECT_EQ(label->Sequenz(), stored);
  EXPECT_EQ(label->Sequenz().GetAsText(false), "PtNr: wksZ");
  const CVexaSettings copy(settings);  // a copy of its own
  // Two different objects, so editing the label in one settings object leaves the other alone.
  EXPECT_NE(copy.m_pPointTextSequenz.get(), settings.m_pPointTextSequenz.get());

  label->SetActive(true);
  // Changes the sequence held by the settings in place, so the SetSettings call that follows saves
  // the new token as well.
  label->Sequenz().Add(VxCadPointTextToken(ePtTokNK3));
  settings.SetSettings();
  EXPECT_EQ(Stored("Activ", key.c_str()), "1");
  EXPECT_EQ(Stored("SequenzCount", key.c_str()), "4");
  // Tokens are numbered from 0. Three were stored before, so the added NK3 is the fourth and is
  // found under "3_Token".
  EXPECT_EQ(Stored("3_Token", key.c_str()), "36");
  const VxCadPointTextTokenSequenz back("VexaPointString");
  EXPECT_EQ(back.GetActiv(), 1);
  EXPECT_EQ(back, label->Sequenz());
}

// ---------------------------------------------------------------------------
// Colours

using Colours = FrameworkTest;

TEST_F(Colours, DefaultsAndTheTwelveValuesAfterTheFirstStart) {
  const VxColourSetting colours;
  // Colours are COLORREF numbers with red in the lowest byte, then green, then blue. 255 is pure
  // red and 65280 pure green; 2105584 is 240 + 32 * 256 + 32 * 65536, the RGB(240, 32, 32) of the
  // plane outline.
  EXPECT_EQ(colours.MagnifierCrossColour, 255u);
  EXPECT_EQ(colours.ImoPoint, 65280u);
  EXPECT_EQ(colours.MeasPoint, 16719904u);
  EXPECT_EQ(colours.CooPoint, 16776976u);
  EXPECT_EQ(colours.VxspPoint, 4259648u);
  EXPECT_EQ(colours.VxspRegion, 2105584u);
  EXPECT_EQ(colours.OpenGlBackNormal, 16777215u);
  EXPECT_EQ(colours.OpenGlBackTrueColour, 0u);

  CVexaAppBaseStatic::StartVexametric();
  const char* names[] = {"MagnifierCrossColour", "ImoPoint",   "ImoPointText",     "MeasPoint",
                         "MeasPointText",        "CooPoint",   "CooPointText",     "VxspPoint",
                         "VxspPointText",        "VxspRegion", "OpenGlBackNormal", "OpenGlBackTrueColour"};
  // The first start writes the defaults out, so each of the twelve names exists although no colour
  // was ever chosen.
  for (const char* name : names) EXPECT_NE(Stored(name), "<missing>") << name;
  EXPECT_EQ(Stored("MeasPoint"), "16719904");
  EXPECT_TRUE(sVxColourSetting == colours);
}

TEST_F(Colours, StoredTextAndDistribution) {
  // Both start at 1, so the 0 expected for the true-colour background proves that the slot was
  // called; a start at 0 would hide a missing call.
  COLORREF normal = 1, trueColour = 1;
  VxLaunch::SetOpenGlBackgrounds.Set([&](COLORREF n, COLORREF t) {
    normal = n;
    trueColour = t;
  });
  // Not a number, so it reads as 0, which is black, and not as the default green of 65280.
  Store("ImoPoint", "grün");
  Store("MeasPointText", "4210752");
  Store("OpenGlBackNormal", "8421504");
  VxColourSetting colours;
  // Restoring also distributes: the background slot and the shared draw styles have the new
  // colours without a further call.
  colours.RestoreFromRegistry();
  EXPECT_EQ(colours.ImoPoint, 0u);
  EXPECT_EQ(colours.MeasPointText, 4210752u);
  EXPECT_EQ(normal, 8421504u);
  EXPECT_EQ(trueColour, 0u);
  EXPECT_EQ(VxDrawStyles::ImageMeasurement()->colour, 0u);
  EXPECT_EQ(VxDrawStyles::MeasuredPoint()->textColour, 4210752u);

  colours.OpenGlBackNormal = RGB(1, 2, 3);
  // Saving distributes as well, and the colour is stored as decimal text: RGB(1, 2, 3) is 1 + 2 *
  // 256 + 3 * 65536 = 197121.
  colours.SaveToRegistry();
  EXPECT_EQ(normal, RGB(1, 2, 3));
  EXPECT_EQ(Stored("OpenGlBackNormal"), std::to_string(RGB(1, 2, 3)));
}

// The photo overlays paint with the distributed colours: symbols made before
// the change at their next paint, plane outlines once they are built again.
TEST_F(Colours, ChangedColoursReachWhatTheOverlaysPaint) {
  // The symbols are given a pointer to a shared style, so a later change of that style reaches
  // them. The outline takes its style as a value and keeps the colour it was built with.
  VxDrawItemSymbol imo(1, 10, 10, VxDrawStyles::ImageMeasurement());
  VxDrawItemSymbol meas(2, 20, 20, VxDrawStyles::MeasuredPoint());
  VxDrawItemSymbol pass(3, 30, 30, VxDrawStyles::PlanePassPoint());
  const VxDrawItemLine oldOutline(4, VxPoint(0, 0, 0), VxPoint(0, 50, 0), VxDrawStyles::PlaneOutline());

  VxColourSetting colours;
  // Seven different colours, so each painted figure can be traced back to the one setting it came
  // from.
  colours.ImoPoint = RGB(1, 1, 1);
  colours.ImoPointText = RGB(2, 2, 2);
  colours.MeasPoint = RGB(3, 3, 3);
  colours.MeasPointText = RGB(4, 4, 4);
  colours.VxspPoint = RGB(5, 5, 5);
  colours.VxspPointText = RGB(6, 6, 6);
  colours.VxspRegion = RGB(7, 7, 7);
  colours.SaveToRegistry();

  VxRecordingPainter painter;
  const VxMatrix m = VxOverlayMatrix(0, 100);
  for (VxDrawItem* item :
       {static_cast<VxDrawItem*>(&imo), static_cast<VxDrawItem*>(&meas), static_cast<VxDrawItem*>(&pass)})
    item->Draw(painter, m);
  // Built after the change, so it copies the new region colour, unlike oldOutline.
  VxDrawItemLine(5, VxPoint(0, 0, 0), VxPoint(0, 50, 0), VxDrawStyles::PlaneOutline()).Draw(painter, m);

  std::vector<COLORREF> symbols, labels;
  for (const VxRecordedFigure& f : painter.figures) {
    // Separates the label texts from the drawn shapes; within each list the order of painting is
    // kept.
    if (f.kind == VxRecordedFigure::Text)
      labels.push_back(f.colour);
    else
      symbols.push_back(f.colour);
  }
  // Painted in the order image measurement, measured point, pass point, outline. The pass point
  // uses the VxspPoint colour and the outline that of VxspRegion. The outline has no label, hence
  // four shapes and three texts.
  EXPECT_EQ(symbols, (std::vector<COLORREF>{RGB(1, 1, 1), RGB(3, 3, 3), RGB(5, 5, 5), RGB(7, 7, 7)}));
  EXPECT_EQ(labels, (std::vector<COLORREF>{RGB(2, 2, 2), RGB(4, 4, 4), RGB(6, 6, 6)}));
  EXPECT_EQ(oldOutline.style.colour, RGB(240, 32, 32));
  // The styles the settings leave alone keep their colours.
  EXPECT_EQ(VxDrawStyles::ImageMeasurementFlagged()->colour, RGB(255, 255, 0));
  // Equal to the outline's default colour but a style of its own, so the new region colour must
  // not reach it.
  EXPECT_EQ(VxDrawStyles::PlaneOutlineStart()->colour, RGB(240, 32, 32));

  // Distributing the default colours gives the styles their first colours.
  VxColourSetting().Distribute();
  // The styles are shared by the whole process, so going back to the defaults also keeps the test
  // colours from reaching later tests.
  EXPECT_EQ(VxDrawStyles::ImageMeasurement()->colour, RGB(0, 255, 0));
  EXPECT_EQ(VxDrawStyles::PlaneOutline().colour, RGB(240, 32, 32));
}
