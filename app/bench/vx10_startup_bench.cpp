// vx10_startup_bench: how long Vx10 takes from main to the first paint of
// its main window with the sample project open and the project's first
// thumbnail pass ended. Each run is a fresh process with its own settings,
// channel and state folders (nothing shared with the user's); the phases
// come from the program's start-up trace (VEXA_STARTUP_TRACE). Prints every
// run and the median of each phase.
//
//   vx10_startup_bench [--runs N] [--program PATH] [--scratch DIR]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise
// (under xvfb-run: QT_QPA_PLATFORM=xcb).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The names must match the words the trace prints, and their order must match the column headings.
const char* const kPhases[] = {"qt", "started", "painted", "thumbnails"};

// Takes a copy, so sorting leaves the caller's run order alone. For 4, 1, 3, 2 the sorted middle
// values are 2 and 3, giving 2.5; an empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  int runs = 5;
  QString program = QCoreApplication::applicationDirPath() + "/Vx10";
  QString scratch;
  const QStringList args = application.arguments();
  for (int i = 1; i < args.size(); ++i) {
    // An option without its value falls through to the usage text and status 2. A run count that
    // is not a number converts to 0 and is raised to 1.
    if (args[i] == "--runs" && i + 1 < args.size())
      runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--program" && i + 1 < args.size())
      program = args[++i];
    else if (args[i] == "--scratch" && i + 1 < args.size())
      scratch = args[++i];
    else {
      std::fprintf(stderr, "usage: vx10_startup_bench [--runs N] [--program PATH] [--scratch DIR]\n");
      return 2;
    }
  }
  // Qt replaces the XXXXXX with a unique suffix and removes the folder when this object is
  // destroyed, on the early returns below as well.
  QTemporaryDir temporary(scratch.isEmpty() ? QDir::tempPath() + "/vx10-bench-XXXXXX" : scratch + "/vx10-bench-XXXXXX");
  if (!temporary.isValid()) {
    std::fprintf(stderr, "vx10_startup_bench: cannot make a scratch folder\n");
    return 1;
  }
  const QDir dir(temporary.path());
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
  // Copied once, before the loop: the runs share this project copy, while their settings and state
  // stay apart in run1, run2 and so on.
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
    QFile::copy(source + name, dir.filePath(name));

  std::map<std::string, std::vector<double>> phases;
  std::vector<double> totals;
  std::printf("%-5s %9s %9s %9s %11s %9s  (ms since main; total: process wall time)\n", "run", "qt", "started",
              "painted", "thumbnails", "total");
  for (int run = 1; run <= runs; ++run) {
    const QString home = dir.filePath(QString("run%1").arg(run));
    for (const char* sub : {"config", "state", "ipc", "runtime"}) QDir().mkpath(home + "/" + sub);
    QFile::setPermissions(home + "/ipc", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The XDG rules demand that the runtime folder be accessible to its owner only.
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("VEXA_IPC_DIR", home + "/ipc");
    // With "exit" the program ends by itself after both phases; otherwise the wait below would
    // last until its limit.
    env.insert("VEXA_STARTUP_TRACE", "exit");
    env.insert("VEXA_NO_START_SCREEN", "1");
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {dir.filePath("small-block.pro")});
    // The wait ends after 120000 ms, two minutes. One failed run stops the whole benchmark, so
    // medians are printed only for a complete set.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
      std::fprintf(stderr, "vx10_startup_bench: run %d failed (exit %d)\n%s", run, process.exitCode(),
                   process.readAllStandardError().constData());
      process.kill();
      return 1;
    }
    // Read straight after the process ended, before its output is parsed. It includes launching
    // and shutting down the process, which the phase times counted from main leave out.
    const double total = double(timer.nsecsElapsed()) / 1e6;
    totals.push_back(total);
    std::map<std::string, double> values;
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
      const QList<QByteArray> words = line.trimmed().split(' ');
      // A line such as "startup painted 812.4" splits into three words and is stored as painted =
      // 812.4. Other output on stderr, such as Qt messages, is passed over.
      if (words.size() == 3 && words[0] == "startup") values[words[1].toStdString()] = words[2].toDouble();
    }
    std::printf("%-5d", run);
    for (const char* phase : kPhases) {
      // Indexing the map yields 0.0 for a phase that was not printed, so each phase gets exactly
      // one entry per run.
      phases[phase].push_back(values[phase]);
      std::printf(" %9.1f", values[phase]);
    }
    std::printf(" %9.1f\n", total);
  }
  std::printf("%-5s", "median");
  for (const char* phase : kPhases) std::printf(" %9.1f", Median(phases[phase]));
  std::printf(" %9.1f\n", Median(totals));
  // Both phases must be over, so the later median counts: 800 and 1200 ms give 1200, or 0.600 of
  // the budget. This is the larger of two medians, not the median of each run's later phase.
  const double ready = std::max(Median(phases["painted"]), Median(phases["thumbnails"]));
  std::printf("ready (painted and thumbnails) %.1f ms: %.3f of the 2 s budget\n", ready, ready / 2000.0);
  return 0;
}
