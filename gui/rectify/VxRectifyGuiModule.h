#pragma once
// What the rectification lists give the rest of the program at start-up:
// the plane list of the photo property sheet's rectification page and the
// measuring window's choice of the projection plane.

// Registers the list with the photo property sheet and the plane choice
// with the measuring window.
void VxRegisterRectifyGui();

// Ends every open modeless measuring dialog with its end work (the project
// leaves the measuring object, or the program ends).
void VxEndMeasuringDialogs();

// For the lifetime of the object every open measuring dialog has its
// changes of the project set aside (a save in between).
class VxMeasuringDialogsSaving {
 public:
  VxMeasuringDialogsSaving();
  ~VxMeasuringDialogsSaving();
  VxMeasuringDialogsSaving(const VxMeasuringDialogsSaving&) = delete;
  VxMeasuringDialogsSaving& operator=(const VxMeasuringDialogsSaving&) = delete;
};
