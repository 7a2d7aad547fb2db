// The main of the Qt libraries' test programs.

#include "mfcutil/testsupport/VxTestSupport.h"

#include "platform/registry/VxRegFileStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto* app = new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // as the program does after creating its application
  int status = 1;
  {
    QTemporaryDir folder(QDir::tempPath() + "/vexa-test-XXXXXX");
    if (!folder.isValid()) return 1;
    VxSetTestFolder(folder.path());
    QDir().mkpath(VxTestRegistryFolder());
    QDir().mkpath(VxTestTranslationsFolder());
    VxSetRegistryDir(VxTestRegistryFolder().toStdString());
    ::setenv("VEXA_TRANSLATIONS_DIR", VxTestTranslationsFolder().toUtf8().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
    // The end of the program's event loop: what the libraries close then
    // (tool windows saving their places) goes while the application and the
    // test registry still exist.
    QTimer::singleShot(0, app, &QCoreApplication::quit);
    app->exec();
  }
  // On X the application object stays: its destruction closes the display,
  // which unloads the OpenGL driver, and the blocks the driver still holds
  // would then look leaked to the leak checker.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) delete app;
  return status;
}
