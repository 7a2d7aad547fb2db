// The frame at work: prompts waiting in the nested loop and answered by
// clicks, windows, tool bars and menus; closing while a command waits; the
// Qt user interface; the SDK's window calls.
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cadhost/editor/DialogModel.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "cadhost/editor/Picking.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/modules/ModuleManifest.h"
#include "cadhost/tests/CadHostTestSupport.h"
#include "cadhost/ui/CCadCommandLine.h"
#include "cadhost/ui/CCadDrawingView.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "cadhost/ui/CadDialogViews.h"
#include "cadhost/ui/ViewProjection.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "mfcutil/window/VxAcadKeepFocus.h"

using cadhost::CCadHostFrame;

namespace {

// A frame over the test's host, 400 x 300 pixels of drawing at 10 pixels a
// unit, looking down at the origin.
class FrameTest : public CadHostTest {
 protected:
  // The widget and the field both have the shape 4:3, so the scale is exactly 10 and the world
  // origin lies at pixel 200,150. The record is set after the frame is shown and the view resized,
  // so the tests start from these values.
  FrameTest() {
    frame = std::make_unique<CCadHostFrame>(*host);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(0);
    view()->resize(400, 300);
    cadhost::ViewportRecord& v = host->editor().viewport();
    v.position = {0, 0, 10};
    v.target = {0, 0, 0};
    v.up = {0, 1, 0};
    v.width = 40;
    v.height = 30;
  }
  ~FrameTest() override { frame.reset(); }

  cadhost::CCadDrawingView* view() { return frame->drawingView(); }
  // Rounds to whole pixels, which can move a point by up to half a pixel, or 0.05 units at the
  // fixture's scale.
  QPoint pixelOf(const AcGePoint3d& world) { return view()->projection().toScreen(world).toPoint(); }

  // Runs the steps one after the other, each when a prompt starts to
  // wait, from inside the nested loop; then waits until no command runs.
  bool play(const QString& start, std::vector<std::function<void()>> steps) {
    std::size_t next = 0;
    const auto connection = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(), [&] {
      // The step is posted, not called, so the signal's handler returns first and the step then
      // runs from the event loop. Each wait uses up one step; waits beyond the last step get no
      // answer from here.
      if (next < steps.size()) QTimer::singleShot(0, frame.get(), steps[next++]);
    });
    frame->sendText(start);
    // The counter reaches the end when the last step is posted, not when it has run, so the wait
    // also asks for an idle editor and an empty queue. After five seconds it gives up and the
    // result is false.
    const bool done = QTest::qWaitFor(
        [&] { return next == steps.size() && !host->editor().commandRunning() && host->editor().queue().empty(); },
        5000);
    // The handler holds references to this call's locals and must not outlive it.
    QObject::disconnect(connection);
    return done;
  }

  // The offset is in pixels, so a test can miss a point by a known distance.
  void click(const AcGePoint3d& world, QPoint offset = {}) {
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, pixelOf(world) + offset);
  }

  std::unique_ptr<CCadHostFrame> frame;
};

// Finds an entry by its visible text, with the mnemonic marks taken out on both levels. It looks
// directly below the named top menu, not in nested ones, and gives null when nothing matches.
QAction* menuAction(QMainWindow& window, const QString& menu, const QString& entry) {
  for (QAction* top : window.menuBar()->actions())
    if (top->text().remove('&') == menu && top->menu())
      for (QAction* action : top->menu()->actions())
        if (action->text().remove('&') == entry) return action;
  return nullptr;
}

}  // namespace

// Three answers to LINE: a click near an end, a click in empty space, and Return to end the
// command.
TEST_F(FrameTest, ClicksAtALinePromptGiveSnappedVerticesAndPlanePoints) {
  append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  ASSERT_TRUE(play("LINE ", {
                                [&] {
                                  // Offset 4,-3 is 5 pixels from the end point, inside the 10
                                  // pixel snap radius, while the line's middle is 50 pixels
                                  // further left.
                                  click({10, 0, 0}, {4, -3});
                                },  // snaps to the end
                                [&] {
                                  // Lands 80 pixels above the line's middle point, its nearest
                                  // vertex, so no snap takes hold.
                                  click({5, 8, 0});
                                },  // nothing near: the plane
                                [&] { QTest::keyClick(view(), Qt::Key_Return); },
                            }));
  std::vector<AcDbLine*> lines;
  AcDbObjectId second;
  // Keeps the last id, which is the new line as long as the entities come in the order they were
  // added.
  for (const AcDbObjectId id : cadhost::drawingEntities(db(), false)) second = id;
  AcDbLine* drawn = nullptr;
  ASSERT_EQ(acdbOpenObject(drawn, second, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(drawn->startPoint().isEqualTo(AcGePoint3d(10, 0, 0)));
  // Unlike the snapped start, this point comes from a whole pixel; the tolerance is just over half
  // a pixel in units.
  EXPECT_NEAR(drawn->endPoint().x, 5, 0.06);
  EXPECT_NEAR(drawn->endPoint().y, 8, 0.06);
  EXPECT_EQ(drawn->endPoint().z, 0);
  drawn->close();
  // The click shows up in the transcript as coordinates, just as if they had been typed.
  EXPECT_TRUE(transcript().contains("Ersten Punkt angeben: 10,0,0"));
  EXPECT_EQ(host->reportOpenObjects(), 0);
}

// The window covers 0 to 5 in x and y. The line that runs on to x = 12 starts inside it but does
// not lie wholly inside, so it must survive the ERASE.
TEST_F(FrameTest, AWindowDraggedAtASelectionPromptPicksTheEntitiesInside) {
  const AcDbObjectId inside1 = append(new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(4, 2, 0)));
  const AcDbObjectId across = append(new AcDbLine(AcGePoint3d(2, 2, 0), AcGePoint3d(12, 2, 0)));
  const AcDbObjectId inside2 = append(new AcDbPoint(AcGePoint3d(3, 4, 0)));
  ASSERT_TRUE(play("ERASE ", {
                                 [&] {
                                   // Press at the upper left and release at the lower right:
                                   // pixels 200,100 and 250,150.
                                   QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, pixelOf({0, 5, 0}));
                                   QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, pixelOf({5, 0, 0}));
                                 },
                                 [&] { frame->sendText("\n"); },
                             }));
  const std::vector<AcDbObjectId> left = cadhost::drawingEntities(db(), false);
  EXPECT_EQ(left, std::vector<AcDbObjectId>{across});
  EXPECT_TRUE(transcript().contains("2 gefunden"));
  (void)inside1, (void)inside2;
}

// Both ways of sending text meet a POINT command that is already waiting: a plug-in's call behind
// a button, and keys typed into the command line.
TEST_F(FrameTest, ATextTypedOrAToolBarButtonAnswersTheWaitingPrompt) {
  auto* bar = new QToolBar(QStringLiteral("Punkte"));
  QAction* button = bar->addAction(QStringLiteral("5,5"),
                                   [] { acDocManager->sendStringToExecute(acDocManager->curDocument(), "5,5,1 "); });
  frame->AddToolBar(bar);
  ASSERT_TRUE(play("POINT ", {[&] { button->trigger(); }}));
  ASSERT_TRUE(play("POINT ", {[&] {
                     QTest::keyClicks(frame->commandLine()->input(), "7,8");
                     QTest::keyClick(frame->commandLine()->input(), Qt::Key_Return);
                   }}));
  std::vector<AcGePoint3d> points;
  for (const AcDbObjectId id : cadhost::drawingEntities(db(), false)) {
    AcDbPoint* p = nullptr;
    ASSERT_EQ(acdbOpenObject(p, id, AcDb::kForRead), Acad::eOk);
    points.push_back(p->position());
    p->close();
  }
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(5, 5, 1)));
  EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(7, 8, 0)));
  // The transcript reached the command line.
  EXPECT_TRUE(frame->commandLine()->transcriptText().contains(QStringLiteral("Punkt angeben: 7,8")));
}

// Sends text from a foreign window twice, once with the keep-focus switch on and once with it off,
// and looks at where the focus ends up.
TEST_F(FrameTest, TextFromADialogGivesTheFocusBackToTheCommandLineUnlessTheDialogKeepsIt) {
  QLineEdit dialogField;
  dialogField.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogField));
  auto sendFromTheDialog = [&] {
    // The focus is put back into the field before each sending, so the second run does not depend
    // on the first.
    dialogField.activateWindow();
    dialogField.setFocus();
    QTest::qWait(0);
    acDocManager->sendStringToExecute(acDocManager->curDocument(), "\x1b");
    QTest::qWait(0);
  };
  // The switch outlasts the test, so the earlier value is kept here and put back at the end.
  const bool before = EnableAcadKeepFocus(true);
  sendFromTheDialog();
  EXPECT_EQ(QApplication::focusWidget(), &dialogField);
  EnableAcadKeepFocus(false);
  sendFromTheDialog();
  // The focus may move only after some turns of the event loop, so this waits up to a second
  // instead of looking once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == frame->commandLine()->input(); }, 1000));
  EnableAcadKeepFocus(before);
}

TEST_F(FrameTest, ClosingTheFrameOrTheDrawingWindowCancelsTheWaitingCommandFirst) {
  append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  // The frame is closed from inside the wait for the second point, while LINE is still running.
  ASSERT_TRUE(play("LINE ", {[&] { click({10, 0, 0}); }, [&] { frame->close(); }}));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_FALSE(host->editor().commandRunning());
  EXPECT_TRUE(transcript().contains("*Abbruch*"));
  EXPECT_EQ(host->reportOpenObjects(), 0);
  // Just the line appended above: the cancelled command leaves nothing behind.
  EXPECT_EQ(cadhost::drawingEntities(db(), false).size(), 1u);

  // The drawing window: the command ends, the window closes, the frame stays.
  frame->show();
  // The guarded pointer turns null when the window object is destroyed, so the wait below can
  // watch for it without touching a dead widget.
  QPointer<QMdiSubWindow> window = frame->drawingWindow();
  ASSERT_TRUE(play("POINT ", {[&] { window->close(); }}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
  EXPECT_TRUE(frame->isVisible());
  // The transcript runs on through the test: one cancellation from closing the frame, one from
  // closing the drawing window.
  EXPECT_EQ(transcript().countLines("*Abbruch*"), 2);
  EXPECT_EQ(acedGetAcadDwgView(), nullptr);
  // "Neu" brings a drawing window back.
  QAction* fresh = menuAction(*frame, "Datei", "Neu");
  ASSERT_NE(fresh, nullptr);
  fresh->trigger();
  // Waits for the command to finish too, not just for the new view to appear.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->drawingView() != nullptr && !host->editor().commandRunning(); }));
  EXPECT_EQ(acedGetAcadDwgView(), frame->drawingView());
}

// Changes the view through the menu and the wheel, and reads it back through the SDK's view
// object, the way a plug-in would.
TEST_F(FrameTest, TheViewMenuAndTheMouseChangeWhatThePlugInsRead) {
  AcGsManager* manager = acgsGetGsManager();
  ASSERT_NE(manager, nullptr);
  AcGsGraphicsKernel* kernel = manager->acquireGraphicsKernel(AcGsKernelDescriptor());
  AcGsView* gsView = kernel->createView();
  auto direction = [&] {
    // The view object is filled anew on each call; without that it would still hold the values of
    // the last reading.
    EXPECT_TRUE(acgsGetViewParameters(2, gsView));
    return (gsView->position() - gsView->target()).normal();
  };
  struct Case {
    const char* entry;
    AcGeVector3d direction;
  };
  // Directions point from the target to the camera, so the front view is -y. The top view comes
  // last on purpose: the zoom and fit checks below work on the view it leaves behind.
  const Case cases[] = {{"Vorne", {0, -1, 0}}, {"Rechts", {1, 0, 0}}, {"Oben", {0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    QAction* action = menuAction(*frame, "Ansicht", QString::fromUtf8(c.entry));
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_TRUE(direction().isEqualTo(c.direction));
  }
  // The wheel zooms: the field shrinks about the cursor.
  const double width = host->editor().viewport().width;
  // An angle of 120 is one notch of a usual wheel. The cursor is at the widget's centre, so only
  // the field changes and the target stays.
  QWheelEvent wheel(QPointF(200, 150), view()->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view(), &wheel);
  EXPECT_TRUE(acgsGetViewParameters(2, gsView));
  // One notch divides the field by 1.2: a width of 40 becomes 33.3.
  EXPECT_NEAR(gsView->fieldWidth(), width / 1.2, 1e-9);
  // "Alles zeigen" centres the drawing.
  append(new AcDbLine(AcGePoint3d(100, 100, 0), AcGePoint3d(120, 110, 0)));
  // The line was appended directly, not by a command, so the view is told that the drawing has
  // changed.
  view()->drawingChanged();
  menuAction(*frame, "Ansicht", "Alles zeigen")->trigger();
  EXPECT_TRUE(acgsGetViewParameters(2, gsView));
  // The middle of the line from 100,100 to 120,110 is 110,105, which in the top view is also the
  // centre of its pixel box.
  EXPECT_NEAR(gsView->target().x, 110, 1e-6);
  EXPECT_NEAR(gsView->target().y, 105, 1e-6);
  // The view goes back to its kernel before the kernel is released.
  kernel->deleteView(gsView);
  manager->releaseGraphicsKernel(kernel);
}

TEST_F(FrameTest, TheSdkWindowCallsNameTheFrameItsViewAndItsMdiArea) {
  EXPECT_EQ(acedGetAcadFrame(), frame.get());
  EXPECT_EQ(adsw_acadMainWnd(), frame.get());
  EXPECT_EQ(acedGetAcadDwgView(), frame->drawingView());
  ASSERT_NE(acedGetAcadWinApp(), nullptr);
  EXPECT_EQ(acedGetAcadWinApp()->mdiArea(), frame->mdiArea());
  EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
  // Destroying the frame must also clear what the SDK calls hand out, or plug-ins would keep
  // dangling pointers. The fixture's own reset then finds an empty pointer and does nothing.
  frame.reset();
  EXPECT_EQ(acedGetAcadFrame(), nullptr);
  EXPECT_EQ(acedGetAcadDwgView(), nullptr);
  EXPECT_EQ(acedGetAcadWinApp(), nullptr);
}

namespace {

// A dialog model with one field, and the view registered for its class.
class TestDialogModel : public cadhost::DialogModel {
 public:
  // The field's reader and writer capture this, so a model must stay where it was built. The
  // writer accepts any text.
  TestDialogModel() : DialogModel("CDlgFrameTest") {
    addField(
        "height", [this] { return height; },
        [this](std::string_view v) {
          height = v;
          return true;
        });
  }
  std::string height = "2.5";
};

// Fills the edit from the model once and writes back only on acceptance, so a rejected dialog
// leaves the model as it was. The dialog refers to the model and must not outlive it; the edit
// belongs to the dialog.
std::unique_ptr<QDialog> makeTestView(cadhost::DialogModel& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setObjectName(QStringLiteral("frameTestView"));
  auto* edit = new QLineEdit(QString::fromStdString(model.field("height")), dialog.get());
  edit->setObjectName(QStringLiteral("height"));
  QObject::connect(dialog.get(), &QDialog::accepted,
                   [&model, edit] { model.setField("height", edit->text().toStdString()); });
  return dialog;
}

}  // namespace

TEST_F(FrameTest, RunModalShowsTheRegisteredViewOfTheModel) {
  cadhost::registerDialogView("CDlgFrameTest", makeTestView);
  TestDialogModel model;
  QString shown;
  // The answer is set up before RunModal, which does not return until the dialog is closed.
  VxAnswerNextModal([&](QWidget* dialog) {
    shown = dialog->objectName();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("height"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("2.5"));
    edit->setText(QStringLiteral("4"));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(host->editor().ui().RunModal(model), 1);
  EXPECT_EQ(shown, QStringLiteral("frameTestView"));
  // The edited text came back through the accepted signal, not through the test.
  EXPECT_EQ(model.height, "4");

  // A class without a view says so and counts as cancelled.
  cadhost::registerDialogView("CDlgFrameTest", {});
  QString message;
  VxAnswerNextModal([&](QWidget* box) {
    message = static_cast<QMessageBox*>(box)->text();
    static_cast<QMessageBox*>(box)->accept();
  });
  // The empty factory registered above counts as no view: a message naming the class appears, and
  // the result is 2 where acceptance gave 1.
  EXPECT_EQ(host->editor().ui().RunModal(model), 2);
  EXPECT_TRUE(message.contains(QStringLiteral("CDlgFrameTest")));

  // Message boxes answer with the values the plug-ins compare against.
  struct Case {
    cadhost::HostUi::Buttons buttons;
    QMessageBox::StandardButton pressed;
    cadhost::HostUi::Answer answer;
  };
  using B = cadhost::HostUi::Buttons;
  const Case cases[] = {{B::YesNo, QMessageBox::No, cadhost::HostUi::kNo},
                        {B::YesNoCancel, QMessageBox::Cancel, cadhost::HostUi::kCancel},
                        {B::AbortRetryIgnore, QMessageBox::Ignore, cadhost::HostUi::kIgnore},
                        {B::OkCancel, QMessageBox::Ok, cadhost::HostUi::kOk}};
  for (const Case& c : cases) {
    QString caption;
    VxAnswerNextModal([&](QWidget* box) {
      caption = box->windowTitle();
      // Looking the button up by its standard value also checks that the set asked for contains
      // it.
      static_cast<QMessageBox*>(box)->button(c.pressed)->click();
    });
    EXPECT_EQ(host->editor().ui().MessageBox("Punkte löschen?", "VxTools", c.buttons), c.answer);
    EXPECT_EQ(caption, QStringLiteral("VxTools"));
  }
}

TEST_F(FrameTest, AModuleToolBarLeftAtUnloadIsReportedAndRemoved) {
  // A module that docks a tool bar at load and keeps it at unload, and
  // one that takes its own away.
  QPointer<QToolBar> kept, tidy;
  // Builds a module's entry function. The returned closure refers to the caller's guarded pointer,
  // so both pointers are declared before the modules and outlive them.
  auto entry = [](QPointer<QToolBar>& bar, bool removeAtUnload) {
    return [&bar, removeAtUnload](AcRx::AppMsgCode message, void*) {
      if (message == AcRx::kInitAppMsg) {
        bar = new QToolBar(removeAtUnload ? QStringLiteral("Ordentlich") : QStringLiteral("Vergessen"));
        acedGetAcadFrame()->AddToolBar(bar);
      } else if (message == AcRx::kUnloadAppMsg && removeAtUnload) {
        // Deleting the bar sets the guarded pointer to null, so the check at the end holds for a
        // bar its module removed as well as for one the frame removed.
        delete bar.data();
      }
      return AcRx::kRetOK;
    };
  };
  const std::filesystem::path folder = std::filesystem::path(VxTestFolder().toStdString()) / "frame-modules";
  std::filesystem::create_directories(folder);
  for (const char* name : {"Vergesslich", "Ordentlich"}) {
    const bool removes = std::string(name) == "Ordentlich";
    // The code is registered in the process under the module's name; the .arx file written below
    // holds only a manifest with the same name, by which loading finds the code.
    ASSERT_TRUE(host->modules().registerModule({name, {}, entry(removes ? tidy : kept, removes), acrxGetApiVersion()}));
    const std::string file = (folder / (std::string(name) + ".arx")).string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the load reads it.
    std::ofstream(file) << cadhost::ModuleManifest{name, acrxGetApiVersion()}.text();
    ASSERT_EQ(acedArxLoad(file.c_str()), RTNORM);
  }
  EXPECT_EQ(frame->pluginToolBars().size(), 2u);
  EXPECT_EQ(acedArxUnload("Ordentlich"), RTNORM);
  EXPECT_EQ(acedArxUnload("Vergesslich"), RTNORM);
  EXPECT_TRUE(tidy.isNull());
  EXPECT_TRUE(kept.isNull());
  EXPECT_TRUE(frame->pluginToolBars().empty());
  // The forgotten bar is reported with its module and its title; the module that cleaned up must
  // not be named.
  EXPECT_TRUE(transcript().contains("[LEAK] Vergesslich: tool bar \"Vergessen\""));
  EXPECT_FALSE(transcript().contains("[LEAK] Ordentlich"));
}

TEST_F(FrameTest, ModulLadenRunsArxWithTheChosenModuleFile) {
  int inits = 0;
  ASSERT_TRUE(host->modules().registerModule({"Menuemodul",
                                              {},
                                              [&](AcRx::AppMsgCode message, void*) {
                                                // Adds one for the init message and nothing for
                                                // others, so the count shows how often the module
                                                // was started.
                                                inits += message == AcRx::kInitAppMsg;
                                                return AcRx::kRetOK;
                                              },
                                              acrxGetApiVersion()}));
  const std::filesystem::path folder = std::filesystem::path(VxTestFolder().toStdString()) / "menu modules";
  std::filesystem::create_directories(folder);
  // The file name differs from the module's name, so the load has to go by the manifest inside.
  const std::string file = (folder / "Menue Modul.arx").string();  // blanks in the path stay one token
  std::ofstream(file) << cadhost::ModuleManifest{"Menuemodul", acrxGetApiVersion()}.text();
  QAction* load = menuAction(*frame, "Extras", QStringLiteral("Modul laden…"));
  ASSERT_NE(load, nullptr);
  // Set up before the action is triggered, as the file dialog is modal and would otherwise wait
  // for a user.
  VxAnswerNextModal([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(QString::fromStdString(file));
    // Called by name because QFileDialog declares accept as protected.
    QMetaObject::invokeMethod(files, "accept");
  });
  load->trigger();
  // The menu entry goes through the _ARX command, so the module may be loaded only after trigger
  // has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return host->modules().isLoaded("Menuemodul"); }, 3000));
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(transcript().contains("Befehl: _ARX"));
  EXPECT_EQ(acedArxUnload("Menuemodul"), RTNORM);
}
