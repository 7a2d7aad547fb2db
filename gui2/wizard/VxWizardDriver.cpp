/*
 * Keeps buttons and Next captions per page, read through the current page index, plus flags for a
 * run, a stop request and an unattended failure. UnattendedStep and RunEnded only return an
 * action; the caller must carry it out.
 */
#include "gui2/wizard/VxWizardDriver.h"

VxWizardDriver::VxWizardDriver(int pageCount) { SetPageCount(pageCount); }

void VxWizardDriver::SetPageCount(int count) {
  if (count < 0) count = 0;
  m_Buttons.assign(static_cast<size_t>(count), 0u);
  m_NextCaptions.assign(static_cast<size_t>(count), std::string());
  // Three pages get 2, 3 and 5; a single page gets only kFinish, 4.
  for (int page = 0; page < count; ++page) {
    unsigned& buttons = m_Buttons[static_cast<size_t>(page)];
    if (page > 0) buttons |= kBack;
    buttons |= page + 1 < count ? kNext : kFinish;
  }
  // With no pages the index 0 is itself out of range, hence the checks against PageCount() in the
  // other methods.
  if (m_nPage >= count) m_nPage = 0;
}

void VxWizardDriver::Enter(int page) {
  if (page >= 0 && page < PageCount()) m_nPage = page;
}

void VxWizardDriver::SetButtons(unsigned buttons) {
  if (m_nPage < PageCount()) m_Buttons[static_cast<size_t>(m_nPage)] = buttons & (kBack | kNext | kFinish);
}

unsigned VxWizardDriver::Buttons() const {
  if (m_nPage >= PageCount()) return 0;
  const unsigned buttons = m_Buttons[static_cast<size_t>(m_nPage)];
  // The stored bits stay untouched, so Finish returns when the run ends: 5 reads as 1 meanwhile.
  return m_bRunning ? buttons & ~static_cast<unsigned>(kFinish) : buttons;
}

void VxWizardDriver::SetNextCaption(int page, const std::string& caption) {
  if (page >= 0 && page < PageCount()) m_NextCaptions[static_cast<size_t>(page)] = caption;
}

const std::string& VxWizardDriver::NextCaption() const {
  if (m_nPage < PageCount() && !m_NextCaptions[static_cast<size_t>(m_nPage)].empty())
    return m_NextCaptions[static_cast<size_t>(m_nPage)];
  return m_DefaultNext;
}

VxWizardDriver::Action VxWizardDriver::UnattendedStep() {
  if (!m_bUnattended) return Action::None;
  if (IsEnabled(kNext)) return Action::PressNext;
  m_bFailed = true;
  return Action::CloseCancel;
}

void VxWizardDriver::RunStarted() {
  m_bRunning = true;
  m_bStopRequested = false;
}

VxWizardDriver::CancelAnswer VxWizardDriver::QueryCancel() {
  if (!m_bRunning) return CancelAnswer::Close;
  m_bStopRequested = true;
  return CancelAnswer::StopRequested;
}

VxWizardDriver::Action VxWizardDriver::RunEnded(bool movesOn) {
  m_bRunning = false;
  // A stop request wins over movesOn, so a cancelled run does not press Next.
  if (m_bStopRequested) {
    m_bStopRequested = false;
    return Action::CloseCancel;
  }
  return movesOn ? Action::PressNext : Action::None;
}
