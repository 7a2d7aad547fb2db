// The windows of the host as the SDK calls hand them out (rxmfcapi.h).
#include "cadhost/arx/rxmfcapi.h"

namespace {
cadhost::HostWindows gWindows;
}

namespace cadhost {
void setHostWindows(const HostWindows& windows) { gWindows = windows; }
}  // namespace cadhost

cadhost::CCadHostFrame* acedGetAcadFrame() { return gWindows.frame; }

QWidget* adsw_acadMainWnd() { return gWindows.mainWindow; }

QWidget* acedGetAcadDwgView() { return gWindows.drawingView; }

cadhost::CCadHostApp* acedGetAcadWinApp() { return gWindows.application; }
