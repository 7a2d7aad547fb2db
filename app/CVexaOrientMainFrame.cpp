/*
 * Adds two tool bars to the main window and keeps its position from one run to the next. Create
 * lets the base class build first, registers the bars' buttons, which CreateBar then loads, and
 * restores the position last. The destructor saves it under the same name.
 */
#include "app/CVexaOrientMainFrame.h"

#include "gui/framework/app/VxCommandTexts.h"
#include "gui/framework/mainframe/VxMainToolBars.h"
#include "mfcutil/bars/CCoolBar.h"
#include "mfcutil/resources/VxToolBarResource.h"
#include "mfcutil/window/CWinPosSize.h"

std::vector<unsigned> VxVx10ToolBarCommands(unsigned id) {
  switch (id) {
    case kOrientationBarId: return {36523, 36522, 36524, 36508, 0, 36507, 36515, 36521, 36509, 0, 36514, 0, 35523};
    case kPointCloudBarId: return {36525, 36531, 0, 36529, 36530};
    default: return {};
  }
}

namespace {

void RegisterBars() {
  for (unsigned id : {kOrientationBarId, kPointCloudBarId}) {
    VxRegisterToolBarResource(id, [id] { return VxToolButtonsOf(VxVx10ToolBarCommands(id)); });
  }
}

}  // namespace

CVexaOrientMainFrame::CVexaOrientMainFrame(VxCommandRouter* router, QWidget* parent) : CVexaMainFrame(router, parent) {}

CVexaOrientMainFrame::~CVexaOrientMainFrame() {
  CWinPosSize position(this, kPositionName);
  position.WpsSaveInfo();
}

CCoolBar* CVexaOrientMainFrame::CreateBar(unsigned id, const char* title, QToolBar* rightOf) {
  auto* bar = new CCoolBar(this);
  bar->setObjectName(QString::number(id));
  bar->Create(this, CBRS_TOP, 0xE800);
  // A bar that fails to load is deleted at once; as a child of the window it would otherwise live
  // on, empty, until the window goes.
  if (!VxLoadRoutedToolBar(bar, id, *Router())) {
    delete bar;
    return nullptr;
  }
  bar->setWindowTitle(QString::fromUtf8(title));
  if (rightOf) DockControlBarLeftOf(bar, rightOf);
  return bar;
}

bool CVexaOrientMainFrame::Create() {
  if (!CVexaMainFrame::Create()) return false;
  RegisterBars();
  m_pOrientBar = CreateBar(kOrientationBarId, "Orientierung", MainToolBar());
  if (!m_pOrientBar) return false;
  // Unlike the first bar this one may fail: m_pCloudBar is then null and the window is still
  // created.
  m_pCloudBar = CreateBar(kPointCloudBarId, "Punktwolken und Vermaschungen", m_pOrientBar);

  CWinPosSize position(this, kPositionName);
  position.WpsRestoreInfo();
  position.WpsSetPosSize();
  position.WpsSetMinMax();
  return true;
}
