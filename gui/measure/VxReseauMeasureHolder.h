#pragma once
// The one interactive réseau measurement of the process. The holder owns
// it from the command until the photo selection is cancelled (then it is
// deleted once the cancelling call has returned), the measuring object's
// project changes or the program ends. While it runs, no second one starts.

class VxMeasureGUI;
class VxReseaumessungGUI;

// Starts the measurement on the measuring object (photoId other than 0:
// that photo selected first); false while one runs or without measuring
// object.
bool VxStartReseauMeasurement(VxMeasureGUI* measure, unsigned int photoId);
bool VxIsReseauMeasurementRunning();
// The running measurement; null when none.
VxReseaumessungGUI* VxRunningReseauMeasurement();
// Ends the running measurement now (its dialogs close); nothing when none.
// Not from inside one of its own dialogs' handlers: use the deferred form.
void VxEndReseauMeasurement();
// Ends gui after the current call has returned, when it is the running one.
void VxEndReseauMeasurementLater(VxReseaumessungGUI* gui);
