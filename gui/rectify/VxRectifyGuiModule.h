#pragma once
// What the rectification lists give the rest of the program at start-up:
// the plane list of the photo property sheet's rectification page.

// Registers the list with the photo property sheet.
void VxRegisterRectifyGui();
