#include "gui2/VxGui2Entries.h"

#include "gui/measure/VxMeasureGUI.h"
#include "gui2/check/CDlgFixVWS.h"

bool RunDlgFixImoUsingVWS(VxMeasureGUI* measure) {
  // Without the library's resource switch, as it has always run.
  CDlgFixVWS dialog(measure ? measure->GetProject() : nullptr);
  dialog.exec();
  return true;
}
