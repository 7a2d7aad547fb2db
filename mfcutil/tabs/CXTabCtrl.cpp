/*
 * Adds disabled tabs, text colours and hover tracking to a tab widget. The widget's change signal
 * arrives for user and programmatic changes alike; m_bInternal marks our own, and OnCurrentChanged
 * ignores those, so only user changes reach the Links. m_Enabled holds one flag per tab in tab
 * order and must follow each insertion and removal, while m_nLastSelected is the tab to return to
 * when the user lands on a disabled one. Changes to selection, flags, colours or the hot tab end
 * in RefreshColours, which recolours all tabs.
 */
#include "mfcutil/tabs/CXTabCtrl.h"

#include "mfcutil/tabs/VxTabBar.h"

#include <QCursor>

CXTabCtrl::CXTabCtrl(QWidget* parent) : QTabWidget(parent), m_pBar(new VxTabBar(this)) {
  // Must come before the first page is added, as QTabWidget requires.
  setTabBar(m_pBar);
  m_HoverTimer.setInterval(10);
  connect(&m_HoverTimer, &QTimer::timeout, this, [this] { OnHoverTimer(); });
  connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnCurrentChanged(index); });
}

CXTabCtrl::~CXTabCtrl() = default;

QIcon CXTabCtrl::ImageOf(int image) const { return image >= 0 && image < m_Images.size() ? m_Images[image] : QIcon(); }

void CXTabCtrl::SelectSilently(int index) {
  // setCurrentIndex emits its signal before it returns, so the flag has to be set around the call.
  m_bInternal = true;
  setCurrentIndex(index);
  m_bInternal = false;
}

void CXTabCtrl::AddTab(QWidget* page, const QString& text, int image) {
  // Adding the first page makes it current and emits the signal while m_Enabled does not yet have
  // its flag.
  m_bInternal = true;
  addTab(page, ImageOf(image), text.left(500));
  m_bInternal = false;
  m_Enabled.push_back(1);
  if (count() == 1) m_nLastSelected = 0;
  RefreshColours();
}

void CXTabCtrl::ChangeTab(int index, QWidget* page, const QString& text, int image) {
  if (index < 0 || index >= count()) return;
  // Taking the page out can make another tab current, so the selection is put back after the
  // insertion. The tab count ends unchanged, so m_Enabled needs only this tab's flag reset.
  const int selected = m_nLastSelected;
  m_bInternal = true;
  removeTab(index);
  insertTab(index, page, ImageOf(image), text.left(500));
  m_bInternal = false;
  m_Enabled[index] = 1;
  SelectSilently(selected);
  RefreshColours();
}

void CXTabCtrl::DeleteTab(int index) {
  if (index < 0 || index >= count()) return;
  m_bInternal = true;
  removeTab(index);
  m_bInternal = false;
  // Moves the flags of later tabs down with their tabs; RefreshColours below indexes both alike.
  m_Enabled.erase(m_Enabled.begin() + index);
  // The widget has picked the new current tab itself; 0 stands in when no tab is left.
  m_nLastSelected = currentIndex() < 0 ? 0 : currentIndex();
  if (m_nHotTab >= count()) m_nHotTab = -1;
  RefreshColours();
}

void CXTabCtrl::DeleteAllTabs() {
  m_bInternal = true;
  while (count() > 0) removeTab(0);
  m_bInternal = false;
  m_Enabled.clear();
  m_nLastSelected = 0;
  m_nHotTab = -1;
}

int CXTabCtrl::SelectTab(int index) {
  if (index < 0 || index >= count()) return 0;
  // Tested before the enabled flag, so a tab disabled while selected still reports 1.
  if (index == currentIndex()) return 1;
  if (!m_Enabled[index]) return 0;
  SelectSilently(index);
  m_nLastSelected = index;
  RefreshColours();
  return 1;
}

int CXTabCtrl::SelectNextTab(int forward) {
  // The search starts from the widget's current tab, and SelectTab checks the result again.
  const int next = VxNextEnabledTab(m_Enabled, currentIndex(), forward != 0);
  return next < 0 ? 0 : SelectTab(next);
}

int CXTabCtrl::SelectTabByName(const QString& text) {
  // The first match ends the search even if that tab is disabled, and the result is then 0. A text
  // longer than 128 characters matches nothing.
  for (int i = 0; i < count(); ++i)
    if (tabText(i).left(128) == text) return SelectTab(i);
  return 0;
}

void CXTabCtrl::EnableTab(int index, int enable) {
  if (index < 0 || index >= count()) return;
  const int flag = enable ? 1 : 0;
  if (m_Enabled[index] == flag) return;
  m_Enabled[index] = flag;
  RepaintTab(index);
}

int CXTabCtrl::IsTabEnabled(int index) const {
  return index >= 0 && index < static_cast<int>(m_Enabled.size()) ? m_Enabled[index] : 0;
}

void CXTabCtrl::SetNormalColor(COLORREF colour) {
  m_Colours.normal = colour;
  m_Colours.normalSet = true;
  RefreshColours();
}

void CXTabCtrl::SetSelectedColor(COLORREF colour) {
  m_Colours.selected = colour;
  m_Colours.selectedSet = true;
  RefreshColours();
}

void CXTabCtrl::SetDisabledColor(COLORREF colour) {
  m_Colours.disabled = colour;
  m_Colours.disabledSet = true;
  RefreshColours();
}

void CXTabCtrl::SetMouseOverColor(COLORREF colour) {
  m_Colours.mouseOver = colour;
  m_Colours.mouseOverSet = true;
  RefreshColours();
}

void CXTabCtrl::RefreshColours() {
  const COLORREF btnText = GetSysColor(COLOR_BTNTEXT);
  const COLORREF grayText = GetSysColor(COLOR_GRAYTEXT);
  for (int i = 0; i < count(); ++i) {
    const VxTabLook look{i == currentIndex(), m_Enabled[i] != 0, i == m_nHotTab};
    m_pBar->setTabTextColor(i, VxColor(VxTabTextColour(m_Colours, look, btnText, grayText)));
  }
}

void CXTabCtrl::RepaintTab(int index) {
  if (index >= 0 && m_pBar->tabRect(index).contains(m_pBar->mapFromGlobal(QCursor::pos()))) m_nHotTab = index;
  RefreshColours();
}

void CXTabCtrl::OnCurrentChanged(int index) {
  if (m_bInternal || index < 0) return;
  // A change by the user (a click on an enabled tab, the keyboard).
  const int previous = m_nLastSelected;
  // The widget has already switched, but GetSelectedTab still returns the old tab here; it gives
  // the new one by the time m_SelChangeLink is called.
  m_SelChangingLink.Call(this);
  if (IsTabEnabled(index)) {
    m_nLastSelected = index;
  } else {
    // With tab 1 disabled, moving from tab 0 to 1 by keyboard brings tab 0 back; both Links are
    // still called.
    SelectSilently(previous);  // a disabled tab is never shown
  }
  RefreshColours();
  m_SelChangeLink.Call(this);
}

void CXTabCtrl::OnDisabledTabClicked(int) {
  m_SelChangingLink.Call(this);
  m_SelChangeLink.Call(this);
}

void CXTabCtrl::OnTabMouseMove(const QPoint& position) {
  // Starting a running timer restarts its period, so ticks wait until the mouse has rested for one
  // interval.
  if (m_Colours.mouseOverSet) m_HoverTimer.start();
  // Leaving the hot tab only clears it on this move, without calling m_MouseMoveLink. m_bTracking
  // stays as it is; while it is set, no other tab becomes hot here until OnHoverTimer clears it.
  if (m_nHotTab >= 0 && !m_pBar->tabRect(m_nHotTab).contains(position)) {
    m_nHotTab = -1;
    RefreshColours();
    return;
  }
  if (m_Colours.mouseOverSet && !m_bTracking) {
    m_bTracking = true;
    const int under = m_pBar->tabAt(position);
    if (under >= 0 && IsTabEnabled(under)) {
      m_nHotTab = under;
      RefreshColours();
    }
  }
  m_MouseMoveLink.Call(this);
}

void CXTabCtrl::OnHoverTimer() {
  // Asks for the real cursor position, since no move event arrives once the mouse has left the
  // bar.
  const QPoint cursor = m_pBar->mapFromGlobal(QCursor::pos());
  // Also true when no tab is hot, so the timer stops at that tick and the next move can look for a
  // hot tab again.
  if (m_nHotTab < 0 || !m_pBar->tabRect(m_nHotTab).contains(cursor)) {
    m_HoverTimer.stop();
    m_bTracking = false;
    const int hot = m_nHotTab;
    m_nHotTab = -1;
    if (hot >= 0) RefreshColours();
  }
  // Called on the tick that stops the timer as well.
  m_TimerLink.Call(this);
}
