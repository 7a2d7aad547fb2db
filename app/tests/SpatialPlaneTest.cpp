// Messen → "Einbildmessungsebene festlegen..." in the program, on the
// sample project: the dialog opens, a plane through marked object points is
// stored on OK, the project window's spatial-plane view lists it, and the
// entry is there again afterwards.

#include "gui/framework/tests/AppFixtures.h"

#include "app/CVEXAMETRIC10App.h"
#include "compute/project/VxProject.h"
#include "core/geometry/VxPlane.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/framework/views/CRectifiedListViews.h"
#include "gui/rectify/CDlgDefineSip.h"
#include "gui/rectify/CSipListCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace framework_test {
namespace {

// Runs the whole program in this process and drives one menu command from its menu entry to the
// finished result. The command goes through the application's router, the dialog it opens is found
// among the top-level widgets, and the new plane is then read back twice, from the project's list
// and from the project window. The fixture owns the application, so the document, project and
// window pointers used in the test are valid only until TearDown ends it.
class Vx10SpatialPlane : public FrameworkTest {
 protected:
  void TearDown() override {
    if (m_pApp) m_pApp->ExitInstance();
    m_pApp.reset();
    // Deferred deletions are requested by event type because no event loop is running here.
    // Several passes are made since deleting one object can post the deletion of another.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameworkTest::TearDown();
  }
  std::unique_ptr<CVEXAMETRIC10App> m_pApp;
};

TEST_F(Vx10SpatialPlane, TheMeasureMenuDefinesAPlaneTheProjectWindowLists) {
  QTemporaryDir dir;
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
    QFile::copy(source + name, dir.filePath(name));
  Vx10StartSettings settings;
  settings.startScreen = false;
  m_pApp = std::make_unique<CVEXAMETRIC10App>(settings);
  ASSERT_TRUE(m_pApp->InitInstance());
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  m_pApp->GetMainFrame()->resize(1280, 900);
  m_pApp->GetMainFrame()->show();
  ASSERT_NE(m_pApp->OpenVexaDocument(dir.filePath("small-block.pro")), nullptr);
  auto* doc = dynamic_cast<CVexaDoc*>(m_pApp->GetDocManager()->GetDocuments().front());
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  ASSERT_NE(project, nullptr);
  // The later checks compare with this count, so they hold however many planes the sample already
  // contains.
  const int planes = project->GetSipList()->Count();

  QAction* entry = nullptr;
  for (QAction* top : m_pApp->GetMainFrame()->menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    // The menu is never opened on screen, so the signal is sent by hand to let any handler that
    // prepares the entries run before they are searched.
    emit top->menu()->aboutToShow();
    for (QAction* action : top->menu()->actions())
      if (action->data().toUInt() == 35529u) entry = action;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("Einbildmessungsebene festlegen..."));
  ASSERT_TRUE(m_pApp->Router().QueryState(35529).enabled);
  m_pApp->Router().Dispatch(35529);
  QCoreApplication::processEvents();
  CDlgDefineSip* dialog = nullptr;
  // Dispatch has returned with the dialog still open, so it is looked up by type, and hidden
  // instances are passed over.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* sip = qobject_cast<CDlgDefineSip*>(widget); sip && sip->isVisible()) dialog = sip;
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(m_pApp->Router().QueryState(35529).enabled);

  // The first five object points of the sample.
  QString selection;
  int n = 0;
  // Builds a list of IDs separated by blanks: points 3 and 7 would give "3 7 ". Fewer than five
  // points simply end the loop early.
  for (const VxPoint* p = project->GetCooList()->First(); p && n < 5; p = p->Next(), ++n)
    selection += QString::number(p->GetId()) + QLatin1Char(' ');
  QTest::keyClicks(dialog->SelectionField(), selection);
  dialog->OnSelectionLeft();
  ASSERT_TRUE(dialog->OkButton()->isEnabled());
  dialog->NameField()->setText(QStringLiteral("Boden"));
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  // The dialog may be destroyed in these passes, so its pointer is not used after them.
  for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(project->GetSipList()->Count(), planes + 1);
  EXPECT_TRUE(project->GetSipList()->Last()->IsActive());
  EXPECT_TRUE(m_pApp->Router().QueryState(35529).enabled) << "available again";

  // The project window's spatial planes.
  auto* frame = qobject_cast<CProjectFrame*>(doc->GetFrames().value(0));
  ASSERT_NE(frame, nullptr);
  // The tree selection decides which list fills the upper pane, so it has to come before the cast
  // of Pane(0).
  frame->Tree()->Tree()->setCurrentItem(frame->Tree()->GroupItem(CProjectTreeView::kSpatialPlanes));
  auto* view = dynamic_cast<CSipListView*>(frame->Pane(0));
  ASSERT_NE(view, nullptr);
  CSipListCtrl* list = view->GetListCtrl();
  ASSERT_EQ(list->GetItemCount(), planes + 1);
  bool listed = false;
  // Searching every cell keeps the check independent of the row and column in which the name
  // appears.
  for (int row = 0; row < list->GetItemCount(); ++row)
    for (int column = 0; column < list->GetColumnCount(); ++column) {
      std::string text;
      list->GetItemTextEx(row, column, text);
      listed = listed || text == "Boden";
    }
  EXPECT_TRUE(listed);
  // Closing a changed project asks whether to save, and no answer is queued for that, so the flag
  // is cleared before TearDown.
  project->SetDirty(false);
}

}  // namespace
}  // namespace framework_test
