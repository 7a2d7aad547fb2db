// The project window as the program opens it, on a copy of the sample
// project: tree, lists, the missing-images question, and the close
// question after a deletion.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectListViews.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QTreeWidget>

using namespace framework_test;

namespace {

class ProjectWindowSmoke : public DocumentTest {
 protected:
  // Opens the sample and lets its first thumbnail pass report.
  CProjectFrame* OpenSample(CVexaDoc*& doc) {
    // Working on a copy lets the tests delete photos and save without changing the sample. The
    // document is handed out through the parameter and is null when opening failed.
    doc = Open(CopySample());
    if (doc == nullptr) return nullptr;
    VxThumbnailLoader* loader = doc->GetThumbnailLoader();
    // Waits at most 20 seconds for the first pass. A timeout is not reported here; the tests
    // notice it by what is then absent.
    if (loader != nullptr) QTest::qWaitFor([loader] { return loader->PassesEnded() >= 1; }, 20000);
    QCoreApplication::processEvents();
    // value(0) yields null for an empty list, so a document without a frame returns null instead
    // of reading past the end, and the callers assert on it.
    return qobject_cast<CProjectFrame*>(doc->GetFrames().value(0));
  }
  // The line break in front ties the match to the start of a line, and the space after the word
  // keeps longer keywords out of the count.
  static int PhotoBlocks(const QByteArray& project) { return project.count("\nPHOTO "); }
};

TEST_F(ProjectWindowSmoke, TheSampleInTreeAndListsAndClosingUnchangedAsksNothing) {
  // Queued before opening, because the question comes up while OpenSample is running.
  VxPrompts::QueueAnswer(QString());  // the folder of the missing images: cancelled
  CVexaDoc* doc = nullptr;
  CProjectFrame* frame = OpenSample(doc);
  ASSERT_NE(frame, nullptr);
  // Taking the texts also empties the record, which is why the check after closing can expect an
  // empty list.
  const QStringList asked = VxPrompts::TakeRecordedTexts();
  EXPECT_TRUE(asked.join("\n").contains("Klicken Sie auf den Ordner")) << asked.join("|").toStdString();
  CProjectTreeView* tree = frame->Tree();
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kDigitalPhotos)->childCount(), 4);

  tree->Tree()->setCurrentItem(tree->GroupItem(CProjectTreeView::kObjectPoints));
  // The pane is fetched after the tree selection, since selecting a group decides which view
  // stands there.
  auto* points = dynamic_cast<CCooListView*>(frame->Pane(0));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetListCtrl()->GetItemCount(), 12);
  // Columns count from zero: ten columns from the number to Sxyz come first, so index 10 is the
  // first discrepancy column, present because the sample has control points.
  EXPECT_EQ(points->GetListCtrl()->model()->headerData(10, Qt::Horizontal).toString(), "Klaffung X [mm]");

  tree->Tree()->setCurrentItem(tree->GroupItem(CProjectTreeView::kDigitalPhotos));
  auto* photos = dynamic_cast<CPhotoListView*>(frame->Pane(0));
  ASSERT_NE(photos, nullptr);
  EXPECT_EQ(photos->GetListCtrl()->GetItemCount(), 4);

  EXPECT_TRUE(frame->close());
  DeleteLater();
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
  EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject()->GetProject(), nullptr);
}

TEST_F(ProjectWindowSmoke, TheFolderOfTheMissingImagesIsAnsweredByTheScript) {
  VxPrompts::QueueAnswer(m_Dir.path());
  CVexaDoc* doc = nullptr;
  CProjectFrame* frame = OpenSample(doc);
  ASSERT_NE(frame, nullptr);
  const QString first = QString::fromUtf8(doc->GetProject()->GetPhotoList()->First()->GetName().chars());
  // The answered folder has to end up in the photo's stored name, not merely be accepted by the
  // prompt.
  EXPECT_TRUE(first.startsWith(m_Dir.path() + "/")) << first.toStdString();
  VxPrompts::QueueAnswer("no");
  frame->close();
  DeleteLater();
}

TEST_F(ProjectWindowSmoke, ClosingAfterDeletingAPhotoAsks) {
  // Cancel keeps the window and the file, "no" closes and leaves the file, "yes" closes and writes
  // it. Each case opens its own copy.
  const struct {
    const char* answer;
    bool closed;
    bool saved;
  } cases[] = {{"cancel", false, false}, {"no", true, false}, {"yes", true, true}};
  for (const auto& c : cases) {
    VxPrompts::QueueAnswer(QString());
    CVexaDoc* doc = nullptr;
    CProjectFrame* frame = OpenSample(doc);
    ASSERT_NE(frame, nullptr);
    VxPrompts::TakeRecordedTexts();
    // Read before the deletion, as the reference for the two cases that must leave the file byte
    // for byte the same.
    const QByteArray before = ReadBytes(Path("small-block.pro"));
    // A QPointer turns null when its object is destroyed, so it can be tested after closing where
    // the raw pointer could dangle.
    QPointer<CVexaDoc> alive(doc);
    CProjectTreeView* tree = frame->Tree();
    tree->Tree()->setCurrentItem(tree->GetPhotoItem(doc->GetProject()->GetPhotoList()->First()));
    VxPrompts::QueueAnswer("yes");  // the question before the photo goes
    tree->OnDelete();
    EXPECT_EQ(tree->GroupItem(CProjectTreeView::kDigitalPhotos)->childCount(), 3);
    // Drops the text of the deletion question, so the record afterwards holds only what closing
    // asks.
    VxPrompts::TakeRecordedTexts();
    VxPrompts::QueueAnswer(c.answer);
    EXPECT_EQ(frame->close(), c.closed) << c.answer;
    DeleteLater();
    EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{"Änderungen an small-block.pro speichern?"}) << c.answer;
    const QByteArray after = ReadBytes(Path("small-block.pro"));
    if (c.saved)
      EXPECT_EQ(PhotoBlocks(after), 3);
    else
      EXPECT_EQ(after, before) << c.answer;
    EXPECT_EQ(alive.isNull(), c.closed) << c.answer;
    // After "cancel" the document is still open. It is closed directly here so that the next round
    // does not start with it.
    if (alive) alive->OnCloseDocument();
    DeleteLater();
  }
}

}  // namespace
