#pragma once
// The AutoCAD plug-in loaded into a test host without a window, and the
// small helpers of its tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

#include "cad/acad/VexaAcadModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"
#include "gui/common/VxLauncher.h"

namespace acadtest {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The plug-in in a host of its own; it is unloaded again at the end (a
// project left open is discarded).
class AcadHost : public ::testing::Test {
 protected:
  ~AcadHost() override {
    if (t.host().modules().isLoaded("VexaAcad")) {
      t.editor().queue().appendScript("@answer no\n");
      acedArxUnload("VexaAcad");
    }
    VxLauncherBase::ResetAll();
  }
  bool Load() { return t.AddModule(vexaacad::ModuleInfo()); }
  std::size_t Mark() const { return t.Transcript().size(); }
  std::string Since(std::size_t mark) const { return t.Transcript().substr(mark); }

  // A copy of the sample project examples/small-block; its project file.
  QString CopySample() {
    const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
    for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
      QFile::copy(source + QLatin1String(name), folder.filePath(QLatin1String(name)));
    return folder.filePath(QStringLiteral("small-block.pro"));
  }

  cadhost::TestHost t;
  QTemporaryDir folder;
};

}  // namespace acadtest
