// The script chooser.

#include "gui/framework/dialogs/CDlgScriptManager.h"

#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/dialogs/VxScriptFolders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>

namespace {

// Both values are read when the dialog is built and written only by accept, so cancelling leaves
// the stored ones as they were.
const char* const kScriptPathValue = "VexaScriptPath";
const char* const kLastScriptValue = "VexaLastScript";

// A value that cannot be read gives an empty string, so a first start simply has no folders and no
// last script.
QString ReadSetting(const char* name) {
  std::string text;
  if (!VxSettingsKey().ReadText(name, text)) return QString();
  return QString::fromStdString(text);
}

// Written as UTF-8 because ReadSetting decodes with fromStdString, which expects UTF-8; umlauts in
// paths depend on the two matching.
void WriteSetting(const char* name, const QString& value) {
  VxSettingsKey().Write(name, String(value.toUtf8().constData()));
}

}  // namespace

CDlgScriptManager::CDlgScriptManager(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("VEXAMETrIC 10 Skripte"));
  auto* grid = new QGridLayout(this);

  grid->addWidget(new QLabel(QStringLiteral("Skripte in diesen Verzeichnissen suchen:"), this), 0, 0, 1, 2);
  m_pFolders = new QLineEdit(this);
  m_pFolders->setObjectName(QStringLiteral("1938"));
  grid->addWidget(m_pFolders, 1, 0);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("1912"));
  // Buttons in a dialog are auto-default, so with the focus here Enter would open the folder
  // prompt instead of running the script.
  browse->setAutoDefault(false);
  grid->addWidget(browse, 1, 1);

  m_pList = new QListWidget(this);
  m_pList->setObjectName(QStringLiteral("1939"));
  grid->addWidget(m_pList, 2, 0, 1, 2);

  grid->addWidget(new QLabel(QStringLiteral("Skriptname:"), this), 3, 0, 1, 2);
  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("1937"));
  grid->addWidget(m_pName, 4, 0, 1, 2);

  grid->addWidget(new QLabel(QStringLiteral("Information über Skript:"), this), 5, 0, 1, 2);
  m_pInfo = new QPlainTextEdit(this);
  m_pInfo->setObjectName(QStringLiteral("1940"));
  m_pInfo->setReadOnly(true);
  grid->addWidget(m_pInfo, 6, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* run = new QPushButton(QStringLiteral("Ausführen"), this);
  run->setObjectName(QStringLiteral("1"));
  run->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("2"));
  buttons->addWidget(run);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 7, 0, 1, 2);

  connect(run, &QPushButton::clicked, this, &CDlgScriptManager::accept);
  connect(cancel, &QPushButton::clicked, this, &CDlgScriptManager::reject);
  connect(browse, &QPushButton::clicked, this, &CDlgScriptManager::OnBrowseFolder);
  connect(m_pList, &QListWidget::currentRowChanged, this, &CDlgScriptManager::OnSelectScript);

  // Comes last because it writes through the widget pointers set above.
  OnInitDialog();
}

CDlgScriptManager::~CDlgScriptManager() = default;

QString CDlgScriptManager::GetSelectedScriptPath() const { return VxScriptFolderOf(m_SelectedFull); }

// The order matters: the folder list drives the scan, and the last script decides which row
// FillList selects. The closing UpdateControls is needed because FillList updates the fields only
// when it finds that script.
void CDlgScriptManager::OnInitDialog() {
  m_FolderList = ReadSetting(kScriptPathValue);
  m_LastScript = ReadSetting(kLastScriptValue);
  ScanFolders();
  FillList();
  UpdateControls();
}

// Row numbers of the list are indexes into m_Scripts, so FillList has to follow each scan.
void CDlgScriptManager::ScanFolders() { m_Scripts = VxFindScripts(m_FolderList); }

void CDlgScriptManager::FillList() {
  // Clearing and filling can move the current row; unblocked, that would run OnSelectScript on a
  // half-filled list.
  const QSignalBlocker block(m_pList);
  m_pList->clear();
  int selected = -1;
  for (std::size_t i = 0; i < m_Scripts.size(); ++i) {
    const QString& script = m_Scripts[i];
    m_pList->addItem(VxScriptNameNoExt(script) + QStringLiteral(" \t ") + VxScriptFolderOf(script));
    // Exact comparison, as the name was stored.
    if (selected < 0 && script == m_LastScript) selected = static_cast<int>(i);
  }
  if (selected >= 0) {
    m_pList->setCurrentRow(selected);
    // The list's signals are still blocked, so setCurrentRow does not trigger this call by itself.
    OnSelectScript(selected);
  }
}

void CDlgScriptManager::OnSelectScript(int index) {
  // The list reports row -1 when no row is current; the earlier selection then stays.
  if (index < 0 || static_cast<std::size_t>(index) >= m_Scripts.size()) return;
  m_SelectedFull = m_Scripts[static_cast<std::size_t>(index)];
  m_SelectedNoExt = VxScriptNameNoExt(m_SelectedFull);
  m_Information = VxScriptPreview(m_SelectedFull);
  UpdateControls();
}

void CDlgScriptManager::OnBrowseFolder() {
  // Takes over folders typed by hand first; otherwise UpdateControls below would overwrite them
  // with the old list.
  ReadControls();
  const QString folder =
      VxPrompts::FolderName(this, QStringLiteral("Wählen Sie ein Verzeichnis mit Scripten für VEXAMETRIC"),
                            VxScriptFolderList(m_FolderList).value(0));
  if (folder.isEmpty()) return;
  // Folders are joined with semicolons: "/a" plus "/b" becomes "/a;/b", while an empty list gets
  // no leading separator.
  if (!m_FolderList.isEmpty()) m_FolderList += u';';
  m_FolderList += folder;
  UpdateControls();
  ScanFolders();
  FillList();
}

// Overwrites whatever the user typed, so a handler that needs the typed text calls ReadControls
// before this.
void CDlgScriptManager::UpdateControls() {
  m_pFolders->setText(m_FolderList);
  m_pName->setText(m_SelectedNoExt);
  m_pInfo->setPlainText(m_Information);
}

// The information field is read-only and therefore not read back.
void CDlgScriptManager::ReadControls() {
  m_FolderList = m_pFolders->text();
  m_SelectedNoExt = m_pName->text();
}

void CDlgScriptManager::accept() {
  ReadControls();
  WriteSetting(kScriptPathValue, m_FolderList);
  // The full path is stored, not the displayed name, because FillList compares it with the full
  // paths of the next scan.
  WriteSetting(kLastScriptValue, m_SelectedFull);
  QDialog::accept();
}
