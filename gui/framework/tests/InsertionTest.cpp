// Putting files into a project: photo numbers, photos, coordinates, the
// file dispatch, and the photo windows.

#include "DocumentFixtures.h"

#include "compute/project/VxPhotoIdSuggestion.h"
#include "compute/project/VxProject.h"
#include "core/model/VxCooListUpdateHelper.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui/framework/documents/VxPhotoWindows.h"

#include <QImage>

using namespace framework_test;

namespace {

// Adds real image files and the photo-number switch to the document fixture. AutoNumbers writes a
// global setting, so a test whose result hangs on the number question sets it itself first.
class Insertion : public DocumentTest {
 protected:
  // A small JPEG image file in the temporary folder.
  QString MakeImage(const char* name) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = Path(name);
    // EXPECT rather than ASSERT: the fatal macros return without a value and so do not compile in
    // a function that returns a QString.
    EXPECT_TRUE(image.save(path, "JPG")) << name;
    return path;
  }
  static void AutoNumbers(bool on) {
    // The settings are read, changed and written back as a whole, so the other fields keep their
    // values.
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    settings.m_nAutoPhotoNumbers = on ? 1 : 0;
    sVxGeneralVexaSettings.Set(settings);
  }
};

}  // namespace

// The digits of the file name are joined to one number: Bild12a3.tif gives 123, and even the
// ending counts, as a.jp2 gives 2. Digits of the folders do not count, with either kind of slash.
// No digits, the number 0 and numbers above 1073741823 (2^30 - 1) fall back to 1.
TEST_F(Insertion, PhotoNumbersFromFileNames) {
  const struct {
    const char* path;
    unsigned int id;
  } cases[] = {
      {"IMG_0042.JPG", 42},     {"Bild12a3.tif", 123},          {"a.jp2", 2},          {"noDigits.tif", 1},
      {"0000.jpg", 1},          {"1073741823.jpg", 1073741823}, {"1073741824.jpg", 1}, {"12345678901234567890.jpg", 1},
      {"/data/2024/x5.jpg", 5}, {"C:\\Fotos 9\\x5.jpg", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SuggestPhotoIdFromFilename(String(c.path)), c.id) << c.path;
    // The GUI helper has to give the same number as the function of the compute layer, for Qt
    // strings too.
    EXPECT_EQ(CPhotoDocHelper::SuggestPhotoIdFromFilename(QString::fromUtf8(c.path)), c.id) << c.path;
  }
}

TEST_F(Insertion, AddingPhotos) {
  AutoNumbers(true);
  VxProject project;
  project.AddPhoto(VxPhoto(42, "a.jpg"));
  project.AddPhoto(VxPhoto(50, "b.jpg"));
  EXPECT_EQ(AddPhotoToProject(&project, MakeImage("IMG_0042.jpg")), 1);  // 42 is taken
  // The replacement for a taken number is one above the highest in use, 50 + 1 = 51, not the next
  // free one after 42, which would be 43.
  ASSERT_NE(project.FindPhoto(51), nullptr);
  EXPECT_TRUE(project.FindPhoto(51)->IsDigital());
  // A free number is taken as it stands, even though 7 lies below the numbers already in use.
  EXPECT_EQ(AddPhotoToProject(&project, MakeImage("IMG_0007.jpg")), 1);
  EXPECT_NE(project.FindPhoto(7), nullptr);

  // Not an image: reported, nothing added.
  WriteBytes(Path("IMG_0008.jpg"), "no image");
  EXPECT_EQ(IsValidPhotoFile(Path("IMG_0008.jpg")), 0);
  EXPECT_EQ(AddPhotoToProject(&project, Path("IMG_0008.jpg")), 0);
  // Checking and then adding the same bad file leaves one text in all, so a failed insertion does
  // not report twice.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);
  EXPECT_EQ(project.FindPhoto(8), nullptr);
  EXPECT_EQ(IsValidPhotoFile(Path("missing.jpg")), 0);
}

TEST_F(Insertion, ThePhotoNumberQuestion) {
  AutoNumbers(false);
  VxProject project;
  const QString image = MakeImage("IMG_0003.jpg");
  // Without the dialog: the suggestion.
  VxLaunch::DlgAskPhotoId.Reset();
  // A dialog answer of 0 means cancel, so an empty slot must not be treated as one: the photo
  // still goes in, with 3 from its file name.
  EXPECT_EQ(AddPhotoToProject(&project, image), 1);
  EXPECT_NE(project.FindPhoto(3), nullptr);
  // The dialog's answer, or its cancel.
  unsigned int asked = 0;
  // The dialog gets the suggestion after the clash check: 3 is taken by the first insertion, so 4
  // is proposed. Its own answer, 77, then wins over the proposal.
  VxLaunch::DlgAskPhotoId.Set([&](VxProject*, unsigned int proposed, const QString&) {
    asked = proposed;
    return 77u;
  });
  EXPECT_EQ(AddPhotoToProject(&project, image), 1);
  EXPECT_EQ(asked, 4u);
  EXPECT_NE(project.FindPhoto(77), nullptr);
  VxLaunch::DlgAskPhotoId.Set([](VxProject*, unsigned int, const QString&) { return 0u; });
  EXPECT_EQ(AddPhotoToProject(&project, image), 0);
  // Only 3 and 77 are there; the cancelled insertion left no photo behind.
  EXPECT_EQ(project.GetPhotoList()->Count(), 2);
  // Unattended runs take the suggestion without asking.
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  EXPECT_EQ(AddPhotoToProject(&project, image), 1);
  // The slot still holds the cancelling dialog, so a photo that arrives proves that it was not
  // asked. The number is again the highest plus one, 77 + 1.
  EXPECT_NE(project.FindPhoto(78), nullptr);
  // The slot is global and outlives this test. Left filled, it would cancel photo insertions in
  // later tests.
  VxLaunch::DlgAskPhotoId.Reset();
}

TEST_F(Insertion, CoordinatesKeepTheExistingOnesUnattended) {
  LogCapture log;
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  VxPointList* coo = doc->GetProject()->GetCooList();
  const double x1 = coo->Find(1u)->X;
  // Point 1 clashes with a point of the sample, while 99 is there to show that new points still go
  // in when others are held back.
  WriteBytes(Path("update.coo"), "1 0 5000 6000 700\n99 0 1 2 3\n");
  CVxProjectDocHelper helper(doc);
  bool dialogRan = false;
  // The same file is inserted twice. The slot is filled at the end of the loop body, so the
  // unattended pass runs without this dialog and the scripted pass is the one that reaches it.
  for (bool unattended : {true, false}) {
    VxPrompts::SetMode(unattended ? VxPrompts::Mode::Unattended : VxPrompts::Mode::Scripted);
    EXPECT_EQ(helper.InsertCoo(Path("update.coo")), 0);
    // Compared exactly and not within a tolerance, since the old coordinate has to stay untouched.
    // The dialog of the second pass changes nothing either, although it returns 1.
    EXPECT_EQ(coo->Find(1u)->X, x1);
    ASSERT_NE(coo->Find(99u), nullptr);
    VxLaunch::DoDlgCoordUpdateModal.Set([&](VxCooListUpdateHelper* h) {
      dialogRan = h->GetUpdateFailedList()->Count() == 1;  // point 1; 99 is the same again
      return 1;
    });
  }
  EXPECT_TRUE(dialogRan);
  // Two insertions but one line: the message stands in for the dialog. The count is taken before
  // the next insertion below could add to it.
  EXPECT_EQ(log.Count("points keep their existing coordinates"), 1);
  // InsertCooFile tells by its result whether it took the file. InsertCoo returns 0 even after it
  // has added point 99, so its result is no sign of success.
  EXPECT_TRUE(helper.InsertCooFile(Path("update.coo")));
  WriteBytes(Path("notes.txt"), "x");
  EXPECT_FALSE(helper.InsertCooFile(Path("notes.txt")));
  // A helper without a document also returns 0 from InsertCoo; the recorded text is what tells
  // this case from the others.
  CVxProjectDocHelper none;
  EXPECT_EQ(none.InsertCoo(Path("update.coo")), 0);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().contains("Es exisitert kein gültiges Projekt."));
}

TEST_F(Insertion, LoadVexaFileDispatchesByKind) {
  CVexaDoc* sample = Open(CopySample());
  ASSERT_NE(sample, nullptr);
  VxProject* source = sample->GetProject();
  // Both files are written from the sample while it is open, because the test later loads them
  // into an empty project.
  ASSERT_NE(source->WriteAorFile(Path("photos.aor").toUtf8().constData(), false, true), 0);
  ASSERT_NE(source->WriteImoFile(Path("photos.imo").toUtf8().constData(), false), 0);
  sample->OnCloseDocument();  // an open project would only be activated
  WriteBytes(Path("extra.coo"), "501 0 1 2 3\n");
  WriteBytes(Path("notes.txt"), "x");

  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  CVxProjectDocHelper helper(doc);
  // The answer has to be queued before the call, which asks for a file name when the kind is
  // unknown. The result says whether a file was chosen, not whether something was added:
  // photos.aor and notes.txt give 1 as well, and just the cancelled question gives 0.
  const auto load = [&](const QString& answer) {
    VxPrompts::QueueAnswer(answer);
    return helper.LoadVexaFile(VexaFileUnknown);
  };
  EXPECT_EQ(load(QString()), 0);  // cancelled

  EXPECT_EQ(load(Path("extra.coo")), 1);
  EXPECT_NE(project->GetCooList()->Find(501u), nullptr);

  EXPECT_EQ(load(Path("photos.aor")), 1);  // orientations: nothing changes
  EXPECT_EQ(project->GetPhotoList()->Count(), 0);

  // The measurements are looked for at photo 1, and the project has had no photo until now, so it
  // has to be added before the import.
  project->AddPhoto(VxPhoto(1, "IMG_0001.jpg"));
  EXPECT_EQ(load(Path("photos.imo")), 1);
  EXPECT_GT(project->FindPhoto(1)->GetImoList()->Count(), 0);
  EXPECT_GT(project->GetImoList()->Count(), 0);

  const size_t documents = m_pManager->GetDocuments().size();
  EXPECT_EQ(load(Path("small-block.pro")), 1);  // opened as a document
  EXPECT_EQ(m_pManager->GetDocuments().size(), documents + 1);
  // The second load of the same path finds the open document, so the result is again 1 but the
  // number of documents stays.
  EXPECT_EQ(load(Path("small-block.pro")), 1);  // once
  EXPECT_EQ(m_pManager->GetDocuments().size(), documents + 1);

  // Empties the record, so that the last text below belongs to notes.txt. A file of no known kind
  // is handled as a photo and refused as such.
  VxPrompts::TakeRecordedTexts();
  EXPECT_EQ(load(Path("notes.txt")), 1);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().back().contains("keine keine gültige Bilddatei"));
  EXPECT_EQ(helper.InsertAor(Path("photos.aor")), 0);
  EXPECT_EQ(helper.InsertSip(Path("photos.aor")), 0);
}

TEST_F(Insertion, OnePhotoWindowPerPhoto) {
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  VxPhoto* photo = doc->GetProject()->AddPhoto(VxPhoto(5, String(MakeImage("IMG_0005.jpg").toUtf8().constData())));
  // The document starts with its project window, so one photo window makes two frames.
  ASSERT_EQ(doc->GetFrames().size(), 1);
  EXPECT_EQ(CreatePhotoWindow(doc, photo), 1);
  EXPECT_EQ(doc->GetFrames().size(), 2);
  EXPECT_EQ(doc->GetCurrentPhoto(), photo);
  // Asking for a photo that already has a window succeeds without making another one, hence still
  // two frames.
  EXPECT_TRUE(doc->OpenPhotoWindow(photo));
  EXPECT_EQ(doc->GetFrames().size(), 2);
  EXPECT_EQ(CreatePhotoWindow(nullptr, photo), 0);
  // This overload takes the photo by number. 99 is not in the project, so it fails just as the
  // call without a document does.
  EXPECT_EQ(CreatePhotoWindow(doc, CVexaMFCTemplateStatic::VexaImageDocTemplate(), 99u), 0);
}

TEST_F(Insertion, APhotoWhoseImageCannotBeLoadedGetsNoWindow) {
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  VxPhoto* photo = doc->GetProject()->AddPhoto(VxPhoto(6, String(Path("missing.jpg").toUtf8().constData())));
  // The record is emptied first because the check below compares the whole list, not just its last
  // text.
  VxPrompts::TakeRecordedTexts();
  EXPECT_EQ(CreatePhotoWindow(doc, photo), 0);
  EXPECT_EQ(doc->GetFrames().size(), 1);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{"Kann das Bild " + Path("missing.jpg") + " nicht laden."});
}

TEST_F(Insertion, PhotoTexts) {
  VxPhoto digital(12, "/data/IMG_0012.jpg");
  digital.SetHasAOR(true);
  VxPhoto analog(13, "/data/scan13.tif");
  analog.SetPhototype(Analog);
  // A digital photo is shown with its bare file name, the analog one below with its full path. The
  // mark in front is two characters wide in both cases, "::" or two blanks, so the numbers stay in
  // line.
  EXPECT_EQ(GetPhotoIdAndFileName(&digital, false), "12 - IMG_0012.jpg");
  EXPECT_EQ(GetPhotoIdAndFileName(&digital, true), "::12 - IMG_0012.jpg");
  EXPECT_EQ(GetPhotoIdAndFileName(&analog, true), "  13 - /data/scan13.tif");
  EXPECT_EQ(GetPhotoIdAndFileName(nullptr, true), "");
}

TEST_F(Insertion, RestoringThePhotoWindowsOfAProject) {
  CVexaDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  // All three photos get a loadable image, so a window that stays away is due to the flag or the
  // kind of photo and not to a missing file.
  for (unsigned int id : {1u, 2u, 3u}) {
    const std::string name = "IMG_000" + std::to_string(id) + ".jpg";
    VxPhoto* photo = project->AddPhoto(VxPhoto(id, String(MakeImage(name.c_str()).toUtf8().constData())));
    photo->SetScreenFlags(id == 2 ? 0 : 1);  // 2 had no window
  }
  project->FindPhoto(3)->SetPhototype(Analog);  // only digital photos come back
  EXPECT_EQ(RestorePhotoWindows(doc), 0);       // the settings do not ask for it
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_nAutoReloadImages = 1;
  sVxGeneralVexaSettings.Set(settings);
  EXPECT_EQ(RestorePhotoWindows(doc), 1);
  // One frame for the project and one for photo 1. Photo 2 drops out by its flag and photo 3 by
  // its kind.
  EXPECT_EQ(doc->GetFrames().size(), 2);
  EXPECT_EQ(RestorePhotoWindows(nullptr), 0);
}
