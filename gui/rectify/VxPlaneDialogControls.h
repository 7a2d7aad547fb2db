#pragma once
// What the dialogs of the plane definitions do alike with their controls:
// the renumber dialog on the photo's measurements, and the buttons and the
// point number that follow the definition.

class QPushButton;
class QSpinBox;
class VxDefineVxspBase;
class VxPointList;

// Runs the renumber dialog modally on the list with the old number and the
// highest new number (0: none). Tests replace it (null: the dialog again).
using VxPlaneRenumberRunner = void (*)(VxPointList* list, unsigned oldId, unsigned maxId);
void VxRunPlaneRenumber(VxPointList* list, unsigned oldId, unsigned maxId);
void VxSetPlaneRenumberRunner(VxPlaneRenumberRunner runner);

// "&Löschen" and "&Umnumerieren" (either may be null) while the photo has a
// measurement of the current number; the image button for a digital photo
// (a photo that is not digital keeps it as it is; no photo: off); the
// number shown without its signals.
void VxRefreshPlaneButtons(const VxDefineVxspBase& definition, QPushButton* remove, QPushButton* renumber,
                           QPushButton* loadImage, QSpinBox* number);
