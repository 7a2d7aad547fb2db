/*
 * Builds the three pages of the chart's property sheet and the small title prompt. Each page edits
 * its own values: the range and axis pages hold plain fields that their creators fill and read
 * back, while the graph page works on copies of the chart's graphs, so a cancelled sheet leaves
 * the chart as it was. Validate has to pass before values are read back, because the readers do
 * not report bad text. Numbers go through the edits as text and are parsed again on each read.
 */
#include "gui/chart/CGraphPropertyPages.h"

#include "gui/chart/CGraphComboBox.h"
#include "gui/chart/CGraphWnd.h"
#include "gui/common/VxPrompts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The id in decimal becomes the object name, so a control can be found by a name such as "1519".
QLineEdit* Edit(int id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  return edit;
}

// Ten significant digits are shown, so 1/3 appears as 0.3333333333 and is read back with that
// rounding.
QString Number(double value) { return QString::number(value, 'g', 10); }

// On failure value becomes 0, not its earlier content, so callers must look at the result. The
// conversion uses the C locale: "1.5" parses and "1,5" does not.
bool ParseDouble(const QLineEdit* edit, double& value) {
  bool ok = false;
  value = edit->text().trimmed().toDouble(&ok);
  return ok;
}

}  // namespace

// General page.

CGraphPropertyPage::CGraphPropertyPage(QWidget* parent) : CGraphPage(601, QStringLiteral("Allgemein"), parent) {
  auto* group = new QGroupBox(QStringLiteral("Koordinaten Bereich"), this);
  auto* form = new QGridLayout(group);
  const int ids[] = {1519, 1714, 1521, 1523};
  const char* labels[] = {"x1 =", "x2 =", "y1 =", "y2 ="};
  // Two label and edit pairs per row: i = 3 (y2) gives row 1, label in column 2, edit in column 3.
  // The order x1, x2, y1, y2 must match the arrays in SetValues and GetValues.
  for (int i = 0; i < 4; ++i) {
    m_pEdits[i] = Edit(ids[i], group);
    form->addWidget(new QLabel(QString::fromLatin1(labels[i]), group), i / 2, (i % 2) * 2);
    form->addWidget(m_pEdits[i], i / 2, (i % 2) * 2 + 1);
  }
  m_pMarks = new QCheckBox(QStringLiteral("Punktmarken"), this);
  m_pMarks->setObjectName(QStringLiteral("1725"));
  m_pCursor = new QCheckBox(QStringLiteral("Mauszeiger Koordinaten"), this);
  m_pCursor->setObjectName(QStringLiteral("1727"));
  m_pGrid = new QCheckBox(QStringLiteral("Achsen"), this);
  m_pGrid->setObjectName(QStringLiteral("1525"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(m_pMarks);
  layout->addWidget(m_pCursor);
  layout->addWidget(m_pGrid);
  layout->addStretch(1);
}

void CGraphPropertyPage::SetValues(double x1, double x2, double y1, double y2, unsigned flags) {
  const double values[] = {x1, x2, y1, y2};
  for (int i = 0; i < 4; ++i) m_pEdits[i]->setText(Number(values[i]));
  m_pMarks->setChecked(flags & eGraphMarkPoints);
  m_pCursor->setChecked(flags & eGraphCursorTip);
  m_pGrid->setChecked(flags & eGraphGrid);
}

// Call it after Validate, as an unreadable edit would deliver 0. The three check box bits are
// cleared first and then set again, so other bits pass through: flags 11 with just the grid box
// checked becomes 1 and then 9.
void CGraphPropertyPage::GetValues(double& x1, double& x2, double& y1, double& y2, unsigned& flags) const {
  double* values[] = {&x1, &x2, &y1, &y2};
  for (int i = 0; i < 4; ++i) ParseDouble(m_pEdits[i], *values[i]);
  flags &= ~unsigned(eGraphMarkPoints | eGraphCursorTip | eGraphGrid);
  if (m_pMarks->isChecked()) flags |= eGraphMarkPoints;
  if (m_pCursor->isChecked()) flags |= eGraphCursorTip;
  if (m_pGrid->isChecked()) flags |= eGraphGrid;
}

bool CGraphPropertyPage::Validate() {
  for (QLineEdit* edit : m_pEdits) {
    double value;
    if (!ParseDouble(edit, value) || !std::isfinite(value)) {
      VxPrompts::Message(QStringLiteral("Geben Sie eine Zahl ein."));
      edit->setFocus();
      return false;
    }
  }
  return true;
}

// Axis labels page.

CAxisPropertyPage::CAxisPropertyPage(QWidget* parent)
    : CGraphPage(602, QStringLiteral("Achsen Beschriftungen"), parent) {
  auto* layout = new QVBoxLayout(this);
  // Row 0 is X and row 1 is Y, the same order as m_Axes; SetAxis and the getters map axis 1 to
  // entry 0.
  const int ids[2][3] = {{1526, 1721, 1728}, {1528, 1723, 1530}};
  const char* groups[] = {"X Achse", "Y Achse"};
  for (int a = 0; a < 2; ++a) {
    auto* group = new QGroupBox(QString::fromLatin1(groups[a]), this);
    auto* form = new QFormLayout(group);
    m_Axes[a].titleEdit = Edit(ids[a][0], group);
    m_Axes[a].unitEdit = Edit(ids[a][1], group);
    m_Axes[a].precisionEdit = Edit(ids[a][2], group);
    form->addRow(QStringLiteral("Titel"), m_Axes[a].titleEdit);
    form->addRow(QStringLiteral("UOM"), m_Axes[a].unitEdit);
    form->addRow(QString::fromUtf8("Präzision"), m_Axes[a].precisionEdit);
    layout->addWidget(group);
  }
  layout->addStretch(1);
}

// Fills both the stored values and the edits. Later typing changes just the edits, so the getters
// return these stored values until UpdateData runs.
void CAxisPropertyPage::SetAxis(int axis, const QString& title, const QString& unit, int precision) {
  Axis& a = m_Axes[axis == 1 ? 0 : 1];
  a.title = title;
  a.unit = unit;
  a.precision = precision;
  a.titleEdit->setText(title);
  a.unitEdit->setText(unit);
  a.precisionEdit->setText(QString::number(precision));
}

// Stops at the first bad precision and puts the focus there. "2.5" is refused as not being an
// integer, 12 as being out of range.
bool CAxisPropertyPage::Validate() {
  for (Axis& a : m_Axes) {
    bool ok = false;
    const int precision = a.precisionEdit->text().trimmed().toInt(&ok);
    if (!ok) {
      VxPrompts::Message(QStringLiteral("Geben Sie eine ganze Zahl ein."));
      a.precisionEdit->setFocus();
      return false;
    }
    if (precision < 0 || precision > 10) {
      VxPrompts::Message(QStringLiteral("Geben Sie eine ganze Zahl zwischen 0 und 10 ein."));
      a.precisionEdit->setFocus();
      a.precisionEdit->selectAll();
      return false;
    }
  }
  return true;
}

void CAxisPropertyPage::UpdateData() {
  for (Axis& a : m_Axes) {
    a.title = a.titleEdit->text();
    a.unit = a.unitEdit->text();
    bool ok = false;
    const int precision = a.precisionEdit->text().trimmed().toInt(&ok);
    // A precision that fails the test keeps its previous value, while title and unit are taken as
    // typed.
    if (ok && precision >= 0 && precision <= 10) a.precision = precision;
  }
}

// Graphs page.

CGraphicsPropertyPage::CGraphicsPropertyPage(CGraphWnd* chart, QWidget* parent)
    : CGraphPage(603, QStringLiteral("Graphen"), parent) {
  if (chart != nullptr) {
    int position = -1;
    for (CGraphProps* graph = chart->GetFirstGraph(&position); graph != nullptr;
         graph = chart->GetNextGraph(&position)) {
      auto copy = std::make_unique<CGraphProps>(*graph);
      // The copy remembers its chart slot, since its place in m_Copies can differ: with slots 0
      // and 2 in use, the second copy has index 2. The chart finds the graph by this index when it
      // takes the copies back.
      copy->SetIndex(position);
      m_Copies.push_back(std::move(copy));
    }
  }
  m_pCombo = new CGraphPropsComboBox(this, this);
  m_pCombo->setObjectName(QStringLiteral("1527"));
  m_pTitle = Edit(1511, this);
  m_pTitle->setReadOnly(true);
  auto button = [this](int id, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    return b;
  };
  QPushButton* colour = button(1515, QStringLiteral("Farbe"));
  QPushButton* title = button(1513, QStringLiteral("Titel"));
  m_pVisible = button(1724, QStringLiteral("Unsichtbar"));
  QPushButton* all = button(1529, QStringLiteral("Alle anzeigen"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(m_pCombo, 0, 0, 1, 2);
  grid->addWidget(m_pTitle, 1, 0, 1, 2);
  grid->addWidget(colour, 2, 0);
  grid->addWidget(title, 2, 1);
  grid->addWidget(m_pVisible, 3, 0);
  grid->addWidget(all, 3, 1);
  grid->setRowStretch(4, 1);
  // One item per copy in the same order, so the combo index is also the index into m_Copies. The
  // items carry no text of their own.
  for (size_t i = 0; i < m_Copies.size(); ++i) m_pCombo->addItem(QString());
  if (!m_Copies.empty()) m_pCombo->setCurrentIndex(0);
  connect(m_pCombo, &QComboBox::currentIndexChanged, this, &CGraphicsPropertyPage::OnSelection);
  connect(colour, &QPushButton::clicked, this, &CGraphicsPropertyPage::OnColour);
  connect(title, &QPushButton::clicked, this, &CGraphicsPropertyPage::OnTitle);
  connect(m_pVisible, &QPushButton::clicked, this, &CGraphicsPropertyPage::OnToggleVisible);
  connect(all, &QPushButton::clicked, this, &CGraphicsPropertyPage::OnShowAll);
}

// Defined here because the header just forward-declares CGraphProps, and destroying the
// unique_ptrs needs the complete type.
CGraphicsPropertyPage::~CGraphicsPropertyPage() = default;

// Null when nothing is selected, as with an empty chart, where the combo index is -1.
CGraphProps* CGraphicsPropertyPage::SelectedCopy() const {
  const int index = m_pCombo->currentIndex();
  if (index < 0 || index >= static_cast<int>(m_Copies.size())) return nullptr;
  return m_Copies[static_cast<size_t>(index)].get();
}

void CGraphicsPropertyPage::OnSelection(int index) {
  if (index < 0 || index >= static_cast<int>(m_Copies.size())) return;
  UpdateVisibleButton();
  m_pTitle->setText(m_Copies[static_cast<size_t>(index)]->GetTitle());
}

// The caption names what the next click does, not the current state: a visible graph gets "Hide".
void CGraphicsPropertyPage::UpdateVisibleButton() {
  if (const CGraphProps* copy = SelectedCopy())
    m_pVisible->setText(copy->IsVisible() ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

void CGraphicsPropertyPage::OnColour() {
  CGraphProps* copy = SelectedCopy();
  if (copy == nullptr) return;
  const QColor colour = QColorDialog::getColor(copy->GetColor(), this, QStringLiteral("Farbe"));
  // A cancelled colour dialog returns an invalid colour, and the copy then stays unchanged.
  if (!colour.isValid()) return;
  copy->SetColor(colour);
  m_pCombo->update();
}

void CGraphicsPropertyPage::OnTitle() {
  CGraphProps* copy = SelectedCopy();
  if (copy == nullptr) return;
  CGraphTitlePrompt prompt(copy->GetTitle(), this);
  if (prompt.exec() != QDialog::Accepted) return;
  copy->SetTitle(prompt.Title());
  // The combo items hold no text that could change, so a repaint is requested explicitly; the
  // read-only field is refreshed by hand.
  m_pCombo->update();
  m_pTitle->setText(copy->GetTitle());
}

void CGraphicsPropertyPage::OnToggleVisible() {
  CGraphProps* copy = SelectedCopy();
  if (copy == nullptr) return;
  copy->SetVisible(!copy->IsVisible());
  UpdateVisibleButton();
}

// Applies to every copy, not just the selected one. The selection test merely skips the work when
// there is none.
void CGraphicsPropertyPage::OnShowAll() {
  if (SelectedCopy() == nullptr) return;
  for (auto& copy : m_Copies) copy->SetVisible(true);
  UpdateVisibleButton();
}

// Title prompt.

CGraphTitlePrompt::CGraphTitlePrompt(const QString& title, QWidget* parent)
    : QDialog(parent), m_pEdit(Edit(1517, this)) {
  setObjectName(QStringLiteral("630"));
  setWindowTitle(QString::fromUtf8("Überschrift"));
  m_pEdit->setText(title);
  m_pEdit->setMinimumWidth(240);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pEdit);
  layout->addWidget(buttons);
}

QString CGraphTitlePrompt::Title() const { return m_pEdit->text(); }
