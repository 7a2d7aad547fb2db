// The image frames: the command table against a recording facade (what is
// switched, run, greyed and checked), the frames' items and routing in an
// MDI area, the photo's stored place and open flag, and the undone
// maximised state.

#include "gui/common/VxModifierKeys.h"
#include "gui/images/CImageFrame.h"
#include "gui/images/CImageView.h"
#include "gui/images/VxImageFrameCommands.h"
#include "gui/images/VxImageZoom.h"
#include "gui/testsupport/VxImageViewFixtures.h"
#include "gui/testsupport/VxRecordingServices.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;
using F = VxImageFrameCommands;

// Builds the text that the recording facade notes for a switch to this document. Both print the
// address with %p, so the strings can be compared directly.
std::string SwitchDoc(const void* doc) {
  char text[64];
  std::snprintf(text, sizeof text, "Switch doc %p", doc);
  return text;
}

std::string SwitchProject(const void* project) {
  char text[64];
  std::snprintf(text, sizeof text, "Switch project %p", project);
  return text;
}

TEST(ImageFrameCommands, RunsThroughTheFacadeAfterTheProjectSwitch) {
  VxRecordingCommandFacade facade;
  int switches = 0;
  // The switch writes into the same list as the facade's calls, so comparing the list also checks
  // that the switch comes before the command.
  auto sw = [&] {
    ++switches;
    facade.calls.push_back("switch");
  };
  struct Case {
    int id;
    bool ctrl;
    Calls calls;
  };
  // Tests listed in allowed answer yes and the rest no. The facade records each question with a
  // leading "? ".
  facade.allowed = {VxFacadeTest::IsSerialDigitizerRunning};
  // Id 35510 appears twice, since Ctrl selects another command for the same item. The tablet
  // toggle first asks for the state and then picks start or stop, without a project switch.
  for (const Case& c : {
           Case{35510, false, {"switch", "ExecuteCutVxsp"}},
           Case{35510, true, {"switch", "ExecuteRegionsOfInterrest"}},
           Case{35595, false, {"switch", "ExecuteDefineVxspByParallel"}},
           Case{35658, false, {"switch", "ExecuteMeasureModeSipMesh"}},
           Case{35563, false, {"switch", "ExecuteOpenPicture"}},
           Case{35602, false, {"InsertVexaDocument"}},  // no switch
           Case{57664, false, {"ExecuteDlgAbout"}},
           Case{2340, false, {"switch", "ExecuteHideEpipolarLine"}},
           // The tablet toggles: running → stop.
           Case{35531, false, {"? IsSerialDigitizerRunning", "StopSerialDigitizer"}},
       }) {
    SCOPED_TRACE(c.id);
    facade.calls.clear();
    EXPECT_TRUE(F::Execute(c.id, &facade, c.ctrl, sw));
    EXPECT_EQ(facade.calls, c.calls);
  }
  // With nothing allowed the tablet counts as not running, so the same item now starts it.
  facade.allowed.clear();
  facade.calls.clear();
  F::Execute(35531, &facade, false, sw);
  EXPECT_EQ(facade.calls, (Calls{"? IsSerialDigitizerRunning", "StartSerialDigitizer"}));

  // Not a frame command.
  facade.calls.clear();
  // False tells the caller that the id is not in the table and may be offered elsewhere; nothing
  // is switched or called.
  EXPECT_FALSE(F::Execute(35581, &facade, false, sw));
  EXPECT_TRUE(facade.calls.empty());
}

TEST(ImageFrameCommands, DisabledGuiGreysEveryItemAndIgnoresEveryCommand) {
  int switches = 0;
  auto sw = [&] { ++switches; };
  // No facade at all counts as a disabled GUI.
  for (const VxImageFrameCommand& command : F::Table()) {
    // The default state is greyed and unchecked, which is what each item must show without a
    // facade.
    EXPECT_EQ(F::Update(command.id, nullptr, sw), VxImageFrameCommandState{}) << command.id;
    // True although nothing runs: the id belongs to the table, so the command is taken here and
    // not passed on.
    EXPECT_TRUE(F::Execute(command.id, nullptr, false, sw));
  }
  VxRecordingCommandFacade facade;
  facade.guiEnabled = false;
  // Two tests would answer yes, to show that the disabled GUI outweighs them.
  facade.allowed = {VxFacadeTest::CanExecuteCutVxsp, VxFacadeTest::IsSerialDigitizerRunning};
  for (const VxImageFrameCommand& command : F::Table()) {
    EXPECT_EQ(F::Update(command.id, &facade, sw), VxImageFrameCommandState{}) << command.id;
    EXPECT_TRUE(F::Execute(command.id, &facade, true, sw));
  }
  // Not even a question was recorded: the GUI state is checked before the project switch and
  // before the items' own tests.
  EXPECT_TRUE(facade.calls.empty());
  EXPECT_EQ(switches, 0);
}

TEST(ImageFrameCommands, ItemsEnabledByTheirTests) {
  VxRecordingCommandFacade facade;
  facade.allowed = {VxFacadeTest::CanExecuteDefineVxsp, VxFacadeTest::IsSerialDigitizerRunning};
  auto sw = [&] { facade.calls.push_back("switch"); };
  struct Case {
    int id;
    VxImageFrameCommandState state;
    Calls calls;
  };
  // The state holds enabled first and checked second. Items with a test switch the project and
  // then ask, so the answer is about the right project; 35561 has no test and is enabled without
  // any call. A running tablet is both enabled and checked.
  for (const Case& c : {
           Case{35612, {true, false}, {"switch", "? CanExecuteDefineVxsp"}},
           Case{35510, {false, false}, {"switch", "? CanExecuteCutVxsp"}},
           Case{35514, {false, false}, {"switch", "? CanExecuteVexaSettings"}},
           Case{35602, {false, false}, {"switch", "? CanInsertVexaDocument"}},
           Case{35561, {true, false}, {}},  // no test
           Case{35531, {true, true}, {"? IsSerialDigitizerRunning"}},
       }) {
    SCOPED_TRACE(c.id);
    facade.calls.clear();
    EXPECT_EQ(F::Update(c.id, &facade, sw), c.state);
    EXPECT_EQ(facade.calls, c.calls);
  }
  // The fixed number makes an accidental loss or doubling of a row show up; a command added on
  // purpose must be counted here too.
  EXPECT_EQ(F::Table().size(), 29u);
  // A tablet that is not running and cannot start is greyed.
  facade.allowed = {};
  facade.calls.clear();
  EXPECT_EQ(F::Update(35531, &facade, sw), (VxImageFrameCommandState{false, false}));
  // When the tablet is not running, a second question decides whether the item can be used. While
  // it runs that question is skipped, because stopping is then possible.
  EXPECT_EQ(facade.calls, (Calls{"? IsSerialDigitizerRunning", "? CanStartSerialDigitizer"}));
}

class ImageFrame : public ::testing::Test {
 protected:
  ImageFrame() : doc(200, 120) {
    // The area is sized and shown before any frame opens, because the frames fit themselves to the
    // space it has.
    area.resize(800, 600);
    area.show();
  }
  // Members are destroyed in reverse order, so the area goes first and takes its frames along
  // while the document and the facade they work on still exist.
  VxRecordingCommandFacade facade;
  VxTestPhotoDocument doc;
  QMdiArea area;
};

TEST_F(ImageFrame, ItemsGreyWhileTheGuiIsDisabledAndCommandsRouteWithTheDocument) {
  CImageFrame* frame = CImageFrame::OpenPhoto(&area, &doc, VxPhotoDesc(doc.Photo()));
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->View(), nullptr);
  // The frame offers no maximise button, in keeping with the test below that undoes a maximised
  // state.
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(frame->GetProject(), &doc);

  facade.guiEnabled = false;
  facade.allowed = {VxFacadeTest::CanExecuteDigitalVxsp};
  // Changing the facade does not touch the actions; their state follows when UpdateCommandStates
  // is called or the idle update runs.
  frame->UpdateCommandStates();
  for (const VxImageFrameCommand& command : F::Table()) EXPECT_FALSE(frame->Action(command.id)->isEnabled());
  // Triggering a disabled QAction does nothing, so the command does not even reach the frame.
  frame->Action(35511)->trigger();
  EXPECT_TRUE(facade.calls.empty());

  facade.guiEnabled = true;
  frame->UpdateCommandStates();
  // The single allowed test enables 35511 and not its neighbour 35512, while 35563 is enabled
  // without any further test being allowed.
  EXPECT_TRUE(frame->Action(35511)->isEnabled());
  EXPECT_FALSE(frame->Action(35512)->isEnabled());
  EXPECT_TRUE(frame->Action(35563)->isEnabled());
  // The update has recorded its own switches and questions, which must be gone before the calls of
  // the command are compared.
  facade.calls.clear();
  frame->Action(35511)->trigger();
  EXPECT_EQ(facade.calls, (Calls{SwitchDoc(&doc), "ExecuteDigitalVxsp"}));

  // Ctrl held: the regions of interest instead of the plane limit.
  VxSetModifierKeySource([] { return VxModifierKeys{false, true, false}; });
  facade.calls.clear();
  EXPECT_TRUE(frame->OnCommand(35510));
  // An empty source takes the replacement away at once, before the checks, so that it cannot
  // affect the commands that follow.
  VxSetModifierKeySource({});
  EXPECT_EQ(facade.calls, (Calls{SwitchDoc(&doc), "ExecuteRegionsOfInterrest"}));

  // The view's own commands come first and never reach the facade.
  facade.calls.clear();
  EXPECT_TRUE(frame->OnCommand(CImageViewBase::kZoom200));
  // Levels are powers of two: 200 percent is level 1.
  EXPECT_EQ(frame->View()->GetZoomLevel(), 1);
  EXPECT_TRUE(facade.calls.empty());
  // An id known neither to the view nor to the command table is reported as not handled.
  EXPECT_FALSE(frame->OnCommand(4711));
}

TEST_F(ImageFrame, StatesFollowTheIdleUpdateAfterACommand) {
  CImageFrame* frame = CImageFrame::OpenPhoto(&area, &doc, VxPhotoDesc(doc.Photo()));
  facade.allowed = {VxFacadeTest::CanStartSerialDigitizer};
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->Action(35531)->isChecked());
  EXPECT_TRUE(frame->Action(35531)->isEnabled());
  facade.allowed = {VxFacadeTest::IsSerialDigitizerRunning};
  frame->Action(35511)->trigger();
  // UpdateCommandStates is not called again here; the wait lets the event loop run, and the
  // frame's own update then finds the tablet running.
  QTest::qWait(20);
  EXPECT_TRUE(frame->Action(35531)->isChecked());
}

TEST_F(ImageFrame, MovingStoresTheCornerAndClosingClearsTheOpenFlag) {
  CImageFrame* frame = CImageFrame::OpenPhoto(&area, &doc, VxPhotoDesc(doc.Photo()));
  // The events of opening are delivered first, so that they cannot mix with those of the move that
  // is tested.
  QApplication::processEvents();
  frame->move(30, 40);
  QApplication::processEvents();
  EXPECT_TRUE(frame->HasMoved());
  EXPECT_EQ(doc.Photo()->GetScreenPos().X, 30);
  EXPECT_EQ(doc.Photo()->GetScreenPos().Y, 40);
  // The flag is 1 while the photo's frame is open, and 0 after closing, so the stored place can be
  // told from the open state.
  EXPECT_EQ(doc.Photo()->GetScreenFlags(), 1);
  // A second move before closing shows that the last corner is the one kept: (50, 60), not (30,
  // 40).
  frame->move(50, 60);
  QApplication::processEvents();
  EXPECT_TRUE(frame->close());
  QApplication::processEvents();
  EXPECT_EQ(doc.Photo()->GetScreenPos().X, 50);
  EXPECT_EQ(doc.Photo()->GetScreenPos().Y, 60);
  EXPECT_EQ(doc.Photo()->GetScreenFlags(), 0);
  EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(ImageFrame, ANewFrameShowsTheWholeZoomedImage) {
  // Opened directly, and as the document template does it: the view's
  // initial update before the frame is shown.
  for (bool updateBeforeShow : {false, true}) {
    SCOPED_TRACE(updateBeforeShow);
    CImageFrame* frame = nullptr;
    if (updateBeforeShow) {
      frame = new CImageFrame;
      auto* view = new CImageView(&doc, VxPhotoDesc(doc.Photo()));
      frame->setWidget(view);
      area.addSubWindow(frame);
      // The view's first update runs while the frame is still hidden and has no final size, so the
      // fit to the image has to be made good after show.
      view->OnInitialUpdate();
      frame->show();
    } else {
      frame = CImageFrame::OpenPhoto(&area, &doc, VxPhotoDesc(doc.Photo()));
    }
    ASSERT_NE(frame, nullptr);
    QTest::qWait(200);  // the resize timer refits the frame
    const QSize zoomed = VxImageZoom::ZoomedSize({200, 120}, frame->View()->GetZoomLevel());
    // The viewport is measured, not the frame, because title bar, borders and scroll bars take
    // space from the image.
    const QSize shown = frame->View()->viewport()->size();
    EXPECT_GE(shown.width(), zoomed.width()) << shown.width() << "x" << shown.height();
    EXPECT_GE(shown.height(), zoomed.height()) << shown.width() << "x" << shown.height();
    EXPECT_FALSE(frame->View()->verticalScrollBar()->isVisible());
    // Closing and then delivering the events leaves the area empty for the second round.
    frame->close();
    QApplication::processEvents();
  }
}

// A small image opens larger than its zoom would show it, unless the photo
// keeps a zoom of its own.
TEST_F(ImageFrame, ASmallImageOpensLargeEnoughToSee) {
  // A scale of 0 means that the photo has no zoom of its own; 25 is a percentage.
  for (int own : {0, 25}) {
    SCOPED_TRACE(own);
    doc.Photo()->SetScreenScale(own);
    CImageFrame* frame = CImageFrame::OpenPhoto(&area, &doc, VxPhotoDesc(doc.Photo()));
    ASSERT_NE(frame, nullptr);
    QTest::qWait(200);
    if (own != 0) {
      // 25 percent is two halvings, hence level -2. The small image is not enlarged, since the
      // photo's own zoom has precedence.
      EXPECT_EQ(frame->View()->GetZoomLevel(), -2);
    } else {
      EXPECT_EQ(frame->View()->GetZoomLevel(), 1);  // 400 x 240 in the 800 x 600 area
      EXPECT_GE(frame->View()->viewport()->width(), 400);
      EXPECT_GE(frame->View()->viewport()->height(), 240);
    }
    frame->close();
    QApplication::processEvents();
  }
  doc.Photo()->SetScreenScale(0);
}

TEST_F(ImageFrame, AMaximisedFrameIsRestoredAtOnce) {
  CImageFrame* frame = CImageFrame::OpenPhoto(&area, &doc, VxPhotoDesc(doc.Photo()));
  QApplication::processEvents();
  frame->showMaximized();
  // The maximised state is taken back while the events are processed, not inside showMaximized.
  QApplication::processEvents();
  EXPECT_FALSE(frame->isMaximized());
  // The state flag alone would not show whether the frame had kept the maximised size, so its
  // width is compared too.
  EXPECT_LT(frame->width(), area.viewport()->width());
}

TEST_F(ImageFrame, PureFrameWorksOnTheCurrentProject) {
  auto* frame = new CPureImageFrame;
  auto* view = new CImageView(&doc, VxPhotoDesc(doc.Photo()));
  frame->setWidget(view);
  area.addSubWindow(frame);
  frame->show();
  // Here the first update comes after show, the reverse of the order used by the document
  // template.
  view->OnInitialUpdate();
  // This frame takes the project from the facade's current one and not from its view's document,
  // so the test has to set it.
  facade.currentProject = doc.GetProject();
  facade.calls.clear();
  EXPECT_TRUE(frame->OnCommand(35518));
  // The recorded switch names a project, where CImageFrame switches to a document.
  EXPECT_EQ(facade.calls, (Calls{SwitchProject(doc.GetProject()), "ExecuteMeasureMode2Pic"}));
  // It keeps no place in the photo.
  frame->move(70, 80);
  QApplication::processEvents();
  // The flag stays 0 and the corner (0, 0), although the same move would store both through a
  // CImageFrame.
  EXPECT_EQ(doc.Photo()->GetScreenFlags(), 0);
  EXPECT_EQ(doc.Photo()->GetScreenPos().X, 0);
}

}  // namespace
