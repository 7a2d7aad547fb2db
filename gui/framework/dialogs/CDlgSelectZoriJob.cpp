/*
 * Lets the user pick one job from a list whose lines hold tab-separated fields in aligned columns.
 * RunDlgSelectZoriJob lends the job list and a local index to the dialog through SetJobs, which
 * has to happen before the first show because the list is filled only then. Filling also measures
 * the tab stop, which the item delegate reads through a reference for both painting and sizing.
 * Row changes write straight into the lent index, and the runner returns it only when the dialog
 * was accepted.
 */
#include "gui/framework/dialogs/CDlgSelectZoriJob.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Draws an item's text with the list's tab stop (Qt's item views draw a tab
// as a plain space).
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(const int& tabStop, QObject* parent) : QStyledItemDelegate(parent), m_TabStop(tabStop) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style draws background, selection and focus from an item without text; with the text
    // left in, it would appear twice, once with tabs as plain spaces.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : nullptr;
    if (style != nullptr) style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect rect = style != nullptr ? style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget) : item.rect;
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    // The tab stop is 0 until the list is filled, so at least one pixel is used.
    textOption.setTabStopDistance(std::max(1, m_TabStop));
    painter->save();
    const bool selected = (item.state & QStyle::State_Selected) != 0;
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(item.font);
    painter->drawText(QRectF(rect.adjusted(2, 0, -2, 0)), text, textOption);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // As wide as the line with its tabs expanded, so the list scrolls to
    // the last field.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int width = metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, text, std::max(1, m_TabStop)).width();
    // The extra 8 pixels cover the 2-pixel inset that paint leaves on either side, with a little
    // to spare.
    size.setWidth(std::max(size.width(), width + 8));
    return size;
  }

 private:
  // A reference, because the delegate is created in the dialog's constructor, before OnInitDialog
  // computes the value.
  const int& m_TabStop;
};

}  // namespace

CDlgSelectZoriJob::CDlgSelectZoriJob(QWidget* parent) : QDialog(parent), m_pList(new QListWidget(this)) {
  setObjectName(QStringLiteral("CDlgSelectZoriJob"));
  setWindowTitle(QString::fromUtf8("Leica ZORI Job für VEXAMETRIC 10 auswählen"));
  m_pList->setObjectName(QStringLiteral("2185"));
  m_pList->setSortingEnabled(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setItemDelegate(new TabStopDelegate(m_nTabStop, m_pList));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addWidget(buttons);
  resize(520, 260);
  connect(m_pList, &QListWidget::currentRowChanged, this, &CDlgSelectZoriJob::OnSelChange);
}

CDlgSelectZoriJob::~CDlgSelectZoriJob() = default;

void CDlgSelectZoriJob::SetJobs(const std::vector<VxInstrumentJobFields>* jobs, int* selected) {
  m_pJobs = jobs;
  m_pSelected = selected;
}

QString CDlgSelectZoriJob::JobLine(const VxInstrumentJobFields& job) {
  QStringList fields;
  for (const QString& field : job) fields << field;
  return fields.join(QChar('\t'));
}

// Counts code points rather than UTF-16 units, so a character outside the basic plane counts once.
// With a longest field of 8 characters and a "*" 6 pixels wide the stop is (8 + 2) * 6 = 60.
int CDlgSelectZoriJob::TabStop(const std::vector<VxInstrumentJobFields>& jobs, const QFontMetrics& metrics) {
  qsizetype longest = 0;
  for (const VxInstrumentJobFields& job : jobs)
    for (const QString& field : job) longest = std::max<qsizetype>(longest, field.toUcs4().size());
  const int star = std::max(1, metrics.horizontalAdvance(QStringLiteral("*")));
  return static_cast<int>(longest + 2) * star;
}

void CDlgSelectZoriJob::OnInitDialog() {
  if (m_bInitialized) return;
  // Set before the check for jobs, so a first show without a list also counts as the one filling.
  m_bInitialized = true;
  m_pList->clear();
  if (m_pJobs == nullptr) return;
  for (const VxInstrumentJobFields& job : *m_pJobs) m_pList->addItem(JobLine(job));
  m_nTabStop = TabStop(*m_pJobs, m_pList->fontMetrics());
  // Wide enough for the seven fields where the screen allows.
  resize(std::clamp(7 * m_nTabStop + 60, width(), 1000), height());
  // Shown selected; the caller's index stays what it was until the user
  // chooses a line.
  const QSignalBlocker quiet(m_pList);
  if (m_pList->count() > 0) m_pList->setCurrentRow(0);
}

// Filled before the base class handles the event, so the first painting already has the lines and
// the final tab stop.
void CDlgSelectZoriJob::showEvent(QShowEvent* event) {
  OnInitDialog();
  QDialog::showEvent(event);
}

void CDlgSelectZoriJob::OnSelChange(int row) {
  // Qt reports row -1 when no row is current; that must not reach the caller's index.
  if (m_pSelected != nullptr && row >= 0) *m_pSelected = row;
}

std::optional<int> RunDlgSelectZoriJob(const std::vector<VxInstrumentJobFields>& jobs, int selected, QWidget* parent) {
  // Declared before the dialog so that it outlives the pointer the dialog keeps to it.
  int index = selected;
  CDlgSelectZoriJob dialog(parent);
  dialog.SetJobs(&jobs, &index);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return index;
}
