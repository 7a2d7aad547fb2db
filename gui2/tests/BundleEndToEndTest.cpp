// A whole global orientation through the GUI's engine run: the real kloader
// under the iteration dialog, on a copy of the noisy sample project, gives
// the result that the batch driver (vxbundle's) gives.

#include "adjust/runner/KloaderEngine.h"
#include "compute/orient/VXBundleAdjustBatch.h"
#include "compute/project/VxProject.h"
#include "gui2/bundle/CDlgGlobalIterat.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/tests/Gui2TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The driver with the set-up hooks answered as the batch driver answers
// them, and the result hook keeping the figures and accepting.
class ScriptedBundleGUI : public VXBundleAdjustGUI {
 public:
  explicit ScriptedBundleGUI(VxProject* project) : VxOrientProjectUpdate(project), VXBundleAdjustGUI(project) {}
  bool DlgSelPhotos() override {
    DoSelectAllPhotos();
    return true;
  }
  bool DlgSelKoordSys() override { return true; }
  bool DlgNotValidVWS() override { return true; }
  bool DlgAob() override { return true; }
  int DlgBundleResult() override {
    ++results;
    sigma0 = GetResult().m_dSigma0;
    for (const VxPointList* list : {&GetResult().m_NewPoints, &GetResult().m_ControlPoints})
      for (const VxPoint* p = list->First(); p; p = p->Next()) points[p->GetId()] = *p;
    return DlgActionAccept;
  }
  int results = 0;
  double sigma0 = 0;
  std::map<unsigned int, VxPoint> points;
};

// A copy of the sample project in a folder of its own.
std::string CopySample(const QString& folder) {
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block-noisy");
  for (const QString& name : QDir(source).entryList(QDir::Files)) QFile::copy(source + "/" + name, folder + "/" + name);
  return (folder + "/small-block-noisy.pro").toStdString();
}

TEST(BundleEndToEnd, IterationDialogRunsKloaderLikeTheBatchDriver) {
  VxCaptureLog log;
  VxScriptedPrompts prompts;

  QTemporaryDir batchFolder;
  VxProject batchProject;
  ASSERT_GT(batchProject.Read(CopySample(batchFolder.path()).c_str()), 0);
  VXBundleAdjustBatch batch(&batchProject, MakeKloaderEngineRunner());
  batch.SetLogOption(false);
  double batchSigma0 = 0;
  std::map<unsigned int, VxPoint> batchPoints;
  batch.SetResultCallback([&](VXBundleAdjust& b) {
    batchSigma0 = b.GetResult().m_dSigma0;
    for (const VxPointList* list : {&b.GetResult().m_NewPoints, &b.GetResult().m_ControlPoints})
      for (const VxPoint* p = list->First(); p; p = p->Next()) batchPoints[p->GetId()] = *p;
  });
  ASSERT_TRUE(batch.DoBundle());

  QTemporaryDir guiFolder;
  VxProject project;
  ASSERT_GT(project.Read(CopySample(guiFolder.path()).c_str()), 0);
  ScriptedBundleGUI gui(&project);
  gui.SetEngineRunner(MakeKloaderEngineRunner());
  gui.SetLogOption(false);
  ASSERT_TRUE(gui.DoBundle());
  EXPECT_EQ(gui.results, 1);
  EXPECT_TRUE(prompts.Take().isEmpty());
  EXPECT_GT(gui.sigma0, 0.0);
  EXPECT_DOUBLE_EQ(gui.sigma0, batchSigma0);
  ASSERT_EQ(gui.points.size(), batchPoints.size());
  for (const auto& [id, p] : batchPoints) {
    const VxPoint& q = gui.points.at(id);
    EXPECT_DOUBLE_EQ(q.X, p.X) << id;
    EXPECT_DOUBLE_EQ(q.Y, p.Y) << id;
    EXPECT_DOUBLE_EQ(q.Z, p.Z) << id;
  }
  // The status events reached the log, the engine files are gone.
  bool started = false;
  for (const std::string& line : log.lines) started |= line == "3:Berechne Vorwärtsschnitt über alle Bilder";
  EXPECT_TRUE(started);
  EXPECT_FALSE(QFile::exists(guiFolder.path() + "/KAVRIN.ADJ"));
}

}  // namespace
