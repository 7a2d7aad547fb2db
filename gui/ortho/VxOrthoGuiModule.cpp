#include "gui/ortho/VxOrthoGuiModule.h"

#include "gui/ortho/COrthoPhotoPropPage.h"

void VxRegisterOrthoGui() { VxRegisterPhotoPropPage("COrthoPhotoPropPage", &COrthoPhotoPropPage::CreateObject); }
