// The shared layout mends of the dialogs: group boxes over grid cells take
// their fields inside (title and fields no longer overlap), mnemonic labels
// get their field as buddy or lose the "&", and tab titles stay whole.

#include "mfcutil/window/VxDialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(DialogLayout, GroupBoxOverGridCellsHoldsItsFieldsBelowItsTitle) {
  QWidget page;
  auto* grid = new QGridLayout(&page);
  // As the settings pages lay them: the box spans the rows of its fields.
  auto* box = new QGroupBox(QStringLiteral("Bündelausgleichung"), &page);
  grid->addWidget(box, 0, 0, 3, 2);
  auto* first = new QLabel(QStringLiteral("Maximale Anzahl Iterationsschritte bis Abbruch"), &page);
  auto* edit = new QLineEdit(&page);
  auto* second = new QLabel(QStringLiteral("Genauigkeit der Passpunkte"), &page);
  grid->addWidget(first, 1, 0);
  grid->addWidget(edit, 1, 1);
  grid->addWidget(second, 2, 0);
  auto* outside = new QLabel(QStringLiteral("Startwerte"), &page);
  grid->addWidget(outside, 3, 0);

  EXPECT_EQ(VxDialogLayout::NestGroupBoxes(grid), 3);
  EXPECT_EQ(VxDialogLayout::NestGroupBoxes(grid), 0);  // once is enough
  page.resize(500, 300);
  page.show();
  QApplication::processEvents();

  const int title = QFontMetrics(box->font()).height();
  for (QWidget* field : {static_cast<QWidget*>(first), static_cast<QWidget*>(edit), static_cast<QWidget*>(second)}) {
    EXPECT_EQ(field->parentWidget(), box);
    // Inside the box and below its title.
    EXPECT_TRUE(box->rect().contains(field->geometry())) << field->metaObject()->className();
    EXPECT_GE(field->geometry().top(), title);
  }
  EXPECT_EQ(outside->parentWidget(), &page);
  EXPECT_FALSE(box->geometry().intersects(outside->geometry()));
  EXPECT_LT(first->geometry().bottom(), second->geometry().top());
}

TEST(DialogLayout, MnemonicLabelsGetTheirFieldOrLoseTheAmpersand) {
  EXPECT_TRUE(VxDialogLayout::HasMnemonic("&Größe:"));
  EXPECT_FALSE(VxDialogLayout::HasMnemonic("Schwarz && Weiß"));
  EXPECT_FALSE(VxDialogLayout::HasMnemonic("Ende&"));
  EXPECT_EQ(VxDialogLayout::WithoutMnemonic("&Größe:"), "Größe:");
  EXPECT_EQ(VxDialogLayout::WithoutMnemonic("Schwarz && &Weiß"), "Schwarz & Weiß");

  QWidget dialog;
  auto* rows = new QHBoxLayout(&dialog);
  // Grid: the widget to the right.
  auto* gridBox = new QWidget(&dialog);
  auto* grid = new QGridLayout(gridBox);
  auto* size = new QLabel(QStringLiteral("&Größe:"), gridBox);
  auto* sizes = new QComboBox(gridBox);
  grid->addWidget(size, 0, 0);
  grid->addWidget(sizes, 0, 1);
  auto* lone = new QLabel(QStringLiteral("&Nur Text"), gridBox);
  grid->addWidget(lone, 1, 0);
  // Form: the field of the row.
  auto* formBox = new QWidget(&dialog);
  auto* form = new QFormLayout(formBox);
  auto* file = new QLineEdit(formBox);
  file->setReadOnly(true);
  form->addRow(QStringLiteral("&Dateiname:"), file);
  // Box layout: the next widget.
  auto* lineBox = new QWidget(&dialog);
  auto* line = new QHBoxLayout(lineBox);
  auto* left = new QLabel(QStringLiteral("&Links:"), lineBox);
  auto* margin = new QLineEdit(lineBox);
  line->addWidget(left);
  line->addWidget(margin);
  auto* both = new QLabel(QStringLiteral("Schwarz && Weiß"), lineBox);
  line->addWidget(both);
  rows->addWidget(gridBox);
  rows->addWidget(formBox);
  rows->addWidget(lineBox);

  // The filter does it when the window shows.
  VxDialogLayout::InstallMnemonicFilter();
  dialog.show();
  EXPECT_EQ(size->buddy(), sizes);
  EXPECT_EQ(left->buddy(), margin);
  auto* fileLabel = qobject_cast<QLabel*>(form->labelForField(file));
  ASSERT_NE(fileLabel, nullptr);
  EXPECT_EQ(fileLabel->buddy(), file);
  EXPECT_EQ(lone->buddy(), nullptr);
  EXPECT_EQ(lone->text(), "Nur Text");
  EXPECT_EQ(both->text(), "Schwarz && Weiß");
  // No label shows a mark without a buddy.
  for (QLabel* label : dialog.findChildren<QLabel*>())
    EXPECT_TRUE(label->buddy() || !VxDialogLayout::HasMnemonic(label->text())) << label->text().toStdString();
}

TEST(DialogLayout, TabTitlesStayWhole) {
  QTabWidget tabs;
  for (const char* title : {"Allgemein", "Messschranken", "Bilder", "Orientierung", "Manipulation", "CAD", "Farben"})
    tabs.addTab(new QWidget, QString::fromUtf8(title));
  tabs.resize(200, 200);
  VxDialogLayout::ShowWholeTabTitles(&tabs);
  tabs.show();
  QApplication::processEvents();
  EXPECT_GE(tabs.width(), tabs.tabBar()->sizeHint().width());
  const QFontMetrics metrics(tabs.tabBar()->font());
  for (int i = 0; i < tabs.count(); ++i)
    EXPECT_GE(tabs.tabBar()->tabRect(i).width(), metrics.horizontalAdvance(tabs.tabText(i))) << i;
}

}  // namespace
