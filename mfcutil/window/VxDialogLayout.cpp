/*
 * Repairs finished Qt dialogs: widgets lying in a group box's cells move into that box, mnemonic
 * labels are tied to their inputs, and tab widgets are widened. The label repair is driven by an
 * application-wide event filter, which calls LinkMnemonicLabels at each Show event of a window.
 * PartnerOf then finds the label in its layout and picks a neighbouring input. The other repairs
 * act at once on what they are given, so the widgets and tabs must be in place before the call.
 */
#include "mfcutil/window/VxDialogLayout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace {

struct Cell {
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
  // Ends are exclusive: row 3 with span 1 ends at 4 and fits an outer cell at row 2 with span 3,
  // which ends at 5. Shared edges count as inside.
  bool Inside(const Cell& outer) const {
    return row >= outer.row && row + rowSpan <= outer.row + outer.rowSpan && column >= outer.column &&
           column + columnSpan <= outer.column + outer.columnSpan;
  }
};

Cell CellOf(QGridLayout* grid, int index) {
  Cell cell;
  grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
  return cell;
}

// Accepts null, which spacers and nested layouts yield as their widget. Labels are excluded by
// type because one with selectable text can take focus too.
bool TakesInput(const QWidget* widget) {
  return widget && !qobject_cast<const QLabel*>(widget) && widget->focusPolicy() != Qt::NoFocus;
}

// The layout below root that holds the label, and the label's index there.
QLayout* LayoutHolding(QLayout* layout, QWidget* label, int& index) {
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == label) {
      index = i;
      return layout;
    }
    if (QLayout* inner = item->layout())
      if (QLayout* found = LayoutHolding(inner, label, index)) return found;
  }
  return nullptr;
}

// The input a label stands for, by where the label sits in its layout.
QWidget* PartnerOf(QLabel* label) {
  QWidget* parent = label->parentWidget();
  int index = -1;
  QLayout* layout = parent ? LayoutHolding(parent->layout(), label, index) : nullptr;
  if (!layout) return nullptr;
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    int row = -1;
    QFormLayout::ItemRole role;
    form->getItemPosition(index, &row, &role);
    // A field that is itself a layout has no widget, so such a label gets no partner.
    QLayoutItem* field = row >= 0 ? form->itemAt(row, QFormLayout::FieldRole) : nullptr;
    return field && TakesInput(field->widget()) ? field->widget() : nullptr;
  }
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    const Cell own = CellOf(grid, index);
    // Starts right of the label's span and passes over empty cells, labels and widgets without
    // focus.
    for (int column = own.column + own.columnSpan; column < grid->columnCount(); ++column) {
      QLayoutItem* item = grid->itemAtPosition(own.row, column);
      if (item && TakesInput(item->widget())) return item->widget();
    }
    return nullptr;
  }
  // Stricter than the grid: spacers and nested layouts are skipped, but the first widget that
  // takes no input ends the search.
  for (int i = index + 1; i < layout->count(); ++i) {
    QWidget* widget = layout->itemAt(i)->widget();
    if (TakesInput(widget)) return widget;
    if (widget) break;
  }
  return nullptr;
}

class MnemonicFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow()) VxDialogLayout::LinkMnemonicLabels(widget);
    }
    return false;
  }
};

}  // namespace

int VxDialogLayout::NestGroupBoxes(QGridLayout* grid) {
  if (!grid) return 0;
  int moved = 0;
  // The loop ends although i is reset below: a handled box has a layout by then and is skipped.
  for (int i = 0; i < grid->count(); ++i) {
    auto* box = qobject_cast<QGroupBox*>(grid->itemAt(i)->widget());
    if (!box || box->layout()) continue;
    const Cell outer = CellOf(grid, i);
    struct Move {
      QWidget* widget;
      Cell cell;
      Qt::Alignment alignment;
    };
    // Collected before moving, because removeWidget shifts the grid's indices and drops the item
    // that holds the alignment.
    std::vector<Move> moves;
    for (int j = 0; j < grid->count(); ++j) {
      QLayoutItem* item = grid->itemAt(j);
      QWidget* widget = item->widget();
      if (!widget || widget == box) continue;
      const Cell cell = CellOf(grid, j);
      if (cell.Inside(outer)) moves.push_back({widget, cell, item->alignment()});
    }
    auto* inner = new QGridLayout(box);
    for (int column = 0; column < outer.columnSpan; ++column)
      inner->setColumnStretch(column, grid->columnStretch(outer.column + column));
    for (const Move& move : moves) {
      grid->removeWidget(move.widget);
      move.widget->setParent(box);
      // In a box at row 2, column 1, a field at row 3, column 2 lands at row 1, column 1.
      inner->addWidget(move.widget, move.cell.row - outer.row, move.cell.column - outer.column, move.cell.rowSpan,
                       move.cell.columnSpan, move.alignment);
      // setParent hides a widget, so it has to be shown again.
      move.widget->show();
      ++moved;
    }
    // Indices moved: look at the grid again from the start.
    if (!moves.empty()) i = -1;
  }
  return moved;
}

bool VxDialogLayout::HasMnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return true;
    // Steps over the pair as a whole: "R&&D" marks nothing, "&&&x" marks the x.
    ++i;
  }
  return false;
}

QString VxDialogLayout::WithoutMnemonic(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      plain += text[++i];  // "&&" keeps one "&", "&x" keeps "x"
      continue;
    }
    plain += text[i];
  }
  return plain;
}

void VxDialogLayout::LinkMnemonicLabels(QWidget* root) {
  if (!root) return;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    // In rich text "&" begins an HTML entity, so it is no mnemonic mark.
    if (label->buddy() || label->textFormat() == Qt::RichText || !HasMnemonic(label->text())) continue;
    if (QWidget* partner = PartnerOf(label))
      label->setBuddy(partner);
    else
      label->setText(WithoutMnemonic(label->text()));
  }
}

void VxDialogLayout::ShowWholeTabTitles(QTabWidget* tabs) {
  if (!tabs) return;
  tabs->setElideMode(Qt::ElideNone);
  tabs->setUsesScrollButtons(false);
  tabs->tabBar()->setElideMode(Qt::ElideNone);
  // Measured from the tabs present now; a larger minimum stays. A tab bar wanting 300 raises a
  // minimum of 250 to 308 and leaves 400 alone.
  tabs->setMinimumWidth(std::max(tabs->minimumWidth(), tabs->tabBar()->sizeHint().width() + 8));
}

void VxDialogLayout::InstallMnemonicFilter() {
  static MnemonicFilter* filter = nullptr;
  // Without an application nothing is stored, so a later call can still install the filter.
  if (filter || !qApp) return;
  filter = new MnemonicFilter(qApp);
  qApp->installEventFilter(filter);
}
