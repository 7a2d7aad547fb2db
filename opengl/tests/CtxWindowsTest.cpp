// The OpenGL control, view and light control as windows: set-up order,
// placeholders, the full frame after a release, printing, shortcuts, the
// light control's hooks.
#include <GL/gl.h>

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <string>

#include "opengl/CSimpleOpenGlCtrl.h"
#include "opengl/tests/GlCtrlTestSupport.h"

using gltest::TestCtrl;
using gltest::TestView;

namespace {

// The light control that logs its hooks.
class LoggingSimpleCtrl : public CSimpleOpenGlCtrl {
 public:
  using CSimpleOpenGlCtrl::CSimpleOpenGlCtrl;

  // Entries are kept in the order of the calls, so the test can compare both the sequence and the
  // arguments of the hooks.
  std::vector<std::string> m_Log;

 protected:
  void OpenGlOnInitialUpdate() override { NoteGl("initial update"); }
  void OpenGlOnSize(unsigned int type, int w, int h) override {
    NoteGl("size " + std::to_string(type) + " " + std::to_string(w) + "x" + std::to_string(h));
  }
  void OpenGlCtrlUserInit() override { NoteGl("user init"); }
  void OpenGlDraw() override {
    // The blue is what the test later looks for in the grabbed frame. This hook clears and swaps
    // on its own.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpenGlSwapBuffers();
    // A frame can come more than once; one entry per run of frames.
    if (m_Log.empty() || m_Log.back() != "draw") NoteGl("draw");
  }
  void OpenGlMouseMove(bool left, int x, int y) override {
    Note("move " + std::to_string(left) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void OpenGlZoom(short delta, int, int) override { Note("zoom " + std::to_string(delta)); }
  void OpenGlZoomAll() override { Note("zoom all"); }

 private:
  void Note(const std::string& what) { m_Log.push_back(what); }
  // The GL hooks run with the context current.
  void NoteGl(const std::string& what) { m_Log.push_back(what + (HostIsCurrent() ? "" : " (no context)")); }
};

}  // namespace

TEST(CtxWindows, ControlTakesThePlaceholdersPlaceAndInitialisesInOrder) {
  gltest::App();
  QWidget dialog;
  auto* layout = new QHBoxLayout(&dialog);
  auto* left = new QWidget(&dialog);
  auto* placeholder = new QWidget(&dialog);
  placeholder->setObjectName("IDC_GLVIEW");
  placeholder->setMinimumSize(120, 90);
  layout->addWidget(left);
  // The stretch of 3 differs from the default of 0, so finding it again after the exchange shows
  // that the control took over the placeholder's layout settings.
  layout->addWidget(placeholder, 3);
  // The control starts without a parent. The exchange makes it a child of the dialog, which then
  // deletes it, so the test does not.
  auto* ctrl = new TestCtrl(nullptr, 1713);
  ASSERT_TRUE(ctrl->ReplacePlaceholder(placeholder));
  EXPECT_EQ(ctrl->parentWidget(), &dialog);
  EXPECT_EQ(ctrl->objectName(), "IDC_GLVIEW");
  EXPECT_EQ(layout->indexOf(ctrl), 1);
  EXPECT_EQ(layout->stretch(1), 3);
  // Taking the place in the layout does not initialise anything yet; that waits for the first
  // show.
  EXPECT_EQ(ctrl->IsInitialized(), 0);

  dialog.resize(400, 200);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  // The first show made the context; the user set-up ran last, current,
  // after the size was known.
  EXPECT_EQ(ctrl->IsInitialized(), 1);
  EXPECT_EQ(ctrl->m_UserInits, 1);
  EXPECT_TRUE(ctrl->m_UserInitCurrent);
  // The width noted during the user set-up equals the final one, so the layout had already sized
  // the control when the set-up ran.
  EXPECT_EQ(ctrl->m_UserInitWidth, ctrl->width());
  EXPECT_GE(ctrl->width(), 120);
}

TEST(CtxWindows, ViewPreparesAFullFrameAfterTheRelease) {
  auto view = gltest::ShowWindow<TestView>(160, 120, {-1, -1, 0}, {1, 1, 0}, 0);
  const QPoint at(30, 30);
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
  EXPECT_EQ(view->m_FullRenders, 0);
  // Stands for three requests left open by thinned frames. The press leaves them pending, and the
  // release answers all of them with a single full frame and sets the count back to 0.
  view->m_FullRenderRequest = 3;
  QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
  EXPECT_EQ(view->m_FullRenders, 0);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at);
  EXPECT_EQ(view->m_FullRenders, 1);
  EXPECT_EQ(view->m_FullRenderRequest, 0);
  // With no request open, a further click must not cause another full frame.
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
  EXPECT_EQ(view->m_FullRenders, 1);
}

// Frames thin out as a slow painter's would: every frame asks for detail.
template <class Window>
void ExpectDetailOnlyWhileNavigating(Window& window, const char* host) {
  SCOPED_TRACE(host);
  window.m_Draw = [](auto& scene, int mode) {
    // Mode 1 is a selection pass, so only drawn frames ask for detail.
    if (mode == 0) ++scene.m_FullRenderRequest;
  };
  const QPoint at(40, 40);
  // Asks for a frame and waits until it is drawn.
  const auto frame = [&] {
    const int before = window.m_Frames;
    window.GlRedraw();
    // Drawing happens in the event loop, which qWait keeps running. The loop ends with the first
    // new frame or gives up after 200 waits of 5 ms, about a second.
    for (int i = 0; i < 200 && window.m_Frames == before; ++i) QTest::qWait(5);
    EXPECT_GT(window.m_Frames, before) << "no frame drawn";
  };
  // An idle repaint and a copy draw full detail.
  frame();
  int full = window.m_FullRenders;
  frame();
  // `full` moves on with each check, so each step has to add exactly one full frame to those
  // before it.
  EXPECT_EQ(window.m_FullRenders, ++full) << "idle repaint";
  window.GlFrameImage();
  EXPECT_EQ(window.m_FullRenders, ++full) << "copy";

  // Frames of a drag stay thinned; the release brings the detail back at once.
  const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    // The event is built by hand to control both button values: `button` is the one that changed,
    // `held` those still down. A move therefore has no changed button, and a release has none
    // held.
    QMouseEvent event(type, QPointF(p), window.mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  frame();
  // The baseline is taken after the press and its frame, so only the frames of the moves count
  // against it.
  full = window.m_FullRenders;
  const int frames = window.m_Frames;
  for (int i = 1; i <= 3; ++i) {
    send(QEvent::MouseMove, at + QPoint(4 * i, 2 * i), Qt::NoButton, Qt::LeftButton);
    frame();
  }
  EXPECT_GT(window.m_Frames, frames);
  EXPECT_EQ(window.m_FullRenders, full) << "drag";
  // The release comes at the offset of the last move, (12, 6), so it adds no movement of its own.
  // The full frame is expected without another call to frame().
  send(QEvent::MouseButtonRelease, at + QPoint(12, 6), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(window.m_FullRenders, ++full) << "release";
  EXPECT_EQ(window.m_FullRenderRequest, 0);

  // The wheel has no release: the full frame follows once it rests.
  frame();
  // The idle frame before this ends the drag part, so the wheel starts from a fresh count.
  full = window.m_FullRenders;
  QWheelEvent wheel(QPointF(at), window.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&window, &wheel);
  frame();
  EXPECT_EQ(window.m_FullRenders, full) << "wheel";
  // The request stays open after the thinned wheel frame; it is what the delayed full frame
  // answers.
  EXPECT_NE(window.m_FullRenderRequest, 0);
  // Waits for the settle time plus 250 ms of slack for a slow event loop. Exactly one full frame
  // may have come by then.
  QTest::qWait(COpenGlSceneWindow::kSettleMs + 250);
  EXPECT_EQ(window.m_FullRenders, full + 1) << "the wheel at rest";
}

TEST(CtxWindows, ControlAndViewThinOnlyFramesDrawnWhileNavigating) {
  auto ctrl = gltest::ShowWindow<TestCtrl>(160, 120, {-1, -1, 0}, {1, 1, 0}, 0);
  ExpectDetailOnlyWhileNavigating(*ctrl, "control");
  auto view = gltest::ShowWindow<TestView>(160, 120, {-1, -1, 0}, {1, 1, 0}, 0);
  ExpectDetailOnlyWhileNavigating(*view, "view");
}

TEST(CtxWindows, ViewPrintsToAPdfFile) {
  auto view = gltest::ShowWindow<TestView>(160, 120, {-1, -1, 0}, {1, 1, 0}, 0);
  view->m_Draw = [](auto&, int) { gltest::DrawQuad(0, 0, 0, 0.5); };
  // The folder is declared before the printer and so destroyed after it: the printer has let go of
  // the file when the folder is removed.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("view.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  EXPECT_TRUE(view->GlPrint(printer));
  // The size only tells that a page with some content was written; its look is not compared.
  EXPECT_GT(QFileInfo(file).size(), 1000);
}

TEST(CtxWindows, ViewKeepsItsKeysFromTheFramesShortcuts) {
  gltest::App();
  QWidget frame;
  auto* layout = new QHBoxLayout(&frame);
  auto* view = new TestView(&frame);
  layout->addWidget(view);
  int isoShortcut = 0, printShortcut = 0;
  auto* iso = new QAction(&frame);
  iso->setShortcut(QKeySequence(Qt::Key_5));
  QObject::connect(iso, &QAction::triggered, [&] { ++isoShortcut; });
  auto* print = new QAction(&frame);
  print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  QObject::connect(print, &QAction::triggered, [&] { ++printShortcut; });
  // An action's shortcut works only once the action belongs to a widget, so both are added to the
  // frame. Without this the zero count for key 5 would prove nothing.
  frame.addAction(iso);
  frame.addAction(print);
  frame.resize(200, 150);
  frame.show();
  frame.activateWindow();
  // Shortcuts and keyboard focus depend on the window being active, so the keys are sent only
  // after that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  view->setFocus();
  view->GlAddCenterBound(-1, -1, 0);
  view->GlAddCenterBound(1, 1, 0);

  QTest::keyClick(view, Qt::Key_5);
  EXPECT_EQ(isoShortcut, 0);
  // A fresh viewing turned to the same view supplies the expected angle, so the test does not
  // depend on its value.
  COpenGlViewing isoView;
  isoView.GlIsoView();
  EXPECT_EQ(view->AktView().GlGetRotX(), isoView.GlGetRotX());
  // Shortcuts with Ctrl stay the frame's.
  const int perspective = view->Gl_IsPerspective();
  QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printShortcut, 1);
  EXPECT_EQ(view->Gl_IsPerspective(), perspective);
}

TEST(CtxWindows, LightControlHooksInOrder) {
  gltest::App();
  auto ctrl = std::make_unique<LoggingSimpleCtrl>();
  ctrl->resize(120, 90);
  ctrl->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
  QApplication::processEvents();
  EXPECT_EQ(ctrl->IsInitialized(), 1);
  // The entries are read by index below, so a shorter log has to stop the test here.
  ASSERT_GE(ctrl->m_Log.size(), 4u);
  // NoteGl adds a suffix when the context is not current, so these exact comparisons also check
  // that the hooks ran with it.
  EXPECT_EQ(ctrl->m_Log[0], "initial update");
  EXPECT_EQ(ctrl->m_Log[1], "size 0 120x90");
  EXPECT_EQ(ctrl->m_Log[2], "user init");
  EXPECT_EQ(ctrl->m_Log.back(), "draw");

  // Its frame is what OpenGlDraw drew.
  const QImage frame = ctrl->GlGrabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(QColor(frame.pixel(60, 45)), QColor(0, 0, 255));

  // Drops the start-up entries so that only the input events below are compared.
  ctrl->m_Log.clear();
  QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, QPoint(10, 20));
  QTest::mouseMove(ctrl.get(), QPoint(15, 25));
  QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, QPoint(15, 25));
  // A delta of -240 is two wheel notches of 120, and the control is expected to report them as two
  // zoom calls of -120 each.
  QWheelEvent wheel(QPointF(30, 40), ctrl->mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(ctrl.get(), &wheel);
  QTest::mouseDClick(ctrl.get(), Qt::MiddleButton, {}, QPoint(30, 40));
  std::vector<std::string> events;
  // Repaints can fall anywhere between the events, so their entries are left out of the
  // comparison.
  for (const std::string& entry : ctrl->m_Log)
    if (entry != "draw") events.push_back(entry);
  // A press and a release arrive through the move hook too, told apart by the flag for the left
  // button: 1 while it is down, 0 once released. The middle double click gives one "zoom all" and
  // no move entries.
  const std::vector<std::string> expected = {"move 1 10,20", "move 1 15,25", "move 0 15,25",
                                             "zoom -120",    "zoom -120",    "zoom all"};
  EXPECT_EQ(events, expected);
}
