// The plane status texts and the display hook of the plane computation.
#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "compute/matching/VxVxspStatusMessage.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "core/model/VxPhoto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Each row pairs a status with its resource id and the start of its text. Id 0 marks a status
// without text, as for 0, 11 and 15, and ids do not follow the status order: 3 gives 946 but 4
// gives 732.
TEST(VxspStatusMessage, TextOfEveryStatus) {
  struct Case {
    int status, resourceId;
    const char* begins;
  } cases[] = {
      {0, 0, ""},
      {1, 733, "Sie müssen die Ebene in einem Bild definieren"},
      {2, 734, "Es müssen mindestens 4 Punkte"},
      {3, 946, "Es müssen mindestens 5 Punkte für eine Ellipse gemessen werden."},
      {4, 732, "Es sind nicht genau 5 Strecken definiert."},
      {5, 1309, "Die Strecken ergeben kein Viereck."},
      {6, 1099, "Noch keine oder ungültige parallelen Linien definiert"},
      {7, 1101, "Die parallelen Linien widersprechen sich."},
      {8, 1102, "Zu wenig Informationen."},
      {9, 1113, "Benötige mehr zusätzliche Eigenschaften"},
      {10, 1100, "Mindestens einer Linie muss eine Länge zugewiesen werden."},
      {11, 0, ""},
      {12, 1114, "Warnung: Die senkrechten Linien widersprechen sich."},
      {13, 1115, "Warnung: Die \"gleich langen Linien\" sind nicht gleich lang. Es können Skalierungsfehler auftreten"},
      {14, 1116, "Warnung: Die Längeninformationen widersprechen sich."},
      {15, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string text = GetVxspStatusMessage(static_cast<eCalcVxspStatus>(c.status));
    EXPECT_EQ(GetVxspStatusResourceId(c.status), c.resourceId);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // An empty prefix matches every string, which is why the next check is needed for the statuses
    // without text.
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
    EXPECT_EQ(text.empty(), c.resourceId == 0);
    if (c.resourceId) {
      // Looking the text up by resource id must give the same string as looking it up by status.
      EXPECT_EQ(GetVxspStatusResourceText(c.resourceId), text);
    }
  }
  // Texts that end without a full stop.
  for (int status : {1, 6, 13}) EXPECT_NE(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(status)).back(), '.');
  EXPECT_EQ(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(13)),
            "Warnung: Die \"gleich langen Linien\" sind nicht gleich lang. Es können Skalierungsfehler auftreten");
  // A value below the table's first status gives an empty string.
  EXPECT_EQ(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(-1)), "");
}

// Logs the calls in one list, so a test can compare their order as well as their presence, and
// keeps copies of the points it is handed.
struct RecordingSink : VxMeasureSymbolSink {
  std::vector<std::string> calls;
  std::vector<VxPoint> measures, suggested;
  VxPhoto* photo = nullptr;
  // Only this callback stores the photo; the others ignore theirs.
  void DeleteMeasureDrawItemSymbol(unsigned int id, VxPhoto* p, bool) override {
    calls.push_back("delete measures " + std::to_string(id));
    photo = p;
  }
  void DeleteSuggestDrawItemSymbol(unsigned int id, VxPhoto*, bool) override {
    calls.push_back("delete suggestions " + std::to_string(id));
  }
  void AddToMeasureDrawItemSymbol(VxPointList* points, VxPhoto*) override {
    calls.push_back("add measures");
    for (VxPoint* p = points->First(); p; p = p->Next()) measures.push_back(*p);
  }
  void AddToSuggestSymbol(VxPointList* points, VxPhoto*) override {
    calls.push_back("add suggestions");
    for (VxPoint* p = points->First(); p; p = p->Next()) suggested.push_back(*p);
  }
  void RedrawPhotoImageView(VxPhoto*) override { calls.push_back("redraw"); }
};

// Calls the display at three stages: without a photo, with a photo but no sink, and with both.
// Only the last may succeed.
TEST(VxCalcVxspTrafoGUI, DisplaysTheGeneratedMeasuresInPixels) {
  const double from[3] = {0, 0, 10}, to[3] = {0, 0, 0};
  std::unique_ptr<VxPhoto> photo = matching_test::MakePhoto(1, from, to);
  photo->AddMeasure(VxPoint(7, 1.5, -2.0), NoBikoConversion);
  photo->AddMeasure(VxPoint(9, -3.0, 4.25), NoBikoConversion);

  VxCalcVxspTrafoGUI calc;
  RecordingSink sink;
  EXPECT_FALSE(calc.DisplayGeneratedMeasures());  // no photo
  // Copied before the computation runs, so the expected positions come from the measures as they
  // were added.
  const VxPoint m7(*photo->FindMeasure(7)), m9(*photo->FindMeasure(9));
  calc.DoCalcTrafoByPoints(photo.get(), false);  // shows through the hook: nothing to show on
  EXPECT_EQ(calc.GetPhoto(), photo.get());
  EXPECT_FALSE(calc.DisplayGeneratedMeasures());  // no measuring GUI
  EXPECT_TRUE(sink.calls.empty());
  calc.SetMeasureGUI(&sink);
  calc.GetSuggestedPoints().Add(new VxPoint(11, 3.0, 3.0));
  ASSERT_TRUE(calc.DisplayGeneratedMeasures());
  // Whole-list equality fails on a missing, extra or reordered call: both deletions come before
  // the additions, and the redraw comes last.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"delete measures 0", "delete suggestions 0", "add measures",
                                                  "add suggestions", "redraw"}));
  EXPECT_EQ(sink.photo, photo.get());
  ASSERT_EQ(sink.measures.size(), 2u);
  for (const VxPoint& shown : sink.measures) {
    VxPoint expected(shown.GetId() == 7 ? m7 : m9);
    // ConvertBiko overwrites the point in place, so the millimetre value is saved first.
    const double mm = expected.X;
    ASSERT_TRUE(photo->ConvertBiko(&expected, BikoToPixel));
    EXPECT_NEAR(shown.X, expected.X, 1e-9);
    EXPECT_NEAR(shown.Y, expected.Y, 1e-9);
    // Without this, a conversion that changed nothing would pass both checks above.
    EXPECT_GT(std::abs(shown.X - mm), 1.0);  // pixels, not millimetres
  }
  // The computation's own list stays in image coordinates.
  ASSERT_EQ(sink.suggested.size(), 1u);
  // The suggested point arrives with the 3.0 it was added with, while the measures arrive
  // converted.
  EXPECT_EQ(sink.suggested[0].X, 3.0);
}

}  // namespace
