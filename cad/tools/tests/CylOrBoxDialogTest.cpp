// The rules of the two cylinder and box dialogs over a prompt object, and
// their buttons reaching the running prompt through the command line.
#include <gtest/gtest.h>

#include <string>

#include "cad/common/AcEdPrompts.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxAecShapeDialogModels.h"
#include "cad/tools/VxAecShapePrompts.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::CDlgMeasureAnyCylorBoxModel;
using vexatools::CDlgMeasurePerpendCylOrBoxModel;
using vexatools::VexaUiPromptAnyCylOrBox;
using vexatools::VexaUiPromptPerpendCylOrBox;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void FeedSections(VexaUiPromptAnyCylOrBox& prompt, double a, double b) {
  // Corners of an a x b rectangle at z 0 and z 10 (P1 the corner).
  for (double z : {0.0, 10.0}) {
    prompt.m_Math.AddPoint({a, 0, z}, {});
    prompt.m_Math.AddPoint({0, 0, z}, {});
    prompt.m_Math.AddPoint({0, b, z}, {});
  }
}

}  // namespace

TEST(CylOrBoxDialog, FreeValuesInstructionAndEnabling) {
  cadhost::TestHost t;
  VexaUiPromptAnyCylOrBox prompt;
  CDlgMeasureAnyCylorBoxModel model(prompt);
  EXPECT_TRUE(model.IsRound());
  EXPECT_EQ(model.Value1Text(), "");
  EXPECT_EQ(model.InstructionTextId(), 7026u);
  EXPECT_EQ(model.InstructionPictureId(), 7001u);
  EXPECT_TRUE(model.SegmentsEnabled());
  model.SetAsSolid(true);
  EXPECT_FALSE(model.SegmentsEnabled());
  model.SetAsSolid(false);

  // A cylinder of radius 2 after the first and after both cross-sections.
  for (double z : {0.0, 10.0}) {
    prompt.m_Math.AddPoint({2, 0, z}, {});
    prompt.m_Math.AddPoint({0, 2, z}, {});
    prompt.m_Math.AddPoint({-2, 0, z}, {});
    if (z == 0.0) {
      EXPECT_EQ(model.Value1Text(), "Ø 4.000");
      EXPECT_EQ(model.Value2Text(), "");
    }
  }
  EXPECT_EQ(model.Value1Text(), "Ø 4.000");
  EXPECT_EQ(model.Value2Text(), "Ø 4.000");
  EXPECT_EQ(model.InstructionTextId(), 7028u);
  EXPECT_EQ(model.InstructionPictureId(), 7007u);

  // Switching to a box during the end points starts the measurement over.
  model.SetRound(false);
  EXPECT_EQ(prompt.m_Math.m_iState, 0);
  EXPECT_EQ(model.InstructionTextId(), 7027u);
  EXPECT_EQ(model.InstructionPictureId(), 7004u);
  EXPECT_FALSE(model.SegmentsEnabled());
  // Sides measured long side first are shown smaller first.
  FeedSections(prompt, 6, 4);
  EXPECT_EQ(model.Value1Text(), "4.000 * 6.000");
  EXPECT_EQ(model.Value2Text(), "4.000 * 6.000");
}

TEST(CylOrBoxDialog, VerticalHeightsAndEnabling) {
  cadhost::TestHost t;
  VexaUiPromptPerpendCylOrBox prompt;
  CDlgMeasurePerpendCylOrBoxModel model(prompt);
  EXPECT_EQ(CDlgMeasurePerpendCylOrBoxModel::Format(model.GetHeight()), "1.000");
  model.SetBottom(2);
  model.SetTop(5);
  EXPECT_EQ(CDlgMeasurePerpendCylOrBoxModel::Format(model.GetHeight()), "3.000");
  model.SetHeight(4);
  EXPECT_EQ(CDlgMeasurePerpendCylOrBoxModel::Format(model.GetTop()), "6.000");

  const struct {
    int measuring;
    bool edits, top, bottom, topChecked, bottomChecked;
  } cases[] = {
      {0, true, true, true, false, false}, {1, false, true, false, true, false}, {2, false, false, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.measuring);
    prompt.m_iHeightMeasuring = c.measuring;
    EXPECT_EQ(model.EditsEnabled(), c.edits);
    EXPECT_EQ(model.TopCheckEnabled(), c.top);
    EXPECT_EQ(model.BottomCheckEnabled(), c.bottom);
    EXPECT_EQ(model.TopChecked(), c.topChecked);
    EXPECT_EQ(model.BottomChecked(), c.bottomChecked);
  }
  prompt.m_iHeightMeasuring = 0;

  const struct {
    int mode;
    unsigned text, picture;
  } instructions[] = {{0, 7005, 7002}, {1, 7006, 7001}, {2, 7024, 7003}, {3, 7025, 7004}};
  for (const auto& c : instructions) {
    prompt.m_Math.SetMode(c.mode);
    EXPECT_EQ(model.InstructionTextId(), c.text);
    EXPECT_EQ(model.InstructionPictureId(), c.picture);
  }
  model.SetRound(false);
  EXPECT_EQ(prompt.m_Math.GetMode(), 3);
  EXPECT_FALSE(model.SegmentsEnabled());
}

TEST(CylOrBoxDialog, ButtonsAnswerTheRunningPrompt) {
  cadhost::TestHost t;
  EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  double top = 0, bottom = 0;
  // The check boxes type their keywords; the height point follows.
  t.AddCommand("TopByButton", [&] {
    VexaUiPromptPerpendCylOrBox prompt;
    CDlgMeasurePerpendCylOrBoxModel model(prompt);
    model.OnTopCheck(true);
    AcEdSendCommand("0,0,9 ");
    model.OnBottomCheck(true);
    model.OnBottomCheck(false);  // unchecked while the bottom is measured
    model.Close();
    prompt.Run();
    top = prompt.m_dTop;
    bottom = prompt.m_dBottom;
  });
  ASSERT_TRUE(t.Run("TopByButton\n"));
  EXPECT_EQ(top, 9.0);
  EXPECT_EQ(bottom, 0.0);
  const std::string transcript = t.Transcript();
  EXPECT_TRUE(Contains(transcript, "Messung obere Kante [Abbrechen]"));
  EXPECT_TRUE(Contains(transcript, "Messung untere Kante [Abbrechen]"));

  // Closing the dialog ends the free loop: the points measured so far go.
  std::size_t points = 99;
  t.AddCommand("CloseFree", [&] {
    VexaUiPromptAnyCylOrBox prompt;
    CDlgMeasureAnyCylorBoxModel model(prompt);
    AcEdSendCommand("1,0,0 ");
    model.Close();
    prompt.Run();
    points = prompt.m_Math.m_Section1.size();
  });
  ASSERT_TRUE(t.Run("CloseFree\n"));
  EXPECT_EQ(points, 1u);
  EXPECT_TRUE(t.All<AcDbEntity>().empty());
}
