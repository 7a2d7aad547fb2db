// The settings pages' base, its spin arrows and data exchange.

#include "gui/framework/settings/CVexaPropertyPage.h"

#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/settings/CDlgSettings.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/window/VxDialogLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kNotANumber = QStringLiteral("Bitte geben Sie eine Zahl ein.");

// The user's locale without group separators.
QLocale UserLocale() {
  // Otherwise 1234 would appear as "1.234" under a German locale.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

// The whole text as a number in the user's or the C locale ("," or ".").
bool ParseNumber(const QString& text, double& value) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  value = UserLocale().toDouble(trimmed, &ok);
  if (!ok) value = QLocale::c().toDouble(QString(trimmed).replace(u',', u'.'), &ok);
  // Qt also reads "inf" and "nan" as numbers, which are turned down here. The output may be
  // overwritten even on failure, so callers pass a local variable.
  return ok && std::isfinite(value);
}

// With the whole text selected, the next key typed replaces the refused entry.
void Refuse(QLineEdit* edit) {
  VxPrompts::Message(kNotANumber);
  edit->setFocus();
  edit->selectAll();
}

std::string Format(const QString& format) { return format.toUtf8().toStdString(); }

}  // namespace

CSpinButtons::CSpinButtons(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(this);
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up, down}) {
    // A click on an arrow leaves the focus where it is, so an edit being stepped does not lose it.
    button->setFocusPolicy(Qt::NoFocus);
    // Holding the button down repeats clicked, and with it the step.
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    layout->addWidget(button);
  }
  connect(up, &QToolButton::clicked, this, &CSpinButtons::StepUp);
  connect(down, &QToolButton::clicked, this, &CSpinButtons::StepDown);
}

CVexaPropertyPage::CVexaPropertyPage(const QString& title, QWidget* parent) : QWidget(parent), m_Title(title) {
  m_pGrid = new QGridLayout(this);
  m_pGrid->setColumnStretch(0, 1);
}

CVexaPropertyPage::~CVexaPropertyPage() = default;

// The controls are set up only when the page is first opened. IsInitialised tells the sheet which
// pages that concerns when it closes.
void CVexaPropertyPage::OnSetActive() {
  if (!m_bInitialised) {
    m_bInitialised = true;
    // Group boxes laid over grid cells hold those cells' fields.
    VxDialogLayout::NestGroupBoxes(m_pGrid);
    OnInitDialog();
  }
  // One reset button serves all pages, so each activation sets its state anew.
  if (m_pSheet) m_pSheet->SetDefaultButtonEnabled(EnableDefaultButton());
}

bool CVexaPropertyPage::UpdateData(bool save) { return DoDataExchange(save); }

// Needs m_pSettings, which the sheet assigns after building the page, so a page's constructor must
// not call this. Project() copes with the null pointer instead.
VxGeneralVexaSettings& CVexaPropertyPage::General() const { return m_pSettings->m_GeneralSettings; }

VxProjectSettings& CVexaPropertyPage::ProjectSettings() const { return m_pSettings->m_ProjectSettings; }

VxProject* CVexaPropertyPage::Project() const { return m_pSettings ? m_pSettings->m_pProject : nullptr; }

// Numbers without a control are skipped.
void CVexaPropertyPage::Enable(std::initializer_list<int> ids, bool enable) {
  for (int id : ids)
    if (QWidget* widget = Control(id)) widget->setEnabled(enable);
}

QLineEdit* CVexaPropertyPage::AddEdit(int id, int row, int column, int span) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  m_pGrid->addWidget(edit, row, column, 1, span);
  return edit;
}

QCheckBox* CVexaPropertyPage::AddCheck(int id, const QString& text, int row, int column, int span) {
  auto* check = new QCheckBox(text, this);
  check->setObjectName(QString::number(id));
  m_pGrid->addWidget(check, row, column, 1, span);
  return check;
}

CSpinButtons* CVexaPropertyPage::AddSpin(int id, int row, int column) {
  auto* spin = new CSpinButtons(this);
  spin->setObjectName(QString::number(id));
  m_pGrid->addWidget(spin, row, column);
  return spin;
}

void CVexaPropertyPage::AddLabel(int id, const QString& text, int row, int column, int span) {
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  // An id of 0 stands for a label that nobody has to find again, and it stays unnamed.
  if (id) label->setObjectName(QString::number(id));
  m_pGrid->addWidget(label, row, column, 1, span);
}

// Here as in the other exchanges, save means from control to value, otherwise from value to
// control. Any value but 0 shows as checked and is stored back as 1, so a 5 does not survive a
// save.
void CVexaPropertyPage::Exchange(bool save, QCheckBox* check, int& value) {
  if (!check) return;
  if (save)
    value = check->isChecked() ? 1 : 0;
  else
    check->setChecked(value != 0);
}

void CVexaPropertyPage::ExchangeFormatted(bool save, QLineEdit* edit, int& value, const QString& format) {
  // The temporary string lives until the call returns, so the pointer stays valid during it.
  if (edit) DDX_Text(save, edit, value, Format(format).c_str());
}

void CVexaPropertyPage::ExchangeFormatted(bool save, QLineEdit* edit, double& value, const QString& format) {
  if (edit) DDX_Text(save, edit, value, Format(format).c_str());
}

// Returns false after telling the user about a refused entry, and then leaves the value untouched.
// A null edit counts as success.
bool CVexaPropertyPage::ExchangeNumber(bool save, QLineEdit* edit, int& value) {
  if (!edit) return true;
  if (!save) {
    edit->setText(UserLocale().toString(value));
    return true;
  }
  double number = 0.0;
  // Reading a double first lets fractions and oversized numbers be refused rather than cut: "3,5"
  // and 3000000000 both fail. The bound keeps the cast below within int; it also excludes
  // -2147483648.
  if (!ParseNumber(edit->text(), number) || number != std::floor(number) || std::fabs(number) > 2147483647.0) {
    Refuse(edit);
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

bool CVexaPropertyPage::ExchangeNumber(bool save, QLineEdit* edit, double& value) {
  if (!edit) return true;
  if (!save) {
    // Fifteen significant digits show 0.1 as 0.1; seventeen would bring out the binary remainder,
    // 0.10000000000000001.
    edit->setText(UserLocale().toString(value, 'g', 15));
    return true;
  }
  double number = 0.0;
  // Any finite number passes; limits on the range are left to the caller.
  if (!ParseNumber(edit->text(), number)) {
    Refuse(edit);
    return false;
  }
  value = number;
  return true;
}
