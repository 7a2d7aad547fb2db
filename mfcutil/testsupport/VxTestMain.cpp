// The main of the Qt libraries' test programs.

#include "mfcutil/testsupport/VxTestSupport.h"

#include "platform/registry/VxRegFileStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // as the program does after creating its application
  QTemporaryDir folder(QDir::tempPath() + "/vexa-test-XXXXXX");
  if (!folder.isValid()) return 1;
  VxSetTestFolder(folder.path());
  QDir().mkpath(VxTestRegistryFolder());
  QDir().mkpath(VxTestTranslationsFolder());
  VxSetRegistryDir(VxTestRegistryFolder().toStdString());
  ::setenv("VEXA_TRANSLATIONS_DIR", VxTestTranslationsFolder().toUtf8().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
