// The services the image windows call through registered interfaces: the
// command facade (none = GUI disabled), and the CAD superimposition in its
// place among the overlays.

#include "OverlayFixtures.h"
#include "gui/images/VxCadSuperimpositionDrawer.h"
#include "gui/images/VxCommandFacade.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxPhotoOverlays.h"
#include "gui/testsupport/VxRecordingPainter.h"
#include "gui/testsupport/VxRecordingServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// A recording facade registers itself when built and puts the previous one back when destroyed, so
// the scopes act as a stack: null, outer, inner, outer, null. The first check also needs earlier
// tests in the process to have left none registered.
TEST(CommandFacade, NoneOrDisabledMeansGuiDisabledAndRegistrationsNest) {
  ASSERT_EQ(VxGetCommandFacade(), nullptr);
  EXPECT_FALSE(VxIsGuiEnabled());
  {
    VxRecordingCommandFacade outer;
    EXPECT_TRUE(VxIsGuiEnabled());
    {
      VxRecordingCommandFacade inner;
      // Being registered is not enough: the innermost facade's own flag decides, although outer is
      // still enabled.
      inner.guiEnabled = false;
      EXPECT_EQ(VxGetCommandFacade(), &inner);
      EXPECT_FALSE(VxIsGuiEnabled());
    }
    EXPECT_EQ(VxGetCommandFacade(), &outer);
  }
  EXPECT_EQ(VxGetCommandFacade(), nullptr);
}

TEST(CommandFacade, EveryOperationHasItsOwnName) {
  std::set<std::string> names;
  // The count is taken from the last enumerator, so a value added behind it goes unchecked until
  // this line names the new one.
  const int commands = int(VxFacadeCommand::ExecuteRegionsOfInterrest) + 1;
  for (int c = 0; c < commands; ++c) names.insert(VxFacadeName(VxFacadeCommand(c)));
  const int tests = int(VxFacadeTest::IsSerialDigitizerRunning) + 1;
  for (int t = 0; t < tests; ++t) names.insert(VxFacadeName(VxFacadeTest(t)));
  // Both enums share one set, so a name used twice, or an empty one dropped here, leaves fewer
  // names than operations.
  names.erase("");
  EXPECT_EQ(names.size(), size_t(commands + tests));
  EXPECT_TRUE(names.contains("ExecuteCutVxsp"));
  EXPECT_TRUE(names.contains("CanInsertVexaDocument"));
}

TEST(CadSuperimposition, RegisteredDrawerDrawsAfterThePlaneOutlinesAndNothingWithoutOne) {
  auto photo = overlay_test::MakeTestPhoto();
  // An ordinary draw item has to be present, so that the colours below can tell which figure came
  // first.
  VxAttributeDrawItem::FindOrCreate(photo.get())
      ->ImageMeasurements()
      .Add(new VxDrawItemSymbol(1, 5, 5, VxDrawStyles::ImageMeasurement()), 1);
  VxPhotoOverlayOptions options;
  VxUseRegisteredCadDrawer(options);
  EXPECT_FALSE(options.drawCadSuperimposition);

  VxRecordingCadDrawer cad;
  cad.onDraw = [](VxOverlayPainter& p) {
    p.SetPen(RGB(1, 2, 3), 1);
    p.Dot({0, 0});
  };
  VxUseRegisteredCadDrawer(options);
  VxRecordingPainter painter;
  DrawPhotoAttributes(painter, photo.get(), VxOverlayMatrix(1, 100), options);
  ASSERT_EQ(cad.calls.size(), 1u);
  EXPECT_EQ(cad.calls[0], "CAD " + std::to_string(photo->GetId()) + " 2");
  ASSERT_FALSE(painter.figures.empty());
  EXPECT_NE(painter.figures.front().colour, RGB(1, 2, 3));  // the draw items come first
  EXPECT_EQ(painter.figures.back().colour, RGB(1, 2, 3));
}
