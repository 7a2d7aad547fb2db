// Vx10 -orienttarget on the test field of coded targets, once with a
// display (the wizard runs unattended in its window) and once without one
// (the headless run): both end with the same status and print the same
// summary, for a run that orients and for a calibration refused for too
// few control points. Each run is a fresh process with its own settings.

#include "compute/autoorient/tests/support/TargetField.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

struct BatchRun {
  int status = -1;
  QString out, err;
};

class CtxTargetBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    field = std::make_unique<autoorient_test::TargetField>(folder.dir);
    project = QString::fromStdString(folder.dir + "/field.pro");
    ASSERT_TRUE(field->Project().Write(project.toUtf8().constData(), true));
  }

  // A fresh process in a settings folder of its own; with a display it
  // keeps the virtual display the suite runs on.
  BatchRun Start(const QString& name, const QStringList& args, bool display) const {
    const QString home = QString::fromStdString(folder.dir) + "/" + name;
    for (const char* sub : {"config", "state", "ipc", "home"}) QDir().mkpath(home + "/" + sub);
    QFile::setPermissions(home + "/ipc", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    if (display)
      env.insert("QT_QPA_PLATFORM", "xcb");
    else
      env.remove("DISPLAY");
    env.insert("HOME", home + "/home");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("VEXA_IPC_DIR", home + "/ipc");
    env.insert("VEXA_NO_START_SCREEN", "1");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(folder.dir));
    process.start(QStringLiteral(VX10_PROGRAM), args);
    BatchRun run;
    if (!process.waitForFinished(240000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "Vx10 did not end within 240 s";
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

  // The run's summary and the batch's last line, without time stamps,
  // durations and the output file's name.
  static std::string Summary(const BatchRun& run) {
    static const char* const kKeys[] = {"photos ", "targets ", "points ",   "sigma0 ",
                                        "rms ",    "engine ",  "left out ", "Vx10 batch:"};
    std::string lines;
    for (QString line : run.out.split(QLatin1Char('\n'))) {
      line.remove(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] ")));
      if (std::none_of(std::begin(kKeys), std::end(kKeys),
                       [&](const char* key) { return line.startsWith(QLatin1String(key)); }))
        continue;
      line.replace(QRegularExpression(QStringLiteral("[0-9.]+ s\\b")), QStringLiteral("# s"));
      line.replace(QRegularExpression(QStringLiteral("saved .*$")), QStringLiteral("saved"));
      lines += line.toStdString() + "\n";
    }
    return lines;
  }

  projecttest::TempFolder folder;
  std::unique_ptr<autoorient_test::TargetField> field;
  QString project;
};

TEST_F(CtxTargetBatch, TheWizardEndsAsTheHeadlessRun) {
  struct Case {
    const char* name;
    QStringList switches;
    int status;
  };
  const Case cases[] = {
      {"orient", {"-orienttarget"}, 0},
      // No control points for the calibration: both fail, nothing is saved.
      {"calib", {"-orienttarget", "-calibcamera"}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList results;
    BatchRun runs[2];
    for (int display = 0; display < 2; ++display) {
      const QString name = QString::fromLatin1(c.name) + (display ? "-display" : "-headless");
      const QString out = QString::fromStdString(folder.dir) + "/" + name + ".pro";
      QStringList args{project};
      args << c.switches << "-outfile" << out << "-quit";
      runs[display] = Start(name, args, display != 0);
      results << out;
    }
    EXPECT_EQ(runs[0].status, runs[1].status) << runs[0].out.toStdString() << "\n---\n"
                                              << runs[1].out.toStdString() << runs[1].err.toStdString();
    if (c.status >= 0) {
      EXPECT_EQ(runs[0].status, c.status);
    } else {
      EXPECT_NE(runs[0].status, 0);
    }
    // The wizard's pages ran with the display only.
    EXPECT_FALSE(runs[0].out.contains(QStringLiteral("Starte Analyse der digitalen Bilder")));
    EXPECT_TRUE(runs[1].out.contains(QStringLiteral("Starte Analyse der digitalen Bilder")))
        << runs[1].out.toStdString();
    EXPECT_EQ(Summary(runs[0]), Summary(runs[1]));
    EXPECT_NE(Summary(runs[1]).find("photos   8 usable"), std::string::npos) << runs[1].out.toStdString();
    // Both saved the same orientation state (or neither saved).
    EXPECT_EQ(QFile::exists(results[0]), QFile::exists(results[1]));
  }
}

}  // namespace
