/*
 * Binds VxWizardDriver to QWizard: page changes, Cancel and a worker's end go to the driver, and
 * its answers come back as button states, the Next caption or an action for Carry. A page that
 * becomes active is first entered in the driver, then gets OnSetActive, and then its buttons are
 * shown.
 */
#include "gui2/wizard/CVxWizard.h"

#include <QAbstractButton>
#include <QTimer>

CVxWizardPage::CVxWizardPage(QWidget* parent) : QWizardPage(parent) {}

CVxWizard* CVxWizardPage::Wizard() const { return qobject_cast<CVxWizard*>(wizard()); }

// Asking has an effect: during a run QueryCancel notes the stop request and the answer is false. A
// page outside a CVxWizard lets the close happen.
bool CVxWizardPage::OnQueryCancel() {
  CVxWizard* sheet = Wizard();
  return !sheet || sheet->Driver().QueryCancel() == VxWizardDriver::CancelAnswer::Close;
}

bool CVxWizardPage::isComplete() const {
  const CVxWizard* sheet = Wizard();
  // The driver's Buttons() describe the current page only, so other pages keep Qt's own rule.
  if (!sheet || sheet->ActivePage() != this) return QWizardPage::isComplete();
  const unsigned buttons = sheet->Driver().Buttons();
  return (buttons & (VxWizardDriver::kNext | VxWizardDriver::kFinish)) != 0;
}

CVxWizard::CVxWizard(QWidget* parent) : QWizard(parent) {
  // The buttons the pages set are all there is: no Help, no Commit.
  setOption(QWizard::NoBackButtonOnStartPage, true);
  m_Driver.SetDefaultNextCaption(buttonText(QWizard::NextButton).toStdString());
  m_pStepTimer = new QTimer(this);
  m_pStepTimer->setSingleShot(true);
  // The driver is asked when the timer fires, so buttons changed during the pause still count.
  connect(m_pStepTimer, &QTimer::timeout, this, [this] { Carry(m_Driver.UnattendedStep()); });
  connect(this, &QWizard::currentIdChanged, this, &CVxWizard::OnPageChanged);
}

CVxWizard::~CVxWizard() = default;

int CVxWizard::AddPage(CVxWizardPage* page) {
  const int id = addPage(page);
  // SetPageCount resets the buttons and captions of every page, so add all pages before setting
  // either.
  m_Driver.SetPageCount(static_cast<int>(pageIds().size()));
  return id;
}

CVxWizardPage* CVxWizard::ActivePage() const { return qobject_cast<CVxWizardPage*>(currentPage()); }

void CVxWizard::SetWizardButtons(unsigned buttons) {
  m_Driver.SetButtons(buttons);
  ApplyButtons();
}

void CVxWizard::SetNextCaption(const QString& caption) {
  m_Driver.SetNextCaption(m_Driver.CurrentPage(), caption.toStdString());
  ApplyButtons();
}

void CVxWizard::ApplyButtons() {
  // QWizard enables Next and Finish from the page's isComplete; Back is
  // set here after it.
  if (CVxWizardPage* page = ActivePage()) emit page->completeChanged();
  const unsigned buttons = m_Driver.Buttons();
  if (QAbstractButton* back = button(QWizard::BackButton)) back->setEnabled(buttons & VxWizardDriver::kBack);
  if (QAbstractButton* next = button(QWizard::NextButton)) next->setEnabled(buttons & VxWizardDriver::kNext);
  if (QAbstractButton* finish = button(QWizard::FinishButton)) finish->setEnabled(buttons & VxWizardDriver::kFinish);
  const QString caption = QString::fromStdString(m_Driver.NextCaption());
  if (buttonText(QWizard::NextButton) != caption) setButtonText(QWizard::NextButton, caption);
}

void CVxWizard::PressNext() { next(); }

void CVxWizard::EndWithCancel() {
  m_pStepTimer->stop();
  // The qualified call below bypasses the override and with it the page's question; the flag makes
  // later reject() calls return at once.
  m_bForcedClose = true;
  QWizard::reject();
}

void CVxWizard::Carry(VxWizardDriver::Action action) {
  switch (action) {
    case VxWizardDriver::Action::PressNext: PressNext(); break;
    case VxWizardDriver::Action::CloseCancel: EndWithCancel(); break;
    case VxWizardDriver::Action::None: break;
  }
}

void CVxWizard::RunStarted() {
  m_Driver.RunStarted();
  ApplyButtons();
}

void CVxWizard::RunEnded() {
  CVxWizardPage* page = ActivePage();
  const VxWizardDriver::Action action = m_Driver.RunEnded(page && page->MovesOnWhenRunEnds());
  // Done before Carry, since the action may change the page or close the wizard.
  ApplyButtons();
  Carry(action);
}

void CVxWizard::StartUnattendedStep() {
  if (m_Driver.IsUnattended()) m_pStepTimer->start(VxWizardDriver::kUnattendedStepMs);
}

void CVxWizard::reject() {
  if (m_bForcedClose) return;
  if (CVxWizardPage* page = ActivePage(); page && !page->OnQueryCancel()) return;
  m_pStepTimer->stop();
  QWizard::reject();
}

void CVxWizard::OnPageChanged(int id) {
  // Stopping the timer first keeps the old page's step from acting on the new page. Enter must
  // precede OnSetActive, because SetWizardButtons and SetNextCaption write to the driver's current
  // page.
  m_pStepTimer->stop();
  m_Driver.Enter(static_cast<int>(pageIds().indexOf(id)));
  if (CVxWizardPage* page = ActivePage()) page->OnSetActive();
  ApplyButtons();
}
