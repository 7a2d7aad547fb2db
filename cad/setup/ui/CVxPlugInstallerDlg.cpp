/*
 * Builds the installer dialog in code and joins it to the model that does the work. Values flow
 * one way at a time: ShowValues copies the model into the controls at the start and after a new
 * folder is chosen, and OnRegister copies the two check boxes back just before it registers. The
 * model reaches the user through callbacks set in the constructor, so it needs no widgets of its
 * own. A delegate draws the module lines with tab stops that follow the font.
 */
#include "cad/setup/ui/CVxPlugInstallerDlg.h"

#include "mfcutil/edit/CDirDialog.h"
#include "mfcutil/gdi/VxDialogUnits.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

// QString::arg puts kBits in place of the text's lowest-numbered marker, so one text can serve
// several bit widths.
QString Formatted(const char* text) { return Text(text).arg(Text(vx_pluginst::kBits)); }

// Module lines drawn with their tabs expanded to the list's tab stops.
class VxTabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Draws in two passes. The style first paints the item with its text removed, which leaves the
  // background and the other decorations, and then the text goes on top with the tab stops. With
  // the text left in, the line would appear twice, once with the wrong columns. The left margin of
  // 2 pixels also shifts the tab stops, which count from the text rectangle.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString text = plain.text;
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    QList<QTextOption::Tab> tabs;
    for (qreal stop : VxModuleListTabStops(option.font)) tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    layout.setTabs(tabs);
    painter->drawText(QRectF(option.rect.adjusted(2, 0, 0, 0)), text, layout);
    painter->restore();
  }

  // As wide as the line with its tabs expanded.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The height stays the base class's; only the width is measured anew with the tabs. The 6
    // extra pixels cover the 2 pixel margin of paint and leave 4 to spare: a text 300.2 wide gives
    // 301 + 6 = 307.
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    QTextOption layout;
    QList<QTextOption::Tab> tabs;
    for (qreal stop : VxModuleListTabStops(option.font)) tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    layout.setTabs(tabs);
    const QFontMetricsF metrics(option.font);
    const QRectF bounds = metrics.boundingRect(index.data(Qt::DisplayRole).toString(), layout);
    return QSize(static_cast<int>(std::ceil(bounds.width())) + 6, size.height());
  }
};

}  // namespace

// A horizontal dialog unit is a quarter of the font's base width. With a base.x of 8 the stops lie
// at 210 and 430 pixels.
QList<qreal> VxModuleListTabStops(const QFont& font) {
  const VxDialogBaseUnits base = VxDialogBaseUnitsOf(font);
  return {105.0 * base.x / 4.0, 215.0 * base.x / 4.0};
}

// Order matters: the controls come first, then the model's callbacks, and OnInitDialog last,
// because it fills the controls and may already need a callback.
CVxPlugInstallerDlg::CVxPlugInstallerDlg(const QString& folder, QWidget* parent, VxPlugInstLog log,
                                         VxPlugInstaller::Clock clock)
    : QDialog(parent), m_Model(folder.toStdString(), std::move(log), std::move(clock)) {
  setObjectName(QStringLiteral("CVxPlugInstallerDlg"));
  setWindowTitle(Formatted(vx_pluginst::kCaption));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("pluginst")));
  auto* layout = new QVBoxLayout(this);

  auto* choose = new QLabel(Text(vx_pluginst::kChooseLabel), this);
  choose->setObjectName(QStringLiteral("label1010"));
  layout->addWidget(choose);

  auto* folderRow = new QHBoxLayout;
  auto* folderLabel = new QLabel(Text(vx_pluginst::kFolderLabel), this);
  folderLabel->setObjectName(QStringLiteral("labelFolder"));
  folderRow->addWidget(folderLabel);
  m_pFolder = new QLineEdit(this);
  m_pFolder->setObjectName(QStringLiteral("edit1006"));
  m_pFolder->setReadOnly(true);
  folderRow->addWidget(m_pFolder, 1);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("button1005"));
  // Push buttons in a QDialog are auto-default unless told otherwise and would take over the Enter
  // key when focused. Switching that off here and on the close button leaves Enter with the
  // register button.
  browse->setAutoDefault(false);
  browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);

  m_pModules = new QListWidget(this);
  m_pModules->setObjectName(QStringLiteral("list1004"));
  m_pModules->setSelectionMode(QAbstractItemView::NoSelection);
  // The view doesn't take ownership of its delegate, so the list is made its parent and deletes
  // it.
  m_pModules->setItemDelegate(new VxTabStopDelegate(m_pModules));
  m_pModules->setMinimumSize(560, 150);
  layout->addWidget(m_pModules, 1);

  m_pHostLabel = new QLabel(Formatted(vx_pluginst::kHostLabel), this);
  m_pHostLabel->setObjectName(QStringLiteral("label1016"));
  layout->addWidget(m_pHostLabel);
  m_pHosts = new QListWidget(this);
  m_pHosts->setObjectName(QStringLiteral("list1015"));
  m_pHosts->setMinimumHeight(80);
  layout->addWidget(m_pHosts);

  m_pMigration = new QCheckBox(Text(vx_pluginst::kMigrationCheck), this);
  m_pMigration->setObjectName(QStringLiteral("check1014"));
  layout->addWidget(m_pMigration);
  m_pPath = new QCheckBox(Text(vx_pluginst::kPathCheck), this);
  m_pPath->setObjectName(QStringLiteral("check1018"));
  layout->addWidget(m_pPath);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_pRegister = new QPushButton(Text(vx_pluginst::kRegisterButton), this);
  m_pRegister->setObjectName(QStringLiteral("button1003"));
  m_pRegister->setDefault(true);
  buttons->addWidget(m_pRegister);
  auto* close = new QPushButton(Text(vx_pluginst::kCloseButton), this);
  close->setObjectName(QStringLiteral("button2"));
  close->setAutoDefault(false);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(browse, &QPushButton::clicked, this, &CVxPlugInstallerDlg::OnChooseFolder);
  connect(m_pRegister, &QPushButton::clicked, this, &CVxPlugInstallerDlg::OnRegister);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // Kept in a replaceable member and looked up at each registration, so a caller can swap the
  // message box after construction.
  m_ShowResult = [this](const VxPlugInstResult& result) {
    const QString caption = windowTitle();
    const QString text = QString::fromStdString(result.text);
    switch (result.kind) {
      case VxPlugInstResult::Information: QMessageBox::information(this, caption, text); break;
      case VxPlugInstResult::Warning: QMessageBox::warning(this, caption, text); break;
      case VxPlugInstResult::Error: QMessageBox::critical(this, caption, text); break;
    }
  };
  m_Model.m_ShowLogFailed = [](const std::string& text) { VxShowMessage(QString::fromStdString(text)); };
  // The question comes while the wait cursor is up: the normal cursor
  // while it is asked.
  m_Model.Apps().m_ConfirmMigrationFix = [](const std::string& question) {
    // Override cursors form a stack, and OnRegister pops the one it pushed. The cursor taken off
    // for the question is therefore pushed again afterwards: depth 1 during the work, 0 while
    // asking, 1 again on return. When no override cursor is up, the stack is left alone.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::restoreOverrideCursor();
    const bool yes = VxAskYesNo(QString::fromStdString(question));
    if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
    return yes;
  };
  OnInitDialog();
}

CVxPlugInstallerDlg::~CVxPlugInstallerDlg() = default;

void CVxPlugInstallerDlg::OnInitDialog() {
  m_Model.InitDialog();
  ShowValues();
}

// Both lists are emptied before they are filled, so repeated calls don't pile up lines. A negative
// selected line means none, and the current row is then left as it is.
void CVxPlugInstallerDlg::ShowValues() {
  m_pFolder->setText(QString::fromStdString(m_Model.Folder()));
  m_pModules->clear();
  for (const std::string& line : m_Model.ModuleLines()) m_pModules->addItem(QString::fromStdString(line));
  if (m_Model.SelectedModuleLine() >= 0) m_pModules->setCurrentRow(m_Model.SelectedModuleLine());
  m_pHosts->clear();
  for (const std::string& host : m_Model.HostTexts()) m_pHosts->addItem(QString::fromStdString(host));
  m_pRegister->setEnabled(m_Model.RegisterEnabled());
  m_pMigration->setChecked(m_Model.Apps().m_bFixBrxMigration != 0);
  m_pPath->setChecked(m_Model.Apps().m_bUpdatePath != 0);
}

void CVxPlugInstallerDlg::OnChooseFolder() {
  CDirDialog folders;
  folders.m_strTitle = Text(vx_pluginst::kString20);
  folders.m_strWindowTitle = Text(vx_pluginst::kString20);
  folders.m_strSelDir = QString::fromStdString(m_Model.Folder());
  // A cancelled folder dialog leaves before the model is touched, so folder, modules and hosts
  // stay as shown.
  if (!folders.DoBrowse(this)) return;
  m_Model.ChooseFolder(folders.m_strPath.toStdString());
  ShowValues();
}

void CVxPlugInstallerDlg::OnRegister() {
  // The model never looks at the widgets, so both options must be handed over before it registers;
  // otherwise it would work with the values from the last ShowValues.
  m_Model.Apps().m_bFixBrxMigration = m_pMigration->isChecked() ? 1 : 0;
  m_Model.Apps().m_bUpdatePath = m_pPath->isChecked() ? 1 : 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const VxPlugInstResult result = m_Model.OnRegister();
  // Restored before the result is shown, so that the message box gets the normal cursor.
  QApplication::restoreOverrideCursor();
  if (m_ShowResult) m_ShowResult(result);
}
