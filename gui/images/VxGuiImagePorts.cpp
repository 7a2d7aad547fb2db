/*
 * Connects the image library to the GUI by handing it a page dialog, a busy cursor, a text source
 * and the GUI thread.
 */
#include "gui/images/VxGuiImagePorts.h"

#include "gui/common/VxGUIModule.h"
#include "gui/images/CDlgSelectPage.h"
#include "imaging/attributes/VxPhotoImageServices.h"

#include <QApplication>
#include <QCursor>

int VxDialogPageChooser::ChoosePage(const VxPhoto& photo, const std::vector<VexaGmImageInfo>& pages) {
  CDlgSelectPage dialog(QApplication::activeWindow(), photo, pages);
  return dialog.exec() == QDialog::Accepted ? dialog.GetPage() : 0;
}

void VxInstallGuiImagePorts() {
  // Static because the library is given its address, which must stay valid after this function
  // returns.
  static VxDialogPageChooser chooser;
  VxSetPageChooser(&chooser);
  VxSetGuiThread();
  // Qt stacks override cursors, so each busy call needs a matching call with false.
  VxSetBusyIndicator([](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
      QApplication::restoreOverrideCursor();
  });
  VxSetImagingTextSource([](unsigned id) { return VxGUIModule().String(id).toStdString(); });
  VxRegisterPhotoImageServices();
}
