/*
 * Draws and runs a drop-down whose items are check boxes in a QStandardItemModel. Clicks and the
 * space key in the list are caught by eventFilter and go through Toggle or AllOrNone to SetCheck,
 * which writes the item's check state and sends its command. Model changes clear m_bTextUpdated,
 * and RecalcText rebuilds the joined text only when it is next asked for.
 */
#include "mfcutil/checks/CCheckComboBox.h"

#include "mfcutil/lists/CCSVListSeperator.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// A QPointer turns null by itself when the combo is destroyed, so Current does not return a
// dangling pointer.
QPointer<CCheckComboBox>& CurrentCombo() {
  static QPointer<CCheckComboBox> current;
  return current;
}

// Items a check box and their text after one blank; rows as high as the
// font's line plus 2.
class CheckItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = QLatin1Char(' ') + option->text;
    option->textElideMode = Qt::ElideRight;
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + option.fontMetrics.leading() + 2));
    return size;
  }
};

}  // namespace

QString VxCheckComboSeparator() {
  QString separator = QString::fromUtf8(CCSVListSeperator().GetSeperator());
  while (!separator.isEmpty() && separator.back().isSpace()) separator.chop(1);
  // A separator of nothing but white space ends up as a semicolon and a blank.
  if (separator.isEmpty()) separator = QStringLiteral(";");
  return separator + QLatin1Char(' ');
}

QString VxCheckComboText(const std::vector<QString>& texts, const std::vector<int>& checks, const QString& separator) {
  QString joined;
  bool first = true;
  for (std::size_t i = 0; i < texts.size() && i < checks.size(); ++i) {
    if (!checks[i]) continue;
    // A flag, rather than a test for joined being empty, keeps the separator after an empty first
    // text: checked "" and "B" give "; B".
    if (!first) joined += separator;
    joined += texts[i];
    first = false;
  }
  return joined;
}

CCheckComboBox::CCheckComboBox(QWidget* parent) : QComboBox(parent) {
  // Set before the connections below, which bind to this very model. The rowsInserted handler also
  // casts to its type, so a model of another type must not take its place.
  setModel(new QStandardItemModel(this));
  view()->setItemDelegate(new CheckItemDelegate(view()));
  view()->viewport()->installEventFilter(this);
  view()->installEventFilter(this);
  // Any change of the items (added, removed, renamed, checked) changes the text.
  auto invalidate = [this] {
    m_bTextUpdated = false;
    update();
  };
  connect(model(), &QAbstractItemModel::dataChanged, this, invalidate);
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this, invalidate] {
    // New items are unchecked check boxes.
    auto* items = static_cast<QStandardItemModel*>(model());
    for (int row = 0; row < items->rowCount(); ++row) {
      QStandardItem* item = items->item(row);
      // The handler walks all rows, not just the new ones, so a row that already has a check state
      // must be left as it is.
      if (item && !item->data(Qt::CheckStateRole).isValid()) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
      }
    }
    invalidate();
  });
  connect(model(), &QAbstractItemModel::rowsRemoved, this, invalidate);
  connect(model(), &QAbstractItemModel::modelReset, this, invalidate);
}

CCheckComboBox::~CCheckComboBox() = default;

CCheckComboBox* CCheckComboBox::Current() { return CurrentCombo().data(); }

int CCheckComboBox::SetCheck(int index, int check) {
  if (index < 0 || index >= count()) return -1;
  setItemData(index, check ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  m_bTextUpdated = false;
  // The state is stored first, so the sink already sees the new check. A command goes out even
  // when the check did not change, and none when no pair was added for this index.
  const auto& commands = check ? m_CheckCommands : m_UncheckCommands;
  if (m_SendTo && static_cast<std::size_t>(index) < commands.size())
    m_SendTo(commands[static_cast<std::size_t>(index)].id, this);
  update();
  return 0;
}

int CCheckComboBox::GetCheck(int index) const {
  if (index < 0 || index >= count()) return -1;
  return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0;
}

void CCheckComboBox::SelectAll(int check) {
  for (int i = 0; i < count(); ++i) SetCheck(i, check);
}

void CCheckComboBox::AddMessagePair(unsigned onCheck, unsigned onUncheck, const QString& checkText,
                                    const QString& uncheckText) {
  // Both lists grow together; GetIndexFromMsg relies on that when it indexes the two with one
  // bound. The pairs match items by position, so they must be added in item order.
  m_CheckCommands.push_back({onCheck, checkText});
  m_UncheckCommands.push_back({onUncheck, uncheckText});
}

int CCheckComboBox::GetIndexFromMsg(unsigned command) const {
  for (std::size_t i = 0; i < m_CheckCommands.size(); ++i)
    if (m_CheckCommands[i].id == command || m_UncheckCommands[i].id == command) return static_cast<int>(i);
  return -1;
}

int CCheckComboBox::OnUpdateCheckInfo() { return m_UpdateLink.Call(this); }

void CCheckComboBox::RecalcText() const {
  if (m_bTextUpdated) return;
  std::vector<QString> texts;
  std::vector<int> checks;
  for (int i = 0; i < count(); ++i) {
    texts.push_back(itemText(i));
    checks.push_back(GetCheck(i));
  }
  m_strText = VxCheckComboText(texts, checks, VxCheckComboSeparator());
  m_bTextUpdated = true;
}

QString CCheckComboBox::GetWindowText() const {
  RecalcText();
  return m_strText;
}

void CCheckComboBox::showPopup() {
  // Set before the link runs, so its handler can already find this combo through Current. The link
  // in turn comes before the list opens, so that the list shows the updated checks.
  CurrentCombo() = this;
  OnUpdateCheckInfo();
  QComboBox::showPopup();
}

void CCheckComboBox::hidePopup() { QComboBox::hidePopup(); }

void CCheckComboBox::paintEvent(QPaintEvent*) {
  // The selection field shows the joined text, never a selected item.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = GetWindowText();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void CCheckComboBox::Toggle(int index) {
  // Needed before GetCheck, whose -1 for a bad index would count as checked.
  if (index < 0 || index >= count()) return;
  SetCheck(index, GetCheck(index) ? 0 : 1);
  view()->viewport()->update();
  emit CBN_SELCHANGE(m_nID);
}

void CCheckComboBox::AllOrNone() {
  // An empty list counts as not all checked. With two of three items checked the first call checks
  // all three and the next unchecks them. SetCheck sends a command per item, but the signal goes
  // out once.
  bool all = count() > 0;
  for (int i = 0; i < count(); ++i) all = all && GetCheck(i) == 1;
  SelectAll(all ? 0 : 1);
  view()->viewport()->update();
  emit CBN_SELCHANGE(m_nID);
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      // Qt delivers the second press of a fast pair as a double click, so it has to toggle as
      // well.
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
          AllOrNone();
          return true;
        }
        if (mouse->button() == Qt::LeftButton) {
          const QModelIndex index = view()->indexAt(mouse->position().toPoint());
          if (index.isValid()) Toggle(index.row());
          return true;
        }
        break;
      }
      // Swallowed, because QComboBox's own handling of the release would close the list.
      case QEvent::MouseButtonRelease:
        // The list stays open.
        return true;
      default: break;
    }
  } else if (watched == view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      // Without a current item the row is -1, which Toggle ignores.
      Toggle(view()->currentIndex().row());
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}
