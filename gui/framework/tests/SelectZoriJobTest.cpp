// The instrument job choice: the lines of the jobs, the tab stop, which
// index OK and Cancel answer, and the slot through which the import asks.

#include "FrameworkTestSupport.h"

#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/dialogs/CDlgSelectZoriJob.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace framework_test;

namespace {

using SelectZoriJob = FrameworkTest;

std::vector<VxInstrumentJobFields> ThreeJobs() {
  return {
      {"Fassade", "2026-05-04", "10:12", "TS60", "123456", "12", "Nord"},
      {"Dachstuhl_Ost", "2026-05-05", "08:40", "TS60", "123456", "4", ""},
      {"Keller", "2026-05-06", "14:03", "MS60", "654321", "38", "Süd"},
  };
}

// Presses the button with the text in the next modal job dialog, after
// act has run on it.
void AnswerDialog(const QString& button, std::function<void(CDlgSelectZoriJob&)> act = {}) {
  QTimer::singleShot(0, [button, act] {
    auto* dialog = qobject_cast<CDlgSelectZoriJob*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (act) act(*dialog);
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
      if (candidate->text() == button) candidate->click();
  });
}

TEST_F(SelectZoriJob, ThreeJobsShowAsTabbedLinesWithTheFirstSelectedAndTheOwnersIndexKept) {
  const std::vector<VxInstrumentJobFields> jobs = ThreeJobs();
  int selected = 2;  // the owner's choice before the dialog
  CDlgSelectZoriJob dialog;
  dialog.SetJobs(&jobs, &selected);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Leica ZORI Job für VEXAMETRIC 10 auswählen"));
  QListWidget* list = dialog.List();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Fassade\t2026-05-04\t10:12\tTS60\t123456\t12\tNord"));
  EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("Dachstuhl_Ost\t2026-05-05\t08:40\tTS60\t123456\t4\t"));
  EXPECT_EQ(list->item(2)->text().count(QChar('\t')), 6);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(selected, 2);
  // The longest field is "Dachstuhl_Ost" (13 characters).
  const QFontMetrics metrics = list->fontMetrics();
  EXPECT_EQ(dialog.GetTabStop(), 15 * metrics.horizontalAdvance(QStringLiteral("*")));
  EXPECT_EQ(CDlgSelectZoriJob::TabStop({}, metrics), 2 * metrics.horizontalAdvance(QStringLiteral("*")));
  // Umlauts count as one character each.
  const std::vector<VxInstrumentJobFields> umlauts = {{"ÄÖÜ", "", "", "", "", "", ""}};
  EXPECT_EQ(CDlgSelectZoriJob::TabStop(umlauts, metrics), 5 * metrics.horizontalAdvance(QStringLiteral("*")));
  // A choice is stored at once.
  list->setCurrentRow(1);
  EXPECT_EQ(selected, 1);
}

TEST_F(SelectZoriJob, OkAnswersTheIndexAndCancelAnswersNothing) {
  const std::vector<VxInstrumentJobFields> jobs = ThreeJobs();
  // OK without a click: the owner's index (the first for a fresh owner).
  AnswerDialog(QStringLiteral("OK"));
  EXPECT_EQ(RunDlgSelectZoriJob(jobs, 0, nullptr), std::optional<int>(0));
  AnswerDialog(QStringLiteral("OK"));
  EXPECT_EQ(RunDlgSelectZoriJob(jobs, 2, nullptr), std::optional<int>(2));
  // The second line chosen.
  AnswerDialog(QStringLiteral("OK"), [](CDlgSelectZoriJob& dialog) { dialog.List()->setCurrentRow(1); });
  EXPECT_EQ(RunDlgSelectZoriJob(jobs, 0, nullptr), std::optional<int>(1));
  AnswerDialog(QStringLiteral("Abbrechen"), [](CDlgSelectZoriJob& dialog) { dialog.List()->setCurrentRow(2); });
  EXPECT_EQ(RunDlgSelectZoriJob(jobs, 0, nullptr), std::nullopt);
}

TEST_F(SelectZoriJob, TheImportAsksThroughItsSlot) {
  const std::vector<VxInstrumentJobFields> jobs = ThreeJobs();
  // Empty: cancelled.
  EXPECT_FALSE(VxLaunch::SelectInstrumentJob.IsSet());
  EXPECT_EQ(VxLaunch::SelectInstrumentJob(jobs, 0, nullptr), std::nullopt);
  CVexaAppBaseStatic::StartVexametric();  // fills the slots
  ASSERT_TRUE(VxLaunch::SelectInstrumentJob.IsSet());
  AnswerDialog(QStringLiteral("OK"), [](CDlgSelectZoriJob& dialog) { dialog.List()->setCurrentRow(2); });
  EXPECT_EQ(VxLaunch::SelectInstrumentJob(jobs, 0, nullptr), std::optional<int>(2));
}

}  // namespace
