// The measuring object's drawing hooks and questions.

#include "compute/orient/VxEpipolar.h"
#include "compute/rectify/VxMeasureControl.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxAttributeDrawVxspItem.h"
#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/measure/AcUiMeasureOpeningBase.h"
#include "gui/measure/VxDigitalDigitizer.h"
#include "gui/measure/VxMeasureDrawStyles.h"
#include "gui/measure/VxMeasureFileDialogs.h"
#include "gui/measure/tests/MeasureScene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The scripted prompts while a test runs.
struct ScriptedPrompts {
  // The prompt mode is shared by the whole process, so the earlier one is kept and put back. The
  // script is cleared at both ends so that no unused answer reaches another test.
  ScriptedPrompts() {
    previous = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  ~ScriptedPrompts() {
    VxPrompts::ClearScript();
    VxPrompts::SetMode(previous);
  }
  VxPrompts::Mode previous;
};

// Attaches the scene's project to a real measuring object and detaches it at the end. Some tests
// detach it themselves, so SetProject has to accept a second null.
struct Hooks : ::testing::Test {
  Hooks() { measure.SetProject(&scene.Project()); }
  ~Hooks() override { measure.SetProject(nullptr); }
  // Creates the draw items if the photo has none, so calling it changes the photo.
  VxAttributeDrawItem& Items(unsigned int id) { return *VxAttributeDrawItem::FindOrCreate(scene.Photo(id)); }
  // (id, style entry) of a symbol list.
  static std::vector<std::pair<unsigned, const VxDrawSymbolStyle*>> Symbols(VxDrawItemList& list) {
    std::vector<std::pair<unsigned, const VxDrawSymbolStyle*>> out;
    // Keeps the order of the list, on which the checks of the first and last entry rely. The cast
    // is unchecked, so only lists of symbols may be passed, not the epipolar lines. Styles are
    // compared by pointer, which shows the very table entry that was used.
    for (VxDrawItem* item = list.GetItems().First(); item; item = item->Next())
      out.emplace_back(item->GetId(), static_cast<VxDrawItemSymbol*>(item)->style);
    return out;
  }
  // Declared before the measuring object, so it is still there when that one is destroyed.
  MeasureScene scene{false};
  VxMeasureGUI measure;
};

const VxDrawSymbolStyle* Entry(int entry) { return VxMeasureDrawStyles::Symbol(entry); }

TEST(MeasureDrawStyles, EntriesByNumber) {
  struct Row {
    int entry;
    unsigned type;
    int size;
    // Read with blue first: 0x00FFFF has no blue but full green and red, which is yellow, and
    // 0x0000FF is pure red.
    COLORREF colour, text;
  };
  // Colours are Windows values 0x00BBGGRR.
  const Row rows[] = {{2, 5, 3, 0x00FFFF, 0x00FFFF},
                      {3, 5, 3, 0xFFFF10, 0x0000FF},
                      {5, 3, 6, 0x3030FF, 0x0000FF},
                      {6, 6, 4, 0xFF00FF, 0xFF00FF}};
  for (const Row& row : rows) {
    const VxDrawSymbolStyle* style = Entry(row.entry);
    // Ends the test before the style is used, since entries without a symbol style come back as
    // null.
    ASSERT_NE(style, nullptr) << row.entry;
    EXPECT_EQ(style->type, row.type) << row.entry;
    EXPECT_EQ(style->size, row.size) << row.entry;
    EXPECT_EQ(style->colour, row.colour) << row.entry;
    EXPECT_EQ(style->textColour, row.text) << row.entry;
  }
  // Entries 1 and 4 follow the colour settings; 7 is the epipolar line.
  EXPECT_EQ(Entry(1), VxDrawStyles::ImageMeasurement());
  EXPECT_EQ(Entry(4), VxDrawStyles::MeasuredPoint());
  EXPECT_EQ(Entry(7), nullptr);
  EXPECT_EQ(Entry(0), nullptr);
  EXPECT_EQ(VxMeasureDrawStyles::EpipolarLine().colour, COLORREF(0xFFFF00));
}

TEST_F(Hooks, ImageMeasurementSymbolsWithBackProjectionAndFlags) {
  VxPhoto* photo = scene.Photo(1);
  const double* target = MeasureScene::kTargets[0].data();
  const VxPoint pixel = scene.PixelOf(1, target);
  // Image measurement 101 at its true place (image coordinates), 7 flagged.
  VxPoint imo(101, pixel.X, pixel.Y);
  // Image measurements are kept in image coordinates, so the pixel is converted first and AddImo
  // is then told not to convert again.
  photo->ConvertBiko(&imo, PixelToBiko);
  photo->AddImo(imo, NoBikoConversion);
  VxPoint flagged(7, 1.0, 1.0);
  flagged.SetFlag(1);
  photo->AddImo(flagged, NoBikoConversion);

  // Number 0 takes all image measurements of the photo, hence the two symbols, 101 and 7.
  measure.AddImoAsDrawItemSymbol(0, photo, true);
  auto symbols = Symbols(Items(1).ImageMeasurements());
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0], std::make_pair(101u, Entry(1)));
  const auto* first = static_cast<VxDrawItemSymbol*>(Items(1).ImageMeasurements().GetItems().First());
  // The symbol is back in pixels, so this checks the way from pixel to image coordinates and back.
  EXPECT_NEAR(first->x, pixel.X, 1e-6);
  EXPECT_NEAR(first->y, pixel.Y, 1e-6);
  // The object point 101 projects back onto its measurement (entry 3).
  EXPECT_EQ(first->vectorStyle, Entry(3));
  // The end of the vector comes from projecting the object point, not from converting the
  // measurement back, and gets a wider tolerance.
  EXPECT_NEAR(first->x2, pixel.X, 1e-3);
  EXPECT_NEAR(first->y2, pixel.Y, 1e-3);

  // The list form keeps the flag's style; a null photo means every photo.
  VxPointList list;
  list.Add(new VxPoint(flagged));
  measure.AddToImoDrawItemSymbol(&list, photo);
  // The new symbol is appended behind the two already there. The flag on point 7 selects entry 2
  // where an unflagged point gets entry 1.
  EXPECT_EQ(Symbols(Items(1).ImageMeasurements()).back(), std::make_pair(7u, Entry(2)));
  measure.AddToSuggestSymbol(VxPoint(5, 10, 10), scene.Photo(2), BikoToPixel);
  EXPECT_EQ(Symbols(Items(2).Suggestions()),
            (std::vector<std::pair<unsigned, const VxDrawSymbolStyle*>>{{5, Entry(5)}}));
  EXPECT_TRUE(measure.HasImoDrawItemSymbol(nullptr));
  // Photo 2 has a suggestion by now, but suggestions are a list of their own and do not count as
  // image measurements.
  EXPECT_FALSE(measure.HasImoDrawItemSymbol(scene.Photo(2)));
  // Number 0 with a null photo clears all image measurement symbols in all photos.
  measure.DeleteImoDrawItemSymbol(0, nullptr, true);
  EXPECT_FALSE(measure.HasImoDrawItemSymbol(nullptr));

  // Measurement symbols (entry 4) and their lookup.
  measure.AddToMeasureDrawItemSymbol(VxPoint(9, 0.0, 0.0), photo, BikoToPixel);
  VxPoint found;
  ASSERT_TRUE(measure.GetMeasureDrawItemSymbolAsDigiCoord(&found, 9, photo));
  VxPoint centre(0, 0.0, 0.0);
  photo->ConvertBiko(&centre, BikoToPixel);
  EXPECT_EQ(found.GetId(), 9u);
  EXPECT_NEAR(found.X, centre.X, 1e-9);
  // An unknown number is reported as false, as is a photo that has no symbol with that number in
  // the list asked.
  EXPECT_FALSE(measure.GetMeasureDrawItemSymbolAsDigiCoord(&found, 10, photo));
  EXPECT_FALSE(measure.GetImoDrawItemSymbolAsDigiCoord(&found, 9, scene.Photo(2)));
}

TEST_F(Hooks, WithoutProjectTheHasHooksAnswerFalse) {
  // Put directly into the photo's list, so the symbol exists independently of the measuring
  // object's project.
  Items(1).ImageMeasurements().Add(new VxDrawItemSymbol(1, 1, 1, Entry(1)), 1);
  measure.SetProject(nullptr);
  EXPECT_FALSE(measure.HasImoDrawItemSymbol(nullptr));
  EXPECT_FALSE(measure.HasEpipolarLine(nullptr));
  measure.DeleteImoDrawItemSymbol(0, nullptr, true);  // runs over nothing
  // A null photo means the photos of the project, and without a project there are none: the symbol
  // survives the delete. Naming the photo still finds it, as the next check shows.
  EXPECT_EQ(Items(1).ImageMeasurements().Count(), 1);
  EXPECT_TRUE(measure.HasImoDrawItemSymbol(scene.Photo(1)));
}

TEST_F(Hooks, EpipolarLinesCarryIdOneAndShowWithTheFlag) {
  VxPhoto* source = scene.Photo(1);
  VxPhoto* target = scene.Photo(2);
  const VxPoint pixel = scene.PixelOf(1, MeasureScene::kTargets[0].data());
  VxPoint measurement(101, pixel.X, pixel.Y);
  source->ConvertBiko(&measurement, PixelToBiko);
  // CalcEpiPolar is given only the number 101, so the source photo must already hold that
  // measurement. It is stored in image coordinates, like the pixel converted above.
  source->AddMeasure(measurement, NoBikoConversion);
  VxEpipolar epipolar(&scene.Project());
  epipolar.CalcEpiPolar(source, target, 101, true);
  // At least two points are needed for a line that can be drawn.
  ASSERT_GT(epipolar.GetLine().Count(), 1);

  measure.ShowEpipolarLine(epipolar, target);
  // The second call adds a line instead of replacing the first. Both carry number 1, so the number
  // does not tell them apart.
  measure.ShowEpipolarLine(epipolar, target);
  // A reference to the photo's own list, so the count after the delete below is the current one.
  VxDrawItemList& lines = Items(2).EpipolarLines();
  ASSERT_EQ(lines.Count(), 2);
  for (VxDrawItem* item = lines.GetItems().First(); item; item = item->Next()) EXPECT_EQ(item->GetId(), 1u);
  // Drawn only once the photo shows its lines.
  EXPECT_FALSE(measure.HasEpipolarLine(target));
  measure.DisplayEpipolarLine(nullptr, true, true);
  EXPECT_TRUE(measure.HasEpipolarLine(target));
  EXPECT_TRUE(measure.HasEpipolarLine(nullptr));
  // The line belongs to the target photo alone; switching the display on for all photos gives the
  // source none.
  EXPECT_FALSE(measure.HasEpipolarLine(source));
  measure.DeleteEpipolarLine(nullptr, true);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(measure.HasEpipolarLine(nullptr));
}

TEST_F(Hooks, PlanesPerPhotoAndForTheProject) {
  // Naming photo 2 leaves photo 1 without even the attribute, while 0 further down means all
  // photos.
  measure.ShowVxspPlanes(2);
  EXPECT_EQ(VxAttributeDrawVxspItem::Find(scene.Photo(1)), nullptr);
  ASSERT_NE(VxAttributeDrawVxspItem::Find(scene.Photo(2)), nullptr);
  EXPECT_TRUE(VxAttributeDrawVxspItem::Find(scene.Photo(2))->IsShown());
  measure.ShowVxspPlanes(0);
  ASSERT_NE(VxAttributeDrawVxspItem::Find(scene.Photo(1)), nullptr);
  EXPECT_TRUE(VxAttributeDrawVxspItem::Find(scene.Photo(1))->IsShown());
  measure.HideVxspPlanes(2);
  // Hiding empties the items but leaves the attribute on the photo, so Find still returns it.
  EXPECT_EQ(VxAttributeDrawVxspItem::Find(scene.Photo(2))->GetItems().Count(), 0);
  measure.HideVxspPlanes(0);
  measure.SetProject(nullptr);
  measure.ShowVxspPlanes(0);  // nothing without a project
}

TEST_F(Hooks, PhotoVisibility) {
  EXPECT_FALSE(measure.IsPhotoVisible(nullptr));
  EXPECT_FALSE(measure.IsPhotoVisible(scene.Photo(1)));  // digital, no window
  scene.Photo(1)->SetPhototype(Analog);
  EXPECT_TRUE(measure.IsPhotoVisible(scene.Photo(1)));  // active analogue photo
  // The value 1 takes the photo out of the active ones; an analogue photo counts as visible only
  // while it is active.
  scene.Photo(1)->SetActiveFlag(1);
  EXPECT_FALSE(measure.IsPhotoVisible(scene.Photo(1)));
}

// ---- questions

TEST_F(Hooks, ErrorTextsByCodeAndTheDigitizersComeBack) {
  ScriptedPrompts prompts;
  // The digitizer tells its observers each time the digitizers go off or on.
  struct Counter : VxObserver {
    int changes = 0;
    void Notify(VxNotifyEvent*) override { ++changes; }
  } counter;
  auto* digitizer = new VxDigitalDigitizer(&measure);
  counter.SetNotifyParent(digitizer);
  // The digitizers have to be on before the first box, otherwise their return to on could not be
  // seen.
  measure.EnableDigitizer();
  struct Row {
    int code;
    // Only the beginning is compared, because some texts go on with the names of photos.
    const char* start;
  };
  // Codes 7 and 11 are absent because they are warnings, which DlgMeasureWarning asks in the test
  // below. Code 42 stands for an unknown one and gets the fallback text.
  const Row rows[] = {{2, "Sie haben kein Photo gemessen."},
                      {3, "Es wird eine Messung aus dem Photo\n<"},
                      {4, "Das Photo\n"},
                      {5, "Das Photo\n"},
                      {6, "Es wurde kein passendes Réseaukreuz gefunden."},
                      {8, "Das Bild "},
                      {9, "Es ist keine Einbildmessungsebene aktiv"},
                      {10, "Es sind mehrere Einbildmessungsebenen aktiv"},
                      {42, "DlgMeasureError:\nUnbekannter Fehler\nUnkown Error"}};
  for (const Row& row : rows) {
    VxMeasureControl& control = measure.GetControl();
    control.SetErrorCode(row.code);
    control.SetPhoto(scene.Photo(2));
    control.SetFixedPhotoId(1);
    // Reset directly before the box, so that the count covers its two switches and not the
    // EnableDigitizer above.
    counter.changes = 0;
    EXPECT_TRUE(measure.DlgMeasureError());
    // Taking the texts also empties the record, which is why each row finds exactly one.
    const QStringList texts = VxPrompts::TakeRecordedTexts();
    ASSERT_EQ(texts.size(), 1) << row.code;
    EXPECT_TRUE(texts[0].startsWith(QString::fromUtf8(row.start))) << row.code << " " << texts[0].toStdString();
    // Off while the box was up, on again afterwards.
    EXPECT_EQ(counter.changes, 2) << row.code;
    EXPECT_TRUE(measure.IsDigitizerEnabled()) << row.code;
  }
  // Code 3 names the expected and the measured photo.
  measure.GetControl().SetErrorCode(3);
  measure.DlgMeasureError();
  const QString text = VxPrompts::TakeRecordedTexts().value(0);
  EXPECT_TRUE(text.contains("links.jpg")) << text.toStdString();
  EXPECT_TRUE(text.contains("rechts.jpg")) << text.toStdString();
}

TEST_F(Hooks, WarningsAskAndTheUnknownOneRefuses) {
  ScriptedPrompts prompts;
  VxMeasureControl& control = measure.GetControl();
  control.SetErrorCode(7);
  control.SetReseauAsk(true);
  // Answers are queued before the call that asks. Here yes lets the measurement go on, and no to
  // code 11 below refuses it.
  VxPrompts::QueueAnswer("yes");
  EXPECT_TRUE(measure.DlgMeasureWarning());
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().value(0).startsWith("Es wurde kein Réseaukreuz innerhalb der Schranke"));
  control.SetErrorCode(11);
  VxPrompts::QueueAnswer("no");
  EXPECT_FALSE(measure.DlgMeasureWarning());
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().value(0).startsWith("Es wurde die Warnschranke"));
  // Code 3 belongs to the errors, so as a warning it is unknown and is refused even though the
  // queued answer is yes.
  control.SetErrorCode(3);
  VxPrompts::QueueAnswer("yes");
  EXPECT_FALSE(measure.DlgMeasureWarning());
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().value(0), "DlgMeasureWarning:\nUnbekannte Warnung\nUnkown Warning");
  EXPECT_TRUE(measure.DlgMeasureUserQuestion());
}

TEST_F(Hooks, PointsGoToEveryChannelInOrder) {
  std::vector<std::string> seen;
  // Both channels write into one vector, so its order shows that they are called in the order they
  // were added.
  measure.AddPointChannel([&](const VxPoint& p) { seen.push_back("a" + std::to_string(p.GetId())); });
  measure.AddPointChannel([&](const VxPoint& p) { seen.push_back("b" + std::to_string(p.GetId())); });
  measure.SendToOtherPrograms(VxPoint(4, 1, 2, 3));
  EXPECT_EQ(seen, (std::vector<std::string>{"a4", "b4"}));
  EXPECT_EQ(measure.GetVexaIpcComm(), nullptr);
}

}  // namespace

namespace {

TEST(MeasureOpening, RevealModes) {
  struct Row {
    // The results show the modes as 0 for left, 1 for middle, 2 for right and 3 for both sides.
    int start;
    const char* call;
    int result;
  };
  // Switching a side on while both are set leaves that side alone, so 3 with right on gives 2;
  // from the opposite side it completes the pair, so 2 with left on gives 3. Switching a side off
  // from 3 leaves the other, and from the middle changes nothing. Setting 4 or -1 is outside the
  // range and keeps the mode.
  const Row rows[] = {{3, "right on", 2}, {3, "left on", 0},   {2, "left on", 3},  {0, "right on", 3},
                      {3, "left off", 2}, {3, "right off", 0}, {1, "left off", 1}, {2, "middle", 1},
                      {1, "both", 3},     {0, "set 2", 2},     {2, "set 4", 2},    {2, "set -1", 2}};
  for (const Row& row : rows) {
    AcUiMeasureOpeningBase opening;
    opening.SetMeasureObjectMode(row.start);
    const std::string call = row.call;
    if (call == "right on") opening.SetMeasureObjectModeRight(true);
    if (call == "left on") opening.SetMeasureObjectModeLeft(true);
    if (call == "left off") opening.SetMeasureObjectModeLeft(false);
    if (call == "right off") opening.SetMeasureObjectModeRight(false);
    if (call == "middle") opening.SetMeasureObjectModeMiddle(false);
    if (call == "both") opening.SetMeasureObjectModeLeftRight();
    // Matches only at the start of the call; the number follows the four characters of the prefix,
    // so "set -1" passes -1.
    if (call.rfind("set ", 0) == 0) opening.SetMeasureObjectMode(std::stoi(call.substr(4)));
    EXPECT_EQ(opening.GetMeasureObjectMode(), row.result) << row.start << " " << row.call;
  }
}

TEST(MeasureFiles, SaveCoofileWritesTheListOrNothing) {
  ScriptedPrompts prompts;
  // The list of columns has no length of its own and must end with VxRWEnd.
  const eVxPointRWMask columns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  VxPointList points{VxPointList::Mask(columns)};
  points.Add(new VxPoint(1, 1.0, 2.0, 3.0));
  const QString path = QDir::temp().filePath("h101-points.coo");
  // Removes a file left by an earlier run, so that the size check proves this call wrote it.
  QFile::remove(path);
  VxPrompts::QueueAnswer(path);
  EXPECT_EQ(CDlgSaveCoofile(&points).GetPath(), path);
  EXPECT_TRUE(QFileInfo(path).size() > 0);
  VxPrompts::QueueAnswer("");
  EXPECT_TRUE(CDlgSaveCoofile(&points).GetPath().isEmpty());
  EXPECT_TRUE(CDlgSaveCoofile(nullptr).GetPath().isEmpty());
}

TEST_F(Hooks, SelectingARectificationWaitsForItsPage) {
  // The nulls below are the answer while no page with the list is open, so the test first makes
  // sure that there is none.
  ASSERT_FALSE(VxFindVxspList());
  EXPECT_EQ(measure.DlgSelectVxspTrafo(scene.Photo(1), nullptr), nullptr);
  EXPECT_EQ(measure.DlgSelectVxspTrafo(nullptr, nullptr), nullptr);
}

}  // namespace
