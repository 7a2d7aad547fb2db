// What the user reads in the framework's dialogs: the settings sheet's
// groups hold their fields below their titles, every tab title is whole,
// no label shows a mnemonic "&", and the about box shows its version line
// whole.

#include "FrameworkTestSupport.h"

#include "gui/framework/dialogs/CAboutVexa.h"
#include "gui/framework/printing/CVexaPageSetupDialog.h"
#include "gui/framework/settings/CDlgSettings.h"
#include "gui/framework/settings/VxSettingsPages.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/window/VxDialogLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

using namespace framework_test;

namespace {

using DialogLayout = FrameworkTest;

// The text fits its label's place (wrapped where the label wraps).
bool ShownWhole(const QLabel* label) {
  const QRect place = label->contentsRect();
  const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
  const QRect needed = QFontMetrics(label->font()).boundingRect(place, flags, label->text());
  return needed.width() <= place.width() && needed.height() <= place.height();
}

TEST_F(DialogLayout, SettingsGroupsHoldTheirFieldsBelowTheTitleAndEveryTabIsWhole) {
  VxProject project;
  CDlgSettings sheet(QStringLiteral("VEXAMETRIC 10"));
  sheet.Settings().SetProject(&project);
  sheet.show();
  for (int page = 0; page < sheet.Tabs()->count(); ++page) {
    sheet.Tabs()->setCurrentIndex(page);
    QApplication::processEvents();
  }
  // The bundle group of the orientation page holds its five rows.
  QWidget* orient = sheet.Page(3);
  auto* bundle = orient->findChild<QGroupBox*>("1833");
  ASSERT_NE(bundle, nullptr);
  for (int id : {1639, 1641, 1638, 1643, 1640, 1837, 1841}) {
    QWidget* field = orient->findChild<QWidget*>(QString::number(id));
    ASSERT_NE(field, nullptr) << id;
    EXPECT_EQ(field->parentWidget(), bundle) << id;
  }
  // No group title over a field, on any page.
  for (int page = 0; page < sheet.Tabs()->count(); ++page) {
    QWidget* shown = sheet.Page(page);
    sheet.Tabs()->setCurrentIndex(page);
    QApplication::processEvents();
    for (QGroupBox* box : shown->findChildren<QGroupBox*>()) {
      const QRect title(box->mapTo(shown, QPoint(0, 0)), QSize(box->width(), QFontMetrics(box->font()).height()));
      for (QWidget* field : shown->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLabel*>(field) || qobject_cast<QLineEdit*>(field) ||
                             qobject_cast<QAbstractButton*>(field) || qobject_cast<QComboBox*>(field);
        if (!control || !field->isVisible()) continue;
        const QRect at(field->mapTo(shown, QPoint(0, 0)), field->size());
        EXPECT_FALSE(at.intersects(title))
            << "page " << page << " " << box->title().toStdString() << " / " << field->objectName().toStdString();
      }
    }
  }
  const QFontMetrics metrics(sheet.Tabs()->tabBar()->font());
  for (int i = 0; i < sheet.Tabs()->count(); ++i)
    EXPECT_GE(sheet.Tabs()->tabBar()->tabRect(i).width(), metrics.horizontalAdvance(sheet.Tabs()->tabText(i)))
        << sheet.Tabs()->tabText(i).toStdString();
}

TEST_F(DialogLayout, PageSetupLabelsShowNoAmpersand) {
  VxDialogLayout::InstallMnemonicFilter();
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindOverview, nullptr);
  dialog.show();
  QApplication::processEvents();
  int marked = 0;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (!VxDialogLayout::HasMnemonic(label->text())) continue;
    ++marked;
    // A mark is only shown as an underline, which needs the buddy.
    EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
  }
  EXPECT_GT(marked, 0);  // "&Größe:", "&Links:" ...
}

TEST_F(DialogLayout, AboutBoxShowsTheWholeVersionLine) {
  CAboutVexa box;
  box.SetIntroText("Orientierung");
  box.show();
  QApplication::processEvents();
  EXPECT_TRUE(ShownWhole(box.VersionLine())) << box.VersionLine()->width();
  EXPECT_TRUE(ShownWhole(box.MakerBlock()));
}

}  // namespace
