/*
 * Registers the orthophoto property page under its class name and hands the computation its GUI
 * hooks; without a QApplication makeProgress stays unset.
 */
#include "gui/ortho/VxOrthoGuiModule.h"

#include "gui/ortho/COrthoPhotoPropPage.h"
#include "gui/ortho/VxOrthoProgressWindow.h"

#include <QApplication>

void VxRegisterOrthoGui(std::function<bool(VxPhoto*)> openPhotoWindow) {
  VxRegisterPhotoPropPage("COrthoPhotoPropPage", &COrthoPhotoPropPage::CreateObject);
  VxOrthoGuiHooks hooks;
  // The progress windows need a widget application.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    hooks.makeProgress = [](int bars) { return std::make_unique<VxOrthoProgressWindow>(bars); };
  // openPhotoWindow may be empty and is passed on as it is.
  hooks.openPhotoWindow = std::move(openPhotoWindow);
  VxSetOrthoGuiHooks(std::move(hooks));
}
