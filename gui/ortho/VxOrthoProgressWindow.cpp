/*
 * Forwards progress calls to one of two shared text progress windows, chosen by m_Bars: 2 takes
 * the two-bar window, any other number the one-bar window.
 */
#include "gui/ortho/VxOrthoProgressWindow.h"

#include "gui/common/VxGUIModule.h"
#include "mfcutil/progress/CDlgTextProgress2Singleton.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

// Hides a window still shown when its owner drops it without Close.
VxOrthoProgressWindow::~VxOrthoProgressWindow() {
  if (m_Open) Close();
}

void VxOrthoProgressWindow::SetText(int textId, const std::string& german) {
  // Numbers of 0 or less skip the lookup and use the German text.
  QString text = textId > 0 ? VxGUIModule().String(unsigned(textId)) : QString();
  if (text.isEmpty()) text = QString::fromStdString(german);
  if (m_Bars == 2)
    CDlgTextProgress2Singleton::SetTextInfo(text);
  else
    CDlgTextProgressSingleton::SetTextInfo(text);
}

void VxOrthoProgressWindow::Show() {
  m_Open = true;
  if (m_Bars == 2)
    CDlgTextProgress2Singleton::Show();
  else
    CDlgTextProgressSingleton::Show();
}

void VxOrthoProgressWindow::SetBars(int bar1, int bar2) {
  if (m_Bars == 2) {
    CDlgTextProgress2Singleton::SetProgressBar1(bar1);
    CDlgTextProgress2Singleton::SetProgressBar2(bar2);
    // Pumping messages lets the window repaint while the computation is running.
    CDlgTextProgress2Singleton::PeekAndPumpMessages();
  } else {
    CDlgTextProgressSingleton::SetProgressBar(bar1);
    CDlgTextProgressSingleton::PeekAndPumpMessages();
  }
}

void VxOrthoProgressWindow::Close() {
  m_Open = false;
  if (m_Bars == 2)
    CDlgTextProgress2Singleton::Hide();
  else
    CDlgTextProgressSingleton::Hide();
}
