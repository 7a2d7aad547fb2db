// The real program Vx10 as users start it: batch runs on a copy of the
// sample project, their statuses and what they print, the help text, the
// start without a display, and a second start handing its project to the
// first. Each run is a fresh process with its own settings, channel and
// state folders, without a display (Qt's offscreen platform), and at most
// 120 s.

#include "gui/framework/cmdline/VxCommandLineHelp.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Result {
  int status = -1;
  QString out;
  QString err;
};

class Vx10Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Dir.isValid());
    for (const char* sub : {"config", "state", "ipc", "home"}) QDir().mkpath(Path(sub));
    QFile::setPermissions(Path("ipc"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
    for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
      QFile::copy(source + name, Path(name));
    m_Sample = ReadBytes(Path("small-block.pro"));
  }
  QString Path(const char* name) const { return m_Dir.filePath(QString::fromUtf8(name)); }
  static QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QProcessEnvironment Environment(bool offscreen = true) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    if (offscreen) env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", Path("home"));
    env.insert("XDG_CONFIG_HOME", Path("config"));
    env.insert("XDG_STATE_HOME", Path("state"));
    env.insert("VEXA_IPC_DIR", Path("ipc"));
    env.insert("VEXA_NO_START_SCREEN", "1");
    return env;
  }
  void Start(QProcess& process, const QStringList& args, const QProcessEnvironment& env) const {
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_Dir.path());
    process.start(QStringLiteral(VX10_PROGRAM), args);
  }
  Result Run(const QStringList& args, bool headlessBatch = true) {
    QProcessEnvironment env = Environment(false);
    if (!headlessBatch) env.insert("QT_QPA_PLATFORM", "offscreen");
    return RunIn(args, env);
  }
  Result RunIn(const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    Start(process, args, env);
    Result result;
    if (!process.waitForFinished(120000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "Vx10 did not end within 120 s";
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }
  std::string S(const char* name) const { return Path(name).toStdString(); }

  QTemporaryDir m_Dir;
  QByteArray m_Sample;
};

TEST_F(Vx10Program, ProjectCopiedUnderOutfile) {
  const Result r = Run({"small-block.pro", "-outfile", Path("copy.pro"), "-quit"});
  EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(ReadBytes(Path("small-block.pro")), m_Sample);
  // The copy reads back as the same project: saved again it gives the same file.
  const Result again = Run({Path("copy.pro"), "-outfile", Path("copy2.pro"), "-quit"});
  EXPECT_EQ(again.status, 0);
  QByteArray first = ReadBytes(Path("copy.pro"));
  QByteArray second = ReadBytes(Path("copy2.pro"));
  first.replace("copy.", "X.");
  second.replace("copy2.", "X.");
  EXPECT_EQ(first, second);
  EXPECT_TRUE(r.out.startsWith("[")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("[ 10%] VEXAMETRIC 10 0 Images\n"));
  EXPECT_TRUE(r.out.contains("[ 90%] VEXAMETRIC 10 0 Images\n"));
  EXPECT_TRUE(
      r.out.endsWith("Vx10 batch: ok - 4 photos (4 oriented), 12 object points, saved " + Path("copy.pro") + "\n"))
      << r.out.toStdString();
}

TEST_F(Vx10Program, CoordinatesIntoANewProject) {
  const Result r = Run({"-coofile", "small-block.coo", "-outfile", Path("p.pro"), "-quit"});
  EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("0 photos (0 oriented), 12 object points")) << r.out.toStdString();
  EXPECT_TRUE(QFile::exists(Path("p.pro")));
}

TEST_F(Vx10Program, ImagesWithACorruptOneSkipped) {
  QDir().mkpath(Path("img"));
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(Qt::darkGray);
  ASSERT_TRUE(image.save(Path("IMG_0042.jpg")));
  ASSERT_TRUE(image.save(Path("img/a.png")));
  QFile corrupt(Path("img/b.png"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write("\x89PNG broken");
  corrupt.close();
  ASSERT_TRUE(image.save(Path("listed.jpg")));
  QFile list(Path("list.txt"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("listed.jpg\r\n");
  list.close();
  const Result r = Run({"small-block.pro", "-imagefiles", "IMG_0042.jpg", Path("img") + "/*.png", "list.txt",
                        "-noerror", "-outfile", Path("i.pro"), "-quit"});
  EXPECT_EQ(r.status, 3) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("VEXAMETRIC 10 3 Images"));
  EXPECT_TRUE(r.out.contains("7 photos")) << r.out.toStdString();
  const QByteArray saved = ReadBytes(Path("i.pro"));
  EXPECT_TRUE(saved.contains("IMG_0042.jpg"));
  EXPECT_FALSE(saved.contains("b.png"));
  EXPECT_EQ(ReadBytes(Path("small-block.pro")), m_Sample);
}

TEST_F(Vx10Program, FailuresLeaveFilesAsTheyWere) {
  // A project that is not there.
  Result r = Run({"missing.pro", "-outfile", Path("m.pro"), "-quit"});
  EXPECT_EQ(r.status, 4);
  EXPECT_FALSE(QFile::exists(Path("m.pro")));
  EXPECT_TRUE(r.out.contains("Vx10 batch: failed")) << r.out.toStdString();
  // A project with syntax errors is not written over.
  QByteArray broken = m_Sample;
  broken.replace("UNIT            3", "UNIT            3\nNOSUCHKEYWORD {{{");
  {
    QFile file(Path("broken.pro"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
  }
  r = Run({"broken.pro", "-outfile", Path("broken.pro"), "-quit"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(ReadBytes(Path("broken.pro")), broken);
  // An output folder that cannot be written (a file where the folder should be).
  QFile plain(Path("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  r = Run({"small-block.pro", "-outfile", Path("plain") + "/x.pro", "-quit"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(ReadBytes(Path("small-block.pro")), m_Sample);
}

TEST_F(Vx10Program, StatusesOfTheCommandLine) {
  Result r = Run({"-outfile", "x.pro", "-outfile"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.toStdString(), "Vx10: switch -outfile needs a value (see -help)\n");
  EXPECT_TRUE(r.out.isEmpty());
  // A switch of another installation's option file does not stop the batch.
  r = Run({"small-block.pro", "-turbo", "-outfile", Path("t.pro"), "-quit"});
  EXPECT_EQ(r.status, 0) << r.out.toStdString();
  // One warning line (Qt may add lines of its own after it).
  EXPECT_EQ(r.err.toStdString().rfind("Vx10: unknown switch -turbo ignored\n", 0), 0u) << r.err.toStdString();
  EXPECT_EQ(r.err.count("unknown switch"), 1);
  EXPECT_TRUE(QFile::exists(Path("t.pro")));
  // The orientation runs and finds nothing to orient; the project is saved anyway.
  r = Run({"-coofile", "small-block.coo", "-autoorient", "-outfile", Path("o.pro"), "-quit"});
  EXPECT_EQ(r.status, 5) << r.out.toStdString();
  EXPECT_TRUE(QFile::exists(Path("o.pro")));
  // Changes without an output file are dropped.
  r = Run({"-coofile", "small-block.coo", "-quit"});
  EXPECT_EQ(r.status, 3) << r.out.toStdString();
}

TEST_F(Vx10Program, HelpIsTheExactTextAndNoWindow) {
  const Result r = Run({"/?"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.toStdString(), VxCommandLineHelpText());
  // Without a display and without a platform an interactive start ends at once.
  const Result noDisplay = Run({});
  EXPECT_EQ(noDisplay.status, 4);
  EXPECT_EQ(noDisplay.err.toStdString(), "Vx10: no display\n");
}

TEST_F(Vx10Program, EdgesOfTheBatchRun) {
  // A platform that needs a display, and none: a clear end before Qt aborts.
  QProcessEnvironment xcb = Environment(false);
  xcb.insert("QT_QPA_PLATFORM", "xcb");
  for (const QStringList& args : {QStringList{"small-block.pro", "-outfile", Path("x.pro"), "-quit"}, QStringList{}}) {
    const Result r = RunIn(args, xcb);
    EXPECT_EQ(r.status, 4) << args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("Vx10: no display")) << r.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("x.pro")));

  // A relative outfile is relative to the folder the program started in,
  // not to the project's folder.
  QDir().mkpath(Path("sub"));
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2"})
    ASSERT_TRUE(QFile::copy(Path(name), Path("sub/") + name));
  Result r = Run({"sub/small-block.pro", "-outfile", "relative.pro", "-quit"});
  EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(QFile::exists(Path("relative.pro")));
  EXPECT_FALSE(QFile::exists(Path("sub/relative.pro")));

  // Calibrating belongs to the orientation by targets; alone it is refused.
  r = Run({"small-block.pro", "-calibcamera", "-outfile", Path("c.pro"), "-quit"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.toStdString(), "Vx10: -calibcamera needs -orienttarget (see -help)\n");
  EXPECT_FALSE(QFile::exists(Path("c.pro")));
  EXPECT_NE(VxCommandLineHelpText().find("/CalibCamera"), std::string::npos);
}

TEST_F(Vx10Program, SecondStartHandsItsProjectToTheFirst) {
  QProcess first;
  QProcessEnvironment env = Environment();
  env.insert("VEXA_DEBUG", "1");  // log lines on stderr
  Start(first, {}, env);
  ASSERT_TRUE(first.waitForStarted());
  // Without another instance the first listens.
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(Path("ipc/Vx10.ShellOpen.sock")) && timer.elapsed() < 60000) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(Path("ipc/Vx10.ShellOpen.sock")));

  QProcess second;
  Start(second, {"small-block.pro"}, Environment());
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0);
  // The first one opens it.
  QByteArray log;
  timer.restart();
  while (!log.contains("Lade Projekt") && timer.elapsed() < 60000) {
    first.waitForReadyRead(200);
    log += first.readAllStandardError();
  }
  EXPECT_TRUE(log.contains(("Lade Projekt " + Path("small-block.pro")).toUtf8())) << log.toStdString();
  first.terminate();
  if (!first.waitForFinished(10000)) {
    first.kill();
    first.waitForFinished();
  }
}

}  // namespace
