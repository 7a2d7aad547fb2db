/*
 * Runs the page setup dialog for two kinds of printout: overview pages with several pictures each,
 * or a single picture with position, scale and dimension labels. Paper, margins and captions are
 * common to both. The state lives in the page layout, the overview info, the scale helper and the
 * formatter. TakeValues reads the controls into it and ShowValues writes it back, so handlers take
 * the typed values first, change the state, then show and repaint. The scale helper and the
 * formatter may be null. DoModal only runs the event loop; OnInitDialog is a separate call that
 * fills the caption list and fits the picture.
 */
#include "gui/framework/printing/CVexaPageSetupDialog.h"

#include "core/model/VxPhoto.h"
#include "gui/framework/printing/CCalcOverviewLayout.h"
#include "gui/framework/printing/CDlgEditPrinterFormatMessage.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/printing/CPrintMessageFormater.h"
#include "gui/framework/printing/VxCalcPrintScaleHelper.h"
#include "gui/framework/printing/VxPrintStrings.h"
#include "gui/images/VxImageDisplay.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDefaultMarginMm = 20.0;
const QColor kPlaceholderGrey(180, 180, 180);

// Arrows beside an edit: every arrow step goes to the callback; the edit is
// the spin box's own line edit.
class VxArrowSpin : public QAbstractSpinBox {
 public:
  VxArrowSpin(QWidget* parent, std::function<void(int)> onStep)
      : QAbstractSpinBox(parent), m_OnStep(std::move(onStep)) {}
  // lineEdit() is protected in Qt's class, so this passes it on for the dialog to name, read and
  // write.
  QLineEdit* Edit() const { return lineEdit(); }
  void stepBy(int steps) override { m_OnStep(steps); }

 protected:
  // Both arrows stay enabled because the widget knows no value range; limits are left to the
  // callback.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  std::function<void(int)> m_OnStep;
};

class VxPagePreview : public QWidget {
 public:
  explicit VxPagePreview(CVexaPageSetupDialog* dialog) : QWidget(dialog), m_pDialog(dialog) {
    setObjectName("preview");
    setMinimumSize(220, 240);
  }

 protected:
  // The widget keeps no page data of its own. It asks the dialog at each paint, so an update() is
  // enough to show a changed state.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_pDialog->PaintPage(painter, rect());
  }

 private:
  CVexaPageSetupDialog* m_pDialog;
};

// The leading number of a text the user typed, in the user's or the C locale.
double ParseNumber(const QString& text, bool* ok) {
  // Each part of the pattern is optional, so a text without a number captures nothing useful and
  // fails in the conversion below, not here. Trailing text is ignored: "20 mm" yields 20.
  static const QRegularExpression number(QStringLiteral("^\\s*([-+]?[0-9]*[.,]?[0-9]*(?:[eE][-+]?[0-9]+)?)"));
  const QString part = number.match(text).captured(1);
  bool parsed = false;
  // The user's locale goes first, so it decides what comma and point mean; the C locale is only
  // the fallback.
  double value = QLocale().toDouble(part, &parsed);
  if (!parsed) value = QLocale::c().toDouble(part, &parsed);
  if (ok) *ok = parsed;
  return parsed ? value : 0.0;
}

// Twelve significant digits hide the tiny rounding error that can remain when a scale is stored as
// 1/n and inverted again for display.
QString FormatNumber(double value) { return QLocale().toString(value, 'g', 12); }

// QRect takes a width and height here, not the right and bottom edges; its own right() would be
// one less than r.right.
QRect ToQRect(const GearRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// A kind other than KindSinglePicture is treated as the overview, so later code needs to tell only
// two cases apart.
CVexaPageSetupDialog::CVexaPageSetupDialog(int kind, QPrinter* printer, QWidget* parent)
    : QDialog(parent),
      m_nKind(kind == KindSinglePicture ? KindSinglePicture : KindOverview),
      m_pPrinter(printer),
      m_Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
               QMarginsF(kDefaultMarginMm, kDefaultMarginMm, kDefaultMarginMm, kDefaultMarginMm),
               QPageLayout::Millimeter) {
  setWindowTitle(QStringLiteral("Seite einrichten"));
  // The editor is started through a stored function, which by default runs it modally and reports
  // whether it was accepted.
  m_MaskEditor = [](CDlgEditPrinterFormatMessage& editor) { return editor.exec() == QDialog::Accepted; };
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout();
  top->addLayout(upper);
  auto* left = new QVBoxLayout();
  upper->addLayout(left);
  m_pPreview = new VxPagePreview(this);
  upper->addWidget(m_pPreview, 1);

  BuildPageControls();
  left->addWidget(findChild<QGroupBox*>("paper"));
  if (m_nKind == KindOverview)
    BuildOverviewControls();
  else
    BuildSinglePictureControls();
  // Collects the groups built above as direct children of the dialog. The paper group is left out
  // because it already sits beside the preview.
  for (QGroupBox* group : findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    if (group->objectName() != "paper") top->addWidget(group);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  auto* printers = buttons->addButton(QStringLiteral("&Drucker..."), QDialogButtonBox::ActionRole);
  printers->setObjectName("printer");
  connect(printers, &QPushButton::clicked, this, [this] {
    if (!m_pPrinter) return;
    QPrintDialog chooser(m_pPrinter, this);
    if (chooser.exec() != QDialog::Accepted) return;
    // Only paper size and orientation are taken from the chosen printer; the margins set in this
    // dialog are kept.
    QPageLayout layout = m_Layout;
    layout.setPageSize(m_pPrinter->pageLayout().pageSize());
    layout.setOrientation(m_pPrinter->pageLayout().orientation());
    SetPageLayout(layout);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(buttons);
  // Comes last because it writes to the paper, orientation and margin controls, which must exist
  // by then.
  SetPageLayout(m_Layout);
}

CVexaPageSetupDialog::~CVexaPageSetupDialog() = default;

void CVexaPageSetupDialog::BuildPageControls() {
  auto* group = new QGroupBox(QStringLiteral("Papier"), this);
  group->setObjectName("paper");
  auto* grid = new QGridLayout(group);
  m_pPaper = new QComboBox(group);
  m_pPaper->setObjectName("paperSize");
  for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
    m_pPaper->addItem(QPageSize::name(id), static_cast<int>(id));
  grid->addWidget(new QLabel(QStringLiteral("&Größe:"), group), 0, 0);
  grid->addWidget(m_pPaper, 0, 1, 1, 3);
  m_pOrientation = new QButtonGroup(group);
  auto* portrait = new QRadioButton(QStringLiteral("&Hochformat"), group);
  auto* landscape = new QRadioButton(QStringLiteral("&Querformat"), group);
  portrait->setObjectName("portrait");
  landscape->setObjectName("landscape");
  // The button ids are the QPageLayout orientation values, so checkedId() and button() translate
  // between layout and buttons without a table.
  m_pOrientation->addButton(portrait, QPageLayout::Portrait);
  m_pOrientation->addButton(landscape, QPageLayout::Landscape);
  grid->addWidget(portrait, 1, 0, 1, 2);
  grid->addWidget(landscape, 1, 2, 1, 2);
  const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
  const char* labels[4] = {"&Links:", "&Oben:", "&Rechts:", "&Unten:"};
  for (int i = 0; i < 4; ++i) {
    m_pMargins[i] = new QDoubleSpinBox(group);
    m_pMargins[i]->setObjectName(names[i]);
    m_pMargins[i]->setRange(0.0, 200.0);
    m_pMargins[i]->setDecimals(1);
    m_pMargins[i]->setSuffix(QStringLiteral(" mm"));
    // Two label and field pairs share a row: index 3, the bottom margin, lands in row 3, columns 2
    // and 3.
    grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), group), 2 + i / 2, (i % 2) * 2);
    grid->addWidget(m_pMargins[i], 2 + i / 2, (i % 2) * 2 + 1);
    connect(m_pMargins[i], &QDoubleSpinBox::valueChanged, this, [this] { OnLayoutChanged(); });
  }
  // Connected only after the list is filled. The first item added to an empty combo box changes
  // its current index, which would call OnLayoutChanged before the other controls exist.
  connect(m_pPaper, &QComboBox::currentIndexChanged, this, [this] { OnLayoutChanged(); });
  connect(m_pOrientation, &QButtonGroup::idClicked, this, [this] { OnLayoutChanged(); });
}

void CVexaPageSetupDialog::BuildOverviewControls() {
  auto* pictures = new QGroupBox(QStringLiteral("Bilder"), this);
  auto* row = new QHBoxLayout(pictures);
  auto* spin = new VxArrowSpin(pictures, [this](int steps) { StepPicturesPerPage(steps); });
  spin->setObjectName("1822");
  spin->Edit()->setObjectName("1678");
  m_pCountSpin = spin;
  m_pCount = spin->Edit();
  row->addWidget(spin);
  row->addStretch(1);
  // A typed count is handled when editing ends, not at each key, so a half-typed number is not
  // rounded under the user's hands.
  connect(spin, &QAbstractSpinBox::editingFinished, this, [this] { OnPicturesEdited(); });
  BuildCaptionControls();
}

void CVexaPageSetupDialog::BuildCaptionControls() {
  auto* captions = new QGroupBox(QStringLiteral("Beschriftung"), this);
  auto* line = new QHBoxLayout(captions);
  m_pMaskChoice = new QComboBox(captions);
  m_pMaskChoice->setObjectName("1994");
  m_pExample = new QLineEdit(captions);
  m_pExample->setObjectName("1696");
  m_pExample->setReadOnly(true);
  auto* edit = new QPushButton(QStringLiteral("..."), captions);
  edit->setObjectName("1581");
  line->addWidget(m_pMaskChoice);
  line->addWidget(m_pExample, 1);
  line->addWidget(edit);
  // activated fires only for a choice by the user, so setting the index from code in OnInitDialog
  // does not select a mask.
  connect(m_pMaskChoice, &QComboBox::activated, this, [this](int entry) { SelectMask(entry); });
  connect(edit, &QPushButton::clicked, this, [this] { RunMaskEditor(); });
}

void CVexaPageSetupDialog::BuildSinglePictureControls() {
  BuildCaptionControls();
  auto* position = new QGroupBox(QStringLiteral("Bildposition"), this);
  auto* grid = new QGridLayout(position);
  const struct {
    const char* id;
    Qt::ArrowType arrow;
    int row, column;
    void (VxCalcPrintScaleHelper::*move)();
  } buttons[] = {{"1614", Qt::UpArrow, 0, 1, &VxCalcPrintScaleHelper::MoveUp},
                 {"1576", Qt::LeftArrow, 1, 0, &VxCalcPrintScaleHelper::MoveLeft},
                 {"1557", Qt::NoArrow, 1, 1, &VxCalcPrintScaleHelper::Centre},
                 {"1605", Qt::RightArrow, 1, 2, &VxCalcPrintScaleHelper::MoveRight},
                 {"1573", Qt::DownArrow, 2, 1, &VxCalcPrintScaleHelper::MoveDown}};
  // The table ties each button to its arrow, grid cell and the helper method it runs; the button
  // without an arrow centres the picture.
  for (const auto& b : buttons) {
    auto* button = new QToolButton(position);
    button->setObjectName(b.id);
    if (b.arrow == Qt::NoArrow)
      button->setText(QStringLiteral("+"));
    else
      button->setArrowType(b.arrow);
    grid->addWidget(button, b.row, b.column);
    // The member pointer is copied for the lambda because the local table is gone by the time a
    // button is clicked.
    const auto move = b.move;
    connect(button, &QToolButton::clicked, this, [this, move] { Move(move); });
  }
  // The step field has no handler of its own. TakeValues reads it when another action needs it,
  // for example a click on an arrow.
  m_pStep = new QLineEdit(position);
  m_pStep->setObjectName("1669");
  grid->addWidget(m_pStep, 1, 3);

  auto* scale = new QGroupBox(QStringLiteral("Maßstab"), this);
  auto* row = new QHBoxLayout(scale);
  row->addWidget(new QLabel(QStringLiteral("1:"), scale));
  auto* spin = new VxArrowSpin(scale, [this](int steps) { StepScale(steps); });
  spin->setObjectName("1815");
  spin->Edit()->setObjectName("1668");
  m_pScaleSpin = spin;
  m_pScaleEdit = spin->Edit();
  row->addWidget(spin, 1);
  auto* round = new QPushButton(QStringLiteral("&Runden"), scale);
  round->setObjectName("1610");
  row->addWidget(round);
  connect(round, &QPushButton::clicked, this, [this] { RoundScale(); });
  connect(spin, &QAbstractSpinBox::editingFinished, this, [this] {
    TakeValues();
    Repaint();
  });

  auto* labels = new QGroupBox(QStringLiteral("Bemaßung"), this);
  auto* column = new QVBoxLayout(labels);
  m_pXLabels = new QCheckBox(QStringLiteral("Bemaßung in &X"), labels);
  m_pXLabels->setObjectName("1626");
  m_pYLabels = new QCheckBox(QStringLiteral("Bemaßung in &Y"), labels);
  m_pYLabels->setObjectName("1627");
  column->addWidget(m_pXLabels);
  column->addWidget(m_pYLabels);
  for (QCheckBox* box : {m_pXLabels, m_pYLabels})
    connect(box, &QCheckBox::toggled, this, [this] {
      TakeValues();
      Repaint();
    });
}

// The formatter also takes the project's unit text. A later call with a project therefore replaces
// the "[mm]" that OnInitDialog may have set.
void CVexaPageSetupDialog::SetProject(VxProject* project) {
  if (m_pScale) m_pScale->SetProject(project);
  if (m_pFormatter) m_pFormatter->SetProject(project);
}

void CVexaPageSetupDialog::SetPicturesPerPage(int n) {
  m_OverviewInfo.m_nPicturesPerPage = OverviewLayoutRoundCount(n);
  ShowValues();
}

void CVexaPageSetupDialog::SetPageLayout(const QPageLayout& layout) {
  m_Layout = layout;
  // Qt refuses margins below the layout's minimum, so the minimum is set to zero to let the spin
  // boxes go down to 0.
  m_Layout.setMinimumMargins(QMarginsF());
  // Signals are blocked while the controls are loaded. Otherwise the first change would run
  // OnLayoutChanged, which reads all controls and would mix new values with old ones. One call at
  // the end does the work.
  const QSignalBlocker blockPaper(m_pPaper);
  int index = m_pPaper->findData(static_cast<int>(layout.pageSize().id()));
  // A size missing from the list is appended, so the combo box can show and return it.
  if (index < 0) {
    m_pPaper->addItem(layout.pageSize().name(), static_cast<int>(layout.pageSize().id()));
    index = m_pPaper->count() - 1;
  }
  m_pPaper->setCurrentIndex(index);
  // Checking a button from code does not emit idClicked, so no blocker is needed here.
  if (QAbstractButton* button = m_pOrientation->button(layout.orientation())) button->setChecked(true);
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  const double values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker block(m_pMargins[i]);
    // The spin box limits the value to 0 to 200 mm with one decimal, and OnLayoutChanged copies it
    // back: a margin of 12.34 mm becomes 12.3 mm.
    m_pMargins[i]->setValue(values[i]);
  }
  OnLayoutChanged();
}

void CVexaPageSetupDialog::OnLayoutChanged() {
  const auto id = static_cast<QPageSize::PageSizeId>(m_pPaper->currentData().toInt());
  // When both the list and the layout say Custom, the layout keeps its size, because the id alone
  // carries no dimensions.
  if (id != QPageSize::Custom || m_Layout.pageSize().id() != QPageSize::Custom) m_Layout.setPageSize(QPageSize(id));
  m_Layout.setOrientation(m_pOrientation->checkedId() == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
  // setMargins reads its numbers in the layout's current unit, so the unit must be millimetres
  // before the spin box values go in.
  m_Layout.setUnits(QPageLayout::Millimeter);
  m_Layout.setMargins(
      QMarginsF(m_pMargins[0]->value(), m_pMargins[1]->value(), m_pMargins[2]->value(), m_pMargins[3]->value()));
  // The picture is fitted again only if SetPaper returns true; otherwise the user's scale and
  // position stay as they are.
  if (m_nKind == KindSinglePicture && m_pScale && m_pScale->SetPaper(GetPrintableArea())) {
    m_pScale->Fit();
    ShowValues();
  }
  Repaint();
}

// The result is in HIMETRIC, not in logical units. Portrait A4 with 20 mm margins gives left 2000,
// top 2000, right 19000, bottom 27700.
GearRect CVexaPageSetupDialog::GetPrintableArea() const {
  CPageInfo page;
  GetPageSetupResult(page);
  return page.GetPrintAreaInPageUnits();
}

void CVexaPageSetupDialog::GetPageSetupResult(CPageInfo& info) const {
  // The paper's own size in millimetres (not rounded through points).
  QSizeF paper = m_Layout.pageSize().size(QPageSize::Millimeter);
  // QPageSize describes the upright sheet, so landscape swaps the sides: A4 becomes 29700 by
  // 21000. The margins already belong to the turned page and are not swapped.
  if (m_Layout.orientation() == QPageLayout::Landscape) paper.transpose();
  const QMarginsF margins = m_Layout.margins(QPageLayout::Millimeter);
  const auto himetric = [](double mm) { return static_cast<int>(std::lround(mm * 100.0)); };
  info.m_bHimetric = 1;
  info.m_nPaperWidth = himetric(paper.width());
  info.m_nPaperHeight = himetric(paper.height());
  info.m_nMarginLeft = himetric(margins.left());
  info.m_nMarginTop = himetric(margins.top());
  info.m_nMarginRight = himetric(margins.right());
  info.m_nMarginBottom = himetric(margins.bottom());
}

// Without a printer the print info is left untouched.
void CVexaPageSetupDialog::CopyPageSetupToPrintInfo(VxPrintInfo& info) const {
  // Pages are printed at once on this printer, without a second dialog.
  if (!m_pPrinter) return;
  // A new page layout brings back the standard mode: full page after it, so
  // pages are drawn from the paper's corner as the page info counts them.
  m_pPrinter->setPageLayout(m_Layout);
  m_pPrinter->setFullPage(true);
  info.directPrinter = m_pPrinter;
}

// The index counts printable photos from 0. The result is null when no photo list is set, so
// callers must check it.
VxAttributeThumbnail* CVexaPageSetupDialog::GetThumbnail(int n) const {
  if (!m_PhotoList.IsSet()) return nullptr;
  return VxAttributeThumbnail::Find(m_PhotoList.PrintableAt(n));
}

// Masks are numbered in two blocks of three: 0 to 2 for the overview, 3 to 5 for the single
// picture, each in the order header, footer, caption. The single picture's caption is 3 + 2 = 5.
int CVexaPageSetupDialog::MaskIndex(int entry) const { return (m_nKind == KindOverview ? 0 : 3) + entry; }

void CVexaPageSetupDialog::OnInitDialog() {
  m_pMaskChoice->clear();
  for (unsigned id : {kPrintHeaderString, kPrintFooterString, kPrintCaptionString})
    m_pMaskChoice->addItem(QString::fromStdString(VxPrintText(id)));
  m_pMaskChoice->setCurrentIndex(0);
  if (m_pFormatter) {
    // Entry 0 matches the list index set just above, so the example text belongs to the entry
    // shown.
    m_pFormatter->SetMask(VxGetPrintMask(MaskIndex(0)));
    m_pFormatter->SetPage(1);
    if (m_PhotoList.IsSet()) m_pFormatter->SetPhoto(m_PhotoList.First());
    if (m_nKind == KindOverview) {
      m_pFormatter->SetPageCount(DivCeil(m_PhotoList.CountPrintable(), m_OverviewInfo.m_nPicturesPerPage));
    } else {
      m_pFormatter->SetPageCount(1);
      // For a photo that is not an orthophoto this replaces the unit text taken from the project.
      if (m_pPhoto && !m_pPhoto->IsOrthoPhoto()) m_pFormatter->SetUnit("[mm]");
    }
  }
  if (m_nKind == KindSinglePicture && m_pScale) {
    // Unlike in OnLayoutChanged, the result of SetPaper is ignored, so the dialog opens with the
    // picture fitted in either case.
    m_pScale->SetPaper(GetPrintableArea());
    m_pScale->Fit();
  }
  ShowValues();
  Repaint();
}

int CVexaPageSetupDialog::DoModal() { return exec(); }

void CVexaPageSetupDialog::accept() {
  // Picks up text still standing in the fields. For the overview the count is then rounded again,
  // since TakeValues stores it just as typed.
  TakeValues();
  if (m_nKind == KindOverview)
    m_OverviewInfo.m_nPicturesPerPage = OverviewLayoutRoundCount(m_OverviewInfo.m_nPicturesPerPage);
  QDialog::accept();
}

void CVexaPageSetupDialog::TakeValues() {
  if (m_nKind == KindOverview) {
    bool ok = false;
    // Text that is not a whole number leaves the stored count unchanged.
    const int n = m_pCount->text().trimmed().toInt(&ok);
    if (ok) m_OverviewInfo.m_nPicturesPerPage = n;
    return;
  }
  if (m_pXLabels && m_pScale) {
    m_pScale->SetXLabelsOn(m_pXLabels->isChecked());
    m_pScale->SetYLabelsOn(m_pYLabels->isChecked());
  }
  if (!m_pScale) return;
  bool scaleOk = false, stepOk = false;
  // The field holds the denominator n of 1 : n while the helper stores the ratio, so "50" becomes
  // 0.02. Unreadable text falls back to the helper's current scale, and 0 is replaced by 1 so that
  // the division below is defined.
  double n = ParseNumber(m_pScaleEdit->text(), &scaleOk);
  const double stepMm = ParseNumber(m_pStep->text(), &stepOk);
  if (!scaleOk) n = 1.0 / m_pScale->GetScale();
  if (n == 0.0) n = 1.0;
  m_pScale->SetScale(1.0 / n);
  if (m_pFormatter) m_pFormatter->SetScale(n);
  // The field is in millimetres and the helper takes a thousandth of that: 10 mm is passed as
  // 0.01. ShowValues multiplies by 1000 again.
  if (stepOk) m_pScale->SetStep(stepMm / 1000.0);
}

void CVexaPageSetupDialog::ShowValues() {
  if (m_pCount) {
    const QSignalBlocker block(m_pCount);
    m_pCount->setText(QString::number(m_OverviewInfo.m_nPicturesPerPage));
  }
  if (m_pScale && m_pScaleEdit) {
    m_pScaleEdit->setText(FormatNumber(1.0 / m_pScale->GetScale()));
    // The padding and the "mm" do no harm when the field is read back, because ParseNumber skips
    // leading blanks and stops after the number.
    m_pStep->setText(QString::asprintf("%2.0f mm", m_pScale->GetStep() * 1000.0));
    // Without the blockers, changing the X box would run TakeValues while the Y box still shows
    // its old state, and that would overwrite the helper's Y setting before it is shown.
    const QSignalBlocker blockX(m_pXLabels), blockY(m_pYLabels);
    m_pXLabels->setChecked(m_pScale->GetXLabelsOn());
    m_pYLabels->setChecked(m_pScale->GetYLabelsOn());
  }
  // The example is expanded anew on each call, so a change to the formatter becomes visible only
  // through ShowValues.
  if (m_pExample && m_pFormatter) m_pExample->setText(VxPrintQString(m_pFormatter->Expand()));
}

void CVexaPageSetupDialog::Repaint() {
  // update() only schedules a paint, so handlers may call this before or after ShowValues.
  if (m_pPreview) m_pPreview->update();
}

void CVexaPageSetupDialog::StepPicturesPerPage(int steps) {
  TakeValues();
  // A reference, so each step writes straight into the overview info. Steps are taken one by one
  // because the next count depends on the current one.
  int& n = m_OverviewInfo.m_nPicturesPerPage;
  for (int i = 0; i < std::abs(steps); ++i) n = steps > 0 ? OverviewLayoutNextCount(n) : OverviewLayoutPrevCount(n);
  if (m_pFormatter) m_pFormatter->SetPageCount(DivCeil(m_PhotoList.CountPrintable(), n));
  Repaint();
  ShowValues();
}

void CVexaPageSetupDialog::OnPicturesEdited() {
  TakeValues();
  int& n = m_OverviewInfo.m_nPicturesPerPage;
  // The count is rounded before the page count is computed, so "$NbrOfPages" agrees with the count
  // that is shown.
  n = OverviewLayoutRoundCount(n);
  if (m_pFormatter) m_pFormatter->SetPageCount(DivCeil(m_PhotoList.CountPrintable(), n));
  Repaint();
  ShowValues();
}

void CVexaPageSetupDialog::StepScale(int steps) {
  if (!m_pScale || steps == 0) return;
  TakeValues();
  double n = 1.0 / m_pScale->GetScale();
  for (int i = 0; i < std::abs(steps); ++i) {
    // A step changes the second significant digit: 250 goes to 260, and 45 to 46. It is worked out
    // anew for each step, so two steps up from 99 give 100 and then 110.
    const double step = std::pow(10.0, std::floor(std::log10(n)) - 1.0);
    n = steps > 0 ? n + step : n - step;
    // n must stay above zero, because the next round takes its logarithm and the end its
    // reciprocal.
    if (n <= 0.0) n = 0.001;
  }
  m_pScale->SetScale(1.0 / n);
  if (m_pFormatter) m_pFormatter->SetScale(n);
  Repaint();
  ShowValues();
}

void CVexaPageSetupDialog::RoundScale() {
  if (!m_pScale) return;
  TakeValues();
  const double n = 1.0 / m_pScale->GetScale();
  // Reductions drop the fraction of n, so 123.7 becomes 123. For enlargements the inverse is
  // rounded down instead: 0.3 is 3.33 : 1 and becomes 3 : 1, with n = 1/3.
  double rounded = n < 1.0 ? 1.0 / std::floor(1.0 / n) : std::floor(n);
  // A zero or non-finite result falls back to 1 : 1.
  if (rounded == 0.0 || !std::isfinite(rounded)) rounded = 1.0;
  m_pScale->SetScale(1.0 / rounded);
  if (m_pFormatter) m_pFormatter->SetScale(rounded);
  ShowValues();
  Repaint();
}

void CVexaPageSetupDialog::Move(void (VxCalcPrintScaleHelper::*move)()) {
  if (!m_pScale) return;
  // The step and scale typed so far must reach the helper before it moves the picture.
  TakeValues();
  (m_pScale->*move)();
  Repaint();
  ShowValues();
}

void CVexaPageSetupDialog::SelectMask(int entry) {
  if (m_pFormatter) m_pFormatter->SetMask(VxGetPrintMask(MaskIndex(entry)));
  // Only the example line needs refreshing, as the preview draws no header, footer or caption
  // text.
  ShowValues();
}

void CVexaPageSetupDialog::RunMaskEditor() {
  // An empty list reports index -1, which is treated as the first mask.
  const int entry = std::max(0, m_pMaskChoice->currentIndex());
  CDlgEditPrinterFormatMessage editor(this);
  editor.SetSource(m_pFormatter);
  editor.SetTarget(MaskIndex(entry));
  editor.SetCaption(m_pMaskChoice->currentText());
  editor.OnInitDialog();
  m_MaskEditor(editor);
  // Runs whatever the editor returned, so the example follows the formatter's present state.
  ShowValues();
}

void CVexaPageSetupDialog::PaintPage(QPainter& painter, const QRect& bounds) {
  const QRectF paper = m_Layout.fullRect(QPageLayout::Millimeter);
  // An empty paper would make the factor below divide by zero.
  if (paper.width() <= 0 || paper.height() <= 0) return;
  const QRectF room = QRectF(bounds).adjusted(8, 8, -8, -8);
  // The smaller ratio lets the whole sheet fit. In a 220 by 240 widget the room is 204 by 224, so
  // A4 portrait gets 224/297 = 0.754 pixels per millimetre and is about 158 by 224 pixels.
  const double f = std::min(room.width() / paper.width(), room.height() / paper.height());
  const QRectF page(room.center().x() - paper.width() * f / 2, room.center().y() - paper.height() * f / 2,
                    paper.width() * f, paper.height() * f);
  painter.fillRect(bounds, palette().window());
  painter.setPen(Qt::gray);
  painter.setBrush(Qt::white);
  painter.drawRect(page);
  const QMarginsF margins = m_Layout.margins(QPageLayout::Millimeter);
  const QRectF sample =
      page.adjusted(margins.left() * f, margins.top() * f, -margins.right() * f, -margins.bottom() * f);
  DrawPreview(painter, sample.toRect());
}

void CVexaPageSetupDialog::DrawPreview(QPainter& painter, const QRect& sample) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  if (m_nKind == KindOverview) {
    // The right and bottom edges are built from width and height because QRect::right() and
    // bottom() lie one pixel inside.
    const GearRect rect(sample.left(), sample.top(), sample.left() + sample.width(), sample.top() + sample.height());
    // Uses the gap constant of CImagePrinter, so the preview is laid out with the same spacing
    // value.
    const CCalcOverviewLayout layout(rect, m_OverviewInfo.m_nPicturesPerPage, CImagePrinter::kOverviewGapPercent);
    // Cells count from 1 and thumbnails from 0, hence the i - 1 below. A frame is drawn for each
    // cell, even when there is no picture for it.
    for (int i = 1; i <= layout.GetCount(); ++i) {
      int page = 0;
      painter.setPen(Qt::black);
      painter.drawRect(ToQRect(layout.GetCell(i, page)));
      const VxAttributeThumbnail* thumbnail = GetThumbnail(i - 1);
      const QImage* bitmap =
          thumbnail && thumbnail->IsValid() ? VxImageDisplay::GetOrCreateDIB(*thumbnail->GetImage()) : nullptr;
      if (bitmap) {
        const QRect fitted = ToQRect(layout.FitCell(i, page, GearRect(0, 0, bitmap->width(), bitmap->height())));
        // The clip is confined to this save and restore pair; otherwise it would cut off the
        // frames of the following cells.
        painter.save();
        painter.setClipRect(fitted);
        painter.drawImage(fitted, *bitmap);
        painter.restore();
      } else {
        // Cells without a usable thumbnail get grey boxes, landscape for odd cells and portrait
        // for even ones.
        const GearRect placeholder = i % 2 == 1 ? GearRect(0, 0, 36, 24) : GearRect(0, 0, 24, 36);
        painter.fillRect(ToQRect(layout.FitCell(i, page, placeholder)), kPlaceholderGrey);
      }
    }
    painter.restore();
    return;
  }
  const VxAttributeThumbnail* thumbnail =
      m_pPhoto && HasPrintableImage(m_pPhoto) ? VxAttributeThumbnail::Find(m_pPhoto) : nullptr;
  const QImage* bitmap =
      thumbnail && thumbnail->IsValid() ? VxImageDisplay::GetOrCreateDIB(*thumbnail->GetImage()) : nullptr;
  if (!m_pScale || !bitmap) {
    painter.restore();
    return;
  }
  const GearRect area = GetPrintableArea();
  // Brings the helper up to date with the printable area before its rectangles are read, refitting
  // only when SetPaper returns true.
  if (m_pScale->SetPaper(area)) {
    m_pScale->Fit();
    ShowValues();
  }
  // Preview pixels per HIMETRIC unit: a sample 128 pixels wide for an area of 17000 gives about
  // 0.0075. The width's factor serves both axes, which keeps the proportions, and a zero width
  // counts as 1.
  const double f = (sample.width() == 0 ? 1.0 : sample.width()) / (area.Width() == 0 ? 1.0 : area.Width());
  const auto map = [&](double x, double y) {
    // Subtracting the area's corner puts the margin corner of the paper on the corner of the
    // sample.
    return QPointF(sample.left() + (x - area.left) * f, sample.top() + (y - area.top) * f);
  };
  const auto mapRect = [&](const GearRect& r) { return QRectF(map(r.left, r.top), map(r.right, r.bottom)); };
  const QRectF visible = mapRect(m_pScale->GetVisiblePaperRect());
  painter.save();
  // The picture may reach beyond the paper, so it is drawn at its full size and cut to the visible
  // part. The clip is lifted again before the frame is drawn.
  painter.setClipRect(visible);
  painter.drawImage(mapRect(m_pScale->GetPictureRect()), *bitmap);
  painter.restore();
  painter.setPen(Qt::black);
  painter.drawRect(visible);
  // The labels are computed first, since the lines below are taken from the resulting lists.
  m_pScale->CalcScaleLabels();
  const auto axis = [&](bool on, const std::vector<VxScaleLabel>& labels) {
    // The preview reduces an axis to one line from its first to its last label, which needs at
    // least two of them.
    if (on && labels.size() >= 2)
      painter.drawLine(map(labels.front().x, labels.front().y), map(labels.back().x, labels.back().y));
  };
  axis(m_pScale->GetXLabelsOn(), m_pScale->GetXLabels());
  axis(m_pScale->GetYLabelsOn(), m_pScale->GetYLabels());
  painter.restore();
}
