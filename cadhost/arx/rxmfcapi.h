#pragma once
// The host's windows as the plug-ins reach them: the main frame (the
// window their tool bars dock to and their modeless dialogs take as
// parent), the drawing view, and the application object whose MDI area
// holds the drawing window and the plug-ins' own document windows. All are
// null without a window (batch runs, tests on the test host). The window
// classes live in the window library (cadhost/ui); here they are only named.

class QWidget;

namespace cadhost {
class CCadHostFrame;
class CCadHostApp;
}  // namespace cadhost

cadhost::CCadHostFrame* acedGetAcadFrame();
// The main window as a plain widget (the handle of the main window).
QWidget* adsw_acadMainWnd();
QWidget* acedGetAcadDwgView();
cadhost::CCadHostApp* acedGetAcadWinApp();

namespace cadhost {
// What the window sets when it opens and clears when it closes.
struct HostWindows {
  CCadHostFrame* frame = nullptr;
  QWidget* mainWindow = nullptr;
  QWidget* drawingView = nullptr;
  CCadHostApp* application = nullptr;
};
void setHostWindows(const HostWindows& windows);
}  // namespace cadhost
