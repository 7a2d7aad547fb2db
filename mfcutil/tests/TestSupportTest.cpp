// The test kit itself: the run's folders, answering a modal dialog (whose
// buttons read German through Qt's translation), pixel checks.

#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/VxRegFileStore.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

// The test program's main prepares all of this before any test runs: the folder, the registry
// directory, the environment variable and the numeric locale.
TEST(TestSupport, RunsInTemporaryFoldersWithTheCLocale) {
  EXPECT_FALSE(VxTestFolder().isEmpty());
  EXPECT_EQ(QString::fromStdString(VxGetRegistryDir()), VxTestRegistryFolder());
  EXPECT_EQ(QString::fromUtf8(std::getenv("VEXA_TRANSLATIONS_DIR")), VxTestTranslationsFolder());
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(TestSupport, AnswersTheNextModalDialog) {
  InitModule();  // Qt's German texts
  QString seen;
  // This has to come before the question, because question() blocks in its own event loop, and the
  // waiting timer fires inside that loop.
  VxAnswerNextModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    seen = box->button(QMessageBox::Yes)->text() + "/" + box->button(QMessageBox::No)->text();
    // The click closes the box, so question() returns No and the test goes on.
    box->button(QMessageBox::No)->click();
  });
  const auto answer = QMessageBox::question(nullptr, "VEXAMETRIC 10", "Weiter?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(answer, QMessageBox::No);
  EXPECT_EQ(seen, "&Ja/&Nein");
}

TEST(TestSupport, CapturesMessagesAndChecksPixels) {
  {
    // The sink is removed when this block ends.
    VxCapturedMessages messages;
    VxShowMessage("eins");
    VxShowMessage("zwei");
    EXPECT_EQ(messages.Texts(), (QStringList{"eins", "zwei"}));
  }
  struct Painted : QWidget {
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.fillRect(rect(), Qt::white);
      p.fillRect(QRect(2, 2, 4, 3), QColor(10, 200, 30));
    }
  } widget;
  widget.resize(10, 8);
  const QImage image = VxRenderWidget(&widget);
  ASSERT_EQ(image.size(), QSize(10, 8));
  EXPECT_TRUE(VxPixelIs(image, 3, 3, QColor(10, 200, 30)));
  EXPECT_TRUE(VxPixelIs(image, 0, 0, Qt::white));
  // The rectangle holds 4 x 3 = 12 pixels, and red and green each differ by exactly the tolerance
  // of 2.
  EXPECT_EQ(VxCountPixels(image, QColor(12, 198, 30), 2), 12);
  // The region covers 0 to 3 both ways and the rectangle starts at 2, so 2 x 2 pixels overlap.
  EXPECT_EQ(VxCountPixels(image, QColor(10, 200, 30), 0, QRect(0, 0, 4, 4)), 4);
  EXPECT_FALSE(VxPixelIs(image, 20, 3, Qt::white));
}

}  // namespace
