#pragma once
// Work that parts outside this library add to the end of a thumbnail
// loader pass of a project window: the digital camera réseau dialog for a
// photo whose réseau is not measured yet, and the building of instrument
// panoramas. An empty slot does nothing.

#include <functional>

class QWidget;
class VxPhoto;
class VxProject;

// Runs the réseau dialog for the photo (modal, parent the project window).
using VxDigicamReseauSlot = std::function<void(QWidget* parent, VxProject* project, VxPhoto* photo)>;
// Builds the panoramas of the project; answers whether it built any.
using VxBuildPanoramasSlot = std::function<bool(VxProject* project)>;

void VxSetDigicamReseauSlot(VxDigicamReseauSlot slot);
void VxSetBuildPanoramasSlot(VxBuildPanoramasSlot slot);
const VxDigicamReseauSlot& VxDigicamReseau();
const VxBuildPanoramasSlot& VxBuildPanoramas();

// The photo the réseau dialog offers: the first digital photo that is not
// active and whose image file exists; null when none.
VxPhoto* VxFirstInactiveDigitalPhoto(VxProject* project);
