// Files dropped on the main window: sorted by kind into the active
// project, refused kinds and unknown files reported, one beep per handled
// file; a new document when there is none; a real drop event.

#include "AppFixtures.h"

#include "compute/project/VxProject.h"
#include "mfcutil/helpers/VxBeep.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace framework_test;

namespace {

// Runs a started application on a temporary folder with one file for each situation, and counts
// beeps through a hook. The tests hand paths to the main frame, or send it real drop events, and
// then look at the project's lists, the recorded messages and the beep count.
class DropTarget : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(m_Dir.isValid());
    // Remembered before the application starts, because opening a project changes the current
    // folder.
    m_PreviousFolder = QDir::currentPath();
    // Counts instead of sounding. The hook set before is kept for TearDown.
    m_PreviousBeep = VxSetBeepHook([this] { ++m_nBeeps; });
    ASSERT_TRUE(App().InitInstance());
    MakeFiles();
    // Drops the messages of the start, so that the tests see their own.
    VxPrompts::TakeRecordedTexts();
  }
  void TearDown() override {
    // The counting hook captures this fixture, so it has to go before the fixture does.
    VxSetBeepHook(m_PreviousBeep);
    AppTest::TearDown();
    // Leaves the temporary folder before the member destructor deletes it.
    QDir::setCurrent(m_PreviousFolder);
  }
  void Write(const char* name, const QByteArray& bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The files differ in extension and content on purpose: broken.coo has the extension of a
  // coordinate file but holds plain words, while the small-block files are a readable project.
  void MakeFiles() {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(Path("IMG_0041.png")));
    ASSERT_TRUE(image.save(Path("IMG_0042.png")));
    const QString sample = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
    for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
      QFile::copy(sample + name, Path(name));
    Write("notes.txt", "some text\n");
    Write("broken.coo", "hello world\n");
    Write("features.autopt", "x\n");
    Write("orient.aor", "1 2 3\n");
  }
  QString Path(const char* name) const { return m_Dir.filePath(QString::fromUtf8(name)); }
  QStringList Paths(std::initializer_list<const char*> names) const {
    QStringList paths;
    for (const char* name : names) paths << Path(name);
    return paths;
  }
  // Adds 1 for each text that contains the part, so a part found twice in one text still counts
  // once.
  static int Count(const QStringList& texts, const char* part) {
    int n = 0;
    for (const QString& text : texts) n += text.contains(QString::fromUtf8(part));
    return n;
  }

  QTemporaryDir m_Dir;
  QString m_PreviousFolder;
  std::function<void()> m_PreviousBeep;
  int m_nBeeps = 0;
};

}  // namespace

TEST_F(DropTarget, FilesByKind) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> files;
    int photos, points, beeps;
    // Two different refusals: a kind that is not accepted, and an accepted kind whose content
    // cannot be used.
    int notAccepted, noValidFile;
  };
  // The images add photos without a beep. The coordinates and the keypoint file beep once each, so
  // three files in the first row give one beep. In the last row the unusable file must not keep
  // the image after it from being added.
  const Case cases[] = {
      {"two images and coordinates", {"IMG_0041.png", "IMG_0042.png", "small-block.coo"}, 2, 12, 1, 0, 0},
      {"text file", {"notes.txt"}, 0, 0, 0, 1, 0},
      {"unknown content", {"broken.coo"}, 0, 0, 0, 0, 1},
      {"keypoint file", {"features.autopt"}, 0, 0, 1, 0, 0},
      {"orientations", {"orient.aor"}, 0, 0, 0, 1, 0},
      {"a bad file among good ones", {"broken.coo", "IMG_0041.png"}, 1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document of the round before is closed and its deletion run first. Otherwise its photos
    // and points would count again, and the manager would hold two documents at the end.
    App().GetDocManager()->CloseAllDocuments();
    DeleteLater();
    CVexaDoc* doc = OpenActiveDocument();
    ASSERT_NE(doc, nullptr);
    m_nBeeps = 0;
    // Opening may have recorded messages, so they are cleared right before the drop.
    VxPrompts::TakeRecordedTexts();
    App().GetMainFrame()->OnDropFiles(Paths(c.files));
    const QStringList texts = VxPrompts::TakeRecordedTexts();
    EXPECT_EQ(doc->GetProject()->GetPhotoList()->Count(), c.photos);
    EXPECT_EQ(doc->GetProject()->GetCooList()->Count(), c.points);
    EXPECT_EQ(m_nBeeps, c.beeps);
    EXPECT_EQ(Count(texts, "akzeptiert"), c.notAccepted) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Count(texts, "keine gültige"), c.noValidFile) << texts.join(QLatin1Char('|')).toStdString();
    // The files must go into the active document and not open another one.
    EXPECT_EQ(App().GetDocManager()->GetDocuments().size(), 1u);
  }
}

// Without a document, coordinates go into a new one; a project among the
// files opens as the document instead.
TEST_F(DropTarget, WithoutADocument) {
  App().GetMainFrame()->OnDropFiles(Paths({"small-block.coo"}));
  ASSERT_EQ(App().GetDocManager()->GetDocuments().size(), 1u);
  // The 12 points match those of the first row in the table above, now in a document that the drop
  // created.
  EXPECT_EQ(App().GetDocManager()->GetDocuments().front()->GetProject()->GetCooList()->Count(), 12);
  EXPECT_EQ(m_nBeeps, 1);

  // Brings the application back to having no document, which is the condition for the second half.
  App().GetDocManager()->CloseAllDocuments();
  DeleteLater();
  m_nBeeps = 0;
  App().GetMainFrame()->OnDropFiles(Paths({"small-block.pro"}));
  ASSERT_EQ(App().GetDocManager()->GetDocuments().size(), 1u);
  // The path shows that the project was opened as a document of its own and not inserted into an
  // untitled one.
  EXPECT_EQ(App().GetDocManager()->GetDocuments().front()->GetPathName(), Path("small-block.pro"));
  EXPECT_EQ(m_nBeeps, 1);
}

TEST_F(DropTarget, ContainsAndAcceptList) {
  const QStringList projects = Paths({"small-block.pro"});
  CVexaMainFrame* frame = App().GetMainFrame();
  EXPECT_TRUE(frame->DTContains(projects, VxDropProject));
  EXPECT_FALSE(frame->DTContains(projects, VxDropImage));
  // One file of the asked kind among others is enough.
  EXPECT_TRUE(frame->DTContains(Paths({"small-block.pro", "IMG_0041.png"}), VxDropImage));
  // The file has the right kind, but DTContains also heeds the accept list, so a refused kind
  // counts as not contained.
  EXPECT_FALSE(frame->DTContains(Paths({"orient.aor"}), VxDropAor));  // not accepted here
  for (eVxDropAccept kind :
       {VxDropImage, VxDropProject, VxDropCoo, VxDropImo, VxDropAob, VxDropPts, VxDropPly, VxDropVxptc})
    EXPECT_TRUE(frame->IsDropAccepted(kind)) << kind;
  for (eVxDropAccept kind : {VxDropImageAlt, VxDropAor, VxDropSip}) EXPECT_FALSE(frame->IsDropAccepted(kind)) << kind;
  // A plain target refuses images; the main frame's answers above come from its own accept list.
  VxDropTarget plain;
  EXPECT_FALSE(plain.IsDropAccepted(VxDropImage));
}

// A drop event from the desktop on the MDI area.
TEST_F(DropTarget, DropEvent) {
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  QMimeData data;
  // Both events hold a pointer to this data, so it has to outlive them.
  data.setUrls({QUrl::fromLocalFile(Path("IMG_0041.png")), QUrl::fromLocalFile(Path("small-block.coo"))});
  // A scroll area such as QMdiArea receives its drag and drop events on the viewport, so they are
  // sent there.
  QWidget* viewport = App().GetMainFrame()->MdiArea()->viewport();
  // The drag enters first: the drop goes where the entering drag was taken.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns after the event was handled, so the results can be checked at once.
  QCoreApplication::sendEvent(viewport, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(doc->GetProject()->GetPhotoList()->Count(), 1);
  EXPECT_EQ(doc->GetProject()->GetCooList()->Count(), 12);
  EXPECT_EQ(m_nBeeps, 1);
}
