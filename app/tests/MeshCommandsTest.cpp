// The point-cloud tool bar's commands end to end in the program, on a copy
// of the sample with its photos: "Punkte vermaschen" (36525) adds a mesh
// whose PLY file an independent reader (Open3D's Python module) reads with
// the mesh's vertex and triangle counts; "Mit Vermaschung ein Orthophoto
// erzeugen" (36529) then makes an orthophoto of that mesh, which is in the
// project's orthophoto list and open in an image window of a usable size.

#include "gui/framework/tests/AppFixtures.h"

#include "app/CVEXAMETRIC10App.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/images/CImageView.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "gui/pointcloud/CDlgPointCloudMesh.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

#include <algorithm>
#include <cstdlib>

namespace framework_test {
namespace {

// The sample project with its four photos as images.
QString SampleWithPhotos(const QTemporaryDir& dir) {
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
    QFile::copy(source + name, dir.filePath(name));
  for (int i = 1; i <= 4; ++i) {
    QImage photo(480, 320, QImage::Format_RGB32);
    photo.fill(QColor(90 + 30 * i, 120, 160));
    QPainter painter(&photo);
    for (int x = 0; x < photo.width(); x += 40) painter.drawLine(x, 0, x + 60, photo.height());
    painter.end();
    photo.save(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), "JPG", 90);
  }
  return dir.filePath("small-block.pro");
}

// Vertex and triangle counts of a PLY file as Open3D's reader sees it;
// empty when the reader fails.
QString Open3dCounts(const QString& path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                    QStringLiteral("import sys, open3d\n"
                                                                   "m = open3d.io.read_triangle_mesh(sys.argv[1])\n"
                                                                   "print(len(m.vertices), len(m.triangles))\n"),
                                                    path});
  if (!python.waitForFinished(120000) || python.exitCode() != 0) return {};
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Keeps the calling thread, and the threads it starts, on one processor
// while it lives: the reconstruction then runs on one thread (the tests run
// beside others, and waiting threads slow a run down badly on a busy
// machine).
class OneProcessor {
 public:
  OneProcessor() {
    CPU_ZERO(&m_Saved);
    if (sched_getaffinity(0, sizeof m_Saved, &m_Saved) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &m_Saved)) {
        CPU_SET(cpu, &one);
        break;
      }
    m_bSet = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (m_bSet) sched_setaffinity(0, sizeof m_Saved, &m_Saved);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t m_Saved;
  bool m_bSet = false;
};

class Vx10MeshCommands : public FrameworkTest {
 protected:
  void TearDown() override {
    if (m_pApp) m_pApp->ExitInstance();
    m_pApp.reset();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameworkTest::TearDown();
  }
  std::unique_ptr<CVEXAMETRIC10App> m_pApp;
};

TEST_F(Vx10MeshCommands, MeshingAddsAMeshOpen3dReadsAndItsOrthophotoOpensInAWindow) {
  if (std::system("/usr/bin/python3 -c 'import open3d' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-open3d is not installed (scripts/setup installs it)";
  QTemporaryDir dir;
  const QString path = SampleWithPhotos(dir);
  Vx10StartSettings settings;
  settings.startScreen = false;
  m_pApp = std::make_unique<CVEXAMETRIC10App>(settings);
  ASSERT_TRUE(m_pApp->InitInstance());
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  m_pApp->GetMainFrame()->resize(1280, 900);
  m_pApp->GetMainFrame()->show();
  ASSERT_NE(m_pApp->OpenVexaDocument(path), nullptr);
  auto* doc = dynamic_cast<CVexaDoc*>(m_pApp->GetDocManager()->GetDocuments().front());
  ASSERT_NE(doc, nullptr);
  if (VxThumbnailLoader* loader = doc->GetThumbnailLoader())
    (void)QTest::qWaitFor([loader] { return loader->PassesEnded() >= 1; }, 20000);
  QCoreApplication::processEvents();
  VxProject* project = doc->GetProject();
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->GetMeshContainer().GetList().Count(), 0);

  // "Punkte vermaschen" at the lowest quality, closing the largest holes.
  ASSERT_TRUE(m_pApp->Router().QueryState(36525).enabled);
  bool okEnabled = false;
  VxAnswerNextModal([&okEnabled](QWidget* dialog) {
    auto* meshing = qobject_cast<CDlgPointCloudTriangulate*>(dialog);
    if (meshing == nullptr) {
      dialog->close();
      return;
    }
    okEnabled = meshing->IsOkEnabled();
    meshing->QualitySlider()->setValue(0);
    meshing->DensitySlider()->setValue(meshing->DensitySlider()->minimum());
    meshing->accept();
  });
  {
    OneProcessor one;
    m_pApp->Router().Dispatch(36525);
  }
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().join('|').toStdString(), "");
  ASSERT_EQ(project->GetMeshContainer().GetList().Count(), 1);
  VxMesh* mesh = project->GetMeshContainer().First();
  ASSERT_NE(mesh, nullptr);
  const QString file = QString::fromUtf8(mesh->GetName().chars());
  EXPECT_TRUE(file.startsWith(dir.path())) << file.toStdString();
  ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
  ASSERT_GT(mesh->m_triangles.size(), 0u);
  EXPECT_EQ(Open3dCounts(file), QStringLiteral("%1 %2").arg(mesh->m_vertices.size()).arg(mesh->m_triangles.size()));

  // "Mit Vermaschung ein Orthophoto erzeugen" on that mesh, about 200
  // pixels wide.
  ASSERT_TRUE(m_pApp->Router().QueryState(36529).enabled);
  bool drawingBoxEnabled = true;
  VxAnswerNextModal([&drawingBoxEnabled, project](QWidget* dialog) {
    auto* ortho = qobject_cast<CDlgPointCloudOrthoPhoto*>(dialog);
    if (ortho == nullptr) {
      dialog->close();
      return;
    }
    drawingBoxEnabled = ortho->InsertIntoCadBox()->isEnabled();
    const VxBoundingBox3d& box = ortho->Calc().m_OrthoPhotoBoundingBox3dWCS;
    SelectUnit(ortho->UnitCombo(), project->GetUnit());
    const double side = std::max(box.Xmax() - box.Xmin(), box.Ymax() - box.Ymin());
    ortho->PixelSizeEdit()->setText(QString::number(side / 200.0, 'f', 6));
    ortho->accept();
  });
  m_pApp->Router().Dispatch(36529);
  QCoreApplication::processEvents();
  EXPECT_FALSE(drawingBoxEnabled);  // Vx10 is no CAD host
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().join('|').toStdString(), "");
  ASSERT_EQ(project->GetOrthoPhotoList()->Count(), 1);
  VxOrthoPhoto* photo = project->GetOrthoPhotoList()->First();
  ASSERT_TRUE(QFile::exists(QString::fromUtf8(photo->GetName().chars()))) << photo->GetName().chars();
  const VxAttributeGUI* gui = VxAttributeGUI::Find(photo);
  ASSERT_TRUE(gui && gui->GetImageView());
  QMdiSubWindow* window = m_pApp->GetMainFrame()->MdiArea()->activeSubWindow();
  ASSERT_NE(window, nullptr);
  auto* view = qobject_cast<CImageView*>(window->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPhoto(), photo);
  QTest::qWait(200);  // the resize timer refits the window
  EXPECT_GE(std::max(window->width(), window->height()), 256) << window->width() << " x " << window->height();
}

}  // namespace
}  // namespace framework_test
