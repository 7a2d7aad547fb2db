// Documents: opening, saving, the close question, the templates and the
// facade's document functions.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "compute/project/tests/HeXMLTestDocs.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/VxDocumentCommands.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

using namespace framework_test;

namespace {

// A view that records its updates.
class RecordingView : public CVexaView {
 public:
  using CVexaView::CVexaView;
  // A null hint is stored as type -1, so an update without a hint stays distinguishable from one
  // with a hint of type 5. The hint's pointer is not kept, so the record stays readable after the
  // caller's hint is gone.
  void OnUpdate(QWidget* sender, long lHint, CVxHint* hint) override {
    updates.push_back({sender, lHint, hint ? hint->GetHintType() : -1});
  }
  struct Update {
    QWidget* sender;
    long lHint;
    int hintType;
  };
  std::vector<Update> updates;
};

// Files written while it lives may not grow beyond the limit (a failed
// save also for root, who writes into read-only folders).
struct FileSizeLimit {
  // Holds both the soft and the hard limit, so the destructor can put back the exact pair.
  rlimit old{};
  void (*oldHandler)(int);
  // Lowers the soft limit and leaves the hard one alone. A process without privileges may raise
  // its soft limit up to the hard one again, which the destructor depends on.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
    // limit fails with an error instead, and the saving code gets to handle it.
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first and the handler second. In the other order a write in between could
  // still meet the low limit with the default action in force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

using Documents = DocumentTest;

}  // namespace

// Opens through VxOpenVexaDocument and not through the fixture's Open, because the log line, the
// current folder and the recent list are checked along with the document.
TEST_F(Documents, OpeningTheSampleMakesItCurrentInItsFolder) {
  LogCapture log;
  const QString path = CopySample();
  VxFrameworkDocument* opened = VxOpenVexaDocument(path);
  // The cast gives null for a failed opening as well as for a document of another class, so the
  // one assertion after it covers both.
  auto* doc = dynamic_cast<CVexaDoc*>(opened);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), doc);
  EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject()->GetProject(), doc->GetProject());
  // Both sides are made canonical, since a temporary folder may be reached through a symbolic link
  // and would then have two spellings.
  EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(path).canonicalPath());
  EXPECT_EQ(log.Count("Lade Projekt " + path.toStdString(), 3), 1);
  EXPECT_EQ(doc->GetProject()->GetPhotoList()->Count(), 4);
  EXPECT_EQ(doc->GetReadErrorCount(), 0);
  EXPECT_EQ(doc->GetFrames().size(), 1);
  EXPECT_EQ(doc->GetFrames().front()->windowTitle(), "small-block.pro");
  // value(0) answers an empty string for an empty list, so a missing entry fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(m_pManager->GetRecentFiles().Files().value(0), path);
  // A second list object reads the stored entries. This shows that opening also wrote the list and
  // did not just change the manager's copy.
  VxRecentFileList stored;
  stored.ReadList();
  EXPECT_EQ(stored.Files(), QStringList{path});
}

TEST_F(Documents, SaveAsWritesTheFilesAndClearsTheDirtyFlag) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  // The flag is set on the project, yet the document has to report it and the frame title has to
  // gain its star.
  doc->GetProject()->SetDirty(true);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetFrames().front()->windowTitle(), "small-block.pro*");

  // The empty path makes DoSave ask for a name, so the answer has to be queued before the call.
  VxPrompts::QueueAnswer(Path("copy.pro"));
  ASSERT_TRUE(doc->DoSave(QString()));
  // The side files take the base name of the chosen project file: copy.pro brings copy.coo and
  // copy.coo2.
  for (const char* name : {"copy.pro", "copy.coo", "copy.coo2"}) EXPECT_TRUE(QFileInfo::exists(Path(name))) << name;
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), Path("copy.pro"));
  EXPECT_EQ(doc->GetFrames().front()->windowTitle(), "copy.pro");
  EXPECT_FALSE(QFileInfo::exists(Path("copy.bak")));  // no backups asked for, nothing read with errors
}

TEST_F(Documents, AnInstrumentJobBecomesAProjectFileBesideIt) {
  WriteBytes(Path("job.xml"),
             "<HexagonLandXML><InstrumentDetails model=\"MS50\" serialNumber=\"1\"/></HexagonLandXML>");
  CVexaDoc* doc = Open(Path("job.xml"));
  ASSERT_NE(doc, nullptr);
  // Folder and base name stay and the extension changes, job.xml to job.pro. The document and its
  // project must agree on this name, otherwise a later save would go by two different paths.
  EXPECT_EQ(doc->GetPathName(), Path("job.pro"));
  EXPECT_STREQ(doc->GetProject()->GetProjectFilename().chars(), Path("job.pro").toUtf8().constData());
}

TEST_F(Documents, AJobWithGenericCamerasIsWarnedOf) {
  WriteBytes(Path("survey.xml"), QByteArray::fromStdString(hexml_test::JobDocument()));
  CVexaDoc* doc = Open(Path("survey.xml"));
  ASSERT_NE(doc, nullptr);
  // Comparing the whole list also proves that this is the one message the opening produced.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(),
            QStringList{"Das Instrument MS50 #123456 ist nicht vollständig kalibriert.\nEs werden generische "
                        "Kalibrationswerte für die Kamera verwendet, die Genauigkeit ist dadurch ein wenig "
                        "schlechter."});
}

TEST_F(Documents, DestroyingTheCurrentDocumentEmptiesTheMeasuringObject) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  // Checked before the deletion, so that the null afterwards is known to be a change.
  ASSERT_NE(CVexaAppBaseStatic::GetMeasureObject()->GetProject(), nullptr);
  // Deleted directly, without closing its frame first. The destruction itself has to take the
  // project out of the measuring object and the document out of the manager.
  delete doc;
  EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject()->GetProject(), nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), nullptr);
  EXPECT_TRUE(m_pManager->GetDocuments().empty());
}

// A missing file and an empty one get the same refusal, but only the missing one has a system
// error to add as a further line.
TEST_F(Documents, FilesThatCannotBeReadOpenNothing) {
  WriteBytes(Path("empty.pro"), QByteArray());
  struct Case {
    QString path;
    QString message;
  };
  // The expected texts are built at run time, because the paths lie in a temporary folder and
  // strerror answers in the wording of the platform.
  const Case cases[] = {
      {Path("missing.pro"), QStringLiteral("Die Datei \n%1\nwird nicht akzeptiert.\n%2")
                                .arg(Path("missing.pro"), QString::fromLocal8Bit(std::strerror(ENOENT)))},
      {Path("empty.pro"), QStringLiteral("Die Datei \n%1\nwird nicht akzeptiert.").arg(Path("empty.pro"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VxOpenVexaDocument(c.path), nullptr) << c.path.toStdString();
    // Taking the texts also empties the record, so the second round compares its own message
    // alone.
    EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{c.message});
  }
  // A refused file must leave neither a half-opened document in the manager nor its path among the
  // recent files.
  EXPECT_TRUE(m_pManager->GetDocuments().empty());
  EXPECT_TRUE(m_pManager->GetRecentFiles().Files().isEmpty());
}

TEST_F(Documents, ATruncatedProjectOpensAndItsFirstSaveKeepsTheOriginal) {
  // The settings are fetched, changed in one field and set back, so the other fields keep their
  // values. With zero copies a .bak file cannot come from the ordinary backup setting.
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_nBackupCopies = 0;  // no backups asked for
  sVxGeneralVexaSettings.Set(settings);
  const QString path = CopySample();
  QByteArray original = ReadBytes(path);
  // If the first PHOTO stood at byte 300, the file would end at byte 340. From here on the
  // variable holds the damaged content, which is what the backup must match.
  original.truncate(original.indexOf("PHOTO") + 40);  // inside the first photo block
  WriteBytes(path, original);
  CVexaDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // The document opens in spite of the damage. The error count is what the caller has to tell an
  // incomplete project from a whole one.
  EXPECT_GT(doc->GetReadErrorCount(), 0);
  // Its first save asks where; chosen the same name anyway, the original is kept.
  VxPrompts::QueueAnswer(path);
  ASSERT_TRUE(doc->DoFileSave());
  // Compared byte for byte with the truncated input, because the save has just replaced the
  // project file itself.
  EXPECT_EQ(ReadBytes(Path("small-block.bak")), original);
  // Only the first save keeps it.
  WriteBytes(Path("small-block.bak"), "old");
  // No answer is queued for this save. The marker written into the backup would be gone if the
  // file were copied a second time.
  ASSERT_TRUE(doc->DoFileSave());
  EXPECT_EQ(ReadBytes(Path("small-block.bak")), "old");
}

TEST_F(Documents, TheCloseQuestionOfTheLastFrame) {
  struct Case {
    bool modified;
    const char* answer;
    bool closed;
    bool saved;
  };
  // Without a change there is no question, hence the null answer. The saving case stands last:
  // CopySample does not replace files that already exist, so the earlier rounds work on the
  // unchanged copies of the first one.
  const Case cases[] = {{false, nullptr, true, false},
                        {true, "no", true, false},
                        {true, "cancel", false, false},
                        {true, "yes", true, true}};
  for (const Case& c : cases) {
    const QString path = CopySample();
    const QByteArray before = ReadBytes(Path("small-block.coo"));
    CVexaDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // Becomes null when the document is deleted, so the test can ask about it without touching a
    // dead object.
    QPointer<CVexaDoc> alive(doc);
    if (c.modified) {
      // Moving a point makes a saved .coo file differ from the bytes read before, which is how the
      // test recognises a save.
      doc->GetProject()->GetCooList()->First()->X += 1;
      doc->GetProject()->SetDirty(true);
    }
    if (c.answer) VxPrompts::QueueAnswer(QString::fromUtf8(c.answer));
    QWidget* frame = doc->GetFrames().front();
    // close() answers false when the frame refuses, here after "cancel".
    EXPECT_EQ(frame->close(), c.closed) << c.answer;
    // Closing merely schedules the deletions. They have to run before the pointer can tell whether
    // the document is gone.
    DeleteLater();
    EXPECT_EQ(alive.isNull(), c.closed) << c.answer;
    const QStringList asked = VxPrompts::TakeRecordedTexts();
    EXPECT_EQ(asked, c.modified ? QStringList{"Änderungen an small-block.pro speichern?"} : QStringList()) << c.answer;
    EXPECT_EQ(ReadBytes(Path("small-block.coo")) != before, c.saved) << c.answer;
    // After "cancel" the document is still open. It is closed here so that the next round opens
    // the same path afresh.
    if (alive) alive->OnCloseDocument();
  }
}

TEST_F(Documents, AFailedSaveKeepsTheWindowAndTheFiles) {
  const QString path = CopySample();
  CVexaDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  QPointer<CVexaDoc> alive(doc);
  const QByteArray pro = ReadBytes(path);
  const QByteArray coo = ReadBytes(Path("small-block.coo"));
  doc->GetProject()->GetCooList()->First()->X += 1;
  doc->GetProject()->SetDirty(true);
  // Without write permission on the folder, an ordinary user can neither create nor rename files
  // in it. The size limit below produces the failure where permissions do not count.
  QFile::setPermissions(m_Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  {
    // Lives in its own block, so that the limit is lifted again before the checks run.
    FileSizeLimit limit(64);  // root writes into read-only folders
    VxPrompts::QueueAnswer("yes");
    // The answer was "yes", but a failed save has to stop the closing, otherwise the change would
    // be lost with the window.
    EXPECT_FALSE(doc->GetFrames().front()->close());
  }
  // Write permission has to return before the end of the test, since the temporary folder deletes
  // its content then.
  QFile::setPermissions(m_Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Runs whatever was scheduled, so a document wrongly marked for deletion would show up in the
  // next check.
  DeleteLater();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadBytes(path), pro);
  EXPECT_EQ(ReadBytes(Path("small-block.coo")), coo);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 2);  // the question and the failure
}

TEST_F(Documents, ADocumentLivesWithItsFrames) {
  // An empty path opens a new, empty document.
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  QPointer<CVexaDoc> alive(doc);
  QWidget* second = CVexaMFCTemplateStatic::VexaProjectDocTemplate()->CreateNewFrame(doc);
  ASSERT_NE(second, nullptr);
  // One of two frames goes, so the document must stay.
  delete second;
  DeleteLater();
  ASSERT_FALSE(alive.isNull());
  {
    // While this object lives, the document may be without a frame. The new frame has to exist
    // before the block ends, because the checks after it expect the document to go on living.
    CVexaDoc::KeepAlive keep(doc);
    delete doc->GetFrames().front();
    DeleteLater();
    EXPECT_FALSE(alive.isNull());  // a pane is being replaced
    CVexaMFCTemplateStatic::VexaProjectDocTemplate()->CreateNewFrame(doc);
  }
  DeleteLater();
  ASSERT_FALSE(alive.isNull());
  // Now the last frame goes with nothing holding the document, so its deletion follows in the
  // second pass of DeleteLater.
  delete doc->GetFrames().front();
  DeleteLater();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(Documents, ViewsHearOfChangesExceptTheSender) {
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  auto* a = new RecordingView(doc, doc->GetFrames().front());
  auto* b = new RecordingView(doc, doc->GetFrames().front());
  CVxHint hint(5);
  // The sender is left out because it already knows of its own change; b hears of it and learns
  // who sent it.
  doc->UpdateAllViews(a, 0, &hint);
  EXPECT_TRUE(a->updates.empty());
  ASSERT_EQ(b->updates.size(), 1u);
  EXPECT_EQ(b->updates[0].sender, a);
  EXPECT_EQ(b->updates[0].hintType, 5);
  // A deleted view has to leave the document's list, or the next update would call a dead object.
  delete b;
  // With a null sender nobody is left out, so a gets its first update.
  doc->UpdateAllViews(nullptr, 1, nullptr);
  EXPECT_EQ(a->updates.size(), 1u);
}

TEST_F(Documents, TemplatesAndTheirManager) {
  CVexaDocTemplate* project = CVexaMFCTemplateStatic::VexaProjectDocTemplate();
  CVexaDocTemplate* image = CVexaMFCTemplateStatic::VexaImageDocTemplate();
  EXPECT_EQ(project->GetDocString(CVexaDocTemplate::filterExt), ".pro");
  EXPECT_EQ(project->GetDocString(CVexaDocTemplate::regFileTypeId), "VEXAMETRIC10V60.Document");
  EXPECT_EQ(image->GetDocString(CVexaDocTemplate::regFileTypeId), "VEXAMETRIC10V6.0IMAGE");
  // The result tells success, not a number of templates: 0 without a manager, and 1 below, where
  // two templates are added.
  EXPECT_EQ(CVexaMFCTemplateStatic::RegisterDocTemplates(nullptr), 0);
  CVexaMFCTemplateStatic::RemoveDocTemplates(nullptr);  // nothing without a manager
  CVexaMFCTemplateStatic::RemoveDocTemplates(m_pManager.get());
  EXPECT_TRUE(m_pManager->GetTemplates().empty());
  // The manager does not own the templates. Removing them leaves the same objects in place, so
  // they can be registered again.
  EXPECT_EQ(CVexaMFCTemplateStatic::VexaProjectDocTemplate(), project);  // not deleted
  EXPECT_EQ(CVexaMFCTemplateStatic::RegisterDocTemplates(m_pManager.get()), 1);
  EXPECT_EQ(m_pManager->GetTemplates().size(), 2u);
}

TEST_F(Documents, TheFacadeCreatesAndFindsDocuments) {
  VxFrameworkDocument* created = CVexaAppBaseStatic::CreateNewVexaDocument();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), created);
  // The measuring object's project and the document's must be the same object, not equal copies.
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaProject(), created->GetProject());
  EXPECT_EQ(static_cast<CVexaDoc*>(created)->GetTitle(), "untitled");
}

TEST_F(Documents, InsertingAProjectMergesItIntoTheCurrentOne) {
  const QString sample = CopySample();
  // Starts from an empty document, so the four photos found afterwards come from the inserted
  // sample.
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  VxPrompts::QueueAnswer(sample);
  EXPECT_TRUE(VxInsertVexaDocument(doc));
  EXPECT_EQ(doc->GetProject()->GetPhotoList()->Count(), 4);
  VxPrompts::QueueAnswer(QString());  // cancelled
  EXPECT_FALSE(VxInsertVexaDocument(doc));
  EXPECT_FALSE(VxInsertVexaDocument(nullptr));
}

TEST_F(Documents, RecentFilesKeepFourEntries) {
  VxRecentFileList list;
  // After a to e the list is e, d, c, b, and a has dropped out. The second c is moved to the front
  // instead of being entered twice, which gives c, e, d, b.
  for (const char* name : {"a", "b", "c", "d", "e", "c"}) list.Add(QString::fromUtf8(name));
  EXPECT_EQ(list.Files(), (QStringList{"c", "e", "d", "b"}));
  list.WriteList();
  // Read into a fresh list, so the comparison tests the stored entries and their order.
  VxRecentFileList stored;
  stored.ReadList();
  EXPECT_EQ(stored.Files(), list.Files());
}
