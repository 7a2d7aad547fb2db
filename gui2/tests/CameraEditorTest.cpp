// The camera editor: new cameras and their R0, the list rebuilt from the
// photos, a camera handed to the photos (and the Ctrl self test that
// changes nothing), and camera files saved, on a copy of the sample
// project (examples/small-block: four photos with camera 1).

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CCameraListCtrl.h"
#include "gui/measure/camera/CReseauComboBox.h"
#include "gui2/VxRegisterGui2.h"
#include "gui2/camera/CDlgEditCamera.h"
#include "gui2/camera/VxCameraEditor.h"
#include "gui2/tests/Gui2TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Exercises creating, rebuilding, assigning and saving cameras, first on VxCameraEditor directly
// and then through the buttons of the dialog. Each test reads the sample project afresh into
// memory and writes its files to a temporary folder. The default camera file is a process-wide
// setting, so the fixture holds a scope object that puts it back. The dialog tests add a
// VxMeasureGUI tied to the project and scripted prompts that stand in for message boxes and file
// choices. The id helper keeps list order, which lets whole lists be compared as vectors.
std::vector<unsigned> CameraIds(const VxCameraList& list) {
  std::vector<unsigned> ids;
  for (const VxCamera* c = list.First(); c; c = c->Next()) ids.push_back(c->GetId());
  return ids;
}

// Keeps the process-wide default camera file as it was.
class DefaultCameraFileScope {
 public:
  // Keeps the complete settings, not just the path, so the destructor undoes a change to any
  // field.
  DefaultCameraFileScope() : m_Saved(sVxGeneralVexaSettings.Get()) {}
  ~DefaultCameraFileScope() { sVxGeneralVexaSettings.Set(m_Saved); }
  static std::string Current() { return sVxGeneralVexaSettings.Get().m_DefaultCameraFile.chars(); }
  static void SetCurrent(const std::string& path) {
    // Works on a copy of the current settings and sets it back whole, which leaves the other
    // fields as they were.
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    settings.m_DefaultCameraFile = path.c_str();
    sVxGeneralVexaSettings.Set(settings);
  }

 private:
  VxGeneralVexaSettings m_Saved;
};

class CameraEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fatal checks stop the set-up at the first failure. The photo count matters because later
    // tests walk from the first photo to its successors.
    ASSERT_TRUE(m_Dir.isValid());
    ASSERT_GT(m_Project.Read(VEXA_SOURCE_DIR "/examples/small-block/small-block.pro"), 0);
    ASSERT_GE(m_Project.GetPhotoList()->Count(), 4);
  }
  // Returns a temporary string, so a c_str() taken from it directly is good only within the same
  // full expression, as in the calls below.
  std::string Path(const char* name) const {
    return (m_Dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }

  // Members are destroyed in reverse order: the settings are restored first, then the project
  // goes, and the folder with its files is removed last.
  QTemporaryDir m_Dir;
  VxProject m_Project;
  DefaultCameraFileScope m_Default;
};

TEST_F(CameraEditor, NewCameraTakesTheNextNumberAndTheReseauName) {
  // The new number is the highest one plus 1, whatever the order. For {7, 2, 1} that is 8, where
  // last plus 1 would give 2 and count plus 1 would give 4. An empty list starts at 1.
  const struct {
    std::vector<unsigned> ids;
    unsigned expected;
  } cases[] = {{{}, 1u}, {{1, 2, 7}, 8u}, {{7, 2, 1}, 8u}};
  for (const auto& c : cases) {
    VxCameraList* list = m_Project.GetCameraList();
    // Clears what the project or the case before left in the list, so that only the ids of this
    // case count.
    list->Destroy();
    for (unsigned id : c.ids) list->Add(VxCamera(id, 24, 0, 0, 0, 0, 10, "Alt"));
    VxCameraEditor editor(&m_Project);
    VxCamera* added = editor.NewCamera(5.0, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetId(), c.expected);
    EXPECT_EQ(added->r0, 5.0);
    EXPECT_EQ(added->c, 0.0);
    EXPECT_STREQ(added->GetName().chars(), "");
    EXPECT_EQ(list->Count(), static_cast<int>(c.ids.size()) + 1);
  }
  VxReseauFile reseau;
  reseau.SetName("Mittelformat.res");
  VxCameraEditor editor(&m_Project);
  EXPECT_STREQ(editor.NewCamera(1.0, &reseau)->GetName().chars(), "Mittelformat.res");
  // An editor without a project has no list to add to and answers with null.
  EXPECT_EQ(VxCameraEditor().NewCamera(1.0, nullptr), nullptr);
}

TEST_F(CameraEditor, R0IsAThirdOfTheReseauDiagonalTruncated) {
  VxReseauFile reseau;
  reseau.SetPhotoRegion(VxRegion(-18, -12, 18, 12));
  // The region is 36 by 24, its diagonal sqrt(1296 + 576) = 43.27, a third of that 14.42, and
  // cutting the fraction gives 14. Without a reseau the value is 1.
  EXPECT_EQ(VxCameraEditor::R0For(&reseau), 14.0);
  EXPECT_EQ(VxCameraEditor::R0For(nullptr), 1.0);
}

// Photos that share camera 1, one of them with camera 0: one camera, the
// former list gone.
TEST_F(CameraEditor, GeneratingKeepsOneCameraPerNumberAndSkipsNumberZero) {
  VxCameraList* list = m_Project.GetCameraList();
  // No photo uses number 9, so this entry must be gone after generating.
  list->Add(VxCamera(9, 50, 0, 0, 0, 0, 10, "Alt"));
  // The changed number sits in a local copy and reaches the photo only through SetCamera.
  VxCamera none = m_Project.FirstPhoto()->GetCamera();
  none.SetId(0);
  m_Project.FirstPhoto()->SetCamera(none);
  EXPECT_TRUE(VxCameraEditor(&m_Project).GenerateFromPhotos());
  // The other photos all carry number 1 and collapse into one entry; number 0 adds none.
  EXPECT_EQ(CameraIds(*list), std::vector<unsigned>{1u});
  EXPECT_DOUBLE_EQ(list->First()->c, 24.0);
  EXPECT_FALSE(VxCameraEditor().GenerateFromPhotos());
}

TEST_F(CameraEditor, SaveSetsTheDefaultOnlyWhenWritten) {
  // A recognisable value that no save here writes, so an unwanted change of the default shows up.
  DefaultCameraFileScope::SetCurrent("/vorher.cam");
  VxCameraEditor editor(&m_Project);
  // A file where the folder should be fails for every user, root too.
  std::ofstream(Path("blocker")) << "x";
  std::string reason;
  // "blocker" is a regular file, so no file can be created beneath it.
  EXPECT_FALSE(editor.Save(Path("blocker/kameras.cam").c_str(), &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(DefaultCameraFileScope::Current(), "/vorher.cam");
  EXPECT_TRUE(editor.Save(Path("kameras.cam").c_str(), &reason));
  EXPECT_EQ(DefaultCameraFileScope::Current(), Path("kameras.cam"));
  // Reading the file into a separate list proves that the cameras were really written, not just
  // that Save returned true.
  VxCameraList back;
  back.Read(Path("kameras.cam").c_str());
  EXPECT_EQ(CameraIds(back), CameraIds(*m_Project.GetCameraList()));
}

class CameraEditorDialog : public CameraEditor {
 protected:
  void SetUp() override {
    // The project must be read before the measure object gets it.
    CameraEditor::SetUp();
    m_Measure.SetProject(&m_Project);
  }
  // Runs even when a fatal check ended the test early. The modifier key source outlives the
  // fixture unless it is reset here, and m_Measure lets go of the project before either is
  // destroyed.
  void TearDown() override {
    VxSetModifierKeySource(nullptr);
    m_Measure.SetProject(nullptr);
  }
  VxMeasureGUI m_Measure;
  VxScriptedPrompts m_Prompts;
};

TEST_F(CameraEditorDialog, OpensWithTheProjectsCamerasReseauR0AndDefaultFile) {
  // Added before the dialog is created, so that its combo box can offer it. The returned pointer
  // is the entry in the project's list, which the next lines fill in.
  VxReseauFile* reseau = m_Project.GetReseaufileList()->Add(VxReseauFile());
  reseau->SetName("Kleinbild.res");
  reseau->SetPhotoRegion(VxRegion(-18, -12, 18, 12));
  DefaultCameraFileScope::SetCurrent("/daten/standard.cam");
  CDlgEditCamera dialog;
  dialog.SetMeasure(&m_Measure);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Kamera editieren und speichern"));
  EXPECT_EQ(dialog.CameraList()->GetItemCount(), m_Project.GetCameraList()->Count());
  EXPECT_EQ(dialog.PathEdit()->text(), QStringLiteral("/daten/standard.cam"));
  ASSERT_NE(dialog.ReseauCombo()->GetSelReseau(), nullptr);
  // Which reseau is selected at opening is left open; R0 merely has to match it.
  EXPECT_EQ(dialog.GetR0(), VxCameraEditor::R0For(dialog.ReseauCombo()->GetSelReseau()));
  dialog.ReseauCombo()->SelectReseau(reseau);
  // The handler is called directly after the selection made in code, and R0 must then follow the
  // new reseau: 14 for 36 by 24.
  dialog.OnSelchangeComboReseau();
  EXPECT_EQ(dialog.GetR0(), 14.0);
  EXPECT_EQ(dialog.R0Edit()->text(), QStringLiteral("14"));
  const int before = m_Project.GetCameraList()->Count();
  // The new camera takes its name from the selected reseau and its r0 from the edit field, and
  // both the project's list and the displayed list grow by one.
  dialog.Button(4126)->click();
  EXPECT_EQ(m_Project.GetCameraList()->Count(), before + 1);
  EXPECT_EQ(dialog.CameraList()->GetItemCount(), before + 1);
  EXPECT_STREQ(m_Project.GetCameraList()->Last()->GetName().chars(), "Kleinbild.res");
  EXPECT_EQ(m_Project.GetCameraList()->Last()->r0, 14.0);
  // R0 that is no number: refused, no camera.
  dialog.R0Edit()->setText(QStringLiteral("abc"));
  // The same button with "abc" as R0 must show a message and leave the count at before + 1.
  dialog.Button(4126)->click();
  EXPECT_EQ(m_Project.GetCameraList()->Count(), before + 1);
  EXPECT_FALSE(m_Prompts.Take().isEmpty());
}

// "-> Photos" gives the edited camera to the photos of its number only;
// with Ctrl it runs the self test and changes no photo.
TEST_F(CameraEditorDialog, AssignToPhotosWithAndWithoutCtrl) {
  m_Project.GenerateCamerasFromProject(false);
  // The first photo moves to number 2 but keeps c = 24, which makes it the control that assigning
  // camera 1 must not touch.
  VxCamera other = m_Project.FirstPhoto()->GetCamera();
  other.SetId(2);
  m_Project.FirstPhoto()->SetCamera(other);
  VxCamera* camera = m_Project.GetCameraList()->Find(1u);
  ASSERT_NE(camera, nullptr);
  // Changes just the entry in the list. The photos stay at 24 until the camera is assigned, so 35
  // in a photo proves the assignment.
  camera->c = 35.0;
  CDlgEditCamera dialog;
  dialog.SetMeasure(&m_Measure);
  dialog.CameraList()->SelectCamera(camera);
  ASSERT_EQ(dialog.CameraList()->GetSelCamera(), camera);

  // Replaces the real keyboard; the flag set here is the one for Ctrl. It has to be in place
  // before the click, which asks for the keys.
  VxSetModifierKeySource([] { return VxModifierKeys{false, true, false}; });
  dialog.Button(4038)->click();
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    EXPECT_DOUBLE_EQ(photo->GetCamera().c, 24.0) << photo->GetId();

  VxSetModifierKeySource([] { return VxModifierKeys{}; });
  dialog.Button(4038)->click();
  EXPECT_DOUBLE_EQ(m_Project.FirstPhoto()->GetCamera().c, 24.0);
  EXPECT_EQ(m_Project.FirstPhoto()->GetCamera().GetId(), 2u);
  // Starts behind the first photo: the remaining ones have number 1 and must all have received 35.
  for (VxPhoto* photo = m_Project.FirstPhoto()->Next(); photo; photo = photo->Next())
    EXPECT_DOUBLE_EQ(photo->GetCamera().c, 35.0) << photo->GetId();
}

// A failed save tells the path and keeps the default; Cancel after a save
// keeps the file and the new default.
TEST_F(CameraEditorDialog, SaveFailureIsShownAndCancelUndoesNoSave) {
  DefaultCameraFileScope::SetCurrent("/vorher.cam");
  std::ofstream(Path("blocker")) << "x";
  CDlgEditCamera dialog;
  dialog.SetMeasure(&m_Measure);
  const QString bad = QString::fromStdString(Path("blocker/kameras.cam"));
  dialog.PathEdit()->setText(bad);
  dialog.Button(4310)->click();
  const QStringList shown = m_Prompts.Take();
  ASSERT_EQ(shown.size(), 1);
  // The message has to name the path that failed, so the user can see which file is meant.
  EXPECT_TRUE(shown[0].contains(bad)) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8("Die Kameradatei"))) << shown[0].toStdString();
  EXPECT_EQ(DefaultCameraFileScope::Current(), "/vorher.cam");

  // Save as: the chosen file is written and becomes the default.
  const QString good = QString::fromStdString(Path("neu.cam"));
  // Queued before the click, because the file choice takes its answer while the click is still
  // being handled.
  VxPrompts::QueueAnswer(good);
  dialog.Button(4133)->click();
  EXPECT_EQ(dialog.PathEdit()->text(), good);
  EXPECT_TRUE(std::filesystem::exists(good.toStdString()));
  EXPECT_EQ(DefaultCameraFileScope::Current(), good.toStdString());
  // Drops what the successful save has shown, so it doesn't linger among the recorded prompts.
  m_Prompts.Take();
  // A cancelled file choice changes nothing.
  VxPrompts::QueueAnswer(QString());
  dialog.Button(4133)->click();
  EXPECT_EQ(dialog.PathEdit()->text(), good);
  // Rejecting the dialog takes back neither the written file nor the default path.
  dialog.reject();
  EXPECT_TRUE(std::filesystem::exists(good.toStdString()));
  EXPECT_EQ(DefaultCameraFileScope::Current(), good.toStdString());
}

TEST_F(CameraEditorDialog, GenerateAndEntryThroughTheRegisteredSlot) {
  // As no photo uses number 9, the button must remove this entry and leave camera 1 alone.
  m_Project.GetCameraList()->Add(VxCamera(9, 50, 0, 0, 0, 0, 10, "Alt"));
  {
    CDlgEditCamera dialog;
    dialog.SetMeasure(&m_Measure);
    dialog.Button(4056)->click();
    EXPECT_EQ(CameraIds(*m_Project.GetCameraList()), std::vector<unsigned>{1u});
    EXPECT_EQ(dialog.CameraList()->GetItemCount(), 1);
  }
  // Fills the launcher slots; the one for the camera editor is checked before it is called.
  VxRegisterGui2({});
  ASSERT_TRUE(VxLaunch::RunDlgEditCameraModal.IsSet());
  QString title;
  // The launcher call below blocks in the dialog's own event loop, so the timer has to be started
  // first. It fires inside that loop, notes the title and closes the window, which lets the call
  // return.
  QTimer::singleShot(100, [&] {
    if (QWidget* window = QApplication::activeModalWidget()) {
      title = window->windowTitle();
      window->close();
    }
  });
  EXPECT_TRUE(VxLaunch::RunDlgEditCameraModal(&m_Measure));
  EXPECT_EQ(title, QString::fromUtf8("Kamera editieren und speichern"));
}

}  // namespace
