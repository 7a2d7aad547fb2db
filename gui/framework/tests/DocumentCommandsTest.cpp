// The document as a user meets it in the main window: "Speichern" (Ctrl+S)
// and "Drucken" through the router, one document per project file, and a
// project whose file could be read only in part.

#include "AppFixtures.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "gui/cad/CCadSuperImpListCtrl.h"
#include "gui/cad/VxCadSuperimposition.h"
#include "gui/common/VxCadHostPresence.h"
#include "gui/common/VxCommandIds.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/VexaCadInterface.h"
#include "gui/framework/documents/VxDocumentCommands.h"
#include "gui/framework/documents/VxImageDocFrame.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/documents/VxProjectReadReport.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/printing/CVexaPageSetupDialog.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/images/CImageView.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/testsupport/VxRecordingPainter.h"
#include "gui/testsupport/VxRecordingServices.h"
#include "imaging/VexaGmImage.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace framework_test;

namespace {

constexpr unsigned kSave = 57603;
constexpr unsigned kPrint = 57607;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentCommands : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(m_Dir.isValid());
    m_PreviousFolder = QDir::currentPath();
    ASSERT_TRUE(App().InitInstance());
  }
  void TearDown() override {
    CImagePrinter::Instance().SetDialogRunner(nullptr);
    AppTest::TearDown();
    QDir::setCurrent(m_PreviousFolder);
  }

  QString Path(const QString& name) const { return m_Dir.filePath(name); }
  // The sample project copied into the temporary folder; its .pro path.
  QString CopySample() {
    const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
    for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
      QFile::copy(source + name, Path(name));
    return Path("small-block.pro");
  }
  // Opened as the open command and the recent files do.
  CVexaDoc* Open(const QString& path) { return dynamic_cast<CVexaDoc*>(CVexaAppBaseStatic::OpenVexaDocument(path)); }
  // The document's window becomes the active one.
  CVexaDoc* Activate(CVexaDoc* doc) {
    if (doc) Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetFrames().value(0)));
    return doc;
  }
  // "Neu": the newest document.
  CVexaDoc* NewDocument() {
    App().OnFileNew();
    const std::vector<CVexaDoc*>& documents = App().GetDocManager()->GetDocuments();
    return documents.empty() ? nullptr : Activate(documents.back());
  }
  QMdiArea* Area() { return App().GetMainFrame()->MdiArea(); }
  VxCmdUI State(unsigned id) { return App().Router().QueryState(id); }
  // What Ctrl+S does: the shared action of the menu and the tool bar.
  void Trigger(unsigned id) {
    App().Router().UpdateAllActions();
    App().Router().Action(id)->trigger();
  }

  // Prints go to a PDF file; the page setup is confirmed as shown.
  QString PrintIntoPdf(const char* name) {
    const QString pdf = Path(name);
    CImagePrinter& printer = CImagePrinter::Instance();
    printer.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer.GetPrinter().setOutputFileName(pdf);
    printer.SetDialogRunner([](CVexaPageSetupDialog& dialog) {
      dialog.accept();
      return true;
    });
    return pdf;
  }
  // Two photos with image files of their own.
  void AddPhotosWithImages(VxProject* project) {
    VexaGmImage::InitMagick();
    for (unsigned id : {101u, 102u}) {
      const QString file = Path(QStringLiteral("photo%1.jpg").arg(id));
      VexaGmImage image(GearRect(120, 80), Magick::Color("green"));
      ASSERT_TRUE(image.WriteFile(file.toStdString()));
      auto* photo = new VxPhoto(id, file.toUtf8().constData());
      photo->SetDigiRegion(VxRegion(0.0, 0.0, 119.0, 79.0));
      project->GetPhotoList()->Add(photo);
    }
  }

  QTemporaryDir m_Dir;
  QString m_PreviousFolder;
};

TEST_F(DocumentCommands, CtrlSWritesTheChangedPointToItsFile) {
  const QString path = CopySample();
  CVexaDoc* doc = Activate(Open(path));
  ASSERT_NE(doc, nullptr);
  // Nothing to save yet.
  EXPECT_FALSE(State(kSave).enabled);

  VxPoint* point = doc->GetProject()->GetCooList()->First();
  ASSERT_NE(point, nullptr);
  const unsigned id = point->GetId();
  point->X += 0.125;
  const double x = point->X;
  doc->GetProject()->SetDirty(true);
  EXPECT_TRUE(State(kSave).enabled);
  EXPECT_EQ(App().Router().Action(kSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

  const QByteArray before = ReadAll(Path("small-block.coo"));
  Trigger(kSave);
  EXPECT_NE(ReadAll(Path("small-block.coo")), before);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(State(kSave).enabled);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());  // saved without asking

  VxProject reread;
  ASSERT_NE(reread.Read(path.toUtf8().constData()), 0);
  const VxPoint* saved = reread.GetCooList()->Find(id);
  ASSERT_NE(saved, nullptr);
  EXPECT_NEAR(saved->X, x, 1e-6);
}

TEST_F(DocumentCommands, SavingANewProjectAsksForItsName) {
  CVexaDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->GetPathName().isEmpty());
  EXPECT_TRUE(State(kSave).enabled);

  // Cancelled: nothing written, still untitled.
  VxPrompts::QueueAnswer(QString());
  Trigger(kSave);
  EXPECT_TRUE(doc->GetPathName().isEmpty());
  EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::Files).isEmpty());

  VxPrompts::QueueAnswer(Path("named.pro"));
  Trigger(kSave);
  EXPECT_EQ(doc->GetPathName(), Path("named.pro"));
  EXPECT_TRUE(QFileInfo::exists(Path("named.pro")));
  EXPECT_EQ(doc->GetFrames().front()->windowTitle(), "named.pro");
}

TEST_F(DocumentCommands, PrintOfTheProjectWindowAndOfAPhotoWindowMakeAPdf) {
  CVexaDoc* doc = Activate(Open(CopySample()));
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  project->GetPhotoList()->Destroy();   // the sample's photos have no image files
  EXPECT_FALSE(State(kPrint).enabled);  // no photo to print
  AddPhotosWithImages(project);
  ASSERT_TRUE(State(kPrint).enabled);

  // The project window's overview.
  const QString overview = PrintIntoPdf("overview.pdf");
  Trigger(kPrint);
  ASSERT_TRUE(QFileInfo::exists(overview));
  EXPECT_TRUE(ReadAll(overview).startsWith("%PDF"));

  // A photo window prints its photo.
  ASSERT_EQ(CreatePhotoWindow(doc, project->FindPhoto(101u)), 1);
  auto* frame = qobject_cast<VxImageDocFrame*>(Area()->activeSubWindow());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->ImageView(), nullptr);
  EXPECT_TRUE(State(kPrint).enabled);
  // The photo window's own "Datei" menu offers both.
  ASSERT_EQ(App().GetMainFrame()->CurrentMenuId(), 672);
  QMenu* file = App().GetMainFrame()->menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->title(), "&Datei");
  EXPECT_TRUE(file->actions().contains(App().Router().Action(kSave)));
  EXPECT_TRUE(file->actions().contains(App().Router().Action(kPrint)));
  const QString single = PrintIntoPdf("photo.pdf");
  Trigger(kPrint);
  ASSERT_TRUE(QFileInfo::exists(single));
  EXPECT_TRUE(ReadAll(single).startsWith("%PDF"));
  // Saving is the document's, whichever of its windows is active.
  project->SetDirty(true);
  EXPECT_TRUE(State(kSave).enabled);
}

// While a photo window is the active one, the image window's commands reach
// the measuring object on the window's project: the overlay box's
// "Epipolarlinie" switches the lines of every photo on and off, and the
// measuring modes follow the measuring object.
TEST_F(DocumentCommands, APhotoWindowRunsTheImageWindowCommandsOnItsProject) {
  constexpr unsigned kShowEpipolar = VxCommandIdOf("ShowEpipolarLine");
  constexpr unsigned kHideEpipolar = VxCommandIdOf("HideEpipolarLine");
  constexpr unsigned kSinglePhoto = 35522;
  CVexaDoc* doc = Activate(Open(CopySample()));
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  project->GetPhotoList()->Destroy();
  AddPhotosWithImages(project);
  ASSERT_EQ(CreatePhotoWindow(doc, project->FindPhoto(101u)), 1);
  ASSERT_NE(qobject_cast<VxImageDocFrame*>(Area()->activeSubWindow()), nullptr);
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  ASSERT_NE(measure, nullptr);

  for (const bool show : {true, false}) {
    SCOPED_TRACE(show);
    ASSERT_TRUE(App().Router().Dispatch(show ? kShowEpipolar : kHideEpipolar));
    EXPECT_EQ(measure->GetProject(), project);
    for (unsigned id : {101u, 102u}) {
      const VxAttributeDrawItem* items = VxAttributeDrawItem::Find(project->FindPhoto(id));
      ASSERT_NE(items, nullptr) << id;
      EXPECT_EQ(items->IsShowEpipolarLines(), show) << id;
    }
  }

  // "Einbildmessung" only while a point measurement runs.
  EXPECT_FALSE(State(kSinglePhoto).enabled);
  VxMeasureControl control;
  control.SetModeNPic();
  measure->SetControl(control, true);
  measure->EnableHLMeasureModes();
  EXPECT_TRUE(State(kSinglePhoto).enabled);
  measure->DisableHLMeasureModes();
  measure->PopControl(false);
  EXPECT_FALSE(State(kSinglePhoto).enabled);
}

TEST_F(DocumentCommands, AnOpenProjectIsActivatedNotOpenedTwice) {
  const QString path = CopySample();
  CVexaDoc* first = Open(path);
  ASSERT_NE(first, nullptr);
  first->GetProject()->GetCooList()->First()->X += 1;  // unsaved work
  first->GetProject()->SetDirty(true);
  CVexaDoc* other = NewDocument();
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, first);
  ASSERT_EQ(CVexaDoc::GetDoc(), other);

  // The same file again, also written another way: the open document's
  // window comes to the front, its changes kept.
  for (const QString& again : {path, m_Dir.path() + "/./small-block.pro"}) {
    CVexaDoc* second = Open(again);
    EXPECT_EQ(second, first) << again.toStdString();
    EXPECT_EQ(CVexaDoc::GetDoc(), first);
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(App().GetDocManager()->GetDocuments().size(), 2u);
    EXPECT_EQ(Area()->subWindowList().size(), 2);
    Activate(other);
  }
}

TEST_F(DocumentCommands, ANewProjectIsNotSavedOverAProjectOpenInAnotherWindow) {
  const QString path = CopySample();
  CVexaDoc* first = Open(path);
  ASSERT_NE(first, nullptr);
  const QByteArray before = ReadAll(path);
  CVexaDoc* other = NewDocument();
  ASSERT_NE(other, nullptr);
  VxPrompts::TakeRecordedTexts();

  VxPrompts::QueueAnswer(m_Dir.path() + "/./small-block.pro");  // the open project's file, written another way
  Trigger(kSave);
  const QStringList shown = VxPrompts::TakeRecordedTexts();
  EXPECT_TRUE(shown.join("\n").contains("ist in einem anderen Fenster geöffnet")) << shown.join("|").toStdString();
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(other->GetPathName().isEmpty());
  EXPECT_EQ(App().GetDocManager()->FindDocument(path), first);

  // Another name is saved as usual.
  VxPrompts::QueueAnswer(Path("other.pro"));
  Trigger(kSave);
  EXPECT_EQ(other->GetPathName(), Path("other.pro"));
}

TEST_F(DocumentCommands, ADamagedProjectIsReportedMarkedAndNeverSavedOverItsFile) {
  const QString path = CopySample();
  QByteArray damaged = ReadAll(path);
  damaged.truncate(damaged.indexOf("PHOTO") + 40);  // inside the first photo block
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
  }
  LogCapture log;
  CVexaDoc* doc = Activate(Open(path));
  ASSERT_NE(doc, nullptr);
  ASSERT_GT(doc->GetReadErrorCount(), 0);
  // The log says it in the message's words too.
  EXPECT_EQ(
      log.Count(QStringLiteral("Das Projekt %1 konnte nicht vollständig gelesen werden:").arg(path).toStdString(), 2),
      1);
  EXPECT_EQ(log.Count(": die Datei endet mitten in einem Block", 2), 1);
  EXPECT_EQ(log.Count("Zeile ", 2), doc->GetReadErrorCount());

  // One message with each error's line and cause in words.
  const QStringList shown = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(
      shown[0].startsWith(QStringLiteral("Das Projekt\n%1\nkonnte nicht vollständig gelesen werden:").arg(path)))
      << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains(QRegularExpression("\nZeile [0-9]+: die Datei endet mitten in einem Block")))
      << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains("ParserStatus")) << shown[0].toStdString();
  EXPECT_TRUE(doc->IsReadOnlyMarked());
  EXPECT_EQ(doc->GetFrames().front()->windowTitle(), "small-block.pro [schreibgeschützt]");

  // Changed, then the automatic save and a plain save: the damaged file stays.
  doc->GetProject()->SetDirty(true);
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_nAutoSave = 1;
  settings.m_nBackupInterval = 1;
  sVxGeneralVexaSettings.Set(settings);
  auto* frame = qobject_cast<CProjectFrame*>(doc->GetFrames().front());
  ASSERT_NE(frame, nullptr);
  frame->OnMinute();
  EXPECT_EQ(ReadAll(path), damaged);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());  // the automatic save asks nothing

  VxPrompts::QueueAnswer(QString());  // the save-as dialog, cancelled
  Trigger(kSave);
  EXPECT_EQ(ReadAll(path), damaged);
  EXPECT_TRUE(doc->IsModified());

  // The first save goes through save-as; then the mark is gone.
  VxPrompts::QueueAnswer(Path("repaired.pro"));
  Trigger(kSave);
  EXPECT_EQ(ReadAll(path), damaged);
  EXPECT_TRUE(QFileInfo::exists(Path("repaired.pro")));
  EXPECT_FALSE(doc->IsReadOnlyMarked());
  EXPECT_EQ(doc->GetFrames().front()->windowTitle(), "repaired.pro");
}

// The sample's photos have no image files, so the folder question comes
// up too: it waits until the message about the damaged file is closed.
TEST_F(DocumentCommands, ADamagedProjectsMessageAndTheMissingPhotosQuestionComeOneAfterTheOther) {
  const QString path = CopySample();
  QByteArray damaged = ReadAll(path);
  damaged.truncate(damaged.lastIndexOf("AUTOORIENTGRID") + 20);  // the photos are read whole
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
  }
  VxPrompts::SetMode(VxPrompts::Mode::Interactive);
  // Watches the real dialogs: the message stays open long enough for the
  // photo search to end, then it is closed; the folder question is cancelled.
  QStringList seen;
  bool stacked = false;
  QElapsedTimer messageShown;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QList<QDialog*> open;
    // The loader's modeless progress box may stand beside either; only
    // the message and the folder question are watched.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(window);
          dialog && dialog->isVisible() && (qobject_cast<QMessageBox*>(dialog) || qobject_cast<QFileDialog*>(dialog)))
        open << dialog;
    if (open.size() > 1) stacked = true;
    for (QDialog* dialog : open) {
      const QString kind = qobject_cast<QFileDialog*>(dialog) ? QStringLiteral("folder") : QStringLiteral("message");
      if (seen.isEmpty() || seen.back() != kind) seen << kind;
      if (kind == "folder") {
        dialog->reject();
      } else if (!messageShown.isValid()) {
        messageShown.start();
      } else if (messageShown.elapsed() > 1500) {
        dialog->accept();
        messageShown.invalidate();
      }
    }
  });
  watch.start();
  CVexaDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return seen.contains("folder"); }, 20000));
  watch.stop();
  EXPECT_FALSE(stacked);
  EXPECT_EQ(seen, QStringList({"message", "folder"}));
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
}

TEST(DamagedProjectMessage, NamesEachCauseAndCountsTheRest) {
  struct Case {
    VxProjectReadError error;
    const char* cause;
  };
  const Case cases[] = {
      {{7, ParserStatusOK, ParserDetailNone}, "unbekannter Eintrag, übersprungen"},
      {{8, ParserStatusEOF, ParserDetailNone}, "die Datei endet mitten in einem Block"},
      {{9, ParserErrorStream, ParserDetailNone}, "die Datei kann hier nicht weitergelesen werden"},
      {{9, ParserErrorStream, ParserDetailCountBeyondInput}, "eine Anzahl ist größer als der Rest der Datei"},
      {{10, ParserErrorUnterminatedString, ParserDetailNone}, "ein Text in Anführungszeichen wird nicht geschlossen"},
      {{11, ParserErrorInvalidNumber, ParserDetailNone}, "ungültige Zahl"},
      {{12, ParserErrorNotSpecifiedToken, ParserDetailNone}, "unerwarteter Eintrag"},
  };
  for (const Case& c : cases) EXPECT_EQ(VxReadErrorCause(c.error), QString::fromUtf8(c.cause)) << c.error.line;

  std::vector<VxProjectReadError> many(kMaxListedErrors + 3, {5, ParserErrorInvalidNumber, ParserDetailNone});
  const QString text = VxDamagedProjectMessage("/p/x.pro", many, kMaxListedErrors + 3);
  EXPECT_EQ(text.count("Zeile 5: ungültige Zahl"), kMaxListedErrors);
  EXPECT_TRUE(text.contains("\n... und 3 weitere Fehler\n")) << text.toStdString();
  EXPECT_FALSE(text.contains("Punktdateien"));
  // Errors of the point files are counted, not listed.
  const QString sideFiles = VxDamagedProjectMessage("/p/x.pro", {}, 2);
  EXPECT_TRUE(sideFiles.contains("\n2 Fehler in den Punktdateien des Projekts")) << sideFiles.toStdString();
}

}  // namespace

// Ansicht → "Objektpunkte einblenden" on the sample: one circle per object
// point in the open photo window; "Eingeblendete Elemente..." lists them
// and "Objektpunkte ausblenden" empties the list.
constexpr unsigned kShowPoints = VxCommandIdOf("ShowObjectPoints");
constexpr unsigned kHidePoints = VxCommandIdOf("HideObjectPoints");
constexpr unsigned kListSuperimposed = VxCommandIdOf("CadSuperimposedElements");

TEST_F(DocumentCommands, SuperimposedObjectPointsInAPhotoWindowAndTheirList) {
  CVexaDoc* doc = Activate(Open(CopySample()));
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  const int points = project->GetCooList()->Count();
  ASSERT_GT(points, 0);
  // The oriented photo gets an image file of its size.
  VxPhoto* photo = project->GetPhotoList()->First();
  ASSERT_NE(photo, nullptr);
  ASSERT_TRUE(photo->HasAOR());
  VexaGmImage::InitMagick();
  const QString file = Path("facade.jpg");
  VexaGmImage image(GearRect(6000, 4000), Magick::Color("gray"));
  ASSERT_TRUE(image.WriteFile(file.toStdString()));
  photo->SetName(file.toUtf8().constData());
  ASSERT_EQ(CreatePhotoWindow(doc, photo), 1);
  auto* frame = qobject_cast<VxImageDocFrame*>(Area()->activeSubWindow());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->ImageView(), nullptr);

  EXPECT_TRUE(State(kShowPoints).enabled);
  Trigger(kShowPoints);
  EXPECT_EQ(VxCadSuperimpDrawItemListSingleton::Instance()->Count(), points);
  ASSERT_NE(VxAttributeCADSuperimposition::Find(photo, false), nullptr);

  // The window's paint draws the photo's superimposition.
  int circles = 0;
  {
    VxRecordingCadDrawer recorder;
    recorder.onDraw = [&](VxOverlayPainter&) {
      VxRecordingPainter painter;
      VxAttributeCADSuperimposition::Find(photo, false)->Draw(painter, VxOverlayMatrix(-4, 4000));
      circles = static_cast<int>(painter.Of(VxRecordedFigure::Ellipse).size());
    };
    frame->ImageView()->grab();
    EXPECT_FALSE(recorder.calls.empty());
  }
  EXPECT_EQ(circles, points);

  int rows = -1;
  VxAnswerNextModal([&rows](QWidget* dialog) {
    if (auto* list = dialog->findChild<CCadSuperImpListCtrl*>(QStringLiteral("2067"))) rows = list->GetItemCount();
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("1509"))->isEnabled());
    qobject_cast<QDialog*>(dialog)->reject();
  });
  ASSERT_TRUE(State(kListSuperimposed).enabled);
  Trigger(kListSuperimposed);
  EXPECT_EQ(rows, points);

  Trigger(kHidePoints);
  EXPECT_TRUE(VxCadSuperimpDrawItemListSingleton::Instance()->IsEmpty());
}

// The application object inside a CAD host knows no document of its own.
TEST(CadHostApplication, AnswersNoProjectAndTellsThatAHostRuns) {
  EXPECT_FALSE(VxRunsInsideCadHost());
  {
    VexaCadInterface host;
    EXPECT_EQ(host.TakeVxProject(0), 0);
    EXPECT_EQ(host.TakeVxProject(1), 0);
    EXPECT_TRUE(VxRunsInsideCadHost());
    CVexaAppBaseStatic* asFacade = &host;
    (void)asFacade;
  }
  EXPECT_FALSE(VxRunsInsideCadHost());
}
