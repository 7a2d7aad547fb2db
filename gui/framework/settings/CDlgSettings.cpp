// The settings sheet.

#include "gui/framework/settings/CDlgSettings.h"

#include "core/base/VxLogger.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/settings/VxSettingsPages.h"
#include "mfcutil/window/VxDialogLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// One flag for all sheets of the process; it is read when a sheet is first shown, so it has to be
// set before that.
bool s_bCadHost = false;
}  // namespace

CDlgSettings::CDlgSettings(const QString& caption, QWidget* parent, unsigned int firstPage)
    : QDialog(parent), m_Settings(nullptr), m_nFirstPage(firstPage) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  m_pTabs = new QTabWidget(this);
  layout->addWidget(m_pTabs, 1);
  auto* buttons = new QHBoxLayout;
  // PlaceDefaultButton finds the row again by this name.
  buttons->setObjectName(QStringLiteral("buttonRow"));
  buttons->addStretch(1);
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  m_pCancel->setAutoDefault(false);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);
  connect(m_pOk, &QPushButton::clicked, this, &CDlgSettings::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgSettings::reject);
  AddPages();
  connect(m_pTabs, &QTabWidget::currentChanged, this, &CDlgSettings::OnPageChanged);
}

CDlgSettings::~CDlgSettings() = default;

void CDlgSettings::AddPages() {
  // The order here is the order of the tabs and the meaning of the constructor's firstPage. The
  // tab widget becomes the pages' parent and deletes them.
  m_Pages = {new CPropPageSettingsCommon, new CPropPageSettingsLimits, new CPropPageSettingsDigital,
             new CPropPageSettingsOrient, new CPropPageSettingsExtras, new CPropPageSettingsCAD,
             new CPropertyPageColour};
  // Adding the first tab makes it current and would emit currentChanged.
  const QSignalBlocker block(m_pTabs);
  for (CVexaPropertyPage* page : m_Pages) {
    // All pages share the sheet's working copy, so what one page stores there is seen by the
    // others.
    page->m_pSettings = &m_Settings;
    page->m_pSheet = this;
    m_pTabs->addTab(page, page->Title());
  }
  VxDialogLayout::ShowWholeTabTitles(m_pTabs);
}

CVexaPropertyPage* CDlgSettings::Page(int index) const {
  return index >= 0 && index < PageCount() ? m_Pages[static_cast<std::size_t>(index)] : nullptr;
}

CVexaPropertyPage* CDlgSettings::ActivePage() const { return Page(m_nActive); }

// Initialising at the first showing, not in the constructor, leaves the caller time to set the
// project.
void CDlgSettings::showEvent(QShowEvent* event) {
  if (!m_bInitialised) OnInitDialog();
  QDialog::showEvent(event);
}

void CDlgSettings::OnInitDialog() {
  m_bInitialised = true;
  // The button must exist before the first page becomes active, because OnSetActive enables or
  // disables it.
  PlaceDefaultButton();
  // A page number beyond the last falls back to the first page.
  const int first = m_nFirstPage < m_Pages.size() ? static_cast<int>(m_nFirstPage) : 0;
  {
    // Without the block OnPageChanged would activate the page too, in addition to the call below.
    const QSignalBlocker block(m_pTabs);
    m_pTabs->setCurrentIndex(first);
  }
  m_nActive = first;
  m_Pages[static_cast<std::size_t>(first)]->OnSetActive();
}

void CDlgSettings::PlaceDefaultButton() {
  auto* row = findChild<QHBoxLayout*>(QStringLiteral("buttonRow"));
  if (s_bCadHost) {
    // Inside the drawing program only the gap between an enabled Help
    // button and Cancel may take it.
    auto* help = findChild<QPushButton*>(QStringLiteral("9"));
    // Leaving here keeps m_pDefaultButton null, which SetDefaultButtonEnabled allows for.
    if (!help || !help->isEnabled() || !row) return;
    m_pDefaultButton = new QPushButton(QStringLiteral("Rücksetzen"), this);
    row->insertWidget(row->indexOf(help) + 1, m_pDefaultButton);
  } else {
    // From the tab widget's left edge, one and a half OK buttons wide.
    m_pDefaultButton = new QPushButton(QStringLiteral("Rücksetzen"), this);
    m_pOk->setFixedWidth(m_pOk->sizeHint().width());
    // An OK button of 80 pixels gives 120.
    m_pDefaultButton->setFixedWidth(m_pOk->width() * 3 / 2);
    if (row) row->insertWidget(0, m_pDefaultButton);
  }
  m_pDefaultButton->setObjectName(QStringLiteral("1600"));
  // Keeps Enter from resetting the page when the focus is on this button's neighbours.
  m_pDefaultButton->setAutoDefault(false);
  connect(m_pDefaultButton, &QPushButton::clicked, this, &CDlgSettings::OnButtonDefault);
}

// The tab widget has already switched when this runs. If the old page refuses to be left, the tab
// is set back with signals blocked, so that this method is not entered again; m_nActive still
// names the old page.
void CDlgSettings::OnPageChanged(int index) {
  CVexaPropertyPage* previous = ActivePage();
  if (previous && index != m_nActive && !previous->OnKillActive()) {
    const QSignalBlocker block(m_pTabs);
    m_pTabs->setCurrentIndex(m_nActive);
    return;
  }
  m_nActive = index;
  if (CVexaPropertyPage* page = ActivePage()) page->OnSetActive();
}

void CDlgSettings::OnButtonDefault() {
  if (CVexaPropertyPage* page = ActivePage()) page->SetDefaultValues();
}

void CDlgSettings::SetDefaultButtonEnabled(bool enable) {
  if (m_pDefaultButton) m_pDefaultButton->setEnabled(enable);
}

// The active page is checked first, and its refusal keeps the sheet open before any page has run
// OnOK. Pages that were never opened are passed over, as their controls were not initialised.
void CDlgSettings::accept() {
  if (CVexaPropertyPage* page = ActivePage(); page && !page->OnKillActive()) return;
  for (CVexaPropertyPage* page : m_Pages)
    if (page->IsInitialised()) page->OnOK();
  QDialog::accept();
}

// Escape ends here as well as the Cancel button, so the opened pages can take back their changes
// in both cases.
void CDlgSettings::reject() {
  for (CVexaPropertyPage* page : m_Pages)
    if (page->IsInitialised()) page->OnCancel();
  QDialog::reject();
}

// Closing the sheet with OK does not call this; whoever runs the sheet without Run has to do so
// afterwards.
void CDlgSettings::AcceptSettings() {
  m_Settings.WriteToRegistry();
  m_Settings.SetSettings();
  if (m_Settings.m_GeneralSettings.m_nDebugLog)
    InstallVexaDebugLogger();
  else
    UninstallVexaDebugLogger();
}

void CDlgSettings::SetCadHost(bool cadHost) { s_bCadHost = cadHost; }

bool CDlgSettings::IsCadHost() { return s_bCadHost; }

bool CDlgSettings::Run(VxProject* project) {
  // Without a user nobody could close the modal sheet, so it is not even built.
  if (VxPrompts::IsUnattended()) return false;
  CDlgSettings sheet(QStringLiteral("VEXAMETRIC 10"));
  sheet.Settings().SetProject(project);
  if (sheet.exec() != QDialog::Accepted) return false;
  sheet.AcceptSettings();
  return true;
}
