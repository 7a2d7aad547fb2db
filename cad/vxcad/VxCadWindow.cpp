/*
 * Starts the Qt application with the host's frame and keeps it running until the event loop ends.
 * The arguments decide first whether a window is wanted at all. The start then looks for a
 * display, creates the application, sets the locale and language, and checks the remaining
 * arguments. The drawing is opened before the frame exists, so its outcome is kept and shown once
 * there is a parent for the message box. At the end the modules go first, then the frame, then the
 * host.
 */
#include "cad/vxcad/VxCadWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "cad/setup/ui/VxPlugInst.h"
#include "cadhost/db/Host.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace {

// Built on the first call and shared afterwards, so initialisation and the language loading work
// on the same module object.
VxResourceModule& VxCadModule() {
  static VxResourceModule module("VxCad", {{100, "Deutsch", VxTextStyle::Plain}});
  return module;
}

// Asked before QApplication is created, because Qt ends the process itself when no platform can be
// started, and the exit status for a missing display would be lost. Only the variables are
// examined, and an empty one counts as unset.
bool displayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;  // offscreen, vnc … need no display server
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// "Extras" loads the photogrammetry plug-in by its module file, as "ARX"
// → "Laden" does (the command "vexametric" does so on demand where the
// installer wrote the host's profile entries).
void addPhotogrammetryEntry(cadhost::CCadHostFrame& frame) {
  for (QAction* action : frame.menuBar()->actions()) {
    // The menu is found by its text including the mnemonic mark; if that text changes, the entry
    // is silently left out.
    if (!action->menu() || action->text() != QStringLiteral("&Extras")) continue;
    action->menu()->addAction(QStringLiteral("&VEXAMETRIC 10 laden"), &frame, [&frame] {
      frame.sendToken("_ARX");
      frame.sendToken("_Load");
      frame.sendToken("VexaAcad2018.arx");
    });
  }
}

// "Extras" → "CAD-Plugins registrieren…": the installer's dialog on the
// plug-in files beside the program.
void addInstallerEntry(cadhost::CCadHostFrame& frame) {
  for (QAction* action : frame.menuBar()->actions()) {
    QMenu* menu = action->menu();
    if (!menu || action->text() != QStringLiteral("&Extras")) continue;
    menu->addSeparator();
    QAction* entry = menu->addAction(QString::fromUtf8("CAD-Plugins &registrieren…"));
    entry->setObjectName(QStringLiteral("actionRegisterCadPlugins"));
    // With the frame as context the connection ends with it, so the captured reference is not used
    // after the frame is gone.
    QObject::connect(entry, &QAction::triggered, &frame,
                     [&frame] { VxRunPlugInstaller(&frame, QCoreApplication::applicationDirPath()); });
    return;
  }
}

}  // namespace

// Help goes to the batch entry, which prints the usage. A --dump or --save without --batch goes
// there too and is refused with a message.
bool VxCadWantsWindow(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--batch" || a == "--dump" || a == "--save" || a == "--help" || a == "-h") return false;
  return true;
}

// argc is a reference because QApplication keeps one for its whole life and lowers it when it
// removes its own options.
int VxCadWindowMain(int& argc, char** argv, const VxCadModuleRegistration& registerModules) {
  bool platformOption = false;
  for (int i = 1; i < argc; ++i) platformOption = platformOption || std::string(argv[i]) == "-platform";
  if (!platformOption && !displayAvailable()) {
    std::fputs("VxCad: no display (VxCad --batch SCRIPT runs without a window)\n", stderr);
    return kVxCadNoDisplay;
  }
  QApplication application(argc, argv);
  // Texts follow the user's locale; numbers keep the C locale, which the
  // host and the image library parse with.
  std::setlocale(LC_ALL, "");
  // Has to follow the LC_ALL call, which would set the numeric category again, and the
  // QApplication constructor, which on Unix sets the locale too.
  std::setlocale(LC_NUMERIC, "C");
  VxInitModule(VxCadModule());
  LoadLanguageResourceDll(VxCadModule(), false);
  InitModule();

  std::vector<std::string> rest;
  // Read from Qt and not from argv, so options that Qt has consumed, such as "-platform
  // offscreen", are not taken for a drawing.
  for (const QString& a : QApplication::arguments().mid(1)) rest.push_back(a.toStdString());
  cadhost::HostProfile profile = cadhost::HostProfile::Acad;
  if (!VxCadTakeProfile(rest, profile, stderr)) {
    std::fputs("usage: VxCad [--profile acad|brx] [DRAWING]\n       VxCad --help\n", stderr);
    return kVxCadUsage;
  }
  QStringList args;
  for (const std::string& a : rest) args.push_back(QString::fromStdString(a));
  // The message names the last argument: for "a.dxf b.dxf" that is b.dxf, the one too many.
  if (args.size() > 1 || (!args.isEmpty() && args.front().startsWith(QLatin1Char('-')))) {
    std::fprintf(stderr,
                 "VxCad: unexpected argument \"%s\"\nusage: VxCad [--profile acad|brx] [DRAWING]\n"
                 "       VxCad --help\n",
                 args.back().toUtf8().constData());
    return kVxCadUsage;
  }

  // Declared outside the block below, so the host outlives the frame that refers to it.
  cadhost::Host host;
  std::string message;
  bool opened = true;
  if (!args.isEmpty()) opened = cadhost::openDrawingFile(host, args.front().toStdString(), message);
  if (registerModules) registerModules(host.modules());

  int status = 0;
  {
    cadhost::CCadHostFrame frame(host);
    addPhotogrammetryEntry(frame);
    addInstallerEntry(frame);
    frame.show();
    VxCadStartProfile(host, profile, stderr);
    // An unreadable drawing does not end the program; the status still comes from the event loop.
    if (!opened)
      QMessageBox::critical(&frame, QStringLiteral("VxCad"),
                            QStringLiteral("Die Zeichnung \"%1\" kann nicht gelesen werden:\n%2")
                                .arg(args.front(), QString::fromStdString(message)));
    else if (!message.empty())
      QMessageBox::warning(&frame, QStringLiteral("VxCad"), QString::fromStdString(message));
    status = QApplication::exec();
    // Modules go while the frame stands: their tool bars with them.
    host.modules().unloadAll();
  }
  return status;
}
